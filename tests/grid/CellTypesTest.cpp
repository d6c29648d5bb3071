/*
 * Tests the grid's bitmap tables and the arrow, alert and date-picker cell types, using an
 * in-memory raster device and a small test grid. The bitmaps are loaded by identifier and checked
 * pixel by pixel. Each cell type is drawn into a raster whose cell band runs from y 100 to y 120,
 * so the bitmap's position can be read back from known coordinates. A cell type paints the
 * ordinary cell first and then lays its bitmap over it, one pixel in from the left and centred
 * vertically. The picker tests build a grid in which a row's first-column text decides whether
 * that row may open the drop-down.
 */
#include "grid/CellTypes.h"
#include "grid/DGridCustomDateTimePicker.h"
#include "grid/GridBitmaps.h"

#include "support/TestGrid.h"

#include <gtest/gtest.h>

using testsupport::TestGrid;

// Each bitmap's size and a few known pixels are checked, and an identifier that is not one of the
// three known bitmaps must fail to load.
TEST(GridBitmaps, PixelTables) {
    CBitmap up, down, alert, none;
    ASSERT_TRUE(LoadGridBitmap(IDB_ARROWUP, up));
    ASSERT_TRUE(LoadGridBitmap(IDB_ARROWDOWN, down));
    ASSERT_TRUE(LoadGridBitmap(IDB_ALERT, alert));
    // The test only relies on 136 not being one of the three loaded identifiers, so LoadGridBitmap
    // returns false.
    EXPECT_FALSE(LoadGridBitmap(136, none));
    EXPECT_EQ(up.GetWidth(), 7);
    EXPECT_EQ(up.GetHeight(), 9);
    EXPECT_EQ(alert.GetWidth(), 9);
    // Column 3 is the middle of the 7-pixel width, so row 0 there is the up arrow's green tip,
    // while the corner (0,0) stays white.
    EXPECT_EQ(up.GetPixel(3, 0), RGB(0, 255, 0));
    EXPECT_EQ(up.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(down.GetPixel(3, 8), RGB(255, 0, 0));
    EXPECT_EQ(down.GetPixel(2, 8), RGB(255, 255, 255));
    EXPECT_EQ(alert.GetPixel(4, 1), RGB(255, 255, 0));
    EXPECT_EQ(alert.GetPixel(4, 6), RGB(255, 0, 0));
    // No black anywhere: every pixel is drawn.
    for (const CBitmap* b : {&up, &down, &alert})
        for (int y = 0; y < b->GetHeight(); ++y)
            for (int x = 0; x < b->GetWidth(); ++x)
                EXPECT_NE(b->GetPixel(x, y), RGB(0, 0, 0));
}

namespace {

// Draws one cell of a type with a parameter into a 40 x 130 image, the cell at (0,100)-(40,120).
CRasterDC DrawWith(CUGCellType& type, long param, bool setParam = true) {
    // The raster is filled with a dark colour that differs from the cell's white background, so
    // pixels the cell type leaves unpainted can be told apart.
    CRasterDC dc(40, 130, RGB(9, 9, 9));
    CUGCell cell;
    cell.SetBackColor(RGB(255, 255, 255));
    // When setParam is false the cell keeps the parameter a fresh CUGCell starts with, and the
    // unset case below relies on this.
    if (setParam)
        cell.SetParam(param);
    RECT rect = CRect(0, 100, 40, 120);
    // Column, row and the last two arguments are all 0 here; TheNormalCellIsDrawnFirst passes 1, 1
    // instead and gets the highlight background.
    type.DrawCell(&dc, &rect, 0, 0, &cell, 0, 0);
    return dc;
}

} // namespace

// Parameter 1 draws the red down arrow and 2 draws the green up arrow. Any other value, or no
// parameter at all, leaves the cell's white background untouched.
TEST(ArrowCellType, ParameterPicksTheArrow) {
    CArrowCellType type;
    // Left edge at x 1, top at y 100 + (20 - 8) / 2 = 106.
    CRasterDC down = DrawWith(type, 1);
    // The down arrow's tip is its bottom-middle pixel: x = left 1 + 3 and y = top 106 + 8.
    EXPECT_EQ(down.GetPixel(1 + 3, 106 + 8), RGB(255, 0, 0)); // the tip
    EXPECT_EQ(down.GetPixel(1 + 3, 106), RGB(255, 0, 0));
    EXPECT_EQ(down.GetPixel(1, 106), RGB(255, 255, 255)); // white corners are drawn
    CRasterDC up = DrawWith(type, 2);
    EXPECT_EQ(up.GetPixel(1 + 3, 106), RGB(0, 255, 0));
    EXPECT_EQ(up.GetPixel(1, 106 + 3), RGB(0, 255, 0));
    // x 0 lies left of the bitmap origin at x 1, so it shows the cell background.
    EXPECT_EQ(up.GetPixel(0, 106 + 3), RGB(255, 255, 255)); // cell background, not bitmap
    // Columns 0 to 7 cover the 7-pixel bitmap placed at x 1 to 7, and every one of these pixels
    // must stay white for 0, 3 and -1.
    for (long param : {0L, 3L, -1L}) {
        CRasterDC none = DrawWith(type, param);
        for (int y = 100; y < 120; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(none.GetPixel(x, y), RGB(255, 255, 255)) << param;
    }
    CRasterDC unset = DrawWith(type, 0, false);
    EXPECT_EQ(unset.GetPixel(4, 106), RGB(255, 255, 255));
}

// Parameters 1 and 2 both draw the 9 x 9 alert bitmap at the same origin (1, 106), while 0 draws
// nothing.
TEST(AlertCellType, BothHitParametersDrawTheDisc) {
    CAlertCellType type;
    for (long param : {1L, 2L}) {
        CRasterDC dc = DrawWith(type, param);
        EXPECT_EQ(dc.GetPixel(1 + 4, 106 + 1), RGB(255, 255, 0)) << param;
        EXPECT_EQ(dc.GetPixel(1, 106 + 4), RGB(255, 0, 0)) << param;
        EXPECT_EQ(dc.GetPixel(1 + 8, 106 + 8), RGB(255, 255, 255)) << param;
    }
    CRasterDC none = DrawWith(type, 0);
    EXPECT_EQ(none.GetPixel(5, 107), RGB(255, 255, 255));
}

TEST(CellTypes, BitmapOriginRoundsTowardZero) {
    // The origin is (left + 1, top + (height - 8) / 2). Height 20 gives 12 / 2 = 6, so top 100
    // becomes 106. Height 21 gives 13 / 2 = 6 as well, because integer division truncates.
    EXPECT_EQ(CellBitmapOrigin(CRect(10, 100, 50, 120)), CPoint(11, 106));
    EXPECT_EQ(CellBitmapOrigin(CRect(0, 0, 9, 21)), CPoint(1, 6));
    // A cell lower than the bitmap: (5 - 8) / 2 is -1.
    EXPECT_EQ(CellBitmapOrigin(CRect(0, 10, 9, 15)), CPoint(1, 9));
}

// The plain cell is painted first, with its highlight background and its right-aligned number
// text, and the arrow bitmap is then laid over it at origin (1, 6).
TEST(CellTypes, TheNormalCellIsDrawnFirst) {
    CArrowCellType type;
    CRasterDC dc(100, 40);
    CUGCell cell;
    cell.SetNumber(12.5);
    cell.SetAlignment(UG_ALIGNRIGHT);
    cell.SetParam(2);
    cell.SetHBackColor(RGB(172, 195, 231));
    RECT rect = CRect(0, 0, 100, 20);
    type.DrawCell(&dc, &rect, 0, 0, &cell, 1, 1);
    EXPECT_EQ(dc.GetPixel(50, 10), RGB(172, 195, 231)); // selected background
    ASSERT_EQ(dc.GetTexts().size(), 1u);
    EXPECT_EQ(dc.GetTexts()[0].text, "12.5");
    // (4, 6) is the tip column of the up arrow drawn at (1, 6), so the bitmap pixel sits on top of
    // the highlight background.
    EXPECT_EQ(dc.GetPixel(4, 6), RGB(0, 255, 0));
}

namespace {

// A 3 x 3 grid whose column 1 uses the picker with row checking switched on; the prepare hook
// gives only rows 0 and 1 any text in column 0.
class PickerGrid : public TestGrid {
public:
    PickerGrid() : TestGrid(3, 3) {
        // AddCellType registers the member picker by address and returns its index, and column 1's
        // default cell is then set to that index.
        m_nPicker = AddCellType(&m_picker);
        m_picker.EnableRowCheck();
        CUGCell def;
        GetColDefault(1, &def);
        def.SetCellType(m_nPicker);
        SetColDefault(1, &def);
        // Rows 0 and 1 have a symbol; row 2 is the trailing row.
        prepare = [](int col, long row, CUGCell* cell) {
            if (col == 0 && row < 2)
                cell->SetText(row == 0 ? "IBM" : "MSFT");
        };
    }
    CDGridCustomDateTimePicker m_picker;
    int m_nPicker;
};

} // namespace

// Row 2 has no text in the first column, so a press on its button is refused: the drop-down stays
// closed and nothing is repainted. Row 1 has text, so the same press opens the drop-down, and each
// later call repaints once.
TEST(DGridCustomDateTimePicker, RowCheckRefusesRowsWithoutAFirstColumnText) {
    PickerGrid grid;
    // A freshly built picker has row checking off; PickerGrid switches it on.
    EXPECT_FALSE(CDGridCustomDateTimePicker().m_bRowCheck);
    RECT rect = CRect(75, 40, 150, 60);
    POINT inButton = CPoint(140, 50);
    const int before = grid.GetInvalidateCount();
    // (140, 50) lies near the right end of the cell, which spans x 75 to 150, and this is where
    // the test places the button.
    EXPECT_FALSE(grid.m_picker.OnCellClick(1, 2, true, &rect, &inButton));
    EXPECT_FALSE(grid.m_picker.IsDropped());
    EXPECT_EQ(grid.GetInvalidateCount(), before); // no repaint either

    rect = CRect(75, 20, 150, 40);
    inButton = CPoint(140, 30);
    EXPECT_TRUE(grid.m_picker.OnCellClick(1, 1, true, &rect, &inButton));
    EXPECT_TRUE(grid.m_picker.IsDropped());
    EXPECT_EQ(grid.GetInvalidateCount(), before + 1);
    // The release (third argument false) inside the button also returns true and repaints.
    EXPECT_TRUE(grid.m_picker.OnCellClick(1, 1, false, &rect, &inButton));
    EXPECT_EQ(grid.GetInvalidateCount(), before + 2);
    // A press beside the button: the kit's false, and still a repaint.
    POINT inText = CPoint(90, 30);
    EXPECT_FALSE(grid.m_picker.OnCellClick(1, 1, true, &rect, &inText));
    EXPECT_EQ(grid.GetInvalidateCount(), before + 3);
}

// With m_bRowCheck cleared, the same press on row 2, which has no symbol, still opens the
// drop-down.
TEST(DGridCustomDateTimePicker, WithoutRowCheckEveryRowOpens) {
    PickerGrid grid;
    grid.m_picker.m_bRowCheck = false;
    RECT rect = CRect(75, 40, 150, 60);
    POINT inButton = CPoint(140, 50);
    EXPECT_TRUE(grid.m_picker.OnCellClick(1, 2, true, &rect, &inButton));
    EXPECT_TRUE(grid.m_picker.IsDropped());
}
