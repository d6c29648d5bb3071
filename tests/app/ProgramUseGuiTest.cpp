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
#include "grid/wx/GridPrefsDlg.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPPropListWnd.h"
#include "platform/dockkit/wx/BCGPTabWnd.h"
#include "platform/dockkit/wx/BCGPToolBar.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"
#include "quotes/FieldIds.h"
#include "quotes/GlobalOptions.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using testsupport::Pump;
using testsupport::PumpUntil;

constexpr int kWait = 20000;

fs::path g_home;

CvekPallwickApp& App() {
    return *CvekPallwickApp::Get();
}

CvekPallwickView& View() {
    return *App().m_pPortfolioView;
}

CMainFramevekPallwick& Frame() {
    return *App().GetMainFrame();
}

CUGWxView* GridWindow(CDGridPFolio* grid) {
    return dynamic_cast<CUGWxView*>(grid->GetView());
}

long FindRow(CDGridPFolio* grid, const std::string& symbol) {
    for (long row = 0; row < grid->GetNumberRows(); ++row)
        if (CPalData* data = grid->GetRowData(row); data && data->m_strSymbol == symbol)
            return row;
    return -1;
}

std::vector<std::string> Symbols(CDGridPFolio* grid) {
    std::vector<std::string> symbols;
    for (long row = 0; row < grid->GetNumberRows(); ++row)
        if (CPalData* data = grid->GetRowData(row))
            symbols.push_back(data->m_strSymbol);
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

void ClickAt(const wxPoint& at, int button = wxMOUSE_BTN_LEFT) {
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    Pump(40);
    sim.MouseClick(button);
    Pump(120);
}

void DoubleClickAt(const wxPoint& at) {
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    Pump(40);
    sim.MouseDblClick();
    // Past the double-click time: the next click starts a gesture of its own.
    Pump(700);
}

void ClickWindow(wxWindow* w) {
    const wxRect r = w->GetScreenRect();
    ClickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

// Clicks entry n of a list where the toolkit shows it, scrolled into view first.
void ClickListEntry(wxListBox* list, int n) {
    list->EnsureVisible(n);
    Pump(50);
    const wxSize size = list->GetClientSize();
    for (int y = 1; y < size.y; ++y)
        if (list->HitTest(wxPoint(size.x / 2, y)) == n) {
            ClickAt(list->ClientToScreen(wxPoint(size.x / 2, y + 4)));
            return;
        }
    ADD_FAILURE() << "entry " << n << " is not shown";
}

void TypeText(const std::string& text) {
    wxUIActionSimulator sim;
    sim.Text(text.c_str());
    Pump(80);
}

void PressKey(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    Pump(80);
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
            if (!dlg || m_bRan)
                return;
            m_timer.Stop();
            m_bRan = true;
            Pump(200);
            m_script(dlg);
            Pump(100);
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

// A command as the menu bar's item sends it, once the menu's state allows it: false when the
// frame's menus have no such item or it is greyed.
bool ChooseMenuItem(UINT nID) {
    wxMenuBar* bar = Frame().GetMenuBar();
    wxMenu* menu = nullptr;
    wxMenuItem* item = bar ? bar->FindItem(BCGPToWxId(nID), &menu) : nullptr;
    if (!item)
        return false;
    // The menu as it opens: its items take their state.
    wxMenu* top = menu;
    while (top->GetParent())
        top = top->GetParent();
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, top);
    open.SetEventObject(&Frame());
    Frame().ProcessWindowEvent(open);
    Frame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
    if (!item->IsEnabled())
        return false;
    Frame().ProcessCommand(item);
    Pump(100);
    return true;
}

// Opens the grid's menu with a right click at the point and picks entry n (from 0) with the
// keyboard while it is open.
void ChooseFromGridMenu(const wxPoint& at, int n) {
    wxTimer chooser;
    chooser.Bind(wxEVT_TIMER, [n](wxTimerEvent&) {
        wxUIActionSimulator sim;
        for (int i = 0; i <= n; ++i)
            sim.Char(WXK_DOWN);
        sim.Char(WXK_RETURN);
    });
    chooser.StartOnce(600);
    ClickAt(at, wxMOUSE_BTN_RIGHT);
    Pump(400);
}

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
        ASSERT_TRUE(PumpUntil([&] { return View().GetTabCount() >= 1; }, kWait));
        Pump(200);
        Frame().Raise();
        Pump(100);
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
        ClickWindow(dlg->GetDownButton());
        EXPECT_EQ(dlg->GetShown()[2], movedHeading);
        ClickListEntry(dlg->GetHiddenList(), optional);
        ClickWindow(dlg->GetShowButton());
        EXPECT_EQ(dlg->GetShown().back(), shownHeading);
        ClickWindow(dlg->FindWindow(wxID_OK));
    });
    // Right click on a heading, Customize.
    ChooseFromGridMenu(HeadingScreen(grid, FIELD_SYMBOL), 1);
    ASSERT_TRUE(PumpUntil([&] { return customize.Ran(); }, kWait)) << "no Customize window";
    ASSERT_TRUE(PumpUntil([&] { return grid->GetNumberCols() == columns + 1; }, kWait));
    EXPECT_EQ(grid->QuickGetText(columns, -1), shownHeading);
    // The Symbol column leads, ahead of the list: the second listed is the grid's third.
    EXPECT_EQ(grid->QuickGetText(3, -1), movedHeading);
    EXPECT_TRUE(View().GetDocument()->IsModified());
    const std::string placement = grid->m_columns.FormatPlacement();

    // Saved, another document opened, then this one again: the layout is back.
    ASSERT_TRUE(ChooseMenuItem(ID_FILE_SAVE));
    ASSERT_TRUE(PumpUntil([&] { return !View().GetDocument()->IsModified(); }, kWait));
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
    ASSERT_TRUE(PumpUntil(priced, kWait)) << "no totals from the engine";
    ASSERT_TRUE(ChooseMenuItem(ID_FILE_NEW));
    ASSERT_TRUE(PumpUntil([] { return View().GetTabCount() == 1; }, kWait));
    EXPECT_TRUE(PumpUntil(AllTotalsZero, kWait)) << "Value " << TotalValue(1);

    // After Edit > Tabs > Add Tab.
    OpenSample();
    ASSERT_TRUE(PumpUntil(priced, kWait));
    ASSERT_TRUE(ChooseMenuItem(ID_ADD_TAB));
    ASSERT_EQ(View().GetTabCount(), 4);
    EXPECT_TRUE(PumpUntil(AllTotalsZero, kWait)) << "Value " << TotalValue(1);

    // Back to a tab with rows, then to the new tab without rows.
    View().GetTabWnd().SetActiveTab(0);
    ASSERT_TRUE(PumpUntil(priced, kWait));
    View().GetTabWnd().SetActiveTab(3);
    EXPECT_TRUE(PumpUntil(AllTotalsZero, kWait)) << "Value " << TotalValue(1);
}

// ---- The Fields pane

TEST_F(ProgramUse, AnEmptiedSymbolInTheFieldsPaneDeletesTheRowThePaneShowsAfterASort) {
    OpenSample();
    CDGridPFolio* grid = ActiveGrid();
    ASSERT_EQ(Symbols(grid), (std::vector<std::string>{"ACME", "DYNX", "KSTL"}));
    CPalData* acme = grid->GetRowData(0);
    CPropListFields& fields = Frame().m_wndFieldList;
    fields.ShowControlBar(true, false, true);
    ClickAt(CellScreen(grid, FID_BUY_QTY, 0));
    ASSERT_TRUE(PumpUntil([&] { return fields.GetCurrentRow() == acme; }, kWait));
    {
        // A pass that takes long (a large document, a slow engine): the rows stay where the
        // sort puts them, and the pane on the row it shows, until it ends.
        auto slowPass = grid->GetGridData()->Lock();
        // Symbol sorted twice: descending, ACME last and KSTL where ACME stood.
        DoubleClickAt(HeadingScreen(grid, FIELD_SYMBOL));
        DoubleClickAt(HeadingScreen(grid, FIELD_SYMBOL));
        ASSERT_EQ(Symbols(grid), (std::vector<std::string>{"KSTL", "DYNX", "ACME"}));
        ASSERT_EQ(grid->GetCurrentRow(), 0);
        ASSERT_EQ(fields.GetCurrentRow(), acme);

        CBCGPPropListWnd* wnd = GetPropListWnd(fields.GetPropList());
        ASSERT_NE(wnd, nullptr);
        CBCGPProp* symbol = fields.FindCell(FIELD_SYMBOL);
        fields.GetPropList().EnsureVisible(symbol);
        wnd->Refresh();
        Pump(100);
        const CRect r = symbol->GetValueRect();
        ClickAt(wnd->ClientToScreen(wxPoint(r.left + 20, r.top + r.Height() / 2)));
        ASSERT_TRUE(PumpUntil([&] { return wnd->GetEditor()->IsShown(); }, kWait));
        wnd->GetEditor()->SetFocus();
        wnd->GetEditor()->SelectAll();
        Pump(50);
        PressKey(WXK_DELETE);
        PressKey(WXK_RETURN);
        ASSERT_TRUE(PumpUntil([&] { return Symbols(grid).size() == 2; }, kWait));
    }
    EXPECT_EQ(Symbols(grid), (std::vector<std::string>{"KSTL", "DYNX"})) << "the pane showed ACME";
}

// ---- Move Row Up and Down

TEST_F(ProgramUse, MovedRowsTakeTheSelectionTheFocusAndTheFieldsPaneWithThem) {
    OpenSample();
    CDGridPFolio* grid = ActiveGrid();
    const int col = grid->FindFieldColumn(FID_BUY_QTY);
    ClickAt(CellScreen(grid, FID_BUY_QTY, 1));
    ASSERT_TRUE(PumpUntil([&] { return grid->GetCurrentRow() == 1; }, kWait));
    CPalData* dynx = grid->GetRowData(1);
    ASSERT_EQ(dynx->m_strSymbol, "DYNX");
    ASSERT_TRUE(grid->IsSelected(col, 1));

    // The toolbar's Move Row Up button, clicked.
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    const wxRect up = bar.GetToolRect(BCGPToWxId(ID_MOVE_ROW_UP));
    ASSERT_FALSE(up.IsEmpty());
    ClickAt(bar.ClientToScreen(wxPoint(up.x + up.width / 2, up.y + up.height / 2)));
    ASSERT_TRUE(PumpUntil([&] { return grid->GetRowData(0) == dynx; }, kWait));
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    EXPECT_TRUE(grid->IsSelected(col, 0)) << "the selection follows the row";
    EXPECT_FALSE(grid->IsSelected(col, 1)) << "the selection stays behind";
    EXPECT_TRUE(PumpUntil([&] { return Frame().m_wndFieldList.GetCurrentRow() == dynx; }, kWait));

    // Edit > Move Row Down, with a block of the row's cells selected (Shift+Right).
    PressKey(WXK_RIGHT, wxMOD_SHIFT);
    ASSERT_TRUE(grid->IsSelected(col + 1, 0));
    ASSERT_TRUE(ChooseMenuItem(ID_MOVE_ROW_DOWN));
    ASSERT_TRUE(PumpUntil([&] { return grid->GetRowData(1) == dynx; }, kWait));
    EXPECT_EQ(grid->GetCurrentRow(), 1);
    EXPECT_TRUE(grid->IsSelected(col, 1) && grid->IsSelected(col + 1, 1));
    EXPECT_FALSE(grid->IsSelected(col, 0) || grid->IsSelected(col + 1, 0));
    EXPECT_TRUE(PumpUntil([&] { return Frame().m_wndFieldList.GetCurrentRow() == dynx; }, kWait));
}

// ---- Rename Tab

TEST_F(ProgramUse, RenameTabKeepsOkGreyedUntilTheNameHoldsACharacter) {
    OpenSample();
    const std::string before = View().GetTabLabel(0);
    bool greyedEmpty = false, greyedSpace = false, enterIgnored = false, enabledNamed = false;
    CWhenShown<CDlgRenameTab> rename([&](CDlgRenameTab* dlg) {
        wxWindow* ok = dlg->FindWindow(wxID_OK);
        greyedEmpty = !ok->IsEnabled();
        dlg->GetNameEdit()->SetFocus();
        Pump(50);
        TypeText(" ");
        greyedSpace = PumpUntil([&] { return dlg->GetNameEdit()->GetValue() == " "; }, kWait) &&
                      !ok->IsEnabled();
        PressKey(WXK_RETURN);
        enterIgnored = dlg->IsModal();
        dlg->GetNameEdit()->SetFocus();
        dlg->GetNameEdit()->SetInsertionPointEnd();
        TypeText("Q");
        enabledNamed = PumpUntil([&] { return ok->IsEnabled(); }, kWait);
        ClickWindow(ok);
    });
    ASSERT_TRUE(ChooseMenuItem(ID_RENAME_TAB));
    ASSERT_TRUE(PumpUntil([&] { return rename.Ran(); }, kWait));
    EXPECT_TRUE(greyedEmpty);
    EXPECT_TRUE(greyedSpace);
    EXPECT_TRUE(enterIgnored);
    EXPECT_TRUE(enabledNamed);
    EXPECT_TRUE(PumpUntil([&] { return View().GetTabLabel(0) == " Q"; }, kWait))
        << View().GetTabLabel(0);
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
        dlg->GetAlertEdit()->SetFocus();
        dlg->GetAlertEdit()->SelectAll();
        Pump(50);
        PressKey(WXK_DELETE);
        dlg->GetHeaderText1Edit()->SetFocus();
        dlg->GetHeaderText1Edit()->SelectAll();
        Pump(50);
        TypeText("Typed");
        ClickWindow(dlg->GetHistOnlyCheck());
        wxComboBox* quotes = dlg->GetDataSourceBox();
        wxComboBox* hist = dlg->GetHistDataSourceBox();
        quotes->SetSelection(static_cast<int>(quotes->GetCount()) - 1);
        hist->SetSelection(static_cast<int>(hist->GetCount()) - 1);
        quoteSource = quotes->GetStringSelection().utf8_string();
        histSource = hist->GetStringSelection().utf8_string();
        ClickWindow(dlg->FindWindow(wxID_OK));
        Pump(200);
        stayedOpen = dlg->IsModal();
        errorShown = dlg->GetAlertError()->IsShown();
        ClickWindow(dlg->FindWindow(wxID_CANCEL));
    });
    ASSERT_TRUE(ChooseMenuItem(ID_PREFERENCES));
    ASSERT_TRUE(PumpUntil([&] { return prefs.Ran(); }, kWait));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(errorShown);
    EXPECT_EQ(theGlobalOptions.GetInt(OPTID_TS_HISTONLY), histOnly ? 0 : 1);
    EXPECT_EQ(theGlobalOptions.GetString(OPTID_DEF_DATASOURCE), quoteSource);
    EXPECT_EQ(theGlobalOptions.GetString(OPTID_DEF_HIST_DATASOURCE), histSource);
    // The Alert and the heading read after it keep their values.
    EXPECT_EQ(theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT), alert);
    EXPECT_EQ(theGlobalOptions.GetString(OPTID_HEADER_CUSTOMTEXT1), heading);
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    char pattern[] = "/tmp/pwk-usetest-XXXXXX";
    g_home = mkdtemp(pattern);
    fs::create_directories(g_home / "run");
    fs::permissions(g_home / "run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("TORVAN_REGISTRY_HIVE", (g_home / "registry.reg").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (g_home / "run").c_str(), 1);
    setenv("VEK_ENGINE", PWK_ENGINE_PROGRAM, 1);
    setenv("VEK_ENGINE_ARGS", "--simulate 0", 1);

    const std::string sample = std::string(PWK_SOURCE_DIR) + "/res/sample.pwk";
    auto* app = new CvekPallwickApp;
    int wxArgc = 2;
    char* wxArgv[] = {argv[0], const_cast<char*>(sample.c_str()), nullptr};
    if (!testsupport::StartWxWith(app, wxArgc, wxArgv))
        return 1;
    testsupport::FailTestsOnWxAssertions();
    if (!app->CallOnInit()) {
        std::fprintf(stderr, "the application did not start\n");
        return 1;
    }
    Pump(500);
    const int rc = RUN_ALL_TESTS();
    if (auto* doc = app->m_pPortfolioView ? app->m_pPortfolioView->GetDocument() : nullptr)
        doc->Modify(false);
    if (wxWindow* frame = app->GetMainFrame())
        frame->Destroy();
    Pump(200);
    app->OnExit();
    wxEntryCleanup();
    fs::remove_all(g_home);
    return rc;
}
