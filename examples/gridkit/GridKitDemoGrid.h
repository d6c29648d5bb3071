// A portfolio-like grid on the grid kit, with the system's look, formats and cell types:
// the demo program shows it, the window tests drive it and the benchmark paints it.
#pragma once

#include "grid/CellTypes.h"
#include "grid/DGridCustomDateTimePicker.h"
#include "grid/ExcelHeadings.h"
#include "grid/NumFormats.h"
#include "platform/gridkit/core/UGCtrl.h"

#include <string>
#include <vector>

class CDemoGrid : public CUGCtrl {
public:
    enum Column {
        COL_SYMBOL,
        COL_SOURCE,
        COL_NAME,
        COL_DATE,
        COL_PRICE,
        COL_QTY,
        COL_COST,
        COL_LAST,
        COL_VALUE,
        COL_GAIN,
        COL_GAINPCT,
        COL_ALERTLOW,
        COL_ALERTHIGH,
        COL_HIGHEST,
        COL_LOWEST,
        COL_LASTCLOSE,
        COL_SELLDATE,
        COL_SELLPRICE,
        COL_CUSTOM,
        COL_SHORT,
        COL_COUNT
    };

    struct Row {
        std::string symbol;
        std::string name;
        std::string source;
        std::string custom;
        double date = 0;
        double price = 0;
        double qty = 0;
        double last = 0;
        double highest = 0;
        double lowest = 0;
        double lastClose = 0;
        double alertLow = 0;
        double alertHigh = 0;
        double sellDate = 0;
        double sellPrice = 0;
        int tick = 0;
        bool isShort = false;
    };

    explicit CDemoGrid(long rows = 10000);

    // Columns, rows and the row links; call once the grid is created.
    void Setup();
    // Double click on a heading: sorts, and a second time the other way.
    void SortByColumn(int col);
    // The selected cells as text, tab between cells and "\n" between rows.
    std::string CopySelection();

    static const char* HeadingOf(int col);
    int RowIndexOf(long gridRow);

    std::vector<Row> m_rows;
    int m_nSortCol = -1;
    CNumFormatPercentRed m_fmtPercent;
    CNumFormatBracketRed m_fmtBracket;
    CArrowCellType m_arrow;
    CAlertCellType m_alert;
    CDGridCustomDateTimePicker m_datePicker;
    CUGSortArrowType m_sortArrow;
    CPen m_borderPen;
    int m_nArrowIndex = -1;
    int m_nAlertIndex = -1;
    int m_nDatePickerIndex = -1;
    int m_nSortArrowIndex = -1;
    int m_nFont = -1;

    // What the window tests look at.
    std::vector<std::string> m_log;
    DATE m_lastPickedDate = 0;
    long m_lastPickedRow = -1;
    int m_lastSizedCol = -1;
    int m_lastSizedWidth = -1;

    void OnGridCreated() override;
    void OnSheetSetup(int sheet) override;
    void OnPrepareCell(int col, long row, CUGCell* cell) override;
    void OnColumnSized(int col, int* width) override;
    void OnTopHeadingDblClick(int col, long row, RECT* rect, POINT* point, bool processed) override;
    void OnCharTyped(UINT* key, bool processed) override;
    void OnCellDblClick(int col, long row, RECT* rect, POINT* point, bool processed) override;
    bool OnBeginCellEdit(int col, long row, CWnd* edit) override;
    bool OnEndCellEdit(int col, long row, CWnd* edit, LPCTSTR text, bool cancelled) override;
    bool OnCellTypeEvent(long type, int col, long row, long msg, LONG_PTR param) override;
    int OrderCellsForSort(CUGCell* cell1, CUGCell* cell2, int flags) override;
    bool OnPopupOpening(int col, long row, int section) override;
    void OnPopupCommand(int col, long row, int section, UINT item) override;
    void OnCurrentRowChanged(long oldRow, long newRow) override;
    void OnCurrentColumnChanged(int oldCol, int newCol) override;
    void OnCornerButtonClick(int updn, RECT* rect, POINT* point, bool processed) override;
    COLORREF GetDefaultBackColor(int section) override;
    void DrawFocusRectangle(CDC* dc, RECT* rect) override;

private:
    void FillCell(const Row& r, int col, CUGCell* cell);
    void Highlight(int col, long row, CUGCell* cell);
    static bool Editable(int col);
};
