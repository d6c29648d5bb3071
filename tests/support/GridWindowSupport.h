// The window tests of the grid kit and the grids above it: a grid control's window filling a
// frame on the screen. Needs the grid kit's wx view (gridkit_wx).
#pragma once

#include "platform/gridkit/core/UGCtrl.h"
#include "platform/gridkit/wx/UGWxDC.h"
#include "platform/gridkit/wx/UGWxView.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <functional>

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

// The grid's cell area as its window paints it, drawn into an image of the window's size.
inline wxImage PaintCellArea(CUGCtrl& grid) {
    auto* view = dynamic_cast<CUGWxView*>(grid.GetView());
    const wxSize size = view->GetGridWindow()->GetClientSize();
    wxBitmap bmp(size);
    {
        wxMemoryDC mdc(bmp);
        CUGWxDC dc(mdc, view->GetGridWindow()->GetFont());
        grid.m_CUGGrid->OnPaint(&dc);
    }
    return bmp.ConvertToImage();
}

// The pixels of a cell in the image (without its right and bottom border lines) whose red,
// green and blue values the predicate accepts.
inline int CountCellPixels(const wxImage& img, CUGCtrl& grid, int col, long row,
                           const std::function<bool(int, int, int)>& pred) {
    RECT r;
    grid.GetCellRect(col, row, &r);
    int n = 0;
    for (int y = r.top; y < r.bottom - 1; ++y)
        for (int x = r.left; x < r.right - 1; ++x)
            if (pred(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)))
                ++n;
    return n;
}

} // namespace testsupport
