// Random text as the engine's data files: history and live quote parsing and the history
// statistics must cope with anything.
#include "engine/QuoteStore.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t bad = 0;
    const CsvLineSink count = [&bad](size_t, const std::string&) { ++bad; };
    const auto bars = ParseHistoryCsv(text, count);
    // The comparator is "<=", so days must rise strictly: two bars on the same day, such as 5 then
    // 5, count as unsorted and trap.
    if (!std::is_sorted(bars.begin(), bars.end(),
                        [](const CDailyBar& a, const CDailyBar& b) { return a.nDay <= b.nDay; }))
        __builtin_trap();
    ComputeHistoryStats(bars);
    const auto quotes = ParseLiveCsv(text, count);
    for (size_t i = 0; i < quotes.size(); ++i) {
        const std::string symbol(quotes[i].Symbol());
        // Live quotes must come out in strictly ascending symbol order, each symbol already in its
        // normalized form and without a NUL byte.
        if (i > 0 && !(quotes[i - 1].Symbol() < quotes[i].Symbol()))
            __builtin_trap();
        std::string normal;
        if (!NormalizeSymbol(symbol, normal) || normal != symbol ||
            symbol.find('\0') != std::string::npos)
            __builtin_trap();
    }
    // A leading byte-order mark changes nothing.
    const std::string_view bom = "\xEF\xBB\xBF";
    // Only for inputs under 4096 bytes that do not already start with the mark; with the mark in
    // front, both parsers must give the same counts as before.
    if (text.substr(0, 3) != bom && size < 4096) {
        const std::string marked = std::string(bom) + std::string(text);
        const CsvLineSink ignore = [](size_t, const std::string&) {};
        if (ParseLiveCsv(marked, ignore).size() != quotes.size() ||
            ParseHistoryCsv(marked, ignore).size() != bars.size())
            __builtin_trap();
    }
    return 0;
}
