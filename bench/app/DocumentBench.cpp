// The portfolio document with 10,000 rows: opened to its first painted grid, and saved; beside
// them the bare work underneath an open, the XML parse of the file and AddRow of its rows.
#include "app/DGridPFolio.h"
#include "app/vekPallwickDoc.h"
#include "app/vekPallwickDocManager.h"
#include "app/vekPallwickView.h"
#include "platform/gdi/wx/WxDC.h"
#include "platform/gridkit/core/UGGrid.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "platform/xmlkit/OXParser.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "portfolio/RowInfo.h"
#include "support/WxStart.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kSymbols[] = {"ACME", "BLUE", "CRNR", "DYNX", "ELMR",
                                "FRST", "GLDN", "HRBR", "KSTL", "LMNT"};
constexpr int kRows = 10000;

fs::path BenchDir() {
    static const fs::path dir = [] {
        char pattern[] = "/tmp/pwk-docbench-XXXXXX";
        return fs::path(mkdtemp(pattern));
    }();
    return dir;
}

// A document of 10,000 rows over two tabs, as the program writes it.
fs::path LargeDocument() {
    const fs::path path = BenchDir() / "large.pwk";
    if (fs::exists(path))
        return path;
    std::ofstream out(path, std::ios::binary);
    out << "<vekPallwickDataFile>\r\n";
    for (int tab = 0; tab < 2; ++tab) {
        out << "   <Grid Title=\"Tab " << tab + 1 << "\">\r\n"
            << "      <ColumnSettings Value=\"\"/>\r\n      <ColumnWidths Value=\"\"/>\r\n";
        for (int i = tab * kRows / 2; i < (tab + 1) * kRows / 2; ++i)
            out << "      <Data Symbol=\"" << kSymbols[i % 10] << i
                << "\" Source=\"YAHOO\" Quantity=\"" << 10 + i % 50 << "\" Price=\""
                << 1 + (i * 7919) % 100000 / 100.0 << "\" Fees=\"9.99\" Date=\"" << 43000 + i % 300
                << "\" SellPrice=\"0\" SellFees=\"0\" SellDate=\"0\" AlertHigh=\"0\" "
                   "AlertLow=\"0\" AlertTrailingStop=\"0\" HistoricSymbol=\"\" "
                   "HistoricSource=\"\" CustomText1=\"note "
                << i << "\" CustomValue1=\"0\"/>\r\n";
        out << "   </Grid>\r\n";
    }
    out << "</vekPallwickDataFile>\r\n";
    return path;
}

// The program's document and view in a frame, with a worker that never runs (its row sets
// are all the view asks of it).
struct App {
    App() {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1200, 800));
        wxTheApp->SetTopWindow(frame);
        manager = new CvekPallwickDocManager;
        manager->AddPortfolioTemplate();
        doc = dynamic_cast<CvekPallwickDoc*>(manager->CreateDocument(wxString(), wxDOC_NEW));
        view = doc->GetView();
        worker = std::make_unique<CPalDataThread>();
        view->SetWorker(worker.get());
        frame->Show();
    }
    // The grid's cell area painted once, as the first paint after an open draws it.
    void PaintActiveGrid() {
        CDGridPFolio* grid = view->GetGrid(0);
        auto* wnd = dynamic_cast<CUGWxView*>(grid->GetView());
        const wxSize size = wnd->GetGridWindow()->GetClientSize();
        wxBitmap bmp(std::max(size.x, 100), std::max(size.y, 100));
        wxMemoryDC mdc(bmp);
        CWxDC dc(mdc, wnd->GetGridWindow()->GetFont());
        grid->m_CUGGrid->OnPaint(&dc);
    }
    // A new worker for the next round; the old one frees the rows of the grids that went.
    std::unique_ptr<CPalDataThread> FreshWorker() {
        auto old = std::move(worker);
        worker = std::make_unique<CPalDataThread>();
        view->SetWorker(worker.get());
        return old;
    }
    wxFrame* frame = nullptr;
    CvekPallwickDocManager* manager = nullptr;
    CvekPallwickDoc* doc = nullptr;
    CvekPallwickView* view = nullptr;
    std::unique_ptr<CPalDataThread> worker;
};

App& TheApp() {
    static App app;
    return app;
}

void BM_OpenDocument10000ToFirstPaint(benchmark::State& state) {
    const fs::path path = LargeDocument();
    App& app = TheApp();
    std::unique_ptr<CPalDataThread> retired;
    for (auto _ : state) {
        state.PauseTiming();
        retired = app.FreshWorker();
        state.ResumeTiming();
        app.doc->OnOpenDocument(path.string());
        app.PaintActiveGrid();
        state.PauseTiming();
        retired.reset();
        state.ResumeTiming();
    }
    if (app.view->GetTabCount() != 2)
        state.SkipWithError("the document did not open");
}

void BM_SaveDocument10000(benchmark::State& state) {
    App& app = TheApp();
    app.doc->OnOpenDocument(LargeDocument().string());
    const std::string out = (BenchDir() / "saved.pwk").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(app.doc->OnSaveDocument(out));
    state.counters["bytes"] = static_cast<double>(fs::file_size(out));
}

// The reference for opening: the parse of the same file and AddRow of every row.
void BM_ParseAndAddRows10000(benchmark::State& state) {
    const fs::path path = LargeDocument();
    for (auto _ : state) {
        COXParser parser;
        parser.ParseFile(path.string());
        CPalGridData rows;
        CRowInfo info;
        int id = 100;
        const COXParserElement* root = parser.GetRoot();
        for (int f = 0; f < root->GetChildCount(); ++f) {
            auto* file = static_cast<const COXParserElement*>(root->GetChild(f));
            for (int g = 0; g < file->GetChildCount(); ++g) {
                auto* grid = static_cast<const COXParserElement*>(file->GetChild(g));
                for (int d = 0; d < grid->GetChildCount(); ++d) {
                    auto* data = static_cast<COXParserElement*>(grid->GetChild(d));
                    if (data->GetName() != "Data")
                        continue;
                    info.m_nRowId = id++;
                    rows.AddRow(&info, std::string(data->FindAttribute("Symbol")->GetValue()),
                                data);
                }
            }
        }
        benchmark::DoNotOptimize(rows.GetRowCount());
    }
}

BENCHMARK(BM_ParseAndAddRows10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument10000ToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!testsupport::StartWx(argv[0]))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(BenchDir(), ec);
    // The toolkit is left as it is: the process ends here.
    return 0;
}
