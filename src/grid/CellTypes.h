// The system's drawing cell types: the tick-direction arrow at the left of the last price and
// the alert disc at the left of an alert column. Both draw the normal cell, then a bitmap
// chosen by the cell's parameter.
#pragma once

#include "platform/gridkit/core/UGCellType.h"

class CArrowCellType : public CUGCellType {
public:
    CArrowCellType();
    ~CArrowCellType() override;
    // Parameter 1: the red down arrow, 2: the green up arrow, anything else: none.
    void DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                  int current) override;

    CBitmap m_bmpUp;
    CBitmap m_bmpDown;
};

class CAlertCellType : public CUGCellType {
public:
    CAlertCellType();
    ~CAlertCellType() override;
    // Parameter 1 or 2: the alert disc, anything else: none.
    void DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                  int current) override;

    CBitmap m_bmpAlert1;
    CBitmap m_bmpAlert2;
};

// Draws every pixel of bmp except those of the transparent colour at (x, y).
void DrawTransparent(CDC* dc, const CBitmap& bmp, int x, int y, COLORREF transparent);
// Where a cell's bitmap goes: one pixel right of the left edge, centred as an 8-high image.
CPoint CellBitmapOrigin(const RECT& rect);
