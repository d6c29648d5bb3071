// The kit's headings, corner button, painting, cell types and printing, driven headless.
#include "support/TestGrid.h"

#include <gtest/gtest.h>

using testsupport::TestGrid;

// Column 1 runs from 75 to 150 in the top heading, so its sizing edge is at 150 and the width
// during a drag is 75 plus the distance moved from the press point.
TEST(UGHeadings, TopHeadingSizesAColumnLiveWithinTwoPixels) {
    TestGrid grid(5, 10);
    CUGTopHdg* top = grid.m_CUGTopHdg;
    // Column 1's right edge is at 150 in the heading.
    for (int x : {147, 153}) {
        // 147 and 153 are three pixels from the edge, one too many for sizing to be armed.
        top->OnMouseMove(0, CPoint(x, 10));
        EXPECT_FALSE(top->CanSize()) << x;
    }
    // At 148, two pixels inside the edge, the hover arms sizing and sets the east-west cursor.
    top->OnMouseMove(0, CPoint(148, 10));
    ASSERT_TRUE(top->CanSize());
    EXPECT_EQ(top->GetCursor(), UG_CURSOR_SIZEWE);
    grid.log.clear();
    // The press starts sizing and captures the mouse, so moves outside the heading still arrive
    // until the release.
    top->OnLButtonDown(MK_LBUTTON, CPoint(148, 10));
    EXPECT_TRUE(top->IsSizing());
    EXPECT_EQ(CWnd::GetHeadlessCapture(), top);
    // 75 + (168 - 148) = 95, applied while the button is still down.
    top->OnMouseMove(MK_LBUTTON, CPoint(168, 10));
    EXPECT_EQ(grid.GetColumnWidth(1), 95); // live
    // 75 + (0 - 148) is negative, so the width stops at 0.
    top->OnMouseMove(MK_LBUTTON, CPoint(0, 10));
    EXPECT_EQ(grid.GetColumnWidth(1), 0); // never below 0
    // The release measures from the press point again, 75 + (178 - 148) = 105, then ends sizing
    // and gives up the capture.
    top->OnLButtonUp(0, CPoint(178, 10));
    EXPECT_FALSE(top->IsSizing());
    EXPECT_EQ(CWnd::GetHeadlessCapture(), nullptr);
    EXPECT_EQ(grid.GetColumnWidth(1), 105);
    // The sizing notification carried the live 95 and the sized notification the final 105.
    EXPECT_TRUE(grid.Logged("sizing 1 95"));
    EXPECT_TRUE(grid.Logged("sized 1 105"));
    EXPECT_FALSE(grid.Logged("top click 1 -1 1")); // a sizing press is no click
}

TEST(UGHeadings, SizingNotificationsMayChangeTheWidth) {
    TestGrid grid(5, 10);
    // A drag of column 0's edge from 75 to 175 asks for 175, yet 80 is kept both during the drag
    // and after the release, so the width the notifications leave is the one applied.
    grid.maxWidth = 80;
    CUGTopHdg* top = grid.m_CUGTopHdg;
    top->OnMouseMove(0, CPoint(75, 5));
    top->OnLButtonDown(MK_LBUTTON, CPoint(75, 5));
    top->OnMouseMove(MK_LBUTTON, CPoint(175, 5));
    EXPECT_EQ(grid.GetColumnWidth(0), 80);
    top->OnLButtonUp(0, CPoint(175, 5));
    EXPECT_EQ(grid.GetColumnWidth(0), 80);
}

TEST(UGHeadings, ClicksGoToTheHeadingNotifications) {
    TestGrid grid(5, 10);
    grid.log.clear();
    // x 100 is in column 1, 25 and 50 pixels from its edges, so press and release are clicks; y 45
    // below is in row 2 (40..60) of the side heading.
    grid.m_CUGTopHdg->OnMouseMove(0, CPoint(100, 5));
    grid.m_CUGTopHdg->OnLButtonDown(MK_LBUTTON, CPoint(100, 5));
    grid.m_CUGTopHdg->OnLButtonUp(0, CPoint(100, 5));
    grid.m_CUGTopHdg->OnLButtonDblClk(MK_LBUTTON, CPoint(100, 5));
    grid.m_CUGSideHdg->OnMouseMove(0, CPoint(10, 45));
    grid.m_CUGSideHdg->OnLButtonDown(MK_LBUTTON, CPoint(10, 45));
    grid.m_CUGSideHdg->OnLButtonUp(0, CPoint(10, 45));
    // Each click logs column, row and button state, 1 on the press and 0 on the release, with row
    // -1 for the top heading and column -1 for the side heading.
    EXPECT_EQ(grid.log,
              (std::vector<std::string>{"top click 1 -1 1", "top click 1 -1 0", "top dblclick 1",
                                        "side click -1 2 1", "side click -1 2 0"}));
    // Below the last row there is no heading cell.
    TestGrid few(2, 2);
    // Two rows of 20 end at 40, so y 100 is below the last row and nothing is logged.
    few.log.clear();
    few.m_CUGSideHdg->OnMouseMove(0, CPoint(10, 100));
    few.m_CUGSideHdg->OnLButtonDown(MK_LBUTTON, CPoint(10, 100));
    EXPECT_TRUE(few.log.empty());
}

TEST(UGHeadings, SideHeadingSizesRowsAndItsWidth) {
    TestGrid grid(5, 10);
    CUGSideHdg* side = grid.m_CUGSideHdg;
    side->OnMouseMove(0, CPoint(10, 41)); // row 1's bottom edge is at 40
    ASSERT_TRUE(side->CanSize());
    EXPECT_EQ(side->GetCursor(), UG_CURSOR_SIZENS);
    side->OnLButtonDown(MK_LBUTTON, CPoint(10, 41));
    // y 41 was one pixel below row 1's edge; 20 + (51 - 41) = 30 is applied live.
    side->OnMouseMove(MK_LBUTTON, CPoint(10, 51));
    EXPECT_EQ(grid.GetRowHeight(1), 30);
    // 20 + (56 - 41) = 35 on release, reported through the row-sized notification.
    side->OnLButtonUp(0, CPoint(10, 56));
    EXPECT_EQ(grid.GetRowHeight(1), 35);
    EXPECT_TRUE(grid.Logged("row sized 1 35"));

    // A row of height 0 below the edge is taken, so it can be opened again.
    grid.SetRowHeight(3, 0);
    // Rows 0..2 are 20, 35 and 20 high, so row 2 ends at 75 and row 3, now 0 high, ends there too;
    // the release 12 lower gives row 3 a height of 12 and leaves row 2 at 20.
    int edge = 20 + 35 + 20 + 0; // bottom of row 2 == bottom of row 3
    side->OnMouseMove(0, CPoint(10, edge));
    side->OnLButtonDown(MK_LBUTTON, CPoint(10, edge));
    side->OnLButtonUp(0, CPoint(10, edge + 12));
    EXPECT_EQ(grid.GetRowHeight(3), 12);
    EXPECT_EQ(grid.GetRowHeight(2), 20);

    // The side heading is 40 wide, so x 39 is beside its own right edge and arms sizing of the
    // heading's width rather than of a row.
    side->OnMouseMove(0, CPoint(39, 150));
    ASSERT_TRUE(side->CanSize());
    side->OnLButtonDown(MK_LBUTTON, CPoint(39, 150));
    // 40 + (59 - 39) = 60, and the cell area then starts right after the wider heading.
    side->OnMouseMove(MK_LBUTTON, CPoint(59, 150));
    side->OnLButtonUp(0, CPoint(59, 150));
    EXPECT_EQ(grid.GetSideHeadingWidth(), 60);
    EXPECT_EQ(grid.GetGridRect().left, 60);
}

TEST(UGHeadings, CornerButtonReportsWhetherItSized) {
    TestGrid grid(5, 10);
    grid.log.clear();
    // x 10 is far from the corner button's right edge at 40, so this press and release are a plain
    // click, logged as 1 then 0.
    grid.m_CUGCnrBtn->OnMouseMove(0, CPoint(10, 5));
    grid.m_CUGCnrBtn->OnLButtonDown(MK_LBUTTON, CPoint(10, 5));
    grid.m_CUGCnrBtn->OnLButtonUp(0, CPoint(10, 5));
    // x 39 is beside that edge, so this press sizes the side heading to 40 + (49 - 39) = 50, and
    // both notifications of this pair carry processed.
    grid.m_CUGCnrBtn->OnMouseMove(0, CPoint(39, 5));
    grid.m_CUGCnrBtn->OnLButtonDown(MK_LBUTTON, CPoint(39, 5));
    grid.m_CUGCnrBtn->OnMouseMove(MK_LBUTTON, CPoint(49, 5));
    grid.m_CUGCnrBtn->OnLButtonUp(0, CPoint(49, 5));
    EXPECT_EQ(grid.log, (std::vector<std::string>{"corner 1", "corner 0", "corner 1 processed",
                                                  "corner 0 processed"}));
    EXPECT_EQ(grid.GetSideHeadingWidth(), 50);
}

TEST(UGPaint, OnlyTheVisibleCellsAreRead) {
    TestGrid grid(40, 10000);
    CRasterDC dc(400, 200);
    grid.prepareCount = 0;
    // The count equals the cells shown, although the sheet holds 40 x 10000.
    grid.m_CUGGrid->OnPaint(&dc);
    // 400 / 75 -> 6 columns (the last in part), 10 rows.
    EXPECT_EQ(grid.prepareCount, 60);
    // With the top row at 9990 the paint is limited to y 20..40, the second shown row, so only its
    // 6 cells are prepared.
    grid.SetTopRow(9990);
    grid.prepareCount = 0;
    CRect oneRow(0, 20, 400, 40);
    grid.m_CUGGrid->OnPaint(&dc, &oneRow);
    EXPECT_EQ(grid.prepareCount, 6);
}

TEST(UGPaint, SelectedCellsUseTheirSelectedColoursAndTheFocusRectCanBeSuppressed) {
    TestGrid grid(3, 3);
    // The hook sets the selected background of cell (1, 1) only.
    grid.prepare = [](int col, long row, CUGCell* cell) {
        if (col == 1 && row == 1)
            cell->SetHBackColor(RGB(172, 195, 231));
    };
    // Making (1, 1) current selects it: (110, 30) lies inside its 75..150 x 20..40 and shows the
    // selected colour, while (30, 30) in cell (0, 1) stays white.
    grid.GotoCell(1, 1);
    CRasterDC dc(400, 200);
    grid.m_CUGGrid->OnPaint(&dc);
    EXPECT_EQ(dc.GetPixel(110, 30), RGB(172, 195, 231));
    EXPECT_EQ(dc.GetPixel(30, 30), RGB(255, 255, 255));
    ASSERT_EQ(dc.GetFocusRectCount(), 1);
    EXPECT_EQ(dc.GetFocusRects()[0], CRect(75, 20, 150, 40));
    // The suppression is used up by the paint into dc2.
    grid.SuppressNextFocusRect();
    CRasterDC dc2(400, 200);
    grid.m_CUGGrid->OnPaint(&dc2);
    EXPECT_EQ(dc2.GetFocusRectCount(), 0);
    CRasterDC dc3(400, 200);
    grid.m_CUGGrid->OnPaint(&dc3);
    EXPECT_EQ(dc3.GetFocusRectCount(), 1); // only the next paint
}

TEST(UGPaint, BordersAndTextFollowTheCell) {
    TestGrid grid(2, 2);
    CPen pen(PS_SOLID, 1, RGB(157, 157, 161));
    CUGCell def;
    grid.GetColDefault(0, &def);
    // These go on column 0's default, so cell (0, 1) gets them without settings of its own.
    def.SetBorder(UG_BDR_RTHIN | UG_BDR_BTHIN);
    def.SetBorderColor(&pen);
    def.SetAlignment(UG_ALIGNRIGHT);
    def.SetTextColor(RGB(255, 0, 0));
    grid.SetColDefault(0, &def);
    grid.QuickSetText(0, 1, "1,234");
    grid.GotoCell(1, 0);
    CRasterDC dc(400, 200);
    grid.m_CUGGrid->OnPaint(&dc);
    // Column 0 spans x 0..75 and row 1 y 20..40, so the right border shows at x 74 and the bottom
    // border at y 39.
    EXPECT_EQ(dc.GetPixel(74, 30), RGB(157, 157, 161));
    EXPECT_EQ(dc.GetPixel(30, 39), RGB(157, 157, 161));
    EXPECT_EQ(dc.GetPixel(0, 30), RGB(255, 255, 255)); // no left line
    bool found = false;
    for (const auto& t : dc.GetTexts())
        if (t.text == "1,234") {
            found = true;
            // The text rectangle is the cell inset by 3 at left and right: 0 + 3 and 75 - 3.
            EXPECT_EQ(t.color, RGB(255, 0, 0));
            EXPECT_TRUE(t.format & DT_RIGHT);
            EXPECT_EQ(t.rect, CRect(3, 20, 72, 40));
        }
    EXPECT_TRUE(found);
}

TEST(UGCellTypes, CheckBoxTogglesThroughTheNotification) {
    TestGrid grid(2, 2);
    // Cell (1, 0) spans x 75..150, y 0..20, and text 0 starts the box unchecked.
    grid.QuickSetCellType(1, 0, UGCT_CHECKBOX);
    grid.QuickSetText(1, 0, "0");
    // The box is 13 pixels at the cell's left + 3, centred vertically: (78..91, 3..16).
    grid.m_CUGGrid->OnLButtonDown(MK_LBUTTON, CPoint(82, 8));
    grid.m_CUGGrid->OnLButtonUp(0, CPoint(82, 8));
    // A press and release inside the box send one checkbox-set event asking for 1, and once
    // accepted the cell's text becomes 1.
    ASSERT_EQ(grid.events.size(), 1u);
    EXPECT_EQ(grid.events[0].type, UGCT_CHECKBOX);
    EXPECT_EQ(grid.events[0].msg, UGCT_CHECKBOXSET);
    EXPECT_EQ(grid.events[0].param, 1);
    EXPECT_EQ(grid.QuickGetText(1, 0), "1");
    // From here the notification refuses; the space key on the current cell asks to clear the box,
    // param 0, and the text stays 1.
    grid.onEvent = [](long, int, long, long, LONG_PTR) { return false; };
    grid.m_CUGGrid->OnKeyDown(VK_SPACE, 0);
    EXPECT_EQ(grid.events.back().param, 0);
    EXPECT_EQ(grid.QuickGetText(1, 0), "1"); // refused
    // A press beside the box does nothing.
    grid.m_CUGGrid->OnLButtonDown(MK_LBUTTON, CPoint(140, 8));
    // x 140 is still in cell (1, 0) but past the box, so no third event is sent.
    EXPECT_EQ(grid.events.size(), 2u);
    EXPECT_EQ(grid.BeginEditWithKey('x'), UG_REFUSED);
}

TEST(UGCellTypes, DropListOffersTheLabelItems) {
    TestGrid grid(2, 2);
    CUGCell cell;
    cell.SetCellType(UGCT_DROPLIST);
    cell.SetCellTypeEx(UGCT_HIDEBUTTON);
    // Items are split at line breaks; the trailing break adds no empty item.
    cell.SetLabelText("YAHOO\nIQFEED\nIB\n");
    cell.SetText("IB");
    grid.SetCell(0, 1, &cell);
    auto* drop = static_cast<CUGDropListType*>(grid.GetCellTypeObject(UGCT_DROPLIST));
    // The button (the last 17 pixels) works only once the cell is current.
    grid.m_CUGGrid->OnLButtonDown(MK_LBUTTON, CPoint(70, 25));
    grid.m_CUGGrid->OnLButtonUp(0, CPoint(70, 25));
    EXPECT_FALSE(drop->IsDropped());
    // The second click, on the now current cell, opens the list and sends the drop-list-start
    // event.
    grid.m_CUGGrid->OnLButtonDown(MK_LBUTTON, CPoint(70, 25));
    grid.m_CUGGrid->OnLButtonUp(0, CPoint(70, 25));
    ASSERT_TRUE(drop->IsDropped());
    EXPECT_EQ(drop->GetItems(), (std::vector<std::string>{"YAHOO", "IQFEED", "IB"}));
    ASSERT_EQ(grid.events.size(), 1u);
    EXPECT_EQ(grid.events[0].msg, UGCT_DROPLISTSTART);
    std::string chosen;
    // The select event's param points to the chosen item's text, read here before accepting.
    grid.onEvent = [&](long, int, long, long msg, LONG_PTR param) {
        if (msg == UGCT_DROPLISTSELECT)
            chosen = *reinterpret_cast<std::string*>(param);
        return true;
    };
    drop->SelectItem("IQFEED");
    EXPECT_EQ(grid.events.back().msg, UGCT_DROPLISTSELECT);
    EXPECT_EQ(chosen, "IQFEED");
    EXPECT_EQ(grid.QuickGetText(0, 1), "IQFEED");
    // The stored cell keeps its other properties.
    grid.GetCell(0, 1, &cell);
    EXPECT_EQ(cell.GetCellType(), UGCT_DROPLIST);
}

TEST(UGCellTypes, DatePickerOpensOnItsButtonAndHandsThePickedDate) {
    TestGrid grid(2, 3);
    CUGCTDateTimePicker picker;
    // An added cell type gets index 4 here, and adding the same object again returns that index
    // instead of a new one.
    const int index = grid.AddCellType(&picker);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(grid.AddCellType(&picker), 4);
    CUGCell def;
    grid.GetColDefault(1, &def);
    def.SetCellType(index);
    grid.SetColDefault(1, &def);
    // The handler rewrites the text in the picked-date notification, and the cell receives that
    // text.
    grid.onEvent = [](long, int, long, long msg, LONG_PTR param) {
        if (msg == UGCT_DATETIMEPICKED)
            reinterpret_cast<UGDateTimePickerNotify*>(param)->m_strText = "05-Mar-07";
        return true;
    };
    // Cell (1, 2) spans x 75..150, y 40..60; the button is x 133..150.
    grid.m_CUGGrid->OnLButtonDown(MK_LBUTTON, CPoint(100, 50));
    EXPECT_FALSE(picker.IsDropped());
    grid.m_CUGGrid->OnLButtonUp(0, CPoint(100, 50));
    // The press at x 140, on the button of the now current cell, opens the picker for row 2
    // without waiting for the release.
    grid.m_CUGGrid->OnLButtonDown(MK_LBUTTON, CPoint(140, 50));
    ASSERT_TRUE(picker.IsDropped());
    EXPECT_EQ(picker.GetDropRow(), 2);
    // 39146 is 5 March 2007 in the day count of the date tests; picking it sends one event tagged
    // with the picker's type index.
    picker.PickDate(39146.0);
    ASSERT_EQ(grid.events.size(), 1u);
    EXPECT_EQ(grid.events[0].msg, UGCT_DATETIMEPICKED);
    EXPECT_EQ(grid.events[0].type, index);
    EXPECT_EQ(grid.QuickGetText(1, 2), "05-Mar-07");
    EXPECT_EQ(picker.GetCellDate(1, 2), 39146.0);
    picker.PickDate(40000.0); // not dropped: nothing
    EXPECT_EQ(grid.events.size(), 1u);
}

TEST(UGPrint, PagesSplitRowsWithinColumnBands) {
    TestGrid grid(6, 100);
    for (int c = 0; c < 6; ++c)
        grid.SetColumnWidth(c, 100);
    // A 96-ppi page of 500 x 600 pixels with 10 mm margins (37 px): 426 x 526 inside.
    CRasterDC dc(500, 600);
    for (int option :
         {UG_PRINT_LEFTMARGIN, UG_PRINT_TOPMARGIN, UG_PRINT_RIGHTMARGIN, UG_PRINT_BOTTOMMARGIN})
        grid.SetPrintOption(option, 10);
    EXPECT_EQ(grid.GetPrintOption(UG_PRINT_TOPHEADING), 0);
    // The range runs from column 0, row 0 to column 5, row 99; 426 / 100 gives 4 columns a band
    // and 526 / 20 gives 26 rows a page, the last page of a band holding 22.
    int pages = grid.BeginPrint(&dc, nullptr, 0, 0, 5, 99);
    // Columns: 4 + 2; rows: 26 per page -> 4 pages each.
    EXPECT_EQ(pages, 8);
    auto p1 = grid.GetPrintPageRange(1);
    EXPECT_EQ(p1.startCol, 0);
    EXPECT_EQ(p1.endCol, 3);
    EXPECT_EQ(p1.endRow, 25);
    // Page 5 opens the second column band back at row 0, so pages run down a band before moving
    // right.
    auto p5 = grid.GetPrintPageRange(5);
    EXPECT_EQ(p5.startCol, 4);
    EXPECT_EQ(p5.startRow, 0);
    // Headings on every page take room from the rows.
    grid.SetPrintOption(UG_PRINT_TOPHEADING, 1);
    // With the top heading printed, 526 - 20 = 506 leaves 25 rows, and 100 rows still make exactly
    // 4 pages a band.
    pages = grid.BeginPrint(&dc, nullptr, 0, 0, 5, 99);
    EXPECT_EQ(grid.GetPrintPageRange(1).endRow, 24);
    EXPECT_EQ(pages, 8);
    EXPECT_EQ(grid.SetPrintOption(7, 1), UG_ERROR);
    EXPECT_EQ(grid.SetPrintOption(UG_PRINT_LEFTMARGIN, -1), UG_ERROR);
}

TEST(UGPrint, APageDrawsItsCellsAndHeadingsScaledToTheDevice) {
    TestGrid grid(2, 3);
    // Row -1 is the top heading row, printed here because the top heading option is set.
    grid.QuickSetText(0, -1, "Symbol");
    grid.QuickSetText(1, 2, "last");
    grid.SetPrintOption(UG_PRINT_TOPHEADING, 1);
    CRasterDC dc(2000, 3000);
    // The device reports a 300-ppi page of 2480 x 3508 pixels, so layout pixels are scaled up when
    // drawn.
    dc.SetPageSize(CSize(2480, 3508), 300);
    ASSERT_EQ(grid.BeginPrint(&dc, nullptr, 0, 0, 1, 2), 1);
    ASSERT_EQ(grid.PrintPage(&dc, 1), UG_SUCCESS);
    std::vector<std::string> texts;
    for (const auto& t : dc.GetTexts())
        texts.push_back(t.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Symbol"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "last"), texts.end());
    // Page numbers start at 1 and this print has one page, so page 2 is refused.
    EXPECT_EQ(grid.PrintPage(&dc, 2), UG_ERROR);
    // The empty grid has nothing to print.
    TestGrid empty(0, 0);
    EXPECT_EQ(empty.BeginPrint(&dc, nullptr, 0, 0, 0, 0), 0);
}

TEST(UGPrint, LockedColumnsAreRepeatedOnEveryPageAndLeaveRoomForThem) {
    TestGrid grid(6, 3);
    for (int c = 0; c < 6; ++c) {
        grid.SetColumnWidth(c, 100);
        grid.QuickSetText(c, 0, "c" + std::to_string(c));
    }
    grid.SetLockedColumns(1);
    // 426 pixels across inside the margins: the locked column and 3 others a page.
    CRasterDC dc(500, 600);
    for (int option :
         {UG_PRINT_LEFTMARGIN, UG_PRINT_TOPMARGIN, UG_PRINT_RIGHTMARGIN, UG_PRINT_BOTTOMMARGIN})
        grid.SetPrintOption(option, 10);
    // The locked column and three more make 400 of 426 pixels, so columns 1..5 split into 1..3 and
    // 4..5, two pages for the three rows.
    ASSERT_EQ(grid.BeginPrint(&dc, nullptr, 0, 0, 5, 2), 2);
    EXPECT_EQ(grid.GetPrintPageRange(1).startCol, 1);
    EXPECT_EQ(grid.GetPrintPageRange(1).endCol, 3);
    EXPECT_EQ(grid.GetPrintPageRange(2).startCol, 4);
    EXPECT_EQ(grid.GetPrintPageRange(2).endCol, 5);
    const std::vector<std::vector<std::string>> expected = {{"c0", "c1", "c2", "c3"},
                                                            {"c0", "c4", "c5"}};
    // Each page draws the locked column before its own band, and printing is over once PrintPage
    // returns.
    for (int page = 1; page <= 2; ++page) {
        CRasterDC pageDC(500, 600);
        ASSERT_EQ(grid.PrintPage(&pageDC, page), UG_SUCCESS);
        std::vector<std::string> texts;
        for (const auto& t : pageDC.GetTexts())
            texts.push_back(t.text);
        EXPECT_EQ(texts, expected[static_cast<size_t>(page - 1)]) << "page " << page;
        EXPECT_FALSE(grid.IsPrintingPage());
    }
    // Locked columns as wide as the page are split like the others.
    grid.SetColumnWidth(0, 400);
    // 400 leaves 26 of the 426 pixels, too few for any 100-wide column beside it, so the ranges
    // start at column 0 with the locked column paginated like the rest.
    ASSERT_GT(grid.BeginPrint(&dc, nullptr, 0, 0, 5, 2), 0);
    EXPECT_EQ(grid.GetPrintPageRange(1).startCol, 0);
}

TEST(UGPaint, PaintRectNowIsClampedAndHintsAreClearedByAPaint) {
    TestGrid grid(5, 100);
    CRect rect;
    // Rows 3 and 4 give y 60..100; the 5 columns of 75 end at x 375 although column 5 is asked
    // for.
    grid.GetRangeRect(0, 3, grid.GetColumnCount(), 4, &rect);
    // The hint marks columns 0..4 and rows 3..4, so (2, 4) is inside and (2, 5), a row below, is
    // not.
    grid.m_CUGGrid->m_drawHint.AddHint(0, 3, 4, 4);
    EXPECT_TRUE(grid.m_CUGGrid->m_drawHint.IsInvalid(2, 4));
    EXPECT_FALSE(grid.m_CUGGrid->m_drawHint.IsInvalid(2, 5));
    grid.m_CUGGrid->PaintRectNow(&rect);
    CRect beyond(-50, 190, 900, 400);
    // This rectangle reaches past the 400 x 200 cell window on every side and is cut to (0, 190,
    // 400, 200).
    grid.m_CUGGrid->PaintRectNow(&beyond);
    ASSERT_EQ(grid.m_CUGGrid->GetPaintNowRects().size(), 2u);
    EXPECT_EQ(grid.m_CUGGrid->GetPaintNowRects()[0], CRect(0, 60, 375, 100));
    EXPECT_EQ(grid.m_CUGGrid->GetPaintNowRects()[1], CRect(0, 190, 400, 200));
    // With updates off, PaintRectNow records nothing.
    grid.EnableUpdates(false);
    grid.m_CUGGrid->PaintRectNow(&rect);
    EXPECT_EQ(grid.m_CUGGrid->GetPaintNowRects().size(), 2u);
    CRasterDC dc(400, 200);
    grid.m_CUGGrid->OnPaint(&dc);
    EXPECT_EQ(grid.m_CUGGrid->m_drawHint.GetHintCount(), 0);
}

namespace {

// Logs the heading notifications the other tests leave out.
class HeadingLogGrid : public TestGrid {
public:
    // Each override records one notification as text, so a case compares a whole sequence at once.
    void OnTopHeadingRClick(int col, long, int, RECT*, POINT*, bool) override {
        seen.push_back("top rclick " + std::to_string(col));
    }
    void OnSideHeadingRClick(int, long row, int, RECT*, POINT*, bool) override {
        seen.push_back("side rclick " + std::to_string(row));
    }
    void OnSideHeadingDblClick(int, long row, RECT*, POINT*, bool) override {
        seen.push_back("side dblclick " + std::to_string(row));
    }
    void OnTopHeadingSizing(int* height) override {
        seen.push_back("top sizing " + std::to_string(*height));
    }
    void OnTopHeadingSized(int* height) override {
        seen.push_back("top sized " + std::to_string(*height));
    }
    void OnSideHeadingSized(int* width) override {
        seen.push_back("side sized " + std::to_string(*width));
    }
    bool OnPopupOpening(int col, long row, int section) override {
        seen.push_back("popup " + std::to_string(col) + " " + std::to_string(row) + " " +
                       std::to_string(section));
        return true;
    }
    std::vector<std::string> seen;
};

} // namespace

TEST(UGHeadings, EachHeadingReportsToItsOwnNotifications) {
    struct Case {
        const char* name;
        // Each case acts on a fresh grid; x 160 is in column 2 (150..225), y 65 in row 3 (60..80)
        // and y 85 in row 4 (80..100).
        std::function<void(HeadingLogGrid&)> act;
        std::vector<std::string> seen;
    } cases[] = {
        {"top right click",
         [](HeadingLogGrid& g) { g.m_CUGTopHdg->OnRButtonDown(MK_RBUTTON, CPoint(160, 5)); },
         {"top rclick 2", "popup 2 -1 2"}},
        {"side right click",
         [](HeadingLogGrid& g) { g.m_CUGSideHdg->OnRButtonDown(MK_RBUTTON, CPoint(10, 65)); },
         {"side rclick 3", "popup -1 3 3"}},
        {"side double click",
         [](HeadingLogGrid& g) {
             g.m_CUGSideHdg->OnMouseMove(0, CPoint(10, 85));
             g.m_CUGSideHdg->OnLButtonDblClk(MK_LBUTTON, CPoint(10, 85));
         },
         {"side dblclick 4"}},
        {"top heading's own height",
         [](HeadingLogGrid& g) {
             // y 19 is beside the top heading's bottom at 20; 20 + (25 - 19) = 26 during the drag,
             // 20 + (29 - 19) = 30 on release, and the cell area then starts at y 30.
             g.m_CUGTopHdg->OnMouseMove(0, CPoint(30, 19));
             EXPECT_EQ(g.m_CUGTopHdg->GetCursor(), UG_CURSOR_SIZENS);
             g.m_CUGTopHdg->OnLButtonDown(MK_LBUTTON, CPoint(30, 19));
             g.m_CUGTopHdg->OnMouseMove(MK_LBUTTON, CPoint(30, 25));
             g.m_CUGTopHdg->OnLButtonUp(0, CPoint(30, 29));
             EXPECT_EQ(g.GetTopHeadingHeight(), 30);
             EXPECT_EQ(g.GetGridRect().top, 30);
         },
         {"top sizing 26", "top sized 30"}},
        {"side heading's own width",
         [](HeadingLogGrid& g) {
             // x 38 is two pixels from the side heading's edge at 40; releasing at 30 with no move
             // gives 40 + (30 - 38) = 32 and only the sized notification.
             g.m_CUGSideHdg->OnMouseMove(0, CPoint(38, 150));
             EXPECT_EQ(g.m_CUGSideHdg->GetCursor(), UG_CURSOR_SIZEWE);
             g.m_CUGSideHdg->OnLButtonDown(MK_LBUTTON, CPoint(38, 150));
             g.m_CUGSideHdg->OnLButtonUp(0, CPoint(30, 150));
             EXPECT_EQ(g.GetSideHeadingWidth(), 32);
         },
         {"side sized 32"}},
    };
    for (const auto& c : cases) {
        HeadingLogGrid grid;
        // With the popup menu on, a heading right click is followed by the popup notification with
        // its section: 2 for the top heading, 3 for the side heading.
        grid.EnablePopupMenu(true);
        c.act(grid);
        EXPECT_EQ(grid.seen, c.seen) << c.name;
    }
}

TEST(UGHeadings, OnlyEdgesNearTheMouseAreOfferedForSizing) {
    struct AskingGrid : TestGrid {
        bool OnCanSizeColumn(int col) override {
            asked.push_back(col);
            return true;
        }
        bool OnCanSizeRow(long row) override {
            asked.push_back(row);
            return true;
        }
        std::vector<long> asked;
    } grid;
    // x 110 is 35 from the edge at 75 and 40 from 150, and y 50 is 10 from edges 40 and 60, so
    // neither heading asks.
    grid.m_CUGTopHdg->OnMouseMove(0, CPoint(110, 5)); // between edges 75 and 150
    grid.m_CUGSideHdg->OnMouseMove(0, CPoint(10, 50));
    EXPECT_TRUE(grid.asked.empty());
    // x 151 is beside column 1's edge at 150 and y 59 beside row 2's bottom at 60, so each heading
    // asks about that one line only.
    grid.m_CUGTopHdg->OnMouseMove(0, CPoint(151, 5));
    grid.m_CUGSideHdg->OnMouseMove(0, CPoint(10, 59));
    EXPECT_EQ(grid.asked, (std::vector<long>{1, 2}));
}
