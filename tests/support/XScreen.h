// What the X server itself holds, its windows and its pixels, read over a connection of the
// test's own: a check needs no helper program, so it can run often without taking the
// processor from the program it waits on.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <string>
#include <vector>

// Xlib's connection, declared here so that the tests need not see Xlib's macros.
struct _XDisplay;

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

// What a top-level window tells the window manager about itself.
struct CXWindowHints {
    unsigned long transientFor = 0;  // WM_TRANSIENT_FOR, 0 when not set
    std::vector<std::string> states; // the names of its _NET_WM_STATE atoms
    std::string type;                // the name of its first _NET_WM_WINDOW_TYPE atom
};
CXWindowHints WindowHints(unsigned long window);

// Whether the window and every window above it are mapped: the screen shows it.
bool IsOnScreen(unsigned long window);

// The maps and unmaps of a window from the moment the watch starts, as the server reports
// them to a connection of the test's own: none is missed, however quickly they follow.
class CXMapWatch {
public:
    explicit CXMapWatch(unsigned long window);
    ~CXMapWatch();
    CXMapWatch(const CXMapWatch&) = delete;
    CXMapWatch& operator=(const CXMapWatch&) = delete;
    // 'U' for an unmap, 'M' for a map, in order, all that came so far.
    std::string Events();

private:
    ::_XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    std::string m_events;
};

} // namespace testsupport
