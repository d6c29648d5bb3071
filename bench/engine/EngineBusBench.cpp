// The engine transport's cost on a real session bus, against the stand-in engine serving
// its sample data: bare round trips (CheckEngine) against the two batches a refresh pass
// sends per row. Times are per call. Run under a session bus:
//
//   dbus-run-session -- <build>/bench/engine/EngineBusBench
#include "engine/QuoteEngineCore.h"
#include "platform/engine/EngineBus.h"
#include "platform/engine/EngineConnection.h"
#include "platform/engine/GlibTsanSuppressions.h"
#include "platform/engine/wire/BatchCodec.h"
#include "platform/engine/wire/EngineNames.h"

#include "support/TestBatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using testsupport::CTestBatch;

namespace {

std::unique_ptr<CEngineConnection> g_engine;
constexpr int kPurchaseDay = 44929; // 2023-01-03, inside the sample history

// The live batch of a row: header and the full quote set, 101 rows.
void FillLive(CTestBatch& batch) {
    batch.AddFullQuoteSet();
}

// The historic batch of a row with a purchase date: last close and twelve holding-period
// values.
void FillHistoric(CTestBatch& batch) {
    batch.Add(300, -1);
    for (int id : {321, 322, 334, 335, 336, 337, 338, 339, 344, 345, 346, 347})
        batch.Add(id, kPurchaseDay, 0);
}

void BM_CheckEngine(benchmark::State& state) {
    double alive = 0;
    for (auto _ : state) {
        if (FAILED(g_engine->CheckEngine(alive)))
            state.SkipWithError("CheckEngine failed");
    }
}
BENCHMARK(BM_CheckEngine)->Iterations(2000)->Unit(benchmark::kMicrosecond);

template <int Kind> void BM_RequestData(benchmark::State& state) {
    CTestBatch built(Kind, "ACME", Kind == 2 ? "YAHOO" : "MSN", Kind == 2 ? 101 : 23);
    if (Kind == 2)
        FillLive(built);
    else
        FillHistoric(built);
    int answered = 0;
    for (auto _ : state) {
        // Each call sends a batch as built, as a refresh pass does.
        state.PauseTiming();
        SAFEARRAY* batch = nullptr;
        SafeArrayCopy(built.Array(), &batch);
        state.ResumeTiming();
        if (FAILED(g_engine->RequestData(&batch)))
            state.SkipWithError("RequestData failed");
        state.PauseTiming();
        answered = 0;
        for (ULONG row = 1; row < batch->rgsabound[1].cElements; ++row)
            answered +=
                batch->pvData[row * 6 + 1].vt == VT_R8 || batch->pvData[row * 6 + 1].vt == VT_BSTR;
        SafeArrayDestroy(batch);
        state.ResumeTiming();
    }
    state.counters["rows"] = built.Rows();
    state.counters["answered"] = answered;
}
BENCHMARK_TEMPLATE(BM_RequestData, 2)
    ->Name("BM_RequestData/live")
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_RequestData, 3)
    ->Name("BM_RequestData/historic")
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// For reference: one round trip to the bus daemon alone (one hop instead of two).
void BM_BusDaemonRoundTrip(benchmark::State& state) {
    GDBusConnection* bus = OpenEngineSessionBus();
    std::string owner;
    for (auto _ : state) {
        if (!GetEngineNameOwner(bus, owner))
            state.SkipWithError("GetNameOwner failed");
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
}
BENCHMARK(BM_BusDaemonRoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Our own share of a live request: packing, unpacking and the engine's answering.
void BM_LiveBatchWithoutBus(benchmark::State& state) {
    static CQuoteEngineCore core(ENGINE_SAMPLE_DATA);
    CTestBatch built(2, "ACME", "YAHOO", 101);
    FillLive(built);
    std::vector<BYTE> request, reply;
    std::string why;
    for (auto _ : state) {
        PackBatch(built.Array(), request);
        core.AnswerPacked(request.data(), request.size(), reply, why);
        SAFEARRAY* answer = UnpackBatch(reply.data(), reply.size());
        SafeArrayDestroy(answer);
    }
}
BENCHMARK(BM_LiveBatchWithoutBus)->Unit(benchmark::kMicrosecond);

// The largest historic batch a client can send: 65,535 distinct date ranges, each looked up
// once (the ranges are kept by their two days).
void BM_LargestRangeBatchWithoutBus(benchmark::State& state) {
    static CQuoteEngineCore core(ENGINE_SAMPLE_DATA);
    CTestBatch built(3, "ACME", "", VEK_BATCH_MAX_ROWS);
    for (ULONG i = 0; i + 1 < VEK_BATCH_MAX_ROWS; ++i)
        built.Add(321, kPurchaseDay - static_cast<int>(i / 2),
                  kPurchaseDay + 30 + static_cast<int>(i % 2));
    std::vector<BYTE> request, reply;
    std::string why;
    PackBatch(built.Array(), request);
    for (auto _ : state)
        core.AnswerPacked(request.data(), request.size(), reply, why);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * request.size()));
}
BENCHMARK(BM_LargestRangeBatchWithoutBus)->Unit(benchmark::kMillisecond);

// The largest historic batch packed: 65,535 distinct ranges, each over the whole history.
std::vector<BYTE> WorstRangeBatch() {
    CTestBatch built(3, "ACME", "", VEK_BATCH_MAX_ROWS);
    // Every range starts before the first session (2022) and ends after the last one.
    for (ULONG i = 0; i + 1 < VEK_BATCH_MAX_ROWS; ++i)
        built.Add(321, 44000 - static_cast<int>(i % 30000),
                  i < 30000 ? 0 : 60000 + static_cast<int>(i / 30000));
    std::vector<BYTE> packed;
    PackBatch(built.Array(), packed);
    return packed;
}

// Clients that keep kDepth worst batches each in flight until told to stop, each on its
// own connection and thread.
class CWorstBatchClients {
public:
    static constexpr int kClients = 6, kDepth = 20;

    CWorstBatchClients() : m_batch(WorstRangeBatch()) {
        for (int i = 0; i < kClients; ++i)
            m_threads.emplace_back([this] { Run(); });
    }
    ~CWorstBatchClients() {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }
    long Answered() const { return m_answered; }

private:
    struct CClient {
        CWorstBatchClients* pOwner;
        GDBusConnection* pBus;
        int nInFlight = 0;
    };

    void Send(CClient& client) {
        ++client.nInFlight;
        g_dbus_connection_call(
            client.pBus, VEK_ENGINE_BUS_NAME, VEK_ENGINE_OBJECT_PATH, VEK_ENGINE_INTERFACE,
            "RequestData",
            g_variant_new("(@ay)", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, m_batch.data(),
                                                             m_batch.size(), 1)),
            nullptr, G_DBUS_CALL_FLAGS_NONE, G_MAXINT, nullptr,
            +[](GObject* bus, GAsyncResult* result, gpointer p) {
                auto* c = static_cast<CClient*>(p);
                if (GVariant* reply =
                        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr))
                    g_variant_unref(reply);
                --c->nInFlight;
                ++c->pOwner->m_answered;
                if (!c->pOwner->m_stop)
                    c->pOwner->Send(*c);
            },
            &client);
    }

    void Run() {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        CClient client{this, OpenEngineSessionBus()};
        for (int i = 0; i < kDepth; ++i)
            Send(client);
        while (client.nInFlight > 0)
            g_main_context_iteration(context, TRUE);
        g_dbus_connection_close_sync(client.pBus, nullptr, nullptr);
        g_object_unref(client.pBus);
        g_main_context_pop_thread_default(context);
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_unref(context);
    }

    const std::vector<BYTE> m_batch;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_answered{0};
    std::vector<std::thread> m_threads;
};

// A cheap call while six other clients keep twenty of the largest historic batches each
// queued: the time to its answer (mean per iteration, worst as a counter). The clients
// stop at the end, but what they queued is still served before the next benchmark.
template <bool Live> void BM_CheckBehindWorstBatches(benchmark::State& state) {
    CTestBatch built(2, "ACME", "YAHOO", 101);
    FillLive(built);
    CWorstBatchClients clients;
    // Until every client has its batches queued at the engine and has had one answered.
    for (int i = 0; i < 600 && clients.Answered() < CWorstBatchClients::kClients; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<double> took_s;
    int failed = 0; // timed out: the client would show the rows without values
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (Live) {
            SAFEARRAY* batch = nullptr;
            SafeArrayCopy(built.Array(), &batch);
            failed += FAILED(g_engine->RequestData(&batch));
            SafeArrayDestroy(batch);
        } else {
            double alive = 0;
            failed += FAILED(g_engine->CheckEngine(alive));
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        took_s.push_back(took.count());
        if (std::getenv("PWK_BENCH_VERBOSE"))
            std::fprintf(stderr, "%.3f s\n", took.count());
        state.SetIterationTime(took.count());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::sort(took_s.begin(), took_s.end());
    state.counters["median_s"] = took_s.empty() ? 0 : took_s[took_s.size() / 2];
    state.counters["worst_s"] = took_s.empty() ? 0 : took_s.back();
    state.counters["failed"] = failed;
    state.counters["heavy_answered"] = static_cast<double>(clients.Answered());
}
BENCHMARK_TEMPLATE(BM_CheckBehindWorstBatches, false)
    ->Name("BM_CheckBehindWorstBatches/CheckEngine")
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CheckBehindWorstBatches, true)
    ->Name("BM_CheckBehindWorstBatches/live")
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "EngineBusBench: no session bus; run it under dbus-run-session\n");
        return 1;
    }
    CEngineLaunch launch;
    launch.m_strProgram = VEKENGINE_PATH;
    launch.m_args = {"--data", ENGINE_SAMPLE_DATA};
    const HRESULT hr = CEngineConnection::Create(g_engine, launch);
    if (FAILED(hr)) {
        std::fprintf(stderr, "EngineBusBench: the engine did not start (0x%08X)\n",
                     static_cast<unsigned>(hr));
        return 1;
    }
    const pid_t pid = static_cast<pid_t>(g_engine->GetEngineProcessId());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_engine.reset();
    if (pid > 0)
        kill(pid, SIGTERM);
    return 0;
}
