/*
 * Computes where the control's parts lie and where each column and row of the sheet falls. The
 * control's client size and the heading sizes give the part rectangles. The sheet's line sizes,
 * locked lines and first shown row and column give line positions, inside the cell area (m_rcGrid)
 * that Arrange last computed. Every query that depends on the area's size must therefore follow an
 * Arrange made with the current sheet and size.
 */
#include "platform/gridkit/core/UGLayout.h"

#include <climits>
#include <cstdint>

void CUGLayout::SetViewSize(int cx, int cy) {
    m_viewSize = CSize(std::max(0, cx), std::max(0, cy));
}

void CUGLayout::SetScrollBarSize(int vScrollWidth, int hScrollHeight) {
    m_vScrollWidth = std::max(0, vScrollWidth);
    m_hScrollHeight = std::max(0, hScrollHeight);
}

void CUGLayout::Arrange() {
    const CUGGridInfo& gi = *m_sheet;
    const int W = m_viewSize.cx, H = m_viewSize.cy;
    // The headings are clamped to the client size, so a small control gives the corner all of it
    // and no cell area.
    const int sw = std::min(gi.m_sideHdgWidth, W);
    const int th = std::min(gi.m_topHdgHeight, H);
    // Each scroll bar narrows the cell area, which may call for the other one.
    bool vs = false, hs = false;
    // Starts with no scroll bars; each pass adds the bars the current cell area needs, up to three
    // passes. For example, pass 0 finds that the rows overflow and adds a vertical bar. Pass 1 is
    // then narrower, the columns overflow and a horizontal bar is added. Pass 2 finds both bars
    // needed and stops.
    for (int pass = 0; pass < 3; ++pass) {
        int gw = std::max(0, W - sw - (vs ? m_vScrollWidth : 0));
        int gh = std::max(0, H - th - (hs ? m_hScrollHeight : 0));
        m_rcGrid = CRect(sw, th, sw + gw, th + gh);
        // A bar is needed when the scrolled lines cannot all fit, that is when the highest first
        // line is past the locked ones.
        bool needV = GetMaxTopRow() > gi.m_numLockRows;
        bool needH = GetMaxLeftColumn() > gi.m_numLockCols;
        if (needV == vs && needH == hs)
            break;
        vs = needV;
        hs = needH;
    }
    const int gw = m_rcGrid.Width(), gh = m_rcGrid.Height();
    m_rcCorner = CRect(0, 0, sw, th);
    m_rcTopHdg = CRect(sw, 0, sw + gw, th);
    m_rcSideHdg = CRect(0, th, sw, th + gh);
    // The bars lie to the right of and below the cell area, each as long as the area's side; the
    // square where they would meet stays empty.
    m_rcVScroll = vs ? CRect(sw + gw, th, W, th + gh) : CRect();
    m_rcHScroll = hs ? CRect(sw, th + gh, sw + gw, H) : CRect();
}

// ---- Sizes

int CUGLayout::GetColumnWidth(int col) const {
    const CUGGridInfo& gi = *m_sheet;
    if (col == -1)
        return gi.m_sideHdgWidth;
    if (col < 0 || col >= gi.m_numberCols)
        return 0;
    return gi.m_colWidths[static_cast<size_t>(col)];
}

int CUGLayout::GetRowHeight(long row) const {
    const CUGGridInfo& gi = *m_sheet;
    if (row == -1)
        return gi.m_topHdgHeight;
    if (row < 0 || row >= gi.m_numberRows)
        return 0;
    // Uniform rows, or no stored heights, give every row the default height.
    if (gi.m_uniformRowHeightFlag || gi.m_rowHeights.empty())
        return gi.m_defRowHeight;
    return gi.m_rowHeights[static_cast<size_t>(row)];
}

int CUGLayout::HeightOfRows(long from, long to) const {
    if (to <= from)
        return 0;
    const CUGGridInfo& gi = *m_sheet;
    if (gi.m_uniformRowHeightFlag || gi.m_rowHeights.empty()) {
        // Computed in 64 bits and capped at INT32_MAX: 200,000,000 rows of 20 would give
        // 4,000,000,000.
        long long h = static_cast<long long>(to - from) * gi.m_defRowHeight;
        return static_cast<int>(std::min<long long>(h, INT32_MAX));
    }
    long long h = 0;
    // The loop runs only over rows inside the sheet, so rows outside it add nothing.
    for (long r = std::max(0L, from); r < std::min(to, gi.m_numberRows); ++r)
        h += gi.m_rowHeights[static_cast<size_t>(r)];
    return static_cast<int>(std::min<long long>(h, INT32_MAX));
}

int CUGLayout::WidthOfLockedColumns() const {
    int w = 0;
    for (int c = 0; c < m_sheet->m_numLockCols; ++c)
        w += GetColumnWidth(c);
    return w;
}

// ---- First, last and shown lines

long CUGLayout::GetMaxTopRow() const {
    const CUGGridInfo& gi = *m_sheet;
    // Walks back from the last row while the rows still fit below the locked ones. With 10 rows of
    // 20 and 100 pixels free, it stops at 5, so rows 5 to 9 fill the area.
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
    // When not even the last row fits, it may still be the top row; with no rows this gives -1,
    // which the max below raises to the locked count.
    if (r == gi.m_numberRows)
        r = gi.m_numberRows - 1;
    return std::max(gi.m_numLockRows, r);
}

int CUGLayout::GetMaxLeftColumn() const {
    const CUGGridInfo& gi = *m_sheet;
    int avail = m_rcGrid.Width() - WidthOfLockedColumns();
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

long CUGLayout::GetBottomRow() const {
    const CUGGridInfo& gi = *m_sheet;
    const int H = m_rcGrid.Height();
    int y = HeightOfRows(0, gi.m_numLockRows);
    if (gi.m_uniformRowHeightFlag || gi.m_rowHeights.empty()) {
        int h = gi.m_defRowHeight;
        if (h <= 0)
            return gi.m_numberRows;
        // Counts whole rows: 95 pixels below the locked rows with rows of 20 gives 4, so the row
        // at topRow + 4, which spans 80 to 100, is the first one cut off.
        long fit = y > H ? 0 : (H - y) / h;
        return std::min(gi.m_numberRows, gi.m_topRow + fit);
    }
    // Returns the first row whose bottom passes the area's bottom.
    for (long r = gi.m_topRow; r < gi.m_numberRows; ++r) {
        y += gi.m_rowHeights[static_cast<size_t>(r)];
        if (y > H)
            return r;
    }
    return gi.m_numberRows;
}

int CUGLayout::GetRightColumn() const {
    const CUGGridInfo& gi = *m_sheet;
    const int W = m_rcGrid.Width();
    int x = WidthOfLockedColumns();
    // Same as for rows: the first column whose right edge passes the area's width is returned.
    for (int c = gi.m_leftCol; c < gi.m_numberCols; ++c) {
        x += GetColumnWidth(c);
        if (x > W)
            return c;
    }
    return gi.m_numberCols;
}

long CUGLayout::TopRowEndingAt(long row) const {
    const long locked = m_sheet->m_numLockRows;
    const int avail = m_rcGrid.Height() - HeightOfRows(0, locked);
    long t = row;
    int sum = GetRowHeight(row);
    // Adds earlier rows while their heights fit in the area below the locked rows, never going
    // into the locked ones. With rows of 20 and 100 pixels free, row 9 gives 5. A row taller than
    // the area gives itself.
    while (t > locked && sum + GetRowHeight(t - 1) <= avail) {
        sum += GetRowHeight(t - 1);
        --t;
    }
    return t;
}

int CUGLayout::LeftColumnEndingAt(int col) const {
    const int locked = m_sheet->m_numLockCols;
    const int avail = m_rcGrid.Width() - WidthOfLockedColumns();
    int l = col;
    int sum = GetColumnWidth(col);
    while (l > locked && sum + GetColumnWidth(l - 1) <= avail) {
        sum += GetColumnWidth(l - 1);
        --l;
    }
    return l;
}

namespace {

template <class SizeOf>
std::vector<CUGLayout::ShownLine> ShownLines(long locked, long first, long count, int extent,
                                             SizeOf sizeOf) {
    // Positions start at 0 and run on from the locked lines into the scrolled ones. The last line
    // taken may run past extent. Lines of size 0 are listed too, so callers skip them.
    std::vector<CUGLayout::ShownLine> lines;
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

std::vector<CUGLayout::ShownLine> CUGLayout::GetShownColumns(int extent) const {
    const CUGGridInfo& gi = *m_sheet;
    return ShownLines(gi.m_numLockCols, gi.m_leftCol, gi.m_numberCols, extent,
                      [this](long c) { return GetColumnWidth(static_cast<int>(c)); });
}

std::vector<CUGLayout::ShownLine> CUGLayout::GetShownRows(int extent) const {
    const CUGGridInfo& gi = *m_sheet;
    return ShownLines(gi.m_numLockRows, gi.m_topRow, gi.m_numberRows, extent,
                      [this](long r) { return GetRowHeight(r); });
}

int CUGLayout::GetColumnLeft(int col) const {
    // A shown column of width 0 is in the list and gets a position.
    for (const ShownLine& l : GetShownColumns(m_rcGrid.Width()))
        if (l.index == col)
            return l.pos;
    return -1;
}

int CUGLayout::GetRowTop(long row) const {
    for (const ShownLine& l : GetShownRows(m_rcGrid.Height()))
        if (l.index == row)
            return l.pos;
    return -1;
}

// ---- Rectangles

int CUGLayout::GetCellRect(int col, long row, RECT* rect) const {
    const CUGGridInfo& gi = *m_sheet;
    if (col < -1 || col >= gi.m_numberCols || row < -1 || row >= gi.m_numberRows)
        return UG_ERROR;
    int x = 0, w = gi.m_sideHdgWidth;
    if (col >= 0) {
        const int locked = WidthOfLockedColumns();
        // Locked columns sit from 0. Columns from leftCol on follow the locked ones. Columns
        // scrolled off to the left get a left edge before the locked width's end: 1 locked column
        // of 50, leftCol 5 and column 3, with columns 3 and 4 each 75 wide, give x = 50 - 150 =
        // -100.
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
        // Rows use the same three cases as columns, with heights from HeightOfRows.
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

int CUGLayout::ClampedRowEdge(long row, bool bottomEdge) const {
    const CUGGridInfo& gi = *m_sheet;
    const int H = m_rcGrid.Height();
    // A locked row's top is the height of the rows before it; its bottom also counts the row
    // itself. Both are capped at the area's height.
    if (row < gi.m_numLockRows)
        return std::min(H, HeightOfRows(0, row + (bottomEdge ? 1 : 0)));
    int locked = std::min(H, HeightOfRows(0, gi.m_numLockRows));
    // A row scrolled off above has both edges at the bottom of the locked rows.
    if (row < gi.m_topRow)
        return locked;
    long end = row + (bottomEdge ? 1 : 0);
    int y = locked;
    if (gi.m_uniformRowHeightFlag || gi.m_rowHeights.empty()) {
        long long yy = locked + static_cast<long long>(end - gi.m_topRow) * gi.m_defRowHeight;
        return static_cast<int>(std::min<long long>(yy, H));
    }
    // Stops adding heights once the area's bottom is reached, since the result is capped there
    // anyway.
    for (long r = gi.m_topRow; r < end && y < H; ++r)
        y += GetRowHeight(r);
    return std::min(y, H);
}

int CUGLayout::ClampedColEdge(int col, bool rightEdge) const {
    const CUGGridInfo& gi = *m_sheet;
    const int W = m_rcGrid.Width();
    if (col < gi.m_numLockCols) {
        int x = 0;
        for (int c = 0; c < col + (rightEdge ? 1 : 0); ++c)
            x += GetColumnWidth(c);
        return std::min(x, W);
    }
    const int locked = std::min(WidthOfLockedColumns(), W);
    if (col < gi.m_leftCol)
        return locked;
    int x = locked;
    for (int c = gi.m_leftCol; c < col + (rightEdge ? 1 : 0) && x < W; ++c)
        x += GetColumnWidth(c);
    return std::min(x, W);
}

int CUGLayout::GetRangeRect(int startCol, long startRow, int endCol, long endRow,
                            RECT* rect) const {
    const CUGGridInfo& gi = *m_sheet;
    if (gi.m_numberCols == 0 || gi.m_numberRows == 0) {
        *rect = CRect();
        return UG_ERROR;
    }
    // The corners may come in either order; they are sorted, then clamped into the sheet.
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
    // Keeps width and height from going negative after the edges are clamped.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    *rect = r;
    return UG_SUCCESS;
}

bool CUGLayout::GetScrollShift(bool rows, long oldFirst, long newFirst, int* by,
                               int* locked) const {
    const CUGGridInfo& gi = *m_sheet;
    // The shift is the size of the lines between the two first lines, whichever way the scroll
    // goes.
    const long from = std::min(oldFirst, newFirst), to = std::max(oldFirst, newFirst);
    int extent = 0;
    long long shift = 0;
    if (rows) {
        *locked = HeightOfRows(0, gi.m_numLockRows);
        extent = m_rcGrid.Height() - *locked;
        // A quick rejection: when more rows are skipped than the free height has pixels, no sizes
        // are summed.
        if (extent <= 0 || to - from > extent) // no row is shown in both places
            return false;
        shift = HeightOfRows(from, to);
    } else {
        *locked = WidthOfLockedColumns();
        extent = m_rcGrid.Width() - *locked;
        // Column widths are summed only until they reach the free width.
        for (long c = from; c < to && shift < extent; ++c)
            shift += GetColumnWidth(static_cast<int>(c));
    }
    if (extent <= 0 || shift >= extent)
        return false;
    *by = static_cast<int>(newFirst > oldFirst ? -shift : shift);
    return true;
}
