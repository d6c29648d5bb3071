// The program used in this test program (ProgramUseGuiTest.cpp): the grid's rows and cells
// edited, moved, cut and pasted.
#include "support/ProgramUseFixture.h"

namespace testsupport {
namespace {

// ---- Move Row Up and Down

TEST_F(ProgramUse, MovedRowsTakeTheSelectionTheFocusAndTheFieldsPaneWithThem) {
    OpenSample();
    CDGridPFolio* grid = ActiveGrid();
    const int col = grid->FindFieldColumn(FID_BUY_QTY);
    Click(CellScreen(grid, FID_BUY_QTY, 1));
    ASSERT_TRUE(WaitFor([&] { return grid->GetCurrentRow() == 1; }));
    CPalData* dynx = grid->GetRowData(1);
    ASSERT_EQ(dynx->GetSymbol(), "DYNX");
    ASSERT_TRUE(grid->IsSelected(col, 1));

    // The toolbar's Move Row Up button, clicked.
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    const wxRect up = bar.GetToolRect(BCGPToWxId(ID_MOVE_ROW_UP));
    ASSERT_FALSE(up.IsEmpty());
    Click(bar.ClientToScreen(wxPoint(up.x + up.width / 2, up.y + up.height / 2)));
    ASSERT_TRUE(WaitFor([&] { return grid->GetRowData(0) == dynx; }));
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    EXPECT_TRUE(grid->IsSelected(col, 0)) << "the selection follows the row";
    EXPECT_FALSE(grid->IsSelected(col, 1)) << "the selection stays behind";
    EXPECT_TRUE(WaitFor([&] { return Frame().m_wndFieldList.GetCurrentRow() == dynx; }));

    // Edit > Move Row Down, with a block of the row's cells selected (Shift+Right).
    PressKey(WXK_RIGHT, wxMOD_SHIFT);
    ASSERT_TRUE(grid->IsSelected(col + 1, 0));
    ASSERT_TRUE(ChooseMenuItem(ID_MOVE_ROW_DOWN));
    ASSERT_TRUE(WaitFor([&] { return grid->GetRowData(1) == dynx; }));
    EXPECT_EQ(grid->GetCurrentRow(), 1);
    EXPECT_TRUE(grid->IsSelected(col, 1) && grid->IsSelected(col + 1, 1));
    EXPECT_FALSE(grid->IsSelected(col, 0) || grid->IsSelected(col + 1, 0));
    EXPECT_TRUE(WaitFor([&] { return Frame().m_wndFieldList.GetCurrentRow() == dynx; }));
}

// ---- The current cell's colours

TEST_F(ProgramUse, TheCurrentCellDrawsAnAlertSymbolRed) {
    OpenSample();
    CDGridPFolio* grid = ActiveGrid();
    CPalData* acme = grid->GetRowData(0);
    ASSERT_EQ(acme->GetSymbol(), "ACME");
    // A high alert far below any price: the row's alert is hit at the next pass.
    // (The cell may lie beyond the window's right edge: the grid goes to it, as the arrow keys
    // would.)
    const int alertCol = grid->FindFieldColumn(FID_ALERT_HIGH);
    grid->GotoCell(alertCol, 0);
    ASSERT_TRUE(
        WaitFor([&] { return grid->GetCurrentCol() == alertCol && grid->GetCurrentRow() == 0; }));
    FocusAndWait(GridWindow(grid)->GetGridWindow());
    TypeText("1");
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] {
        auto lock = grid->GetGridData()->Lock();
        return acme->HasAlert();
    })) << acme->GetAlertHigh();

    // The Symbol cell becomes the current cell, with no block selected.
    const int col = grid->FindFieldColumn(FID_SYMBOL);
    Click(CellScreen(grid, FID_SYMBOL, 0));
    ASSERT_TRUE(
        WaitFor([&] { return grid->GetCurrentCol() == col && grid->GetCurrentRow() == 0; }));
    ASSERT_TRUE(grid->IsSelected(col, 0));

    // What the grid draws in the cell.
    const wxImage img = testsupport::PaintCellArea(*grid);
    const int red = testsupport::CountCellPixels(
        img, *grid, col, 0, [](int r, int g, int b) { return r > 180 && g < 110 && b < 110; });
    EXPECT_GT(red, 4) << "the symbol is drawn red, not in the current cell's dark text";
}

// ---- The trailing row

TEST_F(ProgramUse, TheTrailingRowShowsWhatItsColumnsFormatsGiveAnEmptyCell) {
    OpenSample("trailing.pwk");
    CDGridPFolio* grid = ActiveGrid();
    ASSERT_NE(grid, nullptr);
    const long trailing = grid->GetNumberRows() - 1;
    ASSERT_EQ(grid->GetRowData(trailing), nullptr);
    const std::pair<int, const char*> cases[] = {
        {FID_GAIN, "0.00"},           {FID_GAIN_PCT, "0.00%"},  {FID_SELL_GAIN, "0.00"},
        {FID_SELL_GAIN_PCT, "0.00%"}, {FID_PURCHASE_PRICE, ""}, {FID_VALUE, ""},
    };
    for (const auto& [field, shown] : cases) {
        SCOPED_TRACE(field);
        // The column scrolled into view from the first row, then the trailing row's cell as
        // the grid draws it: its text and its ink.
        const int col = grid->FindFieldColumn(field);
        grid->GotoCell(col, 0);
        ASSERT_TRUE(
            WaitFor([&] { return grid->GetCurrentCol() == col && grid->GetCurrentRow() == 0; }));
        CUGCell cell;
        grid->ReadCell(col, trailing, &cell);
        EXPECT_EQ(cell.GetText(), shown);
        const wxImage img = testsupport::PaintCellArea(*grid);
        const int ink = testsupport::CountCellPixels(
            img, *grid, col, trailing, [](int r, int g, int b) { return r + g + b < 300; });
        EXPECT_EQ(ink > 0, *shown != '\0') << ink << " dark pixels";
    }
}

// ---- A move after a sort, and Cut and Paste

TEST_F(ProgramCommands, MoveRowUpTakesTheSortArrowAwayOnceTheRowsLeaveItsOrder) {
    OpenSample();
    CDGridPFolio* grid = ActiveGrid();
    const int col = grid->FindFieldColumn(FID_SYMBOL);
    auto arrow = [&] {
        CUGCell heading;
        grid->GetCell(col, -1, &heading);
        return heading.IsPropertySet(UGCELL_CELLTYPE_SET) &&
               heading.GetCellType() == grid->m_nSortArrowIndex;
    };
    ClickRow(1);
    wxWindow* headings = GridWindow(grid)->GetTopHeadingWindow();
    RECT r;
    grid->GetCellRect(col, -1, &r);
    const wxRect cell(headings->ClientToScreen(wxPoint(r.left, r.top)),
                      wxSize(r.right - r.left, r.bottom - r.top));
    testsupport::PaintPending(headings);
    const wxImage unsorted = testsupport::CaptureScreen(cell);

    // Sorted by Symbol, ascending: the order the sample has.
    DoubleClick(HeadingScreen(grid, FID_SYMBOL));
    ASSERT_TRUE(WaitFor(arrow)) << "no sort arrow";
    ASSERT_EQ(Rows(), kSampleRows);
    // DYNX moved above ACME: the rows are out of that order.
    ClickRow(1);
    ASSERT_TRUE(ClickTool(ID_MOVE_ROW_UP));
    ASSERT_TRUE(WaitFor([&] {
        return Rows() == std::vector<std::string>{"DYNX", "ACME", "KSTL"};
    }));
    EXPECT_FALSE(arrow()) << "the arrow stays";
    testsupport::PaintPending(headings);
    EXPECT_TRUE(SamePixels(testsupport::CaptureScreen(cell), unsorted))
        << "the heading is not drawn as before the sort";
}

TEST_F(ProgramCommands, CutAndPasteActOnlyInAnEditorThatShows) {
    OpenSample();
    CDGridPFolio* grid = ActiveGrid();
    auto* view = GridWindow(grid);
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject("12"));
        wxTheClipboard->Close();
    }
    ASSERT_EQ(ClipboardText(), "12");
    auto greyed = [](UINT id) { return MenuItemGreyed(id) && ToolGreyed(id); };
    auto enabled = [](UINT id) { return !MenuItemGreyed(id) && !ToolGreyed(id); };

    // The grid has the keyboard: nothing to cut or paste into.
    ClickRow(1);
    EXPECT_TRUE(greyed(ID_EDIT_CUT));
    EXPECT_TRUE(greyed(ID_EDIT_PASTE));

    // A cell's editor: Paste puts the clipboard's text in, Cut takes the selected text out.
    FocusAndWait(view->GetGridWindow());
    TypeText("7");
    ASSERT_TRUE(WaitFor([&] { return grid->IsEditing() && view->GetEditor()->IsShown(); }));
    EXPECT_TRUE(greyed(ID_EDIT_CUT)) << "nothing selected";
    ASSERT_TRUE(enabled(ID_EDIT_PASTE));
    ASSERT_TRUE(ChooseMenuItem(ID_EDIT_PASTE));
    EXPECT_EQ(view->GetEditor()->GetValue(), "712");
    view->GetEditor()->SelectAll();
    ASSERT_TRUE(enabled(ID_EDIT_CUT));
    ASSERT_TRUE(ChooseMenuItem(ID_EDIT_CUT));
    EXPECT_EQ(view->GetEditor()->GetValue(), "");
    EXPECT_TRUE(WaitFor([] { return ClipboardText() == "712"; }));

    // The grid scrolled sideways until the edited cell is out of view: the user sees the grid
    // and no editor.
    wxScrollBar* bar = view->GetHScrollBar();
    ASSERT_TRUE(bar && bar->IsShownOnScreen());
    const wxRect track = bar->GetScreenRect();
    wxWindow* cells = view->GetGridWindow();
    auto editorOutOfView = [&] {
        return !wxRect(cells->GetClientSize()).Intersects(view->GetEditor()->GetRect());
    };
    for (int i = 0; i < 10 && !editorOutOfView(); ++i) {
        Click(wxPoint(track.GetRight() - track.height, track.y + track.height / 2));
        WaitFor([&] { return grid->GetLeftColumn() > grid->FindFieldColumn(FID_BUY_QTY); }, 2000);
    }
    ASSERT_TRUE(editorOutOfView()) << "the cell stays in view";
    ASSERT_TRUE(grid->IsEditing());
    EXPECT_TRUE(greyed(ID_EDIT_CUT));
    EXPECT_TRUE(greyed(ID_EDIT_PASTE));
    PressKey(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !grid->IsEditing(); }));
}

} // namespace
} // namespace testsupport
