// The window tests of the grid kit and the grids above it: a grid control's window filling a
// frame on the screen. Needs the grid kit's wx view (gridkit_wx).
#pragma once

#include "platform/gridkit/core/UGCtrl.h"
#include "platform/gridkit/wx/UGWxView.h"

#include <wx/frame.h>
#include <wx/sizer.h>

namespace testsupport {

// Lets the grid's window, created in frame, fill the frame, and shows the frame on top. The
// grid's view; null (and nothing shown) when the grid has no window view.
inline CUGWxView* FillFrameWithGrid(wxFrame* frame, CUGCtrl& grid) {
    auto* view = dynamic_cast<CUGWxView*>(grid.GetView());
    if (!view)
        return nullptr;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Raise();
    return view;
}

} // namespace testsupport
