// The application started in this test program as a command-line print starts it: the
// document is read into the one view, its active grid printed to a PostScript file, and the
// start ends. The rows the grids show are freed as the worker lets go of them at its end, so
// no grid that shows rows may paint once it is gone (the window coming down paints them).
#include "app/DGridPFolio.h"
#include "app/vekPallwickApp.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "support/EngineSandbox.h"
#include "support/ProgramHarness.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/event.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Counts the paints of portfolio grids that show rows, and those among them that came
// after the worker had gone.
class CGridPaintProbe : public wxEventFilter {
public:
    CGridPaintProbe() { wxEvtHandler::AddFilter(this); }
    ~CGridPaintProbe() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_PAINT)
            return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        auto* view = window ? dynamic_cast<CUGWxView*>(window->GetParent()) : nullptr;
        auto* grid = view ? dynamic_cast<CDGridPFolio*>(view->GetCtrl()) : nullptr;
        if (!grid || !grid->GetGridData())
            return Event_Skip;
        ++m_nPaints;
        CvekPallwickApp* app = CvekPallwickApp::Get();
        if (!app || !app->m_pDataThread)
            ++m_nPaintsWithoutWorker;
        return Event_Skip;
    }

    int m_nPaints = 0;
    int m_nPaintsWithoutWorker = 0;
};

struct CRunResult {
    bool bStarted = false;
    int nExitCode = -1;
    int nPaintsWithoutWorker = 0;
    std::string strPostScript;
};

CRunResult g_run;

TEST(CommandLinePrint, TheStartEndsWithTheActivePortfolioPrinted) {
    ASSERT_FALSE(g_run.bStarted) << "a print start ends without a main window";
    EXPECT_EQ(g_run.nExitCode, 0);
    ASSERT_EQ(g_run.strPostScript.rfind("%!PS", 0), 0u);
    EXPECT_GT(testsupport::PostScriptPageCount(g_run.strPostScript), 0);
    const std::vector<std::string> shown = testsupport::PostScriptStrings(g_run.strPostScript);
    for (const char* text : {"ACME", "DYNX", "KSTL", "24.100", "200", "4829.95"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
}

TEST(CommandLinePrint, NoGridShowingRowsPaintsAfterTheWorkerHasGone) {
    EXPECT_EQ(g_run.nPaintsWithoutWorker, 0);
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // The worker, let go at exit to end, meets the engine as it starts: the test's own.
    testsupport::EngineSandbox engine;
    const fs::path home = engine.SetUp("printtest", PWK_ENGINE_PROGRAM);
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("TORVAN_REGISTRY_HIVE", (home / "registry.reg").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    testsupport::EngineSandbox::SetArgs(fs::path(PWK_SOURCE_DIR) / "engine" / "data",
                                        "--simulate 0");

    std::string sample = std::string(PWK_SOURCE_DIR) + "/res/sample.pwk";
    std::string out = (home / "printed.ps").string();
    std::string option = "--print-to";
    auto* app = new CvekPallwickApp;
    int wxArgc = 4;
    char* wxArgv[] = {argv[0], option.data(), sample.data(), out.data(), nullptr};
    if (!testsupport::StartWxWith(app, wxArgc, wxArgv))
        return 1;
    testsupport::FailTestsOnWxAssertions();
    {
        CGridPaintProbe probe;
        // The whole start, the exit clean-up included, as the program runs it.
        g_run.bStarted = app->CallOnInit();
        g_run.nExitCode = CvekPallwickApp::s_nStartExitCode;
        g_run.nPaintsWithoutWorker = probe.m_nPaintsWithoutWorker;
    }
    g_run.strPostScript = testsupport::ReadAll(out);
    const int rc = RUN_ALL_TESTS();
    wxEntryCleanup();
    engine.TearDown();
    return rc;
}
