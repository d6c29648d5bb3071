#include "grid/ExcelHeadings.h"

#include "platform/gridkit/core/UGCtrl.h"

// ---- Side heading

long CExcelSideHdg::RowAt(int y) const {
    const CUGGridInfo& gi = *m_ctrl->m_GI;
    long total = 0;
    for (long r = 0; r < gi.m_numLockRows; ++r) {
        total += m_ctrl->GetRowHeight(r);
        if (total > y)
            return r;
    }
    for (long r = gi.m_topRow; r < gi.m_numberRows; ++r) {
        total += m_ctrl->GetRowHeight(r);
        if (total > y)
            return r;
    }
    return -1;
}

long CExcelSideHdg::WholeRowAt(int y) const {
    const CUGGridInfo& gi = *m_ctrl->m_GI;
    long total = 0;
    for (long r = 0; r < gi.m_numLockRows; ++r) {
        total += m_ctrl->GetRowHeight(r);
        if (total > y)
            return r;
    }
    const long bottom = m_ctrl->GetBottomRow();
    for (long r = m_ctrl->GetTopRow(); r < bottom; ++r) {
        total += m_ctrl->GetRowHeight(r);
        if (total > y)
            return r;
    }
    return -1;
}

void CExcelSideHdg::OnLButtonDown(UINT nFlags, CPoint point) {
    if (!m_ctrl->m_CUGGrid->HasFocus())
        m_ctrl->m_CUGGrid->SetFocus();
    if (m_canSize) {
        StartSizing(point);
        return;
    }
    CUGGridInfo& gi = *m_ctrl->m_GI;
    if (m_bSelecting || !gi.m_multiSelectFlag) {
        ClickCell(true, point);
        return;
    }
    m_bSelecting = true;
    SetCapture();
    const long r = RowAt(point.y);
    if (r < 0)
        return;
    CUGMultiSelect& ms = *gi.m_multiSelect;
    if (nFlags & MK_SHIFT) {
        int left, right;
        long top, bottom;
        if (ms.GetBlockBounds(&left, &top, &right, &bottom) == UG_SUCCESS && left != 0)
            ms.BeginBlock(0, top);
    } else {
        // The current cell is written directly: no move notification, no scrolling.
        gi.m_currentCol = 0;
        gi.m_currentRow = r;
        if (!(nFlags & MK_CONTROL))
            ms.ClearBlocks();
        ms.BeginBlock(0, r);
    }
    ms.ExtendBlock(std::max(0, gi.m_numberCols - 1), r);
    m_nLastRow = r;
    m_ctrl->RedrawGrid();
}

void CExcelSideHdg::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bSelecting) {
        CUGSideHdg::OnMouseMove(nFlags, point);
        return;
    }
    const long r = WholeRowAt(point.y);
    if (r < 0 || r == m_nLastRow)
        return;
    CUGGridInfo& gi = *m_ctrl->m_GI;
    gi.m_multiSelect->ExtendBlock(std::max(0, gi.m_numberCols - 1), r);
    m_nLastRow = r;
    m_ctrl->RedrawGrid();
}

void CExcelSideHdg::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!m_bSelecting) {
        CUGSideHdg::OnLButtonUp(nFlags, point);
        return;
    }
    m_bSelecting = false;
    m_nLastRow = -1;
    ReleaseCapture();
    const long r = RowAt(point.y);
    if (r >= 0) {
        CUGGridInfo& gi = *m_ctrl->m_GI;
        gi.m_dragCol = std::max(0, gi.m_numberCols - 1);
        gi.m_dragRow = r;
    }
}

// ---- Top heading

int CExcelTopHdg::ColAt(int x) const {
    const CUGGridInfo& gi = *m_ctrl->m_GI;
    long total = 0;
    for (int c = 0; c < gi.m_numLockCols; ++c) {
        total += m_ctrl->GetColumnWidth(c);
        if (total > x)
            return c;
    }
    for (int c = gi.m_leftCol; c < gi.m_numberCols; ++c) {
        total += m_ctrl->GetColumnWidth(c);
        if (total > x)
            return c;
    }
    return -1;
}

void CExcelTopHdg::OnLButtonDown(UINT nFlags, CPoint point) {
    if (!m_ctrl->m_CUGGrid->HasFocus())
        m_ctrl->m_CUGGrid->SetFocus();
    if (m_canSize) {
        StartSizing(point);
        return;
    }
    CUGGridInfo& gi = *m_ctrl->m_GI;
    if (m_bSelecting || !gi.m_multiSelectFlag || gi.m_enableColumnMoving) {
        ClickCell(true, point);
        return;
    }
    m_bSelecting = true;
    SetCapture();
    const int c = ColAt(point.x);
    if (c < 0)
        return;
    CUGMultiSelect& ms = *gi.m_multiSelect;
    if (nFlags & MK_SHIFT) {
        int left, right;
        long top, bottom;
        if (ms.GetBlockBounds(&left, &top, &right, &bottom) == UG_SUCCESS && top != 0)
            ms.BeginBlock(left, 0);
    } else {
        gi.m_currentCol = c;
        gi.m_currentRow = 0;
        if (!(nFlags & MK_CONTROL))
            ms.ClearBlocks();
        ms.BeginBlock(c, 0);
    }
    ms.ExtendBlock(c, std::max(0L, gi.m_numberRows - 1));
    m_nLastCol = c;
    m_ctrl->RedrawGrid();
}

void CExcelTopHdg::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bSelecting) {
        CUGTopHdg::OnMouseMove(nFlags, point);
        return;
    }
    const int c = ColAt(point.x);
    if (c < 0 || c == m_nLastCol)
        return;
    CUGGridInfo& gi = *m_ctrl->m_GI;
    gi.m_multiSelect->ExtendBlock(c, std::max(0L, gi.m_numberRows - 1));
    m_nLastCol = c;
    m_ctrl->RedrawGrid();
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
    const int c = ColAt(point.x);
    if (c >= 0) {
        CUGGridInfo& gi = *m_ctrl->m_GI;
        gi.m_dragCol = c;
        gi.m_dragRow = std::max(0L, gi.m_numberRows - 1);
    }
}
