#include "platform/gridkit/core/UGHeadings.h"

#include "platform/gridkit/core/UGCtrl.h"

#include <cstdlib>

namespace {

// Sizing edges lie less than this many pixels from the edge.
constexpr int kEdge = 3;

void PaintHeadingCell(CUGCtrl* ctrl, CDC* dc, int col, long row, const RECT& rect) {
    CUGCell cell;
    ctrl->ReadCell(col, row, &cell);
    RECT rc = rect;
    ctrl->GetCellTypeObject(cell.GetCellType())->DrawCell(dc, &rc, col, row, &cell, 0, 0);
}

} // namespace

// ---- Top heading

void CUGTopHdg::OnPaint(CDC* dc, const RECT* update) {
    CRect area;
    GetClientRect(&area);
    CRect clip = area;
    if (update && !clip.IntersectRect(area, *update))
        return;
    dc->FillSolidRect(clip, m_ctrl->GetDefaultBackColor(UG_TOPHEADING));
    for (const auto& c : m_ctrl->GetShownColumns(area.Width())) {
        if (c.size <= 0 || c.pos >= clip.right || c.pos + c.size <= clip.left)
            continue;
        PaintHeadingCell(m_ctrl, dc, static_cast<int>(c.index), -1,
                         CRect(c.pos, 0, c.pos + c.size, area.Height()));
    }
}

int CUGTopHdg::GetCellFromPoint(int x, int y, int* col, long* row, RECT* rect) const {
    CRect area;
    GetClientRect(&area);
    if (y < 0 || y >= m_ctrl->GetTopHeadingHeight() || x < 0)
        return UG_ERROR;
    for (const auto& c : m_ctrl->GetShownColumns(area.Width())) {
        if (c.size <= 0 || x < c.pos || x >= c.pos + c.size)
            continue;
        *col = static_cast<int>(c.index);
        *row = -1;
        if (rect)
            *rect = CRect(c.pos, 0, c.pos + c.size, m_ctrl->GetTopHeadingHeight());
        return UG_SUCCESS;
    }
    return UG_ERROR;
}

void CUGTopHdg::TrackSizingEdge(CPoint point) {
    m_canSize = false;
    CRect area;
    GetClientRect(&area);
    int best = kEdge - 1;
    // Ties go to the later column, so that a column sized to 0 can be widened again.
    for (const auto& c : m_ctrl->GetShownColumns(area.Width())) {
        int d = std::abs(point.x - (c.pos + c.size));
        if (d <= best && m_ctrl->OnCanSizeColumn(static_cast<int>(c.index))) {
            best = d;
            m_canSize = true;
            m_sizingCol = static_cast<int>(c.index);
        }
    }
    if (!m_canSize && m_ctrl->GetTopHeadingHeight() - point.y < kEdge && point.y >= 0 &&
        m_ctrl->OnCanSizeTopHeading()) {
        m_canSize = true;
        m_sizingCol = -1;
    }
    SetCursor(!m_canSize ? UG_CURSOR_ARROW
                         : (m_sizingCol >= 0 ? UG_CURSOR_SIZEWE : UG_CURSOR_SIZENS));
}

void CUGTopHdg::StartSizing(CPoint point) {
    m_isSizing = true;
    SetCapture();
    m_sizingStartPos = m_sizingCol >= 0 ? point.x : point.y;
    m_sizingStartSize =
        m_sizingCol >= 0 ? m_ctrl->GetColumnWidth(m_sizingCol) : m_ctrl->GetTopHeadingHeight();
    m_sizingSize = m_sizingStartSize;
}

void CUGTopHdg::ContinueSizing(CPoint point) {
    int pos = m_sizingCol >= 0 ? point.x : point.y;
    int size = std::max(0, m_sizingStartSize + pos - m_sizingStartPos);
    if (m_sizingCol >= 0) {
        m_ctrl->NoteSizeOffer(m_sizingCol, -1, &size, true);
        m_ctrl->OnColumnSizing(m_sizingCol, &size);
        m_sizingSize = std::max(0, size);
        if (m_ctrl->m_GI->m_userSizingMode == 2)
            m_ctrl->SetColumnWidthQuiet(m_sizingCol, m_sizingSize);
    } else {
        m_ctrl->OnTopHeadingSizing(&size);
        m_sizingSize = std::max(0, size);
        m_ctrl->SetTopHeadingHeight(m_sizingSize);
    }
}

void CUGTopHdg::EndSizing(CPoint point) {
    int pos = m_sizingCol >= 0 ? point.x : point.y;
    int size = std::max(0, m_sizingStartSize + pos - m_sizingStartPos);
    m_isSizing = false;
    ReleaseCapture();
    if (m_sizingCol >= 0) {
        m_ctrl->NoteSizeOffer(m_sizingCol, -1, &size, true);
        m_ctrl->OnColumnSized(m_sizingCol, &size);
        m_ctrl->SetColumnWidthQuiet(m_sizingCol, std::max(0, size));
    } else {
        m_ctrl->OnTopHeadingSized(&size);
        m_ctrl->SetTopHeadingHeight(std::max(0, size));
    }
    m_ctrl->m_CUGGrid->Invalidate();
    m_ctrl->LayoutChildWindows();
}

void CUGTopHdg::ClickCell(bool pressed, CPoint point) {
    int col;
    long row;
    CRect rect;
    if (GetCellFromPoint(point.x, point.y, &col, &row, &rect) != UG_SUCCESS)
        return;
    CUGCell cell;
    m_ctrl->ReadCell(col, row, &cell);
    bool processed = m_ctrl->GetCellTypeObject(cell.GetCellType())
                         ->OnCellClick(col, row, pressed, &rect, &point);
    m_ctrl->OnTopHeadingClick(col, row, pressed ? 1 : 0, &rect, &point, processed);
}

void CUGTopHdg::OnMouseMove(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (m_isSizing)
        ContinueSizing(point);
    else if (!(nFlags & MK_LBUTTON))
        TrackSizingEdge(point);
}

void CUGTopHdg::OnLButtonDown(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (!m_ctrl->m_CUGGrid->HasFocus())
        m_ctrl->m_CUGGrid->SetFocus();
    if (m_canSize) {
        StartSizing(point);
        return;
    }
    ClickCell(true, point);
}

void CUGTopHdg::OnLButtonUp(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (m_isSizing) {
        EndSizing(point);
        return;
    }
    ClickCell(false, point);
}

void CUGTopHdg::OnLButtonDblClk(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (m_canSize || m_isSizing)
        return;
    int col;
    long row;
    CRect rect;
    if (GetCellFromPoint(point.x, point.y, &col, &row, &rect) != UG_SUCCESS)
        return;
    CUGCell cell;
    m_ctrl->ReadCell(col, row, &cell);
    bool processed =
        m_ctrl->GetCellTypeObject(cell.GetCellType())->OnCellDblClick(col, row, &rect, &point);
    m_ctrl->OnTopHeadingDblClick(col, row, &rect, &point, processed);
}

void CUGTopHdg::OnRButtonDown(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    int col;
    long row;
    CRect rect;
    if (GetCellFromPoint(point.x, point.y, &col, &row, &rect) != UG_SUCCESS)
        return;
    m_ctrl->OnTopHeadingRClick(col, row, 1, &rect, &point, false);
    m_ctrl->ShowPopupMenu(col, row, UG_TOPHEADING, this, point);
}

// ---- Side heading

void CUGSideHdg::OnPaint(CDC* dc, const RECT* update) {
    CRect area;
    GetClientRect(&area);
    CRect clip = area;
    if (update && !clip.IntersectRect(area, *update))
        return;
    dc->FillSolidRect(clip, m_ctrl->GetDefaultBackColor(UG_SIDEHEADING));
    for (const auto& r : m_ctrl->GetShownRows(area.Height())) {
        if (r.size <= 0 || r.pos >= clip.bottom || r.pos + r.size <= clip.top)
            continue;
        PaintHeadingCell(m_ctrl, dc, -1, r.index, CRect(0, r.pos, area.Width(), r.pos + r.size));
    }
}

int CUGSideHdg::GetCellFromPoint(int x, int y, int* col, long* row, RECT* rect) const {
    CRect area;
    GetClientRect(&area);
    if (x < 0 || x >= m_ctrl->GetSideHeadingWidth() || y < 0)
        return UG_ERROR;
    for (const auto& r : m_ctrl->GetShownRows(area.Height())) {
        if (r.size <= 0 || y < r.pos || y >= r.pos + r.size)
            continue;
        *col = -1;
        *row = r.index;
        if (rect)
            *rect = CRect(0, r.pos, m_ctrl->GetSideHeadingWidth(), r.pos + r.size);
        return UG_SUCCESS;
    }
    return UG_ERROR;
}

void CUGSideHdg::TrackSizingEdge(CPoint point) {
    m_canSize = false;
    CRect area;
    GetClientRect(&area);
    int best = kEdge - 1;
    // Ties go to the later row: when the row below has height 0, that row is taken.
    for (const auto& r : m_ctrl->GetShownRows(area.Height())) {
        int d = std::abs(point.y - (r.pos + r.size));
        if (d <= best && m_ctrl->OnCanSizeRow(r.index)) {
            best = d;
            m_canSize = true;
            m_sizingRow = r.index;
        }
    }
    if (!m_canSize && m_ctrl->GetSideHeadingWidth() - point.x < kEdge && point.x >= 0 &&
        m_ctrl->OnCanSizeSideHeading()) {
        m_canSize = true;
        m_sizingRow = -1;
    }
    SetCursor(!m_canSize ? UG_CURSOR_ARROW
                         : (m_sizingRow >= 0 ? UG_CURSOR_SIZENS : UG_CURSOR_SIZEWE));
}

void CUGSideHdg::StartSizing(CPoint point) {
    m_isSizing = true;
    SetCapture();
    m_sizingStartPos = m_sizingRow >= 0 ? point.y : point.x;
    m_sizingStartSize =
        m_sizingRow >= 0 ? m_ctrl->GetRowHeight(m_sizingRow) : m_ctrl->GetSideHeadingWidth();
    m_sizingSize = m_sizingStartSize;
}

void CUGSideHdg::ContinueSizing(CPoint point) {
    int pos = m_sizingRow >= 0 ? point.y : point.x;
    int size = std::max(0, m_sizingStartSize + pos - m_sizingStartPos);
    if (m_sizingRow >= 0) {
        m_ctrl->NoteSizeOffer(-1, m_sizingRow, &size, false);
        m_ctrl->OnRowSizing(m_sizingRow, &size);
        m_sizingSize = std::max(0, size);
        if (m_ctrl->m_GI->m_userSizingMode == 2)
            m_ctrl->SetRowHeightQuiet(m_sizingRow, m_sizingSize);
    } else {
        m_ctrl->OnSideHeadingSizing(&size);
        m_sizingSize = std::max(0, size);
        m_ctrl->SetSideHeadingWidth(m_sizingSize);
    }
}

void CUGSideHdg::EndSizing(CPoint point) {
    int pos = m_sizingRow >= 0 ? point.y : point.x;
    int size = std::max(0, m_sizingStartSize + pos - m_sizingStartPos);
    m_isSizing = false;
    ReleaseCapture();
    if (m_sizingRow >= 0) {
        m_ctrl->NoteSizeOffer(-1, m_sizingRow, &size, false);
        m_ctrl->OnRowSized(m_sizingRow, &size);
        m_ctrl->SetRowHeightQuiet(m_sizingRow, std::max(0, size));
    } else {
        m_ctrl->OnSideHeadingSized(&size);
        m_ctrl->SetSideHeadingWidth(std::max(0, size));
    }
    m_ctrl->LayoutChildWindows();
}

void CUGSideHdg::ClickCell(bool pressed, CPoint point) {
    int col;
    long row;
    CRect rect;
    if (GetCellFromPoint(point.x, point.y, &col, &row, &rect) != UG_SUCCESS)
        return;
    CUGCell cell;
    m_ctrl->ReadCell(col, row, &cell);
    bool processed = m_ctrl->GetCellTypeObject(cell.GetCellType())
                         ->OnCellClick(col, row, pressed, &rect, &point);
    m_ctrl->OnSideHeadingClick(col, row, pressed ? 1 : 0, &rect, &point, processed);
}

void CUGSideHdg::OnMouseMove(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (m_isSizing)
        ContinueSizing(point);
    else if (!(nFlags & MK_LBUTTON))
        TrackSizingEdge(point);
}

void CUGSideHdg::OnLButtonDown(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (!m_ctrl->m_CUGGrid->HasFocus())
        m_ctrl->m_CUGGrid->SetFocus();
    if (m_canSize) {
        StartSizing(point);
        return;
    }
    ClickCell(true, point);
}

void CUGSideHdg::OnLButtonUp(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (m_isSizing) {
        EndSizing(point);
        return;
    }
    ClickCell(false, point);
}

void CUGSideHdg::OnLButtonDblClk(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (m_canSize || m_isSizing)
        return;
    int col;
    long row;
    CRect rect;
    if (GetCellFromPoint(point.x, point.y, &col, &row, &rect) != UG_SUCCESS)
        return;
    CUGCell cell;
    m_ctrl->ReadCell(col, row, &cell);
    bool processed =
        m_ctrl->GetCellTypeObject(cell.GetCellType())->OnCellDblClick(col, row, &rect, &point);
    m_ctrl->OnSideHeadingDblClick(col, row, &rect, &point, processed);
}

void CUGSideHdg::OnRButtonDown(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    int col;
    long row;
    CRect rect;
    if (GetCellFromPoint(point.x, point.y, &col, &row, &rect) != UG_SUCCESS)
        return;
    m_ctrl->OnSideHeadingRClick(col, row, 1, &rect, &point, false);
    m_ctrl->ShowPopupMenu(col, row, UG_SIDEHEADING, this, point);
}

// ---- Corner button

void CUGCnrBtn::OnPaint(CDC* dc, const RECT* update) {
    CRect area;
    GetClientRect(&area);
    CRect clip = area;
    if (update && !clip.IntersectRect(area, *update))
        return;
    dc->FillSolidRect(clip, m_ctrl->GetDefaultBackColor(UG_CORNERBUTTON));
    PaintHeadingCell(m_ctrl, dc, -1, -1, area);
}

int CUGCnrBtn::EdgeAt(CPoint point) const {
    if (m_ctrl->GetSideHeadingWidth() - point.x < kEdge && m_ctrl->OnCanSizeSideHeading())
        return 1;
    if (m_ctrl->GetTopHeadingHeight() - point.y < kEdge && m_ctrl->OnCanSizeTopHeading())
        return 2;
    return 0;
}

void CUGCnrBtn::OnMouseMove(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (m_isSizing) {
        int size = std::max(0, m_startSize + (m_isSizing == 1 ? point.x : point.y) - m_startPos);
        if (m_isSizing == 1) {
            m_ctrl->OnSideHeadingSizing(&size);
            m_ctrl->SetSideHeadingWidth(std::max(0, size));
        } else {
            m_ctrl->OnTopHeadingSizing(&size);
            m_ctrl->SetTopHeadingHeight(std::max(0, size));
        }
        return;
    }
    if (!(nFlags & MK_LBUTTON)) {
        m_canSize = EdgeAt(point);
        SetCursor(m_canSize == 1   ? UG_CURSOR_SIZEWE
                  : m_canSize == 2 ? UG_CURSOR_SIZENS
                                   : UG_CURSOR_ARROW);
    }
}

void CUGCnrBtn::OnLButtonDown(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    CRect rect;
    GetClientRect(&rect);
    m_bSized = m_canSize != 0;
    if (m_canSize) {
        m_isSizing = m_canSize;
        m_startPos = m_isSizing == 1 ? point.x : point.y;
        m_startSize =
            m_isSizing == 1 ? m_ctrl->GetSideHeadingWidth() : m_ctrl->GetTopHeadingHeight();
        SetCapture();
    }
    m_ctrl->OnCornerButtonClick(1, &rect, &point, m_bSized);
}

void CUGCnrBtn::OnLButtonUp(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    CRect rect;
    GetClientRect(&rect);
    if (m_isSizing) {
        int size = std::max(0, m_startSize + (m_isSizing == 1 ? point.x : point.y) - m_startPos);
        if (m_isSizing == 1) {
            m_ctrl->OnSideHeadingSized(&size);
            m_ctrl->SetSideHeadingWidth(std::max(0, size));
        } else {
            m_ctrl->OnTopHeadingSized(&size);
            m_ctrl->SetTopHeadingHeight(std::max(0, size));
        }
        m_isSizing = 0;
        ReleaseCapture();
        m_ctrl->LayoutChildWindows();
    }
    m_ctrl->OnCornerButtonClick(0, &rect, &point, m_bSized);
    m_bSized = false;
}

void CUGCnrBtn::OnLButtonDblClk(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    CRect rect;
    GetClientRect(&rect);
    m_ctrl->OnCornerButtonDblClick(&rect, &point, m_canSize != 0);
}

void CUGCnrBtn::OnRButtonDown(UINT nFlags, CPoint point) {
    UGSetKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    m_ctrl->ShowPopupMenu(-1, -1, UG_CORNERBUTTON, this, point);
}
