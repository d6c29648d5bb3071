// The grid benchmarks' windows: a grid kit control filling a frame of the screen's size, one
// frame shown at a time, and a paint of the window as the X server gets it.
#pragma once

#include "platform/gridkit/core/UGCtrl.h"
#include "platform/gridkit/wx/UGWxView.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <initializer_list>

namespace benchsupport {

// Lets the toolkit handle what showing and hiding left pending.
inline void Settle() {
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
}

// A 1280 x 800 frame (not shown yet) whose client area the grid fills.
inline wxFrame* MakeGridFrame(const char* title, CUGCtrl& grid) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), wxSize(1280, 800));
    CUGWxParent parent(frame);
    grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 800), &parent, 1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(GetGridWxWindow(grid), 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->SetClientSize(1280, 800);
    return frame;
}

// Shows one frame on top and hides the others, so that each paint measures one window.
inline void ShowOnly(wxFrame* show, std::initializer_list<wxFrame*> frames) {
    for (wxFrame* f : frames)
        if (f != show && f->IsShown())
            f->Hide();
    if (!show->IsShown()) {
        show->Show();
        show->Raise();
    }
    Settle();
}

// A full repaint of the grid's window, done before it returns.
inline void PaintWindow(CUGCtrl& grid) {
    wxWindow* w = GetGridWxWindow(grid);
    w->Refresh(false);
    w->Update();
}

} // namespace benchsupport
