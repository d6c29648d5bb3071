// One tab of a portfolio document as its file gives it, held without a grid: the saved row
// order (one link per row, each row in the tab's row set) and the tab's layout elements as
// written. A tab's grid (app/DGridPFolio.h) is made from it when the tab is first shown; until
// then the worker's passes see its rows and a save writes them back from here.
#pragma once

#include "portfolio/RowInfo.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class COXParserElement;
class CPalGridData;

struct CPortfolioTab {
    // A layout element of the tab: its column settings or its column widths, the attribute
    // text as written (hex-coded).
    struct SLayoutItem {
        bool bSettings = false;
        std::string strValue;
    };

    int nGridId = 0;
    // The number of the next row: a row's id is the grid id plus it.
    int nNextRow = 100;
    // Null until the tab has a row.
    CPalGridData* pGridData = nullptr;
    std::list<std::unique_ptr<CRowInfo>> lstRows;
    // In document order; each later one is applied over the earlier ones.
    std::vector<SLayoutItem> layout;

    // Adds the rows of a "Grid" element (its "Data" children with a symbol) to the row set,
    // which getRowSet gives on the first row (null: the row is skipped), and keeps its
    // non-empty layout elements.
    void ReadXml(COXParserElement* pElement, const std::function<CPalGridData*()>& getRowSet);
};
