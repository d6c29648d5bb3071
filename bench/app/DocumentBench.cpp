// The portfolio document with 10,000 rows: opened to its first painted grid, and saved; beside
// them the bare work underneath an open, the XML parse of the file and AddRow of its rows. The
// open also runs that reference beside each of its rounds and reports the ratio of their
// medians (x_reference), which a busy machine disturbs less than two separate runs.
#include "app/DGridPFolio.h"
#include "app/vekPallwickDoc.h"
#include "app/vekPallwickDocManager.h"
#include "app/vekPallwickView.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "platform/xmlkit/OXParser.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "portfolio/RowInfo.h"
#include "support/TestFiles.h"
#include "support/WxStart.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kSymbols[] = {"ACME", "BLUE", "CRNR", "DYNX", "ELMR",
                                "FRST", "GLDN", "HRBR", "KSTL", "LMNT"};
constexpr int kRows = 10000;

// The benchmarks' files, removed when the program ends.
const fs::path& BenchDir() {
    static const testsupport::TempDir dir("docbench");
    return dir.Path();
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

// Counts the paint events the toolkit dispatches, per window.
class CPaintCounter : public wxEventFilter {
public:
    CPaintCounter() { wxEvtHandler::AddFilter(this); }
    ~CPaintCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_PAINT)
            ++m_paints[event.GetEventObject()];
        return Event_Skip;
    }
    int PaintsOf(const wxObject* pWnd) const {
        auto it = m_paints.find(pWnd);
        return it == m_paints.end() ? 0 : it->second;
    }
    void Clear() { m_paints.clear(); }

private:
    std::map<const wxObject*, int> m_paints;
};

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
        Settle();
    }
    // The cell area of a tab's grid: the window the user sees the rows in.
    wxWindow* CellArea(int nTab) const {
        CDGridPFolio* grid = view->GetGrid(nTab);
        auto* wnd = grid ? dynamic_cast<CUGWxView*>(grid->GetView()) : nullptr;
        return wnd ? wnd->GetGridWindow() : nullptr;
    }
    // Runs the event loop until the active tab's cells have been painted; false after 5 s.
    bool PumpToFirstPaint() {
        wxWindow* cells = CellArea(view->GetActiveTab());
        if (!cells)
            return false;
        wxStopWatch sw;
        while (paints.PaintsOf(cells) == 0) {
            if (sw.Time() > 5000)
                return false;
            wxTheApp->Yield(true);
        }
        return true;
    }
    // Lets the toolkit finish what is pending (layout, further paints) for a while.
    static void Settle(int ms = 100) {
        wxStopWatch sw;
        do {
            wxTheApp->Yield(true);
            wxMilliSleep(2);
        } while (sw.Time() < ms);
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
    CPaintCounter paints;
};

App& TheApp() {
    static App app;
    return app;
}

// The reference for opening: the parse of the same file and AddRow of every row.
void ParseAndAddRows(const fs::path& path) {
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
                rows.AddRow(&info, std::string(data->FindAttribute("Symbol")->GetValue()), data);
            }
        }
    }
    benchmark::DoNotOptimize(rows.GetRowCount());
}

void BM_ParseAndAddRows10000(benchmark::State& state) {
    const fs::path path = LargeDocument();
    for (auto _ : state)
        ParseAndAddRows(path);
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The document's open as the program does it (the previous document's tabs go, the file is
// read, the tabs are made), then the event loop until the visible grid's cells are painted.
void BM_OpenDocument10000ToFirstPaint(benchmark::State& state) {
    const fs::path path = LargeDocument();
    App& app = TheApp();
    // The first round replaces the fresh document's tab, later ones the document's own two.
    app.doc->OnOpenDocument(path.string());
    App::Settle();
    std::unique_ptr<CPalDataThread> retired;
    std::vector<double> opens, references;
    int visiblePaints = 0, hiddenPaints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        retired = app.FreshWorker();
        App::Settle(20);
        app.paints.Clear();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        app.doc->OnOpenDocument(path.string());
        const bool painted = app.PumpToFirstPaint();
        opens.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        if (!painted) {
            state.SkipWithError("the visible grid was not painted");
            break;
        }
        // What else the open made the toolkit paint once it has settled.
        App::Settle();
        visiblePaints += app.paints.PaintsOf(app.CellArea(app.view->GetActiveTab()));
        for (int tab = 0; tab < app.view->GetTabCount(); ++tab)
            if (tab != app.view->GetActiveTab())
                hiddenPaints += app.paints.PaintsOf(app.CellArea(tab));
        retired.reset();
        // The reference beside every open, so that their ratio holds however busy the machine.
        const auto refStart = std::chrono::steady_clock::now();
        ParseAndAddRows(path);
        references.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - refStart).count());
        state.ResumeTiming();
    }
    if (app.view->GetTabCount() != 2)
        state.SkipWithError("the document did not open");
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["visible_paints"] = visiblePaints / n;
        state.counters["hidden_paints"] = hiddenPaints / n;
        state.counters["reference_ms"] = Median(references) * 1000;
        state.counters["x_reference"] = Median(opens) / Median(references);
    }
}

void BM_SaveDocument10000(benchmark::State& state) {
    App& app = TheApp();
    app.doc->OnOpenDocument(LargeDocument().string());
    const std::string out = (BenchDir() / "saved.pwk").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(app.doc->OnSaveDocument(out));
    state.counters["bytes"] = static_cast<double>(fs::file_size(out));
}

// A document of nTabs tabs of one row each, every title nTitleBytes long (at least its
// number).
fs::path ManyTabsDocument(int nTabs, int nTitleBytes) {
    const fs::path path =
        BenchDir() / ("tabs-" + std::to_string(nTabs) + "-" + std::to_string(nTitleBytes) + ".pwk");
    if (fs::exists(path))
        return path;
    std::ofstream out(path, std::ios::binary);
    out << "<vekPallwickDataFile>\r\n";
    for (int tab = 0; tab < nTabs; ++tab) {
        std::string title = "Tab " + std::to_string(tab + 1);
        if (static_cast<int>(title.size()) < nTitleBytes)
            title.append(static_cast<size_t>(nTitleBytes) - title.size(), 'T');
        out << "   <Grid Title=\"" << title << "\">\r\n"
            << "      <ColumnSettings Value=\"\"/>\r\n      <ColumnWidths Value=\"\"/>\r\n"
            << "      <Data Symbol=\"" << kSymbols[tab % 10] << tab
            << "\" Source=\"YAHOO\" Quantity=\"10\" Price=\"12.5\" Fees=\"9.99\" Date=\"43000\" "
               "SellPrice=\"0\" SellFees=\"0\" SellDate=\"0\" AlertHigh=\"0\" AlertLow=\"0\" "
               "AlertTrailingStop=\"0\" HistoricSymbol=\"\" HistoricSource=\"\" "
               "CustomText1=\"\" CustomValue1=\"0\"/>\r\n"
            << "   </Grid>\r\n";
    }
    out << "</vekPallwickDataFile>\r\n";
    return path;
}

// A document of many tabs opened as the program does it, to the first paint of the active
// tab's cells (open_s); then, with alerts, every tab's grid reports an alert, as the worker
// does after a pass that finds one in each, and the tab strip is painted again (alerts_s).
// Arguments: tabs, alerts (0 or 1), title length in bytes.
void BM_OpenManyTabsToFirstPaint(benchmark::State& state) {
    const int nTabs = static_cast<int>(state.range(0));
    const bool bAlerts = state.range(1) != 0;
    const fs::path path = ManyTabsDocument(nTabs, static_cast<int>(state.range(2)));
    App& app = TheApp();
    double open = 0, alerts = 0;
    for (auto _ : state) {
        auto retired = app.FreshWorker();
        App::Settle(20);
        app.paints.Clear();
        const auto start = std::chrono::steady_clock::now();
        app.doc->OnOpenDocument(path.string());
        wxWindow* cells = app.CellArea(app.view->GetActiveTab());
        wxStopWatch sw;
        while (cells && app.paints.PaintsOf(cells) == 0 && sw.Time() < 1200000)
            wxTheApp->Yield(true);
        open = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!cells || app.paints.PaintsOf(cells) == 0) {
            state.SkipWithError("the active tab was not painted");
            break;
        }
        if (bAlerts) {
            const auto alertStart = std::chrono::steady_clock::now();
            for (int tab = 0; tab < app.view->GetTabCount(); ++tab)
                app.view->OnAlertChanged(static_cast<WPARAM>(app.view->GetTabGridId(tab)), 1);
            App::Settle(0);
            alerts = std::chrono::duration<double>(std::chrono::steady_clock::now() - alertStart)
                         .count();
        }
        state.SetIterationTime(open + alerts);
        App::Settle();
        retired.reset();
    }
    if (app.view->GetTabCount() != nTabs)
        state.SkipWithError("the document did not open whole");
    state.counters["open_s"] = open;
    state.counters["alerts_s"] = alerts;
}

BENCHMARK(BM_ParseAndAddRows10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument10000ToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenManyTabsToFirstPaint)
    ->ArgNames({"tabs", "alerts", "title"})
    ->Args({200, 0, 8})
    ->Args({1000, 0, 8})
    ->Args({2000, 0, 8})
    ->Args({10000, 0, 8})
    ->Args({200, 1, 8})
    ->Args({1000, 1, 8})
    ->Args({10000, 1, 8})
    ->Args({1, 0, 1 << 20})
    ->Args({100, 1, 10240})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!testsupport::StartWx(argv[0]))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The toolkit is left as it is: the process ends here.
    return 0;
}
