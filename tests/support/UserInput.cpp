/*
 * Answers, for the window tests, whether the toolkit has placed a window and whether the X
 * server's keyboard focus lies in a top-level window, and asks the server for that focus. It reads
 * the GTK widget behind the wx window and, for the focus, that widget's X11 window on GDK's own
 * display.
 */
#include "support/UserInput.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace testsupport {

bool PlacedOnScreen(wxWindow* w) {
    GtkWidget* widget = w ? static_cast<GtkWidget*>(w->GetHandle()) : nullptr;
    // Placed means the size GTK allocated to the widget equals the size wx set; until the next
    // layout the two differ.
    return widget && w->IsShownOnScreen() && gtk_widget_get_mapped(widget) &&
           gtk_widget_get_allocated_width(widget) == w->GetSize().x &&
           gtk_widget_get_allocated_height(widget) == w->GetSize().y;
}

bool HoldsXFocus(wxTopLevelWindow* top) {
    GtkWidget* widget = top->GetHandle();
    GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdk || !GDK_IS_X11_WINDOW(gdk))
        return false;
    Display* display = GDK_WINDOW_XDISPLAY(gdk);
    const Window mine = GDK_WINDOW_XID(gdk);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == PointerRoot) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                      &mask);
        focus = child; // the top-level window under the pointer
    }
    // Walks up from the focus window to its parents: reaching a child of the root that is not
    // ours, a window gone from the tree, or None from an empty pointer query all give false.
    while (focus != None && focus != PointerRoot) {
        if (focus == mine)
            return true;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == root)
            return false;
        focus = parent;
    }
    return false;
}

void AskXFocus(wxTopLevelWindow* top) {
    if (GdkWindow* gdk = gtk_widget_get_window(top->GetHandle()))
        gdk_window_focus(gdk, GDK_CURRENT_TIME);
}

} // namespace testsupport
