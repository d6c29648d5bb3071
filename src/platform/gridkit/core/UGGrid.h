// The cell area of a grid control: painting of the visible cells, mouse and keys on cells.
#pragma once

#include "platform/gridkit/core/UGCellPart.h"

#include <map>
#include <utility>
#include <vector>

class CUGCtrl;
class CUGCellType;

// Ranges of cells known to need drawing; cleared by every paint of the cell area.
class CUGDrawHint {
public:
    void AddHint(int startCol, long startRow, int endCol, long endRow);
    void ClearHints() { m_hints.clear(); }
    bool IsInvalid(int col, long row) const;
    int GetHintCount() const { return static_cast<int>(m_hints.size()); }

private:
    struct Hint {
        int startCol;
        long startRow;
        int endCol;
        long endRow;
    };
    std::vector<Hint> m_hints;
};

class CUGGrid : public CUGCellPart {
public:
    explicit CUGGrid(CUGCtrl* ctrl) : m_ctrl(ctrl) {}

    // Draws the cells that meet the update rectangle (null: the whole area), then the focus
    // rectangle of the current cell unless it was suppressed for this paint.
    void OnPaint(CDC* dc, const RECT* update = nullptr);
    // Paints rect at once (the window does it synchronously; headless the rectangle is kept
    // for inspection).
    void PaintRectNow(const RECT* rect);
    const std::vector<CRect>& GetPaintNowRects() const { return m_paintNowRects; }
    void ClearPaintNowRects() { m_paintNowRects.clear(); }

    // The cell under a point of the cell area: UG_SUCCESS with its column, row and
    // rectangle, UG_ERROR when the point is on no cell.
    int GetCellFromPoint(int x, int y, int* col, long* row, RECT* rect = nullptr) const override;

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    // True when the key was used (the window then stops it); Shift and Ctrl come as MK_SHIFT
    // and MK_CONTROL in nFlags.
    bool OnKeyDown(UINT nChar, UINT nFlags);
    bool OnChar(UINT nChar, UINT nFlags);

    CUGDrawHint m_drawHint;
    bool m_bSuppressFocusRect = false;

    // While this grid paints into dc, the plain thin line on the right and at the bottom of
    // a cell are taken here (true) and drawn at the end of the paint as runs across the cells,
    // one per shown line of cells and colour, rather than two short ones per cell.
    bool TakeCellLines(CDC* dc, const RECT& rect, COLORREF color);

private:
    // Runs of pixels along one line of pixels, in one colour: [from, to) spans, in the order
    // the cells came.
    struct LineRuns {
        std::vector<std::pair<int, int>> spans;
        void Add(int from, int to) {
            if (!spans.empty() && spans.back().second == from)
                spans.back().second = to;
            else
                spans.emplace_back(from, to);
        }
    };
    void DrawLineRuns(CDC* dc);

    // Every press starts here: the key state, the focus, the open edit ended; true when
    // the edit ended and the press is on a cell.
    bool BeginPress(UINT nFlags, CPoint point, int* col, long* row, RECT* rect);
    void ExtendTo(int col, long row);
    // The type of the current cell; null when the grid has no cells.
    CUGCellType* CurrentCellType();

    CUGCtrl* m_ctrl;
    bool m_bLButtonDown = false;
    std::vector<CRect> m_paintNowRects;
    CDC* m_pRunsDC = nullptr;
    // Keyed by the line of pixels (x of a column edge, y of a row edge) and the colour.
    std::map<std::pair<int, COLORREF>, LineRuns> m_columnRuns;
    std::map<std::pair<int, COLORREF>, LineRuns> m_rowRuns;
};
