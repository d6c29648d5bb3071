#include "platform/dockkit/wx/BCGPDockManager.h"

#include <wx/aui/dockart.h>
#include <wx/aui/floatpane.h>
#include <wx/utils.h>

namespace {

// A floating window without the toolkit's title bar, which takes the pointer for itself and
// tells nobody of a drag or a double click: the pane's caption is drawn inside the window by
// the window's own manager, so that its presses reach the kit.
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
        Bind(wxEVT_LEFT_DCLICK, &CBCGPFloatingFrame::OnDoubleClick, this);
        Bind(wxEVT_AUI_PANE_CLOSE, &CBCGPFloatingFrame::OnCaptionClose, this);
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

private:
    static bool LeftButtonDown() { return wxGetMouseState().LeftIsDown(); }

    // Moves with the button held are a drag (by the caption, or by the window manager);
    // other moves only say where the window floats now.
    void OnMove(wxMoveEvent&) {
        wxAuiPaneInfo& pane = m_pOwner->GetPane(m_pPaneWnd);
        if (!pane.IsOk() || pane.frame != this)
            return;
        pane.floating_pos = GetPosition();
        if (!LeftButtonDown())
            return;
        m_bDragging = true;
        m_pOwner->OnFloatingDrag(m_pPaneWnd);
    }

    void OnIdle(wxIdleEvent& event) {
        event.Skip();
        if (!m_bDragging)
            return;
        if (LeftButtonDown()) {
            event.RequestMore();
            return;
        }
        m_bDragging = false;
        // May dock the pane, which destroys this window later.
        m_pOwner->OnFloatingDrop(m_pPaneWnd);
    }

    void OnDoubleClick(wxMouseEvent& event) {
        // Only on the caption, above the pane's own window.
        if (event.GetPosition().y >= m_pPaneWnd->GetPosition().y) {
            event.Skip();
            return;
        }
        m_bDragging = false;
        // After the click's own handling: docking destroys this window.
        CallAfter([this] { m_pOwner->DockAgain(m_pPaneWnd); });
    }

    // The close button of the caption inside: the window closes as by its own close box, which
    // the frame's manager hears of.
    void OnCaptionClose(wxAuiManagerEvent& event) {
        event.Veto();
        CallAfter([this] { Close(); });
    }

    CBCGPDockManager* m_pOwner;
    wxWindow* m_pPaneWnd;
    bool m_bDragging = false;
};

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
