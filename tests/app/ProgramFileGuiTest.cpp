// The built program started as a user starts it (ProgramFixture.h): documents saved under a
// new name and opened again, a save over a file another program changed, a document too large,
// the settings' lock file, and the Open dialog's folder.
#include "support/ProgramFixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {
namespace {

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

} // namespace
} // namespace testsupport
