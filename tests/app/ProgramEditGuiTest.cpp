// The built program started as a user starts it (ProgramFixture.h): the grid's columns
// customized from a heading's menu.
#include "support/ProgramFixture.h"
#include "support/XPopups.h"

namespace testsupport {
namespace {

TEST_F(ProgramTest, CustomizeFromAHeadingsMenuOpensTheColumnsWindow) {
    const fs::path doc = m_home.Docs() / "columns.pwk";
    fs::copy_file(SourceDir() / "res" / "sample.pwk", doc);
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {doc.string()}));
    CWindow w;
    ASSERT_TRUE(WaitForWindowNamed("columns.pwk - vekPallwick", w)) << program.Errors();
    // A right click on the Name heading (below the menu bar, the toolbar and the tabs), then
    // the menu's second entry.
    CWindow customize;
    for (int attempt = 0; attempt < 3 && customize.id.empty(); ++attempt) {
        Shell("xdotool mousemove --window " + w.id + " 260 91 click 3");
        // The keys go to the menu once it is on the screen.
        if (!WaitFor(NoLoop{}, [] { return !testsupport::MappedPopups().empty(); }))
            continue;
        Shell("xdotool key --delay 200 Down Down Return");
        WaitForWindowNamed("Customize Columns", customize, 20000);
    }
    Screenshot("program-customize");
    ASSERT_FALSE(customize.id.empty()) << program.Errors();
    Keys(customize, "Escape");
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] {
        for (const CWindow& v : VisibleWindows())
            if (v.id == customize.id)
                return false;
        return true;
    }));
    EXPECT_EQ(ExitFromMenu(program, w), 0) << "a cancelled Customize changes nothing";
}

} // namespace
} // namespace testsupport
