// Scaffolding shared by the window test programs: handling the toolkit's events, waiting for a
// condition in its loop, counting paints, reading the screen, and a main that reports the
// toolkit's assertions as test failures. The user's input is UserInput.h.
#pragma once

#include "support/Waits.h"
#include "support/WxStart.h"
#include "support/XScreen.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stopwatch.h>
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

// Whether the running event loop is inside a yield. A yield does not nest: WaitFor and Settle
// called from an event handled inside one handle no event, so the input a test script sends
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

// The toolkit's event loop, which the window tests' WaitFor(cond) turns (Waits.h): its
// events are handled between two checks of the condition.
struct WxLoop {
    void Turn() {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
};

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
