// The program itself, started as a user starts it and driven from outside.
#include "support/ChildProcess.h"
#include "support/ProgramHarness.h"
#include "support/XPopups.h"

#include <algorithm>
#include <cstring>

namespace testsupport {
namespace {

// A program that is to end: the deadline only catches one that hangs. A busy machine, and a
// sanitizer's checks at the end, can make a plain end take many seconds.
constexpr int kProgramEnds = 120000;

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(ProgramPath())) << ProgramPath();
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the test command's X server";
    }
    // Ends the program through its File menu; its exit code.
    static int ExitFromMenu(CProgram& program, const CWindow& w) {
        MenuKeys(w, "alt+f", "x");
        return program.Wait(kProgramEnds);
    }

    CProgramHome m_home;
};

TEST_F(ProgramTest, StartsWithAnEmptyDocumentAndExitsFromTheFileMenu) {
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w)) << program.Errors();
    EXPECT_NE(w.name.find("vekPallwick"), std::string::npos) << w.name;
    Screenshot("program-empty");
    EXPECT_EQ(ExitFromMenu(program, w), 0) << program.Errors();
    // Every start puts the file type on the desktop.
    EXPECT_TRUE(fs::exists(m_home.DataHome() / "applications" / "vekPallwick.desktop"));
    EXPECT_TRUE(fs::exists(m_home.DataHome() / "mime" / "packages" / "vekPallwick.xml"));
}

TEST_F(ProgramTest, SecondStartEndsAtOnceWithoutAWindow) {
    CProgram first;
    ASSERT_TRUE(first.Start(m_home, {}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w));
    const size_t windows = VisibleWindows().size();

    CProgram second;
    ASSERT_TRUE(second.Start(m_home, {}, {}, false));
    EXPECT_EQ(second.Wait(kProgramEnds), 0);
    EXPECT_EQ(VisibleWindows().size(), windows);
    EXPECT_TRUE(first.IsRunning());
    EXPECT_EQ(ExitFromMenu(first, w), 0);

    // With the first gone, a start runs again.
    CProgram third;
    ASSERT_TRUE(third.Start(m_home, {}));
    ASSERT_TRUE(WaitForMainWindow(w));
    EXPECT_EQ(ExitFromMenu(third, w), 0);
}

TEST_F(ProgramTest, APrintThatARunningCopyStopsSaysSoAndEndsWithAnError) {
    CProgram first;
    ASSERT_TRUE(first.Start(m_home, {}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w));
    const size_t windows = VisibleWindows().size();
    const std::string doc = (SourceDir() / "res" / "sample.pwk").string();
    const fs::path out = m_home.Dir() / "not-printed.ps";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
    } prints[] = {
        {"--print-to", {"--print-to", doc, out.string()}, {}},
        {"--print", {"--print", doc}, {{"PRINTER", out.string()}}},
    };
    for (const auto& print : prints) {
        SCOPED_TRACE(print.what);
        CProgram second;
        ASSERT_TRUE(second.Start(m_home, print.args, print.env, false));
        EXPECT_EQ(second.Wait(kProgramEnds), 1);
        const std::string said = second.Errors();
        EXPECT_NE(said.find(doc + " was not printed: another copy of vekPallwick is running"),
                  std::string::npos)
            << said;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(VisibleWindows().size(), windows);
    }
    EXPECT_TRUE(first.IsRunning());
    EXPECT_EQ(ExitFromMenu(first, w), 0);
}

TEST_F(ProgramTest, HelpPrintsTheUsageAndBadOptionsAreRefused) {
    CProgram help;
    ASSERT_TRUE(help.Start(m_home, {"--help"}, {}, false));
    EXPECT_EQ(help.Wait(kProgramEnds), 0);
    EXPECT_NE(help.Output().find("--print-to"), std::string::npos) << help.Output();

    CProgram bad;
    ASSERT_TRUE(bad.Start(m_home, {"--bogus"}, {}, false));
    EXPECT_EQ(bad.Wait(kProgramEnds), 2);
    EXPECT_NE(bad.Errors().find("unknown option '--bogus'"), std::string::npos) << bad.Errors();
    EXPECT_TRUE(VisibleWindows().empty());
}

TEST_F(ProgramTest, CommandsWithoutAWindowAnswerWithoutADisplay) {
    const std::map<std::string, std::string> noDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    CProgram help;
    ASSERT_TRUE(help.Start(m_home, {"--help"}, noDisplay, false));
    EXPECT_EQ(help.Wait(kProgramEnds), 0) << help.Errors();
    EXPECT_NE(help.Output().find("--print-to"), std::string::npos) << help.Output();
    EXPECT_EQ(help.Errors(), "");

    CProgram bad;
    ASSERT_TRUE(bad.Start(m_home, {"--bogus"}, noDisplay, false));
    EXPECT_EQ(bad.Wait(kProgramEnds), 2);
    const std::string error = bad.Errors();
    EXPECT_NE(error.find("unknown option '--bogus'"), std::string::npos) << error;
    // One line.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;

    const fs::path entry = m_home.DataHome() / "applications" / "vekPallwick.desktop";
    CProgram reg;
    ASSERT_TRUE(reg.Start(m_home, {"--register"}, noDisplay, false));
    EXPECT_EQ(reg.Wait(kProgramEnds), 0) << reg.Errors();
    EXPECT_TRUE(fs::exists(entry));
    CProgram unreg;
    ASSERT_TRUE(unreg.Start(m_home, {"--unregister"}, noDisplay, false));
    EXPECT_EQ(unreg.Wait(kProgramEnds), 0) << unreg.Errors();
    EXPECT_FALSE(fs::exists(entry));
}

TEST_F(ProgramTest, RegisterWritesTheFileTypeAndUnregisterRemovesIt) {
    const fs::path entry = m_home.DataHome() / "applications" / "vekPallwick.desktop";
    const fs::path mime = m_home.DataHome() / "mime" / "packages" / "vekPallwick.xml";
    CProgram reg;
    ASSERT_TRUE(reg.Start(m_home, {"--register"}, {}, false));
    EXPECT_EQ(reg.Wait(kProgramEnds), 0) << reg.Errors();
    ASSERT_TRUE(fs::exists(entry));
    EXPECT_NE(ReadAll(entry).find("Exec=\"" + fs::canonical(ProgramPath()).string() + "\" %f"),
              std::string::npos)
        << ReadAll(entry);
    EXPECT_NE(ReadAll(mime).find("*.pwk"), std::string::npos);
    EXPECT_TRUE(
        fs::exists(m_home.DataHome() / "icons" / "hicolor" / "48x48" / "apps" / "vekPallwick.png"));
    if (!Shell("command -v update-mime-database").empty()) {
        // The desktop's MIME cache knows the type afterwards.
        EXPECT_NE(ReadAll(m_home.DataHome() / "mime" / "globs2").find("*.pwk"), std::string::npos);
    }
    EXPECT_TRUE(VisibleWindows().empty());

    CProgram unreg;
    ASSERT_TRUE(unreg.Start(m_home, {"/unregister"}, {}, false));
    EXPECT_EQ(unreg.Wait(kProgramEnds), 0) << unreg.Errors();
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(mime));
}

TEST_F(ProgramTest, WithoutAnEngineTheBoxShowsThenTheProgramWorks) {
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {}, {{"VEK_ENGINE", "/nonexistent/vekengine"}}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w));
    // The engine link's box, over the main window, from the worker.
    CWindow box;
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] {
        for (const CWindow& v : VisibleWindows())
            if (v.id != w.id) {
                box = v;
                return true;
            }
        return false;
    }));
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
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] {
        for (const CWindow& v : VisibleWindows())
            if (v.id != w.id) {
                box = v;
                return true;
            }
        return false;
    }));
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

// A visible window of the program whose title holds the text.
bool WaitForWindowNamed(const std::string& text, CWindow& found, int ms = kWaitMs) {
    return WaitFor(
        NoLoop{},
        [&] {
            for (const CWindow& v : VisibleWindows())
                if (v.name.find(text) != std::string::npos) {
                    found = v;
                    return true;
                }
            return false;
        },
        ms);
}

// The values of every attribute of that name in a document's text, in file order.
std::vector<std::string> AttributeValues(const std::string& text, const std::string& name) {
    std::vector<std::string> values;
    const std::string key = " " + name + "=\"";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        const size_t from = at + key.size();
        values.push_back(text.substr(from, text.find('"', from) - from));
    }
    return values;
}

// The file's name typed over what the Save As dialog's name field offers, then Return: true once
// the file is there. The dialog opens in the folder of the document shown, which is where every
// file these tests save goes; a typed folder would open the field's list of matching folders,
// which on a busy machine took the keys typed after it. The toolkit's dialog can also take keys
// before its name field has the focus: while the dialog is still up and nothing was written,
// the name is typed again.
bool SaveInDialog(const CWindow& dialog, const fs::path& path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        Keys(dialog, "ctrl+a");
        Type(dialog, path.filename().string());
        Keys(dialog, "Return");
        // Written, or the dialog closed (the write follows).
        if (WaitFor(
                NoLoop{},
                [&] {
                    const auto shown = VisibleWindows();
                    return fs::exists(path) ||
                           std::none_of(shown.begin(), shown.end(),
                                        [&](const CWindow& v) { return v.id == dialog.id; });
                },
                15000))
            return WaitFor(
                NoLoop{}, [&] { return fs::exists(path); }, 15000);
        Screenshot("program-save-as-keys-lost");
        std::printf("the Save As dialog took no path in %d s; typed again\n", 15);
    }
    return false;
}

// Saves the document under a new name through File > Save As and the file dialog.
bool SaveAs(const CWindow& w, const fs::path& path) {
    MenuKeys(w, "alt+f", "a");
    CWindow dialog;
    if (!WaitForWindowNamed("Save As", dialog))
        return false;
    return SaveInDialog(dialog, path);
}

TEST_F(ProgramTest, ADocumentSavedUnderANewNameStartsAgainWithItsTabsAndRows) {
    const fs::path start = m_home.Docs() / "start.pwk";
    fs::copy_file(SourceDir() / "res" / "sample.pwk", start);
    const fs::path saved = m_home.Docs() / "saved.pwk";
    CProgram first;
    ASSERT_TRUE(first.Start(m_home, {start.string()}));
    // The file named on the command line opens once the window is up.
    CWindow w;
    ASSERT_TRUE(WaitForWindowNamed("start.pwk - vekPallwick", w)) << first.Errors();
    // A change of its own: the first tab renamed (Edit > Tabs > Rename Tab).
    MenuKeys(w, "alt+e", "Return Down Return");
    CWindow rename;
    ASSERT_TRUE(WaitForWindowNamed("Rename Tab", rename)) << first.Errors();
    Type(rename, "Renamed");
    Keys(rename, "Return");
    ASSERT_TRUE(SaveAs(w, saved)) << first.Errors();
    ASSERT_TRUE(WaitForWindowNamed("saved.pwk - vekPallwick", w));
    EXPECT_EQ(ExitFromMenu(first, w), 0) << "nothing left to ask about";

    const std::string text = ReadAll(saved);
    EXPECT_EQ(AttributeValues(text, "Title"),
              (std::vector<std::string>{"Renamed", "Income", "Watch"}));
    EXPECT_EQ(AttributeValues(text, "Symbol"), AttributeValues(ReadAll(start), "Symbol"));

    // Started with the saved file, the program holds the same tabs and rows: saved again
    // under another name, the text is the same.
    const fs::path again = m_home.Docs() / "again.pwk";
    CProgram second;
    ASSERT_TRUE(second.Start(m_home, {saved.string()}));
    ASSERT_TRUE(WaitForWindowNamed("saved.pwk - vekPallwick", w)) << second.Errors();
    ASSERT_TRUE(SaveAs(w, again)) << second.Errors();
    EXPECT_EQ(ExitFromMenu(second, w), 0);
    EXPECT_EQ(ReadAll(again), text);
}

// A box of the program over its main window: a visible window other than w.
bool WaitForBox(const CWindow& w, CWindow& box, int ms = kWaitMs) {
    return WaitFor(
        NoLoop{},
        [&] {
            for (const CWindow& v : VisibleWindows())
                if (v.id != w.id && v.name == "vekPallwick") {
                    box = v;
                    return true;
                }
            return false;
        },
        ms);
}

TEST_F(ProgramTest, SaveAsksBeforeOverwritingAFileAnotherProgramChanged) {
    const fs::path doc = m_home.Docs() / "shared.pwk";
    fs::copy_file(SourceDir() / "res" / "sample.pwk", doc);
    const std::string theirs = "<vekPallwickDataFile>\r\n   <Grid Title=\"Theirs\">\r\n"
                               "      <Data Symbol=\"DYNX\" Quantity=\"3\"/>\r\n   </Grid>\r\n"
                               "</vekPallwickDataFile>\r\n";
    // Another program's save: a new file renamed over the old one.
    auto replaceOnDisk = [&](const fs::path& path) {
        std::ofstream(m_home.Dir() / "other.tmp", std::ios::binary) << theirs;
        fs::rename(m_home.Dir() / "other.tmp", path);
    };
    auto renameTab = [&](CWindow& w, const std::string& name) {
        MenuKeys(w, "alt+e", "Return Down Return");
        CWindow rename;
        ASSERT_TRUE(WaitForWindowNamed("Rename Tab", rename));
        Type(rename, name);
        Keys(rename, "Return");
        ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return VisibleWindows().size() == 1; }));
    };
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {doc.string()}));
    CWindow w;
    ASSERT_TRUE(WaitForWindowNamed("shared.pwk - vekPallwick", w)) << program.Errors();

    // Replaced on disk since it was opened: Save asks, and No goes on as Save As.
    renameTab(w, "Mine");
    replaceOnDisk(doc);
    Keys(w, "ctrl+s");
    CWindow box;
    ASSERT_TRUE(WaitForBox(w, box)) << program.Errors();
    Screenshot("program-save-changed-on-disk");
    Keys(box, "alt+n");
    CWindow dialog;
    ASSERT_TRUE(WaitForWindowNamed("Save As", dialog)) << "No leads to Save As";
    const fs::path elsewhere = m_home.Docs() / "elsewhere.pwk";
    ASSERT_TRUE(SaveInDialog(dialog, elsewhere));
    ASSERT_TRUE(WaitForWindowNamed("elsewhere.pwk - vekPallwick", w));
    EXPECT_EQ(ReadAll(doc), theirs) << "the other program's file is kept";
    EXPECT_EQ(AttributeValues(ReadAll(elsewhere), "Title").at(0), "Mine");

    // Unchanged on disk since that save: Save writes at once.
    renameTab(w, "Again");
    Keys(w, "ctrl+s");
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] {
        const auto titles = AttributeValues(ReadAll(elsewhere), "Title");
        return !titles.empty() && titles[0] == "Again";
    }));
    EXPECT_EQ(VisibleWindows().size(), 1u) << "no question";

    // Changed on disk since the last save: Yes overwrites it.
    replaceOnDisk(elsewhere);
    renameTab(w, "Third");
    Keys(w, "ctrl+s");
    ASSERT_TRUE(WaitForBox(w, box)) << program.Errors();
    Keys(box, "alt+y");
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] {
        const auto titles = AttributeValues(ReadAll(elsewhere), "Title");
        return !titles.empty() && titles[0] == "Third";
    }));
    EXPECT_EQ(ExitFromMenu(program, w), 0) << "nothing left to ask about";
}

TEST_F(ProgramTest, SaveAsksAboutAFileRewrittenInPlaceWithItsSizeAndTimeKept) {
    const fs::path doc = m_home.Docs() / "kept.pwk";
    fs::copy_file(SourceDir() / "res" / "sample.pwk", doc);
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {doc.string()}));
    CWindow w;
    ASSERT_TRUE(WaitForWindowNamed("kept.pwk - vekPallwick", w)) << program.Errors();
    // Another program writes into the same file as many bytes of its own and sets the file's
    // time back, as touch -r does: same file, size and modification time.
    std::string theirs = ReadAll(doc);
    const size_t title = theirs.find("Title=\"") + 7;
    ASSERT_GT(title, 7u);
    theirs.replace(title, 3, "ZZZ");
    const auto time = fs::last_write_time(doc);
    std::ofstream(doc, std::ios::binary | std::ios::trunc) << theirs;
    fs::last_write_time(doc, time);
    ASSERT_EQ(ReadAll(doc), theirs);
    // Ctrl+S on the unchanged document: the question, and No goes on as Save As.
    Keys(w, "ctrl+s");
    CWindow box;
    ASSERT_TRUE(WaitForBox(w, box)) << program.Errors();
    Keys(box, "alt+n");
    CWindow dialog;
    ASSERT_TRUE(WaitForWindowNamed("Save As", dialog)) << "No leads to Save As";
    Keys(dialog, "Escape");
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return VisibleWindows().size() == 1; }));
    EXPECT_EQ(ReadAll(doc), theirs) << "the other program's text is kept";
    EXPECT_EQ(ExitFromMenu(program, w), 0);
}

TEST_F(ProgramTest, ADocumentOverTheSizeLimitIsRefusedWithABoxAndTheProgramGoesOn) {
    const fs::path doc = m_home.Docs() / "huge.pwk";
    std::ofstream(doc, std::ios::binary) << "<vekPallwickDataFile/>";
    fs::resize_file(doc, 100ull << 20); // sparse
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {doc.string()}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w)) << program.Errors();
    CWindow box;
    ASSERT_TRUE(WaitForBox(w, box)) << program.Errors();
    Screenshot("program-document-too-large");
    Keys(box, "Return");
    ASSERT_TRUE(WaitForWindowNamed("Untitled - vekPallwick", w)) << "a fresh document";
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return VisibleWindows().size() == 1; }));
    EXPECT_EQ(ExitFromMenu(program, w), 0);
}

TEST_F(ProgramTest, AFolderWhereTheSettingsLockGoesIsNamed) {
    const fs::path folder = m_home.Hive().string() + ".lock";
    fs::create_directories(folder);
    const fs::path doc = m_home.Docs() / "start.pwk";
    fs::copy_file(SourceDir() / "res" / "sample.pwk", doc);
    CProgram program;
    // Opening a document adds it to the recent files, a settings write.
    ASSERT_TRUE(program.Start(m_home, {doc.string()}));
    CWindow w;
    ASSERT_TRUE(WaitForWindowNamed("start.pwk - vekPallwick", w)) << program.Errors();
    // A box says it too, over the main window.
    CWindow box;
    ASSERT_TRUE(WaitForBox(w, box)) << program.Errors();
    Screenshot("program-settings-folder-in-the-way");
    Keys(box, "Return");
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return VisibleWindows().size() == 1; }));
    EXPECT_EQ(ExitFromMenu(program, w), 0);
    const std::string said = program.Errors();
    EXPECT_NE(said.find(folder.string() + " is a folder, where the settings' lock file goes"),
              std::string::npos)
        << said;
}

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

TEST_F(ProgramTest, HelpTopicsShowsTheBookAtItsMainTopic) {
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w));
    MenuKeys(w, "alt+h", "Return");
    CWindow help;
    const bool shown = WaitForWindowNamed("Working with vekPallwick", help);
    Screenshot("program-help");
    ASSERT_TRUE(shown) << program.Errors();
    Screenshot("program-help");
    MenuKeys(w, "alt+h", "a");
    CWindow about;
    ASSERT_TRUE(WaitForWindowNamed("About vekPallwick", about)) << program.Errors();
    Screenshot("program-about");
    Keys(about, "Escape");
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

TEST_F(ProgramTest, TheOpenDialogStartsInTheFolderOfTheDocumentShown) {
    // The program runs in another folder than the document's.
    const fs::path folder = m_home.Docs() / "portfolios";
    fs::create_directories(folder);
    fs::copy_file(SourceDir() / "res" / "sample.pwk", folder / "start.pwk");
    fs::copy_file(SourceDir() / "res" / "sample.pwk", folder / "other.pwk");
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {(folder / "start.pwk").string()}));
    CWindow w;
    ASSERT_TRUE(WaitForWindowNamed("start.pwk - vekPallwick", w)) << program.Errors();
    Keys(w, "ctrl+o");
    CWindow dialog;
    ASSERT_TRUE(WaitForWindowNamed("Open", dialog)) << program.Errors();
    // A bare name in the dialog's location line is read in the folder the dialog shows.
    SlowKeys(dialog, "ctrl+l");
    Type(dialog, "other.pwk");
    Screenshot("program-open-dialog");
    Keys(dialog, "Return");
    ASSERT_TRUE(WaitForWindowNamed("other.pwk - vekPallwick", w)) << program.Errors();
    EXPECT_EQ(ExitFromMenu(program, w), 0);
}

TEST_F(ProgramTest, TheInstalledProgramFindsItsHelpAndEngine) {
    const fs::path prefix = m_home.Dir() / "prefix";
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
    EXPECT_NE(ReadAll(prefix / "share/applications/vekPallwick.desktop")
                  .find("Exec=\"" + (prefix / "bin/vekPallwick").string() + "\" %f"),
              std::string::npos);
    // The installed engine reads the installed sample data.
    EXPECT_NE(Shell("'" + (prefix / "bin/vekengine").string() + "' --help")
                  .find("/bin/../share/vekPallwick/engine-data"),
              std::string::npos);

    // The installed program shows the installed help book.
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {}, {}, true, prefix / "bin" / "vekPallwick"));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w)) << program.Errors();
    MenuKeys(w, "alt+h", "Return");
    CWindow help;
    ASSERT_TRUE(WaitForWindowNamed("Working with vekPallwick", help)) << program.Errors();
    EXPECT_EQ(ExitFromMenu(program, w), 0);
}

TEST_F(ProgramTest, CtrlPOpensThePrintPreviewItsMenuItemShows) {
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w));
    Keys(w, "ctrl+p");
    CWindow preview;
    ASSERT_TRUE(WaitForWindowNamed("Print Preview", preview)) << program.Errors();
    Screenshot("program-preview");
    // Its Close button.
    SlowKeys(preview, "alt+c");
    EXPECT_EQ(ExitFromMenu(program, w), 0);
}

// Whether the printed text has each of the texts as a string of its own.
testing::AssertionResult ShowsEvery(const std::vector<std::string>& shown,
                                    const std::vector<std::string>& texts) {
    std::string missing;
    for (const std::string& text : texts)
        if (std::find(shown.begin(), shown.end(), text) == shown.end())
            missing += " " + text;
    if (missing.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "not printed:" << missing;
}

TEST_F(ProgramTest, PrintToAFileWritesEveryRowOfTheActivePortfolio) {
    const fs::path out = m_home.Dir() / "printed.ps";
    CProgram program;
    ASSERT_TRUE(program.Start(
        m_home, {"--print-to", (SourceDir() / "res" / "sample.pwk").string(), out.string()}));
    EXPECT_EQ(program.Wait(kProgramEnds), 0) << program.Errors();
    ASSERT_TRUE(fs::exists(out));
    const std::string ps = ReadAll(out);
    EXPECT_EQ(ps.rfind("%!PS", 0), 0u);
    EXPECT_GT(PostScriptPageCount(ps), 0);
    // The first tab ("Growth") with its three rows and their values as the file holds them:
    // symbol, source, purchase date and price, shares, fees, cost, the custom text.
    const std::vector<std::string> shown = PostScriptStrings(ps);
    EXPECT_TRUE(ShowsEvery(shown, {"Symbol", "Buy Qty", "Cost", "Custom Text1"}));
    EXPECT_TRUE(ShowsEvery(
        shown, {"ACME", "YAHOO", "15-Mar-24", "24.100", "200", "9.95", "4829.95", "Core"}));
    EXPECT_TRUE(ShowsEvery(shown, {"DYNX", "03-Jun-24", "48.000", "50", "2409.95", "60.000"}));
    EXPECT_TRUE(ShowsEvery(shown, {"KSTL", "10-Jan-25", "40.500", "100", "4050.00", "Hedge"}));
    // The engine (the sample data, prices kept still) was asked before the page was printed:
    // names, exchange, last prices, values and gains as the window shows them.
    EXPECT_TRUE(ShowsEvery(
        shown, {"Acme Widgets Sample Corp", "SMPX", "29.300", "5860.00", "1,030.05", "21.33%"}));
    EXPECT_TRUE(ShowsEvery(shown, {"Dynamix Robotics Sample Inc", "56.280", "2814.00"}));
    EXPECT_TRUE(ShowsEvery(shown, {"Kestrel Aero Sample Holdings", "37.720", "6.86%"}));
    EXPECT_FALSE(ShowsEvery(shown, {"-100.00%"}));
    // The other tabs are not printed.
    EXPECT_FALSE(ShowsEvery(shown, {"CRNR"}));
    EXPECT_FALSE(ShowsEvery(shown, {"HRBR"}));
    if (const char* dir = std::getenv("PWK_SCREENSHOT_DIR"))
        Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r60 -sOutputFile=" +
              std::string(dir) + "/printed-%d.png " + out.string());

    // --print goes to the default printer, which $PRINTER names.
    const fs::path out2 = m_home.Dir() / "default.ps";
    CProgram print;
    ASSERT_TRUE(print.Start(m_home, {"--print", (SourceDir() / "res" / "sample.pwk").string()},
                            {{"PRINTER", out2.string()}}));
    EXPECT_EQ(print.Wait(kProgramEnds), 0) << print.Errors();
    ASSERT_TRUE(fs::exists(out2));
    EXPECT_TRUE(ShowsEvery(PostScriptStrings(ReadAll(out2)), {"ACME", "DYNX", "KSTL"}));
}

// One printed page rendered by ghostscript at 72 dots per inch.
struct CRenderedPage {
    int width = 0;
    int height = 0;
    std::string rgb; // 3 bytes a pixel, rows from the top
    const unsigned char* At(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(rgb.data()) + (y * width + x) * 3;
    }
    bool IsWhite(int x, int y) const {
        const unsigned char* p = At(x, y);
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
};

CRenderedPage RenderPage(const fs::path& ps, int page, const fs::path& out) {
    Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -dFirstPage=" +
          std::to_string(page) + " -dLastPage=" + std::to_string(page) + " -sOutputFile='" +
          out.string() + "' '" + ps.string() + "'");
    CRenderedPage image;
    std::istringstream in(ReadAll(out));
    std::string magic, word;
    in >> magic;
    std::vector<int> numbers;
    while (numbers.size() < 3 && in >> word) {
        if (word[0] == '#') {
            std::getline(in, word);
            continue;
        }
        numbers.push_back(std::stoi(word));
    }
    if (magic != "P6" || numbers.size() < 3)
        return image;
    in.get();
    image.width = numbers[0];
    image.height = numbers[1];
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    in.read(image.rgb.data(), static_cast<std::streamsize>(image.rgb.size()));
    return image;
}

TEST_F(ProgramTest, PrintedPagesRepeatTheSymbolColumnAndShowNoSelectionNorTheEmptyRow) {
    if (Shell("command -v gs").empty())
        GTEST_SKIP() << "ghostscript is not installed";
    const fs::path out = m_home.Dir() / "pages.ps";
    CProgram program;
    ASSERT_TRUE(program.Start(
        m_home, {"--print-to", (SourceDir() / "res" / "sample.pwk").string(), out.string()}));
    ASSERT_EQ(program.Wait(kProgramEnds), 0) << program.Errors();
    const std::string ps = ReadAll(out);
    const int pages = PostScriptPageCount(ps);
    // The columns take more than one page across.
    ASSERT_GE(pages, 2);
    // The locked Symbol column on every page: its heading and each row's symbol once a page.
    const std::vector<std::string> shown = PostScriptStrings(ps);
    for (const char* text : {"Symbol", "ACME", "DYNX", "KSTL"})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), text), pages) << text;

    for (int page = 1; page <= pages; ++page) {
        const CRenderedPage image = RenderPage(out, page, m_home.Dir() / "page.ppm");
        ASSERT_GT(image.width, 0);
        // The heading band: the first rows of pixels filled across the table's width.
        std::vector<int> filled(static_cast<size_t>(image.height), 0);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (!image.IsWhite(x, y))
                    ++filled[static_cast<size_t>(y)];
        const int tableWidth = *std::max_element(filled.begin(), filled.end());
        int headingTop = -1, headingBottom = -1, bottom = -1;
        bool selectedColour = false;
        for (int y = 0; y < image.height; ++y) {
            if (filled[static_cast<size_t>(y)] > 0)
                bottom = y;
            if (filled[static_cast<size_t>(y)] > tableWidth * 8 / 10 &&
                (headingBottom < 0 || headingBottom == y - 1)) {
                if (headingTop < 0)
                    headingTop = y;
                headingBottom = y;
            }
            // No heading or cell in the selection's blue.
            for (int x = 0; x < image.width; ++x) {
                const unsigned char* p = image.At(x, y);
                if (p[2] > 200 && p[2] - p[0] > 40)
                    selectedColour = true;
            }
        }
        EXPECT_FALSE(selectedColour) << "page " << page;
        ASSERT_GE(headingTop, 0) << "page " << page;
        // The heading and the three positions, each as high as the heading: no empty row below.
        const double lines = static_cast<double>(bottom - headingTop + 1) /
                             static_cast<double>(headingBottom - headingTop + 1);
        EXPECT_NEAR(lines, 4.0, 0.5) << "page " << page;
    }
}

TEST_F(ProgramTest, APortfolioLongerThanAPagePrintsOnSeveralPagesWithEveryRow) {
    // 120 rows on the first tab, a second tab that is not printed.
    const fs::path doc = m_home.Docs() / "long.pwk";
    std::vector<std::string> symbols;
    {
        std::ofstream out(doc);
        out << "<vekPallwickDataFile>\n   <Grid Title=\"Long\">\n"
               "      <ColumnSettings Value=\"\"/>\n      <ColumnWidths Value=\"\"/>\n";
        for (int i = 0; i < 120; ++i) {
            symbols.push_back("S" + std::to_string(1000 + i));
            out << "      <Data Symbol=\"" << symbols.back() << "\" Source=\"YAHOO\" Quantity=\""
                << i + 1 << "\" Price=\"10\" Fees=\"0\" Date=\"45366\"/>\n";
        }
        out << "   </Grid>\n   <Grid Title=\"Other\">\n      <Data Symbol=\"OTHR\"/>\n"
               "   </Grid>\n</vekPallwickDataFile>\n";
    }
    const fs::path sampleOut = m_home.Dir() / "sample.ps";
    const fs::path out = m_home.Dir() / "long.ps";
    CProgram sample, program;
    ASSERT_TRUE(sample.Start(
        m_home, {"--print-to", (SourceDir() / "res" / "sample.pwk").string(), sampleOut.string()}));
    EXPECT_EQ(sample.Wait(kProgramEnds), 0) << sample.Errors();
    // The "file:" form of a file printer.
    ASSERT_TRUE(program.Start(m_home, {"/pt", doc.string(), "file:" + out.string()}));
    EXPECT_EQ(program.Wait(kProgramEnds), 0) << program.Errors();
    const std::string ps = ReadAll(out);
    // The same columns over more rows: more pages than three rows take.
    const int samplePages = PostScriptPageCount(ReadAll(sampleOut));
    EXPECT_GT(samplePages, 0);
    EXPECT_GE(PostScriptPageCount(ps), 2 * samplePages);
    const std::vector<std::string> shown = PostScriptStrings(ps);
    EXPECT_TRUE(ShowsEvery(shown, symbols));
    // Each symbol once a band of columns (the locked Symbol column is on every page): the rows
    // are split into pages, not repeated.
    for (const char* symbol : {"S1000", "S1059", "S1119"})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), symbol), samplePages) << symbol;
    EXPECT_TRUE(ShowsEvery(shown, {"120"}));
    EXPECT_FALSE(ShowsEvery(shown, {"OTHR"}));
    if (const char* dir = std::getenv("PWK_SCREENSHOT_DIR"))
        Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r60 -sOutputFile=" +
              std::string(dir) + "/printed-long-%d.png " + out.string());
}

// The text with every run of white space (and HTML line breaks of the help book) as one space.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (space && (out.empty() || out.back() == ' '))
            continue;
        out += space ? ' ' : c;
    }
    return out;
}

TEST_F(ProgramTest, APrintThatCannotBeDoneEndsWithinSecondsWithAMessage) {
    const std::string doc = (SourceDir() / "res" / "sample.pwk").string();
    // No print service can be reached.
    const std::map<std::string, std::string> noService = {
        {"CUPS_SERVER", (m_home.Dir() / "no-cups.sock").string()}};
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string message;
    } const cases[] = {
        {{"--print-to", doc, (m_home.Dir() / "out.pdf").string()}, noService, "PDF"},
        {{"--print-to", doc, (m_home.Dir() / "OUT.PDF").string()}, noService, "PDF"},
        {{"--print-to", doc, "NoSuchPrinter"}, noService, "no printer named 'NoSuchPrinter'"},
        {{"/pt", doc, "NoSuchPrinter"}, noService, "no printer named 'NoSuchPrinter'"},
    };
    for (const Case& c : cases) {
        CProgram program;
        ASSERT_TRUE(program.Start(m_home, c.args, c.env));
        const int code = program.Wait(30000);
        EXPECT_NE(code, -1) << c.args.back() << ": still running";
        EXPECT_NE(code, 0) << c.args.back();
        EXPECT_NE(program.Errors().find(c.message), std::string::npos)
            << c.args.back() << ": " << program.Errors();
        EXPECT_FALSE(fs::exists(m_home.Dir() / "out.pdf"));
        EXPECT_TRUE(VisibleWindows().empty());
    }

    // The usage, the README and the help book say the same about what is written where.
    CProgram help;
    ASSERT_TRUE(help.Start(m_home, {"--help"}, {}, false));
    ASSERT_EQ(help.Wait(kProgramEnds), 0);
    for (const std::string& text :
         {OneLine(help.Output()), OneLine(ReadAll(SourceDir() / "README.md")),
          OneLine(ReadAll(SourceDir() / "res" / "help" / "Pallwick.htm"))}) {
        EXPECT_NE(text.find(".ps"), std::string::npos) << text;
        EXPECT_NE(text.find("PDF file is not written"), std::string::npos) << text;
        EXPECT_NE(text.find(".pdf"), std::string::npos) << text;
        EXPECT_NE(text.find("is refused"), std::string::npos) << text;
        EXPECT_NE(text.find("exit code 1"), std::string::npos) << text;
    }
}

TEST_F(ProgramTest, PrintingADamagedFileTellsOfTheErrorAndAsksNothingAtItsEnd) {
    // Two rows, then the file breaks off.
    const fs::path doc = m_home.Docs() / "damaged.pwk";
    {
        std::ofstream out(doc);
        out << "<vekPallwickDataFile>\n   <Grid Title=\"Cut\">\n"
               "      <Data Symbol=\"ACME\" Quantity=\"5\"/>\n"
               "      <Data Symbol=\"DYNX\" Quantity=\"7\"/>\n      <Data Sym";
    }
    const fs::path out = m_home.Dir() / "damaged.ps";
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {"--print-to", doc.string(), out.string()}));
    // The parse error's box: answered, the rows read so far are printed and the run ends
    // without a question about saving them.
    CWindow box;
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] {
        const auto windows = VisibleWindows();
        if (windows.empty())
            return false;
        box = windows.front();
        return true;
    })) << program.Errors();
    Screenshot("program-print-damaged");
    // The box stands alone: the main window of a print run is never shown.
    EXPECT_EQ(VisibleWindows().size(), 1u);
    EXPECT_LT(box.width, 800) << box.name;
    Keys(box, "Return");
    EXPECT_EQ(program.Wait(kProgramEnds), 0)
        << "still running: " << VisibleWindows().size() << " windows open";
    const std::vector<std::string> shown = PostScriptStrings(ReadAll(out));
    EXPECT_TRUE(ShowsEvery(shown, {"ACME", "DYNX"}));
}

// An X server of the test's own (and, when asked, the openbox window manager on it), so that
// a window manager placing and decorating windows reaches no other test. The test's own
// commands (xdotool) and the programs it starts use it while it lives.
class CPrivateDisplay {
public:
    explicit CPrivateDisplay(bool bWindowManager) {
        if (const char* old = std::getenv("DISPLAY"))
            m_strOld = old;
        for (int n = 70; n < 200 && m_strName.empty(); ++n) {
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
                fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
                continue;
            const std::string name = ":" + std::to_string(n);
            // Without -noreset the server resets whenever its last client leaves, and each
            // look for a window is a client that comes and goes: a program connecting during
            // such a reset is dropped and ends with "Unable to initialize GTK+".
            m_xvfb = Spawn(
                {"Xvfb", name, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"}, "");
            if (WaitFor(NoLoop{}, [&] {
                    return Shell("xdpyinfo -display " + name +
                                 " >/dev/null 2>&1 && "
                                 "echo up") == "up";
                }))
                m_strName = name;
            else
                Stop(m_xvfb);
        }
        if (m_strName.empty())
            return;
        ::setenv("DISPLAY", m_strName.c_str(), 1);
        if (bWindowManager) {
            m_wm = Spawn({"openbox", "--sm-disable"}, m_strName);
            m_bReady = WaitFor(NoLoop{}, [&] {
                return Shell("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                           .find("window id") != std::string::npos;
            });
        } else {
            m_bReady = true;
        }
    }
    ~CPrivateDisplay() {
        Stop(m_wm);
        Stop(m_xvfb);
        if (m_strOld.empty())
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", m_strOld.c_str(), 1);
    }
    bool IsReady() const { return m_bReady; }

private:
    static pid_t Spawn(const std::vector<std::string>& args, const std::string& display) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!display.empty())
                ::setenv("DISPLAY", display.c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }
    static void Stop(pid_t& pid) {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

    std::string m_strOld;
    std::string m_strName;
    pid_t m_xvfb = -1;
    pid_t m_wm = -1;
    bool m_bReady = false;
};

// Where a top-level window stands on the screen with the frame the window manager draws
// around it (none without one).
struct COuterRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const COuterRect&) const = default;
};

COuterRect OuterRect(const CWindow& w) {
    COuterRect r;
    const std::string info = Shell("xwininfo -id " + w.id);
    auto field = [&](const char* name) {
        const size_t at = info.find(name);
        return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + std::strlen(name));
    };
    r.x = field("Absolute upper-left X:");
    r.y = field("Absolute upper-left Y:");
    r.width = field("Width:");
    r.height = field("Height:");
    // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    const std::string extents = Shell("xprop -id " + w.id + " _NET_FRAME_EXTENTS");
    int left = 0, right = 0, top = 0, bottom = 0;
    const size_t eq = extents.find('=');
    if (eq != std::string::npos)
        std::sscanf(extents.c_str() + eq + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
    r.x -= left;
    r.y -= top;
    r.width += left + right;
    r.height += top + bottom;
    return r;
}

std::string Describe(const COuterRect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
           "+" + std::to_string(r.y);
}

// The main window of a start, once it stands still where it was put.
bool SettledMainWindow(CWindow& w, COuterRect& rect) {
    if (!WaitForMainWindow(w))
        return false;
    COuterRect last{-1, -1, -1, -1};
    int same = 0;
    return WaitFor(
        NoLoop{},
        [&] {
            // The largest window again: a start may show a smaller one first.
            const CWindow now = MainWindow();
            if (now.width < 400)
                return false;
            w = now;
            rect = OuterRect(w);
            same = rect == last ? same + 1 : 0;
            last = rect;
            return same >= 6;
        },
        30000);
}

TEST_F(ProgramTest, EveryStartBuildsTheSameLayoutWhollyOnTheScreen) {
    for (const bool wm : {false, true}) {
        SCOPED_TRACE(wm ? "with openbox" : "without a window manager");
        CPrivateDisplay display(wm);
        ASSERT_TRUE(display.IsReady()) << "Xvfb and openbox (scripts/install-deps.sh)";
        CProgramHome home;
        COuterRect first;
        for (int start = 0; start < 3; ++start) {
            CProgram program;
            ASSERT_TRUE(program.Start(home, {}));
            CWindow w;
            COuterRect rect;
            ASSERT_TRUE(SettledMainWindow(w, rect))
                << "start " << start << " running " << program.IsRunning() << " windows "
                << VisibleWindows().size() << " " << Describe(rect) << "\n"
                << program.Errors();
            Screenshot(std::string("program-layout-") + (wm ? "openbox-" : "bare-") +
                       std::to_string(start));
            EXPECT_GE(rect.x, 0) << Describe(rect);
            EXPECT_GE(rect.y, 0) << Describe(rect);
            EXPECT_LE(rect.x + rect.width, 1280) << Describe(rect);
            EXPECT_LE(rect.y + rect.height, 800) << Describe(rect);
            if (start == 0)
                first = rect;
            else
                EXPECT_EQ(Describe(rect), Describe(first)) << "start " << start;
            // The user moves and sizes the window; the next start does not bring that back.
            Shell("xdotool windowsize " + w.id + " 700 500; xdotool windowmove " + w.id +
                  " 200 150");
            ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return OuterRect(w).width < 900; }));
            EXPECT_EQ(ExitFromMenu(program, w), 0) << program.Errors();
        }
        // Nothing of the layout went into the settings.
        const std::string hive = ReadAll(home.Hive());
        for (const char* value : {"DockLayout", "Placement", "\\Workspace"})
            EXPECT_EQ(hive.find(value), std::string::npos) << value << " in\n" << hive;
    }
}

// The dialog of the program titled so, once it shows.
bool WaitForWindowTitled(const std::string& title, CWindow& found) {
    return WaitFor(NoLoop{}, [&] {
        for (const CWindow& v : VisibleWindows())
            if (v.name == title) {
                found = v;
                return true;
            }
        return false;
    });
}

bool WindowShown(const CWindow& w) {
    for (const CWindow& v : VisibleWindows())
        if (v.id == w.id)
            return true;
    return false;
}

bool HasState(const CXWindowHints& hints, const std::string& state) {
    return std::find(hints.states.begin(), hints.states.end(), state) != hints.states.end();
}

TEST_F(ProgramTest, UnderAWindowManagerTheWindowIsPlacedAsAnyAndDialogsStayWithIt) {
    CPrivateDisplay display(true);
    ASSERT_TRUE(display.IsReady()) << "Xvfb and openbox (scripts/install-deps.sh)";
    CProgramHome home;
    CProgram program;
    ASSERT_TRUE(program.Start(home, {}));
    CWindow w;
    COuterRect rect;
    ASSERT_TRUE(SettledMainWindow(w, rect)) << program.Errors();
    Screenshot("program-placed-openbox");
    // Laid out at its own size from the start: the toolkit has nothing to complain of.
    EXPECT_EQ(program.Errors().find("Gtk-CRITICAL"), std::string::npos) << program.Errors();
    // Smaller than the screen, the window is placed by the window manager with room on every
    // side, not pushed into the bottom-right corner.
    ASSERT_LT(rect.width, 1280);
    ASSERT_LT(rect.height, 800);
    EXPECT_GT(rect.x, 0) << Describe(rect);
    EXPECT_GT(rect.y, 0) << Describe(rect);
    EXPECT_LT(rect.x + rect.width, 1280) << Describe(rect);
    EXPECT_LT(rect.y + rect.height, 800) << Describe(rect);
    const unsigned long frame = std::stoul(w.id);

    // Each dialog belongs to the main window and has no task-bar entry of its own.
    const struct {
        const char* title;
        const char* menu;
        const char* item;
    } dialogs[] = {
        {"vekPallwick Preferences", "alt+v", "Down Down Down Down Return"},
        {"Rename Tab", "alt+e", "Return Down Return"},
        {"About vekPallwick", "alt+h", "a"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.title);
        MenuKeys(w, d.menu, d.item);
        CWindow dialog;
        ASSERT_TRUE(WaitForWindowTitled(d.title, dialog));
        const CXWindowHints hints = WindowHints(std::stoul(dialog.id));
        EXPECT_EQ(hints.transientFor, frame);
        EXPECT_TRUE(HasState(hints, "_NET_WM_STATE_SKIP_TASKBAR"));
        EXPECT_EQ(hints.type, "_NET_WM_WINDOW_TYPE_DIALOG");
        EXPECT_FALSE(HasState(WindowHints(frame), "_NET_WM_STATE_SKIP_TASKBAR"))
            << "the main window keeps its entry";
        Keys(dialog, "Escape");
        ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return !WindowShown(dialog); }));
    }

    // The window manager minimizes a modal dialog, and the main window with it, though the
    // dialog asks for no minimize box: both come back at once.
    MenuKeys(w, "alt+v", "Down Down Down Down Return");
    CWindow dialog;
    ASSERT_TRUE(WaitForWindowTitled("vekPallwick Preferences", dialog));
    const unsigned long dialogId = std::stoul(dialog.id);
    CXMapWatch mapped(dialogId);
    Shell("xdotool windowminimize " + dialog.id);
    EXPECT_TRUE(WaitFor(NoLoop{},
                        [&] {
                            const std::string events = mapped.Events();
                            const size_t unmapped = events.find('U');
                            return unmapped != std::string::npos &&
                                   events.find('M', unmapped) != std::string::npos;
                        }))
        << "minimized and back: " << mapped.Events();
    EXPECT_TRUE(WaitFor(NoLoop{}, [&] { return IsOnScreen(dialogId) && IsOnScreen(frame); }))
        << "the dialog and the main window on the screen";
    Screenshot("program-dialog-minimized-openbox");
    Keys(dialog, "Escape");
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return !WindowShown(dialog); }));
    EXPECT_EQ(ExitFromMenu(program, w), 0) << program.Errors();
}

// The lines of a program's standard error that the toolkit's complaints and wx's debug
// messages make.
std::vector<std::string> ToolkitNoise(const std::string& said) {
    std::vector<std::string> noise;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Gtk-CRITICAL") != std::string::npos ||
            line.find("Debug:") != std::string::npos)
            noise.push_back(line);
    return noise;
}

TEST_F(ProgramTest, AStartTheHelpAndAPrintToAFileLeaveNoToolkitNoiseOnTheStandardError) {
    for (const bool wm : {false, true}) {
        SCOPED_TRACE(wm ? "with openbox" : "without a window manager");
        CPrivateDisplay display(wm);
        ASSERT_TRUE(display.IsReady()) << "Xvfb and openbox (scripts/install-deps.sh)";
        CProgramHome home;
        CProgram program;
        ASSERT_TRUE(program.Start(home, {}));
        CWindow w;
        ASSERT_TRUE(WaitForMainWindow(w)) << program.Errors();
        Keys(w, "F1");
        CWindow help;
        ASSERT_TRUE(WaitForWindowNamed("Working with vekPallwick", help)) << program.Errors();
        Screenshot(std::string("program-quiet-help-") + (wm ? "openbox" : "bare"));
        EXPECT_EQ(ExitFromMenu(program, w), 0);
        EXPECT_EQ(ToolkitNoise(program.Errors()), std::vector<std::string>{});
    }
    const fs::path out = m_home.Dir() / "quiet.ps";
    CProgram print;
    ASSERT_TRUE(print.Start(
        m_home, {"--print-to", (SourceDir() / "res" / "sample.pwk").string(), out.string()}));
    EXPECT_EQ(print.Wait(kProgramEnds), 0) << print.Errors();
    EXPECT_TRUE(fs::exists(out));
    EXPECT_EQ(ToolkitNoise(print.Errors()), std::vector<std::string>{});
}

} // namespace
} // namespace testsupport
