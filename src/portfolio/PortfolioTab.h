// One tab of a portfolio document: its title, its grid id, the row order (one link per row,
// each row in the tab's row set) and the layout elements its file gave. The document owns its
// tabs (portfolio/PortfolioDocument.h); a tab's grid (app/DGridPFolio.h), made when the tab is
// first shown, shows the rows and changes their order here, in place. Until then the worker's
// passes see the tab's rows and a save writes them from here.
#pragma once

#include "portfolio/RowInfo.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class COXParserElement;
class CPalDataOptionsHolder;
class CPalGridData;

struct CPortfolioTab {
    // A layout element of the tab: its column settings or its column widths, the attribute
    // text as written (hex-coded).
    struct SLayoutItem {
        bool bSettings = false;
        std::string strValue;
    };

    std::string strTitle;
    int nGridId = 0;
    // The number of the next row: a row's id is the grid id plus it.
    int nNextRow = 100;
    // The tab's rows (whose they are, and why the worker may hold a share:
    // portfolio/PortfolioDocument.h). Null until the tab has a row.
    std::shared_ptr<CPalGridData> pGridData;
    std::list<std::unique_ptr<CRowInfo>> lstRows;
    // In document order; each later one is applied over the earlier ones.
    std::vector<SLayoutItem> layout;

    // Makes the tab's row set (it has none yet) under the tab's grid id; its rows read those
    // options (null: the options' defaults), which outlive it.
    const std::shared_ptr<CPalGridData>& MakeRowSet(const CPalDataOptionsHolder* pOptions);

    // Adds the rows of a "Grid" element (its "Data" children with a symbol) to the tab's row
    // set, and keeps its non-empty layout elements. A tab without a row set has makeRowSet
    // called on its first row, which may make one (MakeRowSet); while it has none its rows
    // are skipped.
    void ReadXml(COXParserElement* pElement, const std::function<void()>& makeRowSet);

    // The "Grid" element of the tab (untitled): the layout as given, then a "Data" element per
    // row in the row order. Null without rows or without a row set. Owned by the caller.
    COXParserElement* MakeXml(const std::pair<std::string, std::string>& layout) const;
};
