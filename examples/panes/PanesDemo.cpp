// The demo: the Fields and Summary panes over three portfolio rows refreshed from the
// stand-in engine. PANES_DEMO_NO_ENGINE=1 leaves the worker off.
#include "panes/PanesDemoFrame.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <cstdlib>

namespace {

class DemoApp : public wxApp {
public:
    bool OnInit() override {
#ifdef PWK_ENGINE_PROGRAM
        if (!std::getenv("VEK_ENGINE"))
            setenv("VEK_ENGINE", PWK_ENGINE_PROGRAM, 1);
#endif
        auto* frame = new testsupport::CPanesDemoFrame(!wxGetEnv("PANES_DEMO_NO_ENGINE", nullptr));
        if (!frame->Create(nullptr, nullptr, wxID_ANY, "Fields and Summary panes", wxPoint(0, 0),
                           wxSize(1100, 700)))
            return false;
        frame->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(DemoApp);
