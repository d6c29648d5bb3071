// Heading windows that select like a spreadsheet: a press on a row (column) heading selects
// the whole row (column), Shift widens the current block to it, Ctrl adds a block, and
// dragging extends the block. Sizing edges, double clicks, the right button and painting stay
// with the kit's headings.
#pragma once

#include "platform/gridkit/core/UGHeadings.h"

class CExcelSideHdg : public CUGSideHdg {
public:
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

    // From a press that starts a selection to the release.
    bool m_bSelecting = false;
    // The row the current block was last extended to; -1 between selections.
    long m_nLastRow = -1;
};

class CExcelTopHdg : public CUGTopHdg {
public:
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

    bool m_bSelecting = false;
    int m_nLastCol = -1;
};
