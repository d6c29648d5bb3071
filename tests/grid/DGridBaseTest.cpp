/*
 * Tests the base grid: colour blending, creation defaults, the highlighting of rows and columns
 * that hold the selection, copying, the popup menu, column customisation, editing rules, date
 * cells, corner and heading clicks, and queued row redraws. Most tests build a TestBaseGrid, which
 * supplies a text table indexed by row and field number. Results are read back through ReadCell,
 * the last copied text, invalidate counters, or the paint-now rectangles the headless windows
 * record. Highlight colours are seen through ReadCell, because that is where the grid's cell
 * preparation takes effect.
 */
#include "grid/DGridBase.h"

#include "platform/ole/OleDateTime.h"
#include "support/TestBaseGrid.h"
#include "support/TestUiServices.h"

#include <gtest/gtest.h>

using testsupport::TestBaseGrid;

namespace {

COLORREF Rgb(int r, int g, int b) {
    return RGB(r, g, b);
}

// BlendColors moves whichever colour has the lower COLORREF value toward the other by the given
// factor, channel by channel. The argument order therefore does not matter, and equal colours come
// back unchanged.
TEST(DGridBase, BlendColorsMovesTheLowerValueTowardTheHigher) {
    struct Case {
        COLORREF a, b;
        double factor;
        COLORREF result;
    };
    // Black against white at 0.2: each channel of the lower value starts at 0 and moves 0.2 of the
    // way to 255, giving 51. In the fifth case, (200,0,0) is the value 200 and (0,0,1) is 65536,
    // so red moves halfway from 200 to 0, giving 100, and blue's half step ends as 0.
    const Case cases[] = {
        {Rgb(255, 255, 255), GRID_SELECT_BLEND, 0.6, Rgb(172, 195, 231)},
        {GRID_SELECT_BLEND, Rgb(255, 255, 255), 0.6, Rgb(172, 195, 231)},
        {0, Rgb(255, 255, 255), 0.2, Rgb(51, 51, 51)},
        {Rgb(10, 20, 30), Rgb(10, 20, 30), 0.5, Rgb(10, 20, 30)},
        // Whole values are compared (blue first): the lower value's red may be the larger.
        {Rgb(200, 0, 0), Rgb(0, 0, 1), 0.5, Rgb(100, 0, 0)},
        {Rgb(229, 234, 249), GRID_SELECT_BLEND, 0.6, Rgb(157, 182, 228)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDGridBase::BlendColors(c.a, c.b, c.factor), c.result)
            << std::hex << c.a << " " << c.b;
    }
}

// Creation sets up one font shared by the grid and the headings, the sort-arrow and date-picker
// cell types, the two heading windows with their control ids, and the heading and grid defaults.
TEST(DGridBase, CreationSetsUpDefaultCellsHeadingsAndCellTypes) {
    TestBaseGrid grid;
    EXPECT_GE(grid.m_nGridFont, 0);
    EXPECT_EQ(grid.m_nHeadingFont, grid.m_nGridFont);
    EXPECT_EQ(grid.GetCellTypeObject(grid.m_nSortArrowIndex), &grid.m_sortArrow);
    EXPECT_EQ(grid.GetCellTypeObject(grid.m_nDatePickerIndex), &grid.m_datePicker);
    ASSERT_NE(grid.m_CUGTopHdg, nullptr);
    EXPECT_EQ(grid.m_CUGTopHdg->GetDlgCtrlID(), IDC_GRID_TOPHEADING);
    EXPECT_EQ(grid.m_CUGSideHdg->GetDlgCtrlID(), IDC_GRID_SIDEHEADING);
    // Pass 0 checks what creation left behind; pass 1 reruns OnSheetSetup first and shows that it
    // sets the same values instead of adding to them.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            grid.OnSheetSetup(0); // running it again changes nothing
        CUGCell hdg, def;
        grid.GetHeadingDefault(&hdg);
        grid.GetGridDefault(&def);
        EXPECT_EQ(hdg.GetBackColor(), GRID_HEADING_BACK);
        EXPECT_EQ(hdg.GetBorder(), 12);
        EXPECT_EQ(hdg.GetBorderColor(), &grid.m_borderPen);
        EXPECT_EQ(hdg.GetFont(), grid.GetFont(grid.m_nHeadingFont));
        EXPECT_EQ(def.GetBorder(), 12);
        EXPECT_EQ(def.GetBorderColor(), &grid.m_borderPen);
        EXPECT_EQ(def.GetFont(), grid.GetFont(grid.m_nGridFont));
        // The grid default sets no back colour of its own; the section defaults checked at the end
        // of this test are white.
        EXPECT_FALSE(def.IsPropertySet(UGCELL_BACKCOLOR_SET));
    }
    EXPECT_TRUE(grid.GetMultiSelectMode());
    EXPECT_FALSE(grid.m_GI->m_defaultCellBorders);
    EXPECT_TRUE(grid.m_GI->m_doubleBufferMode);
    EXPECT_EQ(grid.m_GI->m_vScrollMode, 1);
    EXPECT_EQ(grid.m_GI->m_hScrollMode, 1);
    EXPECT_EQ(grid.m_GI->m_userSizingMode, 2);
    for (int section : {UG_GRID, UG_TOPHEADING, UG_SIDEHEADING})
        EXPECT_EQ(grid.GetDefaultBackColor(section), Rgb(255, 255, 255));
}

// The side-heading text is the row index plus one, so row 0 reads "1" and row 9 reads "10".
TEST(DGridBase, RowHeadingsCountFromOne) {
    TestBaseGrid grid;
    CUGCell cell;
    grid.ReadCell(-1, 0, &cell);
    EXPECT_EQ(cell.GetText(), "1");
    grid.ReadCell(-1, 9, &cell);
    EXPECT_EQ(cell.GetText(), "10");
}

// The highlight of cell (col, row): 'b' a data cell with the blended selected colours, 'h'
// a highlighted heading, '.' nothing.
char HighlightOf(TestBaseGrid& grid, int col, long row) {
    CUGCell cell;
    grid.ReadCell(col, row, &cell);
    // A data cell shows highlighting only by having a highlight back colour set. A heading shows
    // it by having GRID_HEADING_SELECTED as its back colour.
    if (col >= 0 && row >= 0)
        return cell.IsPropertySet(UGCELL_HBACKCOLOR_SET) ? 'b' : '.';
    return cell.GetBackColor() == GRID_HEADING_SELECTED ? 'h' : '.';
}

// The block spans columns 1 to 2 and rows 2 to 3. Every cell in rows 2 and 3, and every cell in
// columns 1 and 2, gets the blend: (4,3) and (2,10) are highlighted, but (3,5) lies in neither.
// The headings of those rows and columns are highlighted, but the corner and column 0's heading
// are not.
TEST(DGridBase, RowsAndColumnsHoldingSelectedCellsAreHighlighted) {
    TestBaseGrid grid;
    grid.SelectRange(1, 2, 2, 3);
    struct Case {
        int col;
        long row;
        char expect;
    };
    const Case cases[] = {
        {1, 2, 'b'},  {0, 2, 'b'},  {4, 3, 'b'},   {2, 10, 'b'}, {0, 0, '.'},
        {3, 5, '.'},  {-1, 2, 'h'}, {-1, 3, 'h'},  {-1, 4, '.'}, {1, -1, 'h'},
        {2, -1, 'h'}, {0, -1, '.'}, {-1, -1, '.'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HighlightOf(grid, c.col, c.row), c.expect) << c.col << "," << c.row;

    // A second block adds its rows and columns.
    grid.GetMultiSelect()->BeginBlock(4, 8);
    EXPECT_EQ(HighlightOf(grid, 0, 8), 'b');
    EXPECT_EQ(HighlightOf(grid, 4, -1), 'h');
    EXPECT_EQ(HighlightOf(grid, 3, 5), '.');

    // No block: the current cell's row and column.
    grid.ClearSelections();
    // With no block, the current cell (3,6) alone decides: row 6 and column 3 are highlighted, and
    // (2,5) is not.
    grid.GotoCell(3, 6);
    EXPECT_EQ(HighlightOf(grid, 0, 6), 'b');
    EXPECT_EQ(HighlightOf(grid, 3, 0), 'b');
    EXPECT_EQ(HighlightOf(grid, 2, 5), '.');
    EXPECT_EQ(HighlightOf(grid, -1, 6), 'h');
    EXPECT_EQ(HighlightOf(grid, 3, -1), 'h');
}

// A cell without its own back colour blends the system window colour with GRID_SELECT_BLEND at
// 0.6. A cell painted white gives (172,195,231), the same result as in the BlendColors table. Its
// highlight text colour blends the red text with the system highlight text colour at 0.2.
TEST(DGridBase, ASelectedWhiteCellIsDrawnInTheBlendedColour) {
    TestBaseGrid grid;
    grid.GotoCell(1, 1);
    CUGCell cell;
    grid.ReadCell(1, 1, &cell);
    // Without a back colour of its own the cell blends the control's window colour.
    EXPECT_EQ(cell.GetHBackColor(),
              CDGridBase::BlendColors(UGGetSysColor(COLOR_WINDOW), GRID_SELECT_BLEND, 0.6));
    struct WhiteGrid : TestBaseGrid {
        void OnPrepareCell(int col, long row, CUGCell* cell) override {
            cell->SetBackColor(RGB(255, 255, 255));
            cell->SetTextColor(RGB(255, 0, 0));
            // The colours are set before the base OnPrepareCell runs, so that the highlight
            // colours the base sets are blended from them.
            CDGridBaseEdit::OnPrepareCell(col, row, cell);
        }
    } painted;
    painted.GotoCell(1, 1);
    painted.ReadCell(1, 1, &cell);
    EXPECT_EQ(cell.GetHBackColor(), Rgb(172, 195, 231));
    EXPECT_EQ(cell.GetHTextColor(),
              CDGridBase::BlendColors(Rgb(255, 0, 0), UGGetSysColor(COLOR_HIGHLIGHTTEXT), 0.2));
}

// With zero rows, column 0's heading is not highlighted. After the text table is resized to three
// rows and the grid is refilled, that heading turns GRID_HEADING_SELECTED.
TEST(DGridBase, AnEmptyGridHighlightsNoHeading) {
    TestBaseGrid grid(0);
    CUGCell cell;
    grid.ReadCell(0, -1, &cell);
    EXPECT_NE(cell.GetBackColor(), GRID_HEADING_SELECTED);
    grid.text.resize(3);
    grid.RefillRows();
    grid.ReadCell(0, -1, &cell);
    EXPECT_EQ(cell.GetBackColor(), GRID_HEADING_SELECTED);
}

// This fixture fills rows 4 and 5 under fields 1001, 1004 and 1002. Columns 1, 2 and 3 show those
// fields in that order, so the block of columns 1 to 3 by rows 4 to 5 reads a b c over d e f.
class CopyGrid : public testing::Test {
protected:
    void SetUp() override {
        const char* letters[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
        const int fields[3] = {1001, 1004, 1002};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                grid.text[static_cast<size_t>(r + 4)][fields[c]] = letters[r][c];
    }
    TestBaseGrid grid;
};

// Cells are joined with tabs and rows with line feeds, with no line feed after the last row. The
// copy clears the blocks and leaves the current column at 0.
TEST_F(CopyGrid, ABlockIsCopiedWithTabsAndLineFeeds) {
    grid.SelectRange(1, 4, 3, 5);
    grid.CopySelection();
    EXPECT_EQ(grid.GetLastCopiedText(), "a\tb\tc\nd\te\tf");
    EXPECT_EQ(grid.GetMultiSelect()->GetBlockCount(), 0);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
}

// With no block, only the current cell is copied, and it stays current. Inside a block an empty
// cell still adds its tab, so the empty row 6 of columns 2 to 4 gives two tabs.
TEST_F(CopyGrid, WithoutABlockTheCurrentCellAloneIsCopied) {
    grid.GotoCell(2, 5);
    grid.CopySelection();
    EXPECT_EQ(grid.GetLastCopiedText(), "e");
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    EXPECT_EQ(grid.GetCurrentRow(), 5);
    // Cells without a value add nothing, separators stay.
    grid.SelectRange(2, 5, 4, 6);
    EXPECT_EQ(grid.GetSelectionText(), "e\tf\t\n\t\t");
}

// The menu is cleared and refilled with the same two entries each time it opens. A command id the
// grid does not handle is ignored, and ID_GRID_COPY copies the current block.
TEST_F(CopyGrid, ThePopupMenuOffersCopyAndCustomize) {
    EXPECT_TRUE(grid.OnPopupOpening(0, 0, UG_GRID));
    const auto& items = grid.GetPopupMenu()->GetItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].nID, ID_GRID_COPY);
    EXPECT_EQ(items[0].text, "Copy");
    EXPECT_EQ(items[1].nID, ID_GRID_CUSTOMIZE);
    EXPECT_EQ(items[1].text, "Customize");
    grid.OnPopupOpening(0, 0, UG_GRID); // refilled, not appended to
    EXPECT_EQ(grid.GetPopupMenu()->GetMenuItemCount(), 2);

    grid.SelectRange(1, 4, 2, 4);
    grid.OnPopupCommand(0, 0, UG_GRID, 4242); // unknown: ignored
    EXPECT_EQ(grid.GetLastCopiedText(), "");
    grid.OnPopupCommand(0, 0, UG_GRID, ID_GRID_COPY);
    EXPECT_EQ(grid.GetLastCopiedText(), "a\tb");
}

// The test dialog receives all six column names and returns the shown and hidden lists. The grid
// then refills once, keeps only the shown columns in the dialog's order, and re-enables updates. A
// dialog that returns false, or no dialog at all, leaves both the columns and the refill count
// alone.
TEST_F(CopyGrid, CustomizeAppliesTheDialogsListsAndRefillsTheGrid) {
    CStringList seenAll;
    testsupport::SetTestColumnDialog(
        [&](CStringList* hidden, CStringList* shown, CStringList* all) {
            seenAll = *all;
            *shown = {"Name", "Market Cap", "Source"};
            *hidden = {"Buy Qty", "Purchase Date", "Last Price"};
            return true;
        });
    const int refills = grid.refills;
    grid.OnPopupCommand(0, 0, UG_GRID, ID_GRID_CUSTOMIZE);
    EXPECT_EQ(grid.refills, refills + 1);
    EXPECT_EQ(seenAll.size(), 6u);
    EXPECT_EQ(grid.m_columns.FormatPlacement(), "X1000,112,127,1001");
    ASSERT_EQ(grid.GetColumnCount(), 4);
    // Column 2's heading is the dialog's second shown name, so the shown names begin at column 1.
    EXPECT_EQ(grid.QuickGetText(2, -1), "Market Cap");
    EXPECT_TRUE(grid.GetUpdatesEnabled());

    // A cancelled dialog changes nothing.
    testsupport::SetTestColumnDialog([](CStringList* hidden, CStringList* shown, CStringList*) {
        hidden->clear();
        shown->clear();
        return false;
    });
    grid.Customize();
    EXPECT_EQ(grid.refills, refills + 1);
    EXPECT_EQ(grid.m_columns.FormatPlacement(), "X1000,112,127,1001");
    // Without a dialog (headless) neither.
    testsupport::SetTestColumnDialog(nullptr);
    grid.Customize();
    EXPECT_EQ(grid.refills, refills + 1);
}

// OnBeginCellEdit allows only data cells in editable columns: column 2 yes; column 1, the heading
// row -1 and the non-existent column 9 no. A double click opens the editor on an editable current
// cell, filled with that cell's text.
TEST(DGridBase, EditingRulesFollowTheColumnsAndTheRow) {
    TestBaseGrid grid;
    grid.text[2][1004] = "12";
    EXPECT_TRUE(grid.OnBeginCellEdit(2, 2, nullptr));   // Buy Qty
    EXPECT_FALSE(grid.OnBeginCellEdit(1, 2, nullptr));  // Source: not editable
    EXPECT_FALSE(grid.OnBeginCellEdit(2, -1, nullptr)); // heading
    EXPECT_FALSE(grid.OnBeginCellEdit(9, 2, nullptr));  // no column

    // A double click on an editable data cell opens the editor with the cell's text.
    grid.GotoCell(2, 2);
    grid.OnCellDblClick(2, 2, nullptr, nullptr, false);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditCtrl()->GetWindowText(), "12");
    grid.EndEdit(true);
    grid.GotoCell(1, 2);
    grid.OnCellDblClick(1, 2, nullptr, nullptr, false);
    EXPECT_FALSE(grid.IsEditing());
    grid.OnCellDblClick(2, -1, nullptr, nullptr, false);
    EXPECT_FALSE(grid.IsEditing());
}

// A typed key starts an edit only when it is a printable character and the current column is
// editable, and the editor then starts with that character. Tab, escape, return, backspace,
// control codes 1 and 10, and 0x7F start nothing.
TEST(DGridBase, OnlyPrintableKeysStartAnEditWithThemselves) {
    struct Case {
        int col;
        UINT key;
        const char* editor; // null: no edit starts
    };
    const Case cases[] = {
        {2, '5', "5"},         {0, 'a', "a"},           {0, ' ', " "},
        {0, 0xE9, "\xC3\xA9"}, // a non-ASCII character arrives as UTF-8
        {2, VK_TAB, nullptr},  {2, VK_ESCAPE, nullptr}, {2, VK_RETURN, nullptr},
        {2, VK_BACK, nullptr}, {2, 10, nullptr},        {2, 1, nullptr},
        {2, 0x7F, nullptr},    {1, '5', nullptr}, // a column that is not editable
    };
    for (const Case& c : cases) {
        // Each case uses a new grid, so that an edit started by one case cannot carry into the
        // next.
        TestBaseGrid grid;
        grid.GotoCell(c.col, 3);
        // OnCharTyped takes the key by pointer, so a mutable local copy is passed instead of the
        // const case field.
        UINT key = c.key;
        grid.OnCharTyped(&key, false);
        ASSERT_EQ(grid.IsEditing(), c.editor != nullptr) << c.key;
        if (c.editor) {
            EXPECT_EQ(grid.GetEditCtrl()->GetWindowText(), c.editor) << c.key;
        }
    }
}

// SetCellDate stores the number, marks the cell as a time value, and writes its text. The text is
// empty for 0, day-month-year with an abbreviated month for format 0, and COleDateTime's own
// Format result for format 1.
TEST(DGridBase, SetCellDateWritesNumberTextAndType) {
    CUGCell cell;
    cell.SetText("old");
    // Zero clears the old text rather than formatting a date.
    SetCellDate(&cell, 0.0, 0);
    EXPECT_EQ(cell.GetNumber(), 0.0);
    EXPECT_EQ(cell.GetText(), "");
    EXPECT_EQ(cell.GetDataType(), UGCELLDATA_TIME);

    const double march5 = COleDateTime(2007, 3, 5, 0, 0, 0);
    CUGCell d0;
    SetCellDate(&d0, march5, 0);
    EXPECT_EQ(d0.GetText(), "05-Mar-07");
    EXPECT_EQ(d0.GetNumber(), march5);
    EXPECT_EQ(d0.GetDataType(), UGCELLDATA_TIME);
    CUGCell d1;
    SetCellDate(&d1, 367.0, 1);
    EXPECT_EQ(d1.GetText(), COleDateTime(367.0).Format(0, LANG_USER_DEFAULT));
    EXPECT_EQ(d1.GetNumber(), 367.0);
}

// A UGCT_DATETIMEPICKED message from the date-picker type writes the picked date back as
// day-month-year text. Every call returns true, but a different message id or a different cell
// type's index leaves the text untouched.
TEST(DGridBase, APickedDateIsWrittenAsDayMonthYear) {
    TestBaseGrid grid;
    UGDateTimePickerNotify notify;
    notify.m_date = COleDateTime(2011, 7, 5, 0, 0, 0);
    EXPECT_TRUE(grid.OnCellTypeEvent(grid.m_nDatePickerIndex, 3, 1, UGCT_DATETIMEPICKED,
                                     reinterpret_cast<LONG_PTR>(&notify)));
    EXPECT_EQ(notify.m_strText, "05-Jul-11");
    // Other messages and other types are agreed to and leave the text alone.
    notify.m_strText = "keep";
    EXPECT_TRUE(grid.OnCellTypeEvent(grid.m_nDatePickerIndex, 3, 1, 7,
                                     reinterpret_cast<LONG_PTR>(&notify)));
    EXPECT_TRUE(grid.OnCellTypeEvent(grid.m_nSortArrowIndex, 3, 1, UGCT_DATETIMEPICKED,
                                     reinterpret_cast<LONG_PTR>(&notify)));
    EXPECT_EQ(notify.m_strText, "keep");
}

// A press (first argument 1) does nothing, and neither does a release already taken by heading
// sizing (last argument true). A plain release selects every cell in this 5 x 20 grid, columns 0
// to 4 by rows 0 to 19, and repaints the top heading.
TEST(DGridBase, CornerButtonReleaseSelectsEverything) {
    TestBaseGrid grid;
    grid.OnCornerButtonClick(1, nullptr, nullptr, false); // the press
    EXPECT_EQ(grid.GetMultiSelect()->GetBlockCount(), 0);
    grid.OnCornerButtonClick(0, nullptr, nullptr, true); // the press sized the headings
    EXPECT_EQ(grid.GetMultiSelect()->GetBlockCount(), 0);
    const int before = grid.m_CUGTopHdg->GetInvalidateCount();
    grid.OnCornerButtonClick(0, nullptr, nullptr, false);
    int left, right;
    long top, bottom;
    ASSERT_EQ(grid.GetMultiSelect()->GetBlockBounds(&left, &top, &right, &bottom), UG_SUCCESS);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(right, 4);
    EXPECT_EQ(bottom, 19);
    EXPECT_GT(grid.m_CUGTopHdg->GetInvalidateCount(), before);
}

// Moving the current cell repaints both headings. A mouse move over a cell repaints them only
// while the left button is held.
TEST(DGridBase, HeadingsRepaintWhenTheCurrentCellOrADragMoves) {
    TestBaseGrid grid;
    auto counts = [&] {
        return std::make_pair(grid.m_CUGTopHdg->GetInvalidateCount(),
                              grid.m_CUGSideHdg->GetInvalidateCount());
    };
    auto before = counts();
    grid.GotoCell(2, 3);
    EXPECT_GT(counts().first, before.first);
    EXPECT_GT(counts().second, before.second);
    before = counts();
    grid.OnCellMouseMove(2, 3, nullptr, 0, false);
    EXPECT_EQ(counts(), before);
    grid.OnCellMouseMove(2, 3, nullptr, MK_LBUTTON, false);
    EXPECT_GT(counts().first, before.first);
    EXPECT_GT(counts().second, before.second);
}

// Double-clicking a top heading records one sort request for that column, with order 0 and flag
// false.
TEST(DGridBase, AHeadingDoubleClickAsksTheGridToSort) {
    TestBaseGrid grid;
    grid.OnTopHeadingDblClick(3, -1, nullptr, nullptr, false);
    ASSERT_EQ(grid.sorts.size(), 1u);
    EXPECT_EQ(grid.sorts[0].col, 3);
    EXPECT_EQ(grid.sorts[0].order, 0);
    EXPECT_FALSE(grid.sorts[0].flag);
}

// RedrawRows only queues a request: it returns 0 and paints nothing until FlushRowRedraws. The
// flush paints the requests in the order they were queued and then empties the queue. Rows are 20
// pixels high, so row 3 becomes top 60 with height 20, and RedrawRows(5, 2) covers rows 5 to 7:
// top 100, height 60. A duplicate request is painted twice, not merged.
TEST(DGridBaseEdit, QueuedRowsArePaintedInOrderAtTheFlush) {
    TestBaseGrid grid; // rows 20 pixels high under no heading offset in the cell area
    grid.m_CUGGrid->ClearPaintNowRects();
    EXPECT_EQ(grid.RedrawRows(3, 0), 0);
    grid.RedrawRows(3, 0);
    grid.RedrawRows(5, 2);
    EXPECT_TRUE(grid.m_CUGGrid->GetPaintNowRects().empty());
    grid.FlushRowRedraws();
    EXPECT_EQ(grid.GetQueuedRedrawCount(), 0);
    const auto& rects = grid.m_CUGGrid->GetPaintNowRects();
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], rects[1]);
    EXPECT_EQ(rects[0].top, 60);
    EXPECT_EQ(rects[0].Height(), 20);
    EXPECT_EQ(rects[2].top, 100);
    EXPECT_EQ(rects[2].Height(), 60);
    EXPECT_EQ(rects[0].left, 0);
    // A second flush has nothing to paint.
    grid.m_CUGGrid->ClearPaintNowRects();
    grid.FlushRowRedraws();
    EXPECT_TRUE(grid.m_CUGGrid->GetPaintNowRects().empty());
}

// The focus rectangle is drawn when the flushed row holds the current cell (0,4). For row 5, which
// does not hold it, the rectangle is suppressed.
TEST(DGridBaseEdit, TheFocusRectangleIsLeftOutUnlessTheCurrentCellStartsTheBlock) {
    TestBaseGrid grid;
    grid.GotoCell(0, 4);
    grid.RedrawRows(4, 0);
    grid.FlushRowRedraws();
    EXPECT_FALSE(grid.m_CUGGrid->m_bSuppressFocusRect);
    grid.RedrawRows(5, 0);
    grid.FlushRowRedraws();
    EXPECT_TRUE(grid.m_CUGGrid->m_bSuppressFocusRect);
}

} // namespace
