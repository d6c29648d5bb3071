// vekPallwick: the program. The single-instance guard stands before the application object
// is made; a second copy finds it taken and ends at once.
#include "app/Resource.h"
#include "app/vekPallwickApp.h"
#include "platform/win/SingleInstanceMutex.h"

static CSingleInstanceMutex theInstanceGuard(PWK_INSTANCE_MUTEX);

wxIMPLEMENT_APP_NO_MAIN(CvekPallwickApp);

int main(int argc, char** argv) {
    wxApp::SetInitializerFunction([]() -> wxAppConsole* {
        auto* app = new CvekPallwickApp;
        app->m_pInstanceGuard = &theInstanceGuard;
        return app;
    });
    const int rc = wxEntry(argc, argv);
    return rc == -1 && CvekPallwickApp::s_nStartExitCode >= 0 ? CvekPallwickApp::s_nStartExitCode
                                                              : rc;
}
