#include "platform/gdi/wx/gtk/WxWidgetPort.h"

#include <wx/textctrl.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

#include <string>

namespace {

// Sees every press while the window holds the pointer, before the toolkit handles it.
gboolean OnGtkEvent(GtkWidget*, GdkEvent* event, gpointer data) {
    if (event->type == GDK_BUTTON_PRESS)
        static_cast<CWxPressWatch*>(data)->NotePress(
            wxPoint(static_cast<int>(event->button.x_root), static_cast<int>(event->button.y_root)),
            event->button.button == 3);
    return FALSE;
}

// A window of many items is one toolkit window whose tip text changes with the item under the
// pointer: the toolkit would show every tip where the first one went. Each tip is placed at
// its item, and it goes when the pointer leaves the item, so that the next one comes at its own.
gboolean OnQueryToolTip(GtkWidget*, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip,
                        gpointer data) {
    if (keyboard)
        return FALSE;
    wxString text;
    wxRect rect;
    if (!static_cast<CWxPlacedToolTips*>(data)->FindTip(wxPoint(x, y), text, rect))
        return FALSE;
    gtk_tooltip_set_text(tooltip, text.utf8_str());
    GdkRectangle area{rect.x, rect.y, rect.width, rect.height};
    gtk_tooltip_set_tip_area(tooltip, &area);
    return TRUE;
}

} // namespace

void WxMakeEntryPlain(wxTextCtrl* entry, int hPadding) {
#ifdef __WXGTK3__
    GtkWidget* widget = entry ? static_cast<GtkWidget*>(entry->GetHandle()) : nullptr;
    if (!widget)
        return;
    const std::string css = "* { padding: 0px " + std::to_string(hPadding) +
                            "px; margin: 0px; border-width: 0px; border-radius: 0px; "
                            "min-height: 0px; box-shadow: none; outline-width: 0px; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    // The entry's style keeps the provider as long as it needs it.
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                   GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
#else
    (void)entry;
    (void)hPadding;
#endif
}

void WxKeepScrollBarsApart(wxWindow* window) {
#ifdef __WXGTK3__
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
#else
    (void)window;
#endif
}

CWxPressWatch::CWxPressWatch(wxWindow* window, OnPress onPress) : m_onPress(std::move(onPress)) {
    m_widget = window ? window->GetHandle() : nullptr;
    if (m_widget)
        g_signal_connect(m_widget, "event", G_CALLBACK(OnGtkEvent), this);
}

CWxPressWatch::~CWxPressWatch() {
    if (m_widget)
        g_signal_handlers_disconnect_by_data(m_widget, this);
}

CWxPlacedToolTips::CWxPlacedToolTips(wxWindow* window, Find find) : m_find(std::move(find)) {
    m_widget = window ? window->GetConnectWidget() : nullptr;
    if (m_widget)
        g_signal_connect(m_widget, "query-tooltip", G_CALLBACK(OnQueryToolTip), this);
}

CWxPlacedToolTips::~CWxPlacedToolTips() {
    if (m_widget)
        g_signal_handlers_disconnect_by_data(m_widget, this);
}

#else // the toolkit's own behaviour is kept

void WxMakeEntryPlain(wxTextCtrl*, int) {}
void WxKeepScrollBarsApart(wxWindow*) {}
CWxPressWatch::CWxPressWatch(wxWindow*, OnPress onPress) : m_onPress(std::move(onPress)) {}
CWxPressWatch::~CWxPressWatch() = default;
CWxPlacedToolTips::CWxPlacedToolTips(wxWindow*, Find find) : m_find(std::move(find)) {}
CWxPlacedToolTips::~CWxPlacedToolTips() = default;

#endif
