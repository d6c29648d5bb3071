// The frame's dock manager: wxAUI's, whose floating windows dock again. wxAUI follows a
// floating window only while it moves a few pixels at a time, so a window dragged at a
// user's pace never docks; here every move of a dragged floating window shows where it would
// dock, and its release docks it there. A floating window carries the pane's caption (drawn
// as the docked caption is); dragging the caption moves the window, a double click on it
// docks the pane again where it last docked.
#pragma once

#include <wx/aui/framemanager.h>

class CBCGPDockManager : public wxAuiManager {
public:
    CBCGPDockManager() = default;

    wxAuiFloatingFrame* CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& p) override;

    // A floating pane's window is being dragged: the hint shows where the pane would dock
    // with the pointer where it is now, or goes where it would not.
    void OnFloatingDrag(wxWindow* pPaneWnd);
    // The drag ended: the pane docks where the hint showed, or stays floating where it is.
    void OnFloatingDrop(wxWindow* pPaneWnd);
    // A floating pane docks again where it was docked last.
    void DockAgain(wxWindow* pPaneWnd);

    // Where the drag's hint is shown, in screen coordinates; empty while none is.
    wxRect GetShownHint() const;
    // The caption colours of the frame's docks to a floating window's own caption.
    void ApplyArtTo(wxAuiManager& other) const;
};
