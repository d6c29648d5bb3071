#include "grid/ExcelHeadings.h"

#include "platform/gridkit/core/UGCtrl.h"

namespace {

// Both headings select whole lines of the grid: rows on the side, columns on top.

// The line under pos: sizes are added from 0 at the heading's start in display order (the
// locked lines, then the lines from the first one shown up to end) until the total exceeds
// pos; -1 when no line does.
long LineAt(const CUGCtrl& ctrl, bool rows, int pos, long end) {
    const CUGGridInfo& gi = *ctrl.m_GI;
    const long locked = rows ? gi.m_numLockRows : gi.m_numLockCols;
    const long first = rows ? gi.m_topRow : gi.m_leftCol;
    auto size = [&](long line) {
        return rows ? ctrl.GetRowHeight(line) : ctrl.GetColumnWidth(static_cast<int>(line));
    };
    long total = 0;
    for (long line = 0; line < locked; ++line) {
        total += size(line);
        if (total > pos)
            return line;
    }
    for (long line = first; line < end; ++line) {
        total += size(line);
        if (total > pos)
            return line;
    }
    return -1;
}

long LineCount(const CUGCtrl& ctrl, bool rows) {
    return rows ? ctrl.GetRowCount() : ctrl.GetColumnCount();
}

// The last cell of a line: the last column of a row, the last row of a column.
int LastColOf(const CUGCtrl& ctrl, bool rows, long line) {
    return rows ? std::max(0, ctrl.GetColumnCount() - 1) : static_cast<int>(line);
}
long LastRowOf(const CUGCtrl& ctrl, bool rows, long line) {
    return rows ? line : std::max(0L, ctrl.GetRowCount() - 1);
}

// The current block's moving corner goes to the end of the line, so that it spans whole
// lines.
void ExtendToLine(CUGCtrl& ctrl, bool rows, long line) {
    ctrl.GetMultiSelect()->ExtendBlock(LastColOf(ctrl, rows, line), LastRowOf(ctrl, rows, line));
}

// A press on a line's heading: Shift widens the selection from the current block's first
// line, Ctrl adds a block, neither starts again; the line becomes part of the block.
void SelectLine(CUGCtrl& ctrl, bool rows, long line, UINT nFlags) {
    CUGMultiSelect& ms = *ctrl.GetMultiSelect();
    if (nFlags & MK_SHIFT) {
        int left, right;
        long top, bottom;
        if (ms.GetBlockBounds(&left, &top, &right, &bottom) == UG_SUCCESS &&
            (rows ? left : top) != 0) {
            if (rows)
                ms.BeginBlock(0, top);
            else
                ms.BeginBlock(left, 0);
        }
    } else {
        // The current cell is written directly: no move notification, no scrolling.
        ctrl.PlaceCurrentCell(rows ? 0 : static_cast<int>(line), rows ? line : 0);
        if (!(nFlags & MK_CONTROL))
            ms.ClearBlocks();
        ms.BeginBlock(ctrl.GetCurrentCol(), ctrl.GetCurrentRow());
    }
    ExtendToLine(ctrl, rows, line);
}

// A drag onto a line other than the last one reached extends the block to it: true.
bool DragToLine(CUGCtrl& ctrl, bool rows, long line, long last) {
    if (line < 0 || line == last)
        return false;
    ExtendToLine(ctrl, rows, line);
    ctrl.RedrawGrid();
    return true;
}

// Keyboard extensions continue from the end of the line under the release.
void ReleaseOnLine(CUGCtrl& ctrl, bool rows, long line) {
    if (line < 0)
        return;
    ctrl.SetDragCell(LastColOf(ctrl, rows, line), LastRowOf(ctrl, rows, line));
}

} // namespace

// ---- Side heading

void CExcelSideHdg::OnLButtonDown(UINT nFlags, CPoint point) {
    if (BeginPress(point))
        return;
    if (m_bSelecting || !m_ctrl->GetMultiSelectMode()) {
        ClickCell(true, point);
        return;
    }
    m_bSelecting = true;
    SetCapture();
    const long r = LineAt(*m_ctrl, true, point.y, LineCount(*m_ctrl, true));
    if (r < 0)
        return;
    SelectLine(*m_ctrl, true, r, nFlags);
    m_nLastRow = r;
    m_ctrl->RedrawGrid();
}

void CExcelSideHdg::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bSelecting) {
        CUGSideHdg::OnMouseMove(nFlags, point);
        return;
    }
    // Only the rows shown whole.
    const long r = LineAt(*m_ctrl, true, point.y, m_ctrl->GetBottomRow());
    if (DragToLine(*m_ctrl, true, r, m_nLastRow))
        m_nLastRow = r;
}

void CExcelSideHdg::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!m_bSelecting) {
        CUGSideHdg::OnLButtonUp(nFlags, point);
        return;
    }
    m_bSelecting = false;
    m_nLastRow = -1;
    ReleaseCapture();
    ReleaseOnLine(*m_ctrl, true, LineAt(*m_ctrl, true, point.y, LineCount(*m_ctrl, true)));
}

// ---- Top heading

void CExcelTopHdg::OnLButtonDown(UINT nFlags, CPoint point) {
    if (BeginPress(point))
        return;
    if (m_bSelecting || !m_ctrl->GetMultiSelectMode() || m_ctrl->m_GI->m_enableColumnMoving) {
        ClickCell(true, point);
        return;
    }
    m_bSelecting = true;
    SetCapture();
    const long c = LineAt(*m_ctrl, false, point.x, LineCount(*m_ctrl, false));
    if (c < 0)
        return;
    SelectLine(*m_ctrl, false, c, nFlags);
    m_nLastCol = static_cast<int>(c);
    m_ctrl->RedrawGrid();
}

void CExcelTopHdg::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bSelecting) {
        CUGTopHdg::OnMouseMove(nFlags, point);
        return;
    }
    // Every column up to the last, shown or not.
    const long c = LineAt(*m_ctrl, false, point.x, LineCount(*m_ctrl, false));
    if (DragToLine(*m_ctrl, false, c, m_nLastCol))
        m_nLastCol = static_cast<int>(c);
}

void CExcelTopHdg::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!m_bSelecting) {
        CUGTopHdg::OnLButtonUp(nFlags, point);
        ReleaseCapture();
        return;
    }
    m_bSelecting = false;
    m_nLastCol = -1;
    ReleaseCapture();
    ReleaseOnLine(*m_ctrl, false, LineAt(*m_ctrl, false, point.x, LineCount(*m_ctrl, false)));
}
