// The program in this test program, started as main starts it (its application object's
// start with a document on the command line, the stand-in engine on the test command's bus)
// and used with real mouse and key input: its own frame, view, panes and installed dialogs.
#include "app/DGridPFolio.h"
#include "app/DlgPreferencesGlobal.h"
#include "app/DlgRenameTab.h"
#include "app/FloatingTotalBar.h"
#include "app/MainFramevekPallwick.h"
#include "app/Resource.h"
#include "app/vekPallwickApp.h"
#include "app/vekPallwickDoc.h"
#include "app/vekPallwickView.h"
#include "display/kwProp.h"
#include "grid/GridBitmaps.h"
#include "grid/wx/GridPrefsDlg.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPDockingControlBar.h"
#include "platform/dockkit/wx/BCGPPropListWnd.h"
#include "platform/dockkit/wx/BCGPTabWnd.h"
#include "platform/dockkit/wx/BCGPToolBar.h"
#include "platform/engine/EngineConnection.h"
#include "platform/gridkit/wx/UGWxDC.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "portfolio/PalData.h"
#include "portfolio/PalDataOptions.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldIds.h"
#include "quotes/GlobalOptions.h"
#include "support/GridWindowSupport.h"
#include "support/InProcessApp.h"
#include "support/TestFiles.h"
#include "support/UserInput.h"
#include "support/WxTestSupport.h"
#include "support/XPopups.h"
#include "support/XScreen.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/prntbase.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using testsupport::ChooseFromMenu;
using testsupport::ChooseMenuItem;
using testsupport::Click;
using testsupport::ClickListEntry;
using testsupport::ClickToEnd;
using testsupport::DoubleClick;
using testsupport::FocusAndWait;
using testsupport::MenuItemGreyed;
using testsupport::PlacedOnScreen;
using testsupport::PressKey;
using testsupport::Settle;
using testsupport::TypeInto;
using testsupport::TypeText;
using testsupport::WaitFor;

fs::path g_home;

using testsupport::App;
using testsupport::Frame;
using testsupport::View;

CUGWxView* GridWindow(CDGridPFolio* grid) {
    return dynamic_cast<CUGWxView*>(grid->GetView());
}

std::vector<std::string> Symbols(CDGridPFolio* grid) {
    std::vector<std::string> symbols;
    for (long row = 0; row < grid->GetNumberRows(); ++row)
        if (CPalData* data = grid->GetRowData(row))
            symbols.push_back(data->GetSymbol());
    return symbols;
}

wxPoint CellScreen(CDGridPFolio* grid, int field, long row) {
    RECT r;
    grid->GetCellRect(grid->FindFieldColumn(field), row, &r);
    return GridWindow(grid)->GetGridWindow()->ClientToScreen(wxPoint(r.left + 10, r.top + 8));
}

wxPoint HeadingScreen(CDGridPFolio* grid, int field) {
    RECT r;
    grid->GetCellRect(grid->FindFieldColumn(field), -1, &r);
    return GridWindow(grid)->GetTopHeadingWindow()->ClientToScreen(wxPoint(r.left + 20, r.top + 8));
}

// The shown top-level window of that class, or null.
template <class T> T* ShownWindow() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* t = dynamic_cast<T*>(w); t && t->IsShownOnScreen())
            return t;
    return nullptr;
}

// Runs the script once, inside whatever modal loop is running, as soon as a shown dialog of
// that class is there; the dialog is closed afterwards if the script left it open.
template <class T> class CWhenShown {
public:
    explicit CWhenShown(std::function<void(T*)> script) : m_script(std::move(script)) {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            T* dlg = ShownWindow<T>();
            if (!dlg || m_bRan || testsupport::InsideYield())
                return;
            m_timer.Stop();
            m_bRan = true;
            Settle();
            m_script(dlg);
            Settle();
            if (ShownWindow<T>() == dlg && dlg->IsModal())
                dlg->EndModal(wxID_CANCEL);
        });
        m_timer.Start(100);
    }
    bool Ran() const { return m_bRan; }

private:
    std::function<void(T*)> m_script;
    wxTimer m_timer;
    bool m_bRan = false;
};

double TotalValue(int n) {
    return BCGPVariantToDouble(Frame().m_wndTotalBar.GetTotalItem(n)->GetValue());
}

bool AllTotalsZero() {
    for (int i = 0; i < CTotalsPropList::TOTAL_COUNT; ++i)
        if (TotalValue(i) != 0.0)
            return false;
    return true;
}

class ProgramUse : public testing::Test {
protected:
    // A fresh copy of the sample document, opened as File > Open opens it.
    void OpenSample(const std::string& name = "sample.pwk") {
        m_doc = g_home / "docs" / name;
        fs::create_directories(m_doc.parent_path());
        fs::copy_file(fs::path(PWK_SOURCE_DIR) / "res" / "sample.pwk", m_doc,
                      fs::copy_options::overwrite_existing);
        OpenFile(m_doc);
    }

    void OpenFile(const fs::path& path) {
        if (auto* doc = View().GetDocument())
            doc->Modify(false);
        ASSERT_TRUE(App().OpenDocumentFile(path.string()));
        ASSERT_TRUE(WaitFor([&] { return View().GetTabCount() >= 1; }));
        Settle();
        Frame().Raise();
        // The new grid's windows, where a click reaches them.
        ASSERT_TRUE(WaitFor([&] {
            CDGridPFolio* grid = ActiveGrid();
            return grid && PlacedOnScreen(GridWindow(grid)->GetGridWindow()) &&
                   PlacedOnScreen(GridWindow(grid)->GetTopHeadingWindow());
        })) << "the document's grid is not laid out";
    }

    CDGridPFolio* ActiveGrid() { return View().GetActiveGrid(); }

    fs::path m_doc;
};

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
    ChooseFromMenu(HeadingScreen(grid, FIELD_SYMBOL), 1);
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

// ---- The Summary pane

TEST_F(ProgramUse, TheSummaryPaneShowsZerosForANewDocumentANewTabAndATabWithoutRows) {
    Frame().m_wndTotalBar.ShowControlBar(true, false, true);
    auto priced = [] { return TotalValue(1) > 0.0; };
    // After File > New.
    OpenSample();
    ASSERT_TRUE(WaitFor(priced)) << "no totals from the engine";
    ASSERT_TRUE(ChooseMenuItem(ID_FILE_NEW));
    ASSERT_TRUE(WaitFor([] { return View().GetTabCount() == 1; }));
    EXPECT_TRUE(WaitFor(AllTotalsZero)) << "Value " << TotalValue(1);

    // After Edit > Tabs > Add Tab.
    OpenSample();
    ASSERT_TRUE(WaitFor(priced));
    ASSERT_TRUE(ChooseMenuItem(ID_ADD_TAB));
    ASSERT_EQ(View().GetTabCount(), 4);
    EXPECT_TRUE(WaitFor(AllTotalsZero)) << "Value " << TotalValue(1);

    // Back to a tab with rows, then to the new tab without rows.
    View().GetTabWnd().SetActiveTab(0);
    ASSERT_TRUE(WaitFor(priced));
    View().GetTabWnd().SetActiveTab(3);
    EXPECT_TRUE(WaitFor(AllTotalsZero)) << "Value " << TotalValue(1);
}

// ---- The Fields pane

TEST_F(ProgramUse, AnEmptiedSymbolInTheFieldsPaneDeletesTheRowThePaneShowsAfterASort) {
    OpenSample();
    CDGridPFolio* grid = ActiveGrid();
    ASSERT_EQ(Symbols(grid), (std::vector<std::string>{"ACME", "DYNX", "KSTL"}));
    CPalData* acme = grid->GetRowData(0);
    CPropListFields& fields = Frame().m_wndFieldList;
    fields.ShowControlBar(true, false, true);
    Click(CellScreen(grid, FID_BUY_QTY, 0));
    ASSERT_TRUE(WaitFor([&] { return fields.GetCurrentRow() == acme; }));
    {
        // A pass that takes long (a large document, a slow engine): the rows stay where the
        // sort puts them, and the pane on the row it shows, until it ends.
        auto slowPass = grid->GetGridData()->Lock();
        // Symbol sorted twice: descending, ACME last and KSTL where ACME stood.
        DoubleClick(HeadingScreen(grid, FIELD_SYMBOL));
        DoubleClick(HeadingScreen(grid, FIELD_SYMBOL));
        ASSERT_EQ(Symbols(grid), (std::vector<std::string>{"KSTL", "DYNX", "ACME"}));
        ASSERT_EQ(grid->GetCurrentRow(), 0);
        ASSERT_EQ(fields.GetCurrentRow(), acme);

        CBCGPPropListWnd* wnd = GetPropListWnd(fields.GetPropList());
        ASSERT_NE(wnd, nullptr);
        CBCGPProp* symbol = fields.FindCell(FIELD_SYMBOL);
        fields.GetPropList().EnsureVisible(symbol);
        wnd->Refresh();
        ASSERT_TRUE(WaitFor([&] { return PlacedOnScreen(wnd); })) << "the pane is not laid out";
        const CRect r = symbol->GetValueRect();
        Click(wnd->ClientToScreen(wxPoint(r.left + 20, r.top + r.Height() / 2)));
        ASSERT_TRUE(WaitFor([&] { return wnd->GetEditor()->IsShown(); }));
        wnd->GetEditor()->SetFocus();
        wnd->GetEditor()->SelectAll();
        Settle();
        PressKey(WXK_DELETE);
        PressKey(WXK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return Symbols(grid).size() == 2; }));
    }
    EXPECT_EQ(Symbols(grid), (std::vector<std::string>{"KSTL", "DYNX"})) << "the pane showed ACME";
}

// ---- Move Row Up and Down

TEST_F(ProgramUse, MovedRowsTakeTheSelectionTheFocusAndTheFieldsPaneWithThem) {
    OpenSample();
    CDGridPFolio* grid = ActiveGrid();
    const int col = grid->FindFieldColumn(FID_BUY_QTY);
    Click(CellScreen(grid, FID_BUY_QTY, 1));
    ASSERT_TRUE(WaitFor([&] { return grid->GetCurrentRow() == 1; }));
    CPalData* dynx = grid->GetRowData(1);
    ASSERT_EQ(dynx->GetSymbol(), "DYNX");
    ASSERT_TRUE(grid->IsSelected(col, 1));

    // The toolbar's Move Row Up button, clicked.
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    const wxRect up = bar.GetToolRect(BCGPToWxId(ID_MOVE_ROW_UP));
    ASSERT_FALSE(up.IsEmpty());
    Click(bar.ClientToScreen(wxPoint(up.x + up.width / 2, up.y + up.height / 2)));
    ASSERT_TRUE(WaitFor([&] { return grid->GetRowData(0) == dynx; }));
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    EXPECT_TRUE(grid->IsSelected(col, 0)) << "the selection follows the row";
    EXPECT_FALSE(grid->IsSelected(col, 1)) << "the selection stays behind";
    EXPECT_TRUE(WaitFor([&] { return Frame().m_wndFieldList.GetCurrentRow() == dynx; }));

    // Edit > Move Row Down, with a block of the row's cells selected (Shift+Right).
    PressKey(WXK_RIGHT, wxMOD_SHIFT);
    ASSERT_TRUE(grid->IsSelected(col + 1, 0));
    ASSERT_TRUE(ChooseMenuItem(ID_MOVE_ROW_DOWN));
    ASSERT_TRUE(WaitFor([&] { return grid->GetRowData(1) == dynx; }));
    EXPECT_EQ(grid->GetCurrentRow(), 1);
    EXPECT_TRUE(grid->IsSelected(col, 1) && grid->IsSelected(col + 1, 1));
    EXPECT_FALSE(grid->IsSelected(col, 0) || grid->IsSelected(col + 1, 0));
    EXPECT_TRUE(WaitFor([&] { return Frame().m_wndFieldList.GetCurrentRow() == dynx; }));
}

// ---- The current cell's colours

TEST_F(ProgramUse, TheCurrentCellDrawsAnAlertSymbolRed) {
    OpenSample();
    CDGridPFolio* grid = ActiveGrid();
    CPalData* acme = grid->GetRowData(0);
    ASSERT_EQ(acme->GetSymbol(), "ACME");
    // A high alert far below any price: the row's alert is hit at the next pass.
    // (The cell may lie beyond the window's right edge: the grid goes to it, as the arrow keys
    // would.)
    const int alertCol = grid->FindFieldColumn(FID_ALERT_HIGH);
    grid->GotoCell(alertCol, 0);
    ASSERT_TRUE(
        WaitFor([&] { return grid->GetCurrentCol() == alertCol && grid->GetCurrentRow() == 0; }));
    FocusAndWait(GridWindow(grid)->GetGridWindow());
    TypeText("1");
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] {
        auto lock = grid->GetGridData()->Lock();
        return acme->HasAlert();
    })) << acme->GetAlertHigh();

    // The Symbol cell becomes the current cell, with no block selected.
    const int col = grid->FindFieldColumn(FIELD_SYMBOL);
    Click(CellScreen(grid, FIELD_SYMBOL, 0));
    ASSERT_TRUE(
        WaitFor([&] { return grid->GetCurrentCol() == col && grid->GetCurrentRow() == 0; }));
    ASSERT_TRUE(grid->IsSelected(col, 0));

    // What the grid draws in the cell.
    const wxImage img = testsupport::PaintCellArea(*grid);
    const int red = testsupport::CountCellPixels(
        img, *grid, col, 0, [](int r, int g, int b) { return r > 180 && g < 110 && b < 110; });
    EXPECT_GT(red, 4) << "the symbol is drawn red, not in the current cell's dark text";
}

// ---- Toolbar tips

// The shown tip window of the toolkit, if any, on the screen.
wxRect ShownToolTip() {
    wxRect shown;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        GtkWidget* widget = GTK_WIDGET(w->data);
        if (gtk_window_get_type_hint(GTK_WINDOW(widget)) != GDK_WINDOW_TYPE_HINT_TOOLTIP ||
            !gtk_widget_get_mapped(widget) || !gtk_widget_get_window(widget))
            continue;
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
        shown = wxRect(x, y, gtk_widget_get_allocated_width(widget),
                       gtk_widget_get_allocated_height(widget));
    }
    g_list_free(windows);
    return shown;
}

TEST_F(ProgramUse, AToolbarButtonsTipShowsAtTheButtonAfterAnotherButtonsTip) {
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    wxUIActionSimulator sim;
    // From the first button to one far to its right, the pointer staying on buttons.
    const std::pair<UINT, const char*> buttons[] = {{ID_FILE_NEW, "New"},
                                                    {ID_FILE_PRINT_PREVIEW, "Print Preview"}};
    for (const auto& [id, name] : buttons) {
        SCOPED_TRACE(name);
        const wxRect r = bar.GetToolRect(BCGPToWxId(id));
        ASSERT_FALSE(r.IsEmpty());
        const wxPoint middle = bar.ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        // Straight from one button to the other: the tip of the first is still shown.
        sim.MouseMove(middle);
        sim.MouseMove(middle + wxPoint(1, 0));
        ASSERT_TRUE(WaitFor([&] {
            const wxRect tip = ShownToolTip();
            // Beside the button: the toolkit keeps it off the pointer and on the
            // screen, which may move it by a button's width or so.
            return !tip.IsEmpty() && tip.x - 2 * r.width <= middle.x &&
                   tip.GetRight() + 2 * r.width >= middle.x;
        })) << "tip at "
            << ShownToolTip().x << "+" << ShownToolTip().width << ", button at " << middle.x;
    }
    sim.MouseMove(Frame().GetScreenRect().GetBottomRight() - wxPoint(200, 200));
}

// ---- Rename Tab

TEST_F(ProgramUse, RenameTabKeepsOkGreyedUntilTheNameHoldsACharacter) {
    OpenSample();
    const std::string before = View().GetTabLabel(0);
    bool greyedEmpty = false, greyedSpace = false, enterIgnored = false, enabledNamed = false;
    CWhenShown<CDlgRenameTab> rename([&](CDlgRenameTab* dlg) {
        wxWindow* ok = dlg->FindWindow(wxID_OK);
        greyedEmpty = !ok->IsEnabled();
        FocusAndWait(dlg->GetNameEdit());
        TypeInto(dlg->GetNameEdit(), " ");
        greyedSpace =
            WaitFor([&] { return dlg->GetNameEdit()->GetValue() == " "; }) && !ok->IsEnabled();
        PressKey(WXK_RETURN);
        enterIgnored = dlg->IsModal();
        FocusAndWait(dlg->GetNameEdit());
        dlg->GetNameEdit()->SetInsertionPointEnd();
        TypeInto(dlg->GetNameEdit(), "Q");
        enabledNamed = WaitFor([&] { return ok->IsEnabled(); });
        ClickToEnd(dlg, ok);
    });
    ASSERT_TRUE(ChooseMenuItem(ID_RENAME_TAB));
    ASSERT_TRUE(WaitFor([&] { return rename.Ran(); }));
    EXPECT_TRUE(greyedEmpty);
    EXPECT_TRUE(greyedSpace);
    EXPECT_TRUE(enterIgnored);
    EXPECT_TRUE(enabledNamed);
    EXPECT_TRUE(WaitFor([&] { return View().GetTabLabel(0) == " Q"; })) << View().GetTabLabel(0);
}

// ---- Dialogs' window decorations

// The first mapped dialog window of the toolkit, its own dialogs included.
GtkWindow* MappedDialog() {
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !found; w = w->next) {
        GtkWindow* window = GTK_WINDOW(w->data);
        if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_DIALOG &&
            gtk_widget_get_mapped(GTK_WIDGET(window)) && gtk_widget_get_window(GTK_WIDGET(window)))
            found = window;
    }
    g_list_free(windows);
    return found;
}

TEST_F(ProgramUse, DialogsAndTheToolkitsOwnDialogsAskForNoMinimizeOrMaximizeBox) {
    OpenSample();
    const struct {
        const char* name;
        UINT command;
    } cases[] = {
        {"About", ID_APP_ABOUT},         {"Rename Tab", ID_RENAME_TAB},
        {"Preferences", ID_PREFERENCES}, {"Print Setup", ID_FILE_PRINT_SETUP},
        {"Open", ID_FILE_OPEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool seen = false, hinted = false;
        GdkWMDecoration decor{};
        wxTimer look;
        look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            GtkWindow* dialog = MappedDialog();
            if (!dialog || seen || testsupport::InsideYield())
                return;
            seen = true;
            hinted = gdk_window_get_decorations(gtk_widget_get_window(GTK_WIDGET(dialog)), &decor);
            // Closed as Cancel closes it.
            wxDialog* dlg = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if (GTK_WIDGET(w->GetHandle()) == GTK_WIDGET(dialog))
                    dlg = dynamic_cast<wxDialog*>(w);
            if (dlg && dlg->IsModal())
                dlg->EndModal(wxID_CANCEL);
            else if (dlg)
                dlg->Close();
            else if (GTK_IS_DIALOG(dialog))
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        });
        look.Start(50);
        ASSERT_TRUE(ChooseMenuItem(c.command));
        ASSERT_TRUE(WaitFor([&] { return seen && !MappedDialog(); }));
        look.Stop();
        EXPECT_TRUE(hinted) << "the window carries decoration hints";
        EXPECT_TRUE(decor & GDK_DECOR_TITLE);
        EXPECT_FALSE(decor & GDK_DECOR_MINIMIZE);
        EXPECT_FALSE(decor & GDK_DECOR_MAXIMIZE);
    }
}

// ---- The view's tab window and the Preferences dialog

TEST_F(ProgramUse, TheTabWindowStandsOnePixelBeyondTheViewsTopLeftCorner) {
    OpenSample();
    EXPECT_EQ(View().GetTabWnd().GetPosition(), wxPoint(-1, -1));
}

TEST_F(ProgramUse, PreferencesStoreTheCheckBoxAndSourcesPastAnUnreadableAlertAndStayOpen) {
    const int histOnly = theGlobalOptions.GetInt(OPTID_TS_HISTONLY);
    const int alert = theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT);
    const std::string heading = theGlobalOptions.GetString(OPTID_HEADER_CUSTOMTEXT1);
    std::string quoteSource, histSource;
    bool stayedOpen = false, errorShown = false;
    CWhenShown<CDlgPreferencesGlobal> prefs([&](CDlgPreferencesGlobal* dlg) {
        // The Alert emptied, a heading typed, the check box clicked, both sources chosen.
        FocusAndWait(dlg->GetAlertEdit());
        dlg->GetAlertEdit()->SelectAll();
        Settle();
        PressKey(WXK_DELETE);
        FocusAndWait(dlg->GetHeaderText1Edit());
        dlg->GetHeaderText1Edit()->SelectAll();
        Settle();
        TypeText("Typed");
        Click(dlg->GetHistOnlyCheck());
        wxComboBox* quotes = dlg->GetDataSourceBox();
        wxComboBox* hist = dlg->GetHistDataSourceBox();
        quotes->SetSelection(static_cast<int>(quotes->GetCount()) - 1);
        hist->SetSelection(static_cast<int>(hist->GetCount()) - 1);
        quoteSource = quotes->GetStringSelection().utf8_string();
        histSource = hist->GetStringSelection().utf8_string();
        Click(dlg->FindWindow(wxID_OK));
        errorShown = WaitFor([&] { return dlg->GetAlertError()->IsShown(); });
        stayedOpen = dlg->IsModal();
        Click(dlg->FindWindow(wxID_CANCEL));
    });
    ASSERT_TRUE(ChooseMenuItem(ID_PREFERENCES));
    ASSERT_TRUE(WaitFor([&] { return prefs.Ran(); }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(errorShown);
    EXPECT_EQ(theGlobalOptions.GetInt(OPTID_TS_HISTONLY), histOnly ? 0 : 1);
    EXPECT_EQ(theGlobalOptions.GetString(OPTID_DEF_DATASOURCE), quoteSource);
    EXPECT_EQ(theGlobalOptions.GetString(OPTID_DEF_HIST_DATASOURCE), histSource);
    // The Alert and the heading read after it keep their values.
    EXPECT_EQ(theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT), alert);
    EXPECT_EQ(theGlobalOptions.GetString(OPTID_HEADER_CUSTOMTEXT1), heading);
}

TEST_F(ProgramUse, PreferencesReachTheWorkersRowsWhenTheDialogEnds) {
    OpenSample();
    CPalDataThread* worker = App().m_pDataThread;
    ASSERT_NE(worker, nullptr);
    const int alert = theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT);
    const int histOnly = theGlobalOptions.GetInt(OPTID_TS_HISTONLY);
    const int newAlert = alert == 7 ? 8 : 7;
    CWhenShown<CDlgPreferencesGlobal> prefs([&](CDlgPreferencesGlobal* dlg) {
        FocusAndWait(dlg->GetAlertEdit());
        dlg->GetAlertEdit()->SelectAll();
        TypeInto(dlg->GetAlertEdit(), std::to_string(newAlert));
        Click(dlg->GetHistOnlyCheck());
        ClickToEnd(dlg, dlg->FindWindow(wxID_OK));
    });
    ASSERT_TRUE(ChooseMenuItem(ID_PREFERENCES));
    ASSERT_TRUE(WaitFor([&] { return prefs.Ran(); }));
    EXPECT_EQ(theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT), newAlert);
    // The rows read the options the program hands the worker once the dialog has ended.
    ASSERT_TRUE(
        WaitFor([&] { return worker->Options().Get()->m_nDefaultTrailingStop == newAlert; }));
    const std::shared_ptr<const CPalDataOptions> options = worker->Options().Get();
    EXPECT_EQ(options->m_bTrailingStopOnHistoryOnly, histOnly == 0);
    EXPECT_EQ(options->m_strDefaultSource, theGlobalOptions.GetString(OPTID_DEF_DATASOURCE));
    theGlobalOptions.SetInt(OPTID_DEFAULT_TS_ALERT, alert);
    theGlobalOptions.SetInt(OPTID_TS_HISTONLY, histOnly);
    App().OptionsChanged();
}

// ---- Preferences' Apply

TEST_F(ProgramUse, PreferencesApplyReachesTheWorkersRowsWhileTheDialogIsOpen) {
    OpenSample("apply.pwk");
    CPalDataThread* worker = App().m_pDataThread;
    ASSERT_NE(worker, nullptr);
    const int alert = theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT);
    // A row on the default trailing stop whose hit a new default turns over: a hit row is
    // not hit at 999 %; one 1 % or more below its highest close is hit at 1 %.
    CPalGridData* rowSet = nullptr;
    CPalData* row = nullptr;
    bool hit = false;
    for (int tab = 0; tab < View().GetTabCount() && !row; ++tab) {
        CDGridPFolio* grid = View().GetGrid(tab);
        if (!grid || !grid->GetGridData())
            continue;
        for (long r = 0; r < grid->GetNumberRows() && !row; ++r) {
            CPalData* data = grid->GetRowData(r);
            if (!data)
                continue;
            ASSERT_TRUE(WaitFor([&] {
                auto lock = grid->GetGridData()->Lock();
                return data->m_bHasHistory;
            })) << data->GetSymbol();
            auto lock = grid->GetGridData()->Lock();
            if (data->GetAlertTrailingStop() == 0 && data->GetSellDate() == 0 &&
                data->m_dHighestClose > 0 &&
                (data->m_bAlertTrailingStopHit || data->m_dTrailingDrawdown <= -1)) {
                rowSet = grid->GetGridData();
                row = data;
                hit = data->m_bAlertTrailingStopHit;
            }
        }
    }
    ASSERT_NE(row, nullptr) << "the sample holds no row on the default trailing stop";
    const int newAlert = hit ? 999 : 1;
    bool turned = false, stayedOpen = false;
    CWhenShown<CDlgPreferencesGlobal> prefs([&](CDlgPreferencesGlobal* dlg) {
        FocusAndWait(dlg->GetAlertEdit());
        dlg->GetAlertEdit()->SelectAll();
        TypeInto(dlg->GetAlertEdit(), std::to_string(newAlert));
        Click(dlg->FindWindow(CDlgPreferencesGlobal::IDC_APPLY));
        // A pass behind the open dialog, as the engine's next notice starts one.
        WaitFor([&] { return theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT) == newAlert; });
        worker->WakeUp();
        turned = WaitFor([&] {
            auto lock = rowSet->Lock();
            return row->m_bAlertTrailingStopHit != hit;
        });
        stayedOpen = dlg->IsModal();
        ClickToEnd(dlg, dlg->FindWindow(wxID_CANCEL));
    });
    ASSERT_TRUE(ChooseMenuItem(ID_PREFERENCES));
    ASSERT_TRUE(WaitFor([&] { return prefs.Ran(); }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(turned) << row->GetSymbol() << ": the pass used the default before Apply";
    EXPECT_EQ(worker->Options().Get()->m_nDefaultTrailingStop, newAlert) << "Cancel keeps it";
    theGlobalOptions.SetInt(OPTID_DEFAULT_TS_ALERT, alert);
    App().OptionsChanged();
}

// ---- A price that never came

// The text the grid shows in the cell: filled as for drawing, then through its format.
std::string ShownCellText(CDGridPFolio* grid, int field, long row) {
    CUGCell cell;
    grid->ReadCell(grid->FindFieldColumn(field), row, &cell);
    return cell.GetText();
}

// The text the Fields pane shows for the field of the row it shows.
std::string ShownFieldText(int field) {
    auto* cell = dynamic_cast<CkwProp*>(Frame().m_wndFieldList.FindCell(field));
    return cell ? cell->FormatProperty() : "<no cell>";
}

// The engine's own folder of quotes, which the tests add to (main makes it).
fs::path g_engineData;

// The symbol's line in the engine's live quotes (added, or replacing the one it has), written
// as a data feed writes the file (a new file in its place): the engine announces new day data
// and answers for the symbol at that last price.
void SetEngineQuote(const std::string& symbol, const std::string& last) {
    const fs::path quotes = g_engineData / "quotes.csv";
    std::ifstream in(quotes);
    std::string content, header, line;
    while (std::getline(in, line)) {
        if (line.rfind(symbol + ",", 0) == 0)
            continue;
        // The header names the columns.
        if (header.empty() && !line.empty() && line[0] != '#')
            header = line;
        content += line + '\n';
    }
    std::vector<std::string> columns;
    std::istringstream names(header);
    for (std::string name; std::getline(names, name, ',');)
        columns.push_back(name);
    line.clear();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            line += ',';
        if (columns[i] == "Symbol")
            line += symbol;
        else if (columns[i] == "Name")
            line += symbol + " Sample Test Co";
        else if (columns[i] == "Last")
            line += last;
    }
    content += line + '\n';
    const fs::path next = g_engineData / "quotes.csv.new";
    std::ofstream(next) << content;
    fs::rename(next, quotes);
}

// The row set's next totals, worked out after what was done so far, and shown in the Summary
// (the grid and the Fields pane are refreshed before it).
testing::AssertionResult TotalsRecalculated(CPalGridData* rowSet) {
    {
        auto lock = rowSet->Lock();
        rowSet->m_dTotalCost = -1;
    }
    Frame().m_wndTotalBar.GetTotalItem(0)->SetValue(MakeDoubleVariant(-2));
    View().WakeWorker();
    if (!WaitFor([&] {
            auto lock = rowSet->Lock();
            return rowSet->m_dTotalCost != -1 && TotalValue(0) == rowSet->m_dTotalCost &&
                   TotalValue(1) == rowSet->m_dTotalValue;
        }))
        return testing::AssertionFailure() << "no pass summed the rows";
    return testing::AssertionSuccess();
}

TEST_F(ProgramUse, APriceThatNeverCameShowsBlankAndAddsNothingToTheTotalsUntilItComes) {
    OpenSample("noprice.pwk");
    CDGridPFolio* grid = ActiveGrid();
    CPalGridData* rowSet = grid->GetGridData();
    ASSERT_NE(rowSet, nullptr);
    ASSERT_TRUE(TotalsRecalculated(rowSet));
    const double cost = TotalValue(0), value = TotalValue(1), gain = TotalValue(2);
    ASSERT_GT(value, 0.0);

    // A position of 10 at 5 in a symbol the engine does not know.
    TypeInto(*grid, grid->FindFieldColumn(FIELD_SYMBOL), grid->GetNumberRows() - 1, "NOPRICE");
    const long row = testsupport::FindRow(grid, "NOPRICE");
    ASSERT_GE(row, 0);
    TypeInto(*grid, grid->FindFieldColumn(FID_BUY_QTY), row, "10");
    TypeInto(*grid, grid->FindFieldColumn(FID_PURCHASE_PRICE), row, "5");
    CPalData* data = grid->GetRowData(row);
    ASSERT_TRUE(WaitFor([&] {
        auto lock = rowSet->Lock();
        return data->m_bAnswered;
    }));
    ASSERT_TRUE(TotalsRecalculated(rowSet));

    // Its cells stay blank, in the grid and in the Fields pane; the cost shows.
    for (int field : {FID_LAST_PRICE, FID_VALUE, FID_GAIN, FID_GAIN_PCT, FID_NAME}) {
        EXPECT_EQ(ShownCellText(grid, field, row), "") << field;
        EXPECT_EQ(ShownFieldText(field), "") << field;
    }
    EXPECT_EQ(ShownCellText(grid, FID_COST, row), "50.00");
    ASSERT_EQ(Frame().m_wndFieldList.GetCurrentRow(), data);
    EXPECT_EQ(ShownFieldText(FID_COST), "50.000 ");
    // The totals are those of the other rows.
    EXPECT_EQ(TotalValue(0), cost);
    EXPECT_EQ(TotalValue(1), value);
    EXPECT_EQ(TotalValue(2), gain);

    // The engine comes to know the symbol: the price fills the row, which now counts.
    SetEngineQuote("NOPRICE", "6");
    ASSERT_TRUE(WaitFor([&] { return ShownCellText(grid, FID_VALUE, row) == "60.00"; }))
        << ShownCellText(grid, FID_VALUE, row);
    ASSERT_TRUE(TotalsRecalculated(rowSet));
    EXPECT_EQ(ShownCellText(grid, FID_GAIN, row), "10.00");
    EXPECT_EQ(ShownFieldText(FID_VALUE), "60.000 ");
    EXPECT_DOUBLE_EQ(TotalValue(0), cost + 50);
    EXPECT_DOUBLE_EQ(TotalValue(1), value + 60);
    EXPECT_DOUBLE_EQ(TotalValue(2), gain + 10);
}

TEST_F(ProgramUse, ASlowEnginesRowsShowBlankUntilTheirFirstAnswer) {
    pid_t engine = 0;
    {
        std::unique_ptr<CEngineConnection> connection;
        ASSERT_TRUE(SUCCEEDED(CEngineConnection::Find(connection)));
        engine = static_cast<pid_t>(connection->GetEngineProcessId());
    }
    ASSERT_GT(engine, 0);
    // The engine takes its time: it answers nothing until it goes on.
    ASSERT_EQ(::kill(engine, SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{engine};
    OpenSample("slow.pwk");
    CDGridPFolio* grid = ActiveGrid();
    // The Fields pane shows the row made current.
    Click(CellScreen(grid, FIELD_SYMBOL, 1));
    ASSERT_TRUE(
        WaitFor([&] { return Frame().m_wndFieldList.GetCurrentRow() == grid->GetRowData(1); }));
    for (long row = 0; row < grid->GetNumberRows(); ++row) {
        if (!grid->GetRowData(row))
            continue;
        for (int field : {FID_LAST_PRICE, FID_VALUE, FID_GAIN, FID_GAIN_PCT, FID_DAY_LAST_CLOSE})
            EXPECT_EQ(ShownCellText(grid, field, row), "") << row << " " << field;
        EXPECT_NE(ShownCellText(grid, FID_COST, row), "") << row;
    }
    for (int field : {FID_LAST_PRICE, FID_VALUE, FID_GAIN, FID_GAIN_PCT})
        EXPECT_EQ(ShownFieldText(field), "") << field;
    EXPECT_NE(ShownFieldText(FID_COST), "");
    EXPECT_TRUE(AllTotalsZero());
    {
        auto lock = grid->GetGridData()->Lock();
        EXPECT_FALSE(grid->GetRowData(1)->m_bAnswered) << "no answer came yet";
    }

    // Its answers fill them.
    ::kill(engine, SIGCONT);
    EXPECT_TRUE(WaitFor([&] { return !ShownCellText(grid, FID_VALUE, 1).empty(); }));
    EXPECT_TRUE(WaitFor([&] { return !ShownFieldText(FID_LAST_PRICE).empty(); }));
}

TEST_F(ProgramUse, AnEnginesNegativeZeroShowsAsZero) {
    OpenSample("zero.pwk");
    SetEngineQuote("NEGZERO", "1.25");
    CDGridPFolio* grid = ActiveGrid();
    TypeInto(*grid, grid->FindFieldColumn(FIELD_SYMBOL), grid->GetNumberRows() - 1, "NEGZERO");
    const long row = testsupport::FindRow(grid, "NEGZERO");
    ASSERT_GE(row, 0);
    TypeInto(*grid, grid->FindFieldColumn(FID_BUY_QTY), row, "10");
    CPalData* data = grid->GetRowData(row);
    auto last = [&] {
        auto lock = grid->GetGridData()->Lock();
        return data->GetQuote()->GetDouble(FID_LAST_PRICE);
    };
    ASSERT_TRUE(WaitFor([&] { return last() == 1.25; }));
    // The price falls to a zero the engine writes with a sign.
    SetEngineQuote("NEGZERO", "-0.00");
    ASSERT_TRUE(WaitFor([&] { return last() == 0.0; }));
    ASSERT_TRUE(std::signbit(last()));
    ASSERT_TRUE(TotalsRecalculated(grid->GetGridData()));
    // As a zero shows: the price, the value (10 x -0) and the gain (-0 less no cost).
    EXPECT_EQ(ShownCellText(grid, FID_LAST_PRICE, row), "0.000");
    EXPECT_EQ(ShownCellText(grid, FID_VALUE, row), "0.00");
    EXPECT_EQ(ShownCellText(grid, FID_GAIN, row), "0.00");
    ASSERT_EQ(Frame().m_wndFieldList.GetCurrentRow(), data);
    EXPECT_EQ(ShownFieldText(FID_LAST_PRICE), "0.000 ");
    EXPECT_EQ(ShownFieldText(FID_VALUE), "0.000 ");
    EXPECT_EQ(ShownFieldText(FID_GAIN), "0.000 ");
}

// ---- Every command

// A window of the program whose title holds the text, shown on the screen, or null.
wxTopLevelWindow* ShownWindowTitled(const wxString& text) {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* t = dynamic_cast<wxTopLevelWindow*>(w);
            t && t->IsShownOnScreen() && t->GetTitle().Contains(text))
            return t;
    return nullptr;
}

// How many windows the X server shows (the toolkit's own dialogs are not the program's
// windows: their count is read from the server).
int VisibleXWindows() {
    int n = 0;
    std::istringstream ids(wxString(wxGetenv("DISPLAY")).empty() ? "" : [] {
        wxArrayString out;
        wxExecute("xdotool search --onlyvisible --name .", out, wxEXEC_SYNC | wxEXEC_NODISABLE);
        std::string all;
        for (const wxString& line : out)
            all += line.utf8_string() + "\n";
        return all;
    }());
    std::string line;
    while (std::getline(ids, line))
        ++n;
    return n;
}

// Runs the keys once, as soon as the condition holds (a dialog or a pop-up shown), inside
// whatever loop then runs (a dialog of the toolkit's own, a pop-up menu's).
class CKeysWhen {
public:
    CKeysWhen(std::function<bool()> when, std::function<void()> keys)
        : m_when(std::move(when)), m_keys(std::move(keys)) {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_bRan || testsupport::InsideYield() || !m_when())
                return;
            m_timer.Stop();
            m_bRan = true;
            m_keys();
        });
        m_timer.Start(50);
    }
    bool Ran() const { return m_bRan; }

private:
    std::function<bool()> m_when;
    std::function<void()> m_keys;
    wxTimer m_timer;
    bool m_bRan = false;
};

// The toolkit's modal dialog on the screen, or null. The program's keys go to it: without a
// window manager the dialog does not get the X server's keyboard, which stays with the main
// window, and the toolkit hands the keys the main window gets to the modal dialog.
GtkWindow* ShownModalDialog() {
    GtkWindow* dialog = MappedDialog();
    return dialog && gtk_window_get_modal(dialog) && gtk_widget_is_drawable(GTK_WIDGET(dialog))
               ? dialog
               : nullptr;
}

// The text of the edit field that has the keyboard in the toolkit's dialog, or empty.
std::string FocusedEntryText(GtkWindow* dialog) {
    GtkWidget* focus = dialog ? gtk_window_get_focus(dialog) : nullptr;
    return focus && GTK_IS_ENTRY(focus) ? gtk_entry_get_text(GTK_ENTRY(focus)) : "";
}

bool ToolGreyed(UINT nID) {
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    bar.UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    Settle();
    return !bar.GetToolEnabled(BCGPToWxId(nID));
}

// Clicks a toolbar button (or its drop-down arrow) as a user does.
bool ClickTool(UINT nID, bool arrow = false) {
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    const wxRect r = bar.GetToolRect(BCGPToWxId(nID));
    if (r.IsEmpty())
        return false;
    const int x = arrow ? r.GetRight() - 3 : r.x + (r.width * 2) / 5;
    Click(bar.ClientToScreen(wxPoint(x, r.y + r.height / 2)));
    return true;
}

using testsupport::ClipboardText;

// Whether the main window is the program's only shown window.
bool OnlyTheFrameShown() {
    for (wxWindow* w : wxTopLevelWindows)
        if (w != &Frame() && w->IsShown())
            return false;
    return true;
}

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

AssertionResult Waited(const std::function<bool()>& cond, const char* what) {
    if (WaitFor(cond))
        return AssertionSuccess();
    return AssertionFailure() << "not seen: " << what;
}

// Whether the engine's answer has reached the first tab: its rows have their prices, and the
// tab shows the alert image when one of them has an alert (the image widens the tab, and moves
// the labels after it).
bool FirstTabShowsItsAlerts() {
    CDGridPFolio* grid = View().GetGrid(0);
    if (!grid || !grid->GetGridData())
        return false;
    bool alert = false;
    {
        auto lock = grid->GetGridData()->Lock();
        for (long row = 0; row < grid->GetNumberRows(); ++row)
            if (CPalData* data = grid->GetRowData(row)) {
                if (!data->GetQuote() || data->GetQuote()->GetDouble(FID_LAST_PRICE) <= 0.0)
                    return false;
                alert = alert || data->HasAlert();
            }
    }
    return (View().GetTabImage(0) == CvekPallwickView::ALERT_IMAGE) == alert;
}

class ProgramCommands : public ProgramUse {
public:
    using ProgramUse::ActiveGrid;
    using ProgramUse::m_doc;

    // Types a path into the toolkit's file dialog once it shows, and Enter.
    void TypePathLater(const fs::path& path) {
        m_keys = std::make_unique<CKeysWhen>(
            [] { return ShownModalDialog() != nullptr; },
            [path] {
                wxUIActionSimulator sim;
                sim.Char('a', wxMOD_CONTROL);
                Settle();
                sim.Text(path.string().c_str());
                // Enter once the dialog's edit field holds the whole path (the toolkit may add a
                // completion after it).
                WaitFor([&] {
                    return FocusedEntryText(ShownModalDialog()).rfind(path.string(), 0) == 0;
                });
                sim.Char(WXK_RETURN);
            });
    }

    // The first tab's rows from the top, as a command left them.
    std::vector<std::string> Rows(int tab = 0) { return Symbols(View().GetGrid(tab)); }

    // Clicks the first tab's row, in the Buy Qty cell.
    void ClickRow(long row) {
        Click(CellScreen(ActiveGrid(), FID_BUY_QTY, row));
        WaitFor([&] { return ActiveGrid()->GetCurrentRow() == row; });
    }

    std::unique_ptr<CKeysWhen> m_keys;
};

const std::vector<std::string> kSampleRows{"ACME", "DYNX", "KSTL"};

struct CCommandCase {
    const char* what;
    // The command ids the case covers (menu items and toolbar buttons).
    std::vector<UINT> ids;
    std::function<AssertionResult(ProgramCommands&)> run;
};

TEST_F(ProgramCommands, EveryMenuItemToolbarButtonGridMenuItemAndPaneActionShowsItsEffect) {
    const fs::path other = g_home / "docs" / "other-for-commands.pwk";
    const std::vector<CCommandCase> cases = {
        {"File > New",
         {ID_FILE_NEW},
         [](ProgramCommands&) {
             if (!ChooseMenuItem(ID_FILE_NEW))
                 return AssertionFailure() << "greyed";
             return Waited(
                 [] {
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
             const fs::path copy = g_home / "docs" / "saved-as.pwk";
             fs::remove(copy);
             t.TypePathLater(copy);
             ChooseMenuItem(ID_FILE_SAVE_AS);
             if (!WaitFor([&] { return fs::exists(copy); }))
                 return AssertionFailure() << "no file written";
             ChooseMenuItem(ID_FILE_NEW);
             WaitFor([] { return View().GetTabCount() == 1; });
             // The recent-file items come on the frame's next idle time.
             wxIdleEvent idle;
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
             return Waited(
                 [] {
                     wxTopLevelWindow* w = ShownWindowTitled("Print Preview");
                     if (w)
                         w->Close();
                     return w != nullptr;
                 },
                 "the preview window");
         }},
        {"toolbar Print Preview",
         {ID_FILE_PRINT_PREVIEW},
         [](ProgramCommands&) {
             ClickTool(ID_FILE_PRINT_PREVIEW);
             return Waited(
                 [] {
                     wxTopLevelWindow* w = ShownWindowTitled("Print Preview");
                     if (w)
                         w->Close();
                     return w != nullptr;
                 },
                 "the preview window");
         }},
        {"File > Print Setup",
         {ID_FILE_PRINT_SETUP},
         [](ProgramCommands&) {
             const int before = VisibleXWindows();
             int during = before;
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
             if (during > before)
                 return AssertionSuccess();
             return AssertionFailure() << "no setup window: " << before << " windows";
         }},
        {"File > Exit on a changed document asks, and Cancel keeps the program",
         {ID_APP_EXIT},
         [](ProgramCommands&) {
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
             if (!App().GetMainFrame() || !Frame().IsShown())
                 return AssertionFailure() << "the program ended";
             View().GetDocument()->Modify(false);
             return AssertionSuccess();
         }},
        {"Edit > Tabs > Add Tab",
         {ID_ADD_TAB},
         [](ProgramCommands&) {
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
             CWhenShown<CDlgRenameTab> rename([](CDlgRenameTab* dlg) {
                 FocusAndWait(dlg->GetNameEdit());
                 TypeInto(dlg->GetNameEdit(), "Named");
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
             t.ClickRow(0);
             for (UINT id : {ID_EDIT_CUT, ID_EDIT_PASTE})
                 if (!MenuItemGreyed(id) || !ToolGreyed(id))
                     return AssertionFailure() << id << " not greyed";
             return AssertionSuccess();
         }},
        {"Edit > Copy",
         {ID_EDIT_COPY},
         [](ProgramCommands& t) {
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
             const size_t income = t.Rows(1).size(), watch = t.Rows(2).size();
             // The button: the next tab.
             ClickTool(ID_MOVE_ROW_TO_TAB);
             if (!WaitFor([&] { return t.Rows(1).size() == income + 1; }))
                 return AssertionFailure() << "the button moved nothing";
             // The list: its second entry, the third tab.
             t.ClickRow(0);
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
             for (const auto& [id, bar] : {std::pair<UINT, CBCGPDockingControlBar*>{
                                               ID_VIEW_SUMMARY, &Frame().m_wndTotalBar},
                                           {ID_VIEW_FIELDLIST, &Frame().m_wndFieldList}}) {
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
             auto shown = [] {
                 wxTopLevelWindow* w = ShownWindowTitled("Working with vekPallwick");
                 if (w)
                     w->Hide();
                 return w != nullptr;
             };
             ChooseMenuItem(ID_HELP_INDEX);
             if (!WaitFor(shown))
                 return AssertionFailure() << "no help from the menu";
             WaitFor([] { return !ShownWindowTitled("Working with vekPallwick"); });
             ClickTool(ID_HELP_INDEX);
             return Waited(shown, "the help from the toolbar");
         }},
        {"Help > About",
         {ID_APP_ABOUT},
         [](ProgramCommands&) {
             bool seen = false;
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
             ChooseFromMenu(CellScreen(t.ActiveGrid(), FID_BUY_QTY, 1), 0);
             return Waited([] { return ClipboardText() == "50"; }, "50 on the clipboard");
         }},
        {"grid menu: Customize",
         {},
         [](ProgramCommands& t) {
             CWhenShown<CGridPrefsDlg> customize(
                 [](CGridPrefsDlg* dlg) { Click(dlg->FindWindow(wxID_CANCEL)); });
             ChooseFromMenu(CellScreen(t.ActiveGrid(), FID_BUY_QTY, 1), 1);
             return Waited([&] { return customize.Ran(); }, "the Customize window");
         }},
        {"heading double click sorts; grid menu: UnSort",
         {},
         [](ProgramCommands& t) {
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
             tabs.Update();
             wxPoint at(-1, -1);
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
             fields.ShowControlBar(true, false, true);
             t.ClickRow(0);
             CBCGPPropListWnd* wnd = GetPropListWnd(fields.GetPropList());
             CBCGPProp* qty = fields.FindCell(FID_BUY_QTY);
             if (!WaitFor([&] { return PlacedOnScreen(wnd); }))
                 return AssertionFailure() << "no pane";
             fields.GetPropList().EnsureVisible(qty);
             wnd->Refresh();
             Settle();
             const CRect r = qty->GetValueRect();
             Click(wnd->ClientToScreen(wxPoint(r.left + 20, r.top + r.Height() / 2)));
             if (!WaitFor([&] { return wnd->GetEditor()->IsShown(); }))
                 return AssertionFailure() << "no editor";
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
                     grid->OnPrepareCell(col, 0, &cell);
                     return cell.GetText() == "321";
                 },
                 "321 in the grid");
         }},
        {"Summary pane: a tab's totals",
         {},
         [](ProgramCommands&) {
             Frame().m_wndTotalBar.ShowControlBar(true, false, true);
             return Waited([] { return TotalValue(0) > 0.0 && TotalValue(1) > 0.0; },
                           "cost and value");
         }},
    };

    // Every item of the menus and every toolbar button has its case: a command added later
    // without one fails here.
    std::set<UINT> covered;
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
    for (int i = 0; i < toolbar.GetCount(); ++i) {
        CBCGPToolbarButton* button = toolbar.GetButton(i);
        if (button && button->m_nID != ID_SEPARATOR) {
            EXPECT_TRUE(covered.count(button->m_nID))
                << "toolbar button without a case: " << button->m_nID;
        }
    }

    OpenSample("other-for-commands.pwk");
    // PWK_COMMAND_CASE=<text> runs only the cases whose name holds the text.
    const char* only = std::getenv("PWK_COMMAND_CASE");
    for (const CCommandCase& c : cases) {
        if (only && !std::strstr(c.what, only))
            continue;
        OpenSample("commands.pwk");
        ASSERT_EQ(Rows(), kSampleRows);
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
    struct SKeyCase {
        const char* what;
        int key;
        int modifiers;
        // The current cell before the key: a field and a row.
        int field;
        long row;
        std::function<AssertionResult(ProgramCommands&)> effect;
    };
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
        for (wxWindow* w : wxTopLevelWindows)
            if (w != &Frame() && w->IsShownOnScreen() && dynamic_cast<wxTopLevelWindow*>(w))
                return AssertionFailure() << "a window opened: " << w->GetLabel();
        if (t.Rows() != kSampleRows || t.ActiveGrid()->IsEditing())
            return AssertionFailure() << "the grid changed";
        return AssertionSuccess();
    };
    const int symbolCol = 0;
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
         [](ProgramCommands&) {
             return Waited(
                 [] {
                     wxTopLevelWindow* w = ShownWindowTitled("Print Preview");
                     if (w)
                         w->Close();
                     return w != nullptr;
                 },
                 "the preview window");
         }},
        {"F6 does nothing", WXK_F6, wxMOD_NONE, FID_BUY_QTY, 0, nothing},
        {"Shift+F6 does nothing", WXK_F6, wxMOD_SHIFT, FID_BUY_QTY, 0, nothing},
        {"Tab goes right", WXK_TAB, wxMOD_NONE, FIELD_SYMBOL, 1,
         [&](ProgramCommands& t) { return at(t, symbolCol + 1, 1); }},
        {"Shift+Tab from the first column goes to the last", WXK_TAB, wxMOD_SHIFT, FIELD_SYMBOL, 1,
         [&](ProgramCommands& t) { return at(t, lastCol(t), 1); }},
        {"Ctrl+Right goes to the last column", WXK_RIGHT, wxMOD_CONTROL, FID_BUY_QTY, 1,
         [&](ProgramCommands& t) { return at(t, lastCol(t), 1); }},
        {"Ctrl+Left goes to the first column", WXK_LEFT, wxMOD_CONTROL, FID_BUY_QTY, 1,
         [&](ProgramCommands& t) { return at(t, symbolCol, 1); }},
        {"Ctrl+Down goes to the last row", WXK_DOWN, wxMOD_CONTROL, FIELD_SYMBOL, 0,
         [&](ProgramCommands& t) { return at(t, symbolCol, t.ActiveGrid()->GetNumberRows() - 1); }},
        {"Ctrl+Up goes to the first row", WXK_UP, wxMOD_CONTROL, FIELD_SYMBOL, 2,
         [&](ProgramCommands& t) { return at(t, symbolCol, 0); }},
        {"Home in the first column goes to the first row", WXK_HOME, wxMOD_NONE, FIELD_SYMBOL, 2,
         [&](ProgramCommands& t) { return at(t, symbolCol, 0); }},
        {"Delete in an editable cell starts an edit", WXK_DELETE, wxMOD_NONE, FID_BUY_QTY, 1,
         [](ProgramCommands& t) {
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
        const int col = grid->FindFieldColumn(c.field);
        grid->GotoCell(col, c.row);
        ASSERT_TRUE(WaitFor(
            [&] { return grid->GetCurrentCol() == col && grid->GetCurrentRow() == c.row; }));
        wxTheClipboard->Clear();
        FocusAndWait(GridWindow(grid)->GetGridWindow());
        PressKey(c.key, c.modifiers);
        EXPECT_TRUE(c.effect(*this)) << c.what;
        for (wxWindow* w : wxTopLevelWindows)
            if (w != &Frame() && w->IsShown())
                if (auto* t = dynamic_cast<wxTopLevelWindow*>(w))
                    t->Close(true);
        WaitFor(OnlyTheFrameShown);
    }
}

TEST_F(ProgramUse, TheStatusBarLeavesAToolbarButtonsPromptWhenItsCommandCoversTheBar) {
    OpenSample();
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    auto status = [] { return Frame().m_wndStatusBar.GetPaneText(0); };
    wxUIActionSimulator sim;
    auto* view = dynamic_cast<CUGWxView*>(View().GetGrid(0)->GetView());
    ASSERT_NE(view, nullptr);
    const wxPoint grid = view->GetGridWindow()->GetScreenRect().GetBottomRight() - wxPoint(40, 40);
    sim.MouseMove(grid);
    ASSERT_TRUE(WaitFor([&] { return !status().empty(); }));
    const std::string idle = status();
    // The pointer on Help Topics shows its prompt.
    const wxRect r = bar.GetToolRect(BCGPToWxId(ID_HELP_INDEX));
    ASSERT_FALSE(r.IsEmpty());
    const wxPoint button = bar.ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    sim.MouseMove(button);
    sim.MouseMove(button + wxPoint(1, 0));
    ASSERT_TRUE(WaitFor([&] { return status() != idle; }));
    // The click opens the help over the bar; the pointer then goes to the grid.
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([] { return ShownWindowTitled("Working with vekPallwick"); }));
    sim.MouseMove(grid);
    sim.MouseMove(grid + wxPoint(1, 1));
    EXPECT_TRUE(WaitFor([&] { return status() == idle; })) << status();
    if (wxTopLevelWindow* help = ShownWindowTitled("Working with vekPallwick"))
        help->Hide();
}

// ---- The trailing row and the tab's alert marker

TEST_F(ProgramUse, TheTrailingRowShowsWhatItsColumnsFormatsGiveAnEmptyCell) {
    OpenSample("trailing.pwk");
    CDGridPFolio* grid = ActiveGrid();
    ASSERT_NE(grid, nullptr);
    const long trailing = grid->GetNumberRows() - 1;
    ASSERT_EQ(grid->GetRowData(trailing), nullptr);
    const std::pair<int, const char*> cases[] = {
        {FID_GAIN, "0.00"},           {FID_GAIN_PCT, "0.00%"},  {FID_SELL_GAIN, "0.00"},
        {FID_SELL_GAIN_PCT, "0.00%"}, {FID_PURCHASE_PRICE, ""}, {FID_VALUE, ""},
    };
    for (const auto& [field, shown] : cases) {
        SCOPED_TRACE(field);
        // The column scrolled into view from the first row, then the trailing row's cell as
        // the grid draws it: its text and its ink.
        const int col = grid->FindFieldColumn(field);
        grid->GotoCell(col, 0);
        ASSERT_TRUE(
            WaitFor([&] { return grid->GetCurrentCol() == col && grid->GetCurrentRow() == 0; }));
        CUGCell cell;
        grid->ReadCell(col, trailing, &cell);
        EXPECT_EQ(cell.GetText(), shown);
        const wxImage img = testsupport::PaintCellArea(*grid);
        const int ink = testsupport::CountCellPixels(
            img, *grid, col, trailing, [](int r, int g, int b) { return r + g + b < 300; });
        EXPECT_EQ(ink > 0, *shown != '\0') << ink << " dark pixels";
    }
}

TEST_F(ProgramUse, TheTabsAlertMarkerIsTheAlertCellsDiscPixelForPixel) {
    OpenSample("alerttab.pwk");
    CBCGPTabWnd& tabs = View().GetTabWnd();
    tabs.SetActiveTab(0);
    CDGridPFolio* grid = View().GetGrid(0);
    ASSERT_TRUE(WaitFor([&] { return ActiveGrid() == grid; }));
    // A high alert far below any price: the portfolio's alert is on at the next pass and its
    // tab takes the marker.
    const int alertCol = grid->FindFieldColumn(FID_ALERT_HIGH);
    grid->GotoCell(alertCol, 0);
    ASSERT_TRUE(
        WaitFor([&] { return grid->GetCurrentCol() == alertCol && grid->GetCurrentRow() == 0; }));
    FocusAndWait(GridWindow(grid)->GetGridWindow());
    TypeText("1");
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return tabs.GetTabIcon(0) == 0; }));

    CBitmap alert;
    ASSERT_TRUE(LoadGridBitmap(IDB_ALERT, alert));
    // The tab's image: the alert bitmap's pixels, none of them masked (it holds no magenta).
    const wxImage image = tabs.GetPageBitmap(0).ConvertToImage();
    ASSERT_EQ(image.GetSize(), wxSize(alert.GetWidth(), alert.GetHeight()));
    for (int y = 0; y < alert.GetHeight(); ++y)
        for (int x = 0; x < alert.GetWidth(); ++x) {
            const COLORREF c = alert.GetPixel(x, y);
            EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)),
                      wxColour(GetRValue(c), GetGValue(c), GetBValue(c)))
                << x << "," << y;
            EXPECT_FALSE(image.IsTransparent(x, y)) << x << "," << y;
        }

    // On the screen: the tab strip shows those pixels as they are, with no fringe.
    wxWindow* strip = nullptr;
    for (wxWindow* child : tabs.GetChildren())
        if (dynamic_cast<wxAuiTabCtrl*>(child) && child->IsShownOnScreen())
            strip = child;
    ASSERT_NE(strip, nullptr);
    const auto shownOnStrip = [&] {
        const wxImage shot = testsupport::CaptureRoot(strip->GetScreenRect());
        for (int top = 0; top + alert.GetHeight() <= shot.GetHeight(); ++top)
            for (int left = 0; left + alert.GetWidth() <= shot.GetWidth(); ++left) {
                bool same = true;
                for (int y = 0; same && y < alert.GetHeight(); ++y)
                    for (int x = 0; same && x < alert.GetWidth(); ++x) {
                        const COLORREF c = alert.GetPixel(x, y);
                        same = shot.GetRed(left + x, top + y) == GetRValue(c) &&
                               shot.GetGreen(left + x, top + y) == GetGValue(c) &&
                               shot.GetBlue(left + x, top + y) == GetBValue(c);
                    }
                if (same)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(WaitFor(shownOnStrip)) << "the alert disc is not on the tab strip";
}

// ---- What the screen shows after a toolbar button, a print dialog, a pick list, a move and a
// scroll

// Whether a toolbar button is drawn lit (the pointer over it, or pressed).
bool ToolLit(UINT nID) {
    wxAuiToolBarItem* tool = Frame().m_wndToolBar.FindTool(BCGPToWxId(nID));
    return tool && (tool->GetState() & (wxAUI_BUTTON_STATE_HOVER | wxAUI_BUTTON_STATE_PRESSED));
}

// What the screen shows of a toolbar button.
wxImage ToolShot(UINT nID) {
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    bar.Update();
    const wxRect r = bar.GetToolRect(BCGPToWxId(nID));
    return testsupport::CaptureScreen(wxRect(bar.ClientToScreen(r.GetTopLeft()), r.GetSize()));
}

bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

TEST_F(ProgramCommands, AToolbarButtonIsNotLeftLitAfterItsListOrThePreviewItOpened) {
    OpenSample();
    ClickRow(0);
    const wxPoint away = CellScreen(ActiveGrid(), FID_BUY_QTY, 2) + wxPoint(0, 60);
    testsupport::MoveMouse(away);
    const wxImage moveToTab = ToolShot(ID_MOVE_ROW_TO_TAB);
    const wxImage print = ToolShot(ID_FILE_PRINT_PREVIEW);

    // Move Row To Tab's list, its second entry (the third tab) clicked.
    const size_t watch = Rows(2).size();
    CKeysWhen pick([] { return !testsupport::MappedPopups().empty(); },
                   [] {
                       const wxRect list = testsupport::MappedPopups().back();
                       wxUIActionSimulator sim;
                       sim.MouseMove(
                           wxPoint(list.x + list.width / 2, list.y + list.height * 3 / 4));
                       sim.MouseClick();
                   });
    ASSERT_TRUE(ClickTool(ID_MOVE_ROW_TO_TAB, true));
    ASSERT_TRUE(WaitFor([&] { return Rows(2).size() == watch + 1; })) << "no row moved";
    testsupport::MoveMouse(away);
    EXPECT_FALSE(ToolLit(ID_MOVE_ROW_TO_TAB));
    EXPECT_TRUE(SamePixels(ToolShot(ID_MOVE_ROW_TO_TAB), moveToTab)) << "drawn lit";

    // Print: the preview covers the bar until its Close button is clicked.
    ASSERT_TRUE(ClickTool(ID_FILE_PRINT_PREVIEW));
    ASSERT_TRUE(WaitFor([] { return ShownWindowTitled("Print Preview") != nullptr; }));
    wxTopLevelWindow* preview = ShownWindowTitled("Print Preview");
    Click(preview->FindWindow(wxID_PREVIEW_CLOSE));
    ASSERT_TRUE(WaitFor([] { return ShownWindowTitled("Print Preview") == nullptr; }));
    testsupport::MoveMouse(away);
    EXPECT_FALSE(ToolLit(ID_FILE_PRINT_PREVIEW));
    EXPECT_TRUE(SamePixels(ToolShot(ID_FILE_PRINT_PREVIEW), print)) << "drawn lit";
}

TEST_F(ProgramCommands, ThePreviewsPrintTipGoesWhileThePrintDialogIsUp) {
    OpenSample();
    ASSERT_TRUE(ChooseMenuItem(ID_FILE_PRINT_PREVIEW));
    ASSERT_TRUE(WaitFor([] { return ShownWindowTitled("Print Preview") != nullptr; }));
    wxTopLevelWindow* preview = ShownWindowTitled("Print Preview");
    wxWindow* button = preview->FindWindow(wxID_PREVIEW_PRINT);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(WaitFor([&] { return PlacedOnScreen(button); }));
    const wxRect r = button->GetScreenRect();
    const wxPoint middle(r.x + r.width / 2, r.y + r.height / 2);
    // The pointer rests on the button until its tip shows.
    testsupport::MoveMouse(middle - wxPoint(1, 0));
    testsupport::MoveMouse(middle);
    ASSERT_TRUE(WaitFor([] { return !ShownToolTip().IsEmpty(); })) << "no tip";
    ASSERT_EQ(button->GetToolTipText(), "Print");

    bool tipGone = false, tipToShow = true;
    CKeysWhen look([] { return ShownModalDialog() != nullptr; },
                   [&] {
                       tipGone = WaitFor([] { return ShownToolTip().IsEmpty(); });
                       // The toolkit would show the tip again on its own once the dialog is
                       // up, the pointer resting on the button: the button must have none.
                       tipToShow = gtk_widget_get_has_tooltip(GTK_WIDGET(button->GetHandle()));
                       wxUIActionSimulator().Char(WXK_ESCAPE);
                   });
    Click(middle);
    ASSERT_TRUE(WaitFor([&] { return look.Ran() && !ShownModalDialog(); })) << "no print dialog";
    EXPECT_TRUE(tipGone) << "the tip stayed over the print dialog";
    EXPECT_FALSE(tipToShow) << "the button has a tip to show over the print dialog";
    EXPECT_EQ(button->GetToolTipText(), "Print") << "the button keeps its tip";
    preview->Close();
    WaitFor([] { return ShownWindowTitled("Print Preview") == nullptr; });
}

// The leftmost column of the picture's part r that holds dark pixels, or -1.
int LeftmostInk(const wxImage& img, const wxRect& r) {
    for (int x = std::max(r.x, 0); x <= std::min(r.GetRight(), img.GetWidth() - 1); ++x)
        for (int y = std::max(r.y, 0); y <= std::min(r.GetBottom(), img.GetHeight() - 1); ++y)
            if (img.GetRed(x, y) < 110 && img.GetGreen(x, y) < 110 && img.GetBlue(x, y) < 110)
                return x;
    return -1;
}

TEST_F(ProgramCommands, LongShortShowsTheWholeChoiceRightAfterItIsPicked) {
    OpenSample();
    CPropListFields& fields = Frame().m_wndFieldList;
    fields.ShowControlBar(true, false, true);
    ClickRow(0);
    CBCGPPropListWnd* wnd = GetPropListWnd(fields.GetPropList());
    ASSERT_TRUE(WaitFor([&] { return PlacedOnScreen(wnd); }));
    CBCGPProp* side = fields.FindCell(FID_LONG_SHORT);
    ASSERT_NE(side, nullptr);
    fields.GetPropList().EnsureVisible(side);
    wnd->Refresh();
    Settle();
    const CRect value = side->GetValueRect();
    Click(wnd->ClientToScreen(wxPoint(value.left + 20, value.top + value.Height() / 2)));
    ASSERT_TRUE(WaitFor([&] { return wnd->GetEditor()->IsShown(); }));
    const CRect button = side->GetButtonRect();
    ASSERT_FALSE(button.IsRectEmpty());
    Click(wnd->ClientToScreen(wxPoint(button.left + button.Width() / 2, button.top + 4)));
    ASSERT_TRUE(WaitFor([&] { return wnd->GetDropDown() != nullptr; })) << "no list";
    auto* list = dynamic_cast<wxListBox*>(wnd->GetDropDown()->GetChildren().front());
    ASSERT_NE(list, nullptr);
    ClickListEntry(list, 1);
    ASSERT_TRUE(WaitFor([&] { return side->FormatProperty() == "Short"; }));
    ASSERT_TRUE(WaitFor([&] { return !wnd->GetEditor()->IsShown(); }));

    // The line stays selected, its button shown at the right end of the value column: the
    // whole "Short" stands to the left of the button, ending 3 pixels short of it.
    ASSERT_EQ(fields.GetPropList().GetCurSel(), side);
    const wxImage shot = testsupport::CaptureClient(wnd);
    const int width = wnd->GetTextExtent("Short").x;
    EXPECT_NEAR(LeftmostInk(shot, wxRect(wxPoint(value.left, value.top),
                                         wxPoint(button.left - 1, value.bottom - 1))),
                button.left - 3 - width, 2)
        << "the value's end is under the button";
}

TEST_F(ProgramCommands, MoveRowUpTakesTheSortArrowAwayOnceTheRowsLeaveItsOrder) {
    OpenSample();
    CDGridPFolio* grid = ActiveGrid();
    const int col = grid->FindFieldColumn(FIELD_SYMBOL);
    auto arrow = [&] {
        CUGCell heading;
        grid->GetCell(col, -1, &heading);
        return heading.IsPropertySet(UGCELL_CELLTYPE_SET) &&
               heading.GetCellType() == grid->m_nSortArrowIndex;
    };
    ClickRow(1);
    wxWindow* headings = GridWindow(grid)->GetTopHeadingWindow();
    RECT r;
    grid->GetCellRect(col, -1, &r);
    const wxRect cell(headings->ClientToScreen(wxPoint(r.left, r.top)),
                      wxSize(r.right - r.left, r.bottom - r.top));
    testsupport::PaintPending(headings);
    const wxImage unsorted = testsupport::CaptureScreen(cell);

    // Sorted by Symbol, ascending: the order the sample has.
    DoubleClick(HeadingScreen(grid, FIELD_SYMBOL));
    ASSERT_TRUE(WaitFor(arrow)) << "no sort arrow";
    ASSERT_EQ(Rows(), kSampleRows);
    // DYNX moved above ACME: the rows are out of that order.
    ClickRow(1);
    ASSERT_TRUE(ClickTool(ID_MOVE_ROW_UP));
    ASSERT_TRUE(WaitFor([&] {
        return Rows() == std::vector<std::string>{"DYNX", "ACME", "KSTL"};
    }));
    EXPECT_FALSE(arrow()) << "the arrow stays";
    testsupport::PaintPending(headings);
    EXPECT_TRUE(SamePixels(testsupport::CaptureScreen(cell), unsorted))
        << "the heading is not drawn as before the sort";
}

TEST_F(ProgramCommands, CutAndPasteActOnlyInAnEditorThatShows) {
    OpenSample();
    CDGridPFolio* grid = ActiveGrid();
    auto* view = GridWindow(grid);
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject("12"));
        wxTheClipboard->Close();
    }
    ASSERT_EQ(ClipboardText(), "12");
    auto greyed = [](UINT id) { return MenuItemGreyed(id) && ToolGreyed(id); };
    auto enabled = [](UINT id) { return !MenuItemGreyed(id) && !ToolGreyed(id); };

    // The grid has the keyboard: nothing to cut or paste into.
    ClickRow(1);
    EXPECT_TRUE(greyed(ID_EDIT_CUT));
    EXPECT_TRUE(greyed(ID_EDIT_PASTE));

    // A cell's editor: Paste puts the clipboard's text in, Cut takes the selected text out.
    FocusAndWait(view->GetGridWindow());
    TypeText("7");
    ASSERT_TRUE(WaitFor([&] { return grid->IsEditing() && view->GetEditor()->IsShown(); }));
    EXPECT_TRUE(greyed(ID_EDIT_CUT)) << "nothing selected";
    ASSERT_TRUE(enabled(ID_EDIT_PASTE));
    ASSERT_TRUE(ChooseMenuItem(ID_EDIT_PASTE));
    EXPECT_EQ(view->GetEditor()->GetValue(), "712");
    view->GetEditor()->SelectAll();
    ASSERT_TRUE(enabled(ID_EDIT_CUT));
    ASSERT_TRUE(ChooseMenuItem(ID_EDIT_CUT));
    EXPECT_EQ(view->GetEditor()->GetValue(), "");
    EXPECT_TRUE(WaitFor([] { return ClipboardText() == "712"; }));

    // The grid scrolled sideways until the edited cell is out of view: the user sees the grid
    // and no editor.
    wxScrollBar* bar = view->GetHScrollBar();
    ASSERT_TRUE(bar && bar->IsShownOnScreen());
    const wxRect track = bar->GetScreenRect();
    wxWindow* cells = view->GetGridWindow();
    auto editorOutOfView = [&] {
        return !wxRect(cells->GetClientSize()).Intersects(view->GetEditor()->GetRect());
    };
    for (int i = 0; i < 10 && !editorOutOfView(); ++i) {
        Click(wxPoint(track.GetRight() - track.height, track.y + track.height / 2));
        WaitFor([&] { return grid->GetLeftColumn() > grid->FindFieldColumn(FID_BUY_QTY); }, 2000);
    }
    ASSERT_TRUE(editorOutOfView()) << "the cell stays in view";
    ASSERT_TRUE(grid->IsEditing());
    EXPECT_TRUE(greyed(ID_EDIT_CUT));
    EXPECT_TRUE(greyed(ID_EDIT_PASTE));
    PressKey(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !grid->IsEditing(); }));
}

// ---- The panes floating and docking again

// A point of a dock's caption: the one over the dock while it docks, the one in its floating
// window while it floats.
wxPoint DockCaption(CBCGPDockGroup* group) {
    const wxAuiPaneInfo& pane = Frame().GetDockManager().GetPane(group);
    if (pane.IsFloating() && pane.frame)
        return pane.frame->ClientToScreen(wxPoint(40, group->GetPosition().y / 2));
    return group->GetScreenPosition() + wxPoint(40, -8);
}

bool DockedWithBothPanes(CBCGPDockGroup* group) {
    const wxAuiPaneInfo& pane = Frame().GetDockManager().GetPane(group);
    return pane.IsDocked() && !pane.frame && group->IsShownOnScreen() &&
           Frame().m_wndFieldList.GetDockGroup() == group &&
           Frame().m_wndTotalBar.GetDockGroup() == group &&
           group->GetNotebook()->GetPageCount() == 2;
}

TEST_F(ProgramUse, TheFloatedFieldsPaneDocksAgainWithSummaryByADoubleClickAndByADragToAnEdge) {
    OpenSample("panes.pwk");
    CBCGPDockGroup* group = Frame().m_wndFieldList.GetDockGroup();
    ASSERT_NE(group, nullptr);
    CBCGPDockManager& manager = Frame().GetDockManager();
    // The Fields tab clicked: the dock's caption is the Fields pane's.
    wxAuiTabCtrl* tabs = nullptr;
    int index = -1;
    ASSERT_TRUE(group->GetNotebook()->FindTab(&Frame().m_wndFieldList, &tabs, &index));
    const wxRect tab = tabs->GetPage(static_cast<size_t>(index)).rect;
    Click(tabs->ClientToScreen(wxPoint(tab.x + tab.width / 2, tab.y + tab.height / 2)));
    ASSERT_TRUE(WaitFor([&] { return group->GetActivePane() == &Frame().m_wndFieldList; }));
    ASSERT_EQ(manager.GetPane(group).caption, "Fields");
    const wxRect docked = group->GetScreenRect();
    const wxRect client(Frame().ClientToScreen(wxPoint(0, 0)), Frame().GetClientSize());

    // Its caption dragged into the grid: the pane floats, with Summary.
    const auto floatIt = [&] {
        const wxPoint into =
            GridWindow(ActiveGrid())->GetGridWindow()->GetScreenRect().GetTopLeft() +
            wxPoint(200, 150);
        EXPECT_TRUE(testsupport::DragThrough(testsupport::DragPath(DockCaption(group), into, 10)))
            << "the drag's steps seen";
        testsupport::ReleaseButton();
        return WaitFor([&] {
            const wxAuiPaneInfo& pane = manager.GetPane(group);
            return pane.IsFloating() && pane.frame && pane.frame->IsShownOnScreen() &&
                   Frame().m_wndFieldList.IsShownOnScreen();
        });
    };
    ASSERT_TRUE(floatIt()) << "the dock floats";
    EXPECT_EQ(manager.GetPane(group).frame->GetTitle(), "Fields");
    EXPECT_EQ(Frame().m_wndTotalBar.GetDockGroup(), group) << "Summary floats with it";

    // A double click on the floating caption: back where it was, Fields and Summary tabbed.
    testsupport::DoubleClick(DockCaption(group));
    ASSERT_TRUE(WaitFor([&] { return DockedWithBothPanes(group); })) << "docked again";
    EXPECT_EQ(manager.GetPane(group).dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_EQ(group->GetScreenRect(), docked);
    EXPECT_EQ(group->GetActivePane(), &Frame().m_wndFieldList);

    // Floated again and dragged to the frame's right edge: the hint shows the dock along that
    // edge while the button is down, and the dock goes there.
    ASSERT_TRUE(floatIt()) << "the dock floats again";
    const wxPoint edge = Frame().ClientToScreen(
        wxPoint(Frame().GetClientSize().x - 2, Frame().GetClientSize().y / 2));
    ASSERT_TRUE(testsupport::DragThrough(testsupport::DragPath(DockCaption(group), edge, 12)));
    EXPECT_TRUE(WaitFor([&] {
        const wxRect hint = manager.GetShownHint();
        return !hint.IsEmpty() && hint.x > client.x + client.width / 2 &&
               hint.height > client.height / 2;
    })) << "the hint along the right edge";
    testsupport::ReleaseButton();
    ASSERT_TRUE(WaitFor([&] { return DockedWithBothPanes(group); })) << "docked again";
    EXPECT_EQ(manager.GetPane(group).dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_TRUE(manager.GetShownHint().IsEmpty());
    EXPECT_NEAR(group->GetScreenRect().GetRight(), client.GetRight(), 2);
    // The pane still follows the grid: it shows the current row.
    CPalData* dynx = ActiveGrid()->GetRowData(1);
    ASSERT_NE(dynx, nullptr);
    Click(CellScreen(ActiveGrid(), FID_SYMBOL, 1));
    EXPECT_TRUE(WaitFor([&] { return Frame().m_wndFieldList.GetCurrentRow() == dynx; }));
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

int main(int argc, char** argv) {
    // The engine reads a copy of its sample data, which tests add to.
    const testsupport::TempDir engineData("usetest-engine");
    std::error_code ec;
    fs::copy(fs::path(PWK_SOURCE_DIR) / "engine" / "data", engineData.Path(),
             fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "the engine's sample data could not be copied: %s\n",
                     ec.message().c_str());
        return 1;
    }
    g_engineData = engineData.Path();
    setenv("VEK_ENGINE_DATA", g_engineData.c_str(), 1);
    return testsupport::RunTestsInTheApplication(argc, argv, "usetest", &g_home);
}
