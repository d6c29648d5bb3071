// One full paint of a 1280 x 800 window of the grid layer showing 10,000 real rows (read
// from a document, every cell filled by FillCell while it is drawn), beside the bare grid
// kit showing the same texts from stored cells. Then the same grid with all 133 columns,
// painted with and without a selection of every cell. Needs an X display.
#include "platform/gridkit/wx/UGWxDC.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldCatalog.h"
#include "quotes/FieldIds.h"
#include "support/GridWindowBench.h"
#include "support/RowGrid.h"
#include "support/WxStart.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <cstdio>

using testsupport::CRowGrid;
using testsupport::LoadRows;
using testsupport::MakeRowDocument;

namespace {

constexpr int kRows = 10000;

// The bare kit: stored cells with the texts the layer's grid shows, same sizes and font.
class BareGrid : public CUGCtrl {
public:
    void OnGridCreated() override { m_nFont = AddFont("Arial", -11, 400); }
    int m_nFont = -1;
};

struct Windows {
    std::vector<std::unique_ptr<CPalData>> rows;
    std::vector<std::unique_ptr<CPalData>> rows133;
    wxFrame* layerFrame = nullptr;
    CRowGrid* layer = nullptr;
    wxFrame* bareFrame = nullptr;
    BareGrid* bare = nullptr;
    wxFrame* wideFrame = nullptr;
    CRowGrid* wide = nullptr;
};

Windows* g = nullptr;

void ShowOnly(wxFrame* show) {
    benchsupport::ShowOnly(show, {g->layerFrame, g->bareFrame, g->wideFrame});
}

using benchsupport::PaintWindow;
using benchsupport::Settle;

void BM_GridLayer_PaintWindow(benchmark::State& state) {
    ShowOnly(g->layerFrame);
    for (auto _ : state)
        PaintWindow(*g->layer);
}
BENCHMARK(BM_GridLayer_PaintWindow)->Unit(benchmark::kMillisecond);

void BM_BareKit_PaintWindow(benchmark::State& state) {
    ShowOnly(g->bareFrame);
    for (auto _ : state)
        PaintWindow(*g->bare);
}
BENCHMARK(BM_BareKit_PaintWindow)->Unit(benchmark::kMillisecond);

void BM_GridLayer133_PaintWindow(benchmark::State& state) {
    ShowOnly(g->wideFrame);
    g->wide->ClearSelections();
    g->wide->GotoCell(0, 0);
    for (auto _ : state)
        PaintWindow(*g->wide);
}
BENCHMARK(BM_GridLayer133_PaintWindow)->Unit(benchmark::kMillisecond);

void BM_GridLayer133_PaintWindowAllSelected(benchmark::State& state) {
    ShowOnly(g->wideFrame);
    g->wide->GotoCell(0, 0);
    g->wide->SelectRange(0, 0, g->wide->GetColumnCount() - 1, g->wide->GetRowCount() - 1);
    state.counters["selected"] = static_cast<double>(g->wide->GetColumnCount()) *
                                 static_cast<double>(g->wide->GetRowCount());
    for (auto _ : state)
        PaintWindow(*g->wide);
    g->wide->ClearSelections();
}
BENCHMARK(BM_GridLayer133_PaintWindowAllSelected)->Unit(benchmark::kMillisecond);

// The cell area alone drawn into a 1280 x 800 bitmap: our code and the drawing, without the
// X server's share of a window paint.
void PaintCells(CUGCtrl& grid, benchmark::State& state) {
    wxBitmap bmp(1280, 800);
    wxMemoryDC mdc(bmp);
    CUGWxDC dc(mdc, GetGridWxWindow(grid)->GetFont());
    for (auto _ : state)
        grid.m_CUGGrid->OnPaint(&dc);
}

void BM_GridLayer_PaintCells(benchmark::State& state) {
    PaintCells(*g->layer, state);
}
BENCHMARK(BM_GridLayer_PaintCells)->Unit(benchmark::kMillisecond);

void BM_BareKit_PaintCells(benchmark::State& state) {
    PaintCells(*g->bare, state);
}
BENCHMARK(BM_BareKit_PaintCells)->Unit(benchmark::kMillisecond);

void BM_GridLayer133_PaintCells(benchmark::State& state) {
    g->wide->ClearSelections();
    g->wide->GotoCell(0, 0);
    PaintCells(*g->wide, state);
}
BENCHMARK(BM_GridLayer133_PaintCells)->Unit(benchmark::kMillisecond);

void BM_GridLayer133_PaintCellsAllSelected(benchmark::State& state) {
    g->wide->GotoCell(0, 0);
    g->wide->SelectRange(0, 0, g->wide->GetColumnCount() - 1, g->wide->GetRowCount() - 1);
    PaintCells(*g->wide, state);
    g->wide->ClearSelections();
}
BENCHMARK(BM_GridLayer133_PaintCellsAllSelected)->Unit(benchmark::kMillisecond);

// A refresh of a window of 40 rows whose quotes came back with a company name of 1 MB each
// (a misbehaving engine), beside the same rows with their usual names: the cells filled
// again and the cell area drawn.
std::vector<std::unique_ptr<CPalData>> g_namedRows;
CRowGrid* g_named = nullptr;

void RefreshNamedRows(benchmark::State& state, const std::string& name) {
    for (auto& row : g_namedRows)
        const_cast<CBaseQuote*>(row->GetQuote())->SetString(FID_NAME, name);
    wxBitmap bmp(1280, 800);
    wxMemoryDC mdc(bmp);
    CUGWxDC dc(mdc, GetGridWxWindow(*g_named)->GetFont());
    for (auto _ : state) {
        g_named->RefillRows();
        g_named->m_CUGGrid->OnPaint(&dc);
    }
    state.counters["name_bytes"] = static_cast<double>(name.size());
}

void BM_GridLayer_RefreshWithUsualNames(benchmark::State& state) {
    RefreshNamedRows(state, "Acme Widgets Incorporated");
}
BENCHMARK(BM_GridLayer_RefreshWithUsualNames)->Unit(benchmark::kMillisecond);

void BM_GridLayer_RefreshWithOneMegabyteNames(benchmark::State& state) {
    RefreshNamedRows(state, std::string(1 << 20, 'W'));
}
BENCHMARK(BM_GridLayer_RefreshWithOneMegabyteNames)->Unit(benchmark::kMillisecond);

// The bare kit grid gets the layer grid's texts, sizes and look, cell by cell.
void CopyInto(CRowGrid& from, BareGrid& to) {
    to.SetUniformRowHeight(true);
    to.SetColumnCount(from.GetColumnCount());
    to.SetRowCount(from.GetRowCount());
    CUGCell def;
    from.GetGridDefault(&def);
    def.SetFont(to.GetFont(to.m_nFont));
    to.SetGridDefault(&def);
    for (int c = 0; c < from.GetColumnCount(); ++c) {
        to.SetColumnWidth(c, from.GetColumnWidth(c));
        to.QuickSetText(c, -1, from.QuickGetText(c, -1));
    }
    to.SetLockedColumns(from.GetLockedColumns());
    CUGCell cell;
    for (long r = 0; r < from.GetRowCount(); ++r)
        for (int c = 0; c < from.GetColumnCount(); ++c) {
            from.ReadCell(c, r, &cell);
            CUGCell stored;
            stored.SetText(cell.GetText());
            stored.SetAlignment(cell.GetAlignment());
            stored.SetTextColor(cell.GetTextColor());
            stored.SetBackColor(cell.GetBackColor());
            to.SetCell(c, r, &stored);
        }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!testsupport::StartWx(argv[0]))
        return 1;

    Windows windows;
    g = &windows;
    const std::string document = MakeRowDocument(kRows);
    windows.rows = LoadRows(document);
    windows.rows133 = LoadRows(document);

    windows.layer = new CRowGrid(&windows.rows);
    windows.layerFrame = benchsupport::MakeGridFrame("grid layer", *windows.layer);
    windows.layer->RefillRows();

    windows.bare = new BareGrid;
    windows.bareFrame = benchsupport::MakeGridFrame("bare grid kit", *windows.bare);
    CopyInto(*windows.layer, *windows.bare);

    // Every one of 133 catalogue fields shown: the layer's columns, then more optional ones.
    windows.wide = new CRowGrid(&windows.rows133);
    static const CFieldCatalog catalog;
    for (const CFieldDef& def : catalog) {
        if (windows.wide->m_columns.GetColumnCount() >= 133)
            break;
        windows.wide->m_columns.AddOptionalColumn(def.GetId(), nullptr, -1);
    }
    std::string all = "X";
    for (int i = 0; i < windows.wide->m_columns.GetColumnCount(); ++i)
        all += (i ? "," : "") + std::to_string(windows.wide->m_columns.GetColumn(i)->GetFieldId());
    windows.wide->m_columns.ParsePlacement(all);
    windows.wideFrame = benchsupport::MakeGridFrame("grid layer, 133 columns", *windows.wide);
    windows.wide->RefillRows();
    g_namedRows = LoadRows(MakeRowDocument(40));
    g_named = new CRowGrid(&g_namedRows);
    wxFrame* namedFrame = benchsupport::MakeGridFrame("grid layer, long names", *g_named);
    g_named->RefillRows();
    std::printf("rows %ld, columns %d and %d\n", windows.layer->GetRowCount(),
                windows.layer->GetColumnCount(), windows.wide->GetColumnCount());

    benchmark::RunSpecifiedBenchmarks();

    delete windows.layer;
    delete windows.bare;
    delete windows.wide;
    delete g_named;
    namedFrame->Destroy();
    windows.layerFrame->Destroy();
    windows.bareFrame->Destroy();
    windows.wideFrame->Destroy();
    Settle();
    wxEntryCleanup();
    benchmark::Shutdown();
    return 0;
}
