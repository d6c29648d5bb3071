/*
 * Implements the shared grid base. OnGridCreated makes the font, registers the sort-arrow and
 * date-picker cell types, creates both heading windows and the border pen, then calls
 * SetupDefaultCells, which each sheet setup calls again. OnPrepareCell numbers the side heading
 * and tints every cell whose row or column holds a selection, using IsRowOrColumnSelected and
 * BlendColors. The popup menu routes to CopySelection and to Customize, which rewrites m_columns
 * and refills the rows. CDGridBaseEdit allows edits only where m_columns says a column is
 * editable, and queues row repaints until FlushRowRedraws.
 */
#include "grid/DGridBase.h"

#include "grid/ExcelHeadings.h"
#include "platform/ole/OleDateTime.h"
#include "platform/ui/UiServices.h"

#include <algorithm>

bool ShowGridPrefsDlg(CStringList* hidden, CStringList* shown, CStringList* all) {
    return GetUiServices().ShowColumnDialog(hidden, shown, all);
}

void SetCellDate(CUGCell* cell, double date, int style) {
    // A date of 0.0 means no date: the number is 0 and the text stays empty.
    if (date == 0.0) {
        cell->SetNumber(0.0);
        cell->SetText("");
    } else {
        cell->SetNumber(date);
        const COleDateTime when(date);
        // Any style other than 0 uses the user's default locale format.
        cell->SetText(style == 0 ? when.Format("%d-%b-%y") : when.Format(0, LANG_USER_DEFAULT));
    }
    cell->SetDataType(UGCELLDATA_TIME);
}

// ---- CDGridBase

CDGridBase::CDGridBase() = default;
CDGridBase::~CDGridBase() = default;

void CDGridBase::OnGridCreated() {
    CreateGridFont();
    m_nHeadingFont = m_nGridFont;
    // The returned indices are kept so that OnCellTypeEvent can tell which cell type raised an
    // event.
    m_nSortArrowIndex = AddCellType(&m_sortArrow);
    m_nDatePickerIndex = AddCellType(&m_datePicker);
    auto* top = new CExcelTopHdg;
    top->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), this, IDC_GRID_TOPHEADING);
    SetTopHeadingWindow(top);
    auto* side = new CExcelSideHdg;
    side->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), this, IDC_GRID_SIDEHEADING);
    SetSideHeadingWindow(side);
    // The default cells receive the pen's address, so the pen is created before SetupDefaultCells
    // and is kept as a member.
    m_borderPen.CreatePen(PS_SOLID, 1, GRID_BORDER_COLOR);
    SetupDefaultCells();
}

void CDGridBase::OnSheetSetup(int) {
    SetupDefaultCells();
}

void CDGridBase::SetupDefaultCells() {
    CUGCell cell;
    GetHeadingDefault(&cell);
    cell.SetBorder(12);
    cell.SetBackColor(GRID_HEADING_BACK);
    cell.SetBorderColor(&m_borderPen);
    SetHeadingDefault(&cell);
    GetGridDefault(&cell);
    cell.SetFont(GetFont(m_nGridFont));
    cell.SetBorderColor(&m_borderPen);
    cell.SetBorder(12);
    SetGridDefault(&cell);
    // The heading default is read back a second time so that the heading font is applied on top of
    // the border settings already stored.
    GetHeadingDefault(&cell);
    cell.SetFont(GetFont(m_nHeadingFont));
    SetHeadingDefault(&cell);
    EnableDefaultCellBorders(false);
    SetMultiSelectMode(true);
    SetDoubleBufferMode(true);
    SetVScrollMode(1);
    SetHScrollMode(1);
    SetUserSizingMode(2);
}

void CDGridBase::OnColumnSized(int col, int* width) {
    m_columns.RecordColumnWidth(col, width);
}

// The headings are repainted so that their selected tint follows the current cell and the
// selection.
void CDGridBase::InvalidateHeadings() {
    if (m_CUGTopHdg)
        m_CUGTopHdg->Invalidate();
    if (m_CUGSideHdg)
        m_CUGSideHdg->Invalidate();
}

void CDGridBase::OnCurrentColumnChanged(int, int) {
    InvalidateHeadings();
}

void CDGridBase::OnCurrentRowChanged(long, long) {
    InvalidateHeadings();
}

void CDGridBase::OnCellMouseMove(int, long, POINT*, UINT nFlags, bool) {
    // A move with the left button held is a drag that changes the selection, so the headings must
    // repaint.
    if (nFlags & MK_LBUTTON)
        InvalidateHeadings();
}

void CDGridBase::OnTopHeadingDblClick(int col, long, RECT*, POINT*, bool) {
    SortByColumn(col, 0, false);
}

void CDGridBase::OnCornerButtonClick(int updn, RECT*, POINT*, bool processed) {
    // The corner button acts only on button-up and only when nothing else has processed the click;
    // it then selects every cell.
    if (updn || processed)
        return;
    SelectRange(0, 0, GetColumnCount() - 1, GetRowCount() - 1);
    InvalidateHeadings();
}

void CDGridBase::OnGridKeyPressed(UINT*, bool) {}

void CDGridBase::OnCharTyped(UINT*, bool) {}

bool CDGridBase::IsRowOrColumnSelected(int col, long row) const {
    // The same answer as walking every selected cell for one in this row or column, worked
    // out from the blocks' bounds: a paint of a large selection costs what any paint costs.
    const CUGMultiSelect& ms = *GetMultiSelect();
    // With no selected blocks, only the current cell counts as selected, so its row and column are
    // highlighted. An empty grid highlights nothing.
    if (ms.GetBlockCount() == 0) {
        if (GetColumnCount() == 0 || GetRowCount() == 0)
            return false;
        return row == GetCurrentRow() || col == GetCurrentCol();
    }
    for (const CUGMultiSelect::Block& b : ms.GetBlocks())
        if ((row >= b.Top() && row <= b.Bottom()) || (col >= b.Left() && col <= b.Right()))
            return true;
    return false;
}

void CDGridBase::OnPrepareCell(int col, long row, CUGCell* cell) {
    // The side heading (col -1) shows row numbers starting at 1: row 0 shows 1.
    if (col == -1 && row >= 0) {
        cell->SetDecimals(0);
        cell->SetNumber(row + 1);
    }
    // A printed page shows no selection.
    if (IsPrintingPage() || !IsRowOrColumnSelected(col, row))
        return;
    // Data cells get blended highlight colours. Heading cells get the fixed selected colour, and
    // only when the grid has rows.
    if (col >= 0 && row >= 0) {
        cell->SetHBackColor(BlendColors(cell->GetBackColor(), GRID_SELECT_BLEND, 0.6));
        cell->SetHTextColor(BlendColors(cell->GetTextColor(), cell->GetHTextColor(), 0.2));
    } else if (GetRowCount() > 0) {
        cell->SetBackColor(GRID_HEADING_SELECTED);
    }
}

// min and max compare the whole COLORREF, not each channel. So a channel of the lower value can be
// larger, and then it moves down toward the other value. Example: a = 0, b = 0xFF, factor 0.6. The
// red channel becomes 0 + int(0.6 * 255) = 153.
COLORREF CDGridBase::BlendColors(COLORREF a, COLORREF b, double factor) {
    const COLORREF lower = std::min(a, b), higher = std::max(a, b);
    COLORREF result = 0;
    // Shifts 0, 8 and 16 cover the three colour channels; the top byte of the result stays 0.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int l = static_cast<int>((lower >> shift) & 0xFF);
        const int h = static_cast<int>((higher >> shift) & 0xFF);
        const int channel = l + static_cast<int>(factor * (h - l));
        result |= static_cast<COLORREF>(channel & 0xFF) << shift;
    }
    return result;
}

bool CDGridBase::OnCellTypeEvent(long typeIndex, int, long, long msg, LONG_PTR param) {
    if (typeIndex == m_nDatePickerIndex)
        return OnDatePicked(msg, param);
    return true;
}

bool CDGridBase::OnDatePicked(long msg, LONG_PTR param) {
    if (msg == UGCT_DATETIMEPICKED && param) {
        auto* notify = reinterpret_cast<UGDateTimePickerNotify*>(param);
        // The picked date gets the same "%d-%b-%y" text that SetCellDate gives with style 0.
        notify->m_strText = COleDateTime(notify->m_date).Format("%d-%b-%y");
    }
    return true;
}

bool CDGridBase::OnBeginCellEdit(int, long, CWnd*) {
    return true;
}

bool CDGridBase::OnEndCellEdit(int, long, CWnd*, LPCTSTR, bool) {
    return true;
}

bool CDGridBase::OnPopupOpening(int, long, int) {
    EmptyMenu();
    AddMenuItem(ID_GRID_COPY, "Copy");
    AddMenuItem(ID_GRID_CUSTOMIZE, "Customize");
    return true;
}

void CDGridBase::OnPopupCommand(int, long, int, UINT item) {
    if (item == ID_GRID_COPY)
        CopySelection();
    else if (item == ID_GRID_CUSTOMIZE)
        Customize();
}

COLORREF CDGridBase::GetDefaultBackColor(int) {
    return RGB(255, 255, 255);
}

void CDGridBase::DrawFocusRectangle(CDC* dc, RECT* rect) {
    CRect r(*rect);
    r.right -= 1;
    r.bottom -= 1;
    dc->DrawFocusRect(r);
}

void CDGridBase::SortByColumn(int, int, bool) {}

void CDGridBase::RefillRows() {}

std::string CDGridBase::GetSelectionText() {
    std::string text;
    int col;
    long row;
    long previousRow = 0;
    bool first = true;
    CUGCell cell;
    for (int rc = GetFirstSelectedCell(&col, &row); rc == UG_SUCCESS;
         rc = GetNextSelectedCell(&col, &row)) {
        // The separator depends only on whether this cell's row matches the previous cell's row.
        // Cells (0,0), (1,0), (0,1) holding a, b, c give "a\tb\nc".
        if (!first)
            text += row == previousRow ? '\t' : '\n';
        first = false;
        previousRow = row;
        ReadCell(col, row, &cell);
        text += cell.GetText();
    }
    return text;
}

void CDGridBase::CopySelection() {
    CopyTextToClipboard(GetSelectionText());
    ClearSelections();
    RedrawGrid();
}

void CDGridBase::Customize() {
    CStringList hidden, shown, all;
    m_columns.GetCustomizeLists(hidden, shown, all);
    // A cancelled dialog leaves the columns and the rows untouched.
    if (!ShowGridPrefsDlg(&hidden, &shown, &all))
        return;
    m_columns.ApplyCustomizeLists(hidden, shown);
    const int sheet = GetCurrentSheet();
    // Updates are off while the rows are rebuilt. The current sheet is selected again so that the
    // view returns to it.
    EnableUpdates(false);
    RefillRows();
    SelectSheet(sheet, true);
    EnableUpdates(true);
    RedrawGrid();
}

int CDGridBase::FindFieldColumn(int nFieldId) const {
    return m_columns.GetFieldPosition(nFieldId);
}

int CDGridBase::GetColumnField(int col) const {
    return m_columns.GetFieldAtPosition(col);
}

// ---- CDGridBaseEdit

CDGridBaseEdit::~CDGridBaseEdit() = default;

bool CDGridBaseEdit::OnBeginCellEdit(int col, long row, CWnd*) {
    // Heading rows (row below 0) never open an edit.
    return row >= 0 && m_columns.IsColumnEditable(GetColumnField(col));
}

void CDGridBaseEdit::OnCellDblClick(int col, long row, RECT*, POINT*, bool) {
    if (row >= 0 && m_columns.IsColumnEditable(GetColumnField(col)))
        BeginEdit();
}

void CDGridBaseEdit::OnCharTyped(UINT* vcKey, bool) {
    // Enter, Tab, Escape, Backspace and the other control characters move or cancel; none
    // of them may become the text of a cell.
    const UINT key = *vcKey;
    if (key < 0x20 || key == 0x7F)
        return;
    BeginEditWithKey(key);
}

int CDGridBaseEdit::RedrawRows(int firstRow, int furtherRows) {
    // The values are pushed in the order the RowRedrawNode fields are declared: furtherRows first,
    // then firstRow.
    m_redrawQueue.push_back({furtherRows, firstRow});
    return 0;
}

void CDGridBaseEdit::FlushRowRedraws() {
    std::vector<RowRedrawNode> queue;
    // The member is emptied before painting starts, so rows queued during the paint wait for the
    // next flush.
    queue.swap(m_redrawQueue);
    for (const RowRedrawNode& node : queue) {
        const long first = node.nFirstRow;
        // Example: first row 5 with 2 further rows repaints rows 5 to 7.
        const long last = first + node.nFurtherRows;
        RECT rect;
        // A block whose rectangle cannot be obtained is skipped and stays unpainted.
        if (GetRangeRect(0, first, GetColumnCount(), last, &rect) != UG_SUCCESS)
            continue;
        m_CUGGrid->m_drawHint.AddHint(0, first, GetColumnCount(), last);
        // The next focus rectangle is suppressed unless the current cell is column 0 of this
        // block's first row.
        if (!(GetCurrentCol() == 0 && GetCurrentRow() == first))
            SuppressNextFocusRect();
        m_CUGGrid->PaintRectNow(&rect);
    }
}
