// vekPallwick: the program. The single-instance guard stands before the application object
// is made; a second copy finds it taken and ends at once.
#include "app/Resource.h"
#include "app/vekPallwickApp.h"
#include "platform/win/SingleInstanceMutex.h"

#include <cstdlib>

static CSingleInstanceMutex theInstanceGuard(PWK_INSTANCE_MUTEX);

wxIMPLEMENT_APP_NO_MAIN(CvekPallwickApp);

int main(int argc, char** argv) {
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
