// One tab of a portfolio document: its title, its grid id, the row order (one link per row,
// each row in the tab's row set), the layout elements its file gave and its column layout as
// a save writes it. The document owns its tabs (portfolio/PortfolioDocument.h); a tab's grid
// (app/DGridPFolio.h), made when the tab is first shown, shows the rows and changes their
// order here, in place, and keeps the column layout here as its columns change. Until then
// the worker's passes see the tab's rows and a save writes them from here.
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

// A tab's column layout as a save writes it: the column settings and the column widths, the
// attribute texts (hex-coded). A value whose copies share the texts: the tabs of a document
// mostly hold one layout.
class CColumnLayout {
public:
    using Texts = std::pair<std::string, std::string>;

    CColumnLayout() = default;
    CColumnLayout(std::string strSettings, std::string strWidths)
        : m_pTexts(std::make_shared<const Texts>(std::move(strSettings), std::move(strWidths))) {}
    // The texts as the grid layer gives them (CGridColumnSet::EncodeLayout).
    CColumnLayout(Texts texts) : m_pTexts(std::make_shared<const Texts>(std::move(texts))) {}

    // Both "" until a layout is given.
    const Texts& Get() const { return m_pTexts ? *m_pTexts : kNone; }

private:
    static inline const Texts kNone;
    std::shared_ptr<const Texts> m_pTexts;
};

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
    // The column layout a save writes: what the tab's grid shows, kept here by the grid as its
    // columns change; for a tab never shown, its layout elements as a grid would show them.
    CColumnLayout columnLayout;

    // Makes the tab's row set (it has none yet) under the tab's grid id; its rows read those
    // options (null: the options' defaults), which outlive it.
    const std::shared_ptr<CPalGridData>& MakeRowSet(const CPalDataOptionsHolder* pOptions);

    // Adds the rows of a "Grid" element (its "Data" children with a symbol) to the tab's row
    // set, and keeps its non-empty layout elements. A tab without a row set has makeRowSet
    // called on its first row, which may make one (MakeRowSet); while it has none its rows
    // are skipped.
    void ReadXml(COXParserElement* pElement, const std::function<void()>& makeRowSet);

    // The "Grid" element of the tab (untitled): the column layout, then a "Data" element per
    // row in the row order. Null without rows or without a row set. Owned by the caller.
    COXParserElement* MakeXml() const;
};
