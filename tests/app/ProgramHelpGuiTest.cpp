// The built program started as a user starts it (ProgramFixture.h): the help book from the
// menu and from F1, and the installed program's help and engine.
#include "support/ProgramFixture.h"

#include <string>

namespace testsupport {
namespace {

TEST_F(ProgramTest, HelpTopicsShowsTheBookAtItsMainTopic) {
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w));
    MenuKeys(w, "alt+h", "Return");
    CWindow help;
    // The help window is found by its title, and the same title is awaited after F1 and in the
    // installed program below.
    const bool shown = WaitForWindowNamed("Working with vekPallwick", help);
    // The screenshot is taken before the assertion, so a picture exists even when the help window
    // never showed.
    Screenshot("program-help");
    ASSERT_TRUE(shown) << program.Errors();
    Screenshot("program-help");
    MenuKeys(w, "alt+h", "a");
    CWindow about;
    ASSERT_TRUE(WaitForWindowNamed("About vekPallwick", about)) << program.Errors();
    Screenshot("program-about");
    Keys(about, "Escape");
    // Escape must close the About box: the wait ends only once no visible window has its id, so
    // the exit below starts with the box gone.
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] {
        for (const CWindow& v : VisibleWindows())
            if (v.id == about.id)
                return false;
        return true;
    }));
    EXPECT_EQ(ExitFromMenu(program, w), 0);
}

TEST_F(ProgramTest, F1OpensTheHelpTopics) {
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w));
    Keys(w, "F1");
    CWindow help;
    ASSERT_TRUE(WaitForWindowNamed("Working with vekPallwick", help)) << program.Errors();
    EXPECT_EQ(ExitFromMenu(program, w), 0);
}

TEST_F(ProgramTest, TheInstalledProgramFindsItsHelpAndEngine) {
    const fs::path prefix = m_home.Dir() / "prefix";
    // Installs the build tree into a prefix inside the test's home; a nonzero status from the
    // shell fails the test before any file is checked.
    ASSERT_EQ(std::system(("cmake --install '" + BinaryDir().string() + "' --prefix '" +
                           prefix.string() + "' >/dev/null")
                              .c_str()),
              0);
    for (const char* file :
         {"bin/vekPallwick", "bin/vekengine", "share/vekPallwick/help/vek.hhp",
          "share/vekPallwick/help/Pallwick.htm", "share/vekPallwick/engine-data/quotes.csv",
          "share/vekPallwick/sample.pwk", "share/mime/packages/vekPallwick.xml",
          "share/icons/hicolor/48x48/apps/vekPallwick.png"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    // The installed desktop entry must start the binary under the prefix, quoted, with %f for the
    // file.
    EXPECT_NE(ReadAll(prefix / "share/applications/vekPallwick.desktop")
                  .find("Exec=\"" + (prefix / "bin/vekPallwick").string() + "\" %f"),
              std::string::npos);
    // The installed engine reads the installed sample data.
    EXPECT_NE(Shell("'" + (prefix / "bin/vekengine").string() + "' --help")
                  .find("/bin/../share/vekPallwick/engine-data"),
              std::string::npos);

    // The installed program shows the installed help book.
    CProgram program;
    // The last argument starts the binary under the prefix instead of the built one, so the help
    // it shows comes from the installed share directory.
    ASSERT_TRUE(program.Start(m_home, {}, {}, true, prefix / "bin" / "vekPallwick"));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w)) << program.Errors();
    MenuKeys(w, "alt+h", "Return");
    CWindow help;
    ASSERT_TRUE(WaitForWindowNamed("Working with vekPallwick", help)) << program.Errors();
    EXPECT_EQ(ExitFromMenu(program, w), 0);
}

} // namespace
} // namespace testsupport
