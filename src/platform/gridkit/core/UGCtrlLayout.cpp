// The control's layout: part rectangles, sizes of columns and rows, scrolling, cell geometry
// and redrawing.
#include "platform/gridkit/core/UGCtrl.h"

void CUGCtrl::SetViewSize(int cx, int cy) {
    m_viewSize = CSize(std::max(0, cx), std::max(0, cy));
    LayoutChildWindows();
}

void CUGCtrl::SetScrollBarSize(int vScrollWidth, int hScrollHeight) {
    m_vScrollWidth = std::max(0, vScrollWidth);
    m_hScrollHeight = std::max(0, hScrollHeight);
    LayoutChildWindows();
}

long CUGCtrl::GetMaxTopRow() const {
    const CUGGridInfo& gi = *m_GI;
    int avail = m_rcGrid.Height() - HeightOfRows(0, gi.m_numLockRows);
    long r = gi.m_numberRows;
    int sum = 0;
    while (r > gi.m_numLockRows) {
        int h = GetRowHeight(r - 1);
        if (sum + h > avail)
            break;
        sum += h;
        --r;
    }
    if (r == gi.m_numberRows)
        r = gi.m_numberRows - 1;
    return std::max(gi.m_numLockRows, r);
}

int CUGCtrl::GetMaxLeftColumn() const {
    const CUGGridInfo& gi = *m_GI;
    int avail = m_rcGrid.Width();
    for (int c = 0; c < gi.m_numLockCols; ++c)
        avail -= GetColumnWidth(c);
    int c = gi.m_numberCols;
    int sum = 0;
    while (c > gi.m_numLockCols) {
        int w = GetColumnWidth(c - 1);
        if (sum + w > avail)
            break;
        sum += w;
        --c;
    }
    if (c == gi.m_numberCols)
        c = gi.m_numberCols - 1;
    return std::max(gi.m_numLockCols, c);
}

void CUGCtrl::LayoutChildWindows() {
    const int W = m_viewSize.cx, H = m_viewSize.cy;
    const int sw = std::min(m_GI->m_sideHdgWidth, W);
    const int th = std::min(m_GI->m_topHdgHeight, H);
    bool vs = false, hs = false;
    for (int pass = 0; pass < 3; ++pass) {
        int gw = std::max(0, W - sw - (vs ? m_vScrollWidth : 0));
        int gh = std::max(0, H - th - (hs ? m_hScrollHeight : 0));
        m_rcGrid = CRect(sw, th, sw + gw, th + gh);
        bool needV = GetMaxTopRow() > m_GI->m_numLockRows;
        bool needH = GetMaxLeftColumn() > m_GI->m_numLockCols;
        if (needV == vs && needH == hs)
            break;
        vs = needV;
        hs = needH;
    }
    const int gw = m_rcGrid.Width(), gh = m_rcGrid.Height();
    m_rcCorner = CRect(0, 0, sw, th);
    m_rcTopHdg = CRect(sw, 0, sw + gw, th);
    m_rcSideHdg = CRect(0, th, sw, th + gh);
    m_rcVScroll = vs ? CRect(sw + gw, th, W, th + gh) : CRect();
    m_rcHScroll = hs ? CRect(sw, th + gh, sw + gw, H) : CRect();
    m_CUGGrid->MoveWindow(m_rcGrid);
    m_CUGTopHdg->MoveWindow(m_rcTopHdg, th > 0);
    m_CUGSideHdg->MoveWindow(m_rcSideHdg, sw > 0);
    m_CUGCnrBtn->MoveWindow(m_rcCorner, sw > 0 && th > 0);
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

void CUGCtrl::ClampState() {
    CUGGridInfo& gi = *m_GI;
    gi.m_numLockCols = std::clamp(gi.m_numLockCols, 0, gi.m_numberCols);
    gi.m_numLockRows = std::clamp(gi.m_numLockRows, 0L, gi.m_numberRows);
    gi.m_currentCol = std::clamp(gi.m_currentCol, 0, std::max(0, gi.m_numberCols - 1));
    gi.m_currentRow = std::clamp(gi.m_currentRow, 0L, std::max(0L, gi.m_numberRows - 1));
    gi.m_dragCol = std::clamp(gi.m_dragCol, 0, std::max(0, gi.m_numberCols - 1));
    gi.m_dragRow = std::clamp(gi.m_dragRow, 0L, std::max(0L, gi.m_numberRows - 1));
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
    if (col == -1)
        return SetSideHeadingWidth(width);
    if (col < 0 || col >= m_GI->m_numberCols || width < 0)
        return UG_ERROR;
    int w = width;
    OnColumnSized(col, &w);
    SetColumnWidthQuiet(col, std::max(0, w));
    return UG_SUCCESS;
}

void CUGCtrl::SetColumnWidthQuiet(int col, int width) {
    if (col == -1) {
        m_GI->m_sideHdgWidth = std::max(0, width);
    } else {
        if (col < 0 || col >= m_GI->m_numberCols)
            return;
        m_GI->m_colWidths[static_cast<size_t>(col)] = std::max(0, width);
    }
    LayoutChildWindows();
    RedrawGrid();
}

int CUGCtrl::GetColumnWidth(int col) const {
    if (col == -1)
        return m_GI->m_sideHdgWidth;
    if (col < 0 || col >= m_GI->m_numberCols)
        return 0;
    return m_GI->m_colWidths[static_cast<size_t>(col)];
}

int CUGCtrl::SetRowHeight(long row, int height) {
    if (row == -1)
        return SetTopHeadingHeight(height);
    CUGGridInfo& gi = *m_GI;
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

void CUGCtrl::SetRowHeightQuiet(long row, int height) {
    if (row == -1)
        SetTopHeadingHeight(height);
    else
        SetRowHeight(row, std::max(0, height));
}

int CUGCtrl::GetRowHeight(long row) const {
    const CUGGridInfo& gi = *m_GI;
    if (row == -1)
        return gi.m_topHdgHeight;
    if (row < 0 || row >= gi.m_numberRows)
        return 0;
    if (gi.m_uniformRowHeightFlag || gi.m_rowHeights.empty())
        return gi.m_defRowHeight;
    return gi.m_rowHeights[static_cast<size_t>(row)];
}

int CUGCtrl::HeightOfRows(long from, long to) const {
    if (to <= from)
        return 0;
    const CUGGridInfo& gi = *m_GI;
    if (gi.m_uniformRowHeightFlag || gi.m_rowHeights.empty()) {
        long long h = static_cast<long long>(to - from) * gi.m_defRowHeight;
        return static_cast<int>(std::min<long long>(h, INT32_MAX));
    }
    long long h = 0;
    for (long r = std::max(0L, from); r < std::min(to, gi.m_numberRows); ++r)
        h += gi.m_rowHeights[static_cast<size_t>(r)];
    return static_cast<int>(std::min<long long>(h, INT32_MAX));
}

int CUGCtrl::SetDefColWidth(int width) {
    if (width < 0)
        return UG_ERROR;
    m_GI->m_defColWidth = width;
    return UG_SUCCESS;
}

int CUGCtrl::SetDefRowHeight(int height) {
    if (height < 0)
        return UG_ERROR;
    m_GI->m_defRowHeight = height;
    return Relayout(true);
}

int CUGCtrl::SetUniformRowHeight(bool flag) {
    CUGGridInfo& gi = *m_GI;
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
    m_GI->m_topHdgHeight = height;
    return Relayout(true);
}

int CUGCtrl::SetSideHeadingWidth(int width) {
    if (width < 0)
        return UG_ERROR;
    m_GI->m_sideHdgWidth = width;
    return Relayout(true);
}

int CUGCtrl::SetLockedColumns(int count) {
    if (count < 0 || count > m_GI->m_numberCols)
        return UG_ERROR;
    m_GI->m_numLockCols = count;
    m_GI->m_leftCol = std::max(m_GI->m_leftCol, count);
    return Relayout(true);
}

int CUGCtrl::SetLockedRows(long count) {
    if (count < 0 || count > m_GI->m_numberRows)
        return UG_ERROR;
    m_GI->m_numLockRows = count;
    m_GI->m_topRow = std::max(m_GI->m_topRow, count);
    return Relayout(true);
}

// ---- Scrolling

long CUGCtrl::GetBottomRow() const {
    const CUGGridInfo& gi = *m_GI;
    const int H = m_rcGrid.Height();
    int y = HeightOfRows(0, gi.m_numLockRows);
    if (gi.m_uniformRowHeightFlag || gi.m_rowHeights.empty()) {
        int h = gi.m_defRowHeight;
        if (h <= 0)
            return gi.m_numberRows;
        long fit = y > H ? 0 : (H - y) / h;
        return std::min(gi.m_numberRows, gi.m_topRow + fit);
    }
    for (long r = gi.m_topRow; r < gi.m_numberRows; ++r) {
        y += gi.m_rowHeights[static_cast<size_t>(r)];
        if (y > H)
            return r;
    }
    return gi.m_numberRows;
}

int CUGCtrl::GetRightColumn() const {
    const CUGGridInfo& gi = *m_GI;
    const int W = m_rcGrid.Width();
    int x = 0;
    for (int c = 0; c < gi.m_numLockCols; ++c)
        x += GetColumnWidth(c);
    for (int c = gi.m_leftCol; c < gi.m_numberCols; ++c) {
        x += GetColumnWidth(c);
        if (x > W)
            return c;
    }
    return gi.m_numberCols;
}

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
    if (m_bUpdates && !MoveDrawnCells(heading == m_CUGSideHdg, old, to)) {
        m_CUGGrid->Invalidate();
        heading->Invalidate();
    }
    return UG_SUCCESS;
}

bool CUGCtrl::MoveDrawnCells(bool rows, long oldFirst, long newFirst) {
    if (!m_pView || m_bDestroying)
        return false;
    const CUGGridInfo& gi = *m_GI;
    const long from = std::min(oldFirst, newFirst), to = std::max(oldFirst, newFirst);
    int locked = 0, extent = 0;
    long long shift = 0;
    if (rows) {
        locked = HeightOfRows(0, gi.m_numLockRows);
        extent = m_rcGrid.Height() - locked;
        if (extent <= 0 || to - from > extent) // no row is shown in both places
            return false;
        shift = HeightOfRows(from, to);
    } else {
        for (int c = 0; c < gi.m_numLockCols; ++c)
            locked += GetColumnWidth(c);
        extent = m_rcGrid.Width() - locked;
        for (long c = from; c < to && shift < extent; ++c)
            shift += GetColumnWidth(static_cast<int>(c));
    }
    if (extent <= 0 || shift >= extent)
        return false;
    const int by = static_cast<int>(newFirst > oldFirst ? -shift : shift);
    return rows ? m_pView->ScrollCells(0, by, 0, locked) : m_pView->ScrollCells(by, 0, locked, 0);
}

int CUGCtrl::SetTopRow(long row) {
    return ScrollTo(m_GI->m_topRow, row, m_GI->m_numLockRows, GetMaxTopRow(),
                    &CUGCtrl::OnTopRowChanged, m_CUGSideHdg);
}

int CUGCtrl::SetLeftColumn(int col) {
    return ScrollTo(m_GI->m_leftCol, col, m_GI->m_numLockCols, GetMaxLeftColumn(),
                    &CUGCtrl::OnLeftColumnChanged, m_CUGTopHdg);
}

bool CUGCtrl::IsValidCell(int col, long row) const {
    return col >= 0 && col < m_GI->m_numberCols && row >= 0 && row < m_GI->m_numberRows;
}

int CUGCtrl::EnsureVisible(int col, long row) {
    const CUGGridInfo& gi = *m_GI;
    if (!IsValidCell(col, row))
        return UG_ERROR;
    if (row >= gi.m_numLockRows) {
        if (row < gi.m_topRow) {
            SetTopRow(row);
        } else if (row >= GetBottomRow()) {
            // The top row that shows this row as the last whole one.
            int avail = m_rcGrid.Height() - HeightOfRows(0, gi.m_numLockRows);
            long t = row;
            int sum = GetRowHeight(row);
            while (t > gi.m_numLockRows && sum + GetRowHeight(t - 1) <= avail) {
                sum += GetRowHeight(t - 1);
                --t;
            }
            if (t > gi.m_topRow)
                SetTopRow(t);
        }
    }
    if (col >= gi.m_numLockCols) {
        if (col < gi.m_leftCol) {
            SetLeftColumn(col);
        } else if (col >= GetRightColumn()) {
            int avail = m_rcGrid.Width();
            for (int c = 0; c < gi.m_numLockCols; ++c)
                avail -= GetColumnWidth(c);
            int l = col;
            int sum = GetColumnWidth(col);
            while (l > gi.m_numLockCols && sum + GetColumnWidth(l - 1) <= avail) {
                sum += GetColumnWidth(l - 1);
                --l;
            }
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
    RedrawRange(0, row, std::max(0, m_GI->m_numberCols - 1), row);
}

void CUGCtrl::RedrawCol(int col) {
    RedrawRange(col, 0, col, std::max(0L, m_GI->m_numberRows - 1));
}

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

namespace {

// The locked lines first, then the scrolled ones from the first shown, until extent is full.
template <class SizeOf>
std::vector<CUGCtrl::ShownLine> ShownLines(long locked, long first, long count, int extent,
                                           SizeOf sizeOf) {
    std::vector<CUGCtrl::ShownLine> lines;
    int pos = 0;
    auto take = [&](long from, long to) {
        for (long i = from; i < to && pos < extent; ++i) {
            const int size = sizeOf(i);
            lines.push_back({i, pos, size});
            pos += size;
        }
    };
    take(0, locked);
    take(first, count);
    return lines;
}

} // namespace

std::vector<CUGCtrl::ShownLine> CUGCtrl::GetShownColumns(int extent) const {
    const CUGGridInfo& gi = *m_GI;
    return ShownLines(gi.m_numLockCols, gi.m_leftCol, gi.m_numberCols, extent,
                      [this](long c) { return GetColumnWidth(static_cast<int>(c)); });
}

std::vector<CUGCtrl::ShownLine> CUGCtrl::GetShownRows(int extent) const {
    const CUGGridInfo& gi = *m_GI;
    return ShownLines(gi.m_numLockRows, gi.m_topRow, gi.m_numberRows, extent,
                      [this](long r) { return GetRowHeight(r); });
}

int CUGCtrl::GetColumnLeft(int col) const {
    for (const ShownLine& l : GetShownColumns(m_rcGrid.Width()))
        if (l.index == col)
            return l.pos;
    return -1;
}

int CUGCtrl::GetRowTop(long row) const {
    for (const ShownLine& l : GetShownRows(m_rcGrid.Height()))
        if (l.index == row)
            return l.pos;
    return -1;
}

int CUGCtrl::GetCellRect(int col, long row, RECT* rect) const {
    const CUGGridInfo& gi = *m_GI;
    if (col < -1 || col >= gi.m_numberCols || row < -1 || row >= gi.m_numberRows)
        return UG_ERROR;
    int x = 0, w = gi.m_sideHdgWidth;
    if (col >= 0) {
        int locked = 0;
        for (int c = 0; c < gi.m_numLockCols; ++c)
            locked += GetColumnWidth(c);
        if (col < gi.m_numLockCols) {
            for (int c = 0; c < col; ++c)
                x += GetColumnWidth(c);
        } else if (col >= gi.m_leftCol) {
            x = locked;
            for (int c = gi.m_leftCol; c < col; ++c)
                x += GetColumnWidth(c);
        } else {
            x = locked;
            for (int c = col; c < gi.m_leftCol; ++c)
                x -= GetColumnWidth(c);
        }
        w = GetColumnWidth(col);
    }
    int y = 0, h = gi.m_topHdgHeight;
    if (row >= 0) {
        int locked = HeightOfRows(0, gi.m_numLockRows);
        if (row < gi.m_numLockRows)
            y = HeightOfRows(0, row);
        else if (row >= gi.m_topRow)
            y = locked + HeightOfRows(gi.m_topRow, row);
        else
            y = locked - HeightOfRows(row, gi.m_topRow);
        h = GetRowHeight(row);
    }
    *rect = CRect(x, y, x + w, y + h);
    return UG_SUCCESS;
}

int CUGCtrl::ClampedRowEdge(long row, bool bottomEdge) const {
    const CUGGridInfo& gi = *m_GI;
    const int H = m_rcGrid.Height();
    if (row < gi.m_numLockRows)
        return std::min(H, HeightOfRows(0, row + (bottomEdge ? 1 : 0)));
    int locked = std::min(H, HeightOfRows(0, gi.m_numLockRows));
    if (row < gi.m_topRow)
        return locked;
    long end = row + (bottomEdge ? 1 : 0);
    int y = locked;
    if (gi.m_uniformRowHeightFlag || gi.m_rowHeights.empty()) {
        long long yy = locked + static_cast<long long>(end - gi.m_topRow) * gi.m_defRowHeight;
        return static_cast<int>(std::min<long long>(yy, H));
    }
    for (long r = gi.m_topRow; r < end && y < H; ++r)
        y += GetRowHeight(r);
    return std::min(y, H);
}

int CUGCtrl::ClampedColEdge(int col, bool rightEdge) const {
    const CUGGridInfo& gi = *m_GI;
    const int W = m_rcGrid.Width();
    int locked = 0;
    for (int c = 0; c < gi.m_numLockCols; ++c)
        locked += GetColumnWidth(c);
    if (col < gi.m_numLockCols) {
        int x = 0;
        for (int c = 0; c < col + (rightEdge ? 1 : 0); ++c)
            x += GetColumnWidth(c);
        return std::min(x, W);
    }
    locked = std::min(locked, W);
    if (col < gi.m_leftCol)
        return locked;
    int x = locked;
    for (int c = gi.m_leftCol; c < col + (rightEdge ? 1 : 0) && x < W; ++c)
        x += GetColumnWidth(c);
    return std::min(x, W);
}

int CUGCtrl::GetRangeRect(int startCol, long startRow, int endCol, long endRow, RECT* rect) const {
    const CUGGridInfo& gi = *m_GI;
    if (gi.m_numberCols == 0 || gi.m_numberRows == 0) {
        *rect = CRect();
        return UG_ERROR;
    }
    if (startCol > endCol)
        std::swap(startCol, endCol);
    if (startRow > endRow)
        std::swap(startRow, endRow);
    startCol = std::clamp(startCol, 0, gi.m_numberCols - 1);
    endCol = std::clamp(endCol, 0, gi.m_numberCols - 1);
    startRow = std::clamp(startRow, 0L, gi.m_numberRows - 1);
    endRow = std::clamp(endRow, 0L, gi.m_numberRows - 1);
    CRect r(ClampedColEdge(startCol, false), ClampedRowEdge(startRow, false),
            ClampedColEdge(endCol, true), ClampedRowEdge(endRow, true));
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    *rect = r;
    return UG_SUCCESS;
}
