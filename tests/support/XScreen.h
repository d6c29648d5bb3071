// What the X server itself holds, its windows and its pixels, read over a connection of the
// test's own: a check needs no helper program, so it can run often without taking the
// processor from the program it waits on.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <string>
#include <vector>

namespace testsupport {

struct CXWindow {
    unsigned long id = 0;
    std::string name; // _NET_WM_NAME, else WM_NAME
    int width = 0;
    int height = 0;
};

// The viewable windows, at any depth, whose WM_CLASS class holds cls in any letter case.
std::vector<CXWindow> ViewableWindowsOfClass(const std::string& cls);

// A part of the screen as the server holds it, cut to the screen; empty when nothing of it
// is on the screen, the server cannot be reached or its screen has no colour masks.
wxImage CaptureRoot(const wxRect& r);

} // namespace testsupport
