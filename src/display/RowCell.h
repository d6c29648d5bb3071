// A portfolio row's value for one field into a grid cell: the fields of the row field table
// (portfolio/RowFieldTable.h) from the row, every other field from its quote record.
// Called under the lock of the row set that owns the row.
#pragma once

#include "platform/gridkit/core/UGCell.h"

class CPalData;

// The shading of a sold row's cells, and the background of every other row.
constexpr COLORREF ROW_SOLD_BACK = RGB(229, 234, 249);
constexpr COLORREF ROW_BACK = RGB(255, 255, 255);
// A value the engine gave before it could no longer be reached.
constexpr COLORREF STALE_VALUE_COLOR = RGB(144, 144, 144);

// Fills the cell's value and, for some fields, its text colour, decimals and parameter;
// then its background (white, or shaded for a sold row). A row without a quote record
// (no symbol yet) leaves the cell as it was. A value resting on an answer the engine has not
// given shows blank; the last price of a stale row is greyed.
void FillCell(const CPalData& row, int nFieldId, CUGCell* cell);
// Decimals a quantity is shown with: 3 when it has a fraction of at least 0.001, else 0.
int QuantityDecimals(float fQuantity);
