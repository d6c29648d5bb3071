// The main frame under a real X server: its menus, toolbar, status bar and panes as built,
// the pane toggles, the greyed commands, the "Move Row To Tab" lists, and the clipboard keys
// of a focused editor.
#include "app/MainFramevekPallwick.h"
#include "app/Resource.h"
#include "app/vekPallwickDoc.h"
#include "app/vekPallwickView.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "support/TempHive.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace {

using testsupport::Settle;
using testsupport::WaitFor;

// menu is the index of the top-level menu in the bar (0 File to 3 Help), text the expected label
// with any accelerator after a tab, and id the framework command id.
struct MenuEntry {
    int menu;
    const char* text;
    UINT id;
};

class MainFrame : public testing::Test {
protected:
    void SetUp() override {
        m_manager = new wxDocManager;
        // The template registers itself with m_manager, which owns and deletes it.
        new wxDocTemplate(m_manager, "vekPallwick Files (*.pwk)", "*.pwk", "", "pwk",
                          "vekPallwick.Document", "vekPallwick View", CLASSINFO(CvekPallwickDoc),
                          CLASSINFO(CvekPallwickView));
        m_frame = new CMainFramevekPallwick;
        ASSERT_TRUE(m_frame->Create(m_manager, nullptr, wxID_ANY, "vekPallwick", wxDefaultPosition,
                                    wxSize(1000, 700)));
        // This makes the frame the application's main window before any test runs.
        wxTheApp->SetTopWindow(m_frame);
        // A new document with its view exists before each test, so the view-dependent commands
        // have a target.
        m_manager->CreateNewDocument();
        m_frame->Show();
        // Showing is asynchronous under X, so this waits for the frame to be mapped, then Settle
        // lets pending events run.
        ASSERT_TRUE(WaitFor([&] { return m_frame->IsShownOnScreen(); })) << "the frame shows";
        Settle();
    }
    void TearDown() override {
        // Passing true forces the close, so no save prompt can block teardown.
        m_manager->CloseDocuments(true);
        // Destroy is deferred. Settle lets it finish while the manager the frame was created with
        // still exists, and only then is the manager deleted.
        m_frame->Destroy();
        Settle();
        delete m_manager;
    }

    // A command as the keys send it (a menu item's state is not asked).
    void Send(UINT id) {
        // Ids are mapped with BCGPToWxId. ProcessWindowEvent runs the handler whether or not the
        // item is enabled.
        wxCommandEvent event(wxEVT_MENU, BCGPToWxId(id));
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
    }
    wxMenuItem* Item(UINT id) const { return m_frame->GetMenuBar()->FindItem(BCGPToWxId(id)); }
    bool EnabledAfterUpdate(UINT id) {
        // Update-UI handlers run first, so the enabled state reflects current focus and handlers.
        // A missing item counts as disabled.
        m_frame->GetMenuBar()->UpdateMenus();
        wxMenuItem* item = Item(id);
        return item && item->IsEnabled();
    }

    wxDocManager* m_manager = nullptr;
    CMainFramevekPallwick* m_frame = nullptr;
};

TEST_F(MainFrame, MenusHaveTheirTextsAndCommands) {
    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "&View");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Help");
    const MenuEntry entries[] = {
        {0, "&New\tCtrl+N", ID_FILE_NEW},
        {0, "&Open...\tCtrl+O", ID_FILE_OPEN},
        {0, "&Save\tCtrl+S", ID_FILE_SAVE},
        {0, "Save &As...", ID_FILE_SAVE_AS},
        {0, "&Print...\tCtrl+P", ID_FILE_PRINT_PREVIEW},
        {0, "P&rint Setup...", ID_FILE_PRINT_SETUP},
        {0, "Recent File", ID_FILE_MRU_FILE1},
        {0, "E&xit", ID_APP_EXIT},
        {1, "Add Tab", ID_ADD_TAB},
        {1, "Rename Tab", ID_RENAME_TAB},
        {1, "Cu&t\tCtrl+X", ID_EDIT_CUT},
        {1, "&Copy\tCtrl+C", ID_EDIT_COPY},
        {1, "&Paste\tCtrl+V", ID_EDIT_PASTE},
        {1, "Move Row Up", ID_MOVE_ROW_UP},
        {1, "Move Row Down", ID_MOVE_ROW_DOWN},
        {1, "Tabs", ID_MOVE_ROW_TO_TAB},
        {2, "&Toolbar", ID_VIEW_TOOLBAR},
        {2, "&Status Bar", ID_VIEW_STATUS_BAR},
        {2, "Summary (Totals)", ID_VIEW_SUMMARY},
        {2, "Field List", ID_VIEW_FIELDLIST},
        {2, "Preferences", ID_PREFERENCES},
        {3, "Help Topics", ID_HELP_INDEX},
        {3, "&About vekPallwick...", ID_APP_ABOUT},
    };
    for (const MenuEntry& e : entries) {
        wxMenu* menu = nullptr;
        wxMenuItem* item = bar->FindItem(BCGPToWxId(e.id), &menu);
        ASSERT_NE(item, nullptr) << e.text;
        EXPECT_EQ(item->GetItemLabel().utf8_string(), e.text);
        // The item lies in its menu or one of that menu's sub-menus.
        wxMenu* top = menu;
        // The walk goes up to the top-level menu, so an item inside a sub-menu still matches its
        // entry's menu index.
        while (top->GetParent())
            top = top->GetParent();
        EXPECT_EQ(top, bar->GetMenu(static_cast<size_t>(e.menu))) << e.text;
    }
    wxMenu* edit = bar->GetMenu(1);
    EXPECT_EQ(edit->FindItemByPosition(0)->GetItemLabel(), "Tabs");
    EXPECT_EQ(edit->FindItemByPosition(8)->GetItemLabel(), "Move Row To Tab");
    EXPECT_TRUE(Item(ID_VIEW_SUMMARY)->IsCheckable());
    // No recent file exists under the temporary hive main installs, so the first slot is greyed.
    EXPECT_FALSE(Item(ID_FILE_MRU_FILE1)->IsEnabled());
    // The status bar texts of the framework's prompts.
    EXPECT_EQ(Item(ID_FILE_NEW)->GetHelp(), "Create a new document");
    EXPECT_EQ(Item(ID_MOVE_ROW_UP)->GetHelp(), "Move Row Up");
}

TEST_F(MainFrame, ToolbarButtonsInOrderWithTheMoveRowToTabDropDown) {
    CBCGPToolBar& bar = m_frame->m_wndToolBar;
    // ID_SEPARATOR marks a gap. Index 10 is ID_MOVE_ROW_TO_TAB, the button checked below.
    const std::vector<UINT> expected = {
        ID_FILE_NEW,        ID_FILE_OPEN,  ID_FILE_SAVE,          ID_SEPARATOR,   ID_EDIT_CUT,
        ID_EDIT_COPY,       ID_EDIT_PASTE, ID_SEPARATOR,          ID_MOVE_ROW_UP, ID_MOVE_ROW_DOWN,
        ID_MOVE_ROW_TO_TAB, ID_SEPARATOR,  ID_FILE_PRINT_PREVIEW, ID_HELP_INDEX};
    ASSERT_EQ(bar.GetCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < bar.GetCount(); ++i) {
        CBCGPToolbarButton* button = bar.GetButton(i);
        if (expected[static_cast<size_t>(i)] == ID_SEPARATOR) {
            EXPECT_TRUE(button->IsSeparator()) << i;
        } else {
            EXPECT_EQ(button->m_nID, expected[static_cast<size_t>(i)]) << i;
        }
    }
    // The button must be the drop-down subclass, not a plain toolbar button.
    auto* move = dynamic_cast<CButtonMoveRowToTab*>(bar.GetButton(10));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->m_strText, "Move Row To Tab");
    ASSERT_EQ(move->GetCommands().size(), 1u);
    // Its single command is the placeholder that OnShowPopupMenu removes when the list opens (see
    // the last pop-up test).
    EXPECT_EQ(move->GetCommands()[0].nID, ID_TABS_PLACEHOLDER);
    wxAuiToolBarItem* tool = bar.FindTool(BCGPToWxId(ID_MOVE_ROW_TO_TAB));
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->HasDropDown());
    // Every button has an image.
    for (UINT id : expected) {
        if (id != ID_SEPARATOR) {
            // Each non-separator id is known from the count check above to have a tool.
            EXPECT_TRUE(bar.FindTool(BCGPToWxId(id))->GetBitmapBundle().IsOk()) << id;
        }
    }
}

TEST_F(MainFrame, StatusBarHasTheMessagePaneAndTheKeyIndicators) {
    CBCGPStatusBar& status = m_frame->m_wndStatusBar;
    // This is the message pane at index 0 plus the three key indicators at 1 to 3.
    EXPECT_EQ(status.GetFieldsCount(), 4);
    EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_CAPS), 1);
    EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_NUM), 2);
    EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_SCRL), 3);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
    EXPECT_EQ(m_frame->GetStatusBar(), &status);
}

TEST_F(MainFrame, FieldsAndSummaryShareOneDockWithSummaryActive) {
    // Both panes belong to one group: Fields first, Summary second and active.
    CBCGPDockGroup* group = m_frame->m_wndFieldList.GetDockGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(m_frame->m_wndTotalBar.GetDockGroup(), group);
    ASSERT_EQ(group->GetPaneCount(), 2);
    EXPECT_EQ(group->GetPane(0), &m_frame->m_wndFieldList);
    EXPECT_EQ(group->GetPane(1), &m_frame->m_wndTotalBar);
    EXPECT_EQ(group->GetActivePane(), &m_frame->m_wndTotalBar);
    EXPECT_EQ(m_frame->m_wndFieldList.GetCaption(), "Fields");
    EXPECT_EQ(m_frame->m_wndTotalBar.GetCaption(), "Summary");
    const wxAuiPaneInfo& dock = m_frame->GetDockManager().GetPane(group);
    EXPECT_EQ(dock.dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_TRUE(dock.IsShown());
}

TEST_F(MainFrame, ViewTogglesHideAndShowThePanesWithTheirCheckMarks) {
    for (UINT id : {ID_VIEW_SUMMARY, ID_VIEW_FIELDLIST}) {
        // The cast gives both branches of the conditional the common base type.
        CBCGPDockingControlBar& pane =
            id == ID_VIEW_SUMMARY ? static_cast<CBCGPDockingControlBar&>(m_frame->m_wndTotalBar)
                                  : m_frame->m_wndFieldList;
        m_frame->GetMenuBar()->UpdateMenus();
        EXPECT_TRUE(Item(id)->IsChecked()) << id;
        m_frame->ProcessCommand(BCGPToWxId(id));
        // A timeout is not fatal here; the next expectation reports it.
        WaitFor([&] { return !pane.IsVisible(); });
        EXPECT_FALSE(pane.IsVisible()) << id;
        m_frame->GetMenuBar()->UpdateMenus();
        EXPECT_FALSE(Item(id)->IsChecked()) << id;
        // The toggle stays enabled while its pane is hidden, so it can show the pane again.
        EXPECT_TRUE(Item(id)->IsEnabled()) << id;
        m_frame->ProcessCommand(BCGPToWxId(id));
        WaitFor([&] { return pane.IsVisible(); });
        EXPECT_TRUE(pane.IsVisible()) << id;
        m_frame->GetMenuBar()->UpdateMenus();
        EXPECT_TRUE(Item(id)->IsChecked()) << id;
    }
}

TEST_F(MainFrame, CommandsNothingHandlesAreGreyed) {
    // With focus on the frame and not in an editor, nothing handles Cut or Paste. Settle lets the
    // focus change arrive.
    m_frame->SetFocus();
    Settle();
    EXPECT_FALSE(EnabledAfterUpdate(ID_EDIT_CUT));
    EXPECT_FALSE(EnabledAfterUpdate(ID_EDIT_PASTE));
    // The toolbar's tools are updated separately from the menus, so they are checked separately.
    m_frame->m_wndToolBar.UpdateWindowUI();
    EXPECT_FALSE(m_frame->m_wndToolBar.GetToolEnabled(BCGPToWxId(ID_EDIT_CUT)));
    EXPECT_FALSE(m_frame->m_wndToolBar.GetToolEnabled(BCGPToWxId(ID_EDIT_PASTE)));
    // Handled ones stay enabled.
    EXPECT_TRUE(EnabledAfterUpdate(ID_VIEW_SUMMARY));
    EXPECT_TRUE(EnabledAfterUpdate(ID_FILE_NEW));
    EXPECT_TRUE(EnabledAfterUpdate(ID_APP_EXIT));
}

TEST_F(MainFrame, ClipboardAndUndoKeysReachAFocusedEditor) {
    auto* editor = new wxTextCtrl(m_frame, wxID_ANY, "hello", wxPoint(10, 10), wxSize(200, 24));
    editor->SetFocus();
    // Focus changes arrive asynchronously under X.
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == editor; }));
    // Selecting all makes Cut remove the whole "hello" and put it on the clipboard for the Paste
    // below.
    editor->SelectAll();
    // With an editor focused, Cut works on it (and its item is enabled).
    EXPECT_TRUE(EnabledAfterUpdate(ID_EDIT_CUT));
    Send(ID_EDIT_CUT);
    WaitFor([&] { return editor->GetValue().empty(); });
    EXPECT_EQ(editor->GetValue(), "");
    Send(ID_EDIT_PASTE);
    // The entry asks the clipboard and pastes when the answer comes.
    WaitFor([&] { return !editor->GetValue().empty(); });
    EXPECT_EQ(editor->GetValue(), "hello");
    // Undo is the editor's too: enabled and working where the editor can undo, greyed where
    // it cannot (a one-line GTK entry keeps no undo).
    if (editor->CanUndo()) {
        EXPECT_TRUE(EnabledAfterUpdate(ID_EDIT_UNDO));
        Send(ID_EDIT_UNDO);
        WaitFor([&] { return editor->GetValue().empty(); });
        EXPECT_EQ(editor->GetValue(), "");
    } else {
        EXPECT_FALSE(EnabledAfterUpdate(ID_EDIT_UNDO));
    }
    // The editor is removed before TearDown destroys the frame.
    editor->Destroy();
}

TEST_F(MainFrame, MoveRowToTabListsAreFilledBeforeTheyOpen) {
    // The Edit menu's pop-up: its "Tabs" item never shows; at most 300 pixels wide.
    CMenu menu;
    menu.AppendMenu(MF_STRING, ID_MOVE_ROW_TO_TAB, "Tabs");
    CBCGPPopupMenu fromMenu(menu);
    EXPECT_TRUE(m_frame->OnShowPopupMenu(&fromMenu));
    // -1 means the "Tabs" item is gone from the filled list.
    EXPECT_EQ(fromMenu.GetMenuBar()->CommandToIndex(ID_MOVE_ROW_TO_TAB), -1);
    EXPECT_EQ(fromMenu.GetMaxWidth(), 300);

    // The toolbar's drop-down: its placeholder never shows; no width limit.
    CMenu drop;
    drop.AppendMenu(MF_STRING, ID_TABS_PLACEHOLDER, "<TABS>");
    CButtonMoveRowToTab button(ID_MOVE_ROW_TO_TAB, &drop, -1, "Move Row To Tab", false);
    CBCGPPopupMenu fromButton(drop, &button);
    EXPECT_TRUE(m_frame->OnShowPopupMenu(&fromButton));
    EXPECT_EQ(fromButton.GetMenuBar()->CommandToIndex(ID_TABS_PLACEHOLDER), -1);
    // 0 means no width limit, unlike the 300 of the menu's pop-up.
    EXPECT_EQ(fromButton.GetMaxWidth(), 0);

    // Any other pop-up is left as it is.
    CMenu other;
    other.AppendMenu(MF_STRING, ID_ADD_TAB, "Add Tab");
    CBCGPPopupMenu plain(other);
    EXPECT_TRUE(m_frame->OnShowPopupMenu(&plain));
    // The single Add Tab item is left in place.
    EXPECT_EQ(plain.GetMenuItemCount(), 1);
    // A null pop-up is accepted and still answers true.
    EXPECT_TRUE(m_frame->OnShowPopupMenu(nullptr));
}

TEST_F(MainFrame, TheAlertIconReplacesTheProgramsIconWhileAnAlertIsOn) {
    EXPECT_FALSE(m_frame->HasAlertIcon());
    m_frame->SetAlertIcon(true);
    EXPECT_TRUE(m_frame->HasAlertIcon());
    m_frame->SetAlertIcon(false);
    EXPECT_FALSE(m_frame->HasAlertIcon());
}

} // namespace

int main(int argc, char** argv) {
    // The temporary hive is installed for the whole run before any frame is built.
    testing::AddGlobalTestEnvironment(new testsupport::TempHiveEnvironment);
    return testsupport::RunWxTests(argc, argv);
}
