#include "platform/dockkit/wx/BCGPDockManager.h"

#include <wx/aui/dockart.h>
#include <wx/aui/floatpane.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace {

class CBCGPFloatingFrame;

// Sees the floating window's mouse events before the window's own manager does.
class CCaptionMouse : public wxEvtHandler {
public:
    explicit CCaptionMouse(CBCGPFloatingFrame* pFrame);
};

// A floating window without the toolkit's title bar (which takes the pointer for itself and
// tells nobody of a drag or a double click): the pane's caption is drawn inside the window by
// the window's own manager, and the kit moves the window by it. The window holds the pointer
// while it is dragged, so that the second click of a double click reaches it too. The frame's
// manager may go before the window does (the frame is being destroyed): then nothing is told.
class CBCGPFloatingFrame : public wxAuiFloatingFrame {
public:
    CBCGPFloatingFrame(wxWindow* pParent, CBCGPDockManager* pOwner, const wxAuiPaneInfo& pane)
        : wxAuiFloatingFrame(pParent, pOwner, pane, wxID_ANY,
                             wxRESIZE_BORDER | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT |
                                 wxCLIP_CHILDREN),
          m_pOwner(pOwner), m_pPaneWnd(pane.window) {
        pOwner->ApplyArtTo(GetAuiManager());
        Bind(wxEVT_MOVE, &CBCGPFloatingFrame::OnMove, this);
        Bind(wxEVT_IDLE, &CBCGPFloatingFrame::OnIdle, this);
        Bind(wxEVT_AUI_PANE_CLOSE, &CBCGPFloatingFrame::OnCaptionClose, this);
        // The drag ends where it is, docking nowhere.
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
            if (m_bOwnDrag && m_pOwner)
                m_pOwner->HideHint();
            m_bOwnDrag = false;
            m_bMoved = false;
        });
        m_pCaptionMouse = new CCaptionMouse(this);
        PushEventHandler(m_pCaptionMouse);
    }

    ~CBCGPFloatingFrame() override {
        RemoveEventHandler(m_pCaptionMouse);
        delete m_pCaptionMouse;
    }

    // The pane's caption follows the title: wxAUI sets it when the window is made and
    // whenever the pane's caption changes.
    void SetTitle(const wxString& title) override {
        wxAuiFloatingFrame::SetTitle(title);
        wxAuiManager& inner = GetAuiManager();
        wxAuiPaneInfo& pane = inner.GetPane(m_pPaneWnd);
        if (!pane.IsOk() || (pane.HasCaption() && pane.caption == title))
            return;
        pane.CaptionVisible(true).Caption(title);
        inner.Update();
    }

    void OnCaptionDown(wxMouseEvent& event) {
        if (!OnCaptionText(event.GetPosition())) {
            event.Skip();
            return;
        }
        Raise();
        m_dragOffset = wxGetMousePosition() - GetPosition();
        m_bOwnDrag = true;
        m_bMoved = false;
        if (!HasCapture())
            CaptureMouse();
    }

    void OnCaptionMotion(wxMouseEvent& event) {
        if (!m_bOwnDrag) {
            event.Skip();
            return;
        }
        // Where the pointer is now: the event's own position is relative to where the window
        // stood when the server sent it.
        const wxPoint to = wxGetMousePosition() - m_dragOffset;
        if (to == GetPosition())
            return;
        m_bMoved = true;
        Move(to);
        if (m_pOwner)
            m_pOwner->OnFloatingDrag(m_pPaneWnd);
    }

    void OnCaptionUp(wxMouseEvent& event) {
        if (!m_bOwnDrag) {
            event.Skip();
            return;
        }
        const bool moved = EndOwnDrag();
        // May dock the pane, which destroys this window later.
        if (moved && m_pOwner)
            m_pOwner->OnFloatingDrop(m_pPaneWnd);
    }

    void OnCaptionDoubleClick(wxMouseEvent& event) {
        if (!OnCaptionText(event.GetPosition())) {
            event.Skip();
            return;
        }
        EndOwnDrag();
        m_bDragging = false;
        // After the click's own handling: docking destroys this window.
        CallAfter([this] {
            if (m_pOwner)
                m_pOwner->DockAgain(m_pPaneWnd);
        });
    }

private:
    static bool LeftButtonDown() { return wxGetMouseState().LeftIsDown(); }

    // Whether a point of the window is on its caption, off the caption's buttons.
    bool OnCaptionText(const wxPoint& at) const {
        if (at.y < 0 || at.y >= m_pPaneWnd->GetPosition().y)
            return false;
        wxAuiManager& inner = const_cast<CBCGPFloatingFrame*>(this)->GetAuiManager();
        const wxAuiPaneInfo& pane = inner.GetPane(m_pPaneWnd);
        const int buttons = pane.HasCloseButton() + pane.HasMaximizeButton() +
                            pane.HasMinimizeButton() + pane.HasPinButton();
        const int buttonSize = inner.GetArtProvider()->GetMetric(wxAUI_DOCKART_PANE_BUTTON_SIZE);
        return at.x < GetClientSize().x - (buttons > 0 ? buttons * buttonSize + 3 : 0);
    }

    // Whether the window was moved.
    bool EndOwnDrag() {
        const bool moved = m_bOwnDrag && m_bMoved;
        m_bOwnDrag = false;
        m_bMoved = false;
        if (HasCapture())
            ReleaseMouse();
        return moved;
    }

    // Moves with the button held, not made by the kit, are a drag by the window manager (or by
    // the frame's manager, while a docked pane's caption is dragged out); other moves only
    // say where the window floats now.
    void OnMove(wxMoveEvent&) {
        if (!m_pOwner)
            return;
        wxAuiPaneInfo& pane = m_pOwner->GetPane(m_pPaneWnd);
        if (!pane.IsOk() || pane.frame != this)
            return;
        pane.floating_pos = GetPosition();
        if (m_bOwnDrag || !LeftButtonDown())
            return;
        m_bDragging = true;
        m_pOwner->OnFloatingDrag(m_pPaneWnd);
    }

    void OnIdle(wxIdleEvent& event) {
        event.Skip();
        if (!m_bDragging || !m_pOwner)
            return;
        if (LeftButtonDown()) {
            event.RequestMore();
            return;
        }
        m_bDragging = false;
        // May dock the pane, which destroys this window later.
        m_pOwner->OnFloatingDrop(m_pPaneWnd);
    }

    // The close button of the caption inside: the window closes as by its own close box, which
    // the frame's manager hears of.
    void OnCaptionClose(wxAuiManagerEvent& event) {
        event.Veto();
        CallAfter([this] { Close(); });
    }

    wxWeakRef<CBCGPDockManager> m_pOwner;
    wxWindow* m_pPaneWnd;
    CCaptionMouse* m_pCaptionMouse = nullptr;
    // A drag by the window manager or the frame's manager.
    bool m_bDragging = false;
    // A drag by the caption.
    bool m_bOwnDrag = false;
    bool m_bMoved = false;
    wxPoint m_dragOffset;
};

CCaptionMouse::CCaptionMouse(CBCGPFloatingFrame* pFrame) {
    Bind(wxEVT_LEFT_DOWN, &CBCGPFloatingFrame::OnCaptionDown, pFrame);
    Bind(wxEVT_MOTION, &CBCGPFloatingFrame::OnCaptionMotion, pFrame);
    Bind(wxEVT_LEFT_UP, &CBCGPFloatingFrame::OnCaptionUp, pFrame);
    Bind(wxEVT_LEFT_DCLICK, &CBCGPFloatingFrame::OnCaptionDoubleClick, pFrame);
}

} // namespace

wxAuiFloatingFrame* CBCGPDockManager::CreateFloatingFrame(wxWindow* parent,
                                                          const wxAuiPaneInfo& p) {
    return new CBCGPFloatingFrame(parent, this, p);
}

void CBCGPDockManager::OnFloatingDrag(wxWindow* pPaneWnd) {
    OnFloatingPaneMoving(pPaneWnd, wxALL);
}

void CBCGPDockManager::OnFloatingDrop(wxWindow* pPaneWnd) {
    OnFloatingPaneMoved(pPaneWnd, wxALL);
    HideHint();
}

void CBCGPDockManager::DockAgain(wxWindow* pPaneWnd) {
    wxAuiPaneInfo& pane = GetPane(pPaneWnd);
    if (!pane.IsOk() || !pane.IsFloating())
        return;
    HideHint();
    pane.Dock();
    Update();
}

wxRect CBCGPDockManager::GetShownHint() const {
    if (!m_hintWnd || !m_hintWnd->IsShown())
        return wxRect();
    return m_hintWnd->GetScreenRect();
}

void CBCGPDockManager::ApplyArtTo(wxAuiManager& other) const {
    const wxAuiDockArt* from = GetArtProvider();
    wxAuiDockArt* to = other.GetArtProvider();
    if (!from || !to || from == to)
        return;
    for (int id :
         {wxAUI_DOCKART_BACKGROUND_COLOUR, wxAUI_DOCKART_SASH_COLOUR, wxAUI_DOCKART_BORDER_COLOUR,
          wxAUI_DOCKART_GRIPPER_COLOUR, wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR,
          wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR,
          wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR,
          wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR})
        to->SetColour(id, const_cast<wxAuiDockArt*>(from)->GetColour(id));
}
