/*
 * Draws a one-pixel frame in the button-shadow colour around a pane's property list, and places
 * the list one pixel inside the pane's client area so that the frame has room.
 */
#include "app/PaneFrame.h"

#include "platform/dockkit/core/BCGPPropList.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>

void PaintListFrame(wxWindow* pPane, const CBCGPPropList& list) {
    wxPaintDC dc(pPane);
    // The paint DC is made before this check, since a paint handler must make one even when it
    // draws nothing.
    if (!list.IsWindowCreated())
        return;
    CRect r = list.GetWindowRect();
    // A negative deflate grows the rectangle by one pixel on each side, so the frame falls in the
    // margin PlaceListInPane leaves.
    r.DeflateRect(-1, -1);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
}

void PlaceListInPane(wxWindow* pPane, CBCGPPropList& list) {
    if (!pPane->GetHandle() || !list.IsWindowCreated())
        return;
    const wxSize size = pPane->GetClientSize();
    list.SetWindowPos(nullptr, 1, 1, std::max(size.x - 2, 0), std::max(size.y - 2, 0),
                      SWP_NOZORDER | SWP_NOACTIVATE);
}
