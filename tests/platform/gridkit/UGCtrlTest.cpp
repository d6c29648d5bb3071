/*
 * Tests for the grid control, driven through TestGrid, which logs the control's notifications as
 * strings in `log` and exposes hooks (`prepare`, `onEndEdit`, `refuseMoveTo`, `swallowKey`,
 * `allowEdit`, `maxWidth`) and the recorded `clicks` and `events`. Each test builds its own grid
 * with a given column and row count, then acts on it through the control's API or by feeding key
 * and mouse messages straight to the cell window `m_CUGGrid`. The geometry the tests expect is
 * 75-pixel columns, 20-pixel rows and a 200-pixel-high cell area unless a view size is given, so
 * pixel coordinates below are traced from those numbers.
 */
#include "support/TestGrid.h"

#include <gtest/gtest.h>

using testsupport::TestGrid;

namespace {

// Records what the format saw, to prove it runs after the grid's preparation.
class SeeingFormat : public CUGCellFormat {
public:
    // Keeps the text the grid hands over and wraps it in brackets, so the test can see both what
    // reached the format and that its change is what ReadCell returns.
    void FormatCellText(CUGCell* cell) override {
        seen = cell->GetText();
        cell->SetText("[" + seen + "]");
    }
    std::string seen;
};

} // namespace

// Creation must log "created" before the first sheet is set up as "sheet 0", and the grid starts
// with no view attached.
TEST(UGCtrl, CreationRunsCreatedThenSheetSetup) {
    TestGrid grid;
    ASSERT_GE(grid.log.size(), 2u);
    EXPECT_EQ(grid.log[0], "created");
    EXPECT_EQ(grid.log[1], "sheet 0");
    EXPECT_EQ(grid.GetView(), nullptr);
}

// Checks the layering ReadCell applies: the column default first, then the stored cell's own
// properties over it, then the prepare hook (which sees the stored text), then the format class
// (which sees the prepared text).
TEST(UGCtrl, ReadCellComposesDefaultStoredPrepareThenFormat) {
    TestGrid grid(3, 4);
    SeeingFormat format;
    CUGCell def;
    grid.GetColDefault(1, &def);
    def.SetAlignment(UG_ALIGNRIGHT);
    def.SetTextColor(RGB(0, 0, 255));
    def.SetFormatClass(&format);
    grid.SetColDefault(1, &def);
    CUGCell stored;
    stored.SetText("stored");
    stored.SetTextColor(RGB(0, 255, 0));
    grid.SetCell(1, 2, &stored);
    std::string preparedSaw;
    // Only cell (1, 2) is changed, so reads of other cells are not disturbed by the hook.
    grid.prepare = [&](int col, long row, CUGCell* cell) {
        if (col == 1 && row == 2) {
            preparedSaw = cell->GetText();
            cell->SetText("prepared");
        }
    };
    CUGCell cell;
    ASSERT_EQ(grid.ReadCell(1, 2, &cell), UG_SUCCESS);
    EXPECT_EQ(preparedSaw, "stored");
    EXPECT_EQ(format.seen, "prepared");
    EXPECT_EQ(cell.GetText(), "[prepared]");
    // The stored green overrides the column default's blue, while the alignment the stored cell
    // never set comes from the default.
    EXPECT_EQ(cell.GetTextColor(), RGB(0, 255, 0)); // stored over the column default
    EXPECT_EQ(cell.GetAlignment(), UG_ALIGNRIGHT);  // from the column default

    // A stored-cell read skips all three.
    const int before = grid.prepareCount;
    // GetCell returns only what was stored: the prepare count must not move and the column
    // default's alignment flag must stay unset.
    grid.GetCell(1, 2, &cell);
    EXPECT_EQ(grid.prepareCount, before);
    EXPECT_EQ(cell.GetText(), "stored");
    EXPECT_FALSE(cell.IsPropertySet(UGCELL_ALIGNMENT_SET));

    // Out of range: a cleared cell and UG_ERROR.
    EXPECT_EQ(grid.ReadCell(3, 0, &cell), UG_ERROR);
    EXPECT_EQ(grid.ReadCell(0, 4, &cell), UG_ERROR);
    EXPECT_EQ(grid.ReadCell(-2, 0, &cell), UG_ERROR);
    // The failed read leaves the output cell with no property flags.
    EXPECT_EQ(cell.GetPropertyFlags(), 0);
}

// Heading cells, top (0, -1), side (-1, 0) and corner (-1, -1), take the heading default's back
// colour, not column 0's default, while still keeping text stored in them.
TEST(UGCtrl, HeadingCellsStartFromTheHeadingDefault) {
    TestGrid grid(2, 2);
    CUGCell hdg;
    grid.GetHeadingDefault(&hdg);
    hdg.SetBackColor(RGB(229, 228, 232));
    grid.SetHeadingDefault(&hdg);
    CUGCell def;
    grid.GetColDefault(0, &def);
    def.SetBackColor(RGB(1, 1, 1));
    grid.SetColDefault(0, &def);
    grid.QuickSetText(0, -1, "Symbol");
    CUGCell cell;
    for (auto [col, row] : {std::pair{0, -1L}, std::pair{-1, 0L}, std::pair{-1, -1L}}) {
        grid.ReadCell(col, row, &cell);
        EXPECT_EQ(cell.GetBackColor(), RGB(229, 228, 232)) << col << "," << row;
    }
    grid.ReadCell(0, -1, &cell);
    EXPECT_EQ(cell.GetText(), "Symbol");
}

// A column's default is copied from the grid default when the column is made: column 0 existed
// before the border change, column 2 was added after it.
TEST(UGCtrl, NewColumnsCopyTheGridDefaultOfTheirTime) {
    TestGrid grid(1, 1);
    CUGCell def;
    grid.GetGridDefault(&def);
    def.SetBorder(12);
    grid.SetGridDefault(&def);
    grid.SetColumnCount(3);
    CUGCell cell;
    grid.GetColDefault(0, &cell);
    EXPECT_EQ(cell.GetBorder(), 0); // made before the change
    grid.GetColDefault(2, &cell);
    EXPECT_EQ(cell.GetBorder(), 12);
    // New columns also get the 75-pixel width.
    EXPECT_EQ(grid.GetColumnWidth(2), 75);
    // 32000 is the largest column count accepted.
    EXPECT_EQ(grid.SetColumnCount(32001), UG_ERROR);
    EXPECT_EQ(grid.SetColumnCount(32000), UG_SUCCESS);
}

// Shrinking the counts drops the cells outside them, so growing back does not bring them back; the
// heading cell of column 2 goes with its column.
TEST(UGCtrl, CountsDropTheCellsOfRemovedRowsAndColumns) {
    TestGrid grid(3, 3);
    grid.QuickSetText(2, -1, "arrow heading");
    grid.QuickSetText(2, 2, "x");
    grid.QuickSetText(0, 0, "keep");
    grid.SetColumnCount(2);
    grid.SetRowCount(2);
    grid.SetColumnCount(3);
    grid.SetRowCount(3);
    EXPECT_EQ(grid.QuickGetText(2, -1), "");
    EXPECT_EQ(grid.QuickGetText(2, 2), "");
    EXPECT_EQ(grid.QuickGetText(0, 0), "keep");
    // With no rows and no columns the current row falls back to 0 and no cell can be made current.
    grid.SetRowCount(0);
    grid.SetColumnCount(0);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    EXPECT_EQ(grid.GotoCell(0, 0), UG_ERROR);
}

// Rows start as r0, r1, r2 in column 0, with the current cell at (1, 2).
TEST(UGCtrl, RowsKeepTheirCellsAsRowsComeAndGo) {
    TestGrid grid(2, 3);
    for (long r = 0; r < 3; ++r)
        grid.QuickSetText(0, r, "r" + std::to_string(r));
    ASSERT_EQ(grid.GotoCell(1, 2), UG_SUCCESS);
    // Inserting at 1 gives r0, empty, r1, r2, and the current row follows its cell from 2 to 3.
    EXPECT_EQ(grid.InsertRow(1), UG_SUCCESS);
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.QuickGetText(0, 1), "");
    EXPECT_EQ(grid.QuickGetText(0, 2), "r1");
    EXPECT_EQ(grid.GetCurrentRow(), 3); // stays on the same cell
    // Deleting row 0 gives empty, r1, r2, and the current row drops from 3 to 2.
    EXPECT_EQ(grid.DeleteRow(0), UG_SUCCESS);
    EXPECT_EQ(grid.QuickGetText(0, 0), "");
    EXPECT_EQ(grid.QuickGetText(0, 2), "r2");
    EXPECT_EQ(grid.GetCurrentRow(), 2);
    EXPECT_EQ(grid.AppendRow(), UG_SUCCESS);
    EXPECT_EQ(grid.GetRowCount(), 4);
    // After the append there are 4 rows (0 to 3), so row 4 cannot be deleted and 6 is no place to
    // insert.
    EXPECT_EQ(grid.DeleteRow(4), UG_ERROR);
    EXPECT_EQ(grid.InsertRow(6), UG_ERROR);
}

// The harness caps widths at `maxWidth`: the request for 140 is still logged as "sized 1 140", but
// the column ends up 90 wide.
TEST(UGCtrl, SetColumnWidthIsReportedAndMayBeChanged) {
    TestGrid grid(3, 3);
    grid.maxWidth = 90;
    EXPECT_EQ(grid.SetColumnWidth(1, 140), UG_SUCCESS);
    EXPECT_TRUE(grid.Logged("sized 1 140"));
    EXPECT_EQ(grid.GetColumnWidth(1), 90);
    EXPECT_EQ(grid.SetColumnWidth(3, 10), UG_ERROR);
    EXPECT_EQ(grid.SetColumnWidth(0, -1), UG_ERROR);
    // Column -1 is the side heading, whose width is set and read through the same calls.
    EXPECT_EQ(grid.SetColumnWidth(-1, 55), UG_SUCCESS);
    EXPECT_EQ(grid.GetSideHeadingWidth(), 55);
    EXPECT_EQ(grid.GetColumnWidth(-1), 55);
}

TEST(UGCtrl, RowHeightsUniformAndBeyondTheLimit) {
    TestGrid grid(1, 10);
    EXPECT_EQ(grid.SetRowHeight(3, 40), UG_SUCCESS);
    EXPECT_EQ(grid.GetRowHeight(3), 40);
    // Rows not set keep the default height of 20.
    EXPECT_EQ(grid.GetRowHeight(4), 20);
    // In uniform mode every row reports one height, and setting any row's height sets it for all.
    grid.SetUniformRowHeight(true);
    EXPECT_EQ(grid.GetRowHeight(3), 20);
    grid.SetRowHeight(5, 25);
    EXPECT_EQ(grid.GetRowHeight(0), 25);
    EXPECT_EQ(grid.GetRowHeight(9), 25);
    grid.SetUniformRowHeight(false);
    // With 64001 rows, setting a single row's height fails and rows read the default; at 100 rows
    // it works again.
    grid.SetRowCount(64001);
    EXPECT_EQ(grid.SetRowHeight(7, 50), UG_ERROR);
    EXPECT_EQ(grid.GetRowHeight(64000), grid.GetDefRowHeight());
    grid.SetRowCount(100);
    EXPECT_EQ(grid.SetRowHeight(7, 50), UG_SUCCESS);
    EXPECT_EQ(grid.GetRowHeight(7), 50);
}

// The bottom row is the first row not shown whole: in a 200-pixel area, 20-pixel rows 0 to 9 fill
// it, so row 10 is reported.
TEST(UGCtrl, BottomRowIsTheFirstRowNotShownWhole) {
    // Cell area 200 high: rows 0-9 whole.
    TestGrid grid(2, 30);
    EXPECT_EQ(grid.GetGridRect().Height(), 200);
    EXPECT_EQ(grid.GetBottomRow(), 10);
    // A 210-pixel area shows row 10 only in part (200 to 210), so the bottom row stays 10.
    grid.SetViewSize(440, 230); // 210: row 10 shown in part
    EXPECT_EQ(grid.GetBottomRow(), 10);
    grid.SetTopRow(5);
    EXPECT_EQ(grid.GetTopRow(), 5);
    EXPECT_EQ(grid.GetBottomRow(), 15);
    // The top row is clamped so the last rows still fill the area: 30 rows minus the 10 that fit
    // gives 20.
    grid.SetTopRow(1000);
    EXPECT_EQ(grid.GetTopRow(), 20); // rows 20-29 fill the area
    // With fewer rows than fit, the bottom row is the row count and no scrolling is possible.
    TestGrid few(2, 3);
    EXPECT_EQ(few.GetBottomRow(), 3);
    EXPECT_EQ(few.GetMaxTopRow(), 0);
}

// Moving the current cell logs the column change before the row change and scrolls the target into
// view.
TEST(UGCtrl, GotoCellNotifiesScrollsAndCanBeRefused) {
    TestGrid grid(5, 100);
    grid.log.clear();
    EXPECT_EQ(grid.GotoCell(2, 50), UG_SUCCESS);
    EXPECT_EQ(grid.log, (std::vector<std::string>{"col 0->2", "row 0->50"}));
    // Row 50 lies below the 10 shown rows, so the grid scrolls until it is the last whole row: 50
    // - 9 = 41.
    EXPECT_EQ(grid.GetTopRow(), 41); // row 50 is the last whole row
    EXPECT_EQ(grid.m_GI->m_dragRow, 50);
    grid.log.clear();
    // Going to the cell that is already current sends no notifications.
    EXPECT_EQ(grid.GotoCell(2, 50), UG_SUCCESS);
    EXPECT_TRUE(grid.log.empty());
    grid.refuseMoveTo = true;
    grid.refuseCol = 3;
    grid.refuseRow = 3;
    // The harness refuses a move to (3, 3), so the current column stays 2.
    EXPECT_EQ(grid.GotoCell(3, 3), UG_REFUSED);
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    EXPECT_EQ(grid.GotoCell(5, 0), UG_ERROR);
    EXPECT_EQ(grid.GotoCell(0, -1), UG_ERROR);
    // Row 10 lies above the top row 41, so the grid scrolls until it is the top row.
    EXPECT_EQ(grid.GotoCell(0, 10), UG_SUCCESS);
    EXPECT_EQ(grid.GetTopRow(), 10);
}

// The walk visits selected cells row by row from the top, left to right in each row, and gives
// each cell once even where blocks overlap.
TEST(UGCtrl, SelectionWalkRowByRowLeftToRight) {
    struct Case {
        const char* name;
        // Each block is begun at its first two values and extended to its last two, so the first
        // corner may lie right of or below the second.
        std::vector<std::array<int, 4>> blocks; // fixed col, row, moving col, row
        std::vector<std::pair<int, long>> cells;
    } cases[] = {
        {"no block: the current cell", {}, {{1, 2}}},
        {"one block, corners reversed", {{{2, 3, 1, 2}}}, {{1, 2}, {2, 2}, {1, 3}, {2, 3}}},
        {"overlapping blocks give each cell once",
         {{{0, 0, 1, 1}}, {{1, 1, 2, 1}}},
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {"disjoint rows", {{{3, 4, 3, 4}}, {{0, 0, 0, 0}}}, {{0, 0}, {3, 4}}},
    };
    for (const auto& c : cases) {
        TestGrid grid(5, 10);
        grid.GotoCell(1, 2);
        for (const auto& b : c.blocks) {
            grid.GetMultiSelect()->BeginBlock(b[0], b[1]);
            grid.GetMultiSelect()->ExtendBlock(b[2], b[3]);
        }
        std::vector<std::pair<int, long>> walked;
        int col;
        long row;
        for (int rc = grid.GetFirstSelectedCell(&col, &row); rc == UG_SUCCESS;
             rc = grid.GetNextSelectedCell(&col, &row))
            walked.push_back({col, row});
        EXPECT_EQ(walked, c.cells) << c.name;
    }
}

// A walk started inside another walk must not disturb the outer one: 4 selected cells give 4 outer
// steps and 4 × 4 inner ones.
TEST(UGCtrl, SelectionWalksMayNest) {
    TestGrid grid(3, 3);
    grid.SelectRange(0, 0, 1, 1);
    int outer = 0, inner = 0;
    int col;
    long row;
    for (int rc = grid.GetFirstSelectedCell(&col, &row); rc == UG_SUCCESS;
         rc = grid.GetNextSelectedCell(&col, &row)) {
        ++outer;
        int c2;
        long r2;
        for (int rc2 = grid.GetFirstSelectedCell(&c2, &r2); rc2 == UG_SUCCESS;
             rc2 = grid.GetNextSelectedCell(&c2, &r2))
            ++inner;
    }
    EXPECT_EQ(outer, 4);
    EXPECT_EQ(inner, 16);
}

// With no block, GetBlockBounds fails and leaves its outputs untouched; ExtendBlock fails too.
TEST(UGCtrl, BlockOperations) {
    CUGMultiSelect ms;
    int l = -9, r = -9;
    long t = -9, b = -9;
    EXPECT_EQ(ms.GetBlockBounds(&l, &t, &r, &b), UG_ERROR);
    EXPECT_EQ(l, -9);
    EXPECT_EQ(ms.ExtendBlock(3, 3), UG_ERROR);
    ms.BeginBlock(3, 5);
    ms.ExtendBlock(1, 2);
    // Bounds come back ordered left, top, right, bottom whatever the corner order: (3, 5) to (1,
    // 2) gives 1, 2, 3, 5.
    EXPECT_EQ(ms.GetBlockBounds(&l, &t, &r, &b), UG_SUCCESS);
    EXPECT_EQ(std::tie(l, t, r, b), std::make_tuple(1, 2L, 3, 5L));
    ms.BeginBlock(0, 9);
    // After a second BeginBlock the bounds are those of the new block only.
    ms.GetBlockBounds(&l, &t, &r, &b);
    EXPECT_EQ(std::tie(l, t, r, b), std::make_tuple(0, 9L, 0, 9L));
    EXPECT_TRUE(ms.IsSelected(2, 4));
    // Deleting rows 3-4 shrinks the first block to rows 2-3 and moves the second up.
    ms.OnRowsDeleted(3, 2);
    EXPECT_TRUE(ms.IsSelected(2, 3));
    EXPECT_FALSE(ms.IsSelected(2, 4));
    EXPECT_TRUE(ms.IsSelected(0, 7));
    ms.ClearBlocks();
    EXPECT_EQ(ms.GetBlockCount(), 0);
}

// Each case starts at (2, 5) in a 5 × 100 grid; a page move from row 5 goes down 10 rows to 15, a
// page up clamps at row 0, and Tab is not used by the cell window.
TEST(UGCtrl, KeysMoveTheCurrentCell) {
    struct Case {
        UINT key;
        UINT flags;
        int col;
        long row;
    } cases[] = {
        {VK_RIGHT, 0, 3, 5},       {VK_LEFT, 0, 1, 5},           {VK_UP, 0, 2, 4},
        {VK_DOWN, 0, 2, 6},        {VK_LEFT, MK_CONTROL, 0, 5},  {VK_RIGHT, MK_CONTROL, 4, 5},
        {VK_UP, MK_CONTROL, 2, 0}, {VK_DOWN, MK_CONTROL, 2, 99}, {VK_HOME, 0, 0, 5},
        {VK_END, 0, 4, 5},         {VK_HOME, MK_CONTROL, 2, 0},  {VK_END, MK_CONTROL, 2, 99},
        {VK_NEXT, 0, 2, 15},       {VK_PRIOR, 0, 2, 0},          {VK_TAB, 0, 2, 5},
    };
    for (const auto& c : cases) {
        TestGrid grid(5, 100);
        grid.SetMultiSelectMode(true);
        grid.GotoCell(2, 5);
        bool used = grid.m_CUGGrid->OnKeyDown(c.key, c.flags);
        EXPECT_EQ(used, c.key != VK_TAB) << c.key;
        EXPECT_EQ(grid.GetCurrentCol(), c.col) << c.key << " " << c.flags;
        EXPECT_EQ(grid.GetCurrentRow(), c.row) << c.key << " " << c.flags;
    }
}

// Each case starts at (0, 44) with column 0 and rows 0 to 1 locked, scrolled to left column 20 and
// top row 40.
TEST(UGCtrl, AJumpToTheStartIntoLockedLinesScrollsTheRestBack) {
    struct Case {
        UINT key;
        UINT flags;
        int col;
        long row;
        int leftCol;
        long topRow;
    } cases[] = {
        // Home into the locked column; Ctrl+Home stays in the locked column it is in.
        {VK_HOME, 0, 0, 44, 1, 40},
        {VK_HOME, MK_CONTROL, 0, 0, 1, 2},
        {VK_LEFT, MK_CONTROL, 0, 44, 1, 40},
        {VK_UP, MK_CONTROL, 0, 0, 20, 2},
        // Into scrolled columns, only what shows the cell moves.
        {VK_LEFT, 0, 0, 44, 1, 40},
    };
    for (const auto& c : cases) {
        TestGrid grid(30, 100);
        grid.SetLockedColumns(1);
        grid.SetLockedRows(2);
        grid.GotoCell(0, 44);
        grid.SetLeftColumn(20);
        grid.SetTopRow(40);
        ASSERT_EQ(grid.GetLeftColumn(), 20);
        if (c.key == VK_LEFT && c.flags == 0)
            grid.GotoCell(1, 44); // the first scrolled column, now shown again
        grid.m_CUGGrid->OnKeyDown(c.key, c.flags);
        EXPECT_EQ(grid.GetCurrentCol(), c.col) << c.key << " " << c.flags;
        EXPECT_EQ(grid.GetCurrentRow(), c.row) << c.key << " " << c.flags;
        EXPECT_EQ(grid.GetLeftColumn(), c.leftCol) << c.key << " " << c.flags;
        EXPECT_EQ(grid.GetTopRow(), c.topRow) << c.key << " " << c.flags;
    }
}

// Each key, with or without Shift, changes the selection and must invalidate both the top and the
// side heading.
TEST(UGCtrl, EveryChangeOfTheSelectionRepaintsTheHeadings) {
    TestGrid grid(5, 20);
    grid.SetMultiSelectMode(true);
    grid.GotoCell(1, 1);
    for (const auto& [key, flags] : std::vector<std::pair<UINT, UINT>>{
             {VK_RIGHT, MK_SHIFT}, {VK_DOWN, MK_SHIFT}, {VK_DOWN, 0}, {VK_END, MK_SHIFT}}) {
        const int top = grid.m_CUGTopHdg->GetInvalidateCount();
        const int side = grid.m_CUGSideHdg->GetInvalidateCount();
        ASSERT_TRUE(grid.m_CUGGrid->OnKeyDown(key, flags));
        EXPECT_GT(grid.m_CUGTopHdg->GetInvalidateCount(), top) << key << " " << flags;
        EXPECT_GT(grid.m_CUGSideHdg->GetInvalidateCount(), side) << key << " " << flags;
    }
}

// From (1, 1), Shift+Down then Shift+Right grow the block to (1, 1)-(2, 2) while the current cell
// stays put.
TEST(UGCtrl, ShiftKeysExtendFromTheDragPosition) {
    TestGrid grid(5, 20);
    grid.SetMultiSelectMode(true);
    grid.GotoCell(1, 1);
    grid.m_CUGGrid->OnKeyDown(VK_DOWN, MK_SHIFT);
    grid.m_CUGGrid->OnKeyDown(VK_RIGHT, MK_SHIFT);
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    int l, r;
    long t, b;
    ASSERT_EQ(grid.GetMultiSelect()->GetBlockBounds(&l, &t, &r, &b), UG_SUCCESS);
    EXPECT_EQ(std::tie(l, t, r, b), std::make_tuple(1, 1L, 2, 2L));
    // A heading release may have set the drag position: the extension continues there.
    grid.SetDragCell(4, 9);
    grid.m_CUGGrid->OnKeyDown(VK_DOWN, MK_SHIFT);
    grid.GetMultiSelect()->GetBlockBounds(&l, &t, &r, &b);
    EXPECT_EQ(std::tie(r, b), std::make_tuple(4, 10L));
    // A plain move collapses the selection onto the new cell.
    grid.m_CUGGrid->OnKeyDown(VK_UP, 0);
    EXPECT_EQ(grid.GetMultiSelect()->GetBlockCount(), 1);
    EXPECT_TRUE(grid.IsSelected(1, 0));
    EXPECT_FALSE(grid.IsSelected(1, 1));
}

// The flags given to OnKeyDown set what GetKeyState reports for Shift and Control, each call
// replacing the last.
TEST(UGCtrl, AGridKeyHandlerCanStopTheKitAndSeesTheKeyState) {
    TestGrid grid(5, 20);
    EXPECT_TRUE(grid.m_CUGGrid->OnKeyDown(VK_RIGHT, MK_SHIFT));
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    grid.m_CUGGrid->OnKeyDown(VK_LEFT, MK_CONTROL);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    // The harness consumes Down itself, so OnKeyDown reports the key as used but the current row
    // stays 0.
    grid.swallowKey = VK_DOWN;
    EXPECT_TRUE(grid.m_CUGGrid->OnKeyDown(VK_DOWN, 0));
    EXPECT_EQ(grid.GetCurrentRow(), 0);
}

// At 75 pixels a column and 20 a row, (160, 65) lies in column 2 (150 to 225) and row 3 (60 to
// 80).
TEST(UGCtrl, ClicksMakeTheCellCurrentAndSelect) {
    TestGrid grid(5, 20);
    grid.SetMultiSelectMode(true);
    // Cell area coordinates: column 2 starts at 150, row 3 at 60.
    grid.m_CUGGrid->OnLButtonDown(MK_LBUTTON, CPoint(160, 65));
    grid.m_CUGGrid->OnLButtonUp(0, CPoint(160, 65));
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    EXPECT_EQ(grid.GetCurrentRow(), 3);
    EXPECT_EQ(CWnd::GetHeadlessFocus(), grid.m_CUGGrid);
    // Drag to (3, 5), then Ctrl+click adds a block at (0, 8).
    grid.m_CUGGrid->OnLButtonDown(MK_LBUTTON, CPoint(160, 65));
    // (230, 105) lies in column 3 (225 to 300) and row 5 (100 to 120); (5, 165) lies in column 0
    // and row 8.
    grid.m_CUGGrid->OnMouseMove(MK_LBUTTON, CPoint(230, 105));
    grid.m_CUGGrid->OnLButtonUp(0, CPoint(230, 105));
    grid.m_CUGGrid->OnLButtonDown(MK_LBUTTON | MK_CONTROL, CPoint(5, 165));
    grid.m_CUGGrid->OnLButtonUp(0, CPoint(5, 165));
    EXPECT_EQ(grid.GetMultiSelect()->GetBlockCount(), 2);
    EXPECT_TRUE(grid.IsSelected(3, 5));
    EXPECT_TRUE(grid.IsSelected(0, 8));
    EXPECT_FALSE(grid.IsSelected(1, 5));
    EXPECT_EQ(grid.GetCurrentRow(), 8);
    // Shift+click extends the current block without moving the current cell.
    grid.m_CUGGrid->OnLButtonDown(MK_LBUTTON | MK_SHIFT, CPoint(80, 185));
    EXPECT_TRUE(grid.IsSelected(1, 9));
    EXPECT_EQ(grid.GetCurrentRow(), 8);
}

// An edit begun with a key starts with that key as its text; ending it logs the cell and text,
// then stores the text.
TEST(UGCtrl, EditStartsWithTheKeyAndEndsIntoTheCell) {
    TestGrid grid(3, 3);
    grid.QuickSetText(1, 1, "old");
    grid.GotoCell(1, 1);
    EXPECT_EQ(grid.BeginEditWithKey('5'), UG_SUCCESS);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditCtrl()->GetWindowText(), "5");
    grid.GetEditCtrl()->SetWindowText("57");
    EXPECT_EQ(grid.EndEdit(), UG_SUCCESS);
    EXPECT_TRUE(grid.Logged("end edit 1 1 57"));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.QuickGetText(1, 1), "57");

    // BeginEdit without a key starts from the cell's current text.
    EXPECT_EQ(grid.BeginEdit(), UG_SUCCESS);
    EXPECT_EQ(grid.GetEditCtrl()->GetWindowText(), "57");
    grid.GetEditCtrl()->SetWindowText("x");
    EXPECT_EQ(grid.EndEdit(true), UG_SUCCESS);
    EXPECT_TRUE(grid.Logged("end edit 1 1 x cancelled"));
    EXPECT_EQ(grid.QuickGetText(1, 1), "57"); // a cancelled edit keeps the cell

    grid.allowEdit = false;
    EXPECT_EQ(grid.BeginEditWithKey('a'), UG_REFUSED);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.EndEdit(), UG_ERROR);
    // Row -1 is a heading, where no edit can start.
    EXPECT_EQ(grid.StartEdit(0, -1, 0), UG_ERROR);
}

TEST(UGCtrl, ARefusedEndKeepsTheEditOpen) {
    TestGrid grid(3, 3);
    // The end-edit hook refuses the text "bad", which must keep the edit open.
    int calls = 0;
    grid.onEndEdit = [&](int, long, const char* text) {
        ++calls;
        return std::string(text) != "bad";
    };
    grid.BeginEditWithKey('b');
    grid.GetEditCtrl()->SetWindowText("bad");
    EXPECT_EQ(grid.EndEdit(), UG_REFUSED);
    EXPECT_TRUE(grid.IsEditing());
    // Moving away is refused as well while the edit cannot end.
    EXPECT_EQ(grid.GotoCell(2, 2), UG_REFUSED);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    grid.GetEditCtrl()->SetWindowText("good");
    EXPECT_EQ(grid.EndEdit(), UG_SUCCESS);
    EXPECT_EQ(grid.QuickGetText(0, 0), "good");
    // The hook ran three times: the refused end, the end tried by the refused move, and the final
    // end.
    EXPECT_EQ(calls, 3);
}

TEST(UGCtrl, AnEditWhoseRowTheGridDeletesStoresNothing) {
    // The grid deletes the edited row while the edit ends: the text must not land in the
    // row that moved up into its place.
    TestGrid grid(2, 3);
    grid.QuickSetText(0, 2, "next");
    grid.GotoCell(0, 1);
    grid.onEndEdit = [&](int, long row, const char*) {
        grid.DeleteRow(row);
        return true;
    };
    grid.BeginEditWithKey('z');
    EXPECT_EQ(grid.EndEdit(), UG_SUCCESS);
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.QuickGetText(0, 1), "next");

    // Rows inserted above the edited row: the text follows its row.
    TestGrid other(2, 3);
    other.GotoCell(0, 1);
    other.onEndEdit = [&](int, long, const char*) {
        other.InsertRow(0);
        return true;
    };
    other.BeginEditWithKey('q');
    other.EndEdit();
    // Inserting a row at 0 moves the edited row from 1 to 2, and the text lands there.
    EXPECT_EQ(other.QuickGetText(0, 2), "q");
    EXPECT_EQ(other.QuickGetText(0, 1), "");
}

TEST(UGCtrl, SortRowsThroughTheComparison) {
    TestGrid grid(2, 6);
    // The empty names are never stored, so rows 1 and 4 have no cell in column 0; column 1 records
    // each row's starting position.
    const char* names[] = {"IBM", "", "AAPL", "MSFT", "", "AAPL"};
    for (long r = 0; r < 6; ++r) {
        if (*names[r])
            grid.QuickSetText(0, r, names[r]);
        grid.QuickSetNumber(1, r, static_cast<double>(r)); // original position
    }
    ASSERT_EQ(grid.SortRows(0, UG_SORT_ASCENDING), UG_SUCCESS);
    std::vector<std::string> order;
    std::vector<double> from;
    for (long r = 0; r < 6; ++r) {
        order.push_back(grid.QuickGetText(0, r));
        CUGCell c;
        grid.GetCell(1, r, &c);
        from.push_back(c.GetNumber());
    }
    // Rows without a symbol cell sort last; equal keys keep their order.
    EXPECT_EQ(order, (std::vector<std::string>{"AAPL", "AAPL", "IBM", "MSFT", "", ""}));
    // Ascending: AAPL from rows 2 and 5 in that order, IBM from 0, MSFT from 3, then the rows
    // without a symbol, 1 and 4.
    EXPECT_EQ(from, (std::vector<double>{2, 5, 0, 3, 1, 4}));
    grid.SortRows(0, UG_SORT_DESCENDING);
    EXPECT_EQ(grid.QuickGetText(0, 0), "MSFT");
    // Column 2 does not exist in a two-column grid.
    EXPECT_EQ(grid.SortRows(2, UG_SORT_ASCENDING), UG_ERROR);
}

namespace {

class RandomOrderGrid : public TestGrid {
public:
    using TestGrid::TestGrid;
    // Ignores both cells and returns -1, 0 or 1 depending only on how often it was called, so the
    // ordering contradicts itself.
    int OrderCellsForSort(CUGCell*, CUGCell*, int) override {
        ++calls;
        return (calls * 7919) % 3 - 1; // contradicts itself
    }
    int calls = 0;
};

} // namespace

TEST(UGCtrl, AnInconsistentComparisonCannotLoseRows) {
    RandomOrderGrid grid(1, 500);
    for (long r = 0; r < 500; ++r)
        grid.QuickSetNumber(0, r, r);
    grid.SortRows(0, UG_SORT_ASCENDING);
    std::vector<bool> seen(500);
    for (long r = 0; r < 500; ++r) {
        CUGCell c;
        grid.GetCell(0, r, &c);
        // Each row held its own index as its number, so seeing every index once proves no row was
        // lost or duplicated.
        seen[static_cast<size_t>(c.GetNumber())] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 500);
}

TEST(UGCtrl, RangeRectIsClampedToTheArea) {
    TestGrid grid(5, 100);
    CRect r;
    // Row 2 spans y 40 to 60 and columns 0 to 4 span x 0 to 375.
    ASSERT_EQ(grid.GetRangeRect(0, 2, 4, 2, &r), UG_SUCCESS);
    EXPECT_EQ(r, CRect(0, 40, 375, 60));
    // Rows 8 to 30 are cut at the area's bottom edge, 200.
    grid.GetRangeRect(0, 8, 4, 30, &r);
    EXPECT_EQ(r, CRect(0, 160, 375, 200));
    // Rows 50 to 60 lie wholly below the shown rows, giving an empty rectangle.
    grid.GetRangeRect(0, 50, 4, 60, &r);
    EXPECT_TRUE(r.IsRectEmpty());
    grid.SetTopRow(45);
    // With the top row 45, only rows 45 and 46 are shown, at y 0 to 40, in column 1 at x 75 to
    // 150.
    grid.GetRangeRect(1, 40, 1, 46, &r);
    EXPECT_EQ(r, CRect(75, 0, 150, 40));
}

TEST(UGCtrl, LockedColumnsStayWhileOthersScroll) {
    TestGrid grid(10, 5);
    // Eleven locked columns is more than the grid's ten.
    EXPECT_EQ(grid.SetLockedColumns(11), UG_ERROR);
    ASSERT_EQ(grid.SetLockedColumns(1), UG_SUCCESS);
    EXPECT_EQ(grid.GetLeftColumn(), 1);
    grid.SetLeftColumn(4);
    EXPECT_EQ(grid.GetLeftColumn(), 4);
    // Shown columns list the locked column 0 first, then the scrolled ones starting at column 4,
    // placed right after column 0's 75 pixels.
    auto shown = grid.GetShownColumns(grid.GetGridRect().Width());
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0].index, 0);
    EXPECT_EQ(shown[1].index, 4);
    EXPECT_EQ(shown[1].pos, 75);
    // Column 2 is scrolled out of view, so it has no left edge.
    EXPECT_EQ(grid.GetColumnLeft(2), -1);
    grid.GotoCell(2, 0);
    EXPECT_EQ(grid.GetLeftColumn(), 2);
    // SetColumnCount(0) forgets the lock.
    grid.SetColumnCount(0);
    EXPECT_EQ(grid.GetLockedColumns(), 0);
}

// While updates are off, RedrawGrid and RedrawCell must not invalidate the cell window.
TEST(UGCtrl, UpdatesOffMakeRedrawsDoNothing) {
    TestGrid grid(3, 3);
    int before = grid.m_CUGGrid->GetInvalidateCount();
    grid.EnableUpdates(false);
    grid.RedrawGrid();
    grid.RedrawCell(1, 1);
    EXPECT_EQ(grid.m_CUGGrid->GetInvalidateCount(), before);
    grid.EnableUpdates(true);
    grid.RedrawGrid();
    EXPECT_GT(grid.m_CUGGrid->GetInvalidateCount(), before);
}

TEST(UGCtrl, PopupMenuOnlyWhenEnabled) {
    TestGrid grid(3, 3);
    grid.log.clear();
    // (80, 25) is cell (1, 1); a right press makes it current even when no popup is shown.
    grid.m_CUGGrid->OnRButtonDown(MK_RBUTTON, CPoint(80, 25));
    EXPECT_FALSE(grid.Logged("popup 1 1 1"));
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    grid.EnablePopupMenu(true);
    grid.m_CUGGrid->OnRButtonDown(MK_RBUTTON, CPoint(80, 25));
    EXPECT_TRUE(grid.Logged("popup 1 1 1"));
}

// Adding a sheet logs its set-up, and a new sheet starts with no rows; each sheet keeps its own
// cells.
TEST(UGCtrl, SheetsKeepTheirOwnState) {
    TestGrid grid(3, 3);
    grid.QuickSetText(0, 0, "sheet0");
    grid.log.clear();
    ASSERT_EQ(grid.SetSheetCount(2), UG_SUCCESS);
    EXPECT_TRUE(grid.Logged("sheet 1"));
    ASSERT_EQ(grid.SelectSheet(1), UG_SUCCESS);
    EXPECT_EQ(grid.GetRowCount(), 0);
    grid.SetColumnCount(1);
    grid.SetRowCount(1);
    grid.QuickSetText(0, 0, "sheet1");
    grid.SelectSheet(0);
    EXPECT_EQ(grid.QuickGetText(0, 0), "sheet0");
    // With two sheets, 2 is past the end.
    EXPECT_EQ(grid.SelectSheet(2), UG_ERROR);
}

TEST(UGCtrl, APressOnARowShownInPartGoesToThatRowAfterScrollingIt) {
    // Cell area 210 high: row 10 shows only its top 10 pixels (200-210). The press makes it
    // current, which scrolls it into view; the press must still reach row 10, not the row
    // that scrolled under the mouse.
    TestGrid grid(5, 20, 440, 230);
    CUGCell def;
    grid.GetColDefault(1, &def);
    def.SetCellType(UGCT_CHECKBOX);
    grid.SetColDefault(1, &def);
    for (long r = 0; r < 20; ++r)
        grid.QuickSetText(1, r, "0");
    // Column 1 spans x 75-150; the box is at its left + 3, 13 pixels, centred: y 203-216.
    grid.m_CUGGrid->OnLButtonDown(MK_LBUTTON, CPoint(82, 205));
    EXPECT_EQ(grid.GetCurrentRow(), 10);
    // Making row 10 current scrolls it to the last whole row, so the top row becomes 1 and row 10
    // moves up 20 pixels.
    EXPECT_EQ(grid.GetTopRow(), 1);
    ASSERT_EQ(grid.clicks.size(), 1u);
    EXPECT_EQ(grid.clicks[0].row, 10);
    EXPECT_EQ(grid.clicks[0].rect, CRect(75, 180, 150, 200)); // where the cell is now
    // The press is handed on 20 pixels higher, at the same spot of the cell that moved.
    EXPECT_EQ(grid.clicks[0].point, CPoint(82, 185));         // the same spot of the cell
    EXPECT_TRUE(grid.clicks[0].processed);
    ASSERT_EQ(grid.events.size(), 1u);
    EXPECT_EQ(grid.events[0].row, 10);
    // Only row 10's check box is toggled; row 11, now under the original point, stays "0".
    EXPECT_EQ(grid.QuickGetText(1, 10), "1");
    EXPECT_EQ(grid.QuickGetText(1, 11), "0");
}

// Each case opens an edit on row 1 of a 3-row grid and acts on row 2; ending the edit deletes row
// 1, so row 2 no longer exists when the action checks it.
TEST(UGCtrl, AMoveOrEditThatEndsAnEditChecksItsCellAgain) {
    // Ending the open edit may delete rows (the grid removes a row whose key was emptied):
    // a target that was the last row is then gone.
    struct Case {
        const char* name;
        std::function<int(TestGrid&)> act;
    } cases[] = {
        {"GotoCell", [](TestGrid& g) { return g.GotoCell(1, 2); }},
        {"StartEdit", [](TestGrid& g) { return g.StartEdit(1, 2, 'k'); }},
    };
    for (const auto& c : cases) {
        TestGrid grid(2, 3);
        grid.GotoCell(0, 1);
        grid.onEndEdit = [&](int, long row, const char*) {
            grid.DeleteRow(row);
            return true;
        };
        ASSERT_EQ(grid.BeginEditWithKey('z'), UG_SUCCESS) << c.name;
        grid.log.clear();
        EXPECT_EQ(c.act(grid), UG_ERROR) << c.name;
        EXPECT_EQ(grid.GetRowCount(), 2) << c.name;
        EXPECT_FALSE(grid.IsEditing()) << c.name;
        EXPECT_LT(grid.GetCurrentRow(), grid.GetRowCount()) << c.name;
        // Neither the row change nor the new edit may be logged for the cell that is gone.
        EXPECT_FALSE(grid.Logged("row 1->2")) << c.name;
        EXPECT_FALSE(grid.Logged("begin edit 1 2")) << c.name;
    }
}
