// The flat one-pixel frame the property panes draw around their list, in the shadow colour.
#pragma once

class wxWindow;
class CBCGPPropList;

void PaintListFrame(wxWindow* pPane, const CBCGPPropList& list);
// The list over the pane's client area less one pixel on every side.
void PlaceListInPane(wxWindow* pPane, CBCGPPropList& list);
