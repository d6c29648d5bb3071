// Row-set work: a totals pass without an engine, a refresh pass against an in-process
// engine and against the stand-in engine over D-Bus (next to bare round trips, and with the
// user interface's waits for the row set during it), and the rows' document form written
// and read for 10,000 rows.
#include "platform/engine/EngineConnection.h"
#include "platform/xmlkit/OXParser.h"
#include "platform/xmlkit/OXParserElement.h"
#include "portfolio/PalData.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "portfolio/RowInfo.h"
#include "quotes/EngineRequestBatch.h"
#include "quotes/GlobalOptions.h"
#include "support/FakeEngine.h"
#include "support/TestFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <thread>

namespace {

// The ten symbols FillRows cycles through: row i gets kSymbols[i % 10], so each symbol repeats
// every ten rows.
const char* const kSymbols[] = {"ACME", "BLUE", "CRNR", "DYNX", "ELMR",
                                "FRST", "GLDN", "HRBR", "KSTL", "LMNT"};

// Adds count rows with ids counting up from 100100. For example, row 23 gets symbol "DYNX",
// quantity 33, price 26, date 43023 and the note "note 23". Every seventh row (0, 7, 14, ...) also
// gets a sell date and a sell price, so a pass sees a mix of open and sold rows.
void FillRows(CPalGridData& data, int count) {
    for (int i = 0; i < count; ++i) {
        CRowInfo info;
        info.m_nRowId = 100100 + i;
        // The row comes back from AddRow and is filled through setters. No document element is
        // passed here, unlike BM_LoadRows, which passes one per row.
        CPalData* row = data.AddRow(&info, kSymbols[i % 10], nullptr);
        row->SetQuantity(static_cast<float>(10 + i % 50));
        row->SetPrice(20.0 + i % 17);
        row->SetFees(9.99);
        row->SetDate(43000 + i % 300);
        row->SetAlertHigh(80);
        row->SetAlertLow(5);
        row->SetCustomText1("note " + std::to_string(i));
        if (i % 7 == 0) {
            row->SetSellDate(44500);
            row->SetSellPrice(31.5);
        }
    }
}

// An engine that answers every request, as a full data store would.
class FullEngine : public testsupport::FakeEngine {
public:
    // Answers a request array in place. For each row from 1 up to the upper bound of dimension 2,
    // index 0 holds the field id and index 1 receives the answer. The loop stops at the first row
    // whose id is not a 4-byte integer. Ids 112 and 113 get a string and every other id gets a
    // number that moves with tick_; for example, id 100 on the third call (tick_ 2) gets 10.0 +
    // 0.02 + 0.1 = 10.12.
    HRESULT RequestData(SAFEARRAY** ppsa, CEngineErrorInfo*) override {
        SAFEARRAY* psa = *ppsa;
        LONG rows = 0;
        SafeArrayGetUBound(psa, 2, &rows);
        for (LONG row = 1; row <= rows; ++row) {
            LONG idIndex[2] = {0, row};
            LONG resultIndex[2] = {1, row};
            void* id = nullptr;
            void* result = nullptr;
            SafeArrayPtrOfIndex(psa, idIndex, &id);
            SafeArrayPtrOfIndex(psa, resultIndex, &result);
            auto* idv = static_cast<VARIANT*>(id);
            if (idv->vt != VT_I4)
                break;
            auto* v = static_cast<VARIANT*>(result);
            // Frees whatever the cell held before, such as a string from an earlier answer, before
            // the cell is overwritten.
            VariantClear(v);
            if (idv->lVal == 112 || idv->lVal == 113) {
                v->vt = VT_BSTR;
                v->bstrVal = SysAllocString("Sample Company");
            } else {
                v->vt = VT_R8;
                v->dblVal = 10.0 + (tick_ % 13) * 0.01 + idv->lVal * 0.001;
            }
        }
        // Advances once per request array, so consecutive passes receive different numbers.
        ++tick_;
        return S_OK;
    }

private:
    // Counts answered request arrays. Each one shifts every numeric answer by a hundredth,
    // wrapping after 13 calls.
    int tick_ = 0;
};

// Times CalculateTotals with a null engine, so only the in-memory totals over the filled rows are
// measured.
void BM_TotalsPassNoEngine(benchmark::State& state) {
    CPalGridData data;
    FillRows(data, static_cast<int>(state.range(0)));
    for (auto _ : state)
        data.CalculateTotals(nullptr);
    // The rate flag multiplies the value by the iteration count and divides by elapsed seconds;
    // kInvert flips the result. The counter therefore equals seconds per iteration divided by
    // rows, times 1e6, which is microseconds per row: 10,000 rows at 50 ms per pass give 5.
    state.counters["us_per_row"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TotalsPassNoEngine)->Arg(10000)->Unit(benchmark::kMillisecond);

// Runs the same totals pass against a FullEngine living in this process, so the engine's request
// traffic is measured without any bus.
void BM_RefreshPassInProcessEngine(benchmark::State& state) {
    FullEngine engine;
    testsupport::FakeLocator locator(&engine);
    // Set before ConnectEngine so the worker reaches the local engine. It is reset at the end
    // because the locator and engine are local objects.
    SetEngineLocator(&locator);
    {
        // This inner scope ends the worker and the rows before the locator is reset and before the
        // engine and locator are destroyed.
        CPalDataThread worker;
        worker.ConnectEngine();
        CPalGridData data;
        FillRows(data, static_cast<int>(state.range(0)));
        for (auto _ : state)
            data.CalculateTotals(&worker.m_Engine);
        state.counters["us_per_row"] = benchmark::Counter(
            static_cast<double>(state.range(0)) * 1e-6,
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    SetEngineLocator(nullptr);
}
BENCHMARK(BM_RefreshPassInProcessEngine)->Arg(1000)->Unit(benchmark::kMillisecond);

// The stand-in engine, started from the build's bin folder on the session bus.
bool PointAtBuiltEngine() {
    // Without a session bus address no engine can be reached, so callers skip the benchmark.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    // An engine program already named in the environment is kept; otherwise the one built with
    // this program is used.
    if (!std::getenv("VEK_ENGINE"))
        setenv("VEK_ENGINE", PWK_ENGINE_PROGRAM, 1);
    return true;
}

// The worker's link to the stand-in engine of this build; false, with the benchmark
// skipped, when there is none.
bool ConnectBuiltEngine(benchmark::State& state, CPalDataThread& worker) {
    if (!PointAtBuiltEngine()) {
        state.SkipWithError("no session bus (run under dbus-run-session)");
        return false;
    }
    if (!worker.ConnectEngine()) {
        state.SkipWithError("the engine could not be started");
        return false;
    }
    return true;
}

// The same pass, but each request crosses the session bus to a separate engine, so comparing it
// with BM_BareRoundTrips separates bus cost from engine work.
void BM_RefreshPassBusEngine(benchmark::State& state) {
    CPalDataThread worker;
    if (!ConnectBuiltEngine(state, worker))
        return;
    CPalGridData data;
    FillRows(data, static_cast<int>(state.range(0)));
    for (auto _ : state)
        data.CalculateTotals(&worker.m_Engine);
    state.counters["us_per_row"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RefreshPassBusEngine)->Arg(1000)->Unit(benchmark::kMillisecond);

// How long the user interface waits for a row set while the worker's pass asks the stand-in
// engine for its rows: it takes the lock every millisecond, as painting and editing do.
void BM_RowSetWaitDuringBusPass(benchmark::State& state) {
    CPalDataThread worker;
    if (!ConnectBuiltEngine(state, worker))
        return;
    CPalGridData data;
    FillRows(data, static_cast<int>(state.range(0)));
    // These accumulate across all iterations, so the counters give the longest single wait and the
    // mean over every take.
    double longest = 0, total = 0;
    long takes = 0;
    for (auto _ : state) {
        // A fresh flag each iteration. It is atomic because the pass thread writes it while this
        // thread polls it.
        std::atomic<bool> done{false};
        // The pass runs on its own thread, as the worker's would, while this thread acts as the
        // user interface.
        std::thread pass([&] {
            data.CalculateTotals(&worker.m_Engine);
            done = true;
        });
        // If the pass ends before the first check, that iteration records no take; the guard on
        // takes below covers the case where none are recorded at all.
        while (!done) {
            const auto asked = std::chrono::steady_clock::now();
            {
                // The wait runs from asking for the lock until just after it is released. Reading
                // a field under the lock keeps the block from being optimised away.
                auto lock = data.Lock();
                benchmark::DoNotOptimize(data.m_dTotalCost);
            }
            const double waited =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - asked)
                    .count();
            longest = std::max(longest, waited);
            total += waited;
            ++takes;
            // The pause between takes leaves the pass room to take the lock itself.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pass.join();
    }
    state.counters["longest_wait_us"] = longest;
    state.counters["mean_wait_us"] = takes ? total / static_cast<double>(takes) : 0.0;
}
// Two iterations only, because each one spans a whole pass over the bus.
BENCHMARK(BM_RowSetWaitDuringBusPass)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The bus's own cost: as many liveness calls as a pass over the same rows makes requests.
void BM_BareRoundTrips(benchmark::State& state) {
    // Skips on the same conditions as ConnectBuiltEngine, but opens a bare connection with no
    // worker and no rows.
    if (!PointAtBuiltEngine()) {
        state.SkipWithError("no session bus (run under dbus-run-session)");
        return;
    }
    std::unique_ptr<CEngineConnection> connection;
    if (FAILED(CEngineConnection::Create(connection))) {
        state.SkipWithError("the engine could not be started");
        return;
    }
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) {
            double alive = 0;
            connection->CheckEngine(alive);
            benchmark::DoNotOptimize(alive);
        }
    }
    // Same counter arithmetic as the passes, so this reads as microseconds per call: 2,000 calls
    // taking 100 ms give 50.
    state.counters["us_per_call"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareRoundTrips)->Arg(2000)->Unit(benchmark::kMillisecond);

// A file in the benchmarks' folder, which is removed when the program ends.
std::string TempFile(const char* name) {
    // Static, so one folder serves every benchmark and main, and it is removed when statics are
    // destroyed at exit.
    static const testsupport::TempDir dir("portfoliobench");
    return dir / name;
}

// The document tree is rebuilt and written in each iteration, so both building and writing are
// timed.
void BM_SaveRows(benchmark::State& state) {
    CPalGridData data;
    FillRows(data, static_cast<int>(state.range(0)));
    const std::string path = TempFile("pwk-bench-save.pwk");
    for (auto _ : state) {
        COXParser parser;
        COXParserElement* grid =
            parser.GetRoot()->AddElement("vekPallwickDataFile")->AddElement("Grid");
        // One element per row under Grid, in the map's order.
        for (auto& entry : data.m_mapRows)
            entry.second->SaveToXml(grid);
        if (!parser.WriteFile(path))
            state.SkipWithError("write failed");
    }
    // The file is overwritten in each iteration and removed once at the end.
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveRows)->Arg(10000)->Unit(benchmark::kMillisecond);

// Writes the rows file once before timing. Each iteration then parses it, rebuilds the rows and
// measures the heap they add.
void BM_LoadRows(benchmark::State& state) {
    const std::string path = TempFile("pwk-bench-load.pwk");
    {
        CPalGridData data;
        FillRows(data, static_cast<int>(state.range(0)));
        COXParser parser;
        COXParserElement* grid =
            parser.GetRoot()->AddElement("vekPallwickDataFile")->AddElement("Grid");
        for (auto& entry : data.m_mapRows)
            entry.second->SaveToXml(grid);
        parser.WriteFile(path);
    }
    size_t bytesPerRow = 0;
    for (auto _ : state) {
        // uordblks is glibc's count of bytes in use. The difference divided by the row count gives
        // bytes per row; for example, growth of 40,000,000 bytes over 10,000 rows reports 4,000.
        const size_t before = mallinfo2().uordblks;
        auto* data = new CPalGridData;
        COXParser parser;
        parser.ParseFile(path);
        // The rows sit under the first child of the root's first child: the file element, then
        // Grid, as written above.
        auto* grid = static_cast<COXParserElement*>(
            static_cast<COXParserElement*>(parser.GetRoot()->GetChild(0))->GetChild(0));
        for (int i = 0; i < grid->GetChildCount(); ++i) {
            auto* e = static_cast<COXParserElement*>(grid->GetChild(i));
            CRowInfo info;
            // Ids are renumbered from 100100, as FillRows did, in file order.
            info.m_nRowId = 100100 + i;
            data->AddRow(&info, CPalData::ReadAttribute("Symbol", e), e);
        }
        parser.Clear();
        bytesPerRow = (mallinfo2().uordblks - before) / static_cast<size_t>(state.range(0));
        // Freeing the rows is kept out of the timing. Only the last iteration's bytesPerRow
        // reaches the counter.
        state.PauseTiming();
        delete data;
        state.ResumeTiming();
    }
    state.counters["bytes_per_row"] = static_cast<double>(bytesPerRow);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadRows)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

// Points the registry at a hive in the temporary folder before reloading the options, so they
// start at first-run values; the hive file is deleted after the run.
int main(int argc, char** argv) {
    // Options at their first-run values, without touching the user's settings.
    const std::string hive = TempFile("pwk-bench-hive.reg");
    setenv("TORVAN_REGISTRY_HIVE", hive.c_str(), 1);
    theGlobalOptions.Reload();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(hive);
    return 0;
}
