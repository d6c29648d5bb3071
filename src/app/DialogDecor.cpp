#include "app/DialogDecor.h"

#include <gtk/gtk.h>

namespace {

// A dialog with a window to stay with has no task-bar entry of its own.
void SkipTaskbarWhenTransient(GtkWindow* window) {
    gtk_window_set_skip_taskbar_hint(window, gtk_window_get_transient_for(window) != nullptr);
}

void OnTransientForChanged(GObject* object, GParamSpec*, gpointer) {
    SkipTaskbarWhenTransient(GTK_WINDOW(object));
}

// Some window managers (openbox) offer a minimize box on every dialog whatever the dialog asks
// for, and minimize the dialog together with the window it belongs to: the program would
// vanish while it waits on a modal dialog. Such a dialog comes back at once, and its window
// with it.
gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer) {
    if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) &&
        (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) &&
        gtk_window_get_modal(GTK_WINDOW(widget)))
        gtk_window_deiconify(GTK_WINDOW(widget));
    return FALSE;
}

// Runs after a widget's own realize handler, so a window already has its X window.
gboolean OnWidgetRealized(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count < 1)
        return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&params[0]));
    if (!object || !GTK_IS_WINDOW(object))
        return TRUE;
    GtkWindow* window = GTK_WINDOW(object);
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    if (!gdk || gtk_window_get_type_hint(window) != GDK_WINDOW_TYPE_HINT_DIALOG)
        return TRUE;
    // A dialog stays with the window that opened it: it is moved and closed, never minimized
    // on its own or maximized. One the user may size keeps its resize border.
    int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
    int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU;
    if (gtk_window_get_resizable(window)) {
        functions |= GDK_FUNC_RESIZE;
        decorations |= GDK_DECOR_RESIZEH;
    }
    gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(functions));
    gdk_window_set_decorations(gdk, static_cast<GdkWMDecoration>(decorations));
    SkipTaskbarWhenTransient(window);
    // Once per window, however often it is realized.
    static const char* const kWatched = "pwk-dialog-watched";
    if (!g_object_get_data(object, kWatched)) {
        g_object_set_data(object, kWatched, GINT_TO_POINTER(1));
        g_signal_connect(object, "notify::transient-for", G_CALLBACK(OnTransientForChanged),
                         nullptr);
        g_signal_connect(object, "window-state-event", G_CALLBACK(OnWindowState), nullptr);
    }
    return TRUE; // stays installed
}

} // namespace

void InstallDialogDecorations() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(realize, 0, OnWidgetRealized, nullptr, nullptr);
}
