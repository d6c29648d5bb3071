// The whole application in this test program: started as the program starts (the sample
// document named on its command line, the stand-in engine found or started on the test
// command's bus), then used with real key input while the worker runs its passes.
#include "app/DGridPFolio.h"
#include "app/FloatingTotalBar.h"
#include "app/MainFramevekPallwick.h"
#include "app/vekPallwickApp.h"
#include "app/vekPallwickDoc.h"
#include "app/vekPallwickView.h"
#include "display/RowCell.h"
#include "display/kwProp.h"
#include "platform/dockkit/wx/BCGPStatusBar.h"
#include "platform/engine/EngineConnection.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "platform/ui/UiServices.h"
#include "portfolio/PalData.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldIds.h"
#include "support/InProcessApp.h"
#include "support/TestFiles.h"
#include "support/UserInput.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/aui/dockart.h>
#include <wx/aui/framemanager.h>
#include <wx/docview.h>
#include <wx/menu.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

using testsupport::Settle;
using testsupport::TypeInto;
using testsupport::WaitFor;

using testsupport::App;
using testsupport::FindRow;
using testsupport::Frame;
using testsupport::View;

// Whether the grid shows a price in the row's cell of the field, as the engine gave it.
bool ShowsPrice(CDGridPFolio* grid, int fieldId, long row) {
    const int col = grid->m_columns.GetFieldPosition(fieldId);
    CPalData* data = grid->GetRowData(row);
    if (col < 0 || !data || !data->GetQuote() || data->GetQuote()->GetDouble(fieldId) <= 0.0)
        return false;
    CUGCell cell;
    grid->GetCell(col, row, &cell);
    // As the grid fills the cell when it draws it.
    grid->OnPrepareCell(col, row, &cell);
    return cell.GetNumber() == data->GetQuote()->GetDouble(fieldId) || !cell.GetText().empty();
}

TEST(Application, InstalledItsOwnUserInterfaceServicesAtStartAndRedrawsInANewLookThroughThem) {
    ASSERT_NE(App().GetUiServices(), nullptr);
    EXPECT_EQ(&GetUiServices(), App().GetUiServices()) << "the program's, not the tests'";
    wxAuiDockArt* art = App().GetMainFrame()->GetDockManager().GetArtProvider();
    ASSERT_NE(art, nullptr);
    const int look = App().m_nAppLook;
    App().ApplyVisualLook(0);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(art->GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR),
              wxColour(GetRValue(face), GetGValue(face), GetBValue(face)));
    App().ApplyVisualLook(132);
    EXPECT_EQ(art->GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR), wxColour(196, 218, 250));
    App().ApplyVisualLook(look);
}

TEST(Application, TheSampleDocumentShowsLivePricesAndTotals) {
    ASSERT_EQ(View().GetTabCount(), 3);
    EXPECT_EQ(View().GetTabLabel(0), "Growth");
    CDGridPFolio* grid = View().GetGrid(0);
    const long acme = FindRow(grid, "ACME");
    ASSERT_GE(acme, 0);
    // The worker's passes fill the last price; the Summary pane the portfolio's value.
    ASSERT_TRUE(WaitFor([&] { return ShowsPrice(grid, FID_LAST_PRICE, acme); }))
        << "no price from the engine";
    CFloatingTotalBar& totals = App().GetMainFrame()->m_wndTotalBar;
    ASSERT_TRUE(
        WaitFor([&] { return BCGPVariantToDouble(totals.GetTotalItem(1)->GetValue()) > 0.0; }));
    Settle();
    if (const char* dir = std::getenv("PWK_SCREENSHOT_DIR"))
        std::system((std::string("import -window root ") + dir + "/app-live.png").c_str());
}

TEST(Application, ASymbolTypedIntoTheTrailingRowGetsItsPrice) {
    CDGridPFolio* grid = View().GetGrid(0);
    const long trailing = grid->GetNumberRows() - 1;
    TypeInto(*grid, grid->m_columns.GetFieldPosition(1000), trailing, "ELMR");
    const long row = FindRow(grid, "ELMR");
    ASSERT_GE(row, 0) << "the typed symbol made no row";
    EXPECT_EQ(grid->GetNumberRows(), trailing + 2) << "a new trailing row follows";
    ASSERT_TRUE(WaitFor([&] { return ShowsPrice(grid, FID_LAST_PRICE, row); }));
}

TEST(Application, ALowAlertAboveThePriceShowsTheAlertMarks) {
    CDGridPFolio* grid = View().GetGrid(1);
    View().GetTabWnd().SetActiveTab(1);
    Settle();
    const long blue = FindRow(grid, "BLUE");
    ASSERT_GE(blue, 0);
    ASSERT_TRUE(WaitFor([&] { return ShowsPrice(grid, FID_LAST_PRICE, blue); }));
    TypeInto(*grid, grid->m_columns.GetFieldPosition(1020), blue, "1000");
    ASSERT_TRUE(WaitFor([&] { return grid->GetRowData(blue)->HasAlert(); }));
    ASSERT_TRUE(WaitFor([&] { return View().GetTabImage(1) == CvekPallwickView::ALERT_IMAGE; }));
    EXPECT_TRUE(App().GetMainFrame()->HasAlertIcon());
}

TEST(Application, ATabLabelWithAnAmpersandShowsItInTheMoveRowToTabMenu) {
    View().GetTabWnd().SetActiveTab(2);
    Settle();
    const std::string old = View().GetTabLabel(2);
    View().RenameActiveTab("R&D");
    View().GetTabWnd().SetActiveTab(0);
    Settle();
    // The Edit menu as it opens: the frame fills its "Move Row To Tab" list then.
    CMainFramevekPallwick* frame = App().GetMainFrame();
    wxMenu* edit = frame->GetMenuBar()->GetMenu(1);
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, edit);
    frame->ProcessWindowEvent(open);
    wxMenu* list = nullptr;
    for (wxMenuItem* item : edit->GetMenuItems())
        if (item->GetItemLabelText() == "Move Row To Tab")
            list = item->GetSubMenu();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> shown;
    for (wxMenuItem* item : list->GetMenuItems())
        shown.push_back(item->GetItemLabelText().utf8_string());
    // The other tabs, each as its label reads; "&" is no mnemonic mark here.
    EXPECT_EQ(shown, (std::vector<std::string>{View().GetTabLabel(1), "R&D"}));

    View().GetTabWnd().SetActiveTab(2);
    Settle();
    View().RenameActiveTab(old);
    View().GetTabWnd().SetActiveTab(0);
    Settle();
}

TEST(Application, ASavedDocumentComesBackWithTheSameTabsAndRows) {
    const testsupport::TempDir tmp("app");
    ASSERT_TRUE(tmp.Made());
    const fs::path file = tmp / "saved.pwk";
    auto* doc = View().GetPwkDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->OnSaveDocument(file.string()));
    std::vector<std::string> labels;
    std::vector<std::vector<std::string>> rows;
    for (int tab = 0; tab < View().GetTabCount(); ++tab) {
        labels.push_back(View().GetTabLabel(tab));
        rows.emplace_back();
        CDGridPFolio* grid = View().GetGrid(tab);
        for (long row = 0; row < grid->GetNumberRows(); ++row)
            if (CPalData* data = grid->GetRowData(row))
                rows.back().push_back(data->GetSymbol());
    }
    ASSERT_TRUE(App().OpenDocumentFile(file.string()));
    WaitFor([&] { return View().GetTabCount() == static_cast<int>(labels.size()); });
    ASSERT_EQ(View().GetTabCount(), static_cast<int>(labels.size()));
    for (int tab = 0; tab < View().GetTabCount(); ++tab) {
        EXPECT_EQ(View().GetTabLabel(tab), labels[static_cast<size_t>(tab)]);
        CDGridPFolio* grid = View().GetGrid(tab);
        std::vector<std::string> symbols;
        for (long row = 0; row < grid->GetNumberRows(); ++row)
            if (CPalData* data = grid->GetRowData(row))
                symbols.push_back(data->GetSymbol());
        EXPECT_EQ(symbols, rows[static_cast<size_t>(tab)]) << labels[static_cast<size_t>(tab)];
    }
}

TEST(Application, AnEngineKilledUnderTheProgramLeavesStalePricesUntilAnotherIsStarted) {
    View().GetTabWnd().SetActiveTab(0);
    Settle();
    CDGridPFolio* grid = View().GetGrid(0);
    const long acme = FindRow(grid, "ACME");
    ASSERT_GE(acme, 0);
    ASSERT_TRUE(WaitFor([&] { return ShowsPrice(grid, FID_LAST_PRICE, acme); }));
    CPalData* row = grid->GetRowData(acme);
    const double price = row->GetQuote()->GetDouble(FID_LAST_PRICE);
    const double value = row->m_dValue;
    ASSERT_GT(value, 0.0);
    CFloatingTotalBar& totals = App().GetMainFrame()->m_wndTotalBar;
    auto totalValue = [&] { return BCGPVariantToDouble(totals.GetTotalItem(1)->GetValue()); };
    ASSERT_TRUE(WaitFor([&] { return totalValue() > 0.0; }));
    const double total = totalValue();
    CBCGPStatusBar& status = App().GetMainFrame()->m_wndStatusBar;
    auto lastPriceColour = [&](long r) {
        CUGCell cell;
        const int col = grid->m_columns.GetFieldPosition(FID_LAST_PRICE);
        grid->GetCell(col, r, &cell);
        grid->OnPrepareCell(col, r, &cell);
        return cell.GetTextColor();
    };

    // The engine dies, and for a while no other can be started.
    DWORD pid = 0;
    {
        std::unique_ptr<CEngineConnection> engine;
        ASSERT_TRUE(SUCCEEDED(CEngineConnection::Find(engine)));
        pid = engine->GetEngineProcessId();
    }
    ASSERT_NE(pid, 0u);
    setenv("VEK_ENGINE", "/nonexistent/vekengine", 1);
    ::kill(static_cast<pid_t>(pid), SIGKILL);

    // Noticed without an edit: the status bar says so, and the rows keep their last values,
    // greyed.
    ASSERT_TRUE(WaitFor([&] {
        return status.GetPaneText(0).find("cannot be reached") != std::string::npos;
    })) << status.GetPaneText(0);
    ASSERT_TRUE(WaitFor([&] { return row->m_bStale; }));
    EXPECT_EQ(row->GetQuote()->GetDouble(FID_LAST_PRICE), price);
    EXPECT_EQ(row->m_dValue, value);
    EXPECT_EQ(lastPriceColour(acme), STALE_VALUE_COLOR);
    EXPECT_EQ(totalValue(), total);
    // The Fields pane greys it as the grid does, once it shows the row.
    CPropListFields& fields = App().GetMainFrame()->m_wndFieldList;
    auto* paneLast = dynamic_cast<CkwProp*>(fields.FindCell(FID_LAST_PRICE));
    ASSERT_NE(paneLast, nullptr);
    grid->GotoCell(grid->m_columns.GetFieldPosition(FID_SYMBOL), acme);
    ASSERT_TRUE(WaitFor([&] { return fields.GetCurrentRow() == row; }));
    EXPECT_TRUE(WaitFor([&] { return paneLast->GetValueColor() == STALE_VALUE_COLOR; }));
    EXPECT_NE(paneLast->FormatProperty(), "");

    // A position added now has no price: it adds nothing to the totals, and the others keep
    // theirs.
    const long trailing = grid->GetNumberRows() - 1;
    TypeInto(*grid, grid->m_columns.GetFieldPosition(1000), trailing, "GLDN");
    const long gldn = FindRow(grid, "GLDN");
    ASSERT_GE(gldn, 0);
    ASSERT_TRUE(WaitFor([&] { return grid->GetRowData(gldn)->m_bStale; }));
    EXPECT_EQ(row->GetQuote()->GetDouble(FID_LAST_PRICE), price);
    EXPECT_EQ(totalValue(), total);
    // Its cells are blank, not a price of 0 and a total loss; so are the Fields pane's.
    for (int field : {FID_LAST_PRICE, FID_VALUE, FID_GAIN, FID_GAIN_PCT}) {
        CUGCell cell;
        grid->ReadCell(grid->m_columns.GetFieldPosition(field), gldn, &cell);
        EXPECT_EQ(cell.GetText(), "") << field;
    }
    ASSERT_TRUE(WaitFor([&] { return fields.GetCurrentRow() == grid->GetRowData(gldn); }));
    EXPECT_EQ(paneLast->FormatProperty(), "");
    EXPECT_NE(paneLast->GetValueColor(), STALE_VALUE_COLOR);

    // An engine can be started again: the worker's next try starts it, unasked.
    setenv("VEK_ENGINE", PWK_ENGINE_PROGRAM, 1);
    ASSERT_TRUE(WaitFor([&] {
        return status.GetPaneText(0).find("reached again") != std::string::npos;
    })) << status.GetPaneText(0);
    ASSERT_TRUE(WaitFor([&] { return !row->m_bStale && !grid->GetRowData(gldn)->m_bStale; }));
    ASSERT_TRUE(WaitFor([&] { return ShowsPrice(grid, FID_LAST_PRICE, gldn); }));
    EXPECT_NE(lastPriceColour(acme), STALE_VALUE_COLOR);
    // The totals count every row again (none of this tab's is sold).
    auto sumOfValues = [&] {
        double sum = 0.0;
        for (long r = 0; r < grid->GetNumberRows(); ++r)
            if (CPalData* data = grid->GetRowData(r))
                sum += data->m_dValue;
        return sum;
    };
    EXPECT_TRUE(WaitFor([&] { return std::abs(totalValue() - sumOfValues()) < 0.005; }))
        << totalValue() << " " << sumOfValues();
}

} // namespace

int main(int argc, char** argv) {
    return testsupport::RunTestsInTheApplication(argc, argv, "apptest");
}
