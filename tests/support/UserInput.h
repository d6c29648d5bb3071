// The window tests' user: the mouse and the keys through the X server (the toolkit's input
// simulator), as a user clicks, double-clicks, drags, types into an edit or a grid's cell,
// presses keys and chooses a menu's item. Each verb returns once the X server and the toolkit
// have handled what it sent (Settle), or once the condition it names holds (WaitFor).
#pragma once

#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/gridkit/core/UGCtrl.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "support/WxTestSupport.h"
#include "support/XPopups.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

// Whether the toolkit has put the window where the program placed it: shown on the screen, and
// given the size the program set. A window just made or resized gets its place at the
// toolkit's next layout, which its frame clock brings; until then its screen position is not
// where a click would reach it. (UserInput.cpp: it asks the toolkit.)
bool PlacedOnScreen(wxWindow* w);

// Whether the X server sends the keyboard to that top-level window: its own X window, or one
// inside it, holds the input focus, or the focus follows the pointer and the pointer is there.
bool HoldsXFocus(wxTopLevelWindow* top);
// Asks the X server for the keyboard for that top-level window, as of now.
void AskXFocus(wxTopLevelWindow* top);

// ---- The mouse

// Moves the pointer to a point of the screen and waits until the windows have seen it there.
inline bool MoveMouse(const wxPoint& at, int ms = kWaitMs) {
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    Settle();
    if (!wxRect(wxGetDisplaySize()).Contains(at))
        return false; // the pointer stops at the edge
    return WaitFor([&] { return wxGetMousePosition() == at; }, ms);
}

// Clicks a point of the screen as a user does (the left button unless told), and waits until
// the click has been handled.
inline void Click(const wxPoint& at, int button = wxMOUSE_BTN_LEFT) {
    MoveMouse(at);
    wxUIActionSimulator sim;
    sim.MouseClick(button);
    Settle();
}

// Clicks a window once the toolkit has placed it: in its middle, or at the offset from its
// top left corner.
inline void Click(wxWindow* w, const wxPoint& offset = wxPoint(-1, -1)) {
    EXPECT_TRUE(WaitFor([w] { return PlacedOnScreen(w); })) << "the window is not laid out";
    const wxRect r = w->GetScreenRect();
    Click(offset.x < 0 ? wxPoint(r.x + r.width / 2, r.y + r.height / 2)
                       : wxPoint(r.x + offset.x, r.y + offset.y));
}

// Double-clicks a point of the screen as a user does, and waits until the clicks have been
// handled and the toolkit's double-click time has passed twice: the next click starts a
// gesture of its own, not a triple click. (The toolkit tells gestures apart by the time between
// clicks, which the server has all had once Settle is done: this waits for a time, not a
// condition.)
inline void DoubleClick(const wxPoint& at) {
    MoveMouse(at);
    wxUIActionSimulator sim;
    sim.MouseDblClick();
    Settle();
    int doubleClickMs = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    if (doubleClickMs <= 0)
        doubleClickMs = 400;
    const wxStopWatch sinceClick;
    WaitFor([&] { return sinceClick.Time() > 2 * doubleClickMs; });
}

// Clicks a button that ends the dialog, and waits until the dialog has ended: on a busy machine
// the click can take longer to arrive than the script that clicked takes to finish.
// A dialog just shown on a loaded display without a window manager now and then loses the
// first click to the toolkit still settling its window; a user then clicks again, and so does
// this (with a note on the test's output).
inline void ClickToEnd(wxDialog* dlg, wxWindow* button) {
    for (int attempt = 0; attempt < 3 && dlg->IsModal(); ++attempt) {
        if (attempt > 0)
            std::fprintf(stderr, "note: the click on the dialog's button was lost; again\n");
        Click(button);
        WaitFor([&] { return !dlg->IsModal(); });
    }
}

// Clicks entry n of a list where the toolkit shows it, scrolled into view first.
inline void ClickListEntry(wxListBox* list, int n) {
    list->EnsureVisible(n);
    // The list scrolls, and a list just shown is laid out, at the toolkit's next layout.
    int top = -1;
    WaitFor([&] {
        if (!PlacedOnScreen(list))
            return false;
        const wxSize size = list->GetClientSize();
        for (int y = 1; y < size.y; ++y)
            if (list->HitTest(wxPoint(size.x / 2, y)) == n) {
                top = y;
                return true;
            }
        return false;
    });
    if (top < 0) {
        ADD_FAILURE() << "entry " << n << " is not shown";
        return;
    }
    Click(list->ClientToScreen(wxPoint(list->GetClientSize().x / 2, top + 4)));
}

// Where the last pointer move that a window of the program handled took place, in screen
// coordinates, for as long as it lives.
class MotionWatch : public wxEventFilter {
public:
    MotionWatch() { wxEvtHandler::AddFilter(this); }
    ~MotionWatch() override { wxEvtHandler::RemoveFilter(this); }
    MotionWatch(const MotionWatch&) = delete;
    MotionWatch& operator=(const MotionWatch&) = delete;

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MOTION)
            if (auto* w = wxDynamicCast(event.GetEventObject(), wxWindow))
                m_last = w->ClientToScreen(static_cast<wxMouseEvent&>(event).GetPosition());
        return Event_Skip;
    }

    // Moves the pointer to a point of the screen and waits until a window has handled the
    // move there: the toolkit hands a window a move on its next frame, and drops a further
    // move made before then.
    bool MoveTo(const wxPoint& at) {
        wxUIActionSimulator().MouseMove(at);
        Settle();
        return WaitFor([&] { return m_last == at; });
    }

private:
    wxPoint m_last{-1, -1};
};

// The points of a drag from one point to another in even steps, the last one at the end.
inline std::vector<wxPoint> DragPath(const wxPoint& from, const wxPoint& to, int steps) {
    std::vector<wxPoint> path{from};
    for (int i = 1; i <= steps; ++i)
        path.push_back(from + wxPoint((to.x - from.x) * i / steps, (to.y - from.y) * i / steps));
    return path;
}

// Presses the left button on the path's first point and moves the pointer through the others,
// each move handled by a window of the program before the next, as a user drags; the button
// stays down (ReleaseButton lets it go) so that what shows during the drag can be checked.
// False when a move was not seen.
inline bool DragThrough(const std::vector<wxPoint>& path) {
    if (path.empty())
        return false;
    MotionWatch moves;
    if (!moves.MoveTo(path.front()))
        return false;
    wxUIActionSimulator sim;
    sim.MouseDown();
    Settle();
    for (size_t i = 1; i < path.size(); ++i)
        if (!moves.MoveTo(path[i]))
            return false;
    return true;
}

inline void ReleaseButton() {
    wxUIActionSimulator sim;
    sim.MouseUp();
    Settle();
}

// ---- The keyboard

// Gives the window the keyboard and waits until the toolkit says it has it. The pointer goes
// over it first: without a window manager the X server gives the keys to the window under
// the pointer, whichever window the toolkit has focused.
inline void FocusAndWait(wxWindow* w) {
    const wxRect r = w->GetScreenRect();
    MoveMouse(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    // Its window takes the X server's keyboard too, which a window shown just before may hold:
    // without a window manager nobody else moves it. Keys sent before that would reach the
    // other window, however long one waits for them.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(w))) {
        auto holds = [top] { return top->IsActive() && HoldsXFocus(top); };
        if (!top->IsActive())
            top->Raise();
        // Raise asks for the keyboard as of the last input, which the server ignores once the
        // focus has moved since: this asks as of now.
        if (!holds())
            AskXFocus(top);
        WaitFor(holds);
    }
    w->SetFocus();
    WaitFor([w] { return wxWindow::FindFocus() == w; });
    Settle();
}

// Presses and releases a key (with the modifiers held) where the keyboard is.
inline void PressKey(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    Settle();
}

// Presses the keys one after the other.
inline void PressKeys(std::initializer_list<int> keys) {
    for (int key : keys)
        PressKey(key);
}

// Types the text where the keyboard is.
inline void TypeText(const std::string& text) {
    wxUIActionSimulator sim;
    sim.Text(text.c_str());
    Settle();
}

// Types text into an edit field as a user does, at its caret (over its selection), once
// FocusAndWait has given it the keyboard. Keys that have not arrived after the whole wait were
// lost; the field then gets them from the toolkit's own key handling instead (never sooner:
// keys on their way on a busy machine would come twice).
inline void TypeInto(wxTextCtrl* edit, const std::string& text) {
    const wxString before = edit->GetValue();
    TypeText(text);
    if (WaitFor([&] { return edit->GetValue() != before; }))
        return;
    std::fprintf(stderr, "note: the keys typed did not arrive; handed to the field\n");
    for (char c : text) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = static_cast<unsigned char>(c);
        key.m_uniChar = static_cast<unsigned char>(c);
        edit->EmulateKeyPress(key);
    }
}

// Types text into a grid's current cell, whose cell area has the keyboard, as a user does:
// the first key opens the cell's editor. Waits until the editor holds the text; the edit stays
// open (Enter or Escape ends it).
inline void TypeInto(CUGCtrl& grid, const std::string& text) {
    TypeText(text);
    ASSERT_TRUE(WaitFor([&] {
        return grid.IsEditing() && grid.GetEditCtrl()->GetWindowText() == text;
    })) << "the cell's editor does not hold "
        << text;
}

// Enters text into a grid's cell as a user does: the cell made current, its cell area given the
// keyboard, the text typed and Enter pressed; waits until the edit has ended.
inline void TypeInto(CUGCtrl& grid, int col, long row, const std::string& text) {
    grid.GotoCell(col, row);
    ASSERT_TRUE(
        WaitFor([&] { return grid.GetCurrentCol() == col && grid.GetCurrentRow() == row; }));
    auto* view = dynamic_cast<CUGWxView*>(grid.GetView());
    ASSERT_NE(view, nullptr);
    FocusAndWait(view->GetGridWindow());
    TypeInto(grid, text);
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !grid.IsEditing(); })) << "the edit did not end";
}

// Clicks a point of the screen and types text and Enter there, as a user does.
inline void ClickAndType(const wxPoint& at, const std::string& text) {
    Click(at);
    wxUIActionSimulator sim;
    sim.Text(text.c_str());
    Settle();
    sim.Char(WXK_RETURN);
}

// A key as the toolkit delivers it to a window: key down, then the character unless the key
// down was taken.
inline void SendKey(wxWindow* w, int keyCode, int unicode = 0) {
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = keyCode;
    down.m_uniChar = unicode ? unicode : WXK_NONE;
    down.SetEventObject(w);
    if (!w->GetEventHandler()->ProcessEvent(down) && unicode) {
        wxKeyEvent ch(wxEVT_CHAR);
        ch.m_keyCode = keyCode;
        ch.m_uniChar = unicode;
        ch.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(ch);
    }
    Settle();
}

// ---- Menus

// The item of the main window's menu bar that sends the command, with the state it takes as its
// menu opens; null when the menus have no such item.
inline wxMenuItem* OpenMenuItem(UINT nID) {
    auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    wxMenu* menu = nullptr;
    wxMenuItem* item = bar ? bar->FindItem(BCGPToWxId(nID), &menu) : nullptr;
    if (!item)
        return nullptr;
    wxMenu* top = menu;
    while (top->GetParent())
        top = top->GetParent();
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, top);
    open.SetEventObject(frame);
    frame->ProcessWindowEvent(open);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return item;
}

// Whether the main window's menu item of the command is greyed as its menu opens (false when
// there is no such item).
inline bool MenuItemGreyed(UINT nID) {
    wxMenuItem* item = OpenMenuItem(nID);
    return item && !item->IsEnabled();
}

// Chooses the command from the main window's menu bar, as its item sends it once the menu's
// state allows it: false when the menus have no such item or it is greyed.
inline bool ChooseMenuItem(UINT nID) {
    wxMenuItem* item = OpenMenuItem(nID);
    if (!item || !item->IsEnabled())
        return false;
    dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow())->ProcessCommand(item);
    Settle();
    return true;
}

// Opens a window's menu with a right click at the point and picks entry n (from 0) with the
// keyboard while it is open; waits until it has closed.
inline void ChooseFromMenu(const wxPoint& at, int n) {
    // The keys go once the menu is on the screen, however long the click takes to open it.
    bool chosen = false;
    wxTimer chooser;
    chooser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (MappedPopups().empty() || InsideYield()) {
            chooser.StartOnce(50);
            return;
        }
        wxUIActionSimulator sim;
        for (int i = 0; i <= n; ++i)
            sim.Char(WXK_DOWN);
        sim.Char(WXK_RETURN);
        chosen = true;
    });
    chooser.StartOnce(50);
    Click(at, wxMOUSE_BTN_RIGHT);
    WaitFor([&] { return chosen && MappedPopups().empty(); });
    chooser.Stop();
}

} // namespace testsupport
