// The libraries below the application reach the user interface only through the installed
// services: the engine link's boxes, the grids' column dialog, the kit's look. A program that
// installed none ends at the first such call in a debug build.
#include "grid/DGridBase.h"
#include "platform/dockkit/core/BCGPVisualManager.h"
#include "platform/ui/UiServices.h"
#include "portfolio/EngineDriver.h"
#include "support/TestUiServices.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The name is streamed into the death test's failure message so that a failing entry can be
// identified.
struct LibraryCall {
    const char* name;
    std::function<void()> call;
};

// Indexes 0, 1 and 2 of this table are the parameters given to the death test below.
const LibraryCall kCalls[] = {
    {"engine box", [] { ShowEngineMessageBox("VEKD Unable to create -> 80004005"); }},
    {"column dialog",
     [] {
         // The dialog is given Name as hidden and Source as shown, out of two columns in all.
         CStringList hidden{"Name"}, shown{"Source"}, all{"Source", "Name"};
         ShowGridPrefsDlg(&hidden, &shown, &all);
     }},
    {"look", [] { CBCGPVisualManager::RedrawAll(); }},
};

TEST(UiServicesUse, EachLibraryCallReachesTheInstalledServices) {
    // The test services are installed before any library call, and the hooks below replace their
    // message box and column dialog.
    testsupport::CTestUiServices& services = testsupport::InstallTestUiServices();
    std::string box;
    int dialogs = 0;
    testsupport::SetTestMessageBox(
        [&](const std::string& text, const std::string&, DWORD) { box = text; });
    // The stub moves the first hidden column into the shown list, empties the hidden list, and
    // reports the dialog as confirmed.
    testsupport::SetTestColumnDialog([&](CStringList* hidden, CStringList* shown, CStringList*) {
        ++dialogs;
        shown->push_back(hidden->front());
        hidden->clear();
        return true;
    });
    // The count is read before the calls, so only the single RedrawAll from the "look" entry is
    // measured.
    const int redraws = services.GetRedrawCount();
    for (const LibraryCall& c : kCalls)
        c.call();
    EXPECT_EQ(box, "VEKD Unable to create -> 80004005");
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(services.GetRedrawCount(), redraws + 1);

    // A direct call checks that ShowGridPrefsDlg returns the stub's result and hands back its
    // edits: Name now follows Source.
    CStringList hidden{"Name"}, shown{"Source"}, all{"Source", "Name"};
    EXPECT_TRUE(ShowGridPrefsDlg(&hidden, &shown, &all));
    EXPECT_EQ(shown, (CStringList{"Source", "Name"}));
    EXPECT_TRUE(hidden.empty());
    // The hooks capture this test's locals by reference, so leaving them installed would let a
    // later call reach dead stack variables.
    testsupport::SetTestMessageBox(nullptr);
    testsupport::SetTestColumnDialog(nullptr);
}

#ifndef NDEBUG
using UiServicesUseDeathTest = testing::TestWithParam<int>;

TEST_P(UiServicesUseDeathTest, AProgramWithoutServicesEndsLoudlyAtTheFirstCall) {
    // The threadsafe style runs the death statement in a fresh run of the binary. The services are
    // removed inside the block, so only that child process loses them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const LibraryCall& c = kCalls[GetParam()];
    EXPECT_DEATH(
        {
            InstallUiServices(nullptr);
            c.call();
        },
        "the program installed none")
        << c.name;
}

// Creates one instance for each entry of kCalls.
INSTANTIATE_TEST_SUITE_P(EveryService, UiServicesUseDeathTest, testing::Values(0, 1, 2));
#endif

} // namespace
