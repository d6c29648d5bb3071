// Open and save of a 10,000-row document with the XML kit, beside pugixml reading and
// writing the same file. The budget is under 1 s for each and under 8 KB of memory per row;
// the memory counters give the heap that a parsed tree keeps, per row.
#include "platform/xmlkit/OXParser.h"
#include "support/TestFiles.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <random>
#include <string>

namespace {

// Heap accounting: every allocation of the program passes here, so the bytes a tree keeps
// are the live bytes after a parse minus those before it.
struct CHeapCount {
    // Sums malloc_usable_size, which can exceed the size asked for, so allocator rounding is
    // included.
    long long nLiveBytes = 0;
    // Only ever increases; frees do not lower it.
    long long nAllocations = 0;
};
CHeapCount g_heap;

// A zero-byte request is raised to one byte so malloc returns a real block. A failed malloc is
// left uncounted and returned as null, which operator new turns into bad_alloc.
void* CountedAlloc(size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p != nullptr) {
        g_heap.nLiveBytes += static_cast<long long>(malloc_usable_size(p));
        ++g_heap.nAllocations;
    }
    return p;
}

// Subtracts the same usable size CountedAlloc added, so live bytes return to their earlier value
// once everything a tree allocated is freed.
__attribute__((noinline)) void CountedFree(void* p) {
    if (p != nullptr)
        g_heap.nLiveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

} // namespace

// Replacing the global operators sends every new and delete in the program through the counts.
void* operator new(size_t n) {
    if (void* p = CountedAlloc(n))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    if (void* p = CountedAlloc(n))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete[](void* p) noexcept {
    CountedFree(p);
}
// Sized deletes ignore the size and go through CountedFree, keeping the count consistent.
void operator delete(void* p, size_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, size_t) noexcept {
    CountedFree(p);
}

namespace {

// Rows are split evenly over the grids, 2,500 per grid. The per-row counters divide by ROWS.
constexpr int ROWS = 10000;
constexpr int GRIDS = 4;

// Writes each byte as two uppercase hex digits, high nibble first; "1;" becomes "313B".
std::string Hex(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Formats with six decimals, then strips trailing zeros and a bare point: 9.95 becomes "9.950000"
// and then "9.95", while 0 becomes "0.000000", then "0.", then "0".
std::string Number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    std::string s = buffer;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// The document file's shape: one Grid per tab with its title and layout strings, then one
// Data element per row with the row's 16 attributes (and Short for a short row).
void BuildDocument(COXParser& parser) {
    // A fixed seed makes every run write the same document, so sizes and timings can be compared
    // between runs.
    std::mt19937 rng(20070305);
    std::uniform_real_distribution<double> price(1.0, 900.0);
    std::uniform_int_distribution<int> pick(0, 99);
    const char* const sources[] = {"", "YAHOO", "IQFEED", "IB"};
    std::string placement, widths;
    // 29 entries each. For i = 8, placement gains "1008;8;" and widths gain 60 + 56 % 50 = 66;
    // widths stay within 60 to 109.
    for (int i = 0; i < 29; ++i) {
        placement += std::to_string(1000 + i) + ";" + std::to_string(i) + ";";
        widths += std::to_string(60 + (i * 7) % 50) + ";";
    }
    COXParserElement* pFile = parser.GetRoot()->AddElement("vekPallwickDataFile");
    for (int g = 0; g < GRIDS; ++g) {
        COXParserElement* pGrid = pFile->AddElement("Grid");
        pGrid->AddAttribute("Title", "Portfolio " + std::to_string(g + 1));
        pGrid->AddElement("ColumnSettings")->AddAttribute("Value", Hex(placement));
        pGrid->AddElement("ColumnWidths")->AddAttribute("Value", Hex(widths));
        for (int r = 0; r < ROWS / GRIDS; ++r) {
            // One draw, n from 0 to 99, drives the row. n below 20 marks a sold row, n % 10 == 0 a
            // short row, and n % 4 picks the source.
            int n = pick(rng);
            // Unique per grid and row: grid index 1, row 5 gives "SYM10005".
            std::string symbol = "SYM" + std::to_string(g * 10000 + r);
            double buy = price(rng);
            bool bSold = n < 20;
            COXParserElement* pData = pGrid->AddElement("Data");
            pData->AddAttribute("Symbol", symbol);
            pData->AddAttribute("Source", sources[n % 4]);
            pData->AddAttribute("Quantity", Number(static_cast<float>(10 * (n + 1))));
            pData->AddAttribute("Price", Number(buy));
            pData->AddAttribute("Fees", Number(n % 2 ? 9.95 : 0));
            pData->AddAttribute("Date", Number(39000 + n * 37 + 0.416667));
            pData->AddAttribute("SellPrice", Number(bSold ? buy * 1.1 : 0));
            pData->AddAttribute("SellFees", Number(bSold ? 9.95 : 0));
            pData->AddAttribute("SellDate", Number(bSold ? 45000 + n : 0));
            pData->AddAttribute("AlertHigh", Number(buy * 1.25));
            pData->AddAttribute("AlertLow", Number(buy * 0.8));
            pData->AddAttribute("AlertTrailingStop", Number(n % 3 ? 10 : 0));
            pData->AddAttribute("HistoricSymbol", n % 5 ? symbol : "");
            pData->AddAttribute("HistoricSource", n % 5 ? "YAHOO" : "");
            pData->AddAttribute("CustomText1", n % 4 ? "core holding [/034]A[/034]" : "");
            pData->AddAttribute("CustomValue1", Number(n * 1.5));
            if (n % 10 == 0)
                pData->AddAttribute("Short", "1");
        }
    }
}

// Writes the document once into its own temporary folder and records its size; the folder is
// removed with the object.
class CDocumentFile {
public:
    CDocumentFile() {
        m_path = m_dir / "rows10k.pwk";
        COXParser parser;
        BuildDocument(parser);
        // Every benchmark reads this file, so there is nothing to run without it.
        if (!parser.WriteFile(m_path))
            std::abort();
        m_nBytes = static_cast<long long>(std::filesystem::file_size(m_path));
    }
    const std::string& Path() const { return m_path; }
    std::string Scratch(const char* name) const { return m_dir / name; }
    long long Bytes() const { return m_nBytes; }

private:
    testsupport::TempDir m_dir{"xmlbench"};
    std::string m_path;
    long long m_nBytes = 0;
};

// Built on first use, which happens before the first benchmark's timing loop starts.
const CDocumentFile& Document() {
    static CDocumentFile s_file;
    return s_file;
}

// Counters shared by all six benchmarks. A tree of 30,000,000 bytes gives 3,000 per row;
// throughput is the file's size per iteration.
void SetCounters(benchmark::State& state, long long nTreeBytes, long long nAllocations) {
    state.counters["file_bytes"] = static_cast<double>(Document().Bytes());
    state.counters["tree_bytes_per_row"] = static_cast<double>(nTreeBytes) / ROWS;
    state.counters["allocs_per_row"] = static_cast<double>(nAllocations) / ROWS;
    state.SetBytesProcessed(state.iterations() * Document().Bytes());
}

// Times repeated parses into one parser. A single untimed parse into a fresh parser then gives the
// heap delta of one tree.
void BM_KitParseFile(benchmark::State& state) {
    const std::string& path = Document().Path();
    {
        // Each parse frees the previous tree first, as pugixml's load does: both timings
        // include freeing a tree.
        COXParser parser;
        for (auto _ : state) {
            if (!parser.ParseFile(path))
                state.SkipWithError("parse failed");
            benchmark::DoNotOptimize(parser.GetRoot()->GetChildCount());
        }
    }
    // A fresh parser, so the delta holds only the new tree, with no previous tree freed inside it.
    COXParser parser;
    long long nBefore = g_heap.nLiveBytes, nAllocsBefore = g_heap.nAllocations;
    parser.ParseFile(path);
    SetCounters(state, g_heap.nLiveBytes - nBefore, g_heap.nAllocations - nAllocsBefore);
}

// pugixml allocates through its own hooks; count them the same way.
void* PugiAlloc(size_t n) {
    return CountedAlloc(n);
}
void PugiFree(void* p) {
    CountedFree(p);
}

void BM_PugiParseFile(benchmark::State& state) {
    // Installed before any document is loaded, so pugixml's allocations are counted in g_heap too.
    pugi::set_memory_management_functions(PugiAlloc, PugiFree);
    const std::string& path = Document().Path();
    {
        pugi::xml_document doc;
        for (auto _ : state) {
            if (!doc.load_file(path.c_str()))
                state.SkipWithError("parse failed");
            benchmark::DoNotOptimize(doc.first_child());
        }
    }
    pugi::xml_document doc;
    long long nBefore = g_heap.nLiveBytes, nAllocsBefore = g_heap.nAllocations;
    doc.load_file(path.c_str());
    SetCounters(state, g_heap.nLiveBytes - nBefore, g_heap.nAllocations - nAllocsBefore);
}

void BM_KitWriteFile(benchmark::State& state) {
    COXParser parser;
    // Parsed once; each iteration writes the same tree. The counters get zero tree bytes because
    // no tree is measured here.
    parser.ParseFile(Document().Path());
    std::string path = Document().Scratch("kit-out.pwk");
    for (auto _ : state) {
        if (!parser.WriteFile(path))
            state.SkipWithError("write failed");
    }
    SetCounters(state, 0, 0);
}

void BM_KitWriteString(benchmark::State& state) {
    COXParser parser;
    parser.ParseFile(Document().Path());
    std::string text;
    for (auto _ : state) {
        parser.Write(text);
        benchmark::DoNotOptimize(text.data());
    }
    SetCounters(state, 0, 0);
}

void BM_PugiWriteFile(benchmark::State& state) {
    pugi::xml_document doc;
    doc.load_file(Document().Path().c_str());
    std::string path = Document().Scratch("pugi-out.pwk");
    for (auto _ : state) {
        // format_no_declaration leaves out the XML declaration line; the indent is three spaces.
        if (!doc.save_file(path.c_str(), "   ", pugi::format_default | pugi::format_no_declaration))
            state.SkipWithError("write failed");
    }
    SetCounters(state, 0, 0);
}

// Gathers pugixml's output chunks into one string by appending each as it arrives.
struct CStringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

void BM_PugiWriteString(benchmark::State& state) {
    pugi::xml_document doc;
    doc.load_file(Document().Path().c_str());
    for (auto _ : state) {
        // A new writer each iteration, so every save starts from an empty string and its growth is
        // timed.
        CStringWriter writer;
        doc.save(writer, "   ", pugi::format_default | pugi::format_no_declaration);
        benchmark::DoNotOptimize(writer.text.data());
    }
    SetCounters(state, 0, 0);
}

} // namespace

BENCHMARK(BM_KitParseFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiParseFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitWriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiWriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitWriteString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiWriteString)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
