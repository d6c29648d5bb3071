#include "platform/gridkit/wx/UGWxPart.h"

#include "platform/gdi/wx/WxDC.h"
#include "platform/gdi/wx/WxKeys.h"
#include "platform/gridkit/wx/UGWxView.h"

#include <wx/dcbuffer.h>

CUGWxPart::CUGWxPart(CUGWxView* view, Kind kind) : m_view(view), m_kind(kind), m_peer(this) {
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

void CUGWxPart::Attach(CWnd* part) {
    if (part == m_part)
        return;
    m_part = part;
    if (m_part)
        m_part->SetPeer(&m_peer);
}

CUGCtrl* CUGWxPart::Ctrl() const {
    return m_view->m_pCtrl;
}

template <class F> void CUGWxPart::Dispatch(F f) {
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

// ---- Painting and the scroll buffer

void CUGWxPart::Refresh(bool eraseBackground, const wxRect* rect) {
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

bool CUGWxPart::MovePixels(const wxRect& area, int dx, int dy) {
    const wxSize size = GetClientSize();
    const wxRect a = area.Intersect(wxRect(size));
    // Moving less than half of the area is not worth its copying.
    if (!m_buffer.IsReady(size) || !IsShownOnScreen() || a.IsEmpty() ||
        2 * std::abs(dx) >= a.width || 2 * std::abs(dy) >= a.height)
        return false;
    // What was asked to be drawn and is not yet is not drawn now: the control has already
    // moved on, and would draw it as it is after the scroll. It moves with the pixels and
    // is drawn with what the scroll uncovered.
    m_buffer.Move(a, dx, dy);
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
}

void CUGWxPart::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    if (PaintThroughBuffer(dc))
        return;
    PaintInto(dc, GetUpdateRegion().GetBox());
}

void CUGWxPart::PaintInto(wxDC& dc, const wxRect& box) {
    if (!Ctrl() || !m_part) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        return;
    }
    CWxDC cdc(dc, GetFont());
    RECT update = CRect(box.GetLeft(), box.GetTop(), box.GetRight() + 1, box.GetBottom() + 1);
    Dispatch([&](auto* p) { p->OnPaint(&cdc, &update); });
}

// Every paint draws what it was asked to into the buffer, except what a scroll has just moved
// into place, and shows the buffer.
bool CUGWxPart::PaintThroughBuffer(wxDC& dc) {
    const wxSize size = GetClientSize();
    bool fresh = false;
    const bool ready = m_buffer.Prepare(dc, size, fresh);
    if (fresh)
        m_reuse.Clear();
    if (!ready)
        return false;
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
    if (!draw.IsEmpty())
        m_buffer.Draw(GetFont(), [&](wxDC& bdc) {
            // Piece by piece: the strips a scroll leaves lie apart, and the cells between
            // them are not drawn.
            for (wxRegionIterator it(draw); it; ++it) {
                const wxRect r = it.GetRect();
                bdc.SetClippingRegion(r);
                PaintInto(bdc, r);
                bdc.DestroyClippingRegion();
            }
        });
    m_buffer.Show(dc);
    return true;
}

// ---- Mouse, keys and focus

void CUGWxPart::OnMouse(wxMouseEvent& e) {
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

void CUGWxPart::OnDragTimer(wxTimerEvent&) {
    if (!wxWindow::HasCapture() || !wxGetMouseState().LeftIsDown()) {
        m_dragTimer.Stop();
        return;
    }
    const wxPoint at = ScreenToClient(wxGetMousePosition());
    m_lastPoint = CPoint(at.x, at.y);
    Dispatch([&](auto* p) { p->OnMouseMove(MK_LBUTTON, m_lastPoint); });
}

void CUGWxPart::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_dragTimer.Stop();
    // Ends a drag or sizing as a release where the mouse was last seen.
    Dispatch([&](auto* p) { p->OnLButtonUp(0, m_lastPoint); });
}

void CUGWxPart::OnWheel(wxMouseEvent& e) {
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

void CUGWxPart::OnKeyDown(wxKeyEvent& e) {
    CUGCtrl* ctrl = Ctrl();
    const UINT vk = VirtualKeyFromWx(e.GetKeyCode());
    if (!ctrl || !vk || !ctrl->m_CUGGrid->OnKeyDown(vk, KeyFlagsFromWx(e)))
        e.Skip(); // the character event follows
}

void CUGWxPart::OnChar(wxKeyEvent& e) {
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

void CUGWxPart::OnFocus(wxFocusEvent& e) {
    e.Skip();
    CUGCtrl* ctrl = Ctrl();
    if (!ctrl)
        return;
    if (e.GetEventType() == wxEVT_SET_FOCUS)
        ctrl->OnGridSetFocus(UG_GRID);
    else
        ctrl->OnGridKillFocus(UG_GRID);
}

// ---- The core part's window

void CUGWxPart::Peer::Invalidate(const RECT* rect, bool) {
    if (rect)
        m_w->RefreshRect(
            wxRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
            false);
    else
        m_w->Refresh(false);
}
void CUGWxPart::Peer::Update() {
    m_w->wxWindow::Update();
}
void CUGWxPart::Peer::SetCapture() {
    if (!m_w->wxWindow::HasCapture())
        m_w->CaptureMouse();
}
void CUGWxPart::Peer::ReleaseCapture() {
    if (m_w->wxWindow::HasCapture())
        m_w->ReleaseMouse();
}
bool CUGWxPart::Peer::HasCapture() const {
    return m_w->wxWindow::HasCapture();
}
void CUGWxPart::Peer::SetFocus() {
    m_w->wxWindow::SetFocus();
}
bool CUGWxPart::Peer::HasFocus() const {
    return wxWindow::FindFocus() == m_w;
}
void CUGWxPart::Peer::SetCursor(int cursor) {
    m_w->wxWindow::SetCursor(cursor == UG_CURSOR_SIZEWE   ? wxCursor(wxCURSOR_SIZEWE)
                             : cursor == UG_CURSOR_SIZENS ? wxCursor(wxCURSOR_SIZENS)
                                                          : wxNullCursor);
}
void CUGWxPart::Peer::Move(const RECT& rect, bool show) {
    m_w->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_w->Show(show && rect.right > rect.left && rect.bottom > rect.top);
}
