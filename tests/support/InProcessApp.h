// The main of the test programs that run their tests inside the application, started as the
// program's main starts it: on the sample document, with the stand-in engine
// (PWK_ENGINE_PROGRAM) and a private home for its settings, data and runtime files.
#pragma once

#include "app/DGridPFolio.h"
#include "app/MainFramevekPallwick.h"
#include "app/vekPallwickApp.h"
#include "app/vekPallwickDoc.h"
#include "app/vekPallwickView.h"
#include "portfolio/PalData.h"
#include "support/TestFiles.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// The started application, its view and its main window.
inline CvekPallwickApp& App() {
    return *CvekPallwickApp::Get();
}

inline CvekPallwickView& View() {
    return *App().m_pPortfolioView;
}

inline CMainFramevekPallwick& Frame() {
    return *App().GetMainFrame();
}

// The row of a grid that holds the symbol, or -1.
inline long FindRow(CDGridPFolio* grid, const std::string& symbol) {
    for (long row = 0; row < grid->GetNumberRows(); ++row)
        if (CPalData* data = grid->GetRowData(row); data && data->GetSymbol() == symbol)
            return row;
    return -1;
}

// What a test program changes in the start: the engine program the application finds, and
// what runs once the toolkit is up, before the application's own start (a box answerer).
struct CAppStart {
    std::string strEngineProgram = PWK_ENGINE_PROGRAM;
    std::function<void()> beforeStart;
};

// Runs the program's tests in the started application; home (when given) receives the private
// home folder, which is removed at the end.
inline int RunTestsInTheApplication(int argc, char** argv, const char* name,
                                    std::filesystem::path* homeOut = nullptr,
                                    const CAppStart& start = CAppStart()) {
    namespace fs = std::filesystem;
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const TempDir homeDir(name);
    const fs::path& home = homeDir.Path();
    if (homeOut)
        *homeOut = home;
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("TORVAN_REGISTRY_HIVE", (home / "registry.reg").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    setenv("VEK_ENGINE", start.strEngineProgram.c_str(), 1);
    setenv("VEK_ENGINE_ARGS", "--simulate 0", 1);

    const std::string sample = std::string(PWK_SOURCE_DIR) + "/res/sample.pwk";
    auto* app = new CvekPallwickApp;
    int wxArgc = 2;
    char* wxArgv[] = {argv[0], const_cast<char*>(sample.c_str()), nullptr};
    if (!StartWxWith(app, wxArgc, wxArgv))
        return 1;
    FailTestsOnWxAssertions();
    if (start.beforeStart)
        start.beforeStart();
    if (!app->CallOnInit()) {
        std::fprintf(stderr, "the application did not start\n");
        return 1;
    }
    // The sample's tabs are built once the main window is shown.
    WaitFor([app] { return app->m_pPortfolioView && app->m_pPortfolioView->GetTabCount() >= 1; });
    const int rc = RUN_ALL_TESTS();
    // The document is changed: close without asking. A test may have closed the program
    // already, its view with it.
    if (wxWindow* frame = app->GetMainFrame()) {
        if (auto* doc = app->m_pPortfolioView ? app->m_pPortfolioView->GetDocument() : nullptr)
            doc->Modify(false);
        frame->Destroy();
    }
    WaitFor([] { return wxTopLevelWindows.IsEmpty(); });
    app->OnExit();
    wxEntryCleanup();
    return rc;
}

} // namespace testsupport
