/*
 * Runs the top and side headings and the corner button: painting heading cells, finding the cell
 * under the mouse, sizing a line or a heading by dragging an edge, and passing clicks to the
 * control's notifications. Each heading asks the control for the columns or rows it shows, so it
 * stays in step with the cell area. A sizing drag is a sequence: a move with no button held marks
 * an edge, the press starts sizing from it and captures the mouse, moves resize, and the release
 * applies the size and lays out the child windows again.
 */
#include "platform/gridkit/core/UGHeadings.h"

#include "platform/gridkit/core/UGCtrl.h"

#include <cstdlib>
#include <vector>

namespace {

// Sizing edges lie less than this many pixels from the edge.
constexpr int kEdge = 3;

// The lines a heading shows in its client area: columns on top, rows on the side.
std::vector<CUGCtrl::ShownLine> ShownLines(const CUGCtrl& ctrl, bool columns, const CRect& area) {
    // Columns are measured along the width of the area and rows along its height; positions start
    // at 0 at the area's left or top.
    return columns ? ctrl.GetShownColumns(area.Width()) : ctrl.GetShownRows(area.Height());
}

} // namespace

// ---- Top and side heading

int CUGHeading::Thickness() const {
    return m_columns ? m_ctrl->GetTopHeadingHeight() : m_ctrl->GetSideHeadingWidth();
}

// Only lines that overlap the update rectangle along the heading are painted, over a fill of the
// heading's background. With columns at 0 (size 75) and 75 (size 50) and an update from x 80 to
// 90, only the second column is painted.
void CUGHeading::OnPaint(CDC* dc, const RECT* update) {
    CRect area, clip;
    if (!GetPaintArea(update, &area, &clip))
        return;
    dc->FillSolidRect(clip,
                      m_ctrl->GetDefaultBackColor(m_columns ? UG_TOPHEADING : UG_SIDEHEADING));
    const int from = m_columns ? clip.left : clip.top, to = m_columns ? clip.right : clip.bottom;
    for (const auto& l : ShownLines(*m_ctrl, m_columns, area)) {
        // Lines with size 0 are skipped, and so are lines wholly before or after the clip.
        if (l.size <= 0 || l.pos >= to || l.pos + l.size <= from)
            continue;
        if (m_columns)
            m_ctrl->PaintCell(dc, static_cast<int>(l.index), -1,
                              CRect(l.pos, 0, l.pos + l.size, area.Height()));
        else
            m_ctrl->PaintCell(dc, -1, l.index, CRect(0, l.pos, area.Width(), l.pos + l.size));
    }
}

// Both sets of coordinates are checked: across the heading, the point must lie inside its
// thickness. Along the lines, it must fall in a shown line of nonzero size, so hidden lines are
// never hit. With columns at 0 (size 75) and 75 (size 50), x 80 gives the second column.
int CUGHeading::GetCellFromPoint(int x, int y, int* col, long* row, RECT* rect) const {
    CRect area;
    GetClientRect(&area);
    const CPoint point(x, y);
    const int along = Along(point), across = Across(point), thickness = Thickness();
    if (across < 0 || across >= thickness || along < 0)
        return UG_ERROR;
    for (const auto& l : ShownLines(*m_ctrl, m_columns, area)) {
        if (l.size <= 0 || along < l.pos || along >= l.pos + l.size)
            continue;
        *col = m_columns ? static_cast<int>(l.index) : -1;
        *row = m_columns ? -1 : l.index;
        if (rect)
            *rect = m_columns ? CRect(l.pos, 0, l.pos + l.size, thickness)
                              : CRect(0, l.pos, thickness, l.pos + l.size);
        return UG_SUCCESS;
    }
    return UG_ERROR;
}

void CUGHeading::TrackSizingEdge(CPoint point) {
    m_canSize = false;
    CRect area;
    GetClientRect(&area);
    int best = kEdge - 1;
    // Ties go to the later line: when the line after an edge has size 0, that line is taken,
    // so that it can be opened again.
    for (const auto& l : ShownLines(*m_ctrl, m_columns, area)) {
        // Distance from the point to this line's end edge; only distances of at most kEdge - 1 (2
        // pixels) count.
        const int d = std::abs(Along(point) - (l.pos + l.size));
        if (d > best)
            continue;
        // A line is taken only when the grid allows it to be sized, so a closer edge that the grid
        // refuses does not block a farther one.
        if (m_columns ? m_ctrl->OnCanSizeColumn(static_cast<int>(l.index))
                      : m_ctrl->OnCanSizeRow(l.index)) {
            best = d;
            m_canSize = true;
            m_sizingLine = l.index;
        }
    }
    // The heading's own edge is checked only when no line edge was found. Its last two pixels
    // across the heading count as the edge.
    if (!m_canSize && Thickness() - Across(point) < kEdge && Across(point) >= 0 &&
        (m_columns ? m_ctrl->OnCanSizeTopHeading() : m_ctrl->OnCanSizeSideHeading())) {
        m_canSize = true;
        m_sizingLine = -1;
    }
    // A column edge on top and the side heading's own edge size left and right.
    const bool acrossScreen = (m_sizingLine >= 0) == m_columns;
    SetCursor(!m_canSize ? UG_CURSOR_ARROW : acrossScreen ? UG_CURSOR_SIZEWE : UG_CURSOR_SIZENS);
}

void CUGHeading::StartSizing(CPoint point) {
    m_isSizing = true;
    SetCapture();
    // The drag is measured from here: along the lines for a line, across them for the heading
    // itself.
    m_sizingStartPos = SizingPos(point);
    if (m_sizingLine < 0)
        m_sizingStartSize = Thickness();
    else if (m_columns)
        m_sizingStartSize = m_ctrl->GetColumnWidth(static_cast<int>(m_sizingLine));
    else
        m_sizingStartSize = m_ctrl->GetRowHeight(m_sizingLine);
}

// A line's new size goes to the cell types shown in it and to the grid's sizing notification
// (sized: the sized one), which may change it.
void CUGHeading::OfferLineSize(int* size, bool sized) {
    // The size goes through NoteSizeOffer and then the notification; each gets a pointer and may
    // change the value before it is applied.
    if (m_columns) {
        const int col = static_cast<int>(m_sizingLine);
        m_ctrl->NoteSizeOffer(col, -1, size, true);
        if (sized)
            m_ctrl->OnColumnSized(col, size);
        else
            m_ctrl->OnColumnSizing(col, size);
    } else {
        m_ctrl->NoteSizeOffer(-1, m_sizingLine, size, false);
        if (sized)
            m_ctrl->OnRowSized(m_sizingLine, size);
        else
            m_ctrl->OnRowSizing(m_sizingLine, size);
    }
}

void CUGHeading::SetLineSize(int size) {
    // Quiet setters are used, and negative sizes from a notification are raised to 0.
    if (m_columns)
        m_ctrl->SetColumnWidthQuiet(static_cast<int>(m_sizingLine), std::max(0, size));
    else
        m_ctrl->SetRowHeightQuiet(m_sizingLine, std::max(0, size));
}

void CUGHeading::ContinueSizing(CPoint point) {
    // From the starting size and the mouse offset: a width of 75 pressed at x 100 gives 95 at x
    // 120, and 0 at x 20.
    int size = DraggedSize(point);
    if (m_sizingLine < 0) {
        m_ctrl->SizeHeading(m_columns, size, false);
        return;
    }
    OfferLineSize(&size, false);
    // Only in live mode (2) does the line change while the mouse moves; in mode 1 the new size
    // waits for the release.
    if (m_ctrl->m_GI->m_userSizingMode == 2)
        SetLineSize(size);
}

void CUGHeading::EndSizing(CPoint point) {
    int size = DraggedSize(point);
    m_isSizing = false;
    ReleaseCapture();
    if (m_sizingLine < 0) {
        m_ctrl->SizeHeading(m_columns, size, true);
    } else {
        // On release the size is always applied, whatever the sizing mode, after the final
        // notification.
        OfferLineSize(&size, true);
        SetLineSize(size);
    }
    // A column width changes the cells across the whole cell area, so that area is repainted
    // before the layout is redone.
    if (m_columns)
        m_ctrl->m_CUGGrid->Invalidate();
    m_ctrl->LayoutChildWindows();
}

void CUGHeading::ClickCell(bool pressed, CPoint point) {
    ClickCellAt(m_ctrl, m_columns ? &CUGCtrl::OnTopHeadingClick : &CUGCtrl::OnSideHeadingClick,
                point, pressed);
}

void CUGHeading::OnMouseMove(UINT nFlags, CPoint point) {
    // The key state is recorded before anything else, so notifications raised by this message see
    // Shift and Ctrl as they were.
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    // While a button is held without sizing, the edge state is not changed. The release then sees
    // the state from before the press.
    if (m_isSizing)
        ContinueSizing(point);
    else if (!(nFlags & MK_LBUTTON))
        TrackSizingEdge(point);
}

bool CUGHeading::BeginPress(CPoint point) {
    if (!m_ctrl->m_CUGGrid->HasFocus())
        m_ctrl->m_CUGGrid->SetFocus();
    // The focus moves even when the press then goes on to a cell click.
    if (!m_canSize)
        return false;
    StartSizing(point);
    return true;
}

void CUGHeading::OnLButtonDown(UINT nFlags, CPoint point) {
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (!BeginPress(point))
        ClickCell(true, point);
}

void CUGHeading::OnLButtonUp(UINT nFlags, CPoint point) {
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (m_isSizing)
        EndSizing(point);
    else
        ClickCell(false, point);
}

void CUGHeading::OnLButtonDblClk(UINT nFlags, CPoint point) {
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    // A double click on a ready sizing edge, or during sizing, is not passed on as a heading
    // double click.
    if (m_canSize || m_isSizing)
        return;
    DblClickCellAt(m_ctrl,
                   m_columns ? &CUGCtrl::OnTopHeadingDblClick : &CUGCtrl::OnSideHeadingDblClick,
                   point);
}

void CUGHeading::OnRButtonDown(UINT nFlags, CPoint point) {
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    int col;
    long row;
    CRect rect;
    // A right click outside every heading cell gives neither the notification nor the popup menu.
    if (GetCellFromPoint(point.x, point.y, &col, &row, &rect) != UG_SUCCESS)
        return;
    auto notify = m_columns ? &CUGCtrl::OnTopHeadingRClick : &CUGCtrl::OnSideHeadingRClick;
    (m_ctrl->*notify)(col, row, 1, &rect, &point, false);
    m_ctrl->ShowPopupMenu(col, row, m_columns ? UG_TOPHEADING : UG_SIDEHEADING, this, point);
}

// ---- Corner button

void CUGCnrBtn::OnPaint(CDC* dc, const RECT* update) {
    CRect area, clip;
    if (!GetPaintArea(update, &area, &clip))
        return;
    dc->FillSolidRect(clip, m_ctrl->GetDefaultBackColor(UG_CORNERBUTTON));
    // Column and row -1 together name the corner cell.
    m_ctrl->PaintCell(dc, -1, -1, area);
}

int CUGCnrBtn::EdgeAt(CPoint point) const {
    // The side heading's edge is checked first, so in the shared bottom-right corner it wins over
    // the top heading's edge.
    if (m_ctrl->GetSideHeadingWidth() - point.x < kEdge && m_ctrl->OnCanSizeSideHeading())
        return 1;
    if (m_ctrl->GetTopHeadingHeight() - point.y < kEdge && m_ctrl->OnCanSizeTopHeading())
        return 2;
    return 0;
}

void CUGCnrBtn::OnMouseMove(UINT nFlags, CPoint point) {
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    if (m_isSizing) {
        // Mode 1 follows x and sizes the side heading's width; mode 2 follows y and sizes the top
        // heading's height. The first argument to SizeHeading is true only for the top heading.
        int size = std::max(0, m_startSize + (m_isSizing == 1 ? point.x : point.y) - m_startPos);
        m_ctrl->SizeHeading(m_isSizing == 2, size, false);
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
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    CRect rect;
    GetClientRect(&rect);
    // Recorded at the press, so the press and the release report the same processed flag. It is
    // cleared after the release.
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
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    CRect rect;
    GetClientRect(&rect);
    if (m_isSizing) {
        int size = std::max(0, m_startSize + (m_isSizing == 1 ? point.x : point.y) - m_startPos);
        m_ctrl->SizeHeading(m_isSizing == 2, size, true);
        m_isSizing = 0;
        ReleaseCapture();
        m_ctrl->LayoutChildWindows();
    }
    m_ctrl->OnCornerButtonClick(0, &rect, &point, m_bSized);
    m_bSized = false;
}

void CUGCnrBtn::OnLButtonDblClk(UINT nFlags, CPoint point) {
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    CRect rect;
    GetClientRect(&rect);
    m_ctrl->OnCornerButtonDblClick(&rect, &point, m_canSize != 0);
}

void CUGCnrBtn::OnRButtonDown(UINT nFlags, CPoint point) {
    SetMessageKeyState(nFlags & MK_SHIFT, nFlags & MK_CONTROL);
    m_ctrl->ShowPopupMenu(-1, -1, UG_CORNERBUTTON, this, point);
}
