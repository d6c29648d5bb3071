/*
 * Draws the arrow and alert cell types. Each DrawCell lets the kit's CUGCellType draw the normal
 * cell first, then picks one of the type's own bitmaps from the cell's parameter and overlays it
 * at CellBitmapOrigin, with black pixels left out. The constructors load the bitmaps and the
 * destructors delete them.
 */
#include "grid/CellTypes.h"

#include "grid/GridBitmaps.h"

void DrawTransparent(CDC* dc, const CBitmap& bmp, int x, int y, COLORREF transparent) {
    dc->DrawTransparent(bmp, x, y, transparent);
}

CPoint CellBitmapOrigin(const RECT& rect) {
    // For a rect with top 10 and bottom 30, y is 10 + (20 - 8) / 2 = 16, so an 8-pixel-high image
    // sits in the middle.
    return CPoint(rect.left + 1, rect.top + (rect.bottom - rect.top - 8) / 2);
}

namespace {

// The bitmap a parameter chose (none: null) over the normal cell; black is left out.
void DrawCellBitmap(CDC* dc, const RECT& rect, const CBitmap* bmp) {
    if (!bmp)
        return;
    const CPoint at = CellBitmapOrigin(rect);
    DrawTransparent(dc, *bmp, at.x, at.y, RGB(0, 0, 0));
}

} // namespace

CArrowCellType::CArrowCellType() {
    LoadGridBitmap(IDB_ARROWUP, m_bmpUp);
    LoadGridBitmap(IDB_ARROWDOWN, m_bmpDown);
}

CArrowCellType::~CArrowCellType() {
    m_bmpUp.DeleteObject();
    m_bmpDown.DeleteObject();
}

void CArrowCellType::DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                              int current) {
    CUGCellType::DrawCell(dc, rect, col, row, cell, selected, current);
    const long param = cell->GetParam();
    // Parameter 1 picks m_bmpDown, 2 picks m_bmpUp, and any other value passes null, so nothing is
    // drawn over the cell.
    DrawCellBitmap(dc, *rect, param == 1 ? &m_bmpDown : param == 2 ? &m_bmpUp : nullptr);
}

CAlertCellType::CAlertCellType() {
    LoadGridBitmap(IDB_ALERT, m_bmpAlert1);
    LoadGridBitmap(IDB_ALERT, m_bmpAlert2);
}

CAlertCellType::~CAlertCellType() {
    m_bmpAlert1.DeleteObject();
    m_bmpAlert2.DeleteObject();
}

void CAlertCellType::DrawCell(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected,
                              int current) {
    CUGCellType::DrawCell(dc, rect, col, row, cell, selected, current);
    const long param = cell->GetParam();
    // Both bitmaps are loaded from IDB_ALERT, so parameters 1 and 2 draw the same image.
    DrawCellBitmap(dc, *rect, param == 1 ? &m_bmpAlert1 : param == 2 ? &m_bmpAlert2 : nullptr);
}
