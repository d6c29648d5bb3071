// The "Fields" pane: every field of the current portfolio row in a property list (the list
// and its rules are CFieldsPropList's, display/FieldsPropList.h); this adds the docking pane
// the list fills, with a one-pixel frame around it.
#pragma once

#include "app/Resource.h"
#include "display/FieldsPropList.h"
#include "platform/dockkit/wx/BCGPDockingControlBar.h"

class CPropListFields : public CBCGPDockingControlBar, public CFieldsPropList {
public:
    CPropListFields();
    ~CPropListFields() override;

    // The list's window inside the pane, then its cells; -1 when the window cannot be made.
    int OnCreate() override;
    // The list fills the pane less one pixel on every side.
    void AdjustLayout() override;

private:
    void OnPaint(wxPaintEvent& event);
};
