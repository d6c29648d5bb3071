// The grid control's layout: where its parts lie in the control's client area, and which
// columns and rows of the current sheet show where in the cell area. It keeps the client
// size, the scroll bars' thickness and the parts' rectangles; it reads the sheet's sizes,
// locked lines and first shown row and column (CUGGridInfo, UGGridInfo.h), which the control
// (CUGCtrl, UGCtrl.h) changes and then has the layout arranged again.
#pragma once

#include "platform/gridkit/core/UGGridInfo.h"

#include <vector>

class CUGLayout {
public:
    // A column or row shown in the cell area: its index, position and size in pixels.
    struct ShownLine {
        long index;
        int pos;
        int size;
    };

    // The sheet laid out; the control hands over the current one.
    void SetSheet(const CUGGridInfo* sheet) { m_sheet = sheet; }
    void SetViewSize(int cx, int cy);
    CSize GetViewSize() const { return m_viewSize; }
    void SetScrollBarSize(int vScrollWidth, int hScrollHeight);
    // Places the headings, the corner, the cell area and the scroll bars the sheet needs at
    // this size.
    void Arrange();
    CRect GetGridRect() const { return m_rcGrid; }
    CRect GetTopHeadingRect() const { return m_rcTopHdg; }
    CRect GetSideHeadingRect() const { return m_rcSideHdg; }
    CRect GetCornerRect() const { return m_rcCorner; }
    CRect GetVScrollRect() const { return m_rcVScroll; }
    CRect GetHScrollRect() const { return m_rcHScroll; }

    // Column -1 is the side heading, row -1 the top heading; lines outside the sheet have
    // size 0.
    int GetColumnWidth(int col) const;
    int GetRowHeight(long row) const;
    // Of the rows [from, to), and of the locked columns.
    int HeightOfRows(long from, long to) const;
    int WidthOfLockedColumns() const;

    // The first row (column) past the locked ones that the cell area can start at and still
    // be full; the bottom row (right column) is the first one not shown whole, or the count
    // when all fit.
    long GetMaxTopRow() const;
    int GetMaxLeftColumn() const;
    long GetBottomRow() const;
    int GetRightColumn() const;
    // The first row (column) to scroll to for row (col) to be the last one shown whole.
    long TopRowEndingAt(long row) const;
    int LeftColumnEndingAt(int col) const;

    // The locked lines, then the scrolled ones from the first shown, until extent is full.
    std::vector<ShownLine> GetShownColumns(int extent) const;
    std::vector<ShownLine> GetShownRows(int extent) const;
    // Position in the cell area of a shown column or row; -1 when it is not shown.
    int GetColumnLeft(int col) const;
    int GetRowTop(long row) const;
    // A cell's rectangle in the coordinates of the part that shows it; cells scrolled out of
    // view lie outside the part. UG_ERROR outside the sheet.
    int GetCellRect(int col, long row, RECT* rect) const;
    // A range's rectangle in the cell area, clamped to the area shown.
    int GetRangeRect(int startCol, long startRow, int endCol, long endRow, RECT* rect) const;
    // How far the scrolled cells move when the first shown row (rows) or column goes from
    // oldFirst to newFirst, and the size of the locked lines that stay; false when no
    // scrolled line is shown both before and after.
    bool GetScrollShift(bool rows, long oldFirst, long newFirst, int* by, int* locked) const;

private:
    int ClampedRowEdge(long row, bool bottomEdge) const;
    int ClampedColEdge(int col, bool rightEdge) const;

    const CUGGridInfo* m_sheet = nullptr;
    CSize m_viewSize;
    int m_vScrollWidth = 16;
    int m_hScrollHeight = 16;
    CRect m_rcGrid, m_rcTopHdg, m_rcSideHdg, m_rcCorner, m_rcVScroll, m_rcHScroll;
};
