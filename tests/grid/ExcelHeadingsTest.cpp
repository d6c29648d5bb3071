/*
 * Tests heading windows that select whole rows or whole columns by press, drag and release.
 * ExcelGrid installs both headings on a 6 x 30 grid with multiple selection and drives them with
 * synthetic mouse messages at computed heading coordinates. Results are read from the list of
 * selection blocks, the current cell, the drag cell, capture and focus, and the grid's event log.
 * A press starts selecting and captures the mouse, moves with the button held extend the last
 * block, and a release ends selecting and stores the drag cell for keyboard extension. Column
 * moving, a sizing edge, a double click or single-selection mode leave the press to the usual
 * heading handling.
 */
#include "grid/ExcelHeadings.h"

#include "support/TestGrid.h"

#include <gtest/gtest.h>

using testsupport::TestGrid;

namespace {

// 6 columns x 30 rows, multiple selection on, the system's headings in place. The cell
// area is 400 x 210: rows 0-9 whole, row 10 in part; columns 0-4 whole, column 5 in part.
class ExcelGrid : public TestGrid {
public:
    // The log is cleared after setup so that notifications from creation do not show up in the
    // checks.
    ExcelGrid() : TestGrid(6, 30, 440, 230) {
        side = new CExcelSideHdg;
        side->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), this, 234753);
        // The grid takes ownership of each heading, as TheControlOwnsAndReplacesThem checks, so
        // these new objects are not deleted here.
        SetSideHeadingWindow(side);
        top = new CExcelTopHdg;
        top->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), this, 234752);
        SetTopHeadingWindow(top);
        SetMultiSelectMode(true);
        log.clear();
    }

    // Row r's heading centre and column c's.
    static CPoint RowPoint(long r) { return CPoint(10, static_cast<int>(r) * 20 + 10); }
    // Columns are 75 pixels wide, so x = c * 75 + 30 falls inside column c. Rows are 20 high, so y
    // = r * 20 + 10 is the middle of row r.
    static CPoint ColPoint(int c) { return CPoint(c * 75 + 30, 10); }

    // The move before the press follows the message order of a real click.
    void PressSide(long r, UINT keys = 0) {
        side->OnMouseMove(0, RowPoint(r));
        side->OnLButtonDown(MK_LBUTTON | keys, RowPoint(r));
    }
    void ClickSide(long r, UINT keys = 0) {
        PressSide(r, keys);
        side->OnLButtonUp(keys, RowPoint(r));
    }
    void ClickTop(int c, UINT keys = 0) {
        top->OnMouseMove(0, ColPoint(c));
        top->OnLButtonDown(MK_LBUTTON | keys, ColPoint(c));
        top->OnLButtonUp(keys, ColPoint(c));
    }

    // Flattens the blocks to {left, top, right, bottom} so that tests can compare them as plain
    // arrays.
    std::vector<std::array<long, 4>> Blocks() {
        std::vector<std::array<long, 4>> out;
        for (const auto& b : GetMultiSelect()->GetBlocks())
            out.push_back({b.Left(), b.Top(), b.Right(), b.Bottom()});
        return out;
    }

    CExcelSideHdg* side;
    CExcelTopHdg* top;
};

using Blocks = std::vector<std::array<long, 4>>;

} // namespace

// A new heading is not selecting, and the top heading's last column starts at -1.
TEST(ExcelHeadings, StartIdle) {
    CExcelSideHdg side;
    CExcelTopHdg top;
    EXPECT_FALSE(side.m_bSelecting);
    EXPECT_FALSE(top.m_bSelecting);
    EXPECT_EQ(top.m_nLastCol, -1);
}

// A press on row 5 selects the full row (columns 0 to 5) and makes (0,5) current. The heading
// takes the capture, the cell area takes the focus, and nothing is logged.
TEST(ExcelSideHdg, PressDragReleaseSelectsWholeRows) {
    ExcelGrid grid;
    const int redraws = grid.m_CUGGrid->GetInvalidateCount();
    grid.PressSide(5);
    EXPECT_TRUE(grid.side->m_bSelecting);
    EXPECT_EQ(CWnd::GetHeadlessCapture(), grid.side);
    EXPECT_EQ(CWnd::GetHeadlessFocus(), grid.m_CUGGrid);
    EXPECT_EQ(grid.Blocks(), (Blocks{{0, 5, 5, 5}}));
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 5);
    EXPECT_TRUE(grid.log.empty()); // no current-row notification, no click notification
    EXPECT_GT(grid.m_CUGGrid->GetInvalidateCount(), redraws);

    // Dragging to row 9 widens the block to rows 5 to 9. The grid repaints only when the row under
    // the pointer changes, and y 195 is still row 9 (195 / 20 = 9).
    grid.side->OnMouseMove(MK_LBUTTON, ExcelGrid::RowPoint(9));
    EXPECT_EQ(grid.side->m_nLastRow, 9);
    EXPECT_EQ(grid.Blocks(), (Blocks{{0, 5, 5, 9}}));
    const int afterDrag = grid.m_CUGGrid->GetInvalidateCount();
    grid.side->OnMouseMove(MK_LBUTTON, CPoint(12, 195)); // still row 9: no redraw
    EXPECT_EQ(grid.m_CUGGrid->GetInvalidateCount(), afterDrag);

    // The release ends selecting and clears m_nLastRow. It leaves the drag cell at (5,9), the
    // block's far corner, so Shift+Down then extends the block to row 10.
    grid.side->OnLButtonUp(0, ExcelGrid::RowPoint(9));
    EXPECT_FALSE(grid.side->m_bSelecting);
    EXPECT_EQ(grid.side->m_nLastRow, -1);
    EXPECT_EQ(CWnd::GetHeadlessCapture(), nullptr);
    EXPECT_EQ(grid.m_GI->m_dragCol, 5);
    EXPECT_EQ(grid.m_GI->m_dragRow, 9);
    // Keyboard extension continues from there.
    grid.m_CUGGrid->OnKeyDown(VK_DOWN, MK_SHIFT);
    EXPECT_EQ(grid.Blocks(), (Blocks{{0, 5, 5, 10}}));
}

// Ctrl adds a separate row block and moves the current cell. Shift widens the existing block from
// row 2 to row 9 and keeps the current cell on row 2.
TEST(ExcelSideHdg, CtrlAddsABlockShiftWidensIt) {
    ExcelGrid grid;
    grid.ClickSide(2);
    grid.ClickSide(9, MK_CONTROL);
    EXPECT_EQ(grid.Blocks(), (Blocks{{0, 2, 5, 2}, {0, 9, 5, 9}}));
    EXPECT_EQ(grid.GetCurrentRow(), 9);

    ExcelGrid shift;
    shift.ClickSide(2);
    shift.ClickSide(9, MK_SHIFT);
    EXPECT_EQ(shift.Blocks(), (Blocks{{0, 2, 5, 9}}));
    EXPECT_EQ(shift.GetCurrentRow(), 2); // Shift leaves the current cell
}

// After a cell click at (3,5), Shift on row 9 keeps that block and adds a full-width row block
// running from its top row 5 down to row 9.
TEST(ExcelSideHdg, ShiftAfterACellBlockAddsARowBlockFromItsTopRow) {
    ExcelGrid grid;
    // Click the cell in column 3 of row 5 (cell-area coordinates).
    grid.m_CUGGrid->OnLButtonDown(MK_LBUTTON, CPoint(3 * 75 + 10, 5 * 20 + 10));
    grid.m_CUGGrid->OnLButtonUp(0, CPoint(3 * 75 + 10, 5 * 20 + 10));
    ASSERT_EQ(grid.Blocks(), (Blocks{{3, 5, 3, 5}}));
    grid.ClickSide(9, MK_SHIFT);
    EXPECT_EQ(grid.Blocks(), (Blocks{{3, 5, 3, 5}, {0, 5, 5, 9}}));
}

// With no block, Shift has no starting row, so no block is made.
TEST(ExcelSideHdg, ShiftWithoutABlockBeginsNothing) {
    ExcelGrid grid;
    grid.ClickSide(4, MK_SHIFT);
    EXPECT_TRUE(grid.Blocks().empty());
}

// Dragging reaches only rows shown whole. y 205 is row 10, shown in part, so the block stays at
// row 7, while y 195 is row 9. After scrolling to top row 12, heading position 0 is row 12 and
// position 2 is row 14.
TEST(ExcelSideHdg, DragStopsAtTheRowsShownWhole) {
    ExcelGrid grid;
    grid.PressSide(7);
    grid.side->OnMouseMove(MK_LBUTTON, CPoint(10, 205)); // row 10, shown in part
    EXPECT_EQ(grid.Blocks(), (Blocks{{0, 7, 5, 7}}));
    grid.side->OnMouseMove(MK_LBUTTON, CPoint(10, 195));
    EXPECT_EQ(grid.Blocks(), (Blocks{{0, 7, 5, 9}}));
    grid.side->OnLButtonUp(0, CPoint(10, 195));
    // Scrolled, the search starts at the top row.
    grid.SetTopRow(12);
    grid.PressSide(0); // heading row 0 now shows row 12
    EXPECT_EQ(grid.GetCurrentRow(), 12);
    grid.side->OnMouseMove(MK_LBUTTON, ExcelGrid::RowPoint(2));
    EXPECT_EQ(grid.Blocks(), (Blocks{{0, 12, 5, 14}}));
}

// With 3 rows, y 150 falls past the last row. The press still sets m_bSelecting but leaves the row
// 1 block unchanged, and a drag back to row 2 extends that block.
TEST(ExcelSideHdg, APressBelowTheLastRowSelectsNothingButADragStillExtends) {
    ExcelGrid grid;
    grid.SetRowCount(3);
    grid.ClickSide(1);
    grid.side->OnMouseMove(0, CPoint(10, 150));
    grid.side->OnLButtonDown(MK_LBUTTON, CPoint(10, 150));
    EXPECT_TRUE(grid.side->m_bSelecting);
    EXPECT_EQ(grid.Blocks(), (Blocks{{0, 1, 5, 1}}));
    grid.side->OnMouseMove(MK_LBUTTON, ExcelGrid::RowPoint(2));
    EXPECT_EQ(grid.Blocks(), (Blocks{{0, 1, 5, 2}}));
    grid.side->OnLButtonUp(0, ExcelGrid::RowPoint(2));
    EXPECT_FALSE(grid.side->m_bSelecting);
}

// Presses 2 pixels above, on, and 2 pixels below row 4's bottom edge at y 100 all start sizing
// instead of a selection. Dragging 10 pixels makes row 4 30 high (20 + 10) at once, and the
// release keeps that height. A press 3 pixels away, at y 97, selects.
TEST(ExcelSideHdg, APressOnASizingEdgeSizesInsteadOfSelecting) {
    ExcelGrid grid;
    for (int dy : {-2, 0, 2}) {
        ExcelGrid g;
        const CPoint edge(10, 100 + dy); // row 4's bottom edge
        g.side->OnMouseMove(0, edge);
        g.side->OnLButtonDown(MK_LBUTTON, edge);
        EXPECT_FALSE(g.side->m_bSelecting) << dy;
        EXPECT_TRUE(g.side->IsSizing()) << dy;
        EXPECT_TRUE(g.Blocks().empty()) << dy;
        g.side->OnMouseMove(MK_LBUTTON, CPoint(10, edge.y + 10));
        EXPECT_EQ(g.GetRowHeight(4), 30) << dy; // live
        g.side->OnLButtonUp(0, CPoint(10, edge.y + 10));
        EXPECT_EQ(g.GetRowHeight(4), 30) << dy;
    }
    const CPoint near(10, 97); // three pixels away: a selection
    grid.side->OnMouseMove(0, near);
    grid.side->OnLButtonDown(MK_LBUTTON, near);
    EXPECT_TRUE(grid.side->m_bSelecting);
}

// Without multiple selection, the press and the release each log a side-heading click on row 3,
// and no block is made.
TEST(ExcelSideHdg, WithoutMultipleSelectionThePressIsAHeadingClick) {
    ExcelGrid grid;
    grid.SetMultiSelectMode(false);
    grid.ClickSide(3);
    EXPECT_EQ(grid.log, (std::vector<std::string>{"side click -1 3 1", "side click -1 3 0"}));
    EXPECT_TRUE(grid.Blocks().empty());
}

// A top-heading press selects all 30 rows of the column and sets the drag cell to (1,29), the
// block's bottom. Ctrl adds column 4 and makes (4,0) current, and Shift widens from column 1 to
// column 3. After a cell block at (2,4), Shift starts a new column block at that block's left
// column, 2.
TEST(ExcelTopHdg, PressSelectsWholeColumnsCtrlAddsShiftWidens) {
    ExcelGrid grid;
    grid.ClickTop(1);
    EXPECT_EQ(grid.Blocks(), (Blocks{{1, 0, 1, 29}}));
    EXPECT_EQ(grid.m_GI->m_dragCol, 1);
    EXPECT_EQ(grid.m_GI->m_dragRow, 29);
    grid.ClickTop(4, MK_CONTROL);
    EXPECT_EQ(grid.Blocks(), (Blocks{{1, 0, 1, 29}, {4, 0, 4, 29}}));
    EXPECT_EQ(grid.GetCurrentCol(), 4);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    EXPECT_TRUE(grid.log.empty());

    ExcelGrid shift;
    shift.ClickTop(1);
    shift.ClickTop(3, MK_SHIFT);
    EXPECT_EQ(shift.Blocks(), (Blocks{{1, 0, 3, 29}}));

    // A cell block below row 0: Shift begins a column block at its left column.
    ExcelGrid cellFirst;
    cellFirst.m_CUGGrid->OnLButtonDown(MK_LBUTTON, CPoint(2 * 75 + 5, 4 * 20 + 5));
    cellFirst.m_CUGGrid->OnLButtonUp(0, CPoint(2 * 75 + 5, 4 * 20 + 5));
    cellFirst.ClickTop(4, MK_SHIFT);
    EXPECT_EQ(cellFirst.Blocks(), (Blocks{{2, 4, 2, 4}, {2, 0, 4, 29}}));
}

// Unlike rows, a column drag reaches column 5, though it is shown only in part (x 415 lies past
// the 400-pixel area). A point right of the last column leaves the block unchanged, and a release
// there leaves the drag column at 0.
TEST(ExcelTopHdg, DragReachesEveryColumnShownOrNot) {
    ExcelGrid grid;
    grid.top->OnMouseMove(0, ExcelGrid::ColPoint(0));
    grid.top->OnLButtonDown(MK_LBUTTON, ExcelGrid::ColPoint(0));
    grid.top->OnMouseMove(MK_LBUTTON, CPoint(5 * 75 + 40, 10)); // beyond the area's right edge
    EXPECT_EQ(grid.Blocks(), (Blocks{{0, 0, 5, 29}}));
    grid.top->OnMouseMove(MK_LBUTTON, CPoint(900, 10)); // right of the last column
    EXPECT_EQ(grid.Blocks(), (Blocks{{0, 0, 5, 29}}));
    grid.top->OnLButtonUp(0, CPoint(900, 10));
    EXPECT_FALSE(grid.top->m_bSelecting);
    EXPECT_EQ(grid.m_GI->m_dragCol, 0); // no column under the release
}

// With column moving on, press and release go to the usual heading handling: two log entries and
// no block. With it off, x 149, one pixel left of column 1's right edge at 150, is a sizing edge.
// Dragging 20 pixels makes column 1 95 wide (75 + 20), which is logged on release, and the capture
// is released.
TEST(ExcelTopHdg, ColumnMovingOrASizingEdgeTakesThePress) {
    ExcelGrid grid;
    grid.EnableColumnMoving(true);
    grid.ClickTop(2);
    EXPECT_TRUE(grid.Blocks().empty());
    EXPECT_EQ(grid.log.size(), 2u);
    grid.EnableColumnMoving(false);
    grid.top->OnMouseMove(0, CPoint(149, 10));
    grid.top->OnLButtonDown(MK_LBUTTON, CPoint(149, 10));
    EXPECT_TRUE(grid.top->IsSizing());
    grid.top->OnMouseMove(MK_LBUTTON, CPoint(169, 10));
    EXPECT_EQ(grid.GetColumnWidth(1), 95);
    grid.top->OnLButtonUp(0, CPoint(169, 10));
    EXPECT_TRUE(grid.Logged("sized 1 95"));
    EXPECT_EQ(CWnd::GetHeadlessCapture(), nullptr);
    // A double click stays with the kit heading.
    grid.top->OnMouseMove(0, ExcelGrid::ColPoint(0));
    grid.top->OnLButtonDblClk(MK_LBUTTON, ExcelGrid::ColPoint(0));
    EXPECT_TRUE(grid.Logged("top dblclick 0"));
}

// Replacing a heading returns UG_SUCCESS and connects the new heading to the grid through m_ctrl,
// while passing nullptr is refused with UG_ERROR.
TEST(ExcelHeadings, TheControlOwnsAndReplacesThem) {
    // Replacing a heading deletes the one before; the last ones go with the grid (checked
    // under the address sanitizer).
    ExcelGrid grid;
    auto* again = new CExcelSideHdg;
    EXPECT_EQ(grid.SetSideHeadingWindow(again), UG_SUCCESS);
    EXPECT_EQ(grid.m_CUGSideHdg, again);
    EXPECT_EQ(again->m_ctrl, &grid);
    EXPECT_EQ(grid.SetSideHeadingWindow(nullptr), UG_ERROR);
}
