// The built program started as a user starts it (ProgramFixture.h): an engine program that is
// missing, one put in place later, and an exit while a pass asks the engine.
#include "support/ChildProcess.h"
#include "support/ProgramFixture.h"

#include <chrono>
#include <cstdio>
#include <fstream>

namespace testsupport {
namespace {

TEST_F(ProgramTest, WithoutAnEngineTheBoxShowsThenTheProgramWorks) {
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {}, {{"VEK_ENGINE", "/nonexistent/vekengine"}}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w));
    // The engine link's box, over the main window, from the worker.
    CWindow box;
    ASSERT_TRUE(WaitForBox(w, box));
    EXPECT_EQ(box.name, "vekPallwick");
    Screenshot("program-no-engine");
    Keys(box, "Return");
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return VisibleWindows().size() == 1; }));
    EXPECT_TRUE(program.IsRunning());
    EXPECT_EQ(ExitFromMenu(program, w), 0);
}

TEST_F(ProgramTest, AnEngineProgramPutInPlaceAfterTheStartIsStartedUnasked) {
    const fs::path engine = m_home.Dir() / "engine" / "vekengine";
    fs::create_directories(engine.parent_path());
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {}, {{"VEK_ENGINE", engine.string()}}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w));
    // The start's box, answered.
    CWindow box;
    ASSERT_TRUE(WaitForBox(w, box));
    Keys(box, "Return");
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return VisibleWindows().size() == 1; }));
    EXPECT_FALSE(program.StartedProcessRuns("vekengine"));

    // The program comes, and nothing else is done: the running program starts it.
    fs::create_symlink(BinaryDir() / "bin" / "vekengine", engine);
    EXPECT_TRUE(WaitFor(NoLoop{}, [&] { return program.StartedProcessRuns("vekengine"); }))
        << program.Errors();
    EXPECT_EQ(ExitFromMenu(program, w), 0);
}

// A document of one tab with many rows of the engine's sample symbols.
void WriteLargeDocument(const fs::path& path, int rows) {
    static const char* const symbols[] = {"ACME", "DYNX", "KSTL", "CRNR", "BLUE", "HRBR"};
    std::ofstream out(path, std::ios::binary);
    out << "<vekPallwickDataFile>\r\n   <Grid Title=\"Large\">\r\n";
    for (int i = 0; i < rows; ++i)
        out << "      <Data Symbol=\"" << symbols[i % 6] << "\" Source=\"YAHOO\" Quantity=\""
            << (i % 90 + 10) << "\" Price=\"20\" Fees=\"0\" Date=\"45366\"/>\r\n";
    out << "   </Grid>\r\n</vekPallwickDataFile>\r\n";
}

TEST_F(ProgramTest, ExitDuringAPassEndsAtOnce) {
    // A pass over this many rows asks the engine for tens of seconds.
    const fs::path doc = m_home.Docs() / "large.pwk";
    WriteLargeDocument(doc, 20000);
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {doc.string()}, {{"VEK_ENGINE_ARGS", "--simulate 1"}}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w)) << program.Errors();
    // The first pass starts the engine: once it runs, the pass is under way.
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return program.StartedProcessRuns("vekengine"); }))
        << program.Errors();
    ASSERT_TRUE(program.IsRunning());
    const auto start = std::chrono::steady_clock::now();
    MenuKeys(w, "alt+f", "x");
    // The menu's keys themselves take about a second; a pass run to its end takes far longer
    // than the bound here.
    // Under a sanitizer the end itself (its leak check included) takes several times longer.
    EXPECT_EQ(program.Wait(testsupport::kUnderSanitizer ? 30000 : 8000), 0) << program.Errors();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    RecordProperty("exit_ms", static_cast<int>(ms));
    std::printf("exit from the menu to the end of the program: %lld ms\n",
                static_cast<long long>(ms));
}

} // namespace
} // namespace testsupport
