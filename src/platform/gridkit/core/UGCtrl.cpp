// The control: construction, sheets, counts, cells and their defaults, cell types, fonts,
// options, the pop-up menu and the heading windows. Layout and scrolling, the current cell
// and selection, the edit session, sorting and printing are in UGCtrl<Concern>.cpp.
#include "platform/gridkit/core/UGCtrl.h"

// Each sheet gets its own selection object. Its heading defaults take the button-face colour and
// centred alignment, and ReadCell starts from them for any cell in column -1 or row -1.
CUGGridInfo::CUGGridInfo() : m_multiSelect(std::make_unique<CUGMultiSelect>()) {
    m_hdgDefaults.SetBackColor(GetSysColor(COLOR_BTNFACE));
    m_hdgDefaults.SetAlignment(UG_ALIGNCENTER);
}

// The control always has at least one sheet. Sheet 0 is made current before the child windows are
// created, so anything they read through m_pGI already has a sheet.
CUGCtrl::CUGCtrl() : m_editCtrl(this) {
    m_sheets.push_back(std::make_unique<CUGGridInfo>());
    UseSheet(m_sheets[0].get());
    m_CUGGrid = new CUGGrid(this);
    m_CUGTopHdg = new CUGTopHdg;
    m_CUGTopHdg->m_ctrl = this;
    m_CUGSideHdg = new CUGSideHdg;
    m_CUGSideHdg->m_ctrl = this;
    m_CUGCnrBtn = new CUGCnrBtn(this);
    // Registration order fixes the IDs, because AddCellType numbers a type by its position in
    // m_cellTypes; reordering this list would change which index each built-in type answers to.
    for (CUGCellType* t : std::initializer_list<CUGCellType*>{&m_normalType, &m_dropListType,
                                                              &m_checkBoxType, &m_arrowType})
        AddCellType(t);
}

// m_bDestroying is set first. The view pointer is cleared before DetachControl, so the control no
// longer reaches the view while it detaches. The children are then deleted in the reverse order of
// their creation.
CUGCtrl::~CUGCtrl() {
    m_bDestroying = true;
    if (m_pView) {
        CUGView* view = m_pView;
        m_pView = nullptr;
        view->DetachControl();
    }
    delete m_CUGCnrBtn;
    delete m_CUGSideHdg;
    delete m_CUGTopHdg;
    delete m_CUGGrid;
}

// A parent that implements CUGViewHost makes the view. Otherwise the control runs without one and
// the layout gets the rectangle's size directly. Sheet 0 is set up here; sheets added later get
// OnSheetSetup in SetSheetCount. The result is always true.
bool CUGCtrl::CreateGrid(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    Create(nullptr, "", dwStyle, rect, pParentWnd, nID);
    if (auto* host = dynamic_cast<CUGViewHost*>(pParentWnd))
        m_pView = host->CreateGridView(*this, rect, nID, dwStyle);
    if (!m_pView)
        m_layout.SetViewSize(CRect(rect).Width(), CRect(rect).Height());
    OnGridCreated();
    OnSheetSetup(0);
    LayoutChildWindows();
    return true;
}

// After this the control, its grid, both headings, the corner button and the edit control have no
// peer, and the edit session is detached.
void CUGCtrl::DetachView() {
    m_pView = nullptr;
    m_edit.Detach();
    for (CWnd* part : std::initializer_list<CWnd*>{this, m_CUGGrid, m_CUGTopHdg, m_CUGSideHdg,
                                                   m_CUGCnrBtn, &m_editCtrl})
        part->SetPeer(nullptr);
}

// ---- Sheets

void CUGCtrl::UseSheet(CUGGridInfo* sheet) {
    // m_pGI and the layout must point at the same sheet. m_nSheet is not touched here, so callers
    // keep it in step themselves.
    m_pGI = sheet;
    m_layout.SetSheet(sheet);
}

// A count below 1 is refused. For example, with 3 sheets, sheet 2 current and count 2, sheet 0 is
// selected before the resize destroys sheet 2.
int CUGCtrl::SetSheetCount(int count) {
    if (count < 1)
        return UG_ERROR;
    int old = GetSheetCount();
    if (count < old) {
        if (m_nSheet >= count)
            SelectSheet(0, false);
        m_sheets.resize(static_cast<size_t>(count));
        return UG_SUCCESS;
    }
    for (int s = old; s < count; ++s) {
        m_sheets.push_back(std::make_unique<CUGGridInfo>());
        // Set up with the new sheet current, so that the grid's setup lands on it.
        CUGGridInfo* keep = m_pGI;
        int keepIndex = m_nSheet;
        UseSheet(m_sheets.back().get());
        m_nSheet = s;
        OnSheetSetup(s);
        // The caller's current sheet is restored after each new sheet's setup, so growing the
        // count never changes the current sheet.
        UseSheet(keep);
        m_nSheet = keepIndex;
    }
    return UG_SUCCESS;
}

// An open edit is dropped only when the sheet actually changes. Selecting the current sheet again
// just lays out again. The result is whatever Relayout returns.
int CUGCtrl::SelectSheet(int sheet, bool bRedraw) {
    if (sheet < 0 || sheet >= GetSheetCount())
        return UG_ERROR;
    if (sheet != m_nSheet)
        DropOpenEdit();
    m_nSheet = sheet;
    UseSheet(m_sheets[static_cast<size_t>(sheet)].get());
    return Relayout(bRedraw);
}

// ---- Counts

void CUGCtrl::NewColumns(int from, int to) {
    // New columns copy the grid defaults and the default width. The caller updates m_numberCols.
    for (int c = from; c < to; ++c) {
        m_pGI->m_colDefaults.push_back(m_pGI->m_gridDefaults);
        m_pGI->m_colWidths.push_back(m_pGI->m_defColWidth);
    }
}

// The valid range is 0 to UG_MAX_COLUMNS. The edit session hears of the new count before the
// vectors change. Shrinking cuts the per-column vectors and the stored cells past the new count,
// and the selection is clamped either way.
int CUGCtrl::SetColumnCount(int count, bool bRedraw) {
    if (count < 0 || count > UG_MAX_COLUMNS)
        return UG_ERROR;
    CUGGridInfo& gi = *m_pGI;
    HideDroppedEditor(m_edit.OnColumnCountSet(count));
    if (count > gi.m_numberCols) {
        NewColumns(gi.m_numberCols, count);
    } else {
        gi.m_colDefaults.resize(static_cast<size_t>(count));
        gi.m_colWidths.resize(static_cast<size_t>(count));
        gi.m_dataSource.Truncate(count, gi.m_numberRows);
    }
    gi.m_numberCols = count;
    gi.m_multiSelect->ClampTo(count, gi.m_numberRows);
    return Relayout(bRedraw);
}

// Per-row heights are kept only while heights are not uniform and the count is at most
// UG_MAX_SIZED_ROWS; otherwise the vector is emptied. A resize keeps the existing heights and
// gives new rows the default.
int CUGCtrl::SetRowCount(long count, bool bRedraw) {
    if (count < 0)
        return UG_ERROR;
    CUGGridInfo& gi = *m_pGI;
    HideDroppedEditor(m_edit.OnRowCountSet(count));
    if (count < gi.m_numberRows)
        gi.m_dataSource.Truncate(gi.m_numberCols, count);
    if (gi.m_uniformRowHeightFlag || count > UG_MAX_SIZED_ROWS)
        gi.m_rowHeights.clear();
    else
        gi.m_rowHeights.resize(static_cast<size_t>(count), gi.m_defRowHeight);
    gi.m_numberRows = count;
    gi.m_multiSelect->ClampTo(gi.m_numberCols, count);
    return Relayout(bRedraw);
}

int CUGCtrl::AppendRow(bool bRedraw) {
    return InsertRow(m_pGI->m_numberRows, bRedraw);
}

// The row may equal the row count, which appends.
int CUGCtrl::InsertRow(long row, bool bRedraw) {
    CUGGridInfo& gi = *m_pGI;
    if (row < 0 || row > gi.m_numberRows)
        return UG_ERROR;
    gi.m_dataSource.InsertRows(row, 1);
    gi.m_numberRows++;
    // For example, 5 rows with 5 heights and an insert at 2 give 6 rows; since 5+1 == 6, the
    // default height goes in at index 2. If the vector had been emptied, it is rebuilt to full
    // size instead.
    if (gi.m_uniformRowHeightFlag || gi.m_numberRows > UG_MAX_SIZED_ROWS)
        gi.m_rowHeights.clear();
    else if (gi.m_rowHeights.size() + 1 == static_cast<size_t>(gi.m_numberRows))
        gi.m_rowHeights.insert(gi.m_rowHeights.begin() + row, gi.m_defRowHeight);
    else
        gi.m_rowHeights.resize(static_cast<size_t>(gi.m_numberRows), gi.m_defRowHeight);
    gi.m_multiSelect->OnRowsInserted(row, 1);
    // The current row moves down when the insert is at or above it. For example, current row 3 and
    // an insert at 3 give current row 4. Nothing shifts when the grid was empty before the insert.
    if (gi.m_numberRows > 1 && gi.m_currentRow >= row)
        gi.m_currentRow++;
    if (gi.m_numberRows > 1 && gi.m_dragRow >= row)
        gi.m_dragRow++;
    m_edit.OnRowsInserted(row, 1);
    return Relayout(bRedraw);
}

// The row must exist.
int CUGCtrl::DeleteRow(long row, bool bRedraw) {
    CUGGridInfo& gi = *m_pGI;
    if (row < 0 || row >= gi.m_numberRows)
        return UG_ERROR;
    gi.m_dataSource.DeleteRows(row, 1);
    gi.m_numberRows--;
    if (!gi.m_rowHeights.empty())
        gi.m_rowHeights.erase(gi.m_rowHeights.begin() + row);
    // If the heights vector no longer matches the row count (for example it was empty because the
    // count was past UG_MAX_SIZED_ROWS), every row is reset to the default height and earlier
    // sizes are lost.
    if (!gi.m_uniformRowHeightFlag && gi.m_numberRows <= UG_MAX_SIZED_ROWS &&
        gi.m_rowHeights.size() != static_cast<size_t>(gi.m_numberRows))
        gi.m_rowHeights.assign(static_cast<size_t>(gi.m_numberRows), gi.m_defRowHeight);
    gi.m_multiSelect->OnRowsDeleted(row, 1);
    // Only a current or drag row below the deleted one moves up by one.
    if (gi.m_currentRow > row)
        gi.m_currentRow--;
    if (gi.m_dragRow > row)
        gi.m_dragRow--;
    // Rows are told to the edit session after the data changes; DeleteCol tells it before.
    HideDroppedEditor(m_edit.OnRowsDeleted(row, 1));
    return Relayout(bRedraw);
}

int CUGCtrl::AppendCol(bool bRedraw) {
    return InsertCol(m_pGI->m_numberCols, bRedraw);
}

// Insertion is refused once UG_MAX_COLUMNS is reached. The new column takes the grid defaults and
// the default width.
int CUGCtrl::InsertCol(int col, bool bRedraw) {
    CUGGridInfo& gi = *m_pGI;
    if (col < 0 || col > gi.m_numberCols || gi.m_numberCols >= UG_MAX_COLUMNS)
        return UG_ERROR;
    gi.m_dataSource.InsertCols(col, 1);
    gi.m_colDefaults.insert(gi.m_colDefaults.begin() + col, gi.m_gridDefaults);
    gi.m_colWidths.insert(gi.m_colWidths.begin() + col, gi.m_defColWidth);
    gi.m_numberCols++;
    if (gi.m_numberCols > 1 && gi.m_currentCol >= col)
        gi.m_currentCol++;
    m_edit.OnColumnInserted(col);
    // Block selections are cleared rather than shifted, unlike row inserts, which shift them
    // through OnRowsInserted.
    gi.m_multiSelect->ClearBlocks();
    return Relayout(bRedraw);
}

int CUGCtrl::DeleteCol(int col, bool bRedraw) {
    CUGGridInfo& gi = *m_pGI;
    if (col < 0 || col >= gi.m_numberCols)
        return UG_ERROR;
    // The edit session hears of the deletion before the column's data and defaults are removed.
    HideDroppedEditor(m_edit.OnColumnDeleted(col));
    gi.m_dataSource.DeleteCols(col, 1);
    gi.m_colDefaults.erase(gi.m_colDefaults.begin() + col);
    gi.m_colWidths.erase(gi.m_colWidths.begin() + col);
    gi.m_numberCols--;
    if (gi.m_currentCol > col)
        gi.m_currentCol--;
    gi.m_multiSelect->ClearBlocks();
    return Relayout(bRedraw);
}

// ---- Cells

int CUGCtrl::GetCell(int col, long row, CUGCell* cell) const {
    // Index -1 is allowed in either axis and means a heading cell. Out of range, the cell is
    // cleared and UG_ERROR returned. Only the stored properties are returned, without defaults;
    // ReadCell adds those.
    if (col < -1 || col >= m_pGI->m_numberCols || row < -1 || row >= m_pGI->m_numberRows) {
        cell->ClearAll();
        return UG_ERROR;
    }
    m_pGI->m_dataSource.GetCell(col, row, cell);
    return UG_SUCCESS;
}

int CUGCtrl::SetCell(int col, long row, CUGCell* cell) {
    // A null cell is refused here, unlike in GetCell.
    if (!cell || col < -1 || col >= m_pGI->m_numberCols || row < -1 || row >= m_pGI->m_numberRows)
        return UG_ERROR;
    return m_pGI->m_dataSource.SetCell(col, row, cell);
}

int CUGCtrl::DeleteCell(int col, long row) {
    if (col < -1 || col >= m_pGI->m_numberCols || row < -1 || row >= m_pGI->m_numberRows)
        return UG_ERROR;
    return m_pGI->m_dataSource.DeleteCell(col, row);
}

// Builds the cell as it is shown, in layers. First come the heading defaults for row or column -1,
// else the column's defaults. The stored properties are added on top, OnPrepareCell may then
// change anything, and the format class, if any, finally formats the text. Drawing and click
// dispatch go through this.
int CUGCtrl::ReadCell(int col, long row, CUGCell* cell) {
    const CUGGridInfo& gi = *m_pGI;
    if (col < -1 || col >= gi.m_numberCols || row < -1 || row >= gi.m_numberRows) {
        cell->ClearAll();
        return UG_ERROR;
    }
    if (col < 0 || row < 0)
        *cell = gi.m_hdgDefaults;
    else
        *cell = gi.m_colDefaults[static_cast<size_t>(col)];
    if (const CUGCell* stored = gi.m_dataSource.FindCell(col, row))
        cell->AddInfoFrom(stored);
    OnPrepareCell(col, row, cell);
    if (CUGCellFormat* format = cell->GetFormatClass())
        format->FormatCellText(cell);
    return UG_SUCCESS;
}

// A read-modify-write on the stored cell alone, so the other stored properties survive. A cell out
// of range makes GetCell fail and nothing is written.
template <class Change> int CUGCtrl::ChangeStoredCell(int col, long row, Change change) {
    CUGCell cell;
    if (GetCell(col, row, &cell) != UG_SUCCESS)
        return UG_ERROR;
    change(cell);
    return SetCell(col, row, &cell);
}

int CUGCtrl::QuickSetText(int col, long row, const std::string& text) {
    return ChangeStoredCell(col, row, [&](CUGCell& cell) { cell.SetText(text); });
}

int CUGCtrl::QuickSetNumber(int col, long row, double number) {
    return ChangeStoredCell(col, row, [&](CUGCell& cell) { cell.SetNumber(number); });
}

int CUGCtrl::QuickSetCellType(int col, long row, long index) {
    return ChangeStoredCell(col, row, [&](CUGCell& cell) { cell.SetCellType(index); });
}

int CUGCtrl::QuickSetCellTypeEx(int col, long row, long style) {
    return ChangeStoredCell(col, row, [&](CUGCell& cell) { cell.SetCellTypeEx(style); });
}

std::string CUGCtrl::QuickGetText(int col, long row) const {
    CUGCell cell;
    // The error is ignored, so a cell out of range gives the text of a cleared cell.
    GetCell(col, row, &cell);
    return cell.GetText();
}

int CUGCtrl::GetColDefault(int col, CUGCell* cell) const {
    // Column -1 means the heading defaults; any other negative index is an error.
    if (col == -1)
        return GetHeadingDefault(cell);
    if (col < 0 || col >= m_pGI->m_numberCols) {
        cell->ClearAll();
        return UG_ERROR;
    }
    *cell = m_pGI->m_colDefaults[static_cast<size_t>(col)];
    return UG_SUCCESS;
}

int CUGCtrl::SetColDefault(int col, CUGCell* cell) {
    if (col == -1)
        return SetHeadingDefault(cell);
    if (!cell || col < 0 || col >= m_pGI->m_numberCols)
        return UG_ERROR;
    m_pGI->m_colDefaults[static_cast<size_t>(col)] = *cell;
    return UG_SUCCESS;
}

int CUGCtrl::GetGridDefault(CUGCell* cell) const {
    *cell = m_pGI->m_gridDefaults;
    return UG_SUCCESS;
}

// Grid defaults reach cells only through the column defaults copied in NewColumns and InsertCol,
// so a change here affects only columns added afterwards.
int CUGCtrl::SetGridDefault(CUGCell* cell) {
    if (!cell)
        return UG_ERROR;
    m_pGI->m_gridDefaults = *cell;
    return UG_SUCCESS;
}

int CUGCtrl::GetHeadingDefault(CUGCell* cell) const {
    *cell = m_pGI->m_hdgDefaults;
    return UG_SUCCESS;
}

int CUGCtrl::SetHeadingDefault(CUGCell* cell) {
    if (!cell)
        return UG_ERROR;
    m_pGI->m_hdgDefaults = *cell;
    return UG_SUCCESS;
}

// ---- Cell types and fonts

int CUGCtrl::AddCellType(CUGCellType* type) {
    // A null type gives -1. Adding a type already present returns its existing ID and changes
    // nothing. The control never deletes a registered type.
    if (!type)
        return -1;
    for (size_t i = 0; i < m_cellTypes.size(); ++i)
        if (m_cellTypes[i] == type)
            return static_cast<int>(i);
    type->m_ctrl = this;
    type->m_ID = static_cast<int>(m_cellTypes.size());
    m_cellTypes.push_back(type);
    return type->m_ID;
}

CUGCellType* CUGCtrl::GetCellTypeObject(int index) const {
    // An unknown index falls back to the normal type, so a cell whose type index was never
    // registered is drawn and handled as a normal cell.
    if (index < 0 || index >= static_cast<int>(m_cellTypes.size()))
        return m_cellTypes[UGCT_NORMAL];
    return m_cellTypes[static_cast<size_t>(index)];
}

int CUGCtrl::AddFont(int height, int width, int escapement, int orientation, int weight,
                     BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                     BYTE outputPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                     LPCTSTR faceName) {
    // The control owns the font. The returned index is its position in m_fonts, or -1 when
    // creation fails, in which case nothing is added.
    auto font = std::make_unique<CFont>();
    if (!font->CreateFont(height, width, escapement, orientation, weight, italic, underline,
                          strikeOut, charSet, outputPrecision, clipPrecision, quality,
                          pitchAndFamily, faceName))
        return -1;
    m_fonts.push_back(std::move(font));
    return static_cast<int>(m_fonts.size()) - 1;
}

int CUGCtrl::AddFont(LPCTSTR faceName, int height, int weight) {
    // Every parameter other than face, height and weight is passed as 0.
    return AddFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, faceName);
}

CFont* CUGCtrl::GetFont(int index) const {
    // An index out of range gives null.
    if (index < 0 || index >= static_cast<int>(m_fonts.size()))
        return nullptr;
    return m_fonts[static_cast<size_t>(index)].get();
}

// ---- Options

int CUGCtrl::EnableDefaultCellBorders(bool on) {
    m_pGI->m_defaultCellBorders = on;
    RedrawGrid();
    return UG_SUCCESS;
}

int CUGCtrl::SetDoubleBufferMode(bool on) {
    m_pGI->m_doubleBufferMode = on;
    return UG_SUCCESS;
}

int CUGCtrl::SetVScrollMode(int mode) {
    // Only modes 0 and 1 are accepted.
    if (mode < 0 || mode > 1)
        return UG_ERROR;
    m_pGI->m_vScrollMode = mode;
    return UG_SUCCESS;
}

int CUGCtrl::SetHScrollMode(int mode) {
    if (mode < 0 || mode > 1)
        return UG_ERROR;
    m_pGI->m_hScrollMode = mode;
    return UG_SUCCESS;
}

int CUGCtrl::SetUserSizingMode(int mode) {
    // Only modes 0 to 2 are accepted.
    if (mode < 0 || mode > 2)
        return UG_ERROR;
    m_pGI->m_userSizingMode = mode;
    return UG_SUCCESS;
}

int CUGCtrl::EnableColumnMoving(bool on) {
    m_pGI->m_enableColumnMoving = on;
    return UG_SUCCESS;
}

int CUGCtrl::EnablePopupMenu(bool on) {
    m_bPopupMenu = on;
    return UG_SUCCESS;
}

int CUGCtrl::EnableUpdates(bool on) {
    m_bUpdates = on;
    return UG_SUCCESS;
}

int CUGCtrl::EmptyMenu() {
    m_popupMenu.RemoveAll();
    return UG_SUCCESS;
}

int CUGCtrl::AddMenuItem(UINT nID, LPCTSTR text) {
    // Null or empty text appends a separator, and nID is ignored.
    if (!text || !*text)
        m_popupMenu.AppendMenu(MF_SEPARATOR);
    else
        m_popupMenu.AppendMenu(MF_STRING, nID, text);
    return UG_SUCCESS;
}

UINT CUGCtrl::ShowPopupMenu(int col, long row, int section, CWnd* part, POINT point) {
    // The result is 0 when pop-ups are off, OnPopupOpening refuses, there is no view, the menu is
    // empty or nothing is chosen. A non-zero choice goes to OnPopupCommand before it is returned.
    if (!m_bPopupMenu || !OnPopupOpening(col, row, section))
        return 0;
    if (!m_pView || m_popupMenu.GetMenuItemCount() == 0)
        return 0;
    UINT id = m_pView->TrackPopupMenu(m_popupMenu, part, point);
    if (id != 0)
        OnPopupCommand(col, row, section, id);
    return id;
}

bool CUGCtrl::CopyTextToClipboard(const std::string& text) {
    // The text is kept even without a view, and then the call reports success.
    m_strLastCopied = text;
    if (m_pView)
        return m_pView->SetClipboardText(text);
    return true;
}

// ---- Defaults of the drawing notifications

COLORREF CUGCtrl::GetDefaultBackColor(int section) {
    // The grid section takes the window colour; every other section takes the button face.
    return section == UG_GRID ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
}

void CUGCtrl::DrawFocusRectangle(CDC* dc, RECT* rect) {
    dc->DrawFocusRect(*rect);
}

// ---- Heading windows

int CUGCtrl::SetTopHeadingWindow(CUGTopHdg* hdg) {
    // The control takes ownership of the new heading window. The old one is deleted only after the
    // new one is installed and the view has laid out again. Passing the current window does
    // nothing.
    if (!hdg)
        return UG_ERROR;
    if (hdg == m_CUGTopHdg)
        return UG_SUCCESS;
    CUGTopHdg* old = m_CUGTopHdg;
    hdg->m_ctrl = this;
    m_CUGTopHdg = hdg;
    if (m_pView)
        m_pView->OnLayout();
    delete old;
    LayoutChildWindows();
    return UG_SUCCESS;
}

// Same ownership and order as SetTopHeadingWindow, for the side heading.
int CUGCtrl::SetSideHeadingWindow(CUGSideHdg* hdg) {
    if (!hdg)
        return UG_ERROR;
    if (hdg == m_CUGSideHdg)
        return UG_SUCCESS;
    CUGSideHdg* old = m_CUGSideHdg;
    hdg->m_ctrl = this;
    m_CUGSideHdg = hdg;
    if (m_pView)
        m_pView->OnLayout();
    delete old;
    LayoutChildWindows();
    return UG_SUCCESS;
}

// The offered size goes through the cell type of each shown cell in the column (for a width) or
// row (for a height) in turn. Each type sees the changes made by the ones before it. For example,
// with three shown rows the width passes through three types.
void CUGCtrl::NoteSizeOffer(int col, long row, int* size, bool width) {
    CUGCell cell;
    if (width) {
        for (const ShownLine& l : GetShownRows(GetGridRect().Height())) {
            ReadCell(col, l.index, &cell);
            GetCellTypeObject(cell.GetCellType())->OnChangingCellWidth(col, l.index, size);
        }
    } else {
        for (const ShownLine& l : GetShownColumns(GetGridRect().Width())) {
            ReadCell(static_cast<int>(l.index), row, &cell);
            GetCellTypeObject(cell.GetCellType())
                ->OnChangingCellHeight(static_cast<int>(l.index), row, size);
        }
    }
}

// One of four notifications is chosen by heading and phase, and its handler may change the size. A
// negative result is clamped to 0 before it is applied.
void CUGCtrl::SizeHeading(bool top, int size, bool sized) {
    auto notify = top ? (sized ? &CUGCtrl::OnTopHeadingSized : &CUGCtrl::OnTopHeadingSizing)
                      : (sized ? &CUGCtrl::OnSideHeadingSized : &CUGCtrl::OnSideHeadingSizing);
    (this->*notify)(&size);
    if (top)
        SetTopHeadingHeight(std::max(0, size));
    else
        SetSideHeadingWidth(std::max(0, size));
}

// The type comes from ReadCell, so OnPrepareCell can change which type gets the click.
bool CUGCtrl::CellTypeClick(int col, long row, bool pressed, RECT* rect, POINT* point) {
    CUGCell cell;
    ReadCell(col, row, &cell);
    return GetCellTypeObject(cell.GetCellType())->OnCellClick(col, row, pressed, rect, point);
}

bool CUGCtrl::CellTypeDblClick(int col, long row, RECT* rect, POINT* point) {
    CUGCell cell;
    ReadCell(col, row, &cell);
    return GetCellTypeObject(cell.GetCellType())->OnCellDblClick(col, row, rect, point);
}

// Painted as neither selected nor current. The rectangle is copied, so the type may change it
// without touching the caller's.
void CUGCtrl::PaintCell(CDC* dc, int col, long row, const RECT& rect) {
    CUGCell cell;
    ReadCell(col, row, &cell);
    RECT rc = rect;
    GetCellTypeObject(cell.GetCellType())->DrawCell(dc, &rc, col, row, &cell, 0, 0);
}
