// The grid control's layout on its own: a sheet's state and a client size in, part
// rectangles and shown lines out.
#include "platform/gridkit/core/UGLayout.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// A sheet of cols columns 75 wide and rows rows 20 high, headings 40 wide and 20 high.
struct LayoutFixture {
    CUGGridInfo sheet;
    CUGLayout layout;

    LayoutFixture(int cols, long rows, int cx, int cy) {
        sheet.m_numberCols = cols;
        sheet.m_colWidths.assign(static_cast<size_t>(cols), 75);
        sheet.m_numberRows = rows;
        sheet.m_rowHeights.assign(static_cast<size_t>(rows), 20);
        layout.SetSheet(&sheet);
        layout.SetViewSize(cx, cy);
        layout.Arrange();
    }
};

} // namespace

TEST(UGLayout, ScrollBarsTakeRoomOnlyWhereTheCellsDoNotFit) {
    // 5 columns take 375 pixels, 10 rows 200; each bar is 16 thick.
    struct Case {
        int cx, cy;
        CRect grid, vScroll, hScroll;
    } cases[] = {
        {500, 300, CRect(40, 20, 500, 300), CRect(), CRect()},
        {400, 300, CRect(40, 20, 400, 284), CRect(), CRect(40, 284, 400, 300)},
        {500, 150, CRect(40, 20, 484, 150), CRect(484, 20, 500, 150), CRect()},
        {300, 150, CRect(40, 20, 284, 134), CRect(284, 20, 300, 134), CRect(40, 134, 284, 150)},
        // The rows fit until the horizontal bar takes its room: then both bars are needed.
        {400, 230, CRect(40, 20, 384, 214), CRect(384, 20, 400, 214), CRect(40, 214, 384, 230)},
    };
    for (const Case& c : cases) {
        LayoutFixture f(5, 10, c.cx, c.cy);
        EXPECT_EQ(f.layout.GetGridRect(), c.grid) << c.cx << "x" << c.cy;
        EXPECT_EQ(f.layout.GetVScrollRect(), c.vScroll) << c.cx << "x" << c.cy;
        EXPECT_EQ(f.layout.GetHScrollRect(), c.hScroll) << c.cx << "x" << c.cy;
        EXPECT_EQ(f.layout.GetCornerRect(), CRect(0, 0, 40, 20));
        EXPECT_EQ(f.layout.GetTopHeadingRect(), CRect(40, 0, c.grid.right, 20));
        EXPECT_EQ(f.layout.GetSideHeadingRect(), CRect(0, 20, 40, c.grid.bottom));
    }
}

TEST(UGLayout, HeadingsNeverExceedTheClientSize) {
    LayoutFixture f(5, 10, 30, 10);
    EXPECT_EQ(f.layout.GetCornerRect(), CRect(0, 0, 30, 10));
    EXPECT_TRUE(f.layout.GetGridRect().IsRectEmpty());
    f.layout.SetViewSize(-5, -5);
    EXPECT_EQ(f.layout.GetViewSize(), CSize(0, 0));
}

TEST(UGLayout, FirstAndLastShownLinesFollowTheScrollPositionAndLockedLines) {
    // A cell area of 360 x 200: 10 rows of 20, 4 whole columns of 75.
    LayoutFixture f(20, 100, 400, 236);
    ASSERT_EQ(f.layout.GetGridRect(), CRect(40, 20, 384, 220));
    EXPECT_EQ(f.layout.GetBottomRow(), 10);
    EXPECT_EQ(f.layout.GetRightColumn(), 4);
    EXPECT_EQ(f.layout.GetMaxTopRow(), 90);
    EXPECT_EQ(f.layout.GetMaxLeftColumn(), 16);

    f.sheet.m_numLockRows = 2;
    f.sheet.m_topRow = 10;
    f.sheet.m_numLockCols = 1;
    f.sheet.m_leftCol = 5;
    // 160 pixels of scrolled rows from row 10; 269 pixels of scrolled columns from column 5.
    EXPECT_EQ(f.layout.GetBottomRow(), 18);
    EXPECT_EQ(f.layout.GetRightColumn(), 8);
    EXPECT_EQ(f.layout.GetMaxTopRow(), 92);
    EXPECT_EQ(f.layout.GetMaxLeftColumn(), 17);
    // Row 30 last and whole: the 8 rows up to it. Column 12: the 3 up to it.
    EXPECT_EQ(f.layout.TopRowEndingAt(30), 23);
    EXPECT_EQ(f.layout.LeftColumnEndingAt(12), 10);
    // Never into the locked part.
    EXPECT_EQ(f.layout.TopRowEndingAt(3), 2);
}

TEST(UGLayout, RowsOfTheirOwnHeightsAndUniformRows) {
    LayoutFixture f(3, 6, 400, 236); // cell area 200 high
    f.sheet.m_rowHeights = {50, 10, 100, 30, 60, 40};
    EXPECT_EQ(f.layout.GetRowHeight(2), 100);
    EXPECT_EQ(f.layout.HeightOfRows(1, 4), 140);
    EXPECT_EQ(f.layout.GetBottomRow(), 4); // 190 fit, row 4 ends at 250
    EXPECT_EQ(f.layout.GetMaxTopRow(), 3); // 130 from row 3 to the end
    f.sheet.m_uniformRowHeightFlag = true;
    EXPECT_EQ(f.layout.GetRowHeight(2), 20);
    EXPECT_EQ(f.layout.HeightOfRows(1, 4), 60);
    // Headings and lines outside the sheet.
    EXPECT_EQ(f.layout.GetRowHeight(-1), 20);
    EXPECT_EQ(f.layout.GetColumnWidth(-1), 40);
    EXPECT_EQ(f.layout.GetRowHeight(6), 0);
    EXPECT_EQ(f.layout.GetColumnWidth(3), 0);
}

TEST(UGLayout, ShownLinesAndCellRectanglesPutTheLockedLinesFirst) {
    LayoutFixture f(20, 100, 400, 236);
    f.sheet.m_numLockCols = 1;
    f.sheet.m_leftCol = 5;
    f.sheet.m_numLockRows = 2;
    f.sheet.m_topRow = 10;
    const auto cols = f.layout.GetShownColumns(200);
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(std::make_tuple(cols[0].index, cols[0].pos, cols[0].size),
              std::make_tuple(0L, 0, 75));
    EXPECT_EQ(std::make_tuple(cols[1].index, cols[1].pos), std::make_tuple(5L, 75));
    EXPECT_EQ(std::make_tuple(cols[2].index, cols[2].pos), std::make_tuple(6L, 150));
    EXPECT_EQ(f.layout.GetColumnLeft(6), 150);
    EXPECT_EQ(f.layout.GetColumnLeft(3), -1); // scrolled away
    EXPECT_EQ(f.layout.GetRowTop(1), 20);
    EXPECT_EQ(f.layout.GetRowTop(11), 60);

    struct Case {
        int col;
        long row;
        CRect rect;
    } cases[] = {
        {0, 0, CRect(0, 0, 75, 20)},      // locked both ways
        {6, 11, CRect(150, 60, 225, 80)}, // scrolled
        {3, 8, CRect(-75, 0, 0, 20)},     // scrolled out, before the first shown
        {-1, 11, CRect(0, 60, 40, 80)},   // side heading cell
        {6, -1, CRect(150, 0, 225, 20)},  // top heading cell
        {-1, -1, CRect(0, 0, 40, 20)},    // corner
    };
    for (const Case& c : cases) {
        CRect rect;
        ASSERT_EQ(f.layout.GetCellRect(c.col, c.row, &rect), UG_SUCCESS) << c.col << "," << c.row;
        EXPECT_EQ(rect, c.rect) << c.col << "," << c.row;
    }
    CRect rect;
    EXPECT_EQ(f.layout.GetCellRect(20, 0, &rect), UG_ERROR);
    EXPECT_EQ(f.layout.GetCellRect(0, -2, &rect), UG_ERROR);
}

TEST(UGLayout, RangeRectanglesAreClampedToTheCellArea) {
    LayoutFixture f(20, 100, 400, 236); // cell area 344 x 200
    f.sheet.m_topRow = 10;
    CRect rect;
    ASSERT_EQ(f.layout.GetRangeRect(2, 12, 1, 11, &rect), UG_SUCCESS); // corners in any order
    EXPECT_EQ(rect, CRect(75, 20, 225, 60));
    f.layout.GetRangeRect(0, 0, 50, 500, &rect); // from above the shown rows to past the end
    EXPECT_EQ(rect, CRect(0, 0, 344, 200));
    f.layout.GetRangeRect(0, 2, 0, 5, &rect); // rows scrolled away above
    EXPECT_EQ(rect.Height(), 0);
    LayoutFixture empty(0, 0, 400, 236);
    EXPECT_EQ(empty.layout.GetRangeRect(0, 0, 1, 1, &rect), UG_ERROR);
    EXPECT_TRUE(rect.IsRectEmpty());
}

TEST(UGLayout, AScrollMovesTheCellsDrawnByTheLinesScrolledPast) {
    LayoutFixture f(20, 100, 400, 236);
    f.sheet.m_numLockRows = 2;
    f.sheet.m_numLockCols = 1;
    int by = 0, locked = 0;
    ASSERT_TRUE(f.layout.GetScrollShift(true, 10, 13, &by, &locked));
    EXPECT_EQ(std::tie(by, locked), std::make_tuple(-60, 40));
    ASSERT_TRUE(f.layout.GetScrollShift(false, 7, 5, &by, &locked));
    EXPECT_EQ(std::tie(by, locked), std::make_tuple(150, 75));
    // Nothing drawn stays in view: everything is to be painted again.
    EXPECT_FALSE(f.layout.GetScrollShift(true, 10, 18, &by, &locked));
    EXPECT_FALSE(f.layout.GetScrollShift(false, 1, 5, &by, &locked));
}
