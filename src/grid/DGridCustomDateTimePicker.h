// The grids' date cell type: the kit's date picker that, once row checking is on, refuses
// clicks on rows whose first column shows no text (the portfolio grid's trailing row).
#pragma once

#include "platform/gridkit/core/UGCellType.h"

class CDGridCustomDateTimePicker : public CUGCTDateTimePicker {
public:
    void EnableRowCheck() { m_bRowCheck = true; }
    // Refused (false, nothing else) on a row without a first-column text; otherwise the
    // kit picker's click, after which the whole control is repainted.
    bool OnCellClick(int col, long row, bool pressed, RECT* rect, POINT* point) override;

    bool m_bRowCheck = false;
};
