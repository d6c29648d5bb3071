// The portfolio grid's row order and row transfer: sorting and its undoing, the rebuild from
// the list, deleting and moving rows, a row moved to another grid's tab, and the grid's
// element of the document.
#include "app/DGridPFolio.h"

#include "display/RowCell.h"
#include "platform/gridkit/core/UGMultiSelect.h"
#include "platform/text/StrHelpers.h"
#include "platform/xmlkit/OXParserElement.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioDocument.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

// ---- Sorting

void CDGridPFolio::ClearSortArrows() {
    // Each heading cell (row -1) loses its cell type, so no column shows a sort arrow; the heading
    // text stays as it is.
    for (int c = 0; c < GetNumberCols(); ++c) {
        CUGCell heading;
        GetCell(c, -1, &heading);
        heading.ClearPropertySetFlag(UGCELL_CELLTYPE_SET | UGCELL_CELLTYPEEX_SET);
        SetCell(c, -1, &heading);
    }
}

// Only the first heading that carries the sort-arrow cell type is tested, and the scan returns
// after it; with no arrowed heading nothing happens.
void CDGridPFolio::ClearSortArrowUnlessOrdered(long upper, int symCol) {
    for (int c = 0; c < GetNumberCols(); ++c) {
        CUGCell heading;
        GetCell(c, -1, &heading);
        if (!heading.IsPropertySet(UGCELL_CELLTYPE_SET) ||
            heading.GetCellType() != m_nSortArrowIndex)
            continue;
        // The arrow's direction gives the order to test against: a down arrow means descending,
        // any other arrow ascending.
        const int flags =
            heading.GetCellTypeEx() == UGCT_SORTARROWDOWN ? UG_SORT_DESCENDING : UG_SORT_ASCENDING;
        CUGCell first, second;
        GetCell(symCol, upper, &first);
        GetCell(symCol, upper + 1, &second);
        // The two rows are compared with the same comparison the sort uses. A positive result
        // means they are out of the arrow's order, for example ascending with 12 at upper and 7 at
        // upper + 1, and then every arrow goes.
        if (OrderCellsForSort(&first, &second, flags) > 0)
            ClearSortArrows();
        return;
    }
}

// Sorting needs the Symbol column, because each row's link, and so every value compared, is read
// from it; without that column nothing changes.
void CDGridPFolio::SortByColumn(int col, int order, bool /*flag*/) {
    const int symCol = FindFieldColumn(FID_SYMBOL);
    if (col < 0 || col >= GetNumberCols() || symCol < 0)
        return;
    m_bSorted = true;
    // The trailing row has no link, so it is taken out before sorting and appended again
    // afterwards, which keeps it last. With one row there is only the trailing row, and it stays.
    const bool trailingRemoved = GetNumberRows() > 1;
    if (trailingRemoved)
        DeleteRow(GetNumberRows() - 1, false);
    // OrderCellsForSort reads values by this field, not by the column index.
    m_nSortField = GetColumnField(col);

    CUGCell heading;
    GetCell(col, -1, &heading);
    int flags;
    // A second click on the arrowed heading flips its direction: an up arrow gives descending. Any
    // other heading clears all arrows first and takes the order argument, where 2 means
    // descending.
    if (heading.IsPropertySet(UGCELL_CELLTYPE_SET) && heading.GetCellType() == m_nSortArrowIndex) {
        flags =
            heading.GetCellTypeEx() == UGCT_SORTARROWUP ? UG_SORT_DESCENDING : UG_SORT_ASCENDING;
    } else {
        ClearSortArrows();
        // The heading is read again because ClearSortArrows has just rewritten it in the grid.
        GetCell(col, -1, &heading);
        heading.SetCellType(m_nSortArrowIndex);
        flags = order == 2 ? UG_SORT_DESCENDING : UG_SORT_ASCENDING;
    }
    heading.SetCellTypeEx(flags == UG_SORT_DESCENDING ? UGCT_SORTARROWDOWN : UGCT_SORTARROWUP);

    // Only the grid's rows are reordered; the tab's list keeps the saved order, which is why
    // m_bSorted is set.
    SortRows(symCol, flags);
    if (trailingRemoved)
        AppendRow(false);
    SetCell(col, -1, &heading);
    MarkModifiedAndWake();
    RedrawGrid();
}

// Cells with missing values are ordered by OrderMissingCells. Otherwise both values are filled
// fresh from the linked rows under the row set's lock, then compared as text when the field's
// display style is 1 and as numbers otherwise.
int CDGridPFolio::OrderCellsForSort(CUGCell* cell1, CUGCell* cell2, int flags) {
    int order = 0;
    if (OrderMissingCells(cell1, cell2, flags, order))
        return order;
    CUGCell value1, value2;
    auto fill = [this](CUGCell* cell, CUGCell* value) {
        const CRowInfo* link = GetRowInfo(cell);
        // A cell without a link or data, or a tab without a row set, leaves its value empty.
        if (!link || !link->m_pData || !m_pTab->pGridData)
            return;
        auto lock = m_pTab->pGridData->Lock();
        FillCell(*link->m_pData, m_nSortField, value);
    };
    fill(cell1, &value1);
    fill(cell2, &value2);

    if (m_columns.GetFieldDisplayStyle(m_nSortField) == 1)
        return OrderTexts(value1.GetText(), value2.GetText());
    return OrderNumbers(value1.GetNumber(), value2.GetNumber());
}

void CDGridPFolio::UnSort() {
    m_bSorted = false;
    RefillRows();
    RedrawGrid();
}

bool CDGridPFolio::OnPopupOpening(int col, long row, int section) {
    CDGridBaseEdit::OnPopupOpening(col, row, section);
    AddMenuItem(ID_GRID_UNSORT, "UnSort");
    return true;
}

void CDGridPFolio::OnPopupCommand(int col, long row, int section, UINT item) {
    // The placement is taken before the command, so that a Customize which changes nothing leaves
    // the document unmodified.
    const std::string placement = m_columns.FormatPlacement();
    CDGridBaseEdit::OnPopupCommand(col, row, section, item);
    // A confirmed Customize changes the saved layout.
    if (item == ID_GRID_CUSTOMIZE && m_columns.FormatPlacement() != placement)
        MarkDocumentModified();
    if (item == ID_GRID_UNSORT)
        UnSort();
}

// Width notices sent while the column set is applied are not user changes. The exchange restores
// the earlier flag value, so a caller that already set it keeps it.
void CDGridPFolio::RefillRows() {
    const bool wasApplying = std::exchange(m_bApplyingLayout, true);
    SetColumnCount(0, false);
    SetRowCount(0, false);
    GetDataSource()->Empty();
    m_columns.ApplyToGrid(this);
    // One row per list entry plus the trailing row: three entries give linked rows 0 to 2 and an
    // empty row 3.
    SetRowCount(static_cast<long>(m_pTab->lstRows.size()) + 1, false);
    long row = 0;
    for (const auto& entry : m_pTab->lstRows)
        SetRowLink(row++, *entry);
    // The rows now stand in list order and the heading arrows are gone: later moves must
    // reach the saved order again.
    m_bSorted = false;
    m_bApplyingLayout = wasApplying;
    // Every change of the columns (a layout loaded, Customize) ends in a refill.
    StoreLayout();
}

// ---- Deleting and moving

void CDGridPFolio::DeleteCurrentRow() {
    const long row = GetCurrentRow();
    // The trailing row, and a row that shows no data, have nothing to delete.
    if (row < 0 || IsTrailingRow(row) || !GetRowData(row))
        return;
    // RemoveDataRow reports whether the document's delete already marked the document, so it is
    // not marked a second time.
    MarkModifiedAndWake(RemoveDataRow(row));
    RedrawRows(row, 0);
}

bool CDGridPFolio::DeleteDataRow(const CPalData* pData) {
    if (!pData)
        return false;
    // The search compares data pointers and skips the trailing row, which has none.
    for (long row = 0; row < GetNumberRows(); ++row) {
        if (IsTrailingRow(row) || GetRowData(row) != pData)
            continue;
        MarkModifiedAndWake(RemoveDataRow(row));
        RedrawRows(row, 0);
        return true;
    }
    return false;
}

bool CDGridPFolio::CanMoveRow(int mode) const {
    const long rows = GetNumberRows();
    const long row = GetCurrentRow();
    // The current row must be a data row, because rows - 1 is the trailing row. With 4 rows, row 2
    // can move up but not down (2 < 2 fails), and row 0 can move down but not up.
    if (row < 0 || row >= rows - 1)
        return false;
    switch (mode) {
    case 0:
        return row < rows - 2;
    case 1:
        return row > 0;
    case 2:
        return true;
    default:
        return false;
    }
}

void CDGridPFolio::MoveRow(int direction) {
    if ((direction != 0 && direction != 1) || !CanMoveRow(direction))
        return;
    const int symCol = FindFieldColumn(FID_SYMBOL);
    if (symCol < 0)
        return;
    const long row = GetCurrentRow();
    // Only the Symbol cells change places. Every other cell is filled from the link when it is
    // drawn, so the whole row appears to move.
    const long neighbour = direction == 0 ? row + 1 : row - 1;
    CUGCell here, there;
    GetCell(symCol, row, &here);
    GetCell(symCol, neighbour, &there);
    SetCell(symCol, row, &there);
    SetCell(symCol, neighbour, &here);
    // In sorted order the grid no longer matches the list, so the list is left alone. Unsorted,
    // the two entries exchange their contents, which keeps the saved order equal to the grid's.
    if (!m_bSorted) {
        const CRowInfo* a = GetRowInfo(&here);
        const CRowInfo* b = GetRowInfo(&there);
        if (a && b) {
            auto ia = FindListEntry(a->m_nRowId);
            auto ib = FindListEntry(b->m_nRowId);
            if (ia != m_pTab->lstRows.end() && ib != m_pTab->lstRows.end())
                std::swap(**ia, **ib);
        }
    }
    // A heading's arrow would claim an order that the move has undone.
    ClearSortArrowUnlessOrdered(std::min(row, neighbour), symCol);
    GotoRow(neighbour);
    MoveSelectionToRow(row, neighbour);
    MarkModifiedAndWake();
    RedrawGrid();
}

void CDGridPFolio::MoveSelectionToRow(long from, long to) {
    if (!GetMultiSelectMode())
        return;
    CUGMultiSelect& selection = *GetMultiSelect();
    if (selection.GetBlockCount() == 0)
        return;
    // Blocks within the moved row go with it, columns kept; any other selection gives way to
    // the current cell, as a click there leaves it.
    const std::vector<CUGMultiSelect::Block> blocks = selection.GetBlocks();
    // The blocks follow the row only when every one of them lies on the row that moved.
    const bool inRow = std::all_of(blocks.begin(), blocks.end(), [from](const auto& b) {
        return b.Top() == from && b.Bottom() == from;
    });
    selection.ClearBlocks();
    if (!inRow) {
        selection.BeginBlock(GetCurrentCol(), to);
        return;
    }
    for (const CUGMultiSelect::Block& b : blocks) {
        // Each block is rebuilt on the new row with its own fixed and moving columns.
        selection.BeginBlock(b.fixedCol, to);
        selection.ExtendBlock(b.movingCol, to);
    }
}

// ---- Transfer and the document

bool CDGridPFolio::MoveCurrentRowTo(CDGridPFolio& target) {
    const long row = GetCurrentRow();
    // Only a data row linked to data can move, and only from a grid that has a row set to another
    // grid.
    const CRowInfo* link = row >= 0 && !IsTrailingRow(row) ? FindRowLink(row) : nullptr;
    if (!link || !link->m_pData || !m_pTab->pGridData || &target == this)
        return false;
    const int nRowId = link->m_nRowId;
    // Where the row goes is made first: a row that cannot move stays, shown in the pane.
    if (!target.EnsureGridData())
        return false;
    // The pane must not keep a row the worker may free as soon as it is marked deleted.
    if (m_pView)
        m_pView->ShowFieldsRow(nullptr, nullptr);
    CPortfolioDocument* pDocument = Document();
    // With a document, the document moves the row; without one, the tab moves it alone and nothing
    // is marked.
    if (!(pDocument ? pDocument->MoveRow(*m_pTab, nRowId, *target.m_pTab)
                    : m_pTab->MoveRowTo(nRowId, *target.m_pTab, {})))
        return false;
    // The source grid drops the row and the target rebuilds from its list, where the moved row now
    // stands last.
    DeleteRow(row);
    MarkModifiedAndWake(pDocument != nullptr);
    RedrawRows(row, 0);
    target.RefillRows();
    target.RedrawGrid();
    return true;
}

COXParserElement* CDGridPFolio::SaveXml() {
    return m_pTab->MakeXml();
}

std::pair<std::string, std::string> CDGridPFolio::FormatLayout() const {
    return m_columns.EncodeLayout();
}

std::string CDGridPFolio::ColumnsText(const CGridColumnSet& columns) {
    return columns.FormatPlacement() + "|" + columns.FormatWidths();
}

void CDGridPFolio::StoreLayout() {
    // Comparing the cheap placement-and-widths text avoids re-encoding. The tab is assigned every
    // time, because ShowTab may have replaced it since.
    std::string columns = ColumnsText(m_columns);
    if (columns != m_strStoredColumns) {
        m_storedLayout = FormatLayout();
        m_strStoredColumns = std::move(columns);
    }
    m_pTab->columnLayout = m_storedLayout;
}

std::pair<std::string, std::string>
CDGridPFolio::FormatTabLayout(const std::vector<CPortfolioTab::SLayoutItem>& layout) {
    // The grid's columns as a grid is made with them, the layout applied as ShowTab does.
    CGridColumnSet columns;
    // The same column set a grid builds, without number formats; the layout items then apply over
    // it just as ShowTab applies them.
    AddColumns(columns, nullptr, nullptr);
    columns.ParsePlacement("");
    ApplyLayout(columns, layout.begin(), layout.end());
    return columns.EncodeLayout();
}

void CDGridPFolio::LoadXml(COXParserElement* pElement) {
    if (!pElement)
        return;
    // ReadXml appends to the tab's layout items. Only those this element added are applied, since
    // the earlier ones are already in m_columns.
    const size_t nLayoutBefore = m_pTab->layout.size();
    m_pTab->ReadXml(pElement, [this] { EnsureGridData(); });
    ApplyLayout(m_columns, m_pTab->layout.begin() + static_cast<std::ptrdiff_t>(nLayoutBefore),
                m_pTab->layout.end());
    RefillRows();
    RedrawGrid();
}

void CDGridPFolio::ShowTab(CPortfolioTab& tab) {
    // The grid's own tab is freed; from here on the document's tab holds the rows, the order and
    // the layout, and the grid id follows the tab.
    m_pTab = &tab;
    m_pOwnTab.reset();
    m_nGridId = tab.nGridId;
    ApplyLayout(m_columns, tab.layout.begin(), tab.layout.end());
    RefillRows();
    RedrawGrid();
}

void CDGridPFolio::ApplyLayout(CGridColumnSet& columns,
                               std::vector<CPortfolioTab::SLayoutItem>::const_iterator first,
                               std::vector<CPortfolioTab::SLayoutItem>::const_iterator last) {
    // Each item is decoded over the ones before, so a later item overrides an earlier one.
    for (; first != last; ++first)
        columns.DecodeLayout(first->bSettings, first->strValue);
    KeepSymbolColumnFirst(columns);
}

void CDGridPFolio::KeepSymbolColumnFirst(CGridColumnSet& columns) {
    if (columns.GetFieldPosition(FID_SYMBOL) == 0)
        return;
    // A layout written elsewhere may hide or move the Symbol column; it goes back in front.
    std::string placement = "X" + std::to_string(FID_SYMBOL);
    std::string shown = columns.FormatPlacement();
    if (!shown.empty() && shown[0] == 'X')
        shown.erase(0, 1);
    std::stringstream items(shown);
    std::string item;
    while (std::getline(items, item, ','))
        if (!item.empty() && std::atoi(item.c_str()) != FID_SYMBOL)
            placement += "," + item;
    columns.ParsePlacement(placement);
}
