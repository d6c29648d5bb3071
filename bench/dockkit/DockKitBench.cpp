// The Fields pane's work after every refresh pass, without a display: 133 lines in 8 groups
// given new values, and the visible part of the list drawn.
#include "platform/dockkit/core/BCGPPropList.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Builds the list with no display: 8 groups of 8, 23, 16, 17, 8, 6, 10 and 45 fields, 133 in all,
// each field starting with its own index as its value.
struct FieldsList {
    FieldsList() {
        list.Create(0, CRect(0, 0, 250, 700), &host, 2);
        list.SetVSDotNetLook(true);
        list.EnableHeaderCtrl(false);
        const int sizes[] = {8, 23, 16, 17, 8, 6, 10, 45};
        for (int g = 0; g < 8; ++g) {
            auto* group = new CBCGPProp("Group " + std::to_string(g));
            for (int i = 0; i < sizes[g]; ++i) {
                auto* cell = new CBCGPProp("Field " + std::to_string(i), MakeDoubleVariant(i));
                cells.push_back(cell);
                group->AddSubItem(cell);
            }
            list.AddProperty(group);
        }
    }
    // Declared before list, so it is built before list.Create receives its address and is
    // destroyed after the list.
    CBCGPWndHost host;
    CBCGPPropList list;
    std::vector<CBCGPProp*> cells;
};

void BM_RefillValues(benchmark::State& state) {
    FieldsList f;
    double x = 0;
    for (auto _ : state) {
        // x grows each round, so every SetValue gets a value different from the one it replaces:
        // the third round sets all 133 fields to 3.0.
        x += 1.0;
        for (CBCGPProp* cell : f.cells)
            cell->SetValue(MakeDoubleVariant(x));
    }
    // One item per field set: 133 per iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.cells.size()));
}
BENCHMARK(BM_RefillValues);

// Draws nothing: what is measured is the list's own work (lines, texts, value formatting).
class NullDC : public CDC {
public:
    void FillSolidRect(const RECT&, COLORREF) override {}
    void DrawLine(int, int, int, int, const CPen&) override {}
    void DrawText(const std::string& text, const RECT&, UINT, const CFont*, COLORREF) override {
        benchmark::DoNotOptimize(text.data());
    }
    CSize GetTextExtent(const std::string& text, const CFont*) override {
        // A fixed 7 pixels per character and 13 high keeps layout independent of fonts: "Field 12"
        // measures 56 x 13.
        return CSize(static_cast<int>(text.size()) * 7, 13);
    }
    void DrawTransparent(const CBitmap&, int, int, COLORREF) override {}
    void FillPolygon(const POINT*, int, COLORREF) override {}
    void DrawFocusRect(const RECT&) override {}
};

void BM_DrawVisibleLines(benchmark::State& state) {
    FieldsList f;
    NullDC dc;
    // Nothing changes between rounds, so each round draws the same visible lines.
    for (auto _ : state)
        f.list.OnDraw(&dc);
}
BENCHMARK(BM_DrawVisibleLines);

} // namespace

BENCHMARK_MAIN();
