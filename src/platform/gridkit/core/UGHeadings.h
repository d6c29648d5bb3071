// The top heading (column headings), the side heading (row headings) and the corner button.
// A grid may put heading windows of its own classes in place of the kit's
// (CUGCtrl::SetTopHeadingWindow, SetSideHeadingWindow); the control owns them from then on.
//
// The kit heading's own mouse handling: with no button held, a move looks for a sizing edge
// (less than 3 pixels from a column's right edge or the heading's bottom edge on top; from a
// row's bottom edge or the heading's right edge on the side); a press on such an edge sizes
// it live while the mouse moves, any other press or release goes to the heading cell's type
// and the grid's heading click notification.
#pragma once

#include "platform/gridkit/core/UGCellPart.h"

class CUGCtrl;

// What the two headings share, along their lines (the columns on top, the rows on the
// side): painting the heading cells, the cell under a point, sizing a line or the heading
// itself, and clicks.
class CUGHeading : public CUGCellPart {
public:
    void OnPaint(CDC* dc, const RECT* update = nullptr);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);

    // The heading cell under a point: UG_SUCCESS with its column, row (-1 on top, the column
    // -1 on the side) and rectangle.
    int GetCellFromPoint(int x, int y, int* col, long* row, RECT* rect = nullptr) const override;
    // Looks for a sizing edge under the point and sets the ready-to-size state and cursor.
    void TrackSizingEdge(CPoint point);
    bool IsSizing() const { return m_isSizing; }
    bool CanSize() const { return m_canSize; }

    CUGCtrl* m_ctrl = nullptr;

protected:
    explicit CUGHeading(bool columns) : m_columns(columns) {}

    // Every press starts here: the focus goes to the cell area, and a press on a ready
    // sizing edge starts sizing (true).
    bool BeginPress(CPoint point);
    void StartSizing(CPoint point);
    void ContinueSizing(CPoint point);
    void EndSizing(CPoint point);
    void ClickCell(bool pressed, CPoint point);

    // Ready to size: the last move found an edge (m_sizingLine >= 0: that column's width or
    // row's height; -1: the heading's own height on top, its width on the side).
    bool m_canSize = false;
    bool m_isSizing = false;
    long m_sizingLine = -1;
    int m_sizingStartPos = 0;
    int m_sizingStartSize = 0;

private:
    // The position of a point along the lines, and across them.
    int Along(CPoint point) const { return m_columns ? point.x : point.y; }
    int Across(CPoint point) const { return m_columns ? point.y : point.x; }
    // The heading's own size across its lines.
    int Thickness() const;
    // Where the mouse is for the size being dragged (a line's, or the heading's own), and
    // that size: the size at the press and the mouse's offset since, never below 0.
    int SizingPos(CPoint point) const { return m_sizingLine >= 0 ? Along(point) : Across(point); }
    int DraggedSize(CPoint point) const {
        return std::max(0, m_sizingStartSize + SizingPos(point) - m_sizingStartPos);
    }
    void OfferLineSize(int* size, bool sized);
    void SetLineSize(int size);

    const bool m_columns;
};

class CUGTopHdg : public CUGHeading {
public:
    CUGTopHdg() : CUGHeading(true) {}
};

class CUGSideHdg : public CUGHeading {
public:
    CUGSideHdg() : CUGHeading(false) {}
};

// The button where the headings meet. Dragging its right or bottom edge sizes the side
// heading's width or the top heading's height; clicks go to OnCornerButtonClick, with
// processed true when the press sized a heading.
class CUGCnrBtn : public CWnd {
public:
    explicit CUGCnrBtn(CUGCtrl* ctrl) : m_ctrl(ctrl) {}

    void OnPaint(CDC* dc, const RECT* update = nullptr);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);

private:
    int EdgeAt(CPoint point) const;

    CUGCtrl* m_ctrl;
    int m_canSize = 0; // 0 none, 1 side heading width, 2 top heading height
    int m_isSizing = 0;
    bool m_bSized = false;
    int m_startPos = 0;
    int m_startSize = 0;
};
