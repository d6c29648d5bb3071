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

#include "engine/TestBatch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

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
