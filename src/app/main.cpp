// vekPallwick: the program. The single-instance guard stands before the application object
// is made; a second copy finds it taken and ends at once.
#include "app/AppPaths.h"
#include "app/CommandLine.h"
#include "app/Resource.h"
#include "app/ShellFileTypes.h"
#include "app/vekPallwickApp.h"
#include "platform/win/SingleInstanceMutex.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static CSingleInstanceMutex theInstanceGuard(PWK_INSTANCE_MUTEX);

wxIMPLEMENT_APP_NO_MAIN(CvekPallwickApp);

namespace {

std::string ProgramName(const char* argv0) {
    const std::string path = argv0 ? argv0 : PWK_APP_NAME;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The commands that open no window (the usage, a refused line, the file type's registration)
// are answered before the toolkit opens the display, so they work without one. True, with
// the exit code, when the command line was answered here.
bool AnswerWithoutWindow(int argc, char** argv, int& exitCode) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CCommandLineInfo info;
    const bool understood = ParseCommandLine(args, info);
    const std::string program = ProgramName(argv[0]);
    if (info.m_bShowHelp) {
        std::fputs(CommandLineUsage(program).c_str(), stdout);
        exitCode = 0;
        return true;
    }
    if (!understood) {
        std::fprintf(stderr, "%s: %s (try --help)\n", program.c_str(), info.m_strError.c_str());
        exitCode = 2;
        return true;
    }
    if (info.m_nShellCommand != CCommandLineInfo::AppRegister &&
        info.m_nShellCommand != CCommandLineInfo::AppUnregister)
        return false;
    CShellFileTypes types(XdgDataHome(), GetProgramPath(), FindDataFile("icons/vekPallwick.png"));
    const bool ok = info.m_nShellCommand == CCommandLineInfo::AppRegister ? types.Register()
                                                                          : types.Unregister();
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", program.c_str(), types.m_strError.c_str());
    exitCode = ok ? 0 : 1;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (int exitCode = 0; AnswerWithoutWindow(argc, argv, exitCode))
        return exitCode;
        // No window of the program draws with OpenGL, yet GTK probes the X server's GL visuals
        // when it opens the display, which loads the GL driver (with a software rasteriser, a
        // large library) and costs a fifth of the start-up. A setting of the user's own stays.
#ifdef __WXGTK__
    ::setenv("GDK_GL", "disable", 0);
#endif
    wxApp::SetInitializerFunction([]() -> wxAppConsole* {
        auto* app = new CvekPallwickApp;
        app->m_pInstanceGuard = &theInstanceGuard;
        return app;
    });
    const int rc = wxEntry(argc, argv);
    return rc == -1 && CvekPallwickApp::s_nStartExitCode >= 0 ? CvekPallwickApp::s_nStartExitCode
                                                              : rc;
}
