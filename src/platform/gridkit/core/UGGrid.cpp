/*
 * Paints the cell area and handles its mouse and key input. OnPaint draws each visible cell
 * through its cell type; TakeCellLines collects the cells' right and bottom grid lines while a
 * paint runs, and DrawLineRuns draws them afterwards as merged runs, with the focus rectangle
 * last. Mouse presses pass through BeginPress, which ends an open edit and finds the cell, then
 * move the current cell or extend the multi-selection through the control. Keys go to the control
 * and the cell type first; the navigation keys left over move the current cell or the drag corner.
 */
#include "platform/gridkit/core/UGGrid.h"

#include "platform/gridkit/core/UGCtrl.h"

// The range is stored with its ends in order, so (5,9)-(2,3) is kept as (2,3)-(5,9) and IsInvalid
// needs only inclusive bound tests.
void CUGDrawHint::AddHint(int startCol, long startRow, int endCol, long endRow) {
    m_hints.push_back({std::min(startCol, endCol), std::min(startRow, endRow),
                       std::max(startCol, endCol), std::max(startRow, endRow)});
}

bool CUGDrawHint::IsInvalid(int col, long row) const {
    for (const Hint& h : m_hints)
        if (col >= h.startCol && col <= h.endCol && row >= h.startRow && row <= h.endRow)
            return true;
    return false;
}

void CUGGrid::OnPaint(CDC* dc, const RECT* update) {
    CRect area, clip;
    if (!GetPaintArea(update, &area, &clip))
        return;
    const COLORREF back = m_ctrl->GetDefaultBackColor(UG_GRID);
    // The whole clip area gets the grid back colour before any cell draws.
    dc->FillSolidRect(clip, back);
    // The cells do not overlap: each one's area holds this fill until it is drawn.
    dc->SetPlainFill(back);
    // These are the column and row positions that fit the area; entries with no size or outside
    // the clip are skipped below.
    const auto cols = m_ctrl->GetShownColumns(area.Width());
    const auto rows = m_ctrl->GetShownRows(area.Height());
    const int curCol = m_ctrl->GetCurrentCol();
    const long curRow = m_ctrl->GetCurrentRow();
    CRect focus;
    bool focusShown = false;
    // While m_pRunsDC is set, TakeCellLines accepts lines from cell types drawing into this dc,
    // until DrawLineRuns clears it.
    m_pRunsDC = dc;
    // One cell object is reused for every cell read.
    CUGCell cell;
    for (const auto& r : rows) {
        // A row spans [pos, pos+size); for example, a row at 100 that is 20 high is skipped when
        // the clip starts at 120.
        if (r.size <= 0 || r.pos >= clip.bottom || r.pos + r.size <= clip.top)
            continue;
        for (const auto& c : cols) {
            if (c.size <= 0 || c.pos >= clip.right || c.pos + c.size <= clip.left)
                continue;
            const int col = static_cast<int>(c.index);
            CRect rect(c.pos, r.pos, c.pos + c.size, r.pos + r.size);
            m_ctrl->ReadCell(col, r.index, &cell);
            const bool current = col == curCol && r.index == curRow;
            m_ctrl->GetCellTypeObject(cell.GetCellType())
                ->DrawCell(dc, &rect, col, r.index, &cell, m_ctrl->IsSelected(col, r.index),
                           current);
            // The focus rectangle is remembered and drawn after the lines so that they do not
            // cover it.
            if (current) {
                focus = CRect(c.pos, r.pos, c.pos + c.size, r.pos + r.size);
                focusShown = true;
            }
        }
    }
    dc->ClearPlainFill();
    DrawLineRuns(dc);
    // There is no focus rectangle while an edit is open, and the suppression flag lasts for one
    // paint only.
    if (focusShown && !m_bSuppressFocusRect && !m_ctrl->IsEditing())
        m_ctrl->DrawFocusRectangle(dc, &focus);
    m_bSuppressFocusRect = false;
    // The hints are cleared on every paint, whichever cells they named.
    m_drawHint.ClearHints();
}

bool CUGGrid::TakeCellLines(CDC* dc, const RECT& rect, COLORREF color) {
    // Only lines for the dc this grid is painting into are taken; false leaves the line to the
    // caller.
    if (dc != m_pRunsDC || !dc)
        return false;
    // An empty rectangle has no lines but still counts as taken.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return true;
    // The right line is column x = right-1 over [top, bottom) and the bottom line is row y =
    // bottom-1 over [left, right); cells stacked one above the other join a run, so [0,20) then
    // [20,40) become [0,40).
    m_columnRuns[{rect.right - 1, color}].Add(rect.top, rect.bottom);
    m_rowRuns[{rect.bottom - 1, color}].Add(rect.left, rect.right);
    return true;
}

void CUGGrid::DrawLineRuns(CDC* dc) {
    // Cleared first so that no line offered after this point is taken for a paint that is already
    // drawing.
    m_pRunsDC = nullptr;
    // Each cell's right line was drawn before its bottom line: the columns' runs go first.
    for (const auto& [key, runs] : m_columnRuns) {
        const CPen pen(PS_SOLID, 1, key.second);
        for (const auto& [from, to] : runs.spans)
            dc->DrawLine(key.first, from, key.first, to, pen);
    }
    for (const auto& [key, runs] : m_rowRuns) {
        const CPen pen(PS_SOLID, 1, key.second);
        for (const auto& [from, to] : runs.spans)
            dc->DrawLine(from, key.first, to, key.first, pen);
    }
    // Emptied so that the next paint starts with no runs.
    m_columnRuns.clear();
    m_rowRuns.clear();
}

void CUGGrid::PaintRectNow(const RECT* rect) {
    // Nothing is painted while updates are off.
    if (!m_ctrl->GetUpdatesEnabled())
        return;
    CRect area;
    GetClientRect(&area);
    CRect r = area;
    // A null rect paints the whole client area; a rectangle wholly outside it paints nothing.
    if (rect && !r.IntersectRect(area, *rect))
        return;
    // With a window peer, the area is invalidated and updated at once; headless, it is recorded
    // for GetPaintNowRects.
    if (m_pPeer) {
        m_pPeer->Invalidate(&r, false);
        m_pPeer->Update();
    } else {
        m_paintNowRects.push_back(r);
    }
}

int CUGGrid::GetCellFromPoint(int x, int y, int* col, long* row, RECT* rect) const {
    CRect area;
    GetClientRect(&area);
    if (x < 0 || y < 0 || x >= area.right || y >= area.bottom)
        return UG_ERROR;
    // Finds the first shown row that holds y, then the first column that holds x; entries with no
    // size are skipped, so hidden rows and columns are never hit.
    for (const auto& r : m_ctrl->GetShownRows(area.Height())) {
        if (r.size <= 0 || y < r.pos || y >= r.pos + r.size)
            continue;
        for (const auto& c : m_ctrl->GetShownColumns(area.Width())) {
            if (c.size <= 0 || x < c.pos || x >= c.pos + c.size)
                continue;
            *col = static_cast<int>(c.index);
            *row = r.index;
            if (rect)
                *rect = CRect(c.pos, r.pos, c.pos + c.size, r.pos + r.size);
            return UG_SUCCESS;
        }
    }
    return UG_ERROR;
}

bool CUGGrid::BeginPress(UINT nFlags, CPoint point, int* col, long* row, RECT* rect) {
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (!HasFocus())
        SetFocus();
    // If ending the edit is refused, the press is cancelled.
    if (m_ctrl->IsEditing() && m_ctrl->EndEdit(false) != UG_SUCCESS)
        return false;
    return GetCellFromPoint(point.x, point.y, col, row, rect) == UG_SUCCESS;
}

void CUGGrid::OnLButtonDown(UINT nFlags, CPoint point) {
    int col;
    long row;
    CRect before;
    if (!BeginPress(nFlags, point, &col, &row, &before))
        return;
    const CUGGridInfo& gi = *m_ctrl->m_GI;
    // Recorded before any move, so it tells whether the press landed on the cell that was already
    // current.
    m_ctrl->SetPressOnCurrentCell(col == gi.m_currentCol && row == gi.m_currentRow);
    const bool multi = gi.m_multiSelectFlag;
    // Shift extends the selection from the current cell without moving it. Otherwise the press
    // moves the current cell, and Ctrl adds a new block beside the existing ones instead of
    // replacing them.
    if (multi && (nFlags & MK_SHIFT)) {
        if (gi.m_multiSelect->GetBlockCount() == 0)
            gi.m_multiSelect->BeginBlock(gi.m_currentCol, gi.m_currentRow);
        gi.m_multiSelect->ExtendBlock(col, row);
        m_ctrl->SetDragCell(col, row);
    } else {
        // A refused move ends the press with no capture and no click notification.
        if (m_ctrl->GotoCell(col, row) != UG_SUCCESS)
            return;
        if (multi) {
            if (!(nFlags & MK_CONTROL))
                gi.m_multiSelect->ClearBlocks();
            gi.m_multiSelect->BeginBlock(col, row);
        }
    }
    m_bLButtonDown = true;
    // Capture keeps the moves and the release coming here while the button is down, for drag
    // selection.
    SetCapture();
    m_ctrl->RedrawGrid();
    // Moving there may have scrolled a cell shown in part into view: the press stays with
    // the cell pressed, at the same spot of it.
    CRect rect;
    if (m_ctrl->GetCellRect(col, row, &rect) != UG_SUCCESS)
        return;
    // The point moves by as much as the cell did: with the cell's left edge at 90 before and 60
    // after scrolling, a press at x 100 becomes 70, still 10 pixels into the cell.
    point.x += rect.left - before.left;
    point.y += rect.top - before.top;
    NotifyClick(m_ctrl, &CUGCtrl::OnCellClick, col, row, true, &rect, &point);
}

void CUGGrid::OnLButtonUp(UINT nFlags, CPoint point) {
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    // A release with no press started here, such as one whose press was refused, sends no click.
    if (!m_bLButtonDown)
        return;
    m_bLButtonDown = false;
    ReleaseCapture();
    ClickCellAt(m_ctrl, &CUGCtrl::OnCellClick, point, false);
}

void CUGGrid::OnLButtonDblClk(UINT nFlags, CPoint point) {
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    DblClickCellAt(m_ctrl, &CUGCtrl::OnCellDblClick, point);
}

void CUGGrid::OnRButtonDown(UINT nFlags, CPoint point) {
    int col;
    long row;
    CRect rect;
    if (!BeginPress(nFlags, point, &col, &row, &rect))
        return;
    // A click outside the selection moves there; inside it the selection stays for the menu.
    if (!m_ctrl->IsSelected(col, row) && m_ctrl->GotoCell(col, row) == UG_SUCCESS) {
        const CUGGridInfo& gi = *m_ctrl->m_GI;
        if (gi.m_multiSelectFlag) {
            gi.m_multiSelect->ClearBlocks();
            gi.m_multiSelect->BeginBlock(col, row);
        }
        m_ctrl->RedrawGrid();
        // The hit is read again at the same point because the move may have scrolled; if nothing
        // is found, the earlier values stay.
        GetCellFromPoint(point.x, point.y, &col, &row, &rect);
    }
    // The notification and the menu come whether or not the move happened.
    m_ctrl->OnCellRClick(col, row, 1, &rect, &point, false);
    m_ctrl->ShowPopupMenu(col, row, UG_GRID, this, point);
}

void CUGGrid::ExtendTo(int col, long row) {
    const CUGGridInfo& gi = *m_ctrl->m_GI;
    // Moving within the same cell as the drag corner does nothing.
    if (col == gi.m_dragCol && row == gi.m_dragRow)
        return;
    if (gi.m_multiSelect->GetBlockCount() == 0)
        gi.m_multiSelect->BeginBlock(gi.m_currentCol, gi.m_currentRow);
    gi.m_multiSelect->ExtendBlock(col, row);
    m_ctrl->SetDragCell(col, row);
    m_ctrl->EnsureVisible(col, row);
    m_ctrl->RedrawGrid();
}

void CUGGrid::OnMouseMove(UINT nFlags, CPoint point) {
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    int col;
    long row;
    const bool onCell = GetCellFromPoint(point.x, point.y, &col, &row) == UG_SUCCESS;
    const CUGGridInfo& gi = *m_ctrl->m_GI;
    // Drag selection needs a press that started here, the button still down and multi-select on.
    if (m_bLButtonDown && (nFlags & MK_LBUTTON) && gi.m_multiSelectFlag) {
        if (onCell) {
            ExtendTo(col, row);
        } else if (gi.m_numberCols > 0 && gi.m_numberRows > 0) {
            // Outside the area: one step further in that direction, so the view scrolls.
            CRect area;
            GetClientRect(&area);
            int c = gi.m_dragCol;
            long r = gi.m_dragRow;
            // Below the area, the selection extends to GetBottomRow, capped at the last row; above
            // it, to the row before the top row but never into the locked rows. ExtendTo's
            // EnsureVisible then scrolls.
            if (point.y >= area.bottom)
                r = std::min(gi.m_numberRows - 1, m_ctrl->GetBottomRow());
            else if (point.y < 0)
                r = std::max(gi.m_numLockRows, gi.m_topRow - 1);
            if (point.x >= area.right)
                c = std::min(gi.m_numberCols - 1, m_ctrl->GetRightColumn());
            else if (point.x < 0)
                c = std::max(gi.m_numLockCols, gi.m_leftCol - 1);
            ExtendTo(c, r);
        }
    }
    // Cell mouse-move notifications come on every move over a cell, whether dragging or not.
    if (onCell)
        m_ctrl->OnCellMouseMove(col, row, &point, nFlags, false);
}

bool CUGGrid::OnKeyDown(UINT nChar, UINT nFlags) {
    const bool shift = nFlags & MK_SHIFT, control = nFlags & MK_CONTROL;
    SetMessageKeyState(shift, control);
    // While an edit is open, the editor gets the keys.
    if (m_ctrl->IsEditing())
        return false;
    UINT key = nChar;
    // The control's handler may change the key, or set it to 0 to consume it.
    m_ctrl->OnGridKeyPressed(&key, false);
    if (key == 0)
        return true;
    const CUGGridInfo& gi = *m_ctrl->m_GI;
    CUGCellType* type = CurrentCellType();
    if (!type)
        return false;
    // The cell type sees the key next; returning true or zeroing the key consumes it.
    if (type->OnKeyDown(gi.m_currentCol, gi.m_currentRow, &key) || key == 0)
        return true;
    const bool extend = shift && gi.m_multiSelectFlag;
    // When extending, the move starts from the drag corner, so repeated Shift+arrows grow the
    // selection from the same anchor.
    int col = extend ? gi.m_dragCol : gi.m_currentCol;
    long row = extend ? gi.m_dragRow : gi.m_currentRow;
    const long lastRow = gi.m_numberRows - 1;
    const int lastCol = gi.m_numberCols - 1;
    // For example, top row 10 and bottom row 30 make a page of 20 rows; a page is never less than
    // 1.
    const long page = std::max(1L, m_ctrl->GetBottomRow() - gi.m_topRow);
    switch (key) {
    case VK_LEFT:
        col = control ? 0 : col - 1;
        break;
    case VK_RIGHT:
        col = control ? lastCol : col + 1;
        break;
    case VK_UP:
        row = control ? 0 : row - 1;
        break;
    case VK_DOWN:
        row = control ? lastRow : row + 1;
        break;
    case VK_HOME:
        if (control)
            row = 0;
        else
            col = 0;
        break;
    case VK_END:
        if (control)
            row = lastRow;
        else
            col = lastCol;
        break;
    case VK_PRIOR:
        row -= page;
        // The view scrolls by the same page as the cell, so the cell keeps its place on screen.
        m_ctrl->SetTopRow(gi.m_topRow - page);
        break;
    case VK_NEXT:
        row += page;
        m_ctrl->SetTopRow(gi.m_topRow + page);
        break;
    // Other keys are left to the window.
    default:
        return false;
    }
    // Clamping keeps an arrow at the edge in place; Left at column 0 stays at 0.
    col = std::clamp(col, 0, lastCol);
    row = std::clamp(row, 0L, lastRow);
    m_ctrl->MoveCurrentCellByKey(col, row, extend);
    // A jump to the start that lands in the locked part brings the scrolled part back to its
    // start too, as in a spreadsheet.
    if ((key == VK_HOME || (control && key == VK_LEFT)) && gi.m_dragCol < gi.m_numLockCols)
        m_ctrl->SetLeftColumn(gi.m_numLockCols);
    if (control && (key == VK_HOME || key == VK_UP) && gi.m_dragRow < gi.m_numLockRows)
        m_ctrl->SetTopRow(gi.m_numLockRows);
    return true;
}

bool CUGGrid::OnChar(UINT nChar, UINT nFlags) {
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (m_ctrl->IsEditing())
        return false;
    UINT key = nChar;
    m_ctrl->OnCharTyped(&key, false);
    // A zeroed character was consumed by the control and does not reach the cell type.
    if (key == 0)
        return true;
    if (CUGCellType* type = CurrentCellType())
        type->OnCharDown(m_ctrl->GetCurrentCol(), m_ctrl->GetCurrentRow(), &key);
    // Every character that gets this far is reported as used.
    return true;
}

CUGCellType* CUGGrid::CurrentCellType() {
    if (m_ctrl->GetColumnCount() == 0 || m_ctrl->GetRowCount() == 0)
        return nullptr;
    CUGCell cell;
    // The current cell's properties are read to find its cell type.
    m_ctrl->ReadCell(m_ctrl->GetCurrentCol(), m_ctrl->GetCurrentRow(), &cell);
    return m_ctrl->GetCellTypeObject(cell.GetCellType());
}
