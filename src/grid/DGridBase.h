// The base of every grid of the system, over the grid kit's control: the column set, the
// look of default and heading cells, the highlight of the rows and columns that hold
// selected cells, the Copy and Customize menu, the date picker and the sort arrow.
// CDGridBaseEdit adds the editing rules and a queue of rows to repaint. Headless: the
// Customize dialog comes from the user interface services, the window from the kit.
#pragma once

#include "grid/DGridCustomDateTimePicker.h"
#include "grid/GridColumnSet.h"
#include "grid/NumFormats.h"
#include "platform/gridkit/core/UGCtrl.h"

#include <functional>
#include <string>
#include <vector>

constexpr UINT ID_GRID_COPY = 1000;
constexpr UINT ID_GRID_CUSTOMIZE = 9000;

// Control ids of the two heading windows a grid creates.
constexpr UINT IDC_GRID_TOPHEADING = 234752;
constexpr UINT IDC_GRID_SIDEHEADING = 234753;

constexpr COLORREF GRID_BORDER_COLOR = 0xA19D9D;
constexpr COLORREF GRID_HEADING_BACK = 0xE8E4E5;
constexpr COLORREF GRID_SELECT_BLEND = 0xC56A31;
constexpr COLORREF GRID_HEADING_SELECTED = 0xF7D5BF;

// The column preferences dialog, as the program's user interface services show it
// (platform/ui/UiServices.h; the program's is grid/wx/GridPrefsDlg): the user moves headings
// between the hidden and the shown list and orders the shown one; true when confirmed, the
// new lists left in hidden and shown.
bool ShowGridPrefsDlg(CStringList* hidden, CStringList* shown, CStringList* all);

// Puts an automation date into a cell: 0.0 gives number 0 and an empty text; otherwise the
// number is the date and the text "%d-%b-%y" (style 0) or the user's short date (style 1).
// The cell becomes a date cell.
void SetCellDate(CUGCell* cell, double date, int style);

class CDGridBase : public CUGCtrl {
public:
    CDGridBase();
    ~CDGridBase() override;

    // Notifications.
    void OnGridCreated() override;
    void OnSheetSetup(int sheet) override;
    void OnColumnSized(int col, int* width) override;
    void OnCurrentColumnChanged(int oldCol, int newCol) override;
    void OnCurrentRowChanged(long oldRow, long newRow) override;
    void OnCellMouseMove(int col, long row, POINT* point, UINT nFlags, bool processed) override;
    void OnTopHeadingDblClick(int col, long row, RECT* rect, POINT* point, bool processed) override;
    void OnCornerButtonClick(int updn, RECT* rect, POINT* point, bool processed) override;
    void OnGridKeyPressed(UINT* vcKey, bool processed) override;
    void OnCharTyped(UINT* vcKey, bool processed) override;
    void OnPrepareCell(int col, long row, CUGCell* cell) override;
    bool OnCellTypeEvent(long typeIndex, int col, long row, long msg, LONG_PTR param) override;
    bool OnBeginCellEdit(int col, long row, CWnd* edit) override;
    bool OnEndCellEdit(int col, long row, CWnd* edit, LPCTSTR text, bool cancelled) override;
    void OnPopupCommand(int col, long row, int section, UINT item) override;
    bool OnPopupOpening(int col, long row, int section) override;
    COLORREF GetDefaultBackColor(int section) override;
    void DrawFocusRectangle(CDC* dc, RECT* rect) override;

    // Adds the grid's font (AddFont) and stores its index in m_nGridFont.
    virtual void CreateGridFont() = 0;
    // order: 1 ascending, 2 descending, 0 the grid's choice. A grid showing data sorts its
    // rows and keeps the sort arrow on the sorted column's heading.
    virtual void SortByColumn(int col, int order, bool bFlag);
    // Clears the rows, applies the column set again and fills every row.
    virtual void RefillRows();

    // Puts the selected cells, as shown, on the clipboard; then only the current cell stays
    // selected.
    void CopySelection();
    // The Customize command: the column dialog, then the grid refilled.
    void Customize();
    // Cells of a row separated by a tab, rows by "\n", nothing after the last cell.
    std::string GetSelectionText();
    int FindFieldColumn(int nFieldId) const;
    int GetColumnField(int col) const;
    void SetupDefaultCells();
    // Each channel of the lower value moved toward the higher by factor, truncated; the
    // order of a and b does not matter.
    static COLORREF BlendColors(COLORREF a, COLORREF b, double factor);
    bool OnDatePicked(long msg, LONG_PTR param);
    // Whether any selected cell lies in this row or column (the highlight rule).
    bool IsRowOrColumnSelected(int col, long row) const;

    int m_nDatePickerIndex = -1;
    CGridColumnSet m_columns;
    CDGridCustomDateTimePicker m_datePicker;
    int m_nSortArrowIndex = -1;
    int m_nHeadingFont = -1;
    int m_nGridFont = -1;
    CUGSortArrowType m_sortArrow;
    CPen m_borderPen;
    CNumFormatPercentRed m_fmtPercentRed;
    CNumFormatBracketRed m_fmtBracketRed;

protected:
    void InvalidateHeadings();
};

class CDGridBaseEdit : public CDGridBase {
public:
    CDGridBaseEdit() = default;
    ~CDGridBaseEdit() override;

    void OnCellDblClick(int col, long row, RECT* rect, POINT* point, bool processed) override;
    // A printable character starts an edit holding it; control characters never enter a cell.
    void OnCharTyped(UINT* vcKey, bool processed) override;
    // Data rows of editable columns only.
    bool OnBeginCellEdit(int col, long row, CWnd* edit) override;

    // Queues the repaint of rows firstRow .. firstRow + furtherRows; 0.
    int RedrawRows(int firstRow, int furtherRows);
    // Paints every queued block now, in queue order, and empties the queue.
    void FlushRowRedraws();
    int GetQueuedRedrawCount() const { return static_cast<int>(m_redrawQueue.size()); }

    struct RowRedrawNode {
        int nFurtherRows;
        int nFirstRow;
    };

private:
    std::vector<RowRedrawNode> m_redrawQueue;
};
