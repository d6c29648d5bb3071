// A click in the tab strip of a tab window with 10,000 tabs, as the program has them for a
// document of 10,000 tabs (the first made, the others deferred), beside the same with 20
// tabs: a click on a tab that makes it active, and a click on the strip's scroll arrows, each
// with the strip's repaint, done before the click returns; and a repaint alone. A frame's
// worth of work is 16 ms. Needs an X display.
#include "platform/dockkit/wx/BCGPTabWnd.h"
#include "support/WxStart.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <map>
#include <string>

namespace {

constexpr int kTabs = 10000;

// A frame filled by a tab window of n tabs, made once; one frame is shown at a time.
struct TabFrame {
    wxFrame* frame = nullptr;
    CBCGPTabWnd* tabs = nullptr;
};

std::map<int, TabFrame>& Frames() {
    static std::map<int, TabFrame> frames;
    return frames;
}

void Settle() {
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
}

// Two images, red and blue, on the transparent colour.
wxBitmap ImageStrip() {
    wxBitmap strip(18, 9);
    wxMemoryDC dc(strip);
    dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxRED_BRUSH);
    dc.DrawEllipse(0, 0, 9, 9);
    dc.SetBrush(*wxBLUE_BRUSH);
    dc.DrawEllipse(9, 0, 9, 9);
    dc.SelectObject(wxNullBitmap);
    return strip;
}

wxWindow* MakePage(wxWindow* parent) {
    auto* page = new wxPanel;
    page->Hide();
    page->Create(parent, wxID_ANY);
    return page;
}

// The tab window of n tabs, shown (and the others hidden).
CBCGPTabWnd* ShowTabs(int n) {
    TabFrame& f = Frames()[n];
    if (!f.frame) {
        f.frame = new wxFrame(nullptr, wxID_ANY, "tabs", wxPoint(0, 0), wxSize(1280, 800));
        f.tabs = new CBCGPTabWnd;
        f.tabs->Create(CBCGPTabWnd::STYLE_3D_ONENOTE, CRect(0, 0, 1280, 800), f.frame, 1,
                       CBCGPTabWnd::LOCATION_TOP, false);
        f.tabs->SetImageList(ImageStrip(), 9, RGB(255, 0, 255));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(f.tabs, 1, wxEXPAND);
        f.frame->SetSizer(sizer);
        CBCGPTabWnd* tabs = f.tabs;
        for (int i = 0; i < n; ++i) {
            // Every tenth tab shows an image, as alerts put them on.
            const UINT image = i % 10 == 0 ? 0u : static_cast<UINT>(-1);
            tabs->AddDeferredTab(
                "Portfolio " + std::to_string(i + 1), [tabs] { return MakePage(tabs); }, image);
        }
    }
    for (auto& [count, other] : Frames())
        if (count != n && other.frame->IsShown())
            other.frame->Hide();
    if (!f.frame->IsShown()) {
        f.frame->Show();
        f.frame->Raise();
    }
    Settle();
    return f.tabs;
}

wxAuiTabCtrl* StripOf(CBCGPTabWnd* tabs) {
    return tabs->GetActiveTabCtrl();
}

void Paint(wxAuiTabCtrl* strip) {
    strip->Refresh(false);
    strip->Update();
}

// The pointer moved to a point of the strip, and a press and release of the left button
// there, as the toolkit delivers them; then the strip's repaint.
void ClickStrip(CBCGPTabWnd* tabs, const wxPoint& at) {
    for (wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxAuiTabCtrl* strip = StripOf(tabs);
        wxMouseEvent e(type);
        e.m_x = at.x;
        e.m_y = at.y;
        e.m_leftDown = type == wxEVT_LEFT_DOWN;
        e.SetEventObject(strip);
        strip->GetEventHandler()->ProcessEvent(e);
    }
    StripOf(tabs)->Update();
}

// The middle of the shown tab n; (-1, -1) when it is not shown.
wxPoint TabPoint(CBCGPTabWnd* tabs, int n) {
    wxAuiTabCtrl* strip = StripOf(tabs);
    if (n < static_cast<int>(strip->GetTabOffset()) || n >= static_cast<int>(strip->GetPageCount()))
        return wxPoint(-1, -1);
    const wxRect r = strip->GetPage(static_cast<size_t>(n)).rect;
    return r.IsEmpty() ? wxPoint(-1, -1) : wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

// The middle of the strip's scroll button; (-1, -1) when it is not shown.
wxPoint ButtonPoint(CBCGPTabWnd* tabs, int id) {
    wxAuiTabCtrl* strip = StripOf(tabs);
    const wxSize size = strip->GetClientSize();
    int from = -1, to = -1;
    for (int x = 0; x < size.x; ++x) {
        wxAuiTabContainerButton* button = nullptr;
        if (strip->ButtonHitTest(x, size.y / 2, &button) && button->id == id) {
            if (from < 0)
                from = x;
            to = x;
        }
    }
    return from < 0 ? wxPoint(-1, -1) : wxPoint((from + to) / 2, size.y / 2);
}

// Clicks on two tabs in turn in the middle of the tabs, each becoming the active tab.
void BM_ClickATab(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBCGPTabWnd* tabs = ShowTabs(n);
    const int first = n / 2;
    tabs->SetActiveTab(first);
    tabs->SetActiveTab(first + 1);
    Paint(StripOf(tabs));
    const wxPoint at[2] = {TabPoint(tabs, first), TabPoint(tabs, first + 1)};
    if (at[0].x < 0 || at[1].x < 0) {
        state.SkipWithError("the tabs are not shown");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        ClickStrip(tabs, at[i % 2]);
        if (tabs->GetActiveTab() != first + i % 2) {
            state.SkipWithError("the click did not activate the tab");
            break;
        }
        ++i;
    }
    Settle();
}
BENCHMARK(BM_ClickATab)->Arg(20)->Arg(kTabs)->Unit(benchmark::kMillisecond);

// Clicks on the strip's right scroll arrow, then its left one: two clicks a round.
void BM_ScrollTheStripByItsArrows(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBCGPTabWnd* tabs = ShowTabs(n);
    tabs->SetActiveTab(n / 2);
    Paint(StripOf(tabs));
    const wxPoint right = ButtonPoint(tabs, wxAUI_BUTTON_RIGHT);
    const wxPoint left = ButtonPoint(tabs, wxAUI_BUTTON_LEFT);
    if (right.x < 0 || left.x < 0) {
        state.SkipWithError("no scroll arrows");
        return;
    }
    const size_t offset = StripOf(tabs)->GetTabOffset();
    for (auto _ : state) {
        ClickStrip(tabs, right);
        ClickStrip(tabs, left);
        if (StripOf(tabs)->GetTabOffset() != offset) {
            state.SkipWithError("the arrows did not scroll the strip");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
    Settle();
}
BENCHMARK(BM_ScrollTheStripByItsArrows)->Arg(20)->Arg(kTabs)->Unit(benchmark::kMillisecond);

// A repaint of the strip, nothing else.
void BM_PaintTheStrip(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBCGPTabWnd* tabs = ShowTabs(n);
    tabs->SetActiveTab(n / 2);
    for (auto _ : state)
        Paint(StripOf(tabs));
    Settle();
}
BENCHMARK(BM_PaintTheStrip)->Arg(20)->Arg(kTabs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!testsupport::StartWx(argv[0]))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    for (auto& [count, f] : Frames())
        f.frame->Destroy();
    Settle();
    wxEntryCleanup();
    benchmark::Shutdown();
    return 0;
}
