// The current cell and the selection.
#include "platform/gridkit/core/UGCtrl.h"

// ---- Current cell and selection

int CUGCtrl::GotoCell(int col, long row) {
    if (!IsValidCell(col, row))
        return UG_ERROR;
    // An open edit must end first; if ending it is refused, the move is refused too with
    // UG_REFUSED and the current cell stays.
    if (m_edit.IsOpen() && EndEdit(false) != UG_SUCCESS)
        return UG_REFUSED;
    // Ending the edit may have removed the cell's row or column.
    if (!IsValidCell(col, row))
        return UG_ERROR;
    CUGGridInfo& gi = *m_pGI;
    const int oldCol = gi.m_currentCol;
    const long oldRow = gi.m_currentRow;
    // Moving to the cell that is already current still resets the drag corner and scrolls to it,
    // but asks no permission and sends no change notifications.
    if (col == oldCol && row == oldRow) {
        gi.m_dragCol = col;
        gi.m_dragRow = row;
        EnsureVisible(col, row);
        return UG_SUCCESS;
    }
    // OnCanMoveCell can veto the move before any state changes.
    if (!OnCanMoveCell(oldCol, oldRow, col, row))
        return UG_REFUSED;
    gi.m_currentCol = col;
    gi.m_currentRow = row;
    gi.m_dragCol = col;
    gi.m_dragRow = row;
    // The column notification, then the row one, each only when it changed; the cell notification
    // comes on every real move.
    if (col != oldCol)
        OnCurrentColumnChanged(oldCol, col);
    if (row != oldRow)
        OnCurrentRowChanged(oldRow, row);
    OnCurrentCellChanged(oldCol, col, oldRow, row);
    EnsureVisible(col, row);
    RedrawGrid();
    return UG_SUCCESS;
}

void CUGCtrl::MoveCurrentCellByKey(int col, long row, bool extend) {
    CUGGridInfo& gi = *m_pGI;
    // Extending leaves the current cell in place and moves only the drag corner; with no block
    // yet, a block is first begun at the current cell so that the selection runs from it.
    if (extend && gi.m_multiSelectFlag) {
        if (gi.m_multiSelect->GetBlockCount() == 0)
            gi.m_multiSelect->BeginBlock(gi.m_currentCol, gi.m_currentRow);
        gi.m_multiSelect->ExtendBlock(col, row);
        gi.m_dragCol = col;
        gi.m_dragRow = row;
        EnsureVisible(col, row);
        // The headings mark the selected columns and rows.
        RedrawGrid();
        return;
    }
    // A refused move leaves the selection as it was.
    if (GotoCell(col, row) != UG_SUCCESS)
        return;
    // A plain move restarts the selection as a single block at the new cell.
    if (gi.m_multiSelectFlag) {
        gi.m_multiSelect->ClearBlocks();
        gi.m_multiSelect->BeginBlock(col, row);
    }
    RedrawGrid();
}

// Sets only the drag corner, with no redraw and no notifications.
void CUGCtrl::SetDragCell(int col, long row) {
    m_pGI->m_dragCol = col;
    m_pGI->m_dragRow = row;
}

// Moves the current cell without the checks, notifications, scrolling or redraw of GotoCell.
void CUGCtrl::PlaceCurrentCell(int col, long row) {
    m_pGI->m_currentCol = col;
    m_pGI->m_currentRow = row;
}

int CUGCtrl::SetMultiSelectMode(bool on) {
    m_pGI->m_multiSelectFlag = on;
    // Turning the mode off also drops the blocks, so IsSelected falls back to the current cell.
    if (!on)
        m_pGI->m_multiSelect->ClearBlocks();
    return UG_SUCCESS;
}

int CUGCtrl::SelectRange(int startCol, long startRow, int endCol, long endRow) {
    const CUGGridInfo& gi = *m_pGI;
    // An empty grid has no cell to clamp to.
    if (gi.m_numberCols == 0 || gi.m_numberRows == 0)
        return UG_ERROR;
    auto clampCol = [&](int c) { return std::clamp(c, 0, gi.m_numberCols - 1); };
    auto clampRow = [&](long r) { return std::clamp(r, 0L, gi.m_numberRows - 1); };
    // Replaces any selection with one clamped block; it does not check m_multiSelectFlag or move
    // the current cell.
    gi.m_multiSelect->ClearBlocks();
    gi.m_multiSelect->BeginBlock(clampCol(startCol), clampRow(startRow));
    gi.m_multiSelect->ExtendBlock(clampCol(endCol), clampRow(endRow));
    RedrawGrid();
    return UG_SUCCESS;
}

void CUGCtrl::ClearSelections() {
    m_pGI->m_multiSelect->ClearBlocks();
    RedrawGrid();
}

bool CUGCtrl::IsSelected(int col, long row) const {
    const CUGMultiSelect& ms = *m_pGI->m_multiSelect;
    // With no blocks, only the current cell counts as selected.
    if (ms.GetBlockCount() == 0)
        return col == m_pGI->m_currentCol && row == m_pGI->m_currentRow;
    return ms.IsSelected(col, row);
}

int CUGCtrl::GetFirstSelectedCell(int* col, long* row) const {
    const CUGMultiSelect& ms = *m_pGI->m_multiSelect;
    // With no blocks, the current cell is the first and only selected cell, and
    // GetNextSelectedCell then returns UG_ERROR, which ends the walk.
    if (ms.GetBlockCount() == 0) {
        if (m_pGI->m_numberCols == 0 || m_pGI->m_numberRows == 0)
            return UG_ERROR;
        *col = m_pGI->m_currentCol;
        *row = m_pGI->m_currentRow;
        return UG_SUCCESS;
    }
    return ms.GetFirstSelected(col, row);
}

int CUGCtrl::GetNextSelectedCell(int* col, long* row) const {
    const CUGMultiSelect& ms = *m_pGI->m_multiSelect;
    if (ms.GetBlockCount() == 0)
        return UG_ERROR;
    return ms.GetNextSelected(col, row);
}
