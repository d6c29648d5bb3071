// Editing in the whole application: started as the program starts (the sample document named
// on its command line, the stand-in engine found or started on the test command's bus), its
// grid cells and Fields pane lines typed into with real key and mouse input.
#include "app/DGridPFolio.h"
#include "app/MainFramevekPallwick.h"
#include "app/vekPallwickApp.h"
#include "app/vekPallwickDoc.h"
#include "app/vekPallwickView.h"
#include "display/kwProp.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPPropListWnd.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldIds.h"
#include "support/InProcessApp.h"
#include "support/ScopedLocale.h"
#include "support/TestFiles.h"
#include "support/UserInput.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::Click;
using testsupport::PressKey;
using testsupport::Settle;
using testsupport::TypeInto;
using testsupport::TypeText;
using testsupport::WaitFor;

using testsupport::App;
using testsupport::FindRow;
using testsupport::Frame;
using testsupport::View;

std::string StatusText() {
    return Frame().m_wndStatusBar.GetPaneText(0);
}

bool StatusSaysAll(const std::vector<std::string>& parts) {
    const std::string text = StatusText();
    for (const std::string& part : parts)
        if (text.find(part) == std::string::npos)
            return false;
    return true;
}

// The middle of a cell on the screen.
wxPoint CellOnScreen(CDGridPFolio* grid, int fieldId, long row) {
    RECT r{};
    grid->GetCellRect(grid->m_columns.GetFieldPosition(fieldId), row, &r);
    auto* view = dynamic_cast<CUGWxView*>(grid->GetView());
    return view->GetGridWindow()->ClientToScreen(
        wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// The first tab's grid with the focus in its cell area, the current cell on the field of
// the row that holds the symbol.
CDGridPFolio* GoToCell(int fieldId, const std::string& symbol) {
    View().GetTabWnd().SetActiveTab(0);
    CDGridPFolio* grid = View().GetGrid(0);
    const long row = FindRow(grid, symbol);
    EXPECT_GE(row, 0) << symbol;
    grid->GotoCell(grid->m_columns.GetFieldPosition(fieldId), row);
    auto* view = dynamic_cast<CUGWxView*>(grid->GetView());
    EXPECT_NE(view, nullptr);
    view->GetGridWindow()->SetFocus();
    EXPECT_TRUE(WaitFor([&] { return view->GetGridWindow()->HasFocus(); }));
    return grid;
}

// Escape ends an edit that Enter could not.
void EscapeEdit(CDGridPFolio* grid) {
    PressKey(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsEditing(); }));
}

// The Fields pane's list window, shown.
CBCGPPropListWnd* FieldsWindow() {
    CBCGPPropListWnd* wnd = GetPropListWnd(Frame().m_wndFieldList.GetPropList());
    if (wnd && !wnd->IsShownOnScreen())
        Frame().ShowControlBar(&Frame().m_wndFieldList, true, false, true);
    EXPECT_TRUE(WaitFor([&] { return wnd && wnd->IsShownOnScreen(); }));
    return wnd;
}

// Clicks a line of the Fields pane, replaces its text with the typed one and presses Enter.
void TypeIntoFieldsLine(int fieldId, const std::string& text) {
    CBCGPPropListWnd* wnd = FieldsWindow();
    ASSERT_NE(wnd, nullptr);
    CBCGPPropList& list = Frame().m_wndFieldList.GetPropList();
    CBCGPProp* line = Frame().m_wndFieldList.FindCell(fieldId);
    ASSERT_NE(line, nullptr);
    list.EnsureVisible(line);
    wnd->Refresh();
    Settle();
    const CRect r = line->GetValueRect();
    Click(wnd->ClientToScreen(wxPoint(r.left + 20, r.top + r.Height() / 2)));
    ASSERT_TRUE(
        WaitFor([&] { return list.GetEditedItem() == line && wnd->GetEditor()->IsShown(); }));
    wnd->GetEditor()->SetFocus();
    wnd->GetEditor()->SelectAll();
    TypeText(text);
    ASSERT_TRUE(WaitFor([&] { return wnd->GetEditor()->GetValue() == text; }));
    PressKey(WXK_RETURN);
}

// Escape ends the Fields pane's edit.
void EscapeFieldsEdit() {
    CBCGPPropList& list = Frame().m_wndFieldList.GetPropList();
    PressKey(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return list.GetEditedItem() == nullptr; }));
}

TEST(Editing, ANegativeBuyQtyIsRefusedInTheGridAndInTheFieldsPane) {
    CDGridPFolio* grid = GoToCell(FID_BUY_QTY, "ACME");
    CPalData* acme = grid->GetRowData(FindRow(grid, "ACME"));
    ASSERT_NE(acme, nullptr);
    const float before = acme->GetQuantity();
    ASSERT_GT(before, 0.0f);

    // In the grid: Enter leaves the edit open; Escape brings the old quantity back.
    TypeInto(*grid, "-5");
    PressKey(WXK_RETURN);
    EscapeEdit(grid);
    EXPECT_EQ(acme->GetQuantity(), before);

    // A quantity of 0 or more is still taken.
    TypeInto(*grid, "150");
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsEditing(); }));
    EXPECT_EQ(acme->GetQuantity(), 150.0f);

    // In the Fields pane, which shows the same row.
    ASSERT_EQ(Frame().m_wndFieldList.GetCurrentRow(), acme);
    TypeIntoFieldsLine(FID_BUY_QTY, "-5");
    EscapeFieldsEdit();
    EXPECT_EQ(acme->GetQuantity(), 150.0f);
    TypeIntoFieldsLine(FID_BUY_QTY, "200");
    ASSERT_TRUE(WaitFor([&] { return acme->GetQuantity() == 200.0f; }));
}

TEST(Editing, ARefusedValueSaysWhyInTheStatusBarUntilEscapeRestoresTheOldValue) {
    struct Case {
        int fieldId;
        const char* text;
        std::vector<std::string> said;
    } cases[] = {
        {FID_BUY_QTY, "abc", {"Buy Qty", "\"abc\" is not a number", "Escape"}},
        {FID_PURCHASE_DATE, "30-Feb-25", {"\"30-Feb-25\" is not a date", "Escape"}},
        {FID_BUY_QTY, "-5", {"\"-5\" is below zero", "Long/Short", "Escape"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CDGridPFolio* grid = GoToCell(c.fieldId, "ACME");
        CPalData* acme = grid->GetRowData(FindRow(grid, "ACME"));
        const float quantity = acme->GetQuantity();
        const double date = acme->GetDate();
        TypeInto(*grid, c.text);
        PressKey(WXK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return StatusSaysAll(c.said); })) << StatusText();
        EXPECT_TRUE(grid->IsEditing());
        // A click on another cell is refused the same way: the edit and the line stay.
        Click(CellOnScreen(grid, FID_SYMBOL, FindRow(grid, "DYNX")));
        ASSERT_TRUE(WaitFor([&] { return grid->GetEditCtrl()->GetWindowText() == c.text; }));
        EXPECT_TRUE(grid->IsEditing());
        EXPECT_TRUE(StatusSaysAll(c.said)) << StatusText();
        // Escape: the old value, and the line goes with the edit.
        EscapeEdit(grid);
        EXPECT_EQ(acme->GetQuantity(), quantity);
        EXPECT_EQ(acme->GetDate(), date);
        ASSERT_TRUE(WaitFor([&] { return StatusText() == "Ready"; })) << StatusText();
    }

    // The Fields pane tells the same.
    CDGridPFolio* grid = GoToCell(FID_BUY_QTY, "ACME");
    CPalData* acme = grid->GetRowData(FindRow(grid, "ACME"));
    ASSERT_EQ(Frame().m_wndFieldList.GetCurrentRow(), acme);
    TypeIntoFieldsLine(FID_BUY_QTY, "abc");
    ASSERT_TRUE(WaitFor([&] {
        return StatusSaysAll({"Buy Qty", "\"abc\" is not a number", "Escape"});
    })) << StatusText();
    EscapeFieldsEdit();
    ASSERT_TRUE(WaitFor([&] { return StatusText() == "Ready"; })) << StatusText();
}

TEST(Editing, ANegativePriceOrFeeAndAQuantityBeyondAFloatAreRefusedInTheGridAndTheFieldsPane) {
    CDGridPFolio* grid = GoToCell(FID_BUY_QTY, "ACME");
    CPalData* acme = grid->GetRowData(FindRow(grid, "ACME"));
    ASSERT_NE(acme, nullptr);
    const auto summaryCost = [] {
        return BCGPVariantToDouble(Frame().m_wndTotalBar.GetTotalItem(0)->GetValue());
    };
    const auto rowsCost = [&] {
        auto lock = grid->GetGridData()->Lock();
        double sum = 0.0;
        for (long row = 0; row < grid->GetNumberRows(); ++row)
            if (const CPalData* data = grid->GetRowData(row))
                sum += data->m_dCost;
        return sum;
    };
    // The Summary pane has the tab's totals from a pass over every row.
    ASSERT_TRUE(WaitFor([&] {
        return summaryCost() > 0.0 && std::abs(summaryCost() - rowsCost()) < 1e-6;
    })) << summaryCost()
        << " " << rowsCost();
    const double totalBefore = summaryCost();
    const auto inputs = [&] {
        auto lock = grid->GetGridData()->Lock();
        return std::vector<double>{acme->GetQuantity(),  acme->GetPrice(),    acme->GetFees(),
                                   acme->GetSellPrice(), acme->GetSellFees(), acme->m_dCost};
    };
    const std::vector<double> before = inputs();
    struct Case {
        int fieldId;
        const char* text;
        std::vector<std::string> said;
    } cases[] = {
        {FID_PURCHASE_PRICE, "-53", {"\"-53\" is below zero", "Escape"}},
        {FID_BUY_FEES, "-1", {"\"-1\" is below zero", "Escape"}},
        {FID_SELL_PRICE, "(20)", {"\"(20)\" is below zero", "Escape"}},
        {FID_SELL_FEES, "-0.5", {"\"-0.5\" is below zero", "Escape"}},
        {FID_BUY_QTY, "1e39", {"Buy Qty", "\"1e39\" is too large", "Escape"}},
        {FID_BUY_QTY, "3.5e38", {"\"3.5e38\" is too large", "Escape"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // In the grid: Enter leaves the edit open and the status bar says why.
        GoToCell(c.fieldId, "ACME");
        TypeInto(*grid, c.text);
        PressKey(WXK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return StatusSaysAll(c.said); })) << StatusText();
        EXPECT_TRUE(grid->IsEditing());
        EscapeEdit(grid);
        EXPECT_EQ(inputs(), before);
        ASSERT_TRUE(WaitFor([&] { return StatusText() == "Ready"; })) << StatusText();

        // In the Fields pane, which shows the same row: the same line.
        ASSERT_EQ(Frame().m_wndFieldList.GetCurrentRow(), acme);
        TypeIntoFieldsLine(c.fieldId, c.text);
        ASSERT_TRUE(WaitFor([&] { return StatusSaysAll(c.said); })) << StatusText();
        EscapeFieldsEdit();
        EXPECT_EQ(inputs(), before);
        ASSERT_TRUE(WaitFor([&] { return StatusText() == "Ready"; })) << StatusText();
    }

    // One more share, taken: the next pass's total is the old one and that share's cost, so
    // nothing refused reached the totals.
    const std::string more = std::to_string(static_cast<int>(before[0]) + 1);
    GoToCell(FID_BUY_QTY, "ACME");
    TypeInto(*grid, more);
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsEditing(); })) << StatusText();
    EXPECT_TRUE(WaitFor([&] { return std::abs(summaryCost() - (totalBefore + before[1])) < 1e-6; }))
        << summaryCost() << " for " << totalBefore << " + " << before[1];
}

TEST(Editing, UnderACommaDecimalLocaleANumberIsReadAsTheCellShowsItAndSavedInTheCForm) {
    testsupport::ScopedLocale locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.ok()) << "scripts/install-deps.sh generates de_DE.UTF-8";
    CDGridPFolio* grid = GoToCell(FID_BUY_QTY, "DYNX");
    CPalData* dynx = grid->GetRowData(FindRow(grid, "DYNX"));
    struct Case {
        int fieldId;
        const char* text;
        std::function<double()> stored;
        double value;
    } cases[] = {
        {FID_BUY_QTY, "1.000", [&] { return double(dynx->GetQuantity()); }, 1000},
        {FID_BUY_QTY, "12,5", [&] { return double(dynx->GetQuantity()); }, 12.5},
        {FID_PURCHASE_PRICE, "1.234,56", [&] { return dynx->GetPrice(); }, 1234.56},
        {FID_PURCHASE_PRICE, "47.5", [&] { return dynx->GetPrice(); }, 47.5}, // the C form
        {FID_BUY_FEES, "9,95", [&] { return dynx->GetFees(); }, 9.95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GoToCell(c.fieldId, "DYNX");
        TypeInto(*grid, c.text);
        PressKey(WXK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return !grid->IsEditing(); })) << StatusText();
        EXPECT_DOUBLE_EQ(c.stored(), c.value);
    }
    // An edit opened on the text the cell shows, in the user's form, and confirmed as it is
    // leaves the price as it was.
    GoToCell(FID_PURCHASE_PRICE, "DYNX");
    PressKey(WXK_DELETE);
    ASSERT_TRUE(WaitFor([&] { return grid->IsEditing(); }));
    EXPECT_EQ(grid->GetEditCtrl()->GetWindowText().rfind("47,5", 0), 0u)
        << grid->GetEditCtrl()->GetWindowText();
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsEditing(); })) << StatusText();
    EXPECT_DOUBLE_EQ(dynx->GetPrice(), 47.5);

    // The document stays in the C form.
    const testsupport::TempDir tmp("edit");
    ASSERT_TRUE(tmp.Made());
    const fs::path file = tmp / "saved.pwk";
    ASSERT_TRUE(View().GetPwkDocument()->OnSaveDocument(file.string()));
    const std::string text = testsupport::ReadAll(file);
    EXPECT_NE(text.find("Symbol=\"DYNX\" Source=\"YAHOO\" Quantity=\"12.5\" "
                        "Price=\"47.5\" Fees=\"9.95\""),
              std::string::npos)
        << text;
}

TEST(FieldsPane, DatesWithoutADateShowBlankAndCountsShowZero) {
    constexpr int kDaysToExpiration = 157;
    // Another row first: the pane follows a move of the current row.
    GoToCell(FID_BUY_QTY, "DYNX");
    CDGridPFolio* grid = GoToCell(FID_BUY_QTY, "ACME");
    CPalData* acme = grid->GetRowData(FindRow(grid, "ACME"));
    // The row with its quote from the engine, in the pane.
    ASSERT_TRUE(WaitFor(
        [&] { return acme->GetQuote() && acme->GetQuote()->GetDouble(FID_LAST_PRICE) > 0; }));
    ASSERT_EQ(Frame().m_wndFieldList.GetCurrentRow(), acme);
    // The pane shows the quote once the pass that brought it has ended (before it, no value).
    ASSERT_TRUE(WaitFor([&] {
        return !Frame().m_wndFieldList.FindCell(FID_LAST_PRICE)->FormatProperty().empty();
    }));
    ASSERT_EQ(acme->GetSellDate(), 0.0);
    struct Case {
        int fieldId;
        const char* shown;
    } cases[] = {
        {FID_DIVIDEND_PAY_DATE, ""}, {FID_WEEK52_HIGH_DATE, ""},       {FID_SELL_DATE, ""},
        {kDaysToExpiration, "0 "},   {FID_PREVIOUS_DAYS_VOLUME, "0 "},
    };
    for (const Case& c : cases) {
        CBCGPProp* line = Frame().m_wndFieldList.FindCell(c.fieldId);
        ASSERT_NE(line, nullptr) << c.fieldId;
        if (c.fieldId != FID_SELL_DATE) {
            ASSERT_EQ(acme->GetQuote()->GetDouble(c.fieldId), 0.0) << c.fieldId;
        }
        EXPECT_EQ(line->FormatProperty(), c.shown) << line->GetName();
    }
}

TEST(FieldsPane, ANameCutShortShowsWholeAsTheToolTipOfItsLine) {
    CBCGPPropListWnd* wnd = FieldsWindow();
    ASSERT_NE(wnd, nullptr);
    CBCGPPropList& list = Frame().m_wndFieldList.GetPropList();
    // Four lines begin "Calendar Year": cut short, they cannot be told apart.
    for (const int id : {FID_CALENDAR_YEAR_HIGH, FID_CALENDAR_YEAR_HIGH_DATE}) {
        CBCGPProp* line = Frame().m_wndFieldList.FindCell(id);
        ASSERT_NE(line, nullptr);
        list.EnsureVisible(line);
        wnd->Refresh();
        wnd->Update();
        const CRect r = line->GetNameRect();
        testsupport::MoveMouse(wnd->ClientToScreen(wxPoint(r.left + 10, r.top + r.Height() / 2)));
        ASSERT_TRUE(WaitFor([&] {
            return wnd->GetToolTip() &&
                   wnd->GetToolTip()->GetTip() == wxString::FromUTF8(line->GetName());
        })) << line->GetName();
    }
}

TEST(DateCell, TheCalendarShowsItsYearBesideTheMonthAndItsDaysAcrossThePopUp) {
    CDGridPFolio* grid = GoToCell(FID_PURCHASE_DATE, "ACME");
    auto* view = dynamic_cast<CUGWxView*>(grid->GetView());
    ASSERT_NE(view, nullptr);
    // The drop button at the right end of the current date cell opens the calendar.
    RECT r{};
    grid->GetCellRect(grid->m_columns.GetFieldPosition(FID_PURCHASE_DATE), FindRow(grid, "ACME"),
                      &r);
    Click(view->GetGridWindow()->ClientToScreen(wxPoint(r.right - 6, r.top + 8)));
    ASSERT_TRUE(
        WaitFor([&] { return view->GetCalendar() && view->GetCalendar()->IsShownOnScreen(); }));
    wxGenericCalendarCtrl* cal = view->GetCalendar();
    wxWindow* popup = cal->GetParent();
    wxWindow* month = cal->GetMonthControl();
    wxWindow* year = cal->GetYearControl();
    ASSERT_NE(month, nullptr);
    ASSERT_NE(year, nullptr);
    ASSERT_TRUE(WaitFor([&] { return year->IsShownOnScreen(); }));
    // The year control beside the month box, not under it, at its own width, in the pop-up.
    const wxRect monthRect = month->GetRect();
    const wxRect yearRect = year->GetRect();
    const wxRect client(popup->GetClientSize());
    EXPECT_FALSE(monthRect.Intersects(yearRect))
        << "month " << monthRect.x << "+" << monthRect.width << ", year " << yearRect.x << "+"
        << yearRect.width;
    EXPECT_GE(yearRect.width, year->GetBestSize().x);
    EXPECT_TRUE(client.Contains(monthRect) && client.Contains(yearRect));
    EXPECT_TRUE(client.Contains(cal->GetRect()));
    // The days (the third week's row) spread evenly across the pop-up: as much room on
    // their left as on their right.
    const wxSize size = cal->GetClientSize();
    int first = -1, last = -1, third = -1;
    for (int y = 1; y < size.y && third < 0; ++y) {
        wxDateTime day;
        if (cal->HitTest(wxPoint(size.x / 2, y), &day) == wxCAL_HITTEST_DAY && day.IsValid() &&
            day.GetDay() >= 15 && day.GetDay() <= 21)
            third = y;
    }
    ASSERT_GE(third, 0);
    for (int x = 0; x < size.x; ++x) {
        wxDateTime day;
        if (cal->HitTest(wxPoint(x, third), &day) == wxCAL_HITTEST_DAY) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    ASSERT_GE(first, 0);
    const int leftRoom = cal->GetPosition().x + first;
    const int rightRoom = client.width - (cal->GetPosition().x + last + 1);
    EXPECT_LE(std::abs(leftRoom - rightRoom), 2) << leftRoom << " left, " << rightRoom << " right";
    PressKey(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return view->GetCalendar() == nullptr; }));
}

TEST(Editing, ADocumentWithANegativeQuantityIsReadAsItIs) {
    const testsupport::TempDir tmp("edit");
    ASSERT_TRUE(tmp.Made());
    const fs::path file = tmp / "short.pwk";
    std::ofstream(file) << "<vekPallwickDataFile>\n   <Grid Title=\"Old\">\n"
                           "      <Data Symbol=\"ACME\" Quantity=\"-5\" Price=\"10\"/>\n"
                           "   </Grid>\n</vekPallwickDataFile>\n";
    View().GetDocument()->Modify(false);
    ASSERT_TRUE(App().OpenDocumentFile(file.string()));
    CDGridPFolio* grid = View().GetGrid(0);
    const long row = FindRow(grid, "ACME");
    ASSERT_GE(row, 0);
    EXPECT_EQ(grid->GetRowData(row)->GetQuantity(), -5.0f);
    // The sample again for the tests that follow.
    View().GetDocument()->Modify(false);
    ASSERT_TRUE(App().OpenDocumentFile(std::string(PWK_SOURCE_DIR) + "/res/sample.pwk"));
}

} // namespace

int main(int argc, char** argv) {
    return testsupport::RunTestsInTheApplication(argc, argv, "edittest");
}
