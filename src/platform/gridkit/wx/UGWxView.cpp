#include "platform/gridkit/wx/UGWxView.h"

#include "platform/gdi/wx/WxDC.h"
#include "platform/gdi/wx/WxDropDowns.h"
#include "platform/gdi/wx/WxKeys.h"

#ifdef __WXGTK3__
#include <cairo.h>
#include <dlfcn.h>
#endif

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

// ---- One part of the control: cell area, a heading or the corner button.

#ifdef __WXGTK3__
namespace {

// A graphics context made over a cairo context knows no size, and a DC over it takes its
// size to bound what it draws once a clipping region is removed: it is given the buffer's.
struct CGraphicsSize : wxGraphicsContext {
    static void Set(wxGraphicsContext* gc, const wxSize& size) {
        gc->*(&CGraphicsSize::m_width) = size.x;
        gc->*(&CGraphicsSize::m_height) = size.y;
    }
};

} // namespace
#endif

class CUGWxPart : public wxWindow {
public:
    enum Kind { Grid, TopHeading, SideHeading, Corner };

    CUGWxPart(CUGWxView* view, Kind kind) : m_view(view), m_kind(kind), m_peer(this) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Create(view, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE | (kind == Grid ? wxWANTS_CHARS : 0));
        Bind(wxEVT_PAINT, &CUGWxPart::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, &CUGWxPart::OnMouse, this);
        Bind(wxEVT_LEFT_UP, &CUGWxPart::OnMouse, this);
        Bind(wxEVT_LEFT_DCLICK, &CUGWxPart::OnMouse, this);
        Bind(wxEVT_RIGHT_DOWN, &CUGWxPart::OnMouse, this);
        Bind(wxEVT_MOTION, &CUGWxPart::OnMouse, this);
        Bind(wxEVT_MOUSEWHEEL, &CUGWxPart::OnWheel, this);
        Bind(wxEVT_MOUSE_CAPTURE_LOST, &CUGWxPart::OnCaptureLost, this);
        m_dragTimer.SetOwner(this);
        Bind(wxEVT_TIMER, &CUGWxPart::OnDragTimer, this);
        if (kind == Grid) {
            Bind(wxEVT_KEY_DOWN, &CUGWxPart::OnKeyDown, this);
            Bind(wxEVT_CHAR, &CUGWxPart::OnChar, this);
            Bind(wxEVT_SET_FOCUS, &CUGWxPart::OnFocus, this);
            Bind(wxEVT_KILL_FOCUS, &CUGWxPart::OnFocus, this);
        }
    }

    // Attaches the core part this window shows; the part may have been replaced.
    void Attach(CWnd* part) {
        if (part == m_part)
            return;
        m_part = part;
        if (m_part)
            m_part->SetPeer(&m_peer);
    }
    CWnd* GetPart() const { return m_part; }
    Kind GetKind() const { return m_kind; }

    ~CUGWxPart() override { DropBuffer(); }

    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override {
        // Whatever is asked to be drawn again is drawn, not taken from the buffer.
        if (rect) {
            m_reuse.Subtract(*rect);
            m_stale.Union(*rect);
        } else {
            m_reuse.Clear();
            m_allStale = true;
        }
        wxWindow::Refresh(eraseBackground, rect);
    }

    // Moves the pixels drawn in area by (dx, dy) and repaints only the part of area that came
    // into view. False when nothing was moved.
    bool MovePixels(const wxRect& area, int dx, int dy) {
#ifdef __WXGTK3__
        const wxSize size = GetClientSize();
        const wxRect a = area.Intersect(wxRect(size));
        // Moving less than half of the area is not worth its copying.
        if (!m_back || size != m_backSize || !IsShownOnScreen() || a.IsEmpty() ||
            2 * std::abs(dx) >= a.width || 2 * std::abs(dy) >= a.height)
            return false;
        // What was asked to be drawn and is not yet is not drawn now: the control has already
        // moved on, and would draw it as it is after the scroll. It moves with the pixels and
        // is drawn with what the scroll uncovered.
        // Cairo does not promise a copy of a surface onto itself: through a second one.
        cairo_surface_t* copy =
            cairo_surface_create_similar(m_back, CAIRO_CONTENT_COLOR, a.width, a.height);
        cairo_t* cr = cairo_create(copy);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, m_back, -a.x, -a.y);
        cairo_paint(cr);
        cairo_destroy(cr);
        cr = cairo_create(m_back);
        cairo_rectangle(cr, a.x, a.y, a.width, a.height);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, copy, a.x + dx, a.y + dy);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(copy);
        // A smoothed shape may reach a pixel past its cell: the pixels along both edges of
        // what moved are drawn again with their neighbours, the line of pixels before the
        // area among them.
        wxRect moved = wxRect(a.x + dx, a.y + dy, a.width, a.height).Intersect(a);
        wxRect redraw = a;
        if (dy) {
            moved.Deflate(0, 1);
            redraw.Inflate(0, 1);
        } else {
            moved.Deflate(1, 0);
            redraw.Inflate(1, 0);
        }
        redraw.Intersect(wxRect(size));
        // What was still to be drawn moved with the pixels: a second scroll before the paint
        // of the first must not take the first one's uncovered strip for drawn.
        wxRegion stale = m_allStale ? wxRegion(wxRect(size)) : m_stale;
        wxRegion staleMoved = stale;
        staleMoved.Intersect(a);
        staleMoved.Offset(dx, dy);
        staleMoved.Intersect(a);
        stale.Subtract(a);
        stale.Union(a);
        if (!moved.IsEmpty())
            stale.Subtract(wxRegion(moved));
        stale.Union(staleMoved);
        m_stale = stale;
        m_allStale = false;
        wxWindow::Refresh(false, &redraw);
        m_reuse.Subtract(redraw);
        if (!moved.IsEmpty()) {
            wxRegion valid(moved);
            valid.Subtract(m_stale);
            m_reuse.Union(valid);
        }
        return true;
#else
        (void)area;
        (void)dx;
        (void)dy;
        return false;
#endif
    }

private:
    class Peer : public CWndPeer {
    public:
        explicit Peer(CUGWxPart* w) : m_w(w) {}
        void Invalidate(const RECT* rect, bool) override {
            if (rect)
                m_w->RefreshRect(wxRect(rect->left, rect->top, rect->right - rect->left,
                                        rect->bottom - rect->top),
                                 false);
            else
                m_w->Refresh(false);
        }
        void Update() override { m_w->wxWindow::Update(); }
        void SetCapture() override {
            if (!m_w->wxWindow::HasCapture())
                m_w->CaptureMouse();
        }
        void ReleaseCapture() override {
            if (m_w->wxWindow::HasCapture())
                m_w->ReleaseMouse();
        }
        bool HasCapture() const override { return m_w->wxWindow::HasCapture(); }
        void SetFocus() override { m_w->wxWindow::SetFocus(); }
        bool HasFocus() const override { return wxWindow::FindFocus() == m_w; }
        void SetCursor(int cursor) override {
            m_w->wxWindow::SetCursor(cursor == UG_CURSOR_SIZEWE   ? wxCursor(wxCURSOR_SIZEWE)
                                     : cursor == UG_CURSOR_SIZENS ? wxCursor(wxCURSOR_SIZENS)
                                                                  : wxNullCursor);
        }
        void Move(const RECT& rect, bool show) override {
            m_w->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
            m_w->Show(show && rect.right > rect.left && rect.bottom > rect.top);
        }

    private:
        CUGWxPart* m_w;
    };

    CUGCtrl* Ctrl() const {
        return m_view->m_pCtrl;
    }

    template <class F> void Dispatch(F f) {
        if (!Ctrl() || !m_part)
            return;
        switch (m_kind) {
        case Grid:
            f(static_cast<CUGGrid*>(m_part));
            break;
        case TopHeading:
            f(static_cast<CUGTopHdg*>(m_part));
            break;
        case SideHeading:
            f(static_cast<CUGSideHdg*>(m_part));
            break;
        case Corner:
            f(static_cast<CUGCnrBtn*>(m_part));
            break;
        }
    }

    void OnPaint(wxPaintEvent&) {
#ifdef __WXGTK3__
        wxPaintDC dc(this);
        if (PaintThroughBuffer(dc))
            return;
#else
        wxAutoBufferedPaintDC dc(this);
#endif
        PaintInto(dc, GetUpdateRegion().GetBox());
    }

    void PaintInto(wxDC& dc, const wxRect& box) {
        if (!Ctrl() || !m_part) {
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            return;
        }
        CWxDC cdc(dc, GetFont());
        RECT update = CRect(box.GetLeft(), box.GetTop(), box.GetRight() + 1, box.GetBottom() + 1);
        Dispatch([&](auto* p) { p->OnPaint(&cdc, &update); });
    }

#ifdef __WXGTK3__
    // The part is drawn into a buffer that the window shows, kept on the display's side, so
    // that a scroll moves the pixels drawn rather than drawing them again (the toolkit
    // repaints a window whole when it scrolls). Every paint draws what it was asked to into
    // the buffer, except what a scroll has just moved into place.
    bool PaintThroughBuffer(wxDC& dc) {
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        cairo_t* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
        const wxSize size = GetClientSize();
        if (!cr || size.x <= 0 || size.y <= 0)
            return false;
        const bool fresh = !m_back || size != m_backSize;
        if (fresh) {
            DropBuffer();
            m_back = cairo_surface_create_similar(cairo_get_target(cr), CAIRO_CONTENT_COLOR, size.x,
                                                  size.y);
            m_backSize = size;
            if (cairo_surface_status(m_back) != CAIRO_STATUS_SUCCESS) {
                DropBuffer();
                return false;
            }
        }
        if (fresh)
            m_allStale = true;
        wxRegion draw = GetUpdateRegion();
        draw.Subtract(m_reuse);
        m_reuse.Clear();
        if (m_allStale) {
            m_stale = wxRegion(wxRect(size));
            m_allStale = false;
        }
        m_stale.Subtract(GetUpdateRegion());
        if (!draw.IsEmpty()) {
            cairo_t* bcr = cairo_create(m_back);
            {
                wxGraphicsContext* bgc =
                    wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(bcr);
                CGraphicsSize::Set(bgc, size);
                bgc->EnableOffset(true);
                wxGCDC bdc(bgc);
                bdc.SetFont(GetFont());
                // Piece by piece: the strips a scroll leaves lie apart, and the cells between
                // them are not drawn.
                for (wxRegionIterator it(draw); it; ++it) {
                    const wxRect r = it.GetRect();
                    bdc.SetClippingRegion(r);
                    PaintInto(bdc, r);
                    bdc.DestroyClippingRegion();
                }
            }
            cairo_destroy(bcr);
        }
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, m_back, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        return true;
    }
#endif

    void DropBuffer() {
#ifdef __WXGTK3__
        if (m_back)
            cairo_surface_destroy(m_back);
        m_back = nullptr;
        m_reuse.Clear();
#endif
    }

    void OnMouse(wxMouseEvent& e) {
        const wxEventType type = e.GetEventType();
        UINT flags = MouseFlagsFromWx(e);
        const CPoint pt(e.GetX(), e.GetY());
        m_lastPoint = pt;
        if (type == wxEVT_LEFT_DOWN) {
            flags |= MK_LBUTTON;
            Dispatch([&](auto* p) { p->OnLButtonDown(flags, pt); });
        } else if (type == wxEVT_LEFT_UP) {
            flags &= ~MK_LBUTTON;
            Dispatch([&](auto* p) { p->OnLButtonUp(flags, pt); });
        } else if (type == wxEVT_LEFT_DCLICK) {
            flags |= MK_LBUTTON;
            Dispatch([&](auto* p) { p->OnLButtonDblClk(flags, pt); });
        } else if (type == wxEVT_RIGHT_DOWN) {
            flags |= MK_RBUTTON;
            Dispatch([&](auto* p) { p->OnRButtonDown(flags, pt); });
        } else if (type == wxEVT_MOTION) {
            Dispatch([&](auto* p) { p->OnMouseMove(flags, pt); });
        }
        // A selection dragged past the edge of the cell area goes on scrolling while the
        // button is held there.
        const bool outside =
            pt.x < 0 || pt.y < 0 || pt.x >= GetClientSize().x || pt.y >= GetClientSize().y;
        if (m_kind == Grid && type == wxEVT_MOTION && e.LeftIsDown() && outside &&
            wxWindow::HasCapture()) {
            if (!m_dragTimer.IsRunning())
                m_dragTimer.Start(60);
        } else if (type != wxEVT_LEFT_DOWN) {
            m_dragTimer.Stop();
        }
    }

    void OnDragTimer(wxTimerEvent&) {
        if (!wxWindow::HasCapture() || !wxGetMouseState().LeftIsDown()) {
            m_dragTimer.Stop();
            return;
        }
        const wxPoint at = ScreenToClient(wxGetMousePosition());
        m_lastPoint = CPoint(at.x, at.y);
        Dispatch([&](auto* p) { p->OnMouseMove(MK_LBUTTON, m_lastPoint); });
    }

    void OnCaptureLost(wxMouseCaptureLostEvent&) {
        m_dragTimer.Stop();
        // Ends a drag or sizing as a release where the mouse was last seen.
        Dispatch([&](auto* p) { p->OnLButtonUp(0, m_lastPoint); });
    }

    void OnWheel(wxMouseEvent& e) {
        CUGCtrl* ctrl = Ctrl();
        if (!ctrl || e.GetWheelDelta() == 0)
            return;
        const int notches = e.GetWheelRotation() / e.GetWheelDelta();
        if (e.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
            ctrl->SetLeftColumn(ctrl->GetLeftColumn() + notches);
        else if (e.ShiftDown()) // sideways, as elsewhere on this desktop: down goes right
            ctrl->SetLeftColumn(ctrl->GetLeftColumn() - notches);
        else
            ctrl->SetTopRow(ctrl->GetTopRow() - notches * 3);
    }

    void OnKeyDown(wxKeyEvent& e) {
        CUGCtrl* ctrl = Ctrl();
        const UINT vk = VirtualKeyFromWx(e.GetKeyCode());
        if (!ctrl || !vk || !ctrl->m_CUGGrid->OnKeyDown(vk, KeyFlagsFromWx(e)))
            e.Skip(); // the character event follows
    }

    void OnChar(wxKeyEvent& e) {
        CUGCtrl* ctrl = Ctrl();
        int ch = e.GetUnicodeKey();
        if (ch == WXK_NONE)
            ch = e.GetKeyCode() < 256 ? e.GetKeyCode() : 0;
        // Alt with a letter opens a menu of the window; it never starts an edit.
        const bool plain = ch >= 32 && !e.ControlDown() && !e.AltDown();
        const bool control = ch == VK_BACK || ch == VK_TAB || ch == VK_RETURN || ch == VK_ESCAPE;
        if (!ctrl || !(plain || control)) {
            e.Skip();
            return;
        }
        ctrl->m_CUGGrid->OnChar(static_cast<UINT>(ch), KeyFlagsFromWx(e));
    }

    void OnFocus(wxFocusEvent& e) {
        e.Skip();
        CUGCtrl* ctrl = Ctrl();
        if (!ctrl)
            return;
        if (e.GetEventType() == wxEVT_SET_FOCUS)
            ctrl->OnGridSetFocus(UG_GRID);
        else
            ctrl->OnGridKillFocus(UG_GRID);
    }

    CUGWxView* m_view;
    Kind m_kind;
    Peer m_peer;
    CWnd* m_part = nullptr;
    CPoint m_lastPoint;
    wxTimer m_dragTimer;
#ifdef __WXGTK3__
    cairo_surface_t* m_back = nullptr;
    wxSize m_backSize;
#endif
    // Pixels of the buffer a scroll has moved into place since the last paint.
    wxRegion m_reuse;
    // Pixels of the buffer asked to be drawn again and not drawn yet (all of them while
    // m_allStale).
    wxRegion m_stale;
    bool m_allStale = true;
};

// ---- The in-place editor

namespace {

#ifdef __WXGTK3__
// Two calls of the toolkit under wx, looked up in the loaded toolkit rather than built
// against its headers.
template <class F> F ToolkitCall(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
#endif

// An entry without the toolkit's frame and padding: its text stands where the cell drew it
// (the cell's text is inset 3 pixels and centred in the height).
class CUGWxEditor : public wxTextCtrl {
public:
    explicit CUGWxEditor(wxWindow* parent)
        : wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                     wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB | wxBORDER_NONE) {
#ifdef __WXGTK3__
        const auto newProvider = ToolkitCall<GtkCssProvider* (*)()>("gtk_css_provider_new");
        m_css = newProvider ? newProvider() : nullptr;
        if (m_css)
            GTKApplyCssStyle(m_css, "* { padding: 0px 3px; margin: 0px; border-width: 0px; "
                                    "border-radius: 0px; min-height: 0px; box-shadow: none; "
                                    "outline-width: 0px; }");
#endif
    }
    ~CUGWxEditor() override {
#ifdef __WXGTK3__
        const auto unref = ToolkitCall<void (*)(void*)>("g_object_unref");
        if (m_css && unref)
            unref(m_css);
#endif
    }

private:
#ifdef __WXGTK3__
    GtkCssProvider* m_css = nullptr;
#endif
};

} // namespace

// ---- The control's window

CUGWxView::CUGWxView(wxWindow* parent, CUGCtrl& ctrl, const wxRect& rect, wxWindowID id,
                     bool bShown)
    : m_pCtrl(&ctrl) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!bShown)
        Hide();
    Create(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE | wxCLIP_CHILDREN);
    m_grid = new CUGWxPart(this, CUGWxPart::Grid);
    m_top = new CUGWxPart(this, CUGWxPart::TopHeading);
    m_side = new CUGWxPart(this, CUGWxPart::SideHeading);
    m_corner = new CUGWxPart(this, CUGWxPart::Corner);
    m_vScroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    m_hScroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    m_editor = new CUGWxEditor(m_grid);
    m_editor->Hide();
    m_editor->Bind(wxEVT_KEY_DOWN, &CUGWxView::OnEditorKey, this);
    m_editor->Bind(wxEVT_KILL_FOCUS, &CUGWxView::OnEditorKillFocus, this);
    for (wxScrollBar* bar : {m_vScroll, m_hScroll})
        for (const auto& type :
             {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_LINEUP,
              wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_TOP,
              wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_CHANGED})
            bar->Bind(type, &CUGWxView::OnScroll, this);
    Bind(wxEVT_SIZE, &CUGWxView::OnSize, this);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        // Only the gaps between the parts; white as the grids want their empty areas.
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    });
    // The keyboard belongs to the cell area whenever the control gets it.
    // It may get it before its parts are laid out and shown: then once they are.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { PassFocusToCells(); });
    ctrl.SetPeer(&m_controlPeer);
    BindParts();
    ctrl.SetScrollBarSize(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this),
                          wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this));
    wxSize size = GetClientSize();
    ctrl.SetViewSize(size.x, size.y);
}

CUGWxView::~CUGWxView() {
    if (m_pCtrl) {
        CUGCtrl* ctrl = m_pCtrl;
        m_pCtrl = nullptr;
        ctrl->DetachView();
    }
}

void CUGWxView::BindParts() {
    if (!m_pCtrl)
        return;
    m_grid->Attach(m_pCtrl->m_CUGGrid);
    m_top->Attach(m_pCtrl->m_CUGTopHdg);
    m_side->Attach(m_pCtrl->m_CUGSideHdg);
    m_corner->Attach(m_pCtrl->m_CUGCnrBtn);
}

wxWindow* CUGWxView::GetGridWindow() const {
    return m_grid;
}
wxWindow* CUGWxView::GetTopHeadingWindow() const {
    return m_top;
}
wxWindow* CUGWxView::GetSideHeadingWindow() const {
    return m_side;
}
wxWindow* CUGWxView::GetCornerWindow() const {
    return m_corner;
}

wxGenericCalendarCtrl* CUGWxView::GetCalendar() const {
    return m_calendarPopup ? m_calendarPopup->GetCalendar() : nullptr;
}

wxListBox* CUGWxView::GetDropList() const {
    return m_listPopup ? m_listPopup->GetList() : nullptr;
}

void CUGWxView::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (m_pCtrl) {
        wxSize size = GetClientSize();
        m_pCtrl->SetViewSize(size.x, size.y);
    }
}

void CUGWxView::PassFocusToCells() {
    if (m_grid->IsShown())
        m_grid->SetFocus();
    else
        CallAfter([this] {
            if (wxWindow::FindFocus() == this && m_grid->IsShown())
                m_grid->SetFocus();
        });
}

void CUGWxView::OnLayout() {
    if (!m_pCtrl)
        return;
    BindParts();
    auto place = [](wxWindow* w, const CRect& r) {
        bool show = !r.IsRectEmpty();
        if (show)
            w->SetSize(r.left, r.top, r.Width(), r.Height());
        w->Show(show);
    };
    place(m_grid, m_pCtrl->GetGridRect());
    place(m_top, m_pCtrl->GetTopHeadingRect());
    place(m_side, m_pCtrl->GetSideHeadingRect());
    place(m_corner, m_pCtrl->GetCornerRect());
    place(m_vScroll, m_pCtrl->GetVScrollRect());
    place(m_hScroll, m_pCtrl->GetHScrollRect());
    if (wxWindow::FindFocus() == this)
        PassFocusToCells();
    const CUGGridInfo& gi = *m_pCtrl->m_GI;
    if (m_vScroll->IsShown()) {
        int range = static_cast<int>(gi.m_numberRows - gi.m_numLockRows);
        int thumb = static_cast<int>(
            std::max(1L, std::min<long>(m_pCtrl->GetBottomRow(), gi.m_numberRows) - gi.m_topRow));
        m_vScroll->SetScrollbar(static_cast<int>(gi.m_topRow - gi.m_numLockRows), thumb, range,
                                thumb);
    }
    if (m_hScroll->IsShown()) {
        int range = gi.m_numberCols - gi.m_numLockCols;
        int thumb =
            std::max(1, std::min(m_pCtrl->GetRightColumn(), gi.m_numberCols) - gi.m_leftCol);
        m_hScroll->SetScrollbar(gi.m_leftCol - gi.m_numLockCols, thumb, range, thumb);
    }
}

void CUGWxView::OnScroll(wxScrollEvent& event) {
    if (!m_pCtrl)
        return;
    const CUGGridInfo& gi = *m_pCtrl->m_GI;
    const bool vertical = event.GetEventObject() == m_vScroll;
    const bool track = event.GetEventType() == wxEVT_SCROLL_THUMBTRACK;
    if (track && (vertical ? gi.m_vScrollMode : gi.m_hScrollMode) == 0)
        return; // the cells move when the thumb is released
    if (vertical)
        m_pCtrl->SetTopRow(gi.m_numLockRows + event.GetPosition());
    else
        m_pCtrl->SetLeftColumn(gi.m_numLockCols + event.GetPosition());
}

// ---- Editor

void CUGWxView::ShowEditor(const RECT& rect, const std::string& text, const CFont* font,
                           short alignment) {
    m_editor->SetFont(font ? CWxDC::ToFont(*font) : m_grid->GetFont());
    long style = m_editor->GetWindowStyleFlag() & ~(wxTE_RIGHT | wxTE_CENTRE);
    if (alignment & UG_ALIGNRIGHT)
        style |= wxTE_RIGHT;
    else if (alignment & UG_ALIGNCENTER)
        style |= wxTE_CENTRE;
    m_editor->SetWindowStyleFlag(style);
    m_editor->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    const wxString value = wxString::FromUTF8(text);
    if (m_editor->GetValue() != value || !m_editor->IsShown())
        m_editor->ChangeValue(value);
    if (!m_editor->IsShown()) {
        m_editor->Show();
        m_editor->SetFocus();
        m_editor->SetInsertionPointEnd();
    }
}

void CUGWxView::HideEditor() {
    if (!m_editor->IsShown())
        return;
    const bool hadFocus = wxWindow::FindFocus() == m_editor;
    m_editor->Hide();
    if (hadFocus)
        m_grid->SetFocus();
    m_grid->Refresh(false);
}

std::string CUGWxView::GetEditorText() const {
    return m_editor->GetValue().utf8_str().data();
}

void CUGWxView::SetEditorText(const std::string& text) {
    m_editor->ChangeValue(wxString::FromUTF8(text));
}

void CUGWxView::EndEditFromEditor(bool cancelled, UINT forwardKey) {
    if (!m_pCtrl || m_bEnding || !m_pCtrl->IsEditing())
        return;
    m_bEnding = true;
    const int rc = m_pCtrl->EndEdit(cancelled);
    m_bEnding = false;
    if (rc == UG_SUCCESS && forwardKey)
        m_pCtrl->m_CUGGrid->OnKeyDown(forwardKey, wxGetKeyState(WXK_SHIFT) ? UINT(MK_SHIFT) : 0u);
}

void CUGWxView::OnEditorKey(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        EndEditFromEditor(false, 0);
        break;
    case WXK_ESCAPE:
        EndEditFromEditor(true, 0);
        break;
    case WXK_TAB:
        EndEditFromEditor(false, VK_TAB);
        break;
    case WXK_UP:
        EndEditFromEditor(false, VK_UP);
        break;
    case WXK_DOWN:
        EndEditFromEditor(false, VK_DOWN);
        break;
    default:
        event.Skip();
    }
}

void CUGWxView::OnEditorKillFocus(wxFocusEvent& event) {
    event.Skip();
    // Focus moving to another window ends the edit. A refused end keeps the editor open, and
    // it takes the focus back from the part of this window that took it, so that what is
    // typed next is not lost; another window (a message about the refusal) keeps it.
    CallAfter([this] {
        wxWindow* focus = wxWindow::FindFocus();
        if (!m_editor->IsShown() || focus == m_editor || m_calendarPopup || m_listPopup ||
            m_bEnding)
            return;
        long from = 0, to = 0;
        m_editor->GetSelection(&from, &to);
        EndEditFromEditor(false, 0);
        focus = wxWindow::FindFocus();
        if (m_editor->IsShown() && focus != m_editor && focus &&
            wxGetTopLevelParent(focus) == wxGetTopLevelParent(this)) {
            m_editor->SetFocus();
            // Where the user was, not all of the text selected by the toolkit's habit.
            m_editor->SetSelection(from, to);
        }
    });
}

// ---- Menu, drop-downs, clipboard

CUGWxPart* CUGWxView::PartWindowOf(CWnd* part) const {
    for (CUGWxPart* w : {m_grid, m_top, m_side, m_corner})
        if (w->GetPart() == part)
            return w;
    return m_grid;
}

UINT CUGWxView::TrackPopupMenu(const CMenu& menu, CWnd* part, POINT point) {
    wxMenu m;
    for (const CMenu::Item& item : menu.GetItems()) {
        if (item.nFlags & MF_SEPARATOR) {
            m.AppendSeparator();
            continue;
        }
        wxMenuItem* mi =
            (item.nFlags & MF_CHECKED)
                ? m.AppendCheckItem(static_cast<int>(item.nID), wxString::FromUTF8(item.text))
                : m.Append(static_cast<int>(item.nID), wxString::FromUTF8(item.text));
        if (item.nFlags & MF_CHECKED)
            mi->Check(true);
        if (item.nFlags & MF_GRAYED)
            mi->Enable(false);
    }
    int id = PartWindowOf(part)->GetPopupMenuSelectionFromUser(m, wxPoint(point.x, point.y));
    return id == wxID_NONE ? 0 : static_cast<UINT>(id);
}

wxRect CUGWxView::CellOnScreen(const RECT& cellRect) const {
    return wxRect(m_grid->ClientToScreen(wxPoint(cellRect.left, cellRect.top)),
                  wxSize(cellRect.right - cellRect.left, cellRect.bottom - cellRect.top));
}

wxFont CUGWxView::CellFont(int col, long row) const {
    CUGCell cell;
    if (m_pCtrl && m_pCtrl->ReadCell(col, row, &cell) == UG_SUCCESS && cell.GetFont())
        return CWxDC::ToFont(*cell.GetFont());
    return m_grid->GetFont();
}

void CUGWxView::ClosePopups() {
    if (m_calendarPopup) {
        m_calendarPopup->Dismiss();
        m_calendarPopup->Destroy();
        m_calendarPopup = nullptr;
    }
    if (m_listPopup) {
        m_listPopup->Dismiss();
        m_listPopup->Destroy();
        m_listPopup = nullptr;
    }
}

void CUGWxView::ShowDropList(CUGDropListType* type, int col, long row, const RECT& cellRect,
                             const std::vector<std::string>& items, int selected) {
    CloseDropDowns();
    m_dropList = type;
    m_listPopup = new CWxListDropDown(
        this, items, selected, cellRect.right - cellRect.left, CellFont(col, row),
        [this, items](int index) { PickListItem(items[static_cast<size_t>(index)]); },
        [this] { CloseDropDowns(); });
    m_listPopup->ShowBelow(CellOnScreen(cellRect));
}

void CUGWxView::ShowCalendar(CUGCTDateTimePicker* type, int col, long row, const RECT& cellRect,
                             DATE date) {
    CloseDropDowns();
    m_picker = type;
    m_calendarPopup = new CWxCalendarDropDown(
        this, date, CellFont(col, row), [this](DATE day) { PickDate(day); },
        [this] { CloseDropDowns(); });
    m_calendarPopup->ShowBelow(CellOnScreen(cellRect));
}

void CUGWxView::PickDate(DATE date) {
    CUGCTDateTimePicker* picker = m_picker;
    m_picker = nullptr;
    ClosePopups();
    if (picker && m_pCtrl)
        picker->PickDate(date);
    m_grid->SetFocus();
}

void CUGWxView::PickListItem(const std::string& item) {
    CUGDropListType* list = m_dropList;
    m_dropList = nullptr;
    ClosePopups();
    if (list && m_pCtrl)
        list->SelectItem(item);
    m_grid->SetFocus();
}

void CUGWxView::CloseDropDowns() {
    if (m_picker)
        m_picker->CloseCalendar();
    if (m_dropList)
        m_dropList->CloseList();
    m_picker = nullptr;
    m_dropList = nullptr;
    ClosePopups();
}

bool CUGWxView::SetClipboardText(const std::string& text) {
    if (!wxTheClipboard->Open())
        return false;
    bool ok = wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
    // The desktop's clipboard manager takes a copy now, so the text outlives the program.
    if (ok)
        wxTheClipboard->Flush();
    wxTheClipboard->Close();
    return ok;
}

bool CUGWxView::ScrollCells(int dx, int dy, int lockedX, int lockedY) {
    // An open editor or drop-down sits over the cells: they are drawn again around it.
    if (!m_pCtrl || m_editor->IsShown() || m_calendarPopup || m_listPopup)
        return false;
    const wxSize grid = m_grid->GetClientSize();
    if (!m_grid->MovePixels(wxRect(lockedX, lockedY, grid.x - lockedX, grid.y - lockedY), dx, dy))
        return false;
    CUGWxPart* heading = dy ? m_side : m_top;
    const wxSize size = heading->GetClientSize();
    const wxRect area = dy ? wxRect(0, lockedY, size.x, size.y - lockedY)
                           : wxRect(lockedX, 0, size.x - lockedX, size.y);
    if (heading->IsShown() && !heading->MovePixels(area, dx, dy))
        heading->Refresh(false);
    return true;
}

void CUGWxView::Refresh(bool eraseBackground, const wxRect* rect) {
    wxWindow::Refresh(eraseBackground, rect);
    // The parts draw all of it again, none of it taken from their buffers.
    for (CUGWxPart* w : {m_grid, m_top, m_side, m_corner})
        if (w) {
            if (rect) {
                wxRect r = *rect;
                r.Offset(-w->GetPosition());
                w->Refresh(eraseBackground, &r);
            } else {
                w->Refresh(eraseBackground);
            }
        }
}

void CUGWxView::InvalidateControl(bool) {
    for (wxWindow* w : {static_cast<wxWindow*>(m_grid), static_cast<wxWindow*>(m_top),
                        static_cast<wxWindow*>(m_side), static_cast<wxWindow*>(m_corner)})
        w->Refresh(false);
}

void CUGWxView::DetachControl() {
    // The control is going away: no event may reach it from here on. Its cell types may
    // already be gone (the grid deletes its own before the control), so they are not told.
    m_picker = nullptr;
    m_dropList = nullptr;
    CloseDropDowns();
    m_pCtrl = nullptr;
    for (CUGWxPart* w : {m_grid, m_top, m_side, m_corner})
        w->Attach(nullptr);
    m_editor->Hide();
    Destroy();
}

void CUGWxView::ControlPeer::Invalidate(const RECT*, bool erase) {
    m_view->InvalidateControl(erase);
}

void CUGWxView::ControlPeer::Update() {
    for (wxWindow* w : m_view->GetChildren())
        w->Update();
}

void CUGWxView::ControlPeer::SetFocus() {
    m_view->m_grid->SetFocus();
}

bool CUGWxView::ControlPeer::HasFocus() const {
    wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == m_view || focus->GetParent() == m_view);
}

void CUGWxView::ControlPeer::Move(const RECT& rect, bool show) {
    m_view->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_view->Show(show);
}

CUGView* CUGWxParent::CreateGridView(CUGCtrl& grid, const RECT& rect, UINT nID, DWORD dwStyle) {
    if (!m_window)
        return nullptr;
    auto* view = new CUGWxView(
        m_window, grid, wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
        static_cast<wxWindowID>(nID), (dwStyle & WS_VISIBLE) != 0);
    return view;
}

wxWindow* GetGridWxWindow(const CUGCtrl& grid) {
    return dynamic_cast<CUGWxView*>(grid.GetView());
}
