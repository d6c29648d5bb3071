/*
 * Opens its own connection to the default display and lists the root's children in the server's
 * stacking order. It keeps the rectangles of those that are viewable and set override_redirect,
 * and returns empty when the display cannot be opened.
 */
#include "support/XPopups.h"

#include <X11/Xlib.h>

namespace testsupport {

std::vector<wxRect> MappedPopups() {
    std::vector<wxRect> popups;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return popups;
    Window root = DefaultRootWindow(display);
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attrs;
            if (!XGetWindowAttributes(display, children[i], &attrs))
                continue;
            // Windows narrower or shorter than 2 pixels are left out.
            if (attrs.map_state != IsViewable || !attrs.override_redirect || attrs.width < 2 ||
                attrs.height < 2)
                continue;
            popups.emplace_back(attrs.x, attrs.y, attrs.width, attrs.height);
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return popups;
}

} // namespace testsupport
