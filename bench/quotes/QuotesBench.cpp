// Catalogue construction and lookup, live batch building and reading, quote refresh.
#include "quotes/BaseQuote.h"
#include "quotes/EngineRequestBatch.h"
#include "quotes/FieldCatalog.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Builds a catalogue only to collect the id of each field it iterates, in catalogue order.
std::vector<int> AllIds() {
    CFieldCatalog cat;
    std::vector<int> ids;
    for (const CFieldDef& d : cat)
        ids.push_back(d.GetId());
    return ids;
}

// Answers every row from 1 up to, but not including, GetNextRow(). Ids 112 and 113 get a string
// and every other id gets 100 + id × 0.25; for example, id 120 gets 130.
void AnswerEverything(CEngineRequestBatch& batch) {
    SAFEARRAY* psa = batch.BatchArray();
    for (LONG row = 1; row < batch.GetNextRow(); ++row) {
        LONG idIndex[2] = {0, row};
        LONG resultIndex[2] = {1, row};
        void* idCell = nullptr;
        void* resultCell = nullptr;
        SafeArrayPtrOfIndex(psa, idIndex, &idCell);
        SafeArrayPtrOfIndex(psa, resultIndex, &resultCell);
        auto* v = static_cast<VARIANT*>(resultCell);
        const LONG id = static_cast<VARIANT*>(idCell)->lVal;
        if (id == 112 || id == 113) {
            v->vt = VT_BSTR;
            v->bstrVal = SysAllocString("Sample Corp");
        } else {
            v->vt = VT_R8;
            v->dblVal = 100.0 + id * 0.25;
        }
    }
}

void BM_CatalogBuild(benchmark::State& state) {
    for (auto _ : state) {
        CFieldCatalog cat;
        benchmark::DoNotOptimize(&cat);
    }
    // sizeof counts the object itself, not anything it allocates.
    state.counters["bytes"] = sizeof(CFieldCatalog);
}
BENCHMARK(BM_CatalogBuild);

void BM_CatalogFindAll(benchmark::State& state) {
    CFieldCatalog cat;
    const std::vector<int> ids = AllIds();
    for (auto _ : state)
        for (int id : ids)
            benchmark::DoNotOptimize(cat.Find(id));
    // Items are iterations times the number of ids, so the rate is lookups per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}
BENCHMARK(BM_CatalogFindAll);

// No engine answers this batch, so each iteration times construction plus 98 result lookups, for
// ids 100 to 197.
void BM_LiveBatchBuildAndRead(benchmark::State& state) {
    for (auto _ : state) {
        CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
        double sum = 0;
        for (int id = 100; id <= 197; ++id)
            sum += batch.GetDoubleResult(id, 0, 0, 0, 0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LiveBatchBuildAndRead);

void BM_QuoteRefresh(benchmark::State& state) {
    CFieldCatalog cat;
    CEngineRequestBatch first(REQUEST_QUOTE, "IBM", "IQFEED");
    AnswerEverything(first);
    // Never answered, so it serves as the second answer set the loop switches to.
    CEngineRequestBatch empty(REQUEST_QUOTE, "IBM", "IQFEED");
    CBaseQuote2 quote;
    quote.SetFieldTable(&cat);
    quote.Init("IBM", "Q");
    // Alternate between two answer sets so every column changes on every refresh.
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quote.Refresh(flip ? first : empty));
        flip = !flip;
    }
}
BENCHMARK(BM_QuoteRefresh);

void BM_QuoteRefreshUnchanged(benchmark::State& state) {
    CFieldCatalog cat;
    CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "IQFEED");
    AnswerEverything(batch);
    CBaseQuote2 quote;
    quote.SetFieldTable(&cat);
    quote.Init("IBM", "Q");
    // This untimed first refresh loads the values, so every timed refresh sees identical data.
    quote.Refresh(batch);
    for (auto _ : state)
        benchmark::DoNotOptimize(quote.Refresh(batch));
}
BENCHMARK(BM_QuoteRefreshUnchanged);

} // namespace

BENCHMARK_MAIN();
