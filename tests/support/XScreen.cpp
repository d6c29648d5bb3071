/*
 * Reads from the X server itself what the tests check: the viewable windows of a class, found by
 * walking the whole window tree; a window's transient-for, state and type hints; whether it is
 * viewable; its map and unmap events; and the root window's pixels as an image. Each free function
 * opens its own connection to the default display and closes it on every return through
 * DisplayPtr. CXMapWatch keeps its connection for its lifetime, so that the structure events it
 * selected queue there until Events reads them. Queries about windows that may vanish install
 * IgnoreErrors and sync before restoring the previous handler, so their errors arrive while it is
 * installed.
 */
#include "support/XScreen.h"

#include "platform/text/StrHelpers.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace testsupport {

namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Reads at most 4096 32-bit units, which is 16384 bytes, as one request. Only 8-bit data is kept;
// a missing property or another format gives an empty string.
std::string TextProperty(Display* d, Window w, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, w, property, 0, 4096, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        if (format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

// Depth-first, each window before its children; children are visited even under a window that is
// not viewable. The match is a substring test on the lowered res_class, with cls already lowered
// by the caller: "dialog" matches a class "MyDialog".
void Collect(Display* d, Window w, const std::string& cls, std::vector<CXWindow>& found) {
    XWindowAttributes attrs;
    if (XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable) {
        XClassHint hint{};
        // XGetClassHint allocates both strings, so each is freed as soon as the match is known.
        if (XGetClassHint(d, w, &hint)) {
            const bool match =
                hint.res_class && AsciiLower(hint.res_class).find(cls) != std::string::npos;
            if (hint.res_name)
                XFree(hint.res_name);
            if (hint.res_class)
                XFree(hint.res_class);
            if (match) {
                CXWindow found1;
                found1.id = w;
                found1.name = TextProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False));
                // _NET_WM_NAME is tried first; the older WM_NAME serves when it is empty or
                // missing.
                if (found1.name.empty())
                    found1.name = TextProperty(d, w, XA_WM_NAME);
                found1.width = attrs.width;
                found1.height = attrs.height;
                found.push_back(found1);
            }
        }
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // A window that vanished since it was listed ends this branch of the walk.
    if (!XQueryTree(d, w, &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i)
        Collect(d, children[i], cls, found);
    if (children)
        XFree(children);
}

// A window can go between the listing and the question about it: such errors are expected.
int IgnoreErrors(Display*, XErrorEvent*) {
    // Without this handler, Xlib's default one would end the test program on the first such error.
    return 0;
}

} // namespace

std::vector<CXWindow> ViewableWindowsOfClass(const std::string& cls) {
    std::vector<CXWindow> found;
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d)
        return found;
    const auto previous = XSetErrorHandler(IgnoreErrors);
    Collect(d.get(), DefaultRootWindow(d.get()), AsciiLower(cls), found);
    // The sync makes the server answer every request sent above, so any error they raise is
    // handled before the previous handler returns.
    XSync(d.get(), False);
    XSetErrorHandler(previous);
    return found;
}

CXWindowHints WindowHints(unsigned long window) {
    CXWindowHints hints;
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d)
        return hints;
    const auto previous = XSetErrorHandler(IgnoreErrors);
    Window transient = 0;
    // Without the hint, transientFor keeps the value CXWindowHints starts with.
    if (XGetTransientForHint(d.get(), window, &transient))
        hints.transientFor = transient;
    const auto atoms = [&](const char* property) {
        std::vector<std::string> names;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Asks for at most 64 atoms. Xlib hands format-32 items back as longs, the size of Atom,
        // so the data is read as an Atom array.
        if (XGetWindowProperty(d.get(), window, XInternAtom(d.get(), property, False), 0, 64, False,
                               XA_ATOM, &type, &format, &count, &after, &data) == Success &&
            data) {
            if (format == 32)
                for (unsigned long i = 0; i < count; ++i)
                    if (char* name = XGetAtomName(d.get(), reinterpret_cast<Atom*>(data)[i])) {
                        names.emplace_back(name);
                        XFree(name);
                    }
            XFree(data);
        }
        return names;
    };
    hints.states = atoms("_NET_WM_STATE");
    const std::vector<std::string> types = atoms("_NET_WM_WINDOW_TYPE");
    // Only the first listed window type is kept.
    if (!types.empty())
        hints.type = types.front();
    XSync(d.get(), False);
    XSetErrorHandler(previous);
    return hints;
}

bool IsOnScreen(unsigned long window) {
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d)
        return false;
    const auto previous = XSetErrorHandler(IgnoreErrors);
    XWindowAttributes attrs;
    const bool viewable =
        XGetWindowAttributes(d.get(), window, &attrs) && attrs.map_state == IsViewable;
    XSync(d.get(), False);
    XSetErrorHandler(previous);
    return viewable;
}

CXMapWatch::CXMapWatch(unsigned long window) : m_window(window) {
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    // StructureNotifyMask makes the server send this connection the window's map and unmap events.
    // The sync puts the selection in force before the constructor returns, so a map that follows
    // is recorded.
    XSelectInput(m_display, window, StructureNotifyMask);
    XSync(m_display, False);
}

CXMapWatch::~CXMapWatch() {
    if (m_display)
        XCloseDisplay(m_display);
}

// Appends 'U' for each unmap and 'M' for each map of this window that arrived, in order, and
// returns all of them since construction: a hide then a show gives "UM". Other events are dropped.
// Without a display it stays empty.
std::string CXMapWatch::Events() {
    if (!m_display)
        return m_events;
    XSync(m_display, False);
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == UnmapNotify && event.xunmap.window == m_window)
            m_events += 'U';
        else if (event.type == MapNotify && event.xmap.window == m_window)
            m_events += 'M';
    }
    return m_events;
}

wxImage CaptureRoot(const wxRect& r) {
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d)
        return {};
    const int screen = DefaultScreen(d.get());
    // Only the part of r on the screen is read: r = (-10, 0, 100, 50) on an 800 by 600 screen
    // gives (0, 0, 90, 50), so the image can be smaller than r.
    const wxRect cut =
        r.Intersect(wxRect(0, 0, DisplayWidth(d.get(), screen), DisplayHeight(d.get(), screen)));
    if (cut.IsEmpty())
        return {};
    XImage* shot = XGetImage(d.get(), DefaultRootWindow(d.get()), cut.x, cut.y, cut.width,
                             cut.height, AllPlanes, ZPixmap);
    if (!shot)
        return {};
    // A visual without colour masks gives an empty image rather than wrong colours.
    if (!shot->red_mask || !shot->green_mask || !shot->blue_mask) {
        XDestroyImage(shot);
        return {};
    }
    // The channels by the server's masks: each one's lowest bit and its width.
    auto channel = [](unsigned long mask, unsigned long pixel) {
        if (!mask)
            return 0;
        int shift = 0;
        while (!(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        // Scales the field to 0 to 255: for mask 0xF800, shift is 11 and mask 0x1F, so a field of
        // 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
        const unsigned long value = (pixel >> shift) & mask;
        return static_cast<int>(value * 255 / mask);
    };
    wxImage img(cut.width, cut.height);
    for (int y = 0; y < cut.height; ++y)
        for (int x = 0; x < cut.width; ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            img.SetRGB(x, y, channel(shot->red_mask, p), channel(shot->green_mask, p),
                       channel(shot->blue_mask, p));
        }
    XDestroyImage(shot);
    return img;
}

} // namespace testsupport
