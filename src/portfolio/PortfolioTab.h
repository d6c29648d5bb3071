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
class CPalData;
class CPalDataOptionsHolder;
class CPalGridData;
enum class ERefusedEdit;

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

    // ---- Edits. Each takes the tab's row set lock for its own work only; a move takes the two
    // tabs' locks one after the other, never both at once. The document's entries
    // (CPortfolioDocument) make the same edits and say the document changed.

    // The id of a new row: the grid id plus the next row number, which is used up.
    int TakeRowId() { return nGridId + nNextRow++; }
    // The link of the row with that id, or null.
    const CRowInfo* FindRow(int nRowId) const;
    // A row with the symbol under that id, after the tab's others. A tab without a row set has
    // makeRowSet called first (MakeRowSet). The row's link, or null when the tab has no row set.
    const CRowInfo* AddRow(int nRowId, const std::string& strSymbol,
                           const std::function<void()>& makeRowSet);
    // Stores a text typed into one of the row's fields as the row field table reads it. False
    // for a text the field refuses, with *pWhy, the row left as it was. A field not typed into
    // (a pick list, a worked-out value, a quote record's) is left alone: true.
    bool SetFieldFromText(CPalData& row, int nFieldId, const std::string& strText,
                          ERefusedEdit* pWhy = nullptr);
    // Marks the row deleted (the worker's next pass frees it) and takes it out of the order.
    // False for a row not in the tab.
    bool DeleteRow(int nRowId);
    // Moves the row to the end of target with every field the document keeps, under an id
    // from target (see AddRow for makeTargetRowSet), and deletes it here. The new row's link,
    // or null (nothing moved) for a row not in the tab or a target left without a row set.
    const CRowInfo* MoveRowTo(int nRowId, CPortfolioTab& target,
                              const std::function<void()>& makeTargetRowSet);

    // The "Grid" element of the tab (untitled): the column layout, then a "Data" element per
    // row in the row order. Null without rows or without a row set. Owned by the caller.
    COXParserElement* MakeXml() const;
};
