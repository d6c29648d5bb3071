// Painting a full 1280 x 800 window of the demo grid and scrolling it through its 10,000
// rows, beside wxGrid showing the same texts in the same window, and beside the floor: the
// texts the kit shows in its cell area drawn straight into the same window with
// wxDC::DrawText and nothing else. Needs an X display.
#include "gridkit/GridKitDemoGrid.h"
#include "platform/gdi/wx/WxDC.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "support/GridWindowBench.h"
#include "support/WxStart.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>

#include <algorithm>
#include <vector>

namespace {

constexpr long kRows = 10000;

// The demo grid's texts, prepared once, behind a wxGrid table.
class TextTable : public wxGridTableBase {
public:
    explicit TextTable(CDemoGrid& grid) {
        m_cols = grid.GetColumnCount();
        m_text.resize(static_cast<size_t>(kRows) * m_cols);
        CUGCell cell;
        for (long r = 0; r < kRows; ++r)
            for (int c = 0; c < m_cols; ++c) {
                grid.ReadCell(c, r, &cell);
                m_text[static_cast<size_t>(r) * m_cols + c] = wxString::FromUTF8(cell.GetText());
            }
        for (int c = 0; c < m_cols; ++c)
            m_labels.push_back(CDemoGrid::HeadingOf(c));
    }
    int GetNumberRows() override { return static_cast<int>(kRows); }
    int GetNumberCols() override { return m_cols; }
    wxString GetValue(int row, int col) override {
        return m_text[static_cast<size_t>(row) * m_cols + col];
    }
    void SetValue(int, int, const wxString&) override {}
    wxString GetColLabelValue(int col) override { return m_labels[static_cast<size_t>(col)]; }

private:
    int m_cols;
    std::vector<wxString> m_text;
    std::vector<wxString> m_labels;
};

struct Windows {
    wxFrame* kitFrame = nullptr;
    CDemoGrid* kit = nullptr;
    wxFrame* wxgFrame = nullptr;
    wxGrid* wxg = nullptr;
};

Windows* g_windows = nullptr;

using benchsupport::Settle;

void Show(wxFrame* show, wxFrame* hide) {
    benchsupport::ShowOnly(show, {hide});
}

void PaintKit() {
    benchsupport::PaintWindow(*g_windows->kit);
}

void PaintWxGrid() {
    g_windows->wxg->ForceRefresh();
    g_windows->wxg->Update();
    g_windows->wxg->GetGridWindow()->Update();
}

void BM_GridKit_PaintWindow(benchmark::State& state) {
    Show(g_windows->kitFrame, g_windows->wxgFrame);
    g_windows->kit->SetTopRow(0);
    for (auto _ : state)
        PaintKit();
}
BENCHMARK(BM_GridKit_PaintWindow)->Unit(benchmark::kMillisecond);

void BM_WxGrid_PaintWindow(benchmark::State& state) {
    Show(g_windows->wxgFrame, g_windows->kitFrame);
    g_windows->wxg->Scroll(0, 0);
    for (auto _ : state)
        PaintWxGrid();
}
BENCHMARK(BM_WxGrid_PaintWindow)->Unit(benchmark::kMillisecond);

// The floor: while it is pushed onto the kit's cell window, that window's paint draws only
// the texts the kit shows there, at the places the kit draws them, with the same fonts and
// colours. Everything it needs is worked out beforehand.
class FloorPainter : public wxEvtHandler {
public:
    explicit FloorPainter(CDemoGrid& grid)
        : m_window(static_cast<CUGWxView*>(GetGridWxWindow(grid))->GetGridWindow()) {
        const wxSize size = m_window->GetClientSize();
        wxClientDC measure(m_window);
        CUGCell cell;
        for (const auto& r : grid.GetShownRows(size.y)) {
            for (const auto& c : grid.GetShownColumns(size.x)) {
                if (r.size <= 0 || c.size <= 0)
                    continue;
                grid.ReadCell(static_cast<int>(c.index), r.index, &cell);
                if (cell.GetText().empty())
                    continue;
                Text t;
                t.text = wxString::FromUTF8(cell.GetText());
                t.font = cell.GetFont() ? CWxDC::ToFont(*cell.GetFont()) : m_window->GetFont();
                t.colour = CWxDC::ToColour(cell.GetTextColor());
                wxCoord w = 0, h = 0;
                measure.GetTextExtent(t.text, &w, &h, nullptr, nullptr, &t.font);
                const int left = c.pos + 3, right = c.pos + c.size - 3;
                const short align = cell.GetAlignment();
                t.x = align & UG_ALIGNRIGHT    ? right - w
                      : align & UG_ALIGNCENTER ? left + (right - left - w) / 2
                                               : left;
                t.y = r.pos + (r.size - h) / 2;
                m_texts.push_back(t);
            }
        }
        Bind(wxEVT_PAINT, &FloorPainter::OnPaint, this);
    }
    wxWindow* Window() const { return m_window; }
    size_t Count() const { return m_texts.size(); }

private:
    struct Text {
        wxString text;
        wxFont font;
        wxColour colour;
        int x = 0;
        int y = 0;
    };

    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_window);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        for (const Text& t : m_texts) {
            dc.SetFont(t.font);
            dc.SetTextForeground(t.colour);
            dc.DrawText(t.text, t.x, t.y);
        }
    }

    wxWindow* m_window;
    std::vector<Text> m_texts;
};

void BM_Floor_PaintWindow(benchmark::State& state) {
    Show(g_windows->kitFrame, g_windows->wxgFrame);
    g_windows->kit->SetTopRow(0);
    Settle();
    FloorPainter floor(*g_windows->kit);
    floor.Window()->PushEventHandler(&floor);
    for (auto _ : state) {
        floor.Window()->Refresh(false);
        floor.Window()->Update();
    }
    floor.Window()->PopEventHandler();
    state.counters["texts"] = static_cast<double>(floor.Count());
}
BENCHMARK(BM_Floor_PaintWindow)->Unit(benchmark::kMillisecond);

// One pass from the first row to the last, a page at a time as a press in the vertical scroll
// bar's trough below the thumb scrolls, each step with the paint it causes: the scroll bar's
// page event goes through the window's own handlers, then the window is updated.
void BM_GridKit_ScrollThroughAllRows(benchmark::State& state) {
    Show(g_windows->kitFrame, g_windows->wxgFrame);
    CDemoGrid& grid = *g_windows->kit;
    auto* view = static_cast<CUGWxView*>(GetGridWxWindow(grid));
    wxScrollBar* bar = view->GetVScrollBar();
    long pages = 0;
    for (auto _ : state) {
        grid.SetTopRow(0);
        PaintKit();
        while (bar->GetThumbPosition() + bar->GetThumbSize() < bar->GetRange()) {
            const int pos = std::min(bar->GetThumbPosition() + bar->GetPageSize(),
                                     bar->GetRange() - bar->GetThumbSize());
            bar->SetThumbPosition(pos);
            wxScrollEvent page(wxEVT_SCROLL_PAGEDOWN, bar->GetId(), pos, wxVERTICAL);
            page.SetEventObject(bar);
            bar->GetEventHandler()->ProcessEvent(page);
            view->Update();
            ++pages;
        }
    }
    state.counters["pages"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GridKit_ScrollThroughAllRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// wxGrid's scroll bars belong to its own window, whose scroll helper turns a page event into
// its scroll by a page.
void BM_WxGrid_ScrollThroughAllRows(benchmark::State& state) {
    Show(g_windows->wxgFrame, g_windows->kitFrame);
    wxGrid& grid = *g_windows->wxg;
    long pages = 0;
    for (auto _ : state) {
        grid.Scroll(0, 0);
        PaintWxGrid();
        int x = 0, y = 0;
        for (;;) {
            grid.GetViewStart(&x, &y);
            wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEDOWN, y, wxVERTICAL);
            page.SetEventObject(&grid);
            grid.GetEventHandler()->ProcessEvent(page);
            int after = 0;
            grid.GetViewStart(&x, &after);
            if (after == y)
                break;
            grid.Update();
            grid.GetGridWindow()->Update();
            grid.GetGridRowLabelWindow()->Update();
            ++pages;
        }
    }
    state.counters["pages"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WxGrid_ScrollThroughAllRows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!testsupport::StartWx(argv[0]))
        return 1;

    Windows windows;
    g_windows = &windows;
    windows.kit = new CDemoGrid(kRows);
    windows.kitFrame = benchsupport::MakeGridFrame("grid kit", *windows.kit);
    windows.kit->Setup();

    windows.wxgFrame = new wxFrame(nullptr, wxID_ANY, "wxGrid", wxPoint(0, 0), wxSize(1280, 800));
    windows.wxg = new wxGrid(windows.wxgFrame, wxID_ANY);
    windows.wxg->SetTable(new TextTable(*windows.kit), true);
    windows.wxg->SetDefaultRowSize(windows.kit->GetDefRowHeight(), true);
    windows.wxg->SetDefaultColSize(windows.kit->GetDefColWidth(), true);
    windows.wxg->SetColLabelSize(windows.kit->GetTopHeadingHeight());
    windows.wxg->SetRowLabelSize(windows.kit->GetSideHeadingWidth());
    for (int c = 0; c < windows.kit->GetColumnCount(); ++c)
        windows.wxg->SetColSize(c, windows.kit->GetColumnWidth(c));
    windows.wxg->SetScrollLineY(windows.kit->GetDefRowHeight());
    windows.wxg->SetDefaultCellFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(windows.wxg, 1, wxEXPAND);
    windows.wxgFrame->SetSizer(sizer);
    windows.wxgFrame->SetClientSize(1280, 800);

    benchmark::RunSpecifiedBenchmarks();

    delete windows.kit;
    windows.kitFrame->Destroy();
    windows.wxgFrame->Destroy();
    Settle();
    wxEntryCleanup();
    benchmark::Shutdown();
    return 0;
}
