// The portfolio grid with 10,000 rows: loaded from its document element, sorted by a number
// column (beside the kit sorting plain number cells), and refreshed after a pass in which 1 %
// of the rows changed. Then the longest wait of the user interface for a row set's lock while
// the worker runs passes over 1,000 rows against the stand-in engine.
#include "app/DGridPFolio.h"
#include "app/PFolioGridHost.h"
#include "platform/gridkit/core/UGCtrl.h"
#include "platform/win/MsgQueue.h"
#include "platform/xmlkit/OXParserElement.h"
#include "portfolio/EngineDriver.h"
#include "portfolio/PalData.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioDocument.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/PortfolioTab.h"
#include "support/TestUiServices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

const char* const kSymbols[] = {"ACME", "BLUE", "CRNR", "DYNX", "ELMR",
                                "FRST", "GLDN", "HRBR", "KSTL", "LMNT"};

class OwnHost : public CPFolioGridHost {
public:
    OwnHost() {
        document.SetRowSetMaker([this](CPortfolioTab& tab) { MakeRowSet(tab); });
    }
    CPortfolioDocument& Portfolio() override { return document; }
    CPalGridData* MakeRowSet(CPortfolioTab& tab) override {
        sets[tab.nGridId] = tab.MakeRowSet(nullptr);
        return tab.pGridData.get();
    }
    void WakeWorker() override {}
    void ShowFieldsRow(CPalData*, CPalGridData*) override {}
    void EndPendingFieldEdits() override {}
    CPortfolioDocument document;
    std::map<int, std::shared_ptr<CPalGridData>> sets;
};

// A "Grid" element as a document holds it: the layout and n rows.
std::unique_ptr<COXParserElement> MakeGridElement(int n) {
    auto grid = std::make_unique<COXParserElement>("Grid");
    grid->AddElement("ColumnSettings")->AddAttribute("Value", "");
    std::mt19937 random(7);
    for (int i = 0; i < n; ++i) {
        COXParserElement* data = grid->AddElement("Data");
        data->AddAttribute("Symbol", kSymbols[i % 10] + std::to_string(i));
        data->AddAttribute("Quantity", std::to_string(10 + i % 50));
        data->AddAttribute("Price", std::to_string(1 + random() % 100000 / 100.0));
        data->AddAttribute("Fees", "9.99");
        data->AddAttribute("Date", std::to_string(43000 + i % 300));
        data->AddAttribute("CustomText1", "note " + std::to_string(i));
    }
    return grid;
}

std::unique_ptr<CDGridPFolio> MakeGrid(CPFolioGridHost* host) {
    auto grid = std::make_unique<CDGridPFolio>();
    grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 800), nullptr, 1);
    grid->InitGrid();
    grid->SetOwner(host, 100000);
    return grid;
}

void BM_GridLoad10000(benchmark::State& state) {
    const auto element = MakeGridElement(10000);
    for (auto _ : state) {
        OwnHost host;
        auto grid = MakeGrid(&host);
        grid->LoadXml(element.get());
        benchmark::DoNotOptimize(grid->GetNumberRows());
        state.PauseTiming();
        grid.reset();
        host.sets.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridLoad10000)->Unit(benchmark::kMillisecond);

// Each iteration sorts the other way round, so every sort has work to do.
void BM_GridSortByPrice10000(benchmark::State& state) {
    const auto element = MakeGridElement(10000);
    OwnHost host;
    auto grid = MakeGrid(&host);
    grid->LoadXml(element.get());
    const int col = grid->FindFieldColumn(1003);
    for (auto _ : state)
        grid->SortByColumn(col, 0, false);
    if (grid->GetRowData(0) == nullptr || grid->GetRowData(9999) == nullptr)
        state.SkipWithError("rows lost in the sort");
}
BENCHMARK(BM_GridSortByPrice10000)->Unit(benchmark::kMillisecond);

// The reference: the kit sorting 10,000 plain number cells with its own comparison.
void BM_KitSortNumbers10000(benchmark::State& state) {
    CUGCtrl kit;
    kit.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 800), nullptr, 1);
    kit.SetColumnCount(2);
    kit.SetRowCount(10000);
    std::mt19937 random(7);
    for (long r = 0; r < 10000; ++r)
        kit.QuickSetNumber(0, r, 1 + random() % 100000 / 100.0);
    int flags = UG_SORT_ASCENDING;
    for (auto _ : state) {
        kit.SortRows(0, flags);
        flags = flags == UG_SORT_ASCENDING ? UG_SORT_DESCENDING : UG_SORT_ASCENDING;
    }
}
BENCHMARK(BM_KitSortNumbers10000)->Unit(benchmark::kMillisecond);

// 1 % of the rows changed in the pass; the rows queued for repaint are counted.
void BM_GridRefreshOnePercent10000(benchmark::State& state) {
    const auto element = MakeGridElement(10000);
    OwnHost host;
    auto grid = MakeGrid(&host);
    grid->LoadXml(element.get());
    grid->RefreshFromData();
    std::vector<CPalData*> rows;
    for (long r = 0; r < 10000; ++r)
        rows.push_back(grid->GetRowData(r));
    int repainted = 0, changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changed = 0;
        for (size_t i = state.iterations() % 100; i < rows.size(); i += 100) {
            rows[i]->m_bChanged = true;
            ++changed;
        }
        state.ResumeTiming();
        grid->RefreshFromData();
        repainted = grid->GetLastRefreshCount();
    }
    if (repainted != changed)
        state.SkipWithError("the rows repainted are not the rows changed");
    state.counters["changed"] = changed;
    state.counters["repainted"] = repainted;
}
BENCHMARK(BM_GridRefreshOnePercent10000)->Unit(benchmark::kMicrosecond);

// The worker runs passes over 1,000 rows against the stand-in engine on the bus while the
// user interface thread takes the row set's lock over and over, as its cell reads do; the
// longest and the mean wait for the lock.
void BM_GridLockWaitDuringBusPasses(benchmark::State& state) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        state.SkipWithError("no session bus (run under dbus-run-session)");
        return;
    }
    if (!std::getenv("VEK_ENGINE"))
        setenv("VEK_ENGINE", PWK_ENGINE_PROGRAM, 1);
    testsupport::SetTestMessageBox([](const std::string&, const std::string&, DWORD) {});
    using Clock = std::chrono::steady_clock;
    std::atomic<int> passes{0};
    Clock::time_point lastReady;
    double longestPass = 0;
    CMsgQueue queue([&](const MSG& m) {
        if (m.message != WM_PFOLIO_DATAREADY)
            return;
        const auto now = Clock::now();
        // Passes after the first follow at once on a wake-up: the gap is one pass.
        if (passes > 0)
            longestPass = std::max(
                longestPass, std::chrono::duration<double, std::milli>(now - lastReady).count());
        lastReady = now;
        ++passes;
    });
    auto* worker = new CPalDataThread;
    worker->SetNotifyWnd(queue.GetSafeHwnd());
    worker->CreateThread(CREATE_SUSPENDED);
    worker->ResumeThread();

    // A tab's row set, made as the document makes it and handed to the worker.
    CPortfolioTab tab;
    tab.nGridId = 100000;
    worker->AddGridData(tab.MakeRowSet(&worker->Options()));
    CPalGridData* data = tab.pGridData.get();
    std::vector<std::unique_ptr<CRowInfo>> links;
    for (int i = 0; i < 1000; ++i) {
        links.push_back(std::make_unique<CRowInfo>());
        links.back()->m_nRowId = 100100 + i;
        CPalData* row = data->AddRow(links.back().get(), kSymbols[i % 10], nullptr);
        auto lock = data->Lock();
        row->SetQuantity(10);
        row->SetPrice(20);
    }

    double longest = 0, total = 0;
    long waits = 0;
    for (auto _ : state) {
        passes = 0;
        worker->WakeUp();
        queue.WaitFor([&] { return passes >= 1; }, 60000);
        const auto end = Clock::now() + std::chrono::seconds(4);
        int wakes = 0;
        while (Clock::now() < end || passes < 3) {
            if (passes > wakes) {
                worker->WakeUp();
                ++wakes;
            }
            const auto before = Clock::now();
            {
                auto lock = data->Lock();
                benchmark::DoNotOptimize(data->m_dTotalValue);
            }
            const double waited =
                std::chrono::duration<double, std::milli>(Clock::now() - before).count();
            longest = std::max(longest, waited);
            total += waited;
            ++waits;
            queue.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    worker->Stop();
    worker->WaitForExit(10000);
    delete worker;
    testsupport::SetTestMessageBox(nullptr);
    state.counters["longest_wait_ms"] = longest;
    state.counters["mean_wait_ms"] = waits ? total / waits : 0;
    state.counters["passes"] = passes.load();
    state.counters["longest_pass_ms"] = longestPass;
}
BENCHMARK(BM_GridLockWaitDuringBusPasses)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
