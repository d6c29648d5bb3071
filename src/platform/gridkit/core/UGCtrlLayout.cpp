// The control's side of layout: it keeps its layout (UGLayout.h) on the current sheet, moves
// the parts to the layout's rectangles, sizes columns and rows, scrolls, and redraws.
#include "platform/gridkit/core/UGCtrl.h"

// The layout takes the new client size first, so the relayout below computes every part's
// rectangle from it and keeps an open editor over its cell.
void CUGCtrl::SetViewSize(int cx, int cy) {
    m_layout.SetViewSize(cx, cy);
    LayoutChildWindows();
}

void CUGCtrl::SetScrollBarSize(int vScrollWidth, int hScrollHeight) {
    m_layout.SetScrollBarSize(vScrollWidth, hScrollHeight);
    LayoutChildWindows();
}

long CUGCtrl::GetMaxTopRow() const {
    return m_layout.GetMaxTopRow();
}

int CUGCtrl::GetMaxLeftColumn() const {
    return m_layout.GetMaxLeftColumn();
}

// Arrange has to come first: the part rectangles, the maximum top row and left column that
// ClampState relies on, and the editor's cell rectangle all come from it. The corner's width
// equals the side heading's width and its height the top heading's height, so a heading (and the
// corner) is shown only while it takes room.
void CUGCtrl::LayoutChildWindows() {
    m_layout.Arrange();
    const CRect corner = m_layout.GetCornerRect();
    const int sw = corner.Width(), th = corner.Height();
    m_CUGGrid->MoveWindow(m_layout.GetGridRect());
    m_CUGTopHdg->MoveWindow(m_layout.GetTopHeadingRect(), th > 0);
    m_CUGSideHdg->MoveWindow(m_layout.GetSideHeadingRect(), sw > 0);
    m_CUGCnrBtn->MoveWindow(corner, sw > 0 && th > 0);
    ClampState();
    NotifyLayout();
    if (!m_bDestroying)
        RepositionEditor();
}

int CUGCtrl::Relayout(bool bRedraw) {
    LayoutChildWindows();
    if (bRedraw)
        RedrawGrid();
    return UG_SUCCESS;
}

void CUGCtrl::NotifyLayout() {
    if (m_pView && !m_bDestroying)
        m_pView->OnLayout();
}

// Keeps the sheet's state within the counts and the layout just arranged. Lock counts stay between
// 0 and the counts; the current and drag cells stay in range, or at 0 when there are no rows or
// columns. The top row and left column stay between the locked lines and their maximum. For
// example, with 2 locked rows, a maximum top row of 7 and a top row of 9, the top row becomes 7
// and OnTopRowChanged(9, 7) follows. While the control is being destroyed, it changes the values
// without telling the grid.
void CUGCtrl::ClampState() {
    CUGGridInfo& gi = *m_pGI;
    gi.m_numLockCols = std::clamp(gi.m_numLockCols, 0, gi.m_numberCols);
    gi.m_numLockRows = std::clamp(gi.m_numLockRows, 0L, gi.m_numberRows);
    gi.m_currentCol = std::clamp(gi.m_currentCol, 0, std::max(0, gi.m_numberCols - 1));
    gi.m_currentRow = std::clamp(gi.m_currentRow, 0L, std::max(0L, gi.m_numberRows - 1));
    gi.m_dragCol = std::clamp(gi.m_dragCol, 0, std::max(0, gi.m_numberCols - 1));
    gi.m_dragRow = std::clamp(gi.m_dragRow, 0L, std::max(0L, gi.m_numberRows - 1));
    // std::clamp needs its low bound at or below its high bound, so the maximum is raised to at
    // least the locked count.
    long top =
        std::clamp(gi.m_topRow, gi.m_numLockRows, std::max(gi.m_numLockRows, GetMaxTopRow()));
    int left =
        std::clamp(gi.m_leftCol, gi.m_numLockCols, std::max(gi.m_numLockCols, GetMaxLeftColumn()));
    if (top != gi.m_topRow) {
        long old = gi.m_topRow;
        gi.m_topRow = top;
        if (!m_bDestroying)
            OnTopRowChanged(old, top);
    }
    if (left != gi.m_leftCol) {
        int old = gi.m_leftCol;
        gi.m_leftCol = left;
        if (!m_bDestroying)
            OnLeftColumnChanged(old, left);
    }
}

// ---- Sizes

int CUGCtrl::SetColumnWidth(int col, int width) {
    // Column -1 goes straight to the side heading width, without OnColumnSized.
    if (col == -1)
        return SetSideHeadingWidth(width);
    if (col < 0 || col >= m_pGI->m_numberCols || width < 0)
        return UG_ERROR;
    // OnColumnSized may rewrite w; a negative answer becomes width 0.
    int w = width;
    OnColumnSized(col, &w);
    SetColumnWidthQuiet(col, std::max(0, w));
    return UG_SUCCESS;
}

// Sets a width without any notification. An out-of-range data column is ignored silently;
// otherwise the parts are laid out again and everything repaints.
void CUGCtrl::SetColumnWidthQuiet(int col, int width) {
    if (col == -1) {
        m_pGI->m_sideHdgWidth = std::max(0, width);
    } else {
        if (col < 0 || col >= m_pGI->m_numberCols)
            return;
        m_pGI->m_colWidths[static_cast<size_t>(col)] = std::max(0, width);
    }
    LayoutChildWindows();
    RedrawGrid();
}

int CUGCtrl::GetColumnWidth(int col) const {
    return m_layout.GetColumnWidth(col);
}

// With uniform heights, sizing any row changes the default height, so every row follows. Without
// them, sizing fails when no per-row heights are kept, which happens once the row count passed
// UG_MAX_SIZED_ROWS.
int CUGCtrl::SetRowHeight(long row, int height) {
    if (row == -1)
        return SetTopHeadingHeight(height);
    CUGGridInfo& gi = *m_pGI;
    if (row < 0 || row >= gi.m_numberRows || height < 0)
        return UG_ERROR;
    if (gi.m_uniformRowHeightFlag)
        gi.m_defRowHeight = height;
    else if (gi.m_rowHeights.empty())
        return UG_ERROR;
    else
        gi.m_rowHeights[static_cast<size_t>(row)] = height;
    return Relayout(true);
}

// Negative heights become 0 here, where SetRowHeight would reject them.
void CUGCtrl::SetRowHeightQuiet(long row, int height) {
    if (row == -1)
        SetTopHeadingHeight(height);
    else
        SetRowHeight(row, std::max(0, height));
}

int CUGCtrl::GetRowHeight(long row) const {
    return m_layout.GetRowHeight(row);
}

// There is no relayout here: the default width counts only for columns created later.
int CUGCtrl::SetDefColWidth(int width) {
    if (width < 0)
        return UG_ERROR;
    m_pGI->m_defColWidth = width;
    return UG_SUCCESS;
}

int CUGCtrl::SetDefRowHeight(int height) {
    if (height < 0)
        return UG_ERROR;
    m_pGI->m_defRowHeight = height;
    return Relayout(true);
}

// Turning uniform heights on drops the per-row heights. Turning them off rebuilds them at the
// default height when their count does not match the row count, unless there are more than
// UG_MAX_SIZED_ROWS rows.
int CUGCtrl::SetUniformRowHeight(bool flag) {
    CUGGridInfo& gi = *m_pGI;
    gi.m_uniformRowHeightFlag = flag;
    if (flag || gi.m_numberRows > UG_MAX_SIZED_ROWS)
        gi.m_rowHeights.clear();
    else if (gi.m_rowHeights.size() != static_cast<size_t>(gi.m_numberRows))
        gi.m_rowHeights.assign(static_cast<size_t>(gi.m_numberRows), gi.m_defRowHeight);
    return Relayout(true);
}

int CUGCtrl::SetTopHeadingHeight(int height) {
    if (height < 0)
        return UG_ERROR;
    m_pGI->m_topHdgHeight = height;
    return Relayout(true);
}

int CUGCtrl::SetSideHeadingWidth(int width) {
    if (width < 0)
        return UG_ERROR;
    m_pGI->m_sideHdgWidth = width;
    return Relayout(true);
}

// The left column moves up to at least the locked count, so scrolling resumes right after the
// locked columns. For example, locking 3 while the left column is 1 makes it 3. The relayout's
// ClampState may then lower it to the maximum left column.
int CUGCtrl::SetLockedColumns(int count) {
    if (count < 0 || count > m_pGI->m_numberCols)
        return UG_ERROR;
    m_pGI->m_numLockCols = count;
    m_pGI->m_leftCol = std::max(m_pGI->m_leftCol, count);
    return Relayout(true);
}

int CUGCtrl::SetLockedRows(long count) {
    if (count < 0 || count > m_pGI->m_numberRows)
        return UG_ERROR;
    m_pGI->m_numLockRows = count;
    m_pGI->m_topRow = std::max(m_pGI->m_topRow, count);
    return Relayout(true);
}

// ---- Scrolling

long CUGCtrl::GetBottomRow() const {
    return m_layout.GetBottomRow();
}

int CUGCtrl::GetRightColumn() const {
    return m_layout.GetRightColumn();
}

// first is the sheet's own field, so it changes before the notification runs and the grid sees the
// new value. For example, wanted 50, locked 2 and last 40 give 40. When the value does not change,
// nothing is notified or repainted. With updates off, nothing is repainted.
template <class T>
int CUGCtrl::ScrollTo(T& first, T wanted, T locked, T last, void (CUGCtrl::*changed)(T, T),
                      CWnd* heading) {
    const T to = std::clamp(wanted, locked, std::max(locked, last));
    if (to == first)
        return UG_SUCCESS;
    const T old = first;
    first = to;
    (this->*changed)(old, to);
    NotifyLayout();
    RepositionEditor();
    // Passing the side heading means rows scrolled. When the view cannot move the drawn pixels,
    // the cell area and that heading repaint in full.
    if (m_bUpdates && !MoveDrawnCells(heading == m_CUGSideHdg, old, to)) {
        m_CUGGrid->Invalidate();
        heading->Invalidate();
    }
    return UG_SUCCESS;
}

// The layout gives the pixel shift and the locked extent that must stay in place. The view moves
// only the scrolled pixels, vertically for rows and horizontally for columns.
bool CUGCtrl::MoveDrawnCells(bool rows, long oldFirst, long newFirst) {
    if (!m_pView || m_bDestroying)
        return false;
    int by = 0, locked = 0;
    if (!m_layout.GetScrollShift(rows, oldFirst, newFirst, &by, &locked))
        return false;
    return rows ? m_pView->ScrollCells(0, by, 0, locked) : m_pView->ScrollCells(by, 0, locked, 0);
}

int CUGCtrl::SetTopRow(long row) {
    return ScrollTo(m_pGI->m_topRow, row, m_pGI->m_numLockRows, GetMaxTopRow(),
                    &CUGCtrl::OnTopRowChanged, m_CUGSideHdg);
}

int CUGCtrl::SetLeftColumn(int col) {
    return ScrollTo(m_pGI->m_leftCol, col, m_pGI->m_numLockCols, GetMaxLeftColumn(),
                    &CUGCtrl::OnLeftColumnChanged, m_CUGTopHdg);
}

bool CUGCtrl::IsValidCell(int col, long row) const {
    return col >= 0 && col < m_pGI->m_numberCols && row >= 0 && row < m_pGI->m_numberRows;
}

// Locked rows and columns are always shown, so they never cause a scroll. A line before the first
// shown one becomes the first. A line at or past the bottom row or right column (the first that
// does not fit whole) scrolls forward just far enough to end there, and never backward.
int CUGCtrl::EnsureVisible(int col, long row) {
    const CUGGridInfo& gi = *m_pGI;
    if (!IsValidCell(col, row))
        return UG_ERROR;
    if (row >= gi.m_numLockRows) {
        if (row < gi.m_topRow) {
            SetTopRow(row);
        } else if (row >= GetBottomRow()) {
            const long t = m_layout.TopRowEndingAt(row);
            if (t > gi.m_topRow)
                SetTopRow(t);
        }
    }
    if (col >= gi.m_numLockCols) {
        if (col < gi.m_leftCol) {
            SetLeftColumn(col);
        } else if (col >= GetRightColumn()) {
            const int l = m_layout.LeftColumnEndingAt(col);
            if (l > gi.m_leftCol)
                SetLeftColumn(l);
        }
    }
    return UG_SUCCESS;
}

// ---- Redraw and geometry

void CUGCtrl::RedrawGrid() {
    if (!m_bUpdates || m_bDestroying)
        return;
    m_CUGGrid->Invalidate();
    m_CUGTopHdg->Invalidate();
    m_CUGSideHdg->Invalidate();
    m_CUGCnrBtn->Invalidate();
}

void CUGCtrl::RedrawCell(int col, long row) {
    RedrawRange(col, row, col, row);
}

void CUGCtrl::RedrawRow(long row) {
    // With no columns the range is still column 0, so its rectangle comes from GetRangeRect as for
    // any other range.
    RedrawRange(0, row, std::max(0, m_pGI->m_numberCols - 1), row);
}

void CUGCtrl::RedrawCol(int col) {
    RedrawRange(col, 0, col, std::max(0L, m_pGI->m_numberRows - 1));
}

// A negative start stands for heading cells: row -1 repaints the top heading and column -1 the
// side heading. The corner button is not repainted. For cells in the cell area, the rectangle is
// clamped to the area shown, so a range scrolled out of view repaints nothing.
void CUGCtrl::RedrawRange(int startCol, long startRow, int endCol, long endRow) {
    if (!m_bUpdates || m_bDestroying)
        return;
    if (startRow < 0 || startCol < 0) {
        // Heading cells: their heading windows.
        if (startRow < 0)
            m_CUGTopHdg->Invalidate();
        if (startCol < 0)
            m_CUGSideHdg->Invalidate();
        return;
    }
    CRect rect;
    if (GetRangeRect(startCol, startRow, endCol, endRow, &rect) == UG_SUCCESS &&
        !rect.IsRectEmpty())
        m_CUGGrid->InvalidateRect(&rect);
}

std::vector<CUGCtrl::ShownLine> CUGCtrl::GetShownColumns(int extent) const {
    return m_layout.GetShownColumns(extent);
}

std::vector<CUGCtrl::ShownLine> CUGCtrl::GetShownRows(int extent) const {
    return m_layout.GetShownRows(extent);
}

int CUGCtrl::GetColumnLeft(int col) const {
    return m_layout.GetColumnLeft(col);
}

int CUGCtrl::GetRowTop(long row) const {
    return m_layout.GetRowTop(row);
}

int CUGCtrl::GetCellRect(int col, long row, RECT* rect) const {
    return m_layout.GetCellRect(col, row, rect);
}

int CUGCtrl::GetRangeRect(int startCol, long startRow, int endCol, long endRow, RECT* rect) const {
    return m_layout.GetRangeRect(startCol, startRow, endCol, endRow, rect);
}
