// Starting the toolkit from a main of our own: the window test programs and the benchmarks
// that paint real windows. No test framework here, so benchmarks include it too.
#pragma once

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace testsupport {

// Starts wx with the application object and command line given (the application's own
// start is left to the caller); false, with a message, when it cannot start (no display).
inline bool StartWxWith(wxApp* app, int& argc, char** argv) {
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start wx: no display (run under an X server, xvfb-run)\n");
        return false;
    }
    return true;
}

// Starts wx with a plain application object and the program's name as its only argument.
inline bool StartWx(char* argv0) {
    int wxArgc = 1;
    char* wxArgv[] = {argv0, nullptr};
    if (!StartWxWith(new wxApp, wxArgc, wxArgv))
        return false;
    wxTheApp->CallOnInit();
    return true;
}

} // namespace testsupport
