// The document and its view in a real window under an X server, with the worker and the
// stand-in engine on the private session bus: tabs, typed rows, save and open, rename, moving
// rows between tabs, the alert markers, printing, and the boxes of failed opens and saves.
#include "app/AppPrompts.h"
#include "app/DGridPFolio.h"
#include "app/DlgRenameTab.h"
#include "app/GridPrintout.h"
#include "app/vekPallwickDoc.h"
#include "app/vekPallwickDocManager.h"
#include "app/vekPallwickView.h"
#include "grid/DGridBase.h"
#include "grid/StringCodec.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "platform/registry/Registry.h"
#include "platform/xmlkit/OXParser.h"
#include "portfolio/EngineDriver.h"
#include "portfolio/PalData.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioDocument.h"
#include "portfolio/PortfolioMessages.h"
#include "quotes/BaseQuote.h"
#include "quotes/GlobalOptions.h"
#include "support/EngineSandbox.h"
#include "support/TempHive.h"
#include "support/TestFiles.h"
#include "support/TestUiServices.h"
#include "support/UserInput.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/print.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;
using testsupport::Settle;
using testsupport::SourceDir;
using testsupport::WaitFor;

// The Rename Tab dialog on the screen once its name field has the keys; null until then.
CDlgRenameTab* RenameDialogTakingKeys() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dlg = dynamic_cast<CDlgRenameTab*>(w))
            if (dlg->IsShownOnScreen() && wxWindow::FindFocus() == dlg->GetNameEdit())
                return dlg;
    return nullptr;
}

class DocView : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::HaveSessionBus())
            GTEST_SKIP() << "no session bus";
        dir = engine.SetUp("docview", PWK_ENGINE_PROGRAM);
        engine.SetArgs(SourceDir() / "engine" / "data");
        testsupport::SetTestMessageBox([this](const std::string& text, const std::string&, DWORD) {
            engineBoxes.push_back(text);
        });
        SetPwkMessageBox([this](const std::string& text, long) {
            boxes.push_back(text);
            return answer;
        });
        SetPwkFileDialog([this](bool bSave, const std::string& initial) {
            dialogInitial = initial;
            dialogSave = bSave;
            return dialogAnswer;
        });
        theGlobalOptions.Reload();

        frame = new wxFrame(nullptr, wxID_ANY, "vekPallwick", wxPoint(0, 0), wxSize(1200, 600));
        wxTheApp->SetTopWindow(frame);
        manager = new CvekPallwickDocManager;
        manager->AddPortfolioTemplate();
        doc = dynamic_cast<CvekPallwickDoc*>(manager->CreateDocument(wxString(), wxDOC_NEW));
        ASSERT_NE(doc, nullptr);
        view = doc->GetView();
        ASSERT_NE(view, nullptr);
        view->Links().showTotals = [this](CPalGridData* p) { totalsShown.push_back(p); };
        view->Links().setAlertIcon = [this](bool b) { iconAlert = b; };

        worker = new CPalDataThread;
        worker->SetNotifyWnd(view->GetSafeHwnd());
        view->SetWorker(worker);
        ASSERT_TRUE(worker->CreateThread(CREATE_SUSPENDED));
        worker->ResumeThread();

        frame->Show();
        frame->Raise();
        ASSERT_TRUE(WaitFor([&] { return view->GetWindow()->IsShownOnScreen(); }));
        Settle();
    }

    void TearDown() override {
        // The grids go before the worker lets go of the row sets they show.
        if (manager) {
            if (doc)
                doc->Modify(false);
            manager->CloseDocuments(true);
            delete manager;
        }
        if (worker) {
            worker->Stop();
            EXPECT_TRUE(worker->WaitForExit(5000));
        }
        delete worker;
        if (frame)
            frame->Destroy();
        Settle();
        SetPwkMessageBox(nullptr);
        SetPwkFileDialog(nullptr);
        testsupport::SetTestMessageBox(nullptr);
        engine.TearDown();
    }

    CUGWxView* GridWindow(CDGridPFolio* grid) { return dynamic_cast<CUGWxView*>(grid->GetView()); }

    wxPoint CellScreen(CDGridPFolio* grid, int field, long row) {
        RECT r;
        grid->GetCellRect(grid->FindFieldColumn(field), row, &r);
        return GridWindow(grid)->GetGridWindow()->ClientToScreen(wxPoint(r.left + 10, r.top + 8));
    }

    // Clicks the active grid's trailing Symbol cell and types the symbol with Enter.
    void TypeSymbol(const std::string& symbol) {
        CDGridPFolio* grid = view->GetActiveGrid();
        ASSERT_NE(grid, nullptr);
        const long trailing = grid->GetNumberRows() - 1;
        testsupport::ClickAndType(CellScreen(grid, FID_SYMBOL, trailing), symbol);
        ASSERT_TRUE(WaitFor([&] { return grid->GetNumberRows() == trailing + 2; }))
            << "the symbol made a row";
    }

    // A copy of the sample document: a test's saves never reach the one in the tree.
    fs::path Sample() {
        fs::copy_file(SourceDir() / "res" / "sample.pwk", dir / "sample.pwk",
                      fs::copy_options::overwrite_existing);
        return dir / "sample.pwk";
    }
    void Open(const fs::path& path) { manager->CreateDocument(wxString(path.string()), 0); }
    void Save(const fs::path& path) {
        dialogAnswer = path.string();
        doc->SaveAs();
    }

    // The symbols of a grid, in its list order.
    static std::string Symbols(CDGridPFolio* grid) {
        std::string s;
        for (long row = 0; row + 1 < grid->GetNumberRows(); ++row)
            if (CPalData* data = grid->GetRowData(row))
                s += data->GetSymbol() + " ";
        return s;
    }
    std::string FrameTitle() const { return frame->GetTitle().utf8_string(); }
    std::string Tabs() {
        std::string s;
        for (int i = 0; i < view->GetTabCount(); ++i)
            s += view->GetTabLabel(i) + "|";
        return s;
    }

    testsupport::EngineSandbox engine;
    fs::path dir;
    wxFrame* frame = nullptr;
    CvekPallwickDocManager* manager = nullptr;
    CvekPallwickDoc* doc = nullptr;
    CvekPallwickView* view = nullptr;
    CPalDataThread* worker = nullptr;
    std::vector<std::string> boxes;
    std::vector<std::string> engineBoxes;
    std::vector<CPalGridData*> totalsShown;
    int answer = wxNO; // to "Save changes?"
    std::string dialogAnswer;
    std::string dialogInitial;
    bool dialogSave = false;
    bool iconAlert = false;
};

} // namespace

TEST_F(DocView, FreshStartAddTabAndGridIds) {
    // The grid made with the window is replaced by New's: the second id of the run.
    ASSERT_EQ(view->GetTabCount(), 1);
    EXPECT_EQ(view->GetTabLabel(0), "Portfolio 1");
    EXPECT_EQ(view->GetGrid(0)->GetGridId(), 200000);
    EXPECT_FALSE(doc->IsModified());
    view->OnAddTab();
    EXPECT_EQ(Tabs(), "Portfolio 1|Portfolio 2|");
    EXPECT_EQ(view->GetActiveTab(), 1);
    EXPECT_EQ(view->GetActiveGrid()->GetGridId(), 300000);
    EXPECT_FALSE(doc->IsModified()) << "an empty tab is not saved, so not a change";
    // After loading three tabs, Add Tab adds Portfolio 4.
    Open(Sample());
    ASSERT_EQ(view->GetTabCount(), 3);
    view->OnAddTab();
    EXPECT_EQ(view->GetTabLabel(3), "Portfolio 4");
    EXPECT_EQ(view->GetNextGridId(), 800000) << "ids never go back";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DocView, TypedRowsSurviveSaveNewAndOpen) {
    TypeSymbol("ACME");
    TypeSymbol("BLUE");
    EXPECT_TRUE(doc->IsModified());
    view->OnAddTab();
    TypeSymbol("CRNR");
    view->OnAddTab(); // stays empty: not saved
    view->GetTabWnd().SetActiveTab(1);
    view->RenameActiveTab("Say \"cheese\" <&>");

    // Save of a new document offers its title with the extension.
    dialogAnswer = (dir / "typed.pwk").string();
    ASSERT_TRUE(doc->Save());
    EXPECT_TRUE(dialogSave);
    EXPECT_EQ(dialogInitial, "Untitled.pwk");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetFilename(), dialogAnswer);
    EXPECT_EQ(FrameTitle(), "typed.pwk - vekPallwick");
    const std::string saved = ReadAll(dir / "typed.pwk");
    EXPECT_NE(saved.find("   <Grid Title=\"Portfolio 1\">\r\n"), std::string::npos);
    EXPECT_NE(saved.find("   <Grid Title=\"Say [/034]cheese[/034] <&>\">\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("Portfolio 3"), std::string::npos);

    const int oldId = view->GetGrid(0)->GetGridId();
    manager->CreateDocument(wxString(), wxDOC_NEW);
    EXPECT_EQ(Tabs(), "Portfolio 1|");
    EXPECT_EQ(FrameTitle(), "Untitled - vekPallwick");
    EXPECT_FALSE(worker->HasGridData(static_cast<std::uint32_t>(oldId)))
        << "the row set of a grid that is gone left the worker";

    Open(dir / "typed.pwk");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Tabs(), "Portfolio 1|Say \"cheese\" <&>|");
    EXPECT_EQ(Symbols(view->GetGrid(0)), "ACME BLUE ");
    EXPECT_EQ(Symbols(view->GetGrid(1)), "CRNR ");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(FrameTitle(), "typed.pwk - vekPallwick");
    EXPECT_EQ(manager->GetRecentFiles().at(0), (dir / "typed.pwk").string());
    // The worker was woken by the open: the rows get their prices without an engine notice.
    ASSERT_TRUE(WaitFor([&] {
        CDGridPFolio* grid = view->GetGrid(0);
        CPalData* row = grid->GetRowData(0);
        if (!row || !grid->GetGridData())
            return false;
        auto lock = grid->GetGridData()->Lock();
        return row->GetQuote() && row->GetQuote()->GetDouble(100) == 29.30;
    })) << "rows filled after the open's pass";
    // Saved again, the file is the same byte for byte (columns and widths included).
    Save(dir / "again.pwk");
    EXPECT_EQ(ReadAll(dir / "again.pwk"), saved);
    EXPECT_TRUE(engineBoxes.empty());
}

TEST_F(DocView, RenameTabThroughTheDialogMarksTheDocumentModified) {
    view->CallAfter([] {});
    wxTheApp->CallAfter([] {
        EXPECT_TRUE(WaitFor([] { return RenameDialogTakingKeys() != nullptr; }))
            << "the dialog's name field has the keys";
        testsupport::TypeText("Growth");
        testsupport::PressKey(WXK_RETURN);
    });
    view->OnRenameTab();
    EXPECT_EQ(view->GetTabLabel(0), "Growth");
    EXPECT_TRUE(doc->IsModified());
    // An empty name gives a tab without a label.
    view->RenameActiveTab("");
    EXPECT_EQ(view->GetTabLabel(0), "");
}

TEST_F(DocView, MoveRowToAnotherTab) {
    Open(Sample());
    ASSERT_EQ(Tabs(), "Growth|Income|Watch|");
    view->GetTabWnd().SetActiveTab(0);
    CDGridPFolio* growth = view->GetGrid(0);
    growth->GotoRow(0);
    auto items = view->GetMoveRowToTabItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], std::make_pair(8193u, std::string("Income")));
    EXPECT_EQ(items[1], std::make_pair(8194u, std::string("Watch")));
    view->MoveRowToTab(8194);
    EXPECT_EQ(Symbols(growth), "DYNX KSTL ");
    EXPECT_EQ(Symbols(view->GetGrid(2)), "^SAMPLE HRBR GLDN ACME ");
    EXPECT_TRUE(doc->IsModified());

    // From the last tab the next tab is the first.
    view->GetTabWnd().SetActiveTab(2);
    view->GetGrid(2)->GotoRow(3);
    view->OnMoveRowToNextTab();
    EXPECT_EQ(Symbols(growth), "DYNX KSTL ACME ");

    // On the trailing row nothing moves, whichever way the command comes.
    CDGridPFolio* watch = view->GetGrid(2);
    watch->GotoRow(watch->GetNumberRows() - 1);
    EXPECT_FALSE(view->CanMoveRowToNextTab());
    EXPECT_TRUE(view->GetMoveRowToTabItems().empty());
    view->OnMoveRowToNextTab();
    view->MoveRowToTab(8192);
    EXPECT_EQ(Symbols(growth), "DYNX KSTL ACME ");
    EXPECT_EQ(Symbols(watch), "^SAMPLE HRBR GLDN ");

    // One tab: nothing to move to.
    manager->CreateDocument(wxString(), wxDOC_NEW);
    EXPECT_EQ(boxes.size(), 1u) << "asked to save the changes";
    EXPECT_FALSE(view->CanMoveRowToNextTab());
}

TEST_F(DocView, AlertMarkersOnTabsAndWindow) {
    Open(Sample());
    // The sample's Growth tab holds hit alerts: the worker's first pass marks it.
    ASSERT_TRUE(WaitFor([&] { return view->GetTabImage(0) == CvekPallwickView::ALERT_IMAGE; }));
    EXPECT_TRUE(view->IsAlertIconShown());
    EXPECT_TRUE(iconAlert);
    // The engine's prices stay put, so the worker posts no further flips: only the test's
    // messages count from here.
    Settle();
    const auto id = [&](int tab) { return static_cast<WPARAM>(view->GetGrid(tab)->GetGridId()); };
    const int income = view->GetTabImage(1) == CvekPallwickView::ALERT_IMAGE;
    ASSERT_EQ(income, 0);
    PostMessage(view->GetSafeHwnd(), WM_PFOLIO_ALERTCHANGED, id(1), 1);
    ASSERT_TRUE(WaitFor([&] { return view->GetTabImage(1) == CvekPallwickView::ALERT_IMAGE; }));
    // Growth's alert goes: Income still has one, so the window keeps the alert icon.
    PostMessage(view->GetSafeHwnd(), WM_PFOLIO_ALERTCHANGED, id(0), 0);
    ASSERT_TRUE(WaitFor([&] { return view->GetTabImage(0) == CvekPallwickView::NO_IMAGE; }));
    EXPECT_TRUE(view->IsAlertIconShown());
    // A grid id that no tab has changes nothing.
    PostMessage(view->GetSafeHwnd(), WM_PFOLIO_ALERTCHANGED, 100000, 0);
    Settle();
    EXPECT_TRUE(view->IsAlertIconShown());
    PostMessage(view->GetSafeHwnd(), WM_PFOLIO_ALERTCHANGED, id(1), 0);
    ASSERT_TRUE(WaitFor([&] { return !view->IsAlertIconShown(); }));
    EXPECT_FALSE(iconAlert);
    // New takes the alert icon away too.
    PostMessage(view->GetSafeHwnd(), WM_PFOLIO_ALERTCHANGED, id(2), 1);
    ASSERT_TRUE(WaitFor([&] { return view->IsAlertIconShown(); }));
    doc->Modify(false);
    manager->CreateDocument(wxString(), wxDOC_NEW);
    EXPECT_FALSE(view->IsAlertIconShown());
}

TEST_F(DocView, LongTabTitlesShowElidedAndAreSavedWholeAndManyTabsKeepTheirMarkers) {
    // 60 tabs, the first titled with 10 KB.
    const std::string longTitle = "Long " + std::string(10240, 'L') + " end";
    std::string text = "<vekPallwickDataFile>\r\n";
    for (int tab = 0; tab < 60; ++tab) {
        text += "   <Grid Title=\"" + (tab ? "Tab " + std::to_string(tab) : longTitle) +
                "\">\r\n      <ColumnSettings Value=\"\"/>\r\n"
                "      <Data Symbol=\"ACME\" Quantity=\"1\" Price=\"1\"/>\r\n   </Grid>\r\n";
    }
    text += "</vekPallwickDataFile>\r\n";
    {
        std::ofstream out(dir / "tabs.pwk", std::ios::binary);
        out << text;
    }
    Open(dir / "tabs.pwk");
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(view->GetTabCount(), 60);
    EXPECT_EQ(view->GetTabLabel(0), longTitle);
    const std::string shown = view->GetTabWnd().GetPageText(0).utf8_string();
    EXPECT_EQ(shown,
              ("Long " + std::string(CBCGPTabWnd::kMaxShownLabelChars - 5, 'L')) + "\xE2\x80\xA6");
    EXPECT_EQ(view->GetTabWnd().GetPageToolTip(0).utf8_string(), longTitle);
    EXPECT_EQ(view->GetTabWnd().GetPageText(7).utf8_string(), "Tab 7");
    // Each tab's grid is found, and only the active one is shown.
    for (int tab = 0; tab < 60; ++tab) {
        ASSERT_NE(view->GetGrid(tab), nullptr) << tab;
        EXPECT_EQ(GridWindow(view->GetGrid(tab))->IsShown(), tab == 0) << tab;
    }

    // Every tab's alert comes and goes; the window's icon follows the last one.
    Settle();
    const auto id = [&](int tab) { return static_cast<WPARAM>(view->GetGrid(tab)->GetGridId()); };
    for (int tab = 0; tab < 60; ++tab)
        PostMessage(view->GetSafeHwnd(), WM_PFOLIO_ALERTCHANGED, id(tab), 1);
    ASSERT_TRUE(WaitFor([&] { return view->GetTabImage(59) == CvekPallwickView::ALERT_IMAGE; }));
    EXPECT_TRUE(view->IsAlertIconShown());
    for (int tab = 0; tab < 59; ++tab)
        PostMessage(view->GetSafeHwnd(), WM_PFOLIO_ALERTCHANGED, id(tab), 0);
    ASSERT_TRUE(WaitFor([&] { return view->GetTabImage(58) == CvekPallwickView::NO_IMAGE; }));
    EXPECT_EQ(view->GetTabImage(0), CvekPallwickView::NO_IMAGE);
    EXPECT_TRUE(view->IsAlertIconShown()) << "the last tab still has its alert";
    PostMessage(view->GetSafeHwnd(), WM_PFOLIO_ALERTCHANGED, id(59), 0);
    ASSERT_TRUE(WaitFor([&] { return !view->IsAlertIconShown(); }));

    // Saved, the document holds the whole title.
    doc->Modify(true);
    Save(dir / "tabs-saved.pwk");
    EXPECT_NE(ReadAll(dir / "tabs-saved.pwk").find("<Grid Title=\"" + longTitle + "\">"),
              std::string::npos);
}

TEST_F(DocView, TabsNotShownYetGetTheirGridsWhenNeededAndAreSavedAsRead) {
    // 40 tabs of two rows each, every third with its own layout.
    std::string text = "<vekPallwickDataFile>\r\n";
    for (int tab = 0; tab < 40; ++tab) {
        text += "   <Grid Title=\"Tab " + std::to_string(tab) + "\">\r\n";
        if (tab % 3 == 0)
            text += "      <ColumnSettings Value=\"" +
                    EncodeString("X1000,1001,1002," + std::to_string(1005 + tab % 2), CODEC_HEX) +
                    "\"/>\r\n      <ColumnWidths Value=\"" +
                    EncodeString("1002;" + std::to_string(100 + tab), CODEC_HEX) + "\"/>\r\n";
        text += "      <Data Symbol=\"ACME\" Quantity=\"" + std::to_string(tab + 1) +
                "\" Price=\"1\"/>\r\n      <Data Symbol=\"BLUE\" Quantity=\"2\" "
                "Price=\"3\"/>\r\n   </Grid>\r\n";
    }
    text += "</vekPallwickDataFile>\r\n";
    {
        std::ofstream out(dir / "many.pwk", std::ios::binary);
        out << text;
    }
    Open(dir / "many.pwk");
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(view->GetTabCount(), 40);
    EXPECT_TRUE(view->IsTabGridMade(0));
    EXPECT_FALSE(view->IsTabGridMade(30)) << "a tab never shown has no grid yet";

    // The worker's passes already hold the rows of a tab never shown.
    ASSERT_TRUE(worker->HasGridData(static_cast<std::uint32_t>(view->GetTabGridId(30))));
    const CPortfolioTab* unshownTab = doc->Portfolio().FindTab(view->GetTabGridId(30));
    ASSERT_NE(unshownTab, nullptr);
    CPalGridData* rows = unshownTab->pGridData.get();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetRowCount(), 2u);
    // Its alert marks its tab without making its grid.
    PostMessage(view->GetSafeHwnd(), WM_PFOLIO_ALERTCHANGED,
                static_cast<WPARAM>(view->GetTabGridId(30)), 1);
    ASSERT_TRUE(WaitFor([&] { return view->GetTabImage(30) == CvekPallwickView::ALERT_IMAGE; }));
    EXPECT_TRUE(view->IsAlertIconShown());
    EXPECT_FALSE(view->IsTabGridMade(30));

    // A save writes the tabs never shown as their grids would.
    doc->Modify(true);
    Save(dir / "unshown.pwk");
    EXPECT_FALSE(view->IsTabGridMade(30));
    for (int tab = 0; tab < 40; ++tab)
        ASSERT_NE(view->GetGrid(tab), nullptr) << tab;
    EXPECT_TRUE(view->IsTabGridMade(30));
    doc->Modify(true);
    Save(dir / "shown.pwk");
    EXPECT_EQ(ReadAll(dir / "unshown.pwk"), ReadAll(dir / "shown.pwk"));

    // A tab made active shows its grid with its rows and its layout.
    Open(dir / "unshown.pwk");
    ASSERT_EQ(view->GetTabCount(), 40);
    ASSERT_FALSE(view->IsTabGridMade(33));
    view->GetTabWnd().SetActiveTab(33);
    CDGridPFolio* grid = view->GetActiveGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(view->GetActiveTab(), 33);
    EXPECT_EQ(Symbols(grid), "ACME BLUE ");
    EXPECT_EQ(grid->GetNumberCols(), 4);
    EXPECT_EQ(grid->GetColumnWidth(grid->FindFieldColumn(1002)), 133);
    ASSERT_TRUE(WaitFor([&] { return GridWindow(grid)->IsShownOnScreen(); }));
    EXPECT_EQ(totalsShown.back(), grid->GetGridData()) << "the panes follow the tab";
    EXPECT_TRUE(boxes.empty());

    // Once the document is replaced, the rows of a tab never shown leave the worker too.
    ASSERT_FALSE(view->IsTabGridMade(36));
    const auto unshown = static_cast<std::uint32_t>(view->GetTabGridId(36));
    EXPECT_TRUE(worker->HasGridData(unshown));
    manager->CreateDocument(wxString(), wxDOC_NEW);
    EXPECT_EQ(view->GetTabCount(), 1);
    EXPECT_FALSE(worker->HasGridData(unshown));
}

TEST_F(DocView, LayoutsAreSavedAsTheyAlwaysWereWhetherTheirTabWasShownOrNot) {
    // Layout elements as documents hold them, the damaged and odd among them; each is given
    // to a tab whose grid an open makes at once and to one never shown.
    const auto hex = [](const std::string& text) { return EncodeString(text, CODEC_HEX); };
    const auto element = [](const std::string& name, const std::string& value) {
        return "      <" + name + " Value=\"" + value + "\"/>\r\n";
    };
    const auto settings = [&](const std::string& value) {
        return element("ColumnSettings", value);
    };
    const auto widths = [&](const std::string& value) { return element("ColumnWidths", value); };
    const std::string layouts[] = {
        "",
        settings("") + widths(""),
        settings(hex("X1000,1003,112,1004")) + widths(hex("1002;100,1003;60")),
        settings(hex("1000;0,1001;2,1004;1")),
        settings(hex("X1003,1004,1000")),
        settings("ZZ12") + widths("58313"),
        settings("58313030302c31303033") + widths(hex("1002;90") + "00" + hex(",1003;5")),
        widths(hex("112;-1,1024;5000,1003;-7,1027;0,1004;4096,1001;2147483648")),
        settings(hex("X1000,9999,1003,1003,abc")) + widths(hex("abc;12,1003,;,9999;30")),
        element("columnwidths", hex("1003;77")) + element("COLUMNSETTINGS", hex("X1000,1001")) +
            settings(hex("X1000,1003,1004")),
        settings(hex("1000;5,1001;5")),
        settings(hex("X99999999999999,1003,-1")) + widths(hex("1003;99999999999")),
        settings(hex("X1000,127,135,1022,1002")) + widths(hex("135;200,106;-1")),
        settings(hex("X 1003, +1004,1002 ")),
    };
    const int nLayouts = static_cast<int>(std::size(layouts));
    // The grids of the first 16 tabs are made at the open.
    const int nShownAtOnce = 16;
    const int nTabs = nShownAtOnce + nLayouts;
    std::string text = "<vekPallwickDataFile>\r\n";
    for (int tab = 0; tab < nTabs; ++tab) {
        const int layout = tab < nShownAtOnce ? tab % nLayouts : tab - nShownAtOnce;
        text += "   <Grid Title=\"Tab " + std::to_string(tab) + "\">\r\n" + layouts[layout] +
                "      <Data Symbol=\"ACME\" Quantity=\"" + std::to_string(tab + 1) +
                "\" Price=\"1\"/>\r\n   </Grid>\r\n";
    }
    text += "</vekPallwickDataFile>\r\n";
    {
        std::ofstream out(dir / "layouts.pwk", std::ios::binary);
        out << text;
    }
    const fs::path expected = SourceDir() / "tests" / "app" / "data";

    Open(dir / "layouts.pwk");
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(view->GetTabCount(), nTabs);
    ASSERT_TRUE(view->IsTabGridMade(nShownAtOnce - 1));
    ASSERT_FALSE(view->IsTabGridMade(nShownAtOnce));
    doc->Modify(true);
    Save(dir / "unshown.pwk");
    EXPECT_FALSE(view->IsTabGridMade(nShownAtOnce)) << "a save makes no grid";
    EXPECT_EQ(ReadAll(dir / "unshown.pwk"), ReadAll(expected / "layouts-saved.pwk"));
    // Shown, every tab is saved the same.
    for (int tab = 0; tab < nTabs; ++tab)
        ASSERT_NE(view->GetGrid(tab), nullptr) << tab;
    doc->Modify(true);
    Save(dir / "shown.pwk");
    EXPECT_EQ(ReadAll(dir / "shown.pwk"), ReadAll(expected / "layouts-saved.pwk"));

    // The sample, read and written back.
    Open(Sample());
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    doc->Modify(true);
    Save(dir / "sample-saved.pwk");
    EXPECT_EQ(ReadAll(dir / "sample-saved.pwk"), ReadAll(expected / "sample-saved.pwk"));
}

TEST_F(DocView, SwitchingTabsShowsThatTabsTotals) {
    Open(Sample());
    view->OnAddTab(); // a tab without a row set
    totalsShown.clear();
    view->GetTabWnd().SetActiveTab(1);
    WaitFor([&] { return !totalsShown.empty(); });
    ASSERT_FALSE(totalsShown.empty());
    EXPECT_EQ(totalsShown.back(), view->GetGrid(1)->GetGridData());
    EXPECT_NE(totalsShown.back(), nullptr);
    view->GetTabWnd().SetActiveTab(3);
    WaitFor([&] { return totalsShown.back() == nullptr; });
    EXPECT_EQ(totalsShown.back(), nullptr) << "zeros for a tab without rows";
}

TEST_F(DocView, OpenBuildsTheNewTabsOutOfSightAndPaintsNoHiddenGrid) {
    // Counts the paint events each window gets.
    struct CPaints : wxEventFilter {
        CPaints() { wxEvtHandler::AddFilter(this); }
        ~CPaints() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& event) override {
            if (event.GetEventType() == wxEVT_PAINT)
                ++count[event.GetEventObject()];
            return Event_Skip;
        }
        std::map<wxObject*, int> count;
    };
    Open(Sample());
    // The old document's active tab is its last: taking it out first would make another
    // old tab active.
    view->GetTabWnd().SetActiveTab(2);
    testsupport::PaintPending(view->GetWindow());
    const size_t windowsBefore = view->GetTabWnd().GetChildren().size();
    totalsShown.clear();
    CPaints paints;
    Open(Sample());
    ASSERT_EQ(Tabs(), "Growth|Income|Watch|");
    EXPECT_EQ(view->GetActiveTab(), 0);
    EXPECT_EQ(view->GetGrid(0)->GetGridId(), 600000) << "the old grids' ids are not used again";
    // The panes heard of no tab on the way, only the blank they got before the tabs went.
    for (CPalGridData* shown : totalsShown)
        EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(view->GetTabWnd().GetChildren().size(), windowsBefore)
        << "the old grids' windows are gone, and the tab strip is the same";
    EXPECT_TRUE(view->GetTabWnd().IsShown());
    wxWindow* cells = GridWindow(view->GetGrid(0))->GetGridWindow();
    ASSERT_TRUE(WaitFor([&] { return paints.count[cells] > 0; }));
    testsupport::PaintPending(cells);
    for (int tab = 1; tab < 3; ++tab)
        EXPECT_EQ(paints.count[GridWindow(view->GetGrid(tab))->GetGridWindow()], 0) << tab;
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DocView, PrintPreviewCoversEveryRowInPages) {
    // No tab (a file without Grid elements): nothing to print, nothing touched.
    std::ofstream(dir / "empty.pwk", std::ios::binary) << "<vekPallwickDataFile/>\r\n";
    Open(dir / "empty.pwk");
    EXPECT_EQ(view->GetTabCount(), 0);
    EXPECT_EQ(view->OnCreatePrintout(), nullptr);
    view->OnFilePrintPreview();
    view->OnEditCopy();
    view->OnMoveRowUp();
    view->OnDataReady(0, 0);
    view->OnRowEdited(0, 0);
    view->DeleteCurrentRow();

    // 50 rows: every column and all 50 rows of positions are on the pages (the trailing empty
    // row is not printed).
    std::ostringstream text;
    text << "<vekPallwickDataFile>\r\n   <Grid Title=\"Fifty\">\r\n";
    for (int i = 0; i < 50; ++i)
        text << "      <Data Symbol=\"S" << i << "\" Quantity=\"" << i + 1 << "\"/>\r\n";
    text << "   </Grid>\r\n</vekPallwickDataFile>\r\n";
    std::ofstream(dir / "fifty.pwk", std::ios::binary) << text.str();
    Open(dir / "fifty.pwk");
    ASSERT_EQ(view->GetTabCount(), 1);
    view->GetTabWnd().SetActiveTab(0);
    CDGridPFolio* grid = view->GetActiveGrid();
    ASSERT_EQ(grid->GetNumberRows(), 51);

    auto* preview = new wxPrintPreview(view->OnCreatePrintout(), view->OnCreatePrintout());
    ASSERT_TRUE(preview->IsOk());
    auto* previewFrame =
        new wxPreviewFrame(preview, frame, "Print Preview", wxPoint(0, 0), wxSize(900, 700));
    previewFrame->InitializeWithModality(wxPreviewFrame_NonModal);
    previewFrame->Show();
    // The preview splits the grid when it draws its first page.
    ASSERT_TRUE(WaitFor([&] { return grid->GetPrintPageCount() > 0; }));
    const int pages = preview->GetMaxPage();
    EXPECT_GE(pages, 2);
    EXPECT_EQ(pages, grid->GetPrintPageCount());
    long lastRow = -1;
    int lastCol = -1;
    for (int p = 1; p <= pages; ++p) {
        auto range = grid->GetPrintPageRange(p);
        lastRow = std::max(lastRow, range.endRow);
        lastCol = std::max(lastCol, range.endCol);
    }
    EXPECT_EQ(lastRow, 49);
    EXPECT_EQ(lastCol, grid->GetNumberCols() - 1);
    if (const char* shot = std::getenv("PWK_SHOT_PREVIEW")) {
        ASSERT_TRUE(WaitFor([&] { return previewFrame->IsShownOnScreen(); }));
        testsupport::PaintPending(previewFrame);
        wxExecute(wxString::Format("import -window root %s", shot), wxEXEC_SYNC);
    }
    previewFrame->Close(true);
    WaitFor([&] { return !view->m_bPrinting; });
    EXPECT_FALSE(view->m_bPrinting);
}

TEST_F(DocView, OpenFailuresAndTheirBoxes) {
    TypeSymbol("ACME");
    struct Case {
        const char* name;
        const char* text; // null: no file
        int error;        // why it could not be read; 0 when read
    } cases[] = {{"missing.pwk", nullptr, ENOENT},
                 {"empty.pwk", "", 0},
                 {"foreign.pwk", "<html><body/></html>", 0},
                 {"binary.pwk", "\x01\x02garbage", 0}};
    for (const Case& c : cases) {
        if (c.text)
            std::ofstream(dir / c.name, std::ios::binary) << c.text;
        boxes.clear();
        Open(dir / c.name);
        ASSERT_FALSE(boxes.empty()) << c.name;
        EXPECT_EQ(boxes.back(),
                  CPortfolioDocument::FormatInvalidFileText((dir / c.name).string(), c.error))
            << c.name;
        EXPECT_EQ(Tabs(), "Portfolio 1|") << c.name;
        EXPECT_FALSE(doc->IsModified()) << c.name;
        EXPECT_TRUE(doc->GetFilename().empty()) << c.name;
    }
    // A file larger than a document may be says so, with its size.
    std::ofstream(dir / "huge.pwk", std::ios::binary) << "<vekPallwickDataFile/>";
    fs::resize_file(dir / "huge.pwk", 100ull << 20);
    boxes.clear();
    Open(dir / "huge.pwk");
    EXPECT_EQ(boxes, std::vector<std::string>{CPortfolioDocument::FormatTooLargeText(
                         (dir / "huge.pwk").string(), 100ull << 20)});
    EXPECT_EQ(Tabs(), "Portfolio 1|");
    EXPECT_TRUE(doc->GetFilename().empty());
    // A missing file opened from the recent list leaves the list.
    manager->AddFileToHistory((dir / "gone.pwk").string());
    boxes.clear();
    manager->OpenRecentFile(0);
    EXPECT_EQ(boxes, std::vector<std::string>{CPortfolioDocument::FormatInvalidFileText(
                         (dir / "gone.pwk").string(), ENOENT)});
    for (const std::string& f : manager->GetRecentFiles())
        EXPECT_NE(f, (dir / "gone.pwk").string());
}

TEST_F(DocView, ParseErrorOpensWhatWasReadUnnamedAndModified) {
    const std::string text = "<vekPallwickDataFile>\r\n"
                             "   <Grid Title=\"Kept\">\r\n"
                             "      <Data Symbol=\"ACME\" Quantity=\"5\"/>\r\n"
                             "   </Grid>\r\n"
                             "   <Grid Title=\"Cut\r\n";
    std::ofstream(dir / "broken.pwk", std::ios::binary) << text;
    Open(dir / "broken.pwk");
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Error parsing file.\n\nLine ", 0), 0u) << boxes[0];
    EXPECT_EQ(view->GetTabLabel(0), "Kept");
    EXPECT_EQ(Symbols(view->GetGrid(0)), "ACME ");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetFilename().empty());
    // Save asks for a name: the broken file is never overwritten with the fragment.
    dialogAnswer = "";
    EXPECT_FALSE(doc->Save());
    EXPECT_TRUE(dialogSave);
    EXPECT_EQ(ReadAll(dir / "broken.pwk"), text);
    for (const std::string& f : manager->GetRecentFiles())
        EXPECT_NE(f, (dir / "broken.pwk").string());
}

TEST_F(DocView, FailedSaveKeepsTheOldFileAndTheModifiedFlag) {
    TypeSymbol("ACME");
    Save(dir / "keep.pwk");
    ASSERT_FALSE(doc->IsModified());
    const std::string old = ReadAll(dir / "keep.pwk");
    // A title the file cannot hold (a NUL byte) makes the write fail.
    view->RenameActiveTab(std::string("bad\0name", 8));
    ASSERT_TRUE(doc->IsModified());
    boxes.clear();
    EXPECT_FALSE(doc->Save());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], CPortfolioDocument::FormatSaveFailedText((dir / "keep.pwk").string(),
                                                                 COXParser::UNWRITABLE_TREE));
    EXPECT_EQ(ReadAll(dir / "keep.pwk"), old);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetFilename(), (dir / "keep.pwk").string());
    // Save As to a folder that does not exist: nothing is created or deleted.
    dialogAnswer = (dir / "no" / "such.pwk").string();
    EXPECT_FALSE(doc->SaveAs());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadAll(dir / "keep.pwk"), old);
    EXPECT_EQ(doc->GetFilename(), (dir / "keep.pwk").string());
}

TEST_F(DocView, SaveAsksBeforeOverwritingAFileChangedOnDisk) {
    const fs::path mine = dir / "mine.pwk";
    const std::string theirs = "<vekPallwickDataFile>\r\n   <Grid Title=\"Theirs\">\r\n"
                               "      <Data Symbol=\"DYNX\" Quantity=\"3\"/>\r\n   </Grid>\r\n"
                               "</vekPallwickDataFile>\r\n";
    // Another program's save: a new file renamed over the old one.
    auto replaceOnDisk = [&](const fs::path& path, const std::string& text) {
        std::ofstream(dir / "other.tmp", std::ios::binary) << text;
        fs::rename(dir / "other.tmp", path);
    };
    TypeSymbol("ACME");
    Save(mine);
    ASSERT_FALSE(doc->IsModified());

    // Unchanged on disk: Save writes without a question.
    view->RenameActiveTab("First");
    boxes.clear();
    ASSERT_TRUE(doc->Save());
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(ReadAll(mine).find("Title=\"First\""), std::string::npos);

    // Replaced since the last save: No keeps it and goes on as Save As.
    replaceOnDisk(mine, theirs);
    view->RenameActiveTab("Second");
    answer = wxNO;
    dialogSave = false;
    dialogAnswer = (dir / "elsewhere.pwk").string();
    ASSERT_TRUE(doc->Save());
    ASSERT_EQ(boxes, std::vector<std::string>{
                         CvekPallwickDoc::FormatChangedOnDiskText(mine.string(), true)});
    EXPECT_EQ(boxes.at(0), "The file " + mine.string() +
                               " has been changed by another program since it was last "
                               "saved.\n\nOverwrite it?");
    EXPECT_TRUE(dialogSave);
    EXPECT_EQ(ReadAll(mine), theirs);
    EXPECT_NE(ReadAll(dir / "elsewhere.pwk").find("Title=\"Second\""), std::string::npos);
    EXPECT_EQ(doc->GetFilename(), (dir / "elsewhere.pwk").string());

    // Opened, then changed in place with the same length: Yes overwrites it.
    Open(mine);
    ASSERT_EQ(Tabs(), "Theirs|");
    std::string edited = theirs;
    edited.replace(edited.find("Theirs"), 6, "Edited");
    std::ofstream(mine, std::ios::binary | std::ios::trunc) << edited;
    fs::last_write_time(mine, fs::last_write_time(mine) + std::chrono::seconds(2));
    view->RenameActiveTab("Mine");
    boxes.clear();
    answer = wxYES;
    dialogSave = false;
    ASSERT_TRUE(doc->Save());
    EXPECT_EQ(boxes, std::vector<std::string>{
                         CvekPallwickDoc::FormatChangedOnDiskText(mine.string(), false)});
    EXPECT_FALSE(dialogSave);
    EXPECT_NE(ReadAll(mine).find("Title=\"Mine\""), std::string::npos);
    EXPECT_FALSE(doc->IsModified());

    // Changed again, No and then a cancelled Save As: nothing written, still modified.
    replaceOnDisk(mine, theirs);
    view->RenameActiveTab("Kept");
    boxes.clear();
    answer = wxNO;
    dialogAnswer = "";
    EXPECT_FALSE(doc->Save());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ReadAll(mine), theirs);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetFilename(), mine.string());

    // A file removed meanwhile is written again without a question.
    fs::remove(mine);
    boxes.clear();
    ASSERT_TRUE(doc->Save());
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(ReadAll(mine).find("Title=\"Kept\""), std::string::npos);
}

TEST_F(DocView, RecentFilesLiveInTheRegistry) {
    for (int i = 1; i <= 5; ++i) {
        TypeSymbol("ACME");
        Save(dir / ("r" + std::to_string(i) + ".pwk"));
    }
    auto files = manager->GetRecentFiles();
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0], (dir / "r5.pwk").string());
    EXPECT_EQ(files[3], (dir / "r2.pwk").string());
    // Another run of the program reads the same list.
    CvekPallwickDocManager other;
    other.LoadRecentFiles();
    EXPECT_EQ(other.GetRecentFiles(), files);
}

TEST_F(DocView, DraggedWidthsAndCustomizeAreChangesOfTheDocument) {
    TypeSymbol("ACME");
    Save(dir / "layout.pwk");
    ASSERT_FALSE(doc->IsModified());
    CDGridPFolio* grid = view->GetActiveGrid();
    CUGWxView* wnd = GridWindow(grid);
    // The user drags the right border of the first column 40 pixels to the right.
    RECT r;
    grid->GetCellRect(0, -1, &r);
    const int before = grid->GetColumnWidth(0);
    const wxPoint border =
        wnd->GetTopHeadingWindow()->ClientToScreen(wxPoint(r.right - 1, (r.top + r.bottom) / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(border);
    Settle();
    sim.MouseDown();
    Settle();
    for (int dx = 10; dx <= 40; dx += 10) {
        sim.MouseMove(border + wxPoint(dx, 0));
        Settle();
    }
    sim.MouseUp();
    // The width follows the pointer; the release makes it a change of the document.
    WaitFor([&] { return grid->GetColumnWidth(0) > before + 20 && doc->IsModified(); });
    ASSERT_GT(grid->GetColumnWidth(0), before + 20);
    EXPECT_TRUE(doc->IsModified());
    const int dragged = grid->GetColumnWidth(0);
    ASSERT_TRUE(doc->Save());

    // Reopened: the width is back and laying it out is no change of the user's.
    Open(dir / "layout.pwk");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(view->GetGrid(0)->GetColumnWidth(0), dragged);

    // Customize: a confirmed change of the columns marks the document; an unchanged one not.
    grid = view->GetGrid(0);
    testsupport::SetTestColumnDialog([](CStringList*, CStringList*, CStringList*) { return true; });
    grid->OnPopupCommand(0, 0, 0, ID_GRID_CUSTOMIZE);
    EXPECT_FALSE(doc->IsModified());
    testsupport::SetTestColumnDialog([](CStringList* hidden, CStringList* shown, CStringList*) {
        // The last shown column is hidden.
        hidden->push_back(shown->back());
        shown->pop_back();
        return true;
    });
    const int cols = grid->GetNumberCols();
    grid->OnPopupCommand(0, 0, 0, ID_GRID_CUSTOMIZE);
    testsupport::SetTestColumnDialog(nullptr);
    EXPECT_EQ(grid->GetNumberCols(), cols - 1);
    EXPECT_TRUE(doc->IsModified());
}

int main(int argc, char** argv) {
    return testsupport::RunWxTests(argc, argv);
}
