// What the wx halves need of a window that wx does not offer. The GTK port in
// WxWidgetPort.cpp; on another port these change nothing.
#pragma once

#include <functional>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxTextCtrl;
class wxWindow;

// Takes the frame, margin and padding of the toolkit's theme off a one-line entry, but for
// hPadding pixels left and right of its text.
void WxMakeEntryPlain(wxTextCtrl* entry, int hPadding);

// Gives the scroll bars of a window that scrolls a place of their own beside its content,
// where the toolkit would show them over its edge when the pointer comes near.
void WxKeepScrollBarsApart(wxWindow* window);

// Tells onPress (screen point, right button) of every mouse button press that reaches
// window, before the toolkit handles it, for as long as the watch lives.
class CWxPressWatch {
public:
    using OnPress = std::function<void(const wxPoint& screen, bool right)>;
    CWxPressWatch(wxWindow* window, OnPress onPress);
    ~CWxPressWatch();
    CWxPressWatch(const CWxPressWatch&) = delete;
    CWxPressWatch& operator=(const CWxPressWatch&) = delete;

    void NotePress(const wxPoint& screen, bool right) const { m_onPress(screen, right); }

private:
    void* m_widget = nullptr;
    OnPress m_onPress;
};

// Shows the tool tip of the item under the pointer at that item, in a window that is one
// toolkit window with many items: find gives the item's tip and its area (client
// coordinates) for a point, false where there is none. For as long as the object lives.
class CWxPlacedToolTips {
public:
    using Find = std::function<bool(const wxPoint& at, wxString& text, wxRect& area)>;
    CWxPlacedToolTips(wxWindow* window, Find find);
    ~CWxPlacedToolTips();
    CWxPlacedToolTips(const CWxPlacedToolTips&) = delete;
    CWxPlacedToolTips& operator=(const CWxPlacedToolTips&) = delete;

    bool FindTip(const wxPoint& at, wxString& text, wxRect& area) const {
        return m_find(at, text, area);
    }

private:
    void* m_widget = nullptr;
    Find m_find;
};
