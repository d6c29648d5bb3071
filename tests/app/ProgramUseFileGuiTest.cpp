// The program used in this test program (ProgramUseGuiTest.cpp): File > Save and what goes
// wrong with a save, a recent file or the settings' file, and a column layout saved with the
// document.
#include "support/ProgramUseFixture.h"

namespace testsupport {
namespace {

// ---- Customize

TEST_F(ProgramUse, CustomizeShowsAnOptionalColumnMovesOneAndTheSavedLayoutComesBack) {
    OpenSample("layout.pwk");
    CDGridPFolio* grid = ActiveGrid();
    ASSERT_NE(grid, nullptr);
    const int columns = grid->GetNumberCols();
    std::string shownHeading, movedHeading;
    CWhenShown<CGridPrefsDlg> customize([&](CGridPrefsDlg* dlg) {
        // The first optional column of the hidden list goes to the end of the shown list;
        // the second shown column moves one place down.
        int optional = -1;
        for (unsigned int n = 0; n < dlg->GetHiddenList()->GetCount() && optional < 0; ++n)
            if (dlg->GetHiddenList()->GetString(n).StartsWith("~"))
                optional = static_cast<int>(n);
        ASSERT_GE(optional, 0) << "no optional column to show";
        shownHeading = dlg->GetHidden()[static_cast<size_t>(optional)];
        movedHeading = dlg->GetShown()[1];
        ClickListEntry(dlg->GetShownList(), 1);
        Click(dlg->GetDownButton());
        EXPECT_EQ(dlg->GetShown()[2], movedHeading);
        ClickListEntry(dlg->GetHiddenList(), optional);
        Click(dlg->GetShowButton());
        EXPECT_EQ(dlg->GetShown().back(), shownHeading);
        ClickToEnd(dlg, dlg->FindWindow(wxID_OK));
    });
    // Right click on a heading, Customize.
    ChooseFromMenu(HeadingScreen(grid, FID_SYMBOL), 1);
    ASSERT_TRUE(WaitFor([&] { return customize.Ran(); })) << "no Customize window";
    ASSERT_TRUE(WaitFor([&] { return grid->GetNumberCols() == columns + 1; }));
    EXPECT_EQ(grid->QuickGetText(columns, -1), shownHeading);
    // The Symbol column leads, ahead of the list: the second listed is the grid's third.
    EXPECT_EQ(grid->QuickGetText(3, -1), movedHeading);
    EXPECT_TRUE(View().GetDocument()->IsModified());
    const std::string placement = grid->m_columns.FormatPlacement();

    // Saved, another document opened, then this one again: the layout is back.
    ASSERT_TRUE(ChooseMenuItem(ID_FILE_SAVE));
    ASSERT_TRUE(WaitFor([&] { return !View().GetDocument()->IsModified(); }));
    OpenSample("other.pwk");
    EXPECT_EQ(ActiveGrid()->GetNumberCols(), columns);
    OpenFile(m_doc.parent_path() / "layout.pwk");
    grid = ActiveGrid();
    EXPECT_EQ(grid->GetNumberCols(), columns + 1);
    EXPECT_EQ(grid->m_columns.FormatPlacement(), placement);
    EXPECT_EQ(grid->QuickGetText(columns, -1), shownHeading);
    EXPECT_EQ(grid->QuickGetText(3, -1), movedHeading);
    if (const char* dir = std::getenv("PWK_SCREENSHOT_DIR"))
        std::system((std::string("import -window root ") + dir + "/customized.png").c_str());
}

// ---- File > Save on a document saved and unchanged

// The file's inode: each write replaces the file by a new one.
ino_t FileInode(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(ProgramCommands, SaveStaysEnabledAndWritesTheFileAfterAnOpenAndAfterASave) {
    OpenSample("save-unchanged.pwk");
    ASSERT_FALSE(View().GetDocument()->IsModified());
    CDGridPFolio* grid = ActiveGrid();
    // Each way of saving, one after the other: the first right after the open, the others
    // right after the save before.
    const struct {
        const char* what;
        std::function<bool()> save;
    } ways[] = {
        {"Ctrl+S",
         [&] {
             FocusAndWait(GridWindow(grid)->GetGridWindow());
             PressKey('S', wxMOD_CONTROL);
             return true;
         }},
        {"the toolbar's Save", [] { return ClickTool(ID_FILE_SAVE); }},
        {"File > Save", [] { return ChooseMenuItem(ID_FILE_SAVE); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        EXPECT_FALSE(MenuItemGreyed(ID_FILE_SAVE));
        EXPECT_FALSE(ToolGreyed(ID_FILE_SAVE));
        const ino_t before = FileInode(m_doc);
        ASSERT_NE(before, 0u);
        ASSERT_TRUE(way.save());
        EXPECT_TRUE(WaitFor([&] { return FileInode(m_doc) != before; })) << "the file written";
        EXPECT_TRUE(OnlyTheFrameShown()) << "no question";
        EXPECT_EQ(Symbols(View().GetGrid(0)), kSampleRows);
        EXPECT_NE(testsupport::ReadAll(m_doc).find("Symbol=\"ACME\""), std::string::npos);
    }
}

// ---- The boxes of a failed save and of a recent file that is gone

// The texts of the toolkit's message box on the screen (its message, then its secondary text),
// or empty when none is shown.
std::string ShownMessageBoxText() {
    GtkWindow* dialog = ShownModalDialog();
    if (!dialog || !GTK_IS_MESSAGE_DIALOG(dialog))
        return std::string();
    gchar* text = nullptr;
    gchar* secondary = nullptr;
    g_object_get(dialog, "text", &text, "secondary-text", &secondary, nullptr);
    std::string shown = text ? text : "";
    if (secondary && *secondary)
        shown += std::string("\n") + secondary;
    g_free(text);
    g_free(secondary);
    return shown;
}

TEST_F(ProgramCommands, AFailedSaveAndARecentFileThatIsGoneNameTheFileAndTheReason) {
    const fs::path folder = g_home / "docs" / "gone-folder";
    fs::create_directories(folder);
    m_doc = folder / "gone.pwk";
    fs::copy_file(fs::path(PWK_SOURCE_DIR) / "res" / "sample.pwk", m_doc,
                  fs::copy_options::overwrite_existing);
    OpenFile(m_doc);
    // The box's text is read as it shows, and Return closes it.
    auto boxSays = [](std::string& said) {
        return std::make_unique<CKeysWhen>([] { return !ShownMessageBoxText().empty(); },
                                           [&said] {
                                               said = ShownMessageBoxText();
                                               wxUIActionSimulator sim;
                                               sim.Char(WXK_RETURN);
                                           });
    };
    // The document's folder goes; Save cannot write it.
    fs::remove_all(folder);
    std::string said;
    auto box = boxSays(said);
    ASSERT_TRUE(ChooseMenuItem(ID_FILE_SAVE));
    ASSERT_TRUE(WaitFor([&] { return box->Ran() && !ShownModalDialog(); }));
    EXPECT_EQ(said.rfind("The file could not be saved:", 0), 0u) << said;
    EXPECT_NE(said.find(m_doc.string()), std::string::npos) << said;
    EXPECT_NE(said.find("No such file or directory"), std::string::npos) << said;

    // The file, first of the recent files, is gone: opened from there, the box names it.
    View().GetDocument()->Modify(false);
    wxIdleEvent idle;
    Frame().ProcessWindowEvent(idle);
    said.clear();
    box = boxSays(said);
    ASSERT_TRUE(ChooseMenuItem(ID_FILE_MRU_FILE1));
    ASSERT_TRUE(WaitFor([&] { return box->Ran() && !ShownModalDialog(); }));
    EXPECT_EQ(said.rfind("File is invalid or does not exist", 0), 0u) << said;
    EXPECT_NE(said.find(m_doc.string()), std::string::npos) << said;
    EXPECT_NE(said.find("No such file or directory"), std::string::npos) << said;
    EXPECT_TRUE(WaitFor([] { return View().GetTabCount() == 1; })) << "a fresh document";
}

TEST_F(ProgramCommands, AFolderWhereTheSettingsLockFileGoesIsNamedInABox) {
    // The settings in a file of this test's own, where a folder stands in its lock file's place.
    const fs::path hive = g_home / "settings-in-the-way" / "registry.reg";
    const std::string lock = hive.string() + ".lock";
    fs::create_directories(lock);
    const std::string before = std::getenv("TORVAN_REGISTRY_HIVE");
    ::setenv("TORVAN_REGISTRY_HIVE", hive.c_str(), 1);
    std::string said;
    CKeysWhen box([] { return !ShownMessageBoxText().empty(); },
                  [&said] {
                      said = ShownMessageBoxText();
                      wxUIActionSimulator sim;
                      sim.Char(WXK_RETURN);
                  });
    // Opening a document writes the recent files.
    OpenSample("settings-in-the-way.pwk");
    const bool shown = WaitFor([&] { return box.Ran() && !ShownModalDialog(); });
    ::setenv("TORVAN_REGISTRY_HIVE", before.c_str(), 1);
    fs::remove_all(hive.parent_path());
    ASSERT_TRUE(shown) << "no box";
    EXPECT_NE(
        said.find("The settings cannot be saved: " + lock +
                  " is a folder, where the settings' lock file goes; move it out of the way."),
        std::string::npos)
        << said;
}

} // namespace
} // namespace testsupport
