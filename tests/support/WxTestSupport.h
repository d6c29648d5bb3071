// Scaffolding shared by the window test programs: pumping the toolkit's events, waiting for a
// condition, typing as a user, reading the screen, and a main that reports the toolkit's
// assertions as test failures.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdio>
#include <functional>
#include <string>

namespace testsupport {

// Lets the toolkit handle its pending events for at least ms milliseconds.
inline void Pump(int ms = 50) {
    wxStopWatch sw;
    do {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    } while (sw.Time() < ms);
}

// Pumps until cond holds (true) or ms milliseconds have passed (false).
inline bool PumpUntil(const std::function<bool()>& cond, int ms) {
    wxStopWatch sw;
    while (!cond()) {
        if (sw.Time() > ms)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

// Clicks a point of the screen and types text and Enter there, as a user does.
inline void ClickAndType(const wxPoint& at, const std::string& text) {
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    Pump(30);
    sim.MouseClick();
    Pump(60);
    sim.Text(text.c_str());
    Pump(60);
    sim.Char(WXK_RETURN);
}

// A part of the screen as the X server shows it, read by ImageMagick's import (the toolkit's
// screen device context keeps showing its first picture under Xvfb); empty when that fails.
inline wxImage CaptureScreen(const wxRect& r) {
    const wxString path = wxFileName::CreateTempFileName("pwk-shot") + ".bmp";
    const wxString command = wxString::Format(
        "import -window root -crop %dx%d+%d+%d +repage bmp3:%s", r.width, r.height, r.x, r.y, path);
    wxImage img;
    if (wxExecute(command, wxEXEC_SYNC | wxEXEC_NODISABLE) == 0)
        img.LoadFile(path, wxBITMAP_TYPE_BMP);
    wxRemoveFile(path);
    return img;
}

// What the screen shows of a window's client area, once its pending paints are done.
inline wxImage CaptureClient(wxWindow* w) {
    w->Update();
    Pump(80);
    return CaptureScreen(wxRect(w->ClientToScreen(wxPoint(0, 0)), w->GetClientSize()));
}

// The body of a window test program's main: listing the tests needs no display; otherwise
// the toolkit is started, its assertions become test failures, and the tests run.
inline int RunWxTests(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot start wx (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
        ADD_FAILURE() << "wx assertion " << cond << " " << msg << " in " << func << " at " << file
                      << ":" << line;
    });
    int rc = RUN_ALL_TESTS();
    wxEntryCleanup();
    return rc;
}

} // namespace testsupport
