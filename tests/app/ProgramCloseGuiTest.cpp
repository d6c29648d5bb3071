// The program in this test program, started as main starts it, and closed as a user closes
// its window: each test program closes it once, so the closing tests live here, apart from
// the tests that go on using it.
#include "app/MainFramevekPallwick.h"
#include "app/Resource.h"
#include "app/vekPallwickApp.h"
#include "app/vekPallwickView.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "support/HangGuard.h"
#include "support/InProcessApp.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path g_home;

using testsupport::App;
using testsupport::Frame;
using testsupport::View;

TEST(ProgramClose, ClosingRightAfterTabsAreAddedToADocumentWithoutTabsEnds) {
    const fs::path doc = g_home / "no-tabs.pwk";
    std::ofstream(doc, std::ios::binary) << "<vekPallwickDataFile/>";
    View().GetDocument()->Modify(false);
    testsupport::Settle();
    // From here to the close, nothing lets the toolkit reach its next idle pass: opening a
    // document without tabs empties the tab strip, which the toolkit deletes only then.
    ASSERT_TRUE(App().OpenDocumentFile(doc.string()));
    ASSERT_EQ(View().GetTabCount(), 0);
    // Edit > Tabs > Add Tab, twice, as the menu bar sends it.
    ASSERT_TRUE(Frame().ProcessCommand(BCGPToWxId(ID_ADD_TAB)));
    ASSERT_TRUE(Frame().ProcessCommand(BCGPToWxId(ID_ADD_TAB)));
    ASSERT_EQ(View().GetTabCount(), 2);
    ASSERT_EQ(View().GetActiveTab(), 1);
    // Nothing to ask about saving.
    View().GetDocument()->Modify(false);
    {
        testsupport::HangGuard guard("closing the program's window");
        Frame().Close();
        EXPECT_TRUE(testsupport::WaitFor([] { return wxTopLevelWindows.IsEmpty(); }));
    }
    EXPECT_EQ(App().GetMainFrame(), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    return testsupport::RunTestsInTheApplication(argc, argv, "closetest", &g_home);
}
