// The grid of one portfolio tab: one data row per position of the tab's row set, then one
// trailing empty row where a typed symbol starts a new position. Cells keep no copy of the
// model: each data row's Symbol cell carries a link to its row, and every value is filled
// from the row when the cell is drawn. The owning view (CPFolioGridHost) supplies the
// document, the worker and the Fields pane. Runs on the user-interface thread only.
#pragma once

#include "app/PFolioGridHost.h"
#include "display/EditRefusal.h"
#include "grid/CellTypes.h"
#include "grid/DGridBase.h"
#include "portfolio/PortfolioTab.h"
#include "portfolio/RowInfo.h"
#include "quotes/FieldIds.h"

#include <list>
#include <memory>
#include <string>

class COXParserElement;
class CPalData;
class CPalGridData;
class CPortfolioDocument;

constexpr UINT ID_GRID_UNSORT = 9501;

class CDGridPFolio : public CDGridBaseEdit {
public:
    CDGridPFolio();
    ~CDGridPFolio() override;
    CDGridPFolio(const CDGridPFolio&) = delete;
    CDGridPFolio& operator=(const CDGridPFolio&) = delete;

    void SetOwner(CPFolioGridHost* pHost, int nGridId);
    // Lays the grid out once its window exists: the shown columns and the trailing row.
    void InitGrid();
    int GetGridId() const { return m_nGridId; }
    // The document is marked modified (unless an edit of the document marked it already:
    // bMarked), then the worker woken.
    void MarkModifiedAndWake(bool bMarked = false);
    // After a worker pass: queues the rows that changed and paints every queued row.
    void RefreshFromData();
    // Rows queued by the last RefreshFromData because their row changed.
    int GetLastRefreshCount() const { return m_nLastRefreshCount; }

    // The stored Symbol cell of a row (no preparation).
    void GetSymbolCell(long row, CUGCell* cell) const;
    // The link copy a Symbol cell carries, or null.
    static CRowInfo* GetRowInfo(CUGCell* cell);
    // The link of a grid row, read in place; null for a row without one.
    const CRowInfo* FindRowLink(long row) const;
    // The row shown in a grid row, or null (trailing row, no link yet).
    CPalData* GetRowData(long row) const;
    CPalGridData* GetGridData() const { return m_pTab->pGridData.get(); }
    bool IsSorted() const { return m_bSorted; }
    int GetSortField() const { return m_nSortField; }
    // The list order: one entry per data row, as it is saved.
    const std::list<std::unique_ptr<CRowInfo>>& GetRowList() const { return m_pTab->lstRows; }

    // ---- Row order and transfer.
    void SortByColumn(int col, int order, bool flag) override;
    int OrderCellsForSort(CUGCell* cell1, CUGCell* cell2, int flags) override;
    // Rebuilds the grid from the list with the current layout, unsorted.
    void RefillRows() override;
    void UnSort();
    void DeleteCurrentRow();
    // Deletes the row that shows the data; false when no row of this grid does.
    bool DeleteDataRow(const CPalData* pData);
    // mode: 0 down, 1 up, 2 any data row.
    bool CanMoveRow(int mode) const;
    // direction: 0 down, 1 up.
    void MoveRow(int direction);
    // Moves the current data row to the end of the target grid's tab with every field the
    // document keeps, under an id from that tab (CPortfolioTab::MoveRowTo); both grids show
    // it. False, nothing moved, on the trailing row or when the target has nowhere to keep it.
    bool MoveCurrentRowTo(CDGridPFolio& target);
    // The "Grid" element (layout and rows), or null for a grid without data rows.
    COXParserElement* SaveXml();
    // The layout as SaveXml writes it: the column settings and widths, hex-coded. The tab
    // holds it too, written there whenever the columns change.
    std::pair<std::string, std::string> FormatLayout() const;
    // Adds the element's rows and applies its layout, which the tab keeps beside the layout
    // it was read with.
    void LoadXml(COXParserElement* pElement);
    // Shows a tab of the document: its rows, whose order changes in the tab from then on, and
    // the layout it was read with. The tab outlives the grid.
    void ShowTab(CPortfolioTab& tab);
    // The saved layout a tab read without a grid would have in its grid: the column settings
    // and widths as SaveXml writes them. Worked out on the grid's column set alone, without a
    // grid.
    static std::pair<std::string, std::string>
    FormatTabLayout(const std::vector<CPortfolioTab::SLayoutItem>& layout);

    // ---- Notifications.
    void OnGridCreated() override;
    void OnCurrentRowChanged(long oldRow, long newRow) override;
    void OnGridKeyPressed(UINT* vcKey, bool processed) override;
    void OnPrepareCell(int col, long row, CUGCell* cell) override;
    void FillPreparedCell(int col, long row, CUGCell* cell);
    bool OnCellTypeEvent(long typeIndex, int col, long row, long msg, LONG_PTR param) override;
    bool OnBeginCellEdit(int col, long row, CWnd* edit) override;
    bool OnEndCellEdit(int col, long row, CWnd* edit, LPCTSTR text, bool cancelled) override;
    bool OnPopupOpening(int col, long row, int section) override;
    void OnPopupCommand(int col, long row, int section, UINT item) override;
    // A width the user drags is part of the saved layout: the document changes.
    void OnColumnSized(int col, int* width) override;
    void CreateGridFont() override;

    int m_nGridId = 0;
    bool m_bSorted = false;
    CPFolioGridHost* m_pView = nullptr;
    CArrowCellType m_cellArrow;
    CAlertCellType m_cellAlert;
    int m_nSortField = 0;
    int m_nArrowIndex = -1;
    int m_nAlertIndex = -1;

private:
    // The tab whose rows the grid shows: the document's, or one of the grid's own when it is
    // made outside a document. The row order, the next row's number and the row set are
    // the tab's; the grid keeps what it shows.
    std::unique_ptr<CPortfolioTab> m_pOwnTab = std::make_unique<CPortfolioTab>();
    CPortfolioTab* m_pTab = m_pOwnTab.get();

    // After a row moved: the selection follows it from one row to the other.
    void MoveSelectionToRow(long from, long to);

    void BuildColumns();
    // The grid's columns, each with its default width and its number format (null: none).
    static void AddColumns(CGridColumnSet& columns, CUGCellFormat* pBracketRedFormat,
                           CUGCellFormat* pPercentRedFormat);
    // The tab's column layout becomes the one the grid shows. Encoding it is the costly part:
    // it is done only when the columns changed since the last time.
    void StoreLayout();
    // The placement and widths of the columns as a text, to tell a change of the layout.
    static std::string ColumnsText(const CGridColumnSet& columns);
    // The tab's row set, made through the owner on first use.
    CPalGridData* EnsureGridData();
    // Writes a link copy into a row's Symbol cell.
    void SetRowLink(long row, const CRowInfo& info);
    // The one way a data row leaves the grid: the Fields pane lets go of it first, then the
    // row is marked deleted for the worker, its list entry freed and its grid row removed.
    // Whether the document's delete marked the document modified.
    bool RemoveDataRow(long row);
    // The document the owner keeps, or null for a grid without one: its edits are then the
    // tab's alone and mark nothing.
    CPortfolioDocument* Document() const;
    // The document is told it changed (a change that is not one of its edits).
    void MarkDocumentModified() const;
    // The column's heading as shown, or its field's name.
    std::string ColumnName(int col);
    // A loaded layout keeps the Symbol column first: the links live in its cells.
    static void KeepSymbolColumnFirst(CGridColumnSet& columns);
    // Applies layout items in order, each over the ones before.
    static void ApplyLayout(CGridColumnSet& columns,
                            std::vector<CPortfolioTab::SLayoutItem>::const_iterator first,
                            std::vector<CPortfolioTab::SLayoutItem>::const_iterator last);
    void ClearSortArrows();
    // The sort arrow goes when the rows at upper and upper + 1 no longer stand in its order.
    void ClearSortArrowUnlessOrdered(long upper, int symCol);
    bool IsTrailingRow(long row) const { return row == GetNumberRows() - 1; }
    std::list<std::unique_ptr<CRowInfo>>::iterator FindListEntry(int nRowId);

    int m_nLastRefreshCount = 0;
    // While the grid lays out its own columns, width notices are no user's change.
    bool m_bApplyingLayout = false;
    // The layout last stored in the tab and the columns it was encoded from (ColumnsText).
    CColumnLayout m_storedLayout;
    std::string m_strStoredColumns;
};
