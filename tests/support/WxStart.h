// Starting the toolkit from a main of our own: the window test programs and the benchmarks
// that paint real windows. No test framework here, so benchmarks include it too.
#pragma once

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace testsupport {

// Starts wx with a plain application object and the program's name as its only argument;
// false, with a message, when it cannot start (no display).
inline bool StartWx(char* argv0) {
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv0, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot start wx: no display (run under an X server, xvfb-run)\n");
        return false;
    }
    wxTheApp->CallOnInit();
    return true;
}

} // namespace testsupport
