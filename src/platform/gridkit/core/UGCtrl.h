// The spreadsheet grid control: cells in rows and columns with top and side headings, cell
// properties, cell types and formats, an in-memory data source, block selection, sorting and
// printing. This is the headless core; a window layer (gridkit/wx) shows it and feeds it
// mouse and keys. A program derives its grid from CUGCtrl and overrides the notifications.
// The sheets' state is CUGGridInfo (UGGridInfo.h); the control hands its geometry to a
// CUGLayout (UGLayout.h) and keeps the in-place edit in a CUGEditSession (UGEditSession.h).
//
// Conventions: cells count from 0; column headings are cells at row -1, row headings cells
// at column -1. Results: UG_SUCCESS (0), UG_ERROR (1, index or argument out of range),
// UG_REFUSED (2, refused by one of the grid's notifications).
#pragma once

#include "platform/gridkit/core/UGCell.h"
#include "platform/gridkit/core/UGCellType.h"
#include "platform/gridkit/core/UGEditSession.h"
#include "platform/gridkit/core/UGGrid.h"
#include "platform/gridkit/core/UGGridInfo.h"
#include "platform/gridkit/core/UGHeadings.h"
#include "platform/gridkit/core/UGLayout.h"
#include "platform/gridkit/core/UGPrintPages.h"
#include "platform/gridkit/core/UGWnd.h"

#include <memory>
#include <string>
#include <vector>

class CPrintDialog;

// The in-place editor. While a view shows the control its text is the view's editor text.
class CUGEdit : public CWnd {
public:
    explicit CUGEdit(CUGCtrl* ctrl) : m_ctrl(ctrl) {}
    std::string GetWindowText() const;
    void SetWindowText(const std::string& text);

private:
    CUGCtrl* m_ctrl;
    std::string m_strText;
};

class CUGCtrl : public CWnd {
public:
    CUGCtrl();
    ~CUGCtrl() override;

    // Makes the control's window a child of pParentWnd (a window-system parent shows it; a
    // plain CWnd or null leaves it headless), then calls OnGridCreated and OnSheetSetup (0).
    bool CreateGrid(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    CUGView* GetView() const { return m_pView; }
    // The window layer's window goes before the control: the control runs headless on.
    void DetachView();
    // The window layer reports the control's client size; headless callers set it directly.
    void SetViewSize(int cx, int cy);
    CSize GetViewSize() const { return m_layout.GetViewSize(); }
    // Computes the parts' rectangles from the size, the headings and the scroll bars needed.
    void LayoutChildWindows();
    CRect GetGridRect() const { return m_layout.GetGridRect(); }
    CRect GetTopHeadingRect() const { return m_layout.GetTopHeadingRect(); }
    CRect GetSideHeadingRect() const { return m_layout.GetSideHeadingRect(); }
    CRect GetCornerRect() const { return m_layout.GetCornerRect(); }
    CRect GetVScrollRect() const { return m_layout.GetVScrollRect(); }
    CRect GetHScrollRect() const { return m_layout.GetHScrollRect(); }
    // Thickness the window layer's scroll bars take.
    void SetScrollBarSize(int vScrollWidth, int hScrollHeight);

    // Sheets: each has its own cells, sizes and selection.
    int SetSheetCount(int count);
    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    int SelectSheet(int sheet, bool bRedraw = true);
    int GetCurrentSheet() const { return m_nSheet; }

    // Counts. Cells of removed rows and columns are deleted; new columns start from the grid
    // default cell and the default width.
    int SetColumnCount(int count, bool bRedraw = true);
    int GetColumnCount() const { return m_pGI->m_numberCols; }
    int SetRowCount(long count, bool bRedraw = true);
    long GetRowCount() const { return m_pGI->m_numberRows; }
    int SetNumberCols(int count, bool bRedraw = true) { return SetColumnCount(count, bRedraw); }
    int GetNumberCols() const { return GetColumnCount(); }
    int SetNumberRows(long count, bool bRedraw = true) { return SetRowCount(count, bRedraw); }
    long GetNumberRows() const { return GetRowCount(); }
    int AppendRow(bool bRedraw = true);
    int InsertRow(long row, bool bRedraw = true);
    int DeleteRow(long row, bool bRedraw = true);
    int AppendCol(bool bRedraw = true);
    int InsertCol(int col, bool bRedraw = true);
    int DeleteCol(int col, bool bRedraw = true);

    // Stored cells (no composition): a copy, cleared when none is stored.
    int GetCell(int col, long row, CUGCell* cell) const;
    int SetCell(int col, long row, CUGCell* cell);
    int DeleteCell(int col, long row);
    // A cell as displayed: the column default (a heading cell: the heading default),
    // overlaid by the stored cell, passed to OnPrepareCell and then to the cell's format.
    int ReadCell(int col, long row, CUGCell* cell);
    // Changes only the stored cell's text (other stored properties stay).
    int QuickSetText(int col, long row, const std::string& text);
    int QuickSetNumber(int col, long row, double number);
    int QuickSetCellType(int col, long row, long index);
    int QuickSetCellTypeEx(int col, long row, long style);
    // The stored cell's text.
    std::string QuickGetText(int col, long row) const;

    int GetColDefault(int col, CUGCell* cell) const;
    int SetColDefault(int col, CUGCell* cell);
    int GetGridDefault(CUGCell* cell) const;
    int SetGridDefault(CUGCell* cell);
    int GetHeadingDefault(CUGCell* cell) const;
    int SetHeadingDefault(CUGCell* cell);
    CUGMem* GetDataSource() { return &m_pGI->m_dataSource; }

    // Registered types take the indices after the built-in ones; the control does not own
    // them. An unknown index gives the normal type.
    int AddCellType(CUGCellType* type);
    CUGCellType* GetCellTypeObject(int index) const;
    int GetCellTypeCount() const { return static_cast<int>(m_cellTypes.size()); }
    // Fonts added here are owned by the control; the index or -1.
    int AddFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outputPrecision,
                BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName);
    int AddFont(LPCTSTR faceName, int height, int weight);
    CFont* GetFont(int index) const;
    int GetFontCount() const { return static_cast<int>(m_fonts.size()); }

    // Sizes. Column -1 is the side heading, row -1 the top heading. SetColumnWidth reports
    // every change of a data column to OnColumnSized, which may change the width.
    int SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    int SetRowHeight(long row, int height);
    int GetRowHeight(long row) const;
    int SetDefColWidth(int width);
    int GetDefColWidth() const { return m_pGI->m_defColWidth; }
    int SetDefRowHeight(int height);
    int GetDefRowHeight() const { return m_pGI->m_defRowHeight; }
    // With uniform heights every row takes the default height; sizing one row sizes all.
    int SetUniformRowHeight(bool flag);
    int SetTopHeadingHeight(int height);
    int GetTopHeadingHeight() const { return m_pGI->m_topHdgHeight; }
    int SetSideHeadingWidth(int width);
    int GetSideHeadingWidth() const { return m_pGI->m_sideHdgWidth; }
    // Leading columns (rows) that stay in place while the others scroll.
    int SetLockedColumns(int count);
    int GetLockedColumns() const { return m_pGI->m_numLockCols; }
    int SetLockedRows(long count);
    long GetLockedRows() const { return m_pGI->m_numLockRows; }

    // Scrolling. The bottom row is the first row that does not fit entirely in the cell
    // area, or the row count when all rows fit; the right column likewise.
    long GetTopRow() const { return m_pGI->m_topRow; }
    int SetTopRow(long row);
    long GetBottomRow() const;
    int GetLeftColumn() const { return m_pGI->m_leftCol; }
    int SetLeftColumn(int col);
    int GetRightColumn() const;
    long GetMaxTopRow() const;
    int GetMaxLeftColumn() const;
    // Scrolls so that the cell is shown whole (as far as it fits).
    int EnsureVisible(int col, long row);

    // The current cell. GotoCell asks OnCanMoveCell, moves, scrolls the cell into view and
    // reports OnCurrentColumnChanged / OnCurrentRowChanged / OnCurrentCellChanged.
    int GetCurrentCol() const { return m_pGI->m_currentCol; }
    long GetCurrentRow() const { return m_pGI->m_currentRow; }
    int GotoCell(int col, long row);
    int GotoRow(long row) { return GotoCell(m_pGI->m_currentCol, row); }
    int GotoCol(int col) { return GotoCell(col, m_pGI->m_currentRow); }

    // Selection.
    CUGMultiSelect* GetMultiSelect() const { return m_pGI->m_multiSelect.get(); }
    int SetMultiSelectMode(bool on);
    bool GetMultiSelectMode() const { return m_pGI->m_multiSelectFlag; }
    int SelectRange(int startCol, long startRow, int endCol, long endRow);
    void ClearSelections();
    // A cell is drawn selected when a block holds it, or, with no block, when it is current.
    bool IsSelected(int col, long row) const;
    // The selected cells row by row, left to right; the current cell alone when no block
    // is selected. UG_SUCCESS with a cell, UG_ERROR at the end. Pass back the last cell.
    int GetFirstSelectedCell(int* col, long* row) const;
    int GetNextSelectedCell(int* col, long* row) const;

    // Options.
    int EnableDefaultCellBorders(bool on);
    int SetDoubleBufferMode(bool on);
    int SetVScrollMode(int mode);
    int SetHScrollMode(int mode);
    int SetUserSizingMode(int mode);
    int EnableColumnMoving(bool on);
    int EnablePopupMenu(bool on);
    bool IsPopupMenuEnabled() const { return m_bPopupMenu; }
    // While updates are off, redraws do nothing.
    int EnableUpdates(bool on);
    bool GetUpdatesEnabled() const { return m_bUpdates; }

    // The pop-up menu the grid fills in OnPopupOpening.
    CMenu* GetPopupMenu() { return &m_popupMenu; }
    int EmptyMenu();
    int AddMenuItem(UINT nID, LPCTSTR text);
    // Asks OnPopupOpening, shows the menu and hands the choice to OnPopupCommand; the
    // command chosen or 0 (always 0 without a window).
    UINT ShowPopupMenu(int col, long row, int section, CWnd* part, POINT point);

    bool CopyTextToClipboard(const std::string& text);
    // The text of the last CopyTextToClipboard, kept also without a window.
    const std::string& GetLastCopiedText() const { return m_strLastCopied; }

    // Redraws (nothing while updates are off).
    void RedrawGrid();
    void RedrawCell(int col, long row);
    void RedrawRow(long row);
    void RedrawCol(int col);
    void RedrawRange(int startCol, long startRow, int endCol, long endRow);
    // The rectangle of a range in cell-area coordinates, clamped to the area shown.
    int GetRangeRect(int startCol, long startRow, int endCol, long endRow, RECT* rect) const;
    // A cell's rectangle in the coordinates of the part that shows it (cell area, top or
    // side heading); cells scrolled out of view lie outside the part.
    int GetCellRect(int col, long row, RECT* rect) const;
    // The next paint of the cell area leaves out the focus rectangle.
    void SuppressNextFocusRect() { m_CUGGrid->m_bSuppressFocusRect = true; }

    // In-place editing of the current cell, or of a given cell. The editor starts with the
    // cell's text, or with the typed key. OnBeginCellEdit may refuse.
    int BeginEdit();
    int BeginEditWithKey(UINT key);
    int StartEdit(int col, long row, UINT key);
    // Ends the edit with the editor's text; when OnEndCellEdit refuses (UG_REFUSED) the edit
    // stays open. An accepted edit that was not cancelled stores the text in the cell (unless
    // the notification removed its row).
    int EndEdit(bool cancelled = false);
    bool IsEditing() const { return m_edit.IsOpen(); }
    int GetEditCol() const { return m_edit.GetCol(); }
    long GetEditRow() const { return m_edit.GetRow(); }
    CUGEdit* GetEditCtrl() { return &m_editCtrl; }
    // The window layer's click on the press reports whether it fell on the current cell.
    bool IsPressOnCurrentCell() const { return m_bPressOnCurrent; }

    // Sorts the rows by comparing their cells of col through OrderCellsForSort.
    int SortRows(int col, int flags);

    // Printing by pages: BeginPrint splits the range into pages for the device (row bands
    // within column bands) and answers the page count; PrintPage draws one (1-based). The
    // locked columns are drawn on every page before its band, as the screen keeps them.
    int SetPrintOption(int option, long value);
    long GetPrintOption(int option) const;
    int BeginPrint(CDC* dc, CPrintDialog* pd, int startCol, long startRow, int endCol, long endRow);
    int PrintPage(CDC* dc, int page);
    using PrintPageRange = CUGPrintPageRange;
    int GetPrintPageCount() const { return static_cast<int>(m_printPages.size()); }
    PrintPageRange GetPrintPageRange(int page) const;
    // While a page is drawn: cells show no selection or current-cell highlight.
    bool IsPrintingPage() const { return m_bPrintingPage; }

    // Heading windows: the control takes ownership and deletes the one it replaces.
    int SetTopHeadingWindow(CUGTopHdg* hdg);
    int SetSideHeadingWindow(CUGSideHdg* hdg);

    // Pixel positions in the cell area of a shown column or row (locked ones first);
    // -1 when it is not shown.
    int GetColumnLeft(int col) const;
    int GetRowTop(long row) const;
    // Columns and rows shown in the cell area, in display order, with their positions.
    using ShownLine = CUGLayout::ShownLine;
    std::vector<ShownLine> GetShownColumns(int extent) const;
    std::vector<ShownLine> GetShownRows(int extent) const;

    // ---- Notifications, with the kit's default answers.
    virtual void OnGridCreated() {}
    virtual void OnSheetSetup(int /*sheet*/) {}
    virtual bool OnCanMoveCell(int /*oldCol*/, long /*oldRow*/, int /*newCol*/, long /*newRow*/) {
        return true;
    }
    virtual void OnCurrentColumnChanged(int /*oldCol*/, int /*newCol*/) {}
    virtual void OnCurrentRowChanged(long /*oldRow*/, long /*newRow*/) {}
    virtual void OnCurrentCellChanged(int /*oldCol*/, int /*newCol*/, long /*oldRow*/,
                                      long /*newRow*/) {}
    virtual void OnTopRowChanged(long /*oldRow*/, long /*newRow*/) {}
    virtual void OnLeftColumnChanged(int /*oldCol*/, int /*newCol*/) {}
    // updn: 1 press, 0 release; processed: the cell type handled it.
    virtual void OnCellClick(int /*col*/, long /*row*/, int /*updn*/, RECT* /*rect*/,
                             POINT* /*point*/, bool /*processed*/) {}
    virtual void OnCellRClick(int /*col*/, long /*row*/, int /*updn*/, RECT* /*rect*/,
                              POINT* /*point*/, bool /*processed*/) {}
    virtual void OnCellDblClick(int /*col*/, long /*row*/, RECT* /*rect*/, POINT* /*point*/,
                                bool /*processed*/) {}
    virtual void OnCellMouseMove(int /*col*/, long /*row*/, POINT* /*point*/, UINT /*nFlags*/,
                                 bool /*processed*/) {}
    virtual void OnTopHeadingClick(int /*col*/, long /*row*/, int /*updn*/, RECT* /*rect*/,
                                   POINT* /*point*/, bool /*processed*/) {}
    virtual void OnTopHeadingRClick(int /*col*/, long /*row*/, int /*updn*/, RECT* /*rect*/,
                                    POINT* /*point*/, bool /*processed*/) {}
    virtual void OnTopHeadingDblClick(int /*col*/, long /*row*/, RECT* /*rect*/, POINT* /*point*/,
                                      bool /*processed*/) {}
    virtual void OnSideHeadingClick(int /*col*/, long /*row*/, int /*updn*/, RECT* /*rect*/,
                                    POINT* /*point*/, bool /*processed*/) {}
    virtual void OnSideHeadingRClick(int /*col*/, long /*row*/, int /*updn*/, RECT* /*rect*/,
                                     POINT* /*point*/, bool /*processed*/) {}
    virtual void OnSideHeadingDblClick(int /*col*/, long /*row*/, RECT* /*rect*/, POINT* /*point*/,
                                       bool /*processed*/) {}
    // processed: the press sized a heading.
    virtual void OnCornerButtonClick(int /*updn*/, RECT* /*rect*/, POINT* /*point*/,
                                     bool /*processed*/) {}
    virtual void OnCornerButtonDblClick(RECT* /*rect*/, POINT* /*point*/, bool /*processed*/) {}
    virtual bool OnCanSizeColumn(int /*col*/) { return true; }
    virtual bool OnCanSizeRow(long /*row*/) { return true; }
    virtual bool OnCanSizeTopHeading() { return true; }
    virtual bool OnCanSizeSideHeading() { return true; }
    // While sizing (the size may be changed), and once at the end.
    virtual void OnColumnSizing(int /*col*/, int* /*width*/) {}
    virtual void OnColumnSized(int /*col*/, int* /*width*/) {}
    virtual void OnRowSizing(long /*row*/, int* /*height*/) {}
    virtual void OnRowSized(long /*row*/, int* /*height*/) {}
    virtual void OnTopHeadingSizing(int* /*height*/) {}
    virtual void OnTopHeadingSized(int* /*height*/) {}
    virtual void OnSideHeadingSizing(int* /*width*/) {}
    virtual void OnSideHeadingSized(int* /*width*/) {}
    // Before the kit's own handling; setting *vcKey to 0 stops it.
    virtual void OnGridKeyPressed(UINT* /*vcKey*/, bool /*processed*/) {}
    virtual void OnCharTyped(UINT* /*vcKey*/, bool /*processed*/) {}
    virtual void OnPrepareCell(int /*col*/, long /*row*/, CUGCell* /*cell*/) {}
    virtual bool OnCellTypeEvent(long /*typeIndex*/, int /*col*/, long /*row*/, long /*msg*/,
                                 LONG_PTR /*param*/) {
        return true;
    }
    virtual bool OnBeginCellEdit(int /*col*/, long /*row*/, CWnd* /*edit*/) { return true; }
    virtual bool OnEndCellEdit(int /*col*/, long /*row*/, CWnd* /*edit*/, LPCTSTR /*text*/,
                               bool /*cancelled*/) {
        return true;
    }
    // section: UG_GRID, UG_TOPHEADING, UG_SIDEHEADING or UG_CORNERBUTTON. Answer true to
    // show the menu.
    virtual bool OnPopupOpening(int /*col*/, long /*row*/, int /*section*/) { return true; }
    virtual void OnPopupCommand(int /*col*/, long /*row*/, int /*section*/, UINT /*item*/) {}
    // Negative, 0 or positive as cell1 sorts before, with or after cell2; either may be
    // null (no stored cell). The default compares numbers for number, date and currency
    // cells and texts otherwise, empty last, and reverses for UG_SORT_DESCENDING.
    virtual int OrderCellsForSort(CUGCell* cell1, CUGCell* cell2, int flags);
    // What every cell order shares: missing cells sort last, and the pair is swapped for
    // UG_SORT_DESCENDING. True when that alone decides, the order then in `order`.
    static bool OrderMissingCells(CUGCell*& cell1, CUGCell*& cell2, int flags, int& order);
    // Texts in byte order, empty texts last.
    static int OrderTexts(const std::string& a, const std::string& b);
    static int OrderNumbers(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }
    virtual COLORREF GetDefaultBackColor(int section);
    virtual void DrawFocusRectangle(CDC* dc, RECT* rect);
    virtual void OnGridSetFocus(int /*section*/) {}
    virtual void OnGridKillFocus(int /*section*/) {}

    // ---- State and parts.
    // The current sheet, to read; the control's operations change it.
    CUGGridInfoView m_GI{m_pGI};
    CUGGrid* m_CUGGrid = nullptr;
    CUGTopHdg* m_CUGTopHdg = nullptr;
    CUGSideHdg* m_CUGSideHdg = nullptr;
    CUGCnrBtn* m_CUGCnrBtn = nullptr;

    // Used by the parts and the cell types.
    void NoteSizeOffer(int col, long row, int* size, bool width);
    // A top heading's new height (top) or a side heading's new width goes to the grid's
    // heading-sizing notification (sized: the heading-sized one), which may change it, and
    // is set.
    void SizeHeading(bool top, int size, bool sized);
    // The answer of a cell's type to a click or a double click: true when it handled it.
    bool CellTypeClick(int col, long row, bool pressed, RECT* rect, POINT* point);
    bool CellTypeDblClick(int col, long row, RECT* rect, POINT* point);
    // Draws a cell as neither selected nor current (headings, the corner, printed pages).
    void PaintCell(CDC* dc, int col, long row, const RECT& rect);
    void SetColumnWidthQuiet(int col, int width);
    void SetRowHeightQuiet(long row, int height);
    void MoveCurrentCellByKey(int col, long row, bool extend);
    void SetPressOnCurrentCell(bool on) { m_bPressOnCurrent = on; }
    // Where keyboard extensions of a block continue from (the end of a drag or of the line a
    // heading selected).
    void SetDragCell(int col, long row);
    // Makes a cell current without asking or telling the grid and without scrolling (a
    // heading selecting a whole line).
    void PlaceCurrentCell(int col, long row);

private:
    // Makes a sheet the current one, for the control and its layout.
    void UseSheet(CUGGridInfo* sheet);
    // A data cell (not a heading) of the current sheet.
    bool IsValidCell(int col, long row) const;
    // Reads the stored cell (heading cells included), lets change alter it and stores it.
    template <class Change> int ChangeStoredCell(int col, long row, Change change);
    void NewColumns(int from, int to);
    void ClampState();
    // Scrolls the first line shown (the top row or the left column) to wanted, kept between
    // the locked lines and last; its notification, the view and an open editor follow, and
    // the cell area and the heading of those lines repaint.
    template <class T>
    int ScrollTo(T& first, T wanted, T locked, T last, void (CUGCtrl::*changed)(T, T),
                 CWnd* heading);
    // After a change of counts or sizes: the parts are laid out again and, with bRedraw,
    // the grid is redrawn. UG_SUCCESS.
    int Relayout(bool bRedraw);
    void NotifyLayout();
    // Keeps an open editor over its cell after scrolling or sizing.
    void RepositionEditor();
    // After a scroll from oldFirst to newFirst (rows or columns): asks the view to move the
    // pixels it has drawn; false when it does not, and everything is to be repainted.
    bool MoveDrawnCells(bool rows, long oldFirst, long newFirst);
    // An open edit whose cell goes away closes without storing anything; one that is
    // ending is left for EndEdit to finish.
    void DropOpenEdit();
    // After the edit session dropped an open edit (dropped true): the editor goes.
    void HideDroppedEditor(bool dropped);

    std::vector<std::unique_ptr<CUGGridInfo>> m_sheets;
    CUGGridInfo* m_pGI = nullptr;
    int m_nSheet = 0;
    std::vector<CUGCellType*> m_cellTypes;
    CUGCellType m_normalType;
    CUGDropListType m_dropListType;
    CUGCheckBoxType m_checkBoxType;
    CUGArrowType m_arrowType;
    std::vector<std::unique_ptr<CFont>> m_fonts;

    CUGView* m_pView = nullptr;
    bool m_bDestroying = false;
    CUGLayout m_layout;

    bool m_bUpdates = true;
    bool m_bPopupMenu = false;
    CMenu m_popupMenu;
    std::string m_strLastCopied;

    CUGEdit m_editCtrl;
    CUGEditSession m_edit;
    bool m_bPressOnCurrent = false;

    std::vector<PrintPageRange> m_printPages;
    double m_printScale = 1.0;
    int m_printLeft = 0;
    int m_printTop = 0;
    // Locked columns repeated at the left of every page (none when they do not fit).
    int m_printLockedCols = 0;
    bool m_bPrintingPage = false;
};
