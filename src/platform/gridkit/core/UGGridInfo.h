// The state of one sheet of the grid control (CUGCtrl, UGCtrl.h): counts, current cell,
// first shown row and column, sizes, default cells, selection, options and the cells. The
// control alone changes it, through its operations; its parts, its layout (UGLayout.h) and
// the grids derived from it read it.
#pragma once

#include "platform/gridkit/core/UGCell.h"
#include "platform/gridkit/core/UGMem.h"
#include "platform/gridkit/core/UGMultiSelect.h"

#include <memory>
#include <vector>

struct CUGGridInfo {
    CUGGridInfo();

    int m_numberCols = 0;
    long m_numberRows = 0;
    int m_currentCol = 0;
    long m_currentRow = 0;
    // Where the last cell move ended; keyboard extensions of a block continue from here.
    int m_dragCol = 0;
    long m_dragRow = 0;
    // First non-locked row and column shown.
    long m_topRow = 0;
    int m_leftCol = 0;
    int m_numLockCols = 0;
    long m_numLockRows = 0;

    int m_defColWidth = 75;
    int m_defRowHeight = 20;
    int m_topHdgHeight = 20;
    int m_sideHdgWidth = 40;
    bool m_uniformRowHeightFlag = false;
    std::vector<int> m_colWidths;
    // Per row while the rows are not uniform and no more than UG_MAX_SIZED_ROWS.
    std::vector<int> m_rowHeights;

    CUGCell m_gridDefaults;
    CUGCell m_hdgDefaults;
    std::vector<CUGCell> m_colDefaults;

    bool m_multiSelectFlag = false;
    bool m_enableColumnMoving = false;
    std::unique_ptr<CUGMultiSelect> m_multiSelect;

    bool m_defaultCellBorders = true;
    bool m_doubleBufferMode = false;
    int m_vScrollMode = 0;
    int m_hScrollMode = 0;
    // 0 no sizing, 1 the new size applies on release, 2 live.
    int m_userSizingMode = 2;

    long m_printOptions[7] = {0, 0, 0, 25, 25, 25, 25};

    CUGMem m_dataSource;
};

// Read access to the current sheet for everything outside the control: the control points
// it at the sheet it shows, and nothing can write the sheet through it.
class CUGGridInfoView {
public:
    explicit CUGGridInfoView(CUGGridInfo* const& sheet) : m_sheet(sheet) {}
    CUGGridInfoView(const CUGGridInfoView&) = delete;
    CUGGridInfoView& operator=(const CUGGridInfoView&) = delete;

    const CUGGridInfo* operator->() const { return m_sheet; }
    const CUGGridInfo& operator*() const { return *m_sheet; }

private:
    CUGGridInfo* const& m_sheet;
};
