// Scaffolding shared by the window test programs: pumping the toolkit's events, waiting for a
// condition, typing as a user, reading the screen, and a main that reports the toolkit's
// assertions as test failures.
#pragma once

#include "support/Waits.h"
#include "support/WxStart.h"
#include "support/XScreen.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Xlib's round trip and queue, declared here so that the tests need not see Xlib's macros.
extern "C" int XSync(struct _XDisplay* display, int discard);
extern "C" int XPending(struct _XDisplay* display);

namespace testsupport {

// Waits until the X server has handled everything sent to it so far, simulated input
// included, and the toolkit has handled the events that came of it, and those that its own
// handling brought (a window shown, then exposed; a focus given, then taken). However busy
// the machine, what a click or a key did has then reached the windows. What a timer does
// later is not waited for: wait for its effect (WaitFor).
inline void Settle() {
    _XDisplay* display = wxGetX11Display();
    // Bounded: a toolkit that always has work ready (an animation) still lets the test go on.
    for (int round = 0; round < 20; ++round) {
        if (display)
            XSync(display, 0);
        if (round > 0 && !(display && XPending(display) > 0) && !wxTheApp->Pending())
            break;
        wxTheApp->Yield(true);
    }
}

// Whether the running event loop is inside a yield. A yield does not nest: Pump and PumpUntil
// called from an event handled inside one handle nothing, so the input a test script sends
// from there waits until the script has ended. A timer that runs such a script skips the
// tick it gets inside a yield and runs at the next one.
inline bool InsideYield() {
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return loop && loop->IsYielding();
}

// The clipboard's text, empty when it holds none.
inline std::string ClipboardText() {
    std::string text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText().utf8_string();
        wxTheClipboard->Close();
    }
    return text;
}

// Handles the toolkit's events until cond holds (true) or ms milliseconds have passed
// (false). The window tests' one wait: for the condition the next line checks.
inline bool WaitFor(const std::function<bool()>& cond, int ms = kWaitMs) {
    wxStopWatch sw;
    while (!cond()) {
        if (sw.Time() > ms)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

// Handles what is pending, then paints at once what the window still shows invalid: no
// paint asked for before is still to come.
inline void PaintPending(wxWindow* w) {
    Settle();
    w->Update();
    Settle();
}

// Counts the paints of windows, for as long as it lives; the windows paint as before.
class PaintCounter : public wxEvtHandler {
public:
    explicit PaintCounter(std::initializer_list<wxWindow*> windows) : m_windows(windows) {
        for (wxWindow* w : m_windows)
            w->Bind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
    }
    ~PaintCounter() override {
        for (wxWindow* w : m_windows)
            w->Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
    }
    int Count() const { return m_count; }

private:
    void OnPaint(wxPaintEvent& event) {
        ++m_count;
        event.Skip();
    }
    std::vector<wxWindow*> m_windows;
    int m_count = 0;
};

// Whether the counted windows have nothing left to paint: made to paint at once whatever
// they still have to, they paint nothing.
inline bool NothingLeftToPaint(wxWindow* top, const PaintCounter& paints) {
    const int before = paints.Count();
    top->Update();
    Settle();
    return paints.Count() == before;
}

// Moves the pointer to a point of the screen and waits until the windows have seen it there.
inline bool MoveMouse(const wxPoint& at, int ms = kWaitMs) {
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    Settle();
    if (!wxRect(wxGetDisplaySize()).Contains(at))
        return false; // the pointer stops at the edge
    return WaitFor([&] { return wxGetMousePosition() == at; }, ms);
}

// Clicks a point of the screen as a user does, and waits until the click has been handled.
inline void Click(const wxPoint& at) {
    MoveMouse(at);
    wxUIActionSimulator sim;
    sim.MouseClick();
    Settle();
}

// Double-clicks a point of the screen as a user does, and waits until the clicks have been
// handled and the toolkit's double-click time has passed twice: the next click starts a
// gesture of its own. (The toolkit tells gestures apart by the time between clicks, which the
// server has all had once Settle is done: this waits for a time, not a condition.)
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

// A part of the screen as the X server shows it (the toolkit's screen device context keeps
// showing its first picture under Xvfb); empty when that fails. What this program drew
// reaches the server before the screen is read.
inline wxImage CaptureScreen(const wxRect& r) {
    if (auto* own = wxGetX11Display())
        XSync(own, 0);
    return CaptureRoot(r);
}

// What the screen shows of a window's client area, once its pending paints are done.
inline wxImage CaptureClient(wxWindow* w) {
    w->Update();
    Settle();
    return CaptureScreen(wxRect(w->ClientToScreen(wxPoint(0, 0)), w->GetClientSize()));
}

// The toolkit's assertions become failures of the running test.
inline void FailTestsOnWxAssertions() {
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
        ADD_FAILURE() << "wx assertion " << cond << " " << msg << " in " << func << " at " << file
                      << ":" << line;
    });
}

// The body of a window test program's main: listing the tests needs no display; otherwise
// the toolkit is started, its assertions become test failures, and the tests run.
inline int RunWxTests(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!StartWx(argv[0]))
        return 1;
    FailTestsOnWxAssertions();
    int rc = RUN_ALL_TESTS();
    wxEntryCleanup();
    return rc;
}

} // namespace testsupport
