// The program used in this test program (ProgramUseGuiTest.cpp): every menu item, toolbar
// button, grid menu item, pane action and key, each with its effect, and the dialogs they
// open.
#include "support/ProgramUseFixture.h"

namespace testsupport {
namespace {

// ---- Dialogs' window decorations

TEST_F(ProgramUse, DialogsAndTheToolkitsOwnDialogsAskForNoMinimizeOrMaximizeBox) {
    OpenSample();
    // Each case pairs a label, used only in the trace, with the menu command that opens that
    // dialog.
    const struct {
        const char* name;
        UINT command;
    } cases[] = {
        {"About", ID_APP_ABOUT},         {"Rename Tab", ID_RENAME_TAB},
        {"Preferences", ID_PREFERENCES}, {"Print Setup", ID_FILE_PRINT_SETUP},
        {"Open", ID_FILE_OPEN},
    };
    // A timer polls every 50 ms from the event loop while the command's dialog is up. It reads the
    // decoration hints of the first mapped dialog it finds, then closes that dialog so the command
    // returns.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // seen makes the timer act on one dialog only. hinted records whether any decoration hints
        // were set at all, because decor is left at zero when there are none.
        bool seen = false, hinted = false;
        GdkWMDecoration decor{};
        wxTimer look;
        look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            GtkWindow* dialog = MappedDialog();
            // A tick that comes while InsideYield reports true is skipped, so the dialog is read
            // and closed only from the outer loop.
            if (!dialog || seen || testsupport::InsideYield())
                return;
            seen = true;
            // gdk_window_get_decorations returns false when the window has no hints, and then
            // decor is not filled in.
            hinted = gdk_window_get_decorations(gtk_widget_get_window(GTK_WIDGET(dialog)), &decor);
            // Closed as Cancel closes it.
            wxDialog* dlg = nullptr;
            // The GTK window is matched against the toolkit's top-level windows to find a
            // wxDialog. A dialog that no wx window wraps falls through to the plain GtkDialog
            // branch.
            for (wxWindow* w : wxTopLevelWindows)
                if (GTK_WIDGET(w->GetHandle()) == GTK_WIDGET(dialog))
                    dlg = dynamic_cast<wxDialog*>(w);
            // A modal dialog is ended with wxID_CANCEL so its modal loop returns. A modeless one
            // is closed. A bare GtkDialog gets a cancel response.
            if (dlg && dlg->IsModal())
                dlg->EndModal(wxID_CANCEL);
            else if (dlg)
                dlg->Close();
            else if (GTK_IS_DIALOG(dialog))
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        });
        look.Start(50);
        // An ASSERT inside the loop stops the whole test at the first dialog that fails to open.
        ASSERT_TRUE(ChooseMenuItem(c.command));
        // Waits until the timer has seen the dialog and the dialog is gone again, so the next case
        // starts with no dialog mapped.
        ASSERT_TRUE(WaitFor([&] { return seen && !MappedDialog(); }));
        // The timer stops before the checks, so it cannot act on a dialog opened later.
        look.Stop();
        EXPECT_TRUE(hinted) << "the window carries decoration hints";
        // A title bar is required, and neither the minimize nor the maximize button may be asked
        // for.
        EXPECT_TRUE(decor & GDK_DECOR_TITLE);
        EXPECT_FALSE(decor & GDK_DECOR_MINIMIZE);
        EXPECT_FALSE(decor & GDK_DECOR_MAXIMIZE);
    }
}

// ---- Every command

// Whether the print preview is shown; it is closed once it is.
bool ClosePreviewOnceShown() {
    // Used as a poll for Waited. The first poll that finds the preview closes it, so the case
    // leaves no preview window behind.
    wxTopLevelWindow* w = ShownWindowTitled("Print Preview");
    if (w)
        w->Close();
    return w != nullptr;
}

// Each case lists the command ids it covers and a function that returns an AssertionResult. All
// cases run against a fresh copy of the sample. Before they run, every menu item and toolbar
// button is checked for a case.
TEST_F(ProgramCommands, EveryMenuItemToolbarButtonGridMenuItemAndPaneActionShowsItsEffect) {
    // The Open cases type this path into the file dialog. OpenSample is called with this name once
    // before the case loop.
    const fs::path other = g_home / "docs" / "other-for-commands.pwk";
    const std::vector<CCommandCase> cases = {
        {"File > New",
         {ID_FILE_NEW},
         [](ProgramCommands&) {
             // ChooseMenuItem returns false when the item cannot be chosen. That is reported as
             // greyed.
             if (!ChooseMenuItem(ID_FILE_NEW))
                 return AssertionFailure() << "greyed";
             return Waited(
                 [] {
                     // New replaces the document with a single tab labelled "Portfolio 1" that has
                     // no symbols.
                     return View().GetTabCount() == 1 && View().GetTabLabel(0) == "Portfolio 1" &&
                            Symbols(View().GetGrid(0)).empty();
                 },
                 "one empty tab");
         }},
        {"toolbar New",
         {ID_FILE_NEW},
         [](ProgramCommands&) {
             ClickTool(ID_FILE_NEW);
             return Waited([] { return View().GetTabCount() == 1; }, "one tab");
         }},
        {"File > Open",
         {ID_FILE_OPEN},
         [&](ProgramCommands& t) {
             // The path is armed before the command, because the file dialog is answered while the
             // command runs.
             t.TypePathLater(other);
             ChooseMenuItem(ID_FILE_OPEN);
             return Waited([] { return Frame().GetTitle().Contains("other-for-commands"); },
                           "the typed document opened");
         }},
        {"toolbar Open",
         {ID_FILE_OPEN},
         [&](ProgramCommands& t) {
             t.TypePathLater(other);
             ClickTool(ID_FILE_OPEN);
             return Waited([] { return Frame().GetTitle().Contains("other-for-commands"); },
                           "the typed document opened");
         }},
        {"File > Save",
         {ID_FILE_SAVE},
         [](ProgramCommands& t) {
             // Renaming the tab changes the document. The saved text then holds the new title as a
             // quoted string, which the search below looks for.
             View().RenameActiveTab("Saved");
             ChooseMenuItem(ID_FILE_SAVE);
             return Waited(
                 [&] {
                     return testsupport::ReadAll(t.m_doc).find("\"Saved\"") != std::string::npos;
                 },
                 "the file holds the new title");
         }},
        {"toolbar Save",
         {ID_FILE_SAVE},
         [](ProgramCommands& t) {
             View().RenameActiveTab("Saved2");
             ClickTool(ID_FILE_SAVE);
             return Waited(
                 [&] {
                     return testsupport::ReadAll(t.m_doc).find("\"Saved2\"") != std::string::npos;
                 },
                 "the file holds the new title");
         }},
        {"File > Save As, then File > Recent File 1",
         {ID_FILE_SAVE_AS, ID_FILE_MRU_FILE1},
         [](ProgramCommands& t) {
             // The target is removed first, so fs::exists below can only be true if this Save As
             // wrote the file.
             const fs::path copy = g_home / "docs" / "saved-as.pwk";
             fs::remove(copy);
             t.TypePathLater(copy);
             ChooseMenuItem(ID_FILE_SAVE_AS);
             if (!WaitFor([&] { return fs::exists(copy); }))
                 return AssertionFailure() << "no file written";
             // New leaves the saved-as document. Reopening it from the recent-file list then has a
             // visible effect on the title.
             ChooseMenuItem(ID_FILE_NEW);
             WaitFor([] { return View().GetTabCount() == 1; });
             // The recent-file items come on the frame's next idle time.
             wxIdleEvent idle;
             // The idle event is sent by hand, so the frame builds its recent-file items now and
             // the first one can be chosen at once.
             Frame().ProcessWindowEvent(idle);
             if (!ChooseMenuItem(ID_FILE_MRU_FILE1))
                 return AssertionFailure() << "no recent file";
             return Waited([] { return Frame().GetTitle().Contains("saved-as"); },
                           "the recent file opened");
         }},
        {"File > Print (the preview)",
         {ID_FILE_PRINT_PREVIEW},
         [](ProgramCommands&) {
             ChooseMenuItem(ID_FILE_PRINT_PREVIEW);
             return Waited(ClosePreviewOnceShown, "the preview window");
         }},
        {"toolbar Print Preview",
         {ID_FILE_PRINT_PREVIEW},
         [](ProgramCommands&) {
             ClickTool(ID_FILE_PRINT_PREVIEW);
             return Waited(ClosePreviewOnceShown, "the preview window");
         }},
        {"File > Print Setup",
         {ID_FILE_PRINT_SETUP},
         [](ProgramCommands&) {
             // Windows are counted on the X server. A setup dialog that no wx window wraps still
             // raises the count.
             const int before = VisibleXWindows();
             int during = before;
             // CKeysWhen runs its action once the condition holds. Here the action counts windows
             // while the dialog is up, then presses Escape to close it.
             CKeysWhen look([] { return ShownModalDialog() != nullptr; },
                            [&] {
                                // The dialog's window, mapped by the server, before another
                                // client counts the windows.
                                Settle();
                                during = VisibleXWindows();
                                wxUIActionSimulator().Char(WXK_ESCAPE);
                            });
             ChooseMenuItem(ID_FILE_PRINT_SETUP);
             if (!WaitFor([&] { return look.Ran(); }))
                 return AssertionFailure() << "no look";
             Settle();
             // Only a count higher during the dialog than before it proves that a setup window
             // opened.
             if (during > before)
                 return AssertionSuccess();
             return AssertionFailure() << "no setup window: " << before << " windows";
         }},
        {"File > Exit on a changed document asks, and Cancel keeps the program",
         {ID_APP_EXIT},
         [](ProgramCommands&) {
             // The rename marks the document changed, so Exit must ask before the program ends.
             View().RenameActiveTab("Changed");
             const int before = VisibleXWindows();
             int during = before;
             CKeysWhen answer([] { return ShownModalDialog() != nullptr; },
                              [&] {
                                  // The dialog's window, mapped by the server, before another
                                  // client counts the windows.
                                  Settle();
                                  during = VisibleXWindows();
                                  wxUIActionSimulator().Char(WXK_ESCAPE);
                              });
             ChooseMenuItem(ID_APP_EXIT);
             if (!WaitFor([&] { return answer.Ran(); }))
                 return AssertionFailure() << "no answer";
             Settle();
             if (during <= before)
                 return AssertionFailure() << "no question";
             // Cancel must leave the main frame existing and shown.
             if (!App().GetMainFrame() || !Frame().IsShown())
                 return AssertionFailure() << "the program ended";
             // The changed flag is cleared, so reloading the sample for the next case asks
             // nothing.
             View().GetDocument()->Modify(false);
             return AssertionSuccess();
         }},
        {"Edit > Tabs > Add Tab",
         {ID_ADD_TAB},
         [](ProgramCommands&) {
             // The sample has three tabs. Add Tab makes a fourth one at index 3, labelled
             // "Portfolio 4", and makes it active.
             ChooseMenuItem(ID_ADD_TAB);
             return Waited(
                 [] {
                     return View().GetTabCount() == 4 && View().GetTabLabel(3) == "Portfolio 4" &&
                            View().GetActiveTab() == 3;
                 },
                 "a fourth tab, active");
         }},
        {"Edit > Tabs > Rename Tab",
         {ID_RENAME_TAB},
         [](ProgramCommands&) {
             // CWhenShown runs its handler when a rename dialog appears. The handler types the new
             // name and presses OK.
             CWhenShown<CDlgRenameTab> rename([](CDlgRenameTab* dlg) {
                 FocusAndWait(dlg->GetNameEdit());
                 TypeInto(dlg->GetNameEdit(), "Named");
                 // OK is clicked only after the edit holds the typed text and OK has become
                 // enabled. A click before that could find OK still disabled.
                 WaitFor([&] { return dlg->GetNameEdit()->GetValue() == "Named"; });
                 WaitFor([&] { return dlg->FindWindow(wxID_OK)->IsEnabled(); });
                 ClickToEnd(dlg, dlg->FindWindow(wxID_OK));
             });
             ChooseMenuItem(ID_RENAME_TAB);
             if (WaitFor([] { return View().GetTabLabel(0) == "Named"; }))
                 return AssertionSuccess();
             return AssertionFailure()
                    << "not seen: the new label; the tab reads \"" << View().GetTabLabel(0) << "\"";
         }},
        {"Edit > Cut and Paste, toolbar Cut and Paste: greyed over the grid",
         {ID_EDIT_CUT, ID_EDIT_PASTE},
         [](ProgramCommands& t) {
             // With a grid row selected, Cut and Paste must be greyed both in the menu and on the
             // toolbar.
             t.ClickRow(0);
             for (UINT id : {ID_EDIT_CUT, ID_EDIT_PASTE})
                 if (!MenuItemGreyed(id) || !ToolGreyed(id))
                     return AssertionFailure() << id << " not greyed";
             return AssertionSuccess();
         }},
        {"Edit > Copy",
         {ID_EDIT_COPY},
         [](ProgramCommands& t) {
             // In the sample, row 1 copies as "50" and row 2 as "100", as the toolbar case below
             // shows.
             t.ClickRow(1);
             ChooseMenuItem(ID_EDIT_COPY);
             return Waited([] { return ClipboardText() == "50"; }, "50 on the clipboard");
         }},
        {"toolbar Copy",
         {ID_EDIT_COPY},
         [](ProgramCommands& t) {
             t.ClickRow(2);
             ClickTool(ID_EDIT_COPY);
             return Waited([] { return ClipboardText() == "100"; }, "100 on the clipboard");
         }},
        {"Edit > Move Row Up (greyed on the first row)",
         {ID_MOVE_ROW_UP},
         [](ProgramCommands& t) {
             // The sample reads ACME, DYNX, KSTL. Move Row Up must be greyed on row 0. Moving KSTL
             // up from row 2 then gives ACME, KSTL, DYNX.
             t.ClickRow(0);
             if (!MenuItemGreyed(ID_MOVE_ROW_UP) || !ToolGreyed(ID_MOVE_ROW_UP))
                 return AssertionFailure() << "not greyed on the first row";
             t.ClickRow(2);
             ChooseMenuItem(ID_MOVE_ROW_UP);
             return Waited(
                 [&] {
                     return t.Rows() == std::vector<std::string>{"ACME", "KSTL", "DYNX"};
                 },
                 "KSTL moved up");
         }},
        {"toolbar Move Row Down (greyed on the last row)",
         {ID_MOVE_ROW_DOWN},
         [](ProgramCommands& t) {
             // Move Row Down must be greyed on the last row. Moving ACME down from row 0 then
             // gives DYNX, ACME, KSTL.
             t.ClickRow(2);
             if (!MenuItemGreyed(ID_MOVE_ROW_DOWN) || !ToolGreyed(ID_MOVE_ROW_DOWN))
                 return AssertionFailure() << "not greyed on the last row";
             t.ClickRow(0);
             ClickTool(ID_MOVE_ROW_DOWN);
             return Waited(
                 [&] {
                     return t.Rows() == std::vector<std::string>{"DYNX", "ACME", "KSTL"};
                 },
                 "ACME moved down");
         }},
        {"Edit > Move Row To Tab > the third tab",
         {ID_MOVE_ROW_TO_TAB, ID_MOVE_ROW_TO_TAB_FIRST},
         [](ProgramCommands& t) {
             t.ClickRow(0);
             const size_t before = t.Rows(2).size();
             // Each tab has its own item id, counting up from ID_MOVE_ROW_TO_TAB_FIRST, so +2 is
             // the third tab. ACME leaves the first tab, leaving DYNX and KSTL there, and the
             // third tab gains one row.
             if (!ChooseMenuItem(ID_MOVE_ROW_TO_TAB_FIRST + 2))
                 return AssertionFailure() << "no item for the third tab";
             return Waited(
                 [&] {
                     return t.Rows(0) == std::vector<std::string>{"DYNX", "KSTL"} &&
                            t.Rows(2).size() == before + 1;
                 },
                 "ACME in the third tab");
         }},
        {"toolbar Move Row To Tab (the button, then its list)",
         {ID_MOVE_ROW_TO_TAB},
         [](ProgramCommands& t) {
             t.ClickRow(0);
             // Row counts of the second and third tabs are taken before either move, so each move
             // is judged by a count that grows by one.
             const size_t income = t.Rows(1).size(), watch = t.Rows(2).size();
             // The button: the next tab.
             ClickTool(ID_MOVE_ROW_TO_TAB);
             if (!WaitFor([&] { return t.Rows(1).size() == income + 1; }))
                 return AssertionFailure() << "the button moved nothing";
             // The list: its second entry, the third tab.
             t.ClickRow(0);
             // Once a popup is mapped, Down twice and Return pick the list entry. The true
             // argument to ClickTool below is what opens that list.
             CKeysWhen pick([] { return !testsupport::MappedPopups().empty(); },
                            [] {
                                wxUIActionSimulator sim;
                                sim.Char(WXK_DOWN);
                                sim.Char(WXK_DOWN);
                                sim.Char(WXK_RETURN);
                            });
             ClickTool(ID_MOVE_ROW_TO_TAB, true);
             return Waited([&] { return t.Rows(2).size() == watch + 1; }, "a row in the third tab");
         }},
        {"View > Toolbar",
         {ID_VIEW_TOOLBAR},
         [](ProgramCommands&) {
             ChooseMenuItem(ID_VIEW_TOOLBAR);
             // The second choice shows the toolbar again. The frame stays between cases, so a
             // hidden toolbar would carry into them.
             if (!WaitFor([] { return !Frame().m_wndToolBar.IsShownOnScreen(); }))
                 return AssertionFailure() << "still shown";
             ChooseMenuItem(ID_VIEW_TOOLBAR);
             return Waited([] { return Frame().m_wndToolBar.IsShownOnScreen(); }, "shown again");
         }},
        {"View > Status Bar",
         {ID_VIEW_STATUS_BAR},
         [](ProgramCommands&) {
             ChooseMenuItem(ID_VIEW_STATUS_BAR);
             if (!WaitFor([] { return !Frame().m_wndStatusBar.IsShownOnScreen(); }))
                 return AssertionFailure() << "still shown";
             ChooseMenuItem(ID_VIEW_STATUS_BAR);
             return Waited([] { return Frame().m_wndStatusBar.IsShownOnScreen(); }, "shown again");
         }},
        {"View > Summary and View > Field List",
         {ID_VIEW_SUMMARY, ID_VIEW_FIELDLIST},
         [](ProgramCommands&) {
             // Each pane is toggled and then toggled back. It ends as it began, whether it started
             // shown or hidden.
             for (const auto& [id, bar] : {std::pair<UINT, CBCGPDockingControlBar*>{
                                               ID_VIEW_SUMMARY, &Frame().m_wndTotalBar},
                                           {ID_VIEW_FIELDLIST, &Frame().m_wndFieldList}}) {
                 // The pane is copied out of the structured binding, so the lambdas below can
                 // capture it. Structured bindings cannot be captured before C++20.
                 CBCGPDockingControlBar* pane = bar;
                 const bool was = pane->IsVisible();
                 ChooseMenuItem(id);
                 if (!WaitFor([&] { return pane->IsVisible() != was; }))
                     return AssertionFailure() << id << " left the pane as it was";
                 ChooseMenuItem(id);
                 if (!WaitFor([&] { return pane->IsVisible() == was; }))
                     return AssertionFailure() << id << " did not bring it back";
             }
             return AssertionSuccess();
         }},
        {"View > Preferences",
         {ID_PREFERENCES},
         [](ProgramCommands&) {
             CWhenShown<CDlgPreferencesGlobal> prefs(
                 [](CDlgPreferencesGlobal* dlg) { Click(dlg->FindWindow(wxID_CANCEL)); });
             ChooseMenuItem(ID_PREFERENCES);
             return Waited([&] { return prefs.Ran(); }, "the Preferences dialog");
         }},
        {"Help > Help Topics, toolbar Help Topics",
         {ID_HELP_INDEX},
         [](ProgramCommands&) {
             // Used as a poll. It hides the help window when it finds one, so the toolbar check
             // must find a newly shown window.
             auto shown = [] {
                 wxTopLevelWindow* w = ShownWindowTitled("Working with vekPallwick");
                 if (w)
                     w->Hide();
                 return w != nullptr;
             };
             ChooseMenuItem(ID_HELP_INDEX);
             if (!WaitFor(shown))
                 return AssertionFailure() << "no help from the menu";
             // Waits for the hide to take effect before the toolbar click, so the second check
             // cannot be satisfied by the first window.
             WaitFor([] { return !ShownWindowTitled("Working with vekPallwick"); });
             ClickTool(ID_HELP_INDEX);
             return Waited(shown, "the help from the toolbar");
         }},
        {"Help > About",
         {ID_APP_ABOUT},
         [](ProgramCommands&) {
             bool seen = false;
             // The About box is ended with OK from inside its own modal loop. seen tells whether
             // the titled window was ever found.
             CKeysWhen look([] { return ShownWindowTitled("About vekPallwick") != nullptr; },
                            [&] {
                                if (wxTopLevelWindow* w = ShownWindowTitled("About vekPallwick")) {
                                    seen = true;
                                    if (auto* dlg = dynamic_cast<wxDialog*>(w);
                                        dlg && dlg->IsModal())
                                        dlg->EndModal(wxID_OK);
                                }
                            });
             ChooseMenuItem(ID_APP_ABOUT);
             WaitFor([&] { return look.Ran(); });
             return seen ? AssertionSuccess() : AssertionFailure() << "no About box";
         }},
        {"grid menu: Copy",
         {},
         [](ProgramCommands& t) {
             t.ClickRow(1);
             // Item 0 of the cell's context menu copies. Row 1's Buy Qty copies as 50.
             ChooseFromMenu(CellScreen(t.ActiveGrid(), FID_BUY_QTY, 1), 0);
             return Waited([] { return ClipboardText() == "50"; }, "50 on the clipboard");
         }},
        {"grid menu: Customize",
         {},
         [](ProgramCommands& t) {
             CWhenShown<CGridPrefsDlg> customize(
                 [](CGridPrefsDlg* dlg) { Click(dlg->FindWindow(wxID_CANCEL)); });
             // Item 1 of the same context menu opens the grid's customize dialog. Cancel closes it
             // unchanged.
             ChooseFromMenu(CellScreen(t.ActiveGrid(), FID_BUY_QTY, 1), 1);
             return Waited([&] { return customize.Ran(); }, "the Customize window");
         }},
        {"heading double click sorts; grid menu: UnSort",
         {},
         [](ProgramCommands& t) {
             // A double click on the Buy Qty heading sorts by that field, giving DYNX, KSTL, ACME.
             // Item 2 of the cell menu then restores the saved order.
             DoubleClick(HeadingScreen(t.ActiveGrid(), FID_BUY_QTY));
             if (!WaitFor([&] {
                     return t.Rows() == std::vector<std::string>{"DYNX", "KSTL", "ACME"};
                 }))
                 return AssertionFailure() << "not sorted by Buy Qty";
             ChooseFromMenu(CellScreen(t.ActiveGrid(), FID_BUY_QTY, 0), 2);
             return Waited([&] { return t.Rows() == kSampleRows; }, "the saved order back");
         }},
        {"view: a click on a tab shows its rows and the panes follow",
         {},
         [](ProgramCommands&) {
             // The second tab's label, where the tab window shows it, once the engine's
             // answer has given the first tab its image. The strip places its tabs as it draws
             // them: with its pending drawing done now, the search finds them where a click
             // reaches them.
             if (!WaitFor(FirstTabShowsItsAlerts))
                 return AssertionFailure() << "the first tab's rows have no prices, or its image "
                                              "does not show their alerts";
             CBCGPTabWnd& tabs = View().GetTabWnd();
             // Update does the strip's pending drawing now, so HitTest sees tab positions where a
             // click would land.
             tabs.Update();
             wxPoint at(-1, -1);
             // The top 40 pixels of the strip are scanned in 4-pixel steps for a point that hits
             // tab 1. The click goes 8 right and 4 down of the first hit: a hit at (60, 8) clicks
             // at (68, 12), inside the tab.
             for (int y = 4; y < 40 && at.x < 0; y += 4)
                 for (int x = 4; x < tabs.GetClientSize().x && at.x < 0; x += 4)
                     if (tabs.HitTest(wxPoint(x, y)) == 1)
                         at = wxPoint(x + 8, y + 4);
             if (at.x < 0)
                 return AssertionFailure() << "the second tab is not shown";
             Click(tabs.ClientToScreen(at));
             return Waited([] { return View().GetActiveTab() == 1; }, "the second tab active");
         }},
        {"Fields pane: a typed Buy Qty reaches the grid's cell",
         {},
         [](ProgramCommands& t) {
             CPropListFields& fields = Frame().m_wndFieldList;
             // The Fields pane is shown, and row 0 is selected so the pane lists that row's
             // fields.
             fields.ShowControlBar(true, false, true);
             t.ClickRow(0);
             CBCGPPropListWnd* wnd = GetPropListWnd(fields.GetPropList());
             CBCGPProp* qty = fields.FindCell(FID_BUY_QTY);
             if (!WaitFor([&] { return PlacedOnScreen(wnd); }))
                 return AssertionFailure() << "no pane";
             // The Buy Qty property is scrolled into view and the list redrawn and settled, so
             // GetValueRect gives its current place.
             fields.GetPropList().EnsureVisible(qty);
             wnd->Refresh();
             Settle();
             const CRect r = qty->GetValueRect();
             // The click goes 20 pixels into the value area, halfway down it, to open the in-place
             // editor.
             Click(wnd->ClientToScreen(wxPoint(r.left + 20, r.top + r.Height() / 2)));
             if (!WaitFor([&] { return wnd->GetEditor()->IsShown(); }))
                 return AssertionFailure() << "no editor";
             // All the text is selected, so the typed 321 replaces the old quantity instead of
             // joining it.
             wnd->GetEditor()->SetFocus();
             wnd->GetEditor()->SelectAll();
             TypeText("321");
             PressKey(WXK_RETURN);
             CDGridPFolio* grid = t.ActiveGrid();
             return Waited(
                 [&] {
                     // The cell as the grid fills it when it draws it.
                     CUGCell cell;
                     const int col = grid->FindFieldColumn(FID_BUY_QTY);
                     grid->GetCell(col, 0, &cell);
                     // OnPrepareCell runs after GetCell because the grid fills the cell's shown
                     // text while preparing it. The stored cell alone may not hold it.
                     grid->OnPrepareCell(col, 0, &cell);
                     return cell.GetText() == "321";
                 },
                 "321 in the grid");
         }},
        {"Summary pane: a tab's totals",
         {},
         [](ProgramCommands&) {
             // Both totals must be above zero for the active tab: cost and value.
             Frame().m_wndTotalBar.ShowControlBar(true, false, true);
             return Waited([] { return TotalValue(0) > 0.0 && TotalValue(1) > 0.0; },
                           "cost and value");
         }},
    };

    // Every item of the menus and every toolbar button has its case: a command added later
    // without one fails here.
    std::set<UINT> covered;
    // The set gathers every id named by any case, including ids of cases that the environment
    // filter later skips.
    for (const CCommandCase& c : cases)
        covered.insert(c.ids.begin(), c.ids.end());
    std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            if (item->IsSubMenu()) {
                walk(item->GetSubMenu());
                continue;
            }
            // All recent-file items count as the first one, and all move-to-tab items as the first
            // tab's. One case then covers each whole range.
            UINT id = BCGPFromWxId(item->GetId());
            if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4)
                id = ID_FILE_MRU_FILE1;
            if (id >= ID_MOVE_ROW_TO_TAB_FIRST && id <= ID_MOVE_ROW_TO_TAB_LAST)
                id = ID_MOVE_ROW_TO_TAB_FIRST;
            EXPECT_TRUE(covered.count(id))
                << "menu item without a case: " << item->GetItemLabelText();
        }
    };
    wxMenuBar* bar = Frame().GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        walk(bar->GetMenu(m));
    CBCGPToolBar& toolbar = Frame().m_wndToolBar;
    // Separators are skipped. Every other button must have its command id in some case.
    for (int i = 0; i < toolbar.GetCount(); ++i) {
        CBCGPToolbarButton* button = toolbar.GetButton(i);
        if (button && button->m_nID != ID_SEPARATOR) {
            EXPECT_TRUE(covered.count(button->m_nID))
                << "toolbar button without a case: " << button->m_nID;
        }
    }

    // This puts the second document in place before the Open cases type its path.
    OpenSample("other-for-commands.pwk");
    // PWK_COMMAND_CASE=<text> runs only the cases whose name holds the text.
    const char* only = std::getenv("PWK_COMMAND_CASE");
    for (const CCommandCase& c : cases) {
        // Without PWK_COMMAND_CASE every case runs. With it, only the cases whose name contains
        // its text run.
        if (only && !std::strstr(c.what, only))
            continue;
        // Each case reloads commands.pwk and checks the sample rows, so no case depends on what an
        // earlier one changed.
        OpenSample("commands.pwk");
        ASSERT_EQ(Rows(), kSampleRows);
        // The name is printed and flushed before the case runs, so a case that hangs is still
        // named in the output.
        std::printf("command: %s\n", c.what);
        std::fflush(stdout);
        EXPECT_TRUE(c.run(*this)) << c.what;
        m_keys.reset();
        // Whatever a case left open goes before the next.
        for (wxWindow* w : wxTopLevelWindows)
            if (w != &Frame() && w->IsShown())
                if (auto* t = dynamic_cast<wxTopLevelWindow*>(w))
                    t->Close(true);
        WaitFor(OnlyTheFrameShown);
    }
}

// The keys that no menu item shows: the frame's own, and the grid's moves, each pressed in the
// grid of the sample's first tab.
TEST_F(ProgramCommands, EveryKeyWithoutAMenuItemShowsItsEffect) {
    // A key, its modifiers, the cell made current before the key, and the check of its effect.
    struct SKeyCase {
        const char* what;
        int key;
        int modifiers;
        // The current cell before the key: a field and a row.
        int field;
        long row;
        std::function<AssertionResult(ProgramCommands&)> effect;
    };
    // Polls until the grid's current cell is at the given column and row.
    auto at = [](ProgramCommands& t, int col, long row) {
        return Waited(
            [&] {
                CDGridPFolio* g = t.ActiveGrid();
                return g->GetCurrentCol() == col && g->GetCurrentRow() == row;
            },
            "the current cell moved");
    };
    // Keys that the program leaves without an effect: nothing opens and no row changes.
    auto nothing = [](ProgramCommands& t) -> AssertionResult {
        // The key has reached the program, and whatever it did is done.
        testsupport::Settle();
        // Any top-level window shown on screen other than the frame counts as an effect.
        for (wxWindow* w : wxTopLevelWindows)
            if (w != &Frame() && w->IsShownOnScreen() && dynamic_cast<wxTopLevelWindow*>(w))
                return AssertionFailure() << "a window opened: " << w->GetLabel();
        // The rows must still be in sample order, and no cell edit may have started.
        if (t.Rows() != kSampleRows || t.ActiveGrid()->IsEditing())
            return AssertionFailure() << "the grid changed";
        return AssertionSuccess();
    };
    // The symbol field is column 0, the first column, for the column-move checks.
    const int symbolCol = 0;
    // The last column is read from the grid when the check runs, so it follows however many
    // columns the grid shows.
    auto lastCol = [](ProgramCommands& t) { return t.ActiveGrid()->GetNumberCols() - 1; };
    const std::vector<SKeyCase> cases = {
        {"Ctrl+Insert copies the current cell", WXK_INSERT, wxMOD_CONTROL, FID_BUY_QTY, 1,
         [](ProgramCommands&) {
             return Waited([] { return ClipboardText() == "50"; }, "50 on the clipboard");
         }},
        {"F1 opens the help", WXK_F1, wxMOD_NONE, FID_BUY_QTY, 0,
         [](ProgramCommands&) {
             return Waited(
                 [] {
                     wxTopLevelWindow* w = ShownWindowTitled("Working with vekPallwick");
                     if (w)
                         w->Hide();
                     return w != nullptr;
                 },
                 "the help window");
         }},
        {"Ctrl+Z does nothing", 'Z', wxMOD_CONTROL, FID_BUY_QTY, 0, nothing},
        {"Alt+Backspace does nothing", WXK_BACK, wxMOD_ALT, FID_BUY_QTY, 0, nothing},
        {"Shift+Delete does nothing", WXK_DELETE, wxMOD_SHIFT, FID_BUY_QTY, 0, nothing},
        {"Shift+Insert does nothing", WXK_INSERT, wxMOD_SHIFT, FID_BUY_QTY, 0, nothing},
        {"Ctrl+P opens the print preview, as the menu item it stands beside", 'P', wxMOD_CONTROL,
         FID_BUY_QTY, 0,
         [](ProgramCommands&) { return Waited(ClosePreviewOnceShown, "the preview window"); }},
        {"F6 does nothing", WXK_F6, wxMOD_NONE, FID_BUY_QTY, 0, nothing},
        {"Shift+F6 does nothing", WXK_F6, wxMOD_SHIFT, FID_BUY_QTY, 0, nothing},
        {"Tab goes right", WXK_TAB, wxMOD_NONE, FID_SYMBOL, 1,
         [&](ProgramCommands& t) { return at(t, symbolCol + 1, 1); }},
        {"Shift+Tab from the first column goes to the last", WXK_TAB, wxMOD_SHIFT, FID_SYMBOL, 1,
         [&](ProgramCommands& t) { return at(t, lastCol(t), 1); }},
        {"Ctrl+Right goes to the last column", WXK_RIGHT, wxMOD_CONTROL, FID_BUY_QTY, 1,
         [&](ProgramCommands& t) { return at(t, lastCol(t), 1); }},
        {"Ctrl+Left goes to the first column", WXK_LEFT, wxMOD_CONTROL, FID_BUY_QTY, 1,
         [&](ProgramCommands& t) { return at(t, symbolCol, 1); }},
        {"Ctrl+Down goes to the last row", WXK_DOWN, wxMOD_CONTROL, FID_SYMBOL, 0,
         [&](ProgramCommands& t) { return at(t, symbolCol, t.ActiveGrid()->GetNumberRows() - 1); }},
        {"Ctrl+Up goes to the first row", WXK_UP, wxMOD_CONTROL, FID_SYMBOL, 2,
         [&](ProgramCommands& t) { return at(t, symbolCol, 0); }},
        {"Home in the first column goes to the first row", WXK_HOME, wxMOD_NONE, FID_SYMBOL, 2,
         [&](ProgramCommands& t) { return at(t, symbolCol, 0); }},
        {"Delete in an editable cell starts an edit", WXK_DELETE, wxMOD_NONE, FID_BUY_QTY, 1,
         [](ProgramCommands& t) {
             // Escape cancels the edit, so no edit is left open for the closing steps and the next
             // load.
             const bool editing = WaitFor([&] { return t.ActiveGrid()->IsEditing(); });
             PressKey(WXK_ESCAPE);
             return editing ? AssertionSuccess() : AssertionFailure() << "no edit";
         }},
    };
    for (const SKeyCase& c : cases) {
        OpenSample("keys.pwk");
        ASSERT_EQ(Rows(), kSampleRows);
        SCOPED_TRACE(c.what);
        CDGridPFolio* grid = ActiveGrid();
        // The starting cell is looked up by field, because columns are placed by field and not
        // fixed.
        const int col = grid->FindFieldColumn(c.field);
        grid->GotoCell(col, c.row);
        // The test waits until the grid reports the starting cell as current, so the key acts from
        // a known place.
        ASSERT_TRUE(WaitFor(
            [&] { return grid->GetCurrentCol() == col && grid->GetCurrentRow() == c.row; }));
        // The clipboard is cleared, so the Ctrl+Insert check cannot pass on text left by an
        // earlier case.
        wxTheClipboard->Clear();
        // The grid's own window gets focus, so the key reaches the grid and not another control.
        FocusAndWait(GridWindow(grid)->GetGridWindow());
        PressKey(c.key, c.modifiers);
        EXPECT_TRUE(c.effect(*this)) << c.what;
        // As in the command test, anything a key opened is force-closed before the next key case
        // loads the sample.
        for (wxWindow* w : wxTopLevelWindows)
            if (w != &Frame() && w->IsShown())
                if (auto* t = dynamic_cast<wxTopLevelWindow*>(w))
                    t->Close(true);
        WaitFor(OnlyTheFrameShown);
    }
}

} // namespace
} // namespace testsupport
