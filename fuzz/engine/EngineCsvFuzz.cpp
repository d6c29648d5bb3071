// Random text as the engine's data files: history and live quote parsing and the history
// statistics must cope with anything.
#include "engine/QuoteStore.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t bad = 0;
    const CsvLineSink count = [&bad](size_t, const std::string&) { ++bad; };
    const auto bars = ParseHistoryCsv(text, count);
    if (!std::is_sorted(bars.begin(), bars.end(),
                        [](const CDailyBar& a, const CDailyBar& b) { return a.nDay <= b.nDay; }))
        __builtin_trap();
    ComputeHistoryStats(bars);
    const auto quotes = ParseLiveCsv(text, count);
    for (const auto& [symbol, quote] : quotes) {
        std::string normal;
        if (!NormalizeSymbol(symbol, normal) || normal != symbol)
            __builtin_trap();
    }
    return 0;
}
