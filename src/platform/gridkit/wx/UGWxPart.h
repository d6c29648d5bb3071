// One part of a grid control's window (CUGWxView): the cell area, a heading or the corner
// button. It paints its core part (CUGGrid, CUGTopHdg, CUGSideHdg, CUGCnrBtn) through a buffer
// that a scroll moves, and hands the part mouse and keys.
#pragma once

#include "platform/gdi/wx/gtk/WxPixelBuffer.h"
#include "platform/gridkit/core/UGCtrl.h"

#include <wx/region.h>
#include <wx/timer.h>
#include <wx/window.h>

class CUGWxView;

class CUGWxPart : public wxWindow {
public:
    enum Kind { Grid, TopHeading, SideHeading, Corner };

    CUGWxPart(CUGWxView* view, Kind kind);

    // Attaches the core part this window shows; the part may have been replaced.
    void Attach(CWnd* part);
    CWnd* GetPart() const { return m_part; }
    Kind GetKind() const { return m_kind; }

    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

    // Moves the pixels drawn in area by (dx, dy) and repaints only the part of area that came
    // into view. False when nothing was moved.
    bool MovePixels(const wxRect& area, int dx, int dy);

private:
    class Peer : public CWndPeer {
    public:
        explicit Peer(CUGWxPart* w) : m_w(w) {}
        void Invalidate(const RECT* rect, bool) override;
        void Update() override;
        void SetCapture() override;
        void ReleaseCapture() override;
        bool HasCapture() const override;
        void SetFocus() override;
        bool HasFocus() const override;
        void SetCursor(int cursor) override;
        void Move(const RECT& rect, bool show) override;

    private:
        CUGWxPart* m_w;
    };

    CUGCtrl* Ctrl() const;
    template <class F> void Dispatch(F f);

    void OnPaint(wxPaintEvent&);
    void PaintInto(wxDC& dc, const wxRect& box);
    bool PaintThroughBuffer(wxDC& dc);
    void OnMouse(wxMouseEvent& e);
    void OnDragTimer(wxTimerEvent&);
    void OnCaptureLost(wxMouseCaptureLostEvent&);
    void OnWheel(wxMouseEvent& e);
    void OnKeyDown(wxKeyEvent& e);
    void OnChar(wxKeyEvent& e);
    void OnFocus(wxFocusEvent& e);

    CUGWxView* m_view;
    Kind m_kind;
    Peer m_peer;
    CWnd* m_part = nullptr;
    CPoint m_lastPoint;
    wxTimer m_dragTimer;
    // The part is drawn into a buffer that the window shows, kept on the display's side, so
    // that a scroll moves the pixels drawn rather than drawing them again (the toolkit
    // repaints a window whole when it scrolls).
    CWxPixelBuffer m_buffer;
    // Pixels of the buffer a scroll has moved into place since the last paint.
    wxRegion m_reuse;
    // Pixels of the buffer asked to be drawn again and not drawn yet (all of them while
    // m_allStale).
    wxRegion m_stale;
    bool m_allStale = true;
};
