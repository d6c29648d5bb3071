// The program in this test program, started as main starts it (its application object's
// start with a document on the command line, the stand-in engine on the test command's bus)
// and used with real mouse and key input: its own frame, view, panes and installed dialogs.
// The tests, by feature, are ProgramUse<Feature>GuiTest.cpp; what they share is
// support/ProgramUseFixture.h.
#include "support/ProgramUseFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    // The engine reads a copy of its sample data, which tests add to.
    const testsupport::TempDir engineData("usetest-engine");
    std::error_code ec;
    fs::copy(fs::path(PWK_SOURCE_DIR) / "engine" / "data", engineData.Path(),
             fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "the engine's sample data could not be copied: %s\n",
                     ec.message().c_str());
        return 1;
    }
    testsupport::g_engineData = engineData.Path();
    setenv("VEK_ENGINE_DATA", testsupport::g_engineData.c_str(), 1);
    return testsupport::RunTestsInTheApplication(argc, argv, "usetest", &testsupport::g_home);
}
