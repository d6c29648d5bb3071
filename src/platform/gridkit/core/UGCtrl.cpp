#include "platform/gridkit/core/UGCtrl.h"

#include "platform/text/StrHelpers.h"

#include <cstring>

namespace {

bool IsNumericType(short type) {
    return type != UGCELLDATA_STRING;
}

} // namespace

CUGGridInfo::CUGGridInfo() : m_multiSelect(std::make_unique<CUGMultiSelect>()) {
    m_hdgDefaults.SetBackColor(GetSysColor(COLOR_BTNFACE));
    m_hdgDefaults.SetAlignment(UG_ALIGNCENTER);
}

std::string CUGEdit::GetWindowText() const {
    if (m_ctrl->GetView() && m_ctrl->IsEditing())
        return m_ctrl->GetView()->GetEditorText();
    return m_strText;
}

void CUGEdit::SetWindowText(const std::string& text) {
    m_strText = text;
    if (m_ctrl->GetView() && m_ctrl->IsEditing())
        m_ctrl->GetView()->SetEditorText(text);
}

CUGCtrl::CUGCtrl() : m_editCtrl(this) {
    m_sheets.push_back(std::make_unique<CUGGridInfo>());
    m_GI = m_sheets[0].get();
    m_CUGGrid = new CUGGrid(this);
    m_CUGTopHdg = new CUGTopHdg;
    m_CUGTopHdg->m_ctrl = this;
    m_CUGSideHdg = new CUGSideHdg;
    m_CUGSideHdg->m_ctrl = this;
    m_CUGCnrBtn = new CUGCnrBtn(this);
    for (CUGCellType* t : std::initializer_list<CUGCellType*>{&m_normalType, &m_dropListType,
                                                              &m_checkBoxType, &m_arrowType})
        AddCellType(t);
}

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

bool CUGCtrl::CreateGrid(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    Create(nullptr, "", dwStyle, rect, pParentWnd, nID);
    if (auto* host = dynamic_cast<CUGViewHost*>(pParentWnd))
        m_pView = host->CreateGridView(*this, rect, nID, dwStyle);
    if (!m_pView)
        m_viewSize = CSize(CRect(rect).Width(), CRect(rect).Height());
    OnGridCreated();
    OnSheetSetup(0);
    LayoutChildWindows();
    return true;
}

void CUGCtrl::DetachView() {
    m_pView = nullptr;
    m_bEditing = false;
    for (CWnd* part : std::initializer_list<CWnd*>{this, m_CUGGrid, m_CUGTopHdg, m_CUGSideHdg,
                                                   m_CUGCnrBtn, &m_editCtrl})
        part->SetPeer(nullptr);
}

void CUGCtrl::SetViewSize(int cx, int cy) {
    m_viewSize = CSize(std::max(0, cx), std::max(0, cy));
    LayoutChildWindows();
}

void CUGCtrl::SetScrollBarSize(int vScrollWidth, int hScrollHeight) {
    m_vScrollWidth = std::max(0, vScrollWidth);
    m_hScrollHeight = std::max(0, hScrollHeight);
    LayoutChildWindows();
}

long CUGCtrl::GetMaxTopRow() const {
    const CUGGridInfo& gi = *m_GI;
    int avail = m_rcGrid.Height() - HeightOfRows(0, gi.m_numLockRows);
    long r = gi.m_numberRows;
    int sum = 0;
    while (r > gi.m_numLockRows) {
        int h = GetRowHeight(r - 1);
        if (sum + h > avail)
            break;
        sum += h;
        --r;
    }
    if (r == gi.m_numberRows)
        r = gi.m_numberRows - 1;
    return std::max(gi.m_numLockRows, r);
}

int CUGCtrl::GetMaxLeftColumn() const {
    const CUGGridInfo& gi = *m_GI;
    int avail = m_rcGrid.Width();
    for (int c = 0; c < gi.m_numLockCols; ++c)
        avail -= GetColumnWidth(c);
    int c = gi.m_numberCols;
    int sum = 0;
    while (c > gi.m_numLockCols) {
        int w = GetColumnWidth(c - 1);
        if (sum + w > avail)
            break;
        sum += w;
        --c;
    }
    if (c == gi.m_numberCols)
        c = gi.m_numberCols - 1;
    return std::max(gi.m_numLockCols, c);
}

void CUGCtrl::LayoutChildWindows() {
    const int W = m_viewSize.cx, H = m_viewSize.cy;
    const int sw = std::min(m_GI->m_sideHdgWidth, W);
    const int th = std::min(m_GI->m_topHdgHeight, H);
    bool vs = false, hs = false;
    for (int pass = 0; pass < 3; ++pass) {
        int gw = std::max(0, W - sw - (vs ? m_vScrollWidth : 0));
        int gh = std::max(0, H - th - (hs ? m_hScrollHeight : 0));
        m_rcGrid = CRect(sw, th, sw + gw, th + gh);
        bool needV = GetMaxTopRow() > m_GI->m_numLockRows;
        bool needH = GetMaxLeftColumn() > m_GI->m_numLockCols;
        if (needV == vs && needH == hs)
            break;
        vs = needV;
        hs = needH;
    }
    const int gw = m_rcGrid.Width(), gh = m_rcGrid.Height();
    m_rcCorner = CRect(0, 0, sw, th);
    m_rcTopHdg = CRect(sw, 0, sw + gw, th);
    m_rcSideHdg = CRect(0, th, sw, th + gh);
    m_rcVScroll = vs ? CRect(sw + gw, th, W, th + gh) : CRect();
    m_rcHScroll = hs ? CRect(sw, th + gh, sw + gw, H) : CRect();
    m_CUGGrid->MoveWindow(m_rcGrid);
    m_CUGTopHdg->MoveWindow(m_rcTopHdg, th > 0);
    m_CUGSideHdg->MoveWindow(m_rcSideHdg, sw > 0);
    m_CUGCnrBtn->MoveWindow(m_rcCorner, sw > 0 && th > 0);
    ClampState();
    NotifyLayout();
    if (!m_bDestroying)
        RepositionEditor();
}

int CUGCtrl::Relayout(bool bRedraw) {
    LayoutChildWindows();
    if (bRedraw)
        RedrawGrid();
    return UG_SUCCESS;
}

void CUGCtrl::NotifyLayout() {
    if (m_pView && !m_bDestroying)
        m_pView->OnLayout();
}

void CUGCtrl::ClampState() {
    CUGGridInfo& gi = *m_GI;
    gi.m_numLockCols = std::clamp(gi.m_numLockCols, 0, gi.m_numberCols);
    gi.m_numLockRows = std::clamp(gi.m_numLockRows, 0L, gi.m_numberRows);
    gi.m_currentCol = std::clamp(gi.m_currentCol, 0, std::max(0, gi.m_numberCols - 1));
    gi.m_currentRow = std::clamp(gi.m_currentRow, 0L, std::max(0L, gi.m_numberRows - 1));
    gi.m_dragCol = std::clamp(gi.m_dragCol, 0, std::max(0, gi.m_numberCols - 1));
    gi.m_dragRow = std::clamp(gi.m_dragRow, 0L, std::max(0L, gi.m_numberRows - 1));
    long top =
        std::clamp(gi.m_topRow, gi.m_numLockRows, std::max(gi.m_numLockRows, GetMaxTopRow()));
    int left =
        std::clamp(gi.m_leftCol, gi.m_numLockCols, std::max(gi.m_numLockCols, GetMaxLeftColumn()));
    if (top != gi.m_topRow) {
        long old = gi.m_topRow;
        gi.m_topRow = top;
        if (!m_bDestroying)
            OnTopRowChanged(old, top);
    }
    if (left != gi.m_leftCol) {
        int old = gi.m_leftCol;
        gi.m_leftCol = left;
        if (!m_bDestroying)
            OnLeftColumnChanged(old, left);
    }
}

// ---- Sheets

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
        CUGGridInfo* keep = m_GI;
        int keepIndex = m_nSheet;
        m_GI = m_sheets.back().get();
        m_nSheet = s;
        OnSheetSetup(s);
        m_GI = keep;
        m_nSheet = keepIndex;
    }
    return UG_SUCCESS;
}

int CUGCtrl::SelectSheet(int sheet, bool bRedraw) {
    if (sheet < 0 || sheet >= GetSheetCount())
        return UG_ERROR;
    if (sheet != m_nSheet)
        DropOpenEdit();
    m_nSheet = sheet;
    m_GI = m_sheets[static_cast<size_t>(sheet)].get();
    return Relayout(bRedraw);
}

// ---- Counts

void CUGCtrl::NewColumns(int from, int to) {
    for (int c = from; c < to; ++c) {
        m_GI->m_colDefaults.push_back(m_GI->m_gridDefaults);
        m_GI->m_colWidths.push_back(m_GI->m_defColWidth);
    }
}

int CUGCtrl::SetColumnCount(int count, bool bRedraw) {
    if (count < 0 || count > UG_MAX_COLUMNS)
        return UG_ERROR;
    CUGGridInfo& gi = *m_GI;
    if (m_nEditCol >= count)
        DropOpenEdit();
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

int CUGCtrl::SetRowCount(long count, bool bRedraw) {
    if (count < 0)
        return UG_ERROR;
    CUGGridInfo& gi = *m_GI;
    if (m_nEditRow >= count)
        DropOpenEdit();
    if (m_bEndingEdit && m_nEditRow >= count)
        m_nEditRow = -1;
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
    return InsertRow(m_GI->m_numberRows, bRedraw);
}

void CUGCtrl::DropOpenEdit() {
    if (!m_bEditing || m_bEndingEdit)
        return;
    m_bEditing = false;
    if (m_pView)
        m_pView->HideEditor();
}

void CUGCtrl::AdjustEditRowForInsert(long row, long count) {
    if (m_nEditRow >= row)
        m_nEditRow += count;
}

void CUGCtrl::AdjustEditRowForDelete(long row, long count) {
    if (m_nEditRow < 0 || m_nEditRow < row)
        return;
    if (m_nEditRow < row + count) {
        // The edited row is gone: an open edit closes, an ending one stores nothing.
        m_nEditRow = -1;
        DropOpenEdit();
    } else {
        m_nEditRow -= count;
    }
}

int CUGCtrl::InsertRow(long row, bool bRedraw) {
    CUGGridInfo& gi = *m_GI;
    if (row < 0 || row > gi.m_numberRows)
        return UG_ERROR;
    gi.m_dataSource.InsertRows(row, 1);
    gi.m_numberRows++;
    if (gi.m_uniformRowHeightFlag || gi.m_numberRows > UG_MAX_SIZED_ROWS)
        gi.m_rowHeights.clear();
    else if (gi.m_rowHeights.size() + 1 == static_cast<size_t>(gi.m_numberRows))
        gi.m_rowHeights.insert(gi.m_rowHeights.begin() + row, gi.m_defRowHeight);
    else
        gi.m_rowHeights.resize(static_cast<size_t>(gi.m_numberRows), gi.m_defRowHeight);
    gi.m_multiSelect->OnRowsInserted(row, 1);
    if (gi.m_numberRows > 1 && gi.m_currentRow >= row)
        gi.m_currentRow++;
    if (gi.m_numberRows > 1 && gi.m_dragRow >= row)
        gi.m_dragRow++;
    AdjustEditRowForInsert(row, 1);
    return Relayout(bRedraw);
}

int CUGCtrl::DeleteRow(long row, bool bRedraw) {
    CUGGridInfo& gi = *m_GI;
    if (row < 0 || row >= gi.m_numberRows)
        return UG_ERROR;
    gi.m_dataSource.DeleteRows(row, 1);
    gi.m_numberRows--;
    if (!gi.m_rowHeights.empty())
        gi.m_rowHeights.erase(gi.m_rowHeights.begin() + row);
    if (!gi.m_uniformRowHeightFlag && gi.m_numberRows <= UG_MAX_SIZED_ROWS &&
        gi.m_rowHeights.size() != static_cast<size_t>(gi.m_numberRows))
        gi.m_rowHeights.assign(static_cast<size_t>(gi.m_numberRows), gi.m_defRowHeight);
    gi.m_multiSelect->OnRowsDeleted(row, 1);
    if (gi.m_currentRow > row)
        gi.m_currentRow--;
    if (gi.m_dragRow > row)
        gi.m_dragRow--;
    AdjustEditRowForDelete(row, 1);
    return Relayout(bRedraw);
}

int CUGCtrl::AppendCol(bool bRedraw) {
    return InsertCol(m_GI->m_numberCols, bRedraw);
}

int CUGCtrl::InsertCol(int col, bool bRedraw) {
    CUGGridInfo& gi = *m_GI;
    if (col < 0 || col > gi.m_numberCols || gi.m_numberCols >= UG_MAX_COLUMNS)
        return UG_ERROR;
    gi.m_dataSource.InsertCols(col, 1);
    gi.m_colDefaults.insert(gi.m_colDefaults.begin() + col, gi.m_gridDefaults);
    gi.m_colWidths.insert(gi.m_colWidths.begin() + col, gi.m_defColWidth);
    gi.m_numberCols++;
    if (gi.m_numberCols > 1 && gi.m_currentCol >= col)
        gi.m_currentCol++;
    if (m_nEditCol >= col)
        m_nEditCol++;
    gi.m_multiSelect->ClearBlocks();
    return Relayout(bRedraw);
}

int CUGCtrl::DeleteCol(int col, bool bRedraw) {
    CUGGridInfo& gi = *m_GI;
    if (col < 0 || col >= gi.m_numberCols)
        return UG_ERROR;
    if (m_nEditCol == col)
        DropOpenEdit();
    gi.m_dataSource.DeleteCols(col, 1);
    gi.m_colDefaults.erase(gi.m_colDefaults.begin() + col);
    gi.m_colWidths.erase(gi.m_colWidths.begin() + col);
    gi.m_numberCols--;
    if (gi.m_currentCol > col)
        gi.m_currentCol--;
    if (m_nEditCol > col)
        m_nEditCol--;
    else if (m_nEditCol == col)
        m_nEditCol = -1;
    gi.m_multiSelect->ClearBlocks();
    return Relayout(bRedraw);
}

// ---- Cells

int CUGCtrl::GetCell(int col, long row, CUGCell* cell) const {
    if (col < -1 || col >= m_GI->m_numberCols || row < -1 || row >= m_GI->m_numberRows) {
        cell->ClearAll();
        return UG_ERROR;
    }
    m_GI->m_dataSource.GetCell(col, row, cell);
    return UG_SUCCESS;
}

int CUGCtrl::SetCell(int col, long row, CUGCell* cell) {
    if (!cell || col < -1 || col >= m_GI->m_numberCols || row < -1 || row >= m_GI->m_numberRows)
        return UG_ERROR;
    return m_GI->m_dataSource.SetCell(col, row, cell);
}

int CUGCtrl::DeleteCell(int col, long row) {
    if (col < -1 || col >= m_GI->m_numberCols || row < -1 || row >= m_GI->m_numberRows)
        return UG_ERROR;
    return m_GI->m_dataSource.DeleteCell(col, row);
}

int CUGCtrl::ReadCell(int col, long row, CUGCell* cell) {
    const CUGGridInfo& gi = *m_GI;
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
    GetCell(col, row, &cell);
    return cell.GetText();
}

int CUGCtrl::GetColDefault(int col, CUGCell* cell) const {
    if (col == -1)
        return GetHeadingDefault(cell);
    if (col < 0 || col >= m_GI->m_numberCols) {
        cell->ClearAll();
        return UG_ERROR;
    }
    *cell = m_GI->m_colDefaults[static_cast<size_t>(col)];
    return UG_SUCCESS;
}

int CUGCtrl::SetColDefault(int col, CUGCell* cell) {
    if (col == -1)
        return SetHeadingDefault(cell);
    if (!cell || col < 0 || col >= m_GI->m_numberCols)
        return UG_ERROR;
    m_GI->m_colDefaults[static_cast<size_t>(col)] = *cell;
    return UG_SUCCESS;
}

int CUGCtrl::GetGridDefault(CUGCell* cell) const {
    *cell = m_GI->m_gridDefaults;
    return UG_SUCCESS;
}

int CUGCtrl::SetGridDefault(CUGCell* cell) {
    if (!cell)
        return UG_ERROR;
    m_GI->m_gridDefaults = *cell;
    return UG_SUCCESS;
}

int CUGCtrl::GetHeadingDefault(CUGCell* cell) const {
    *cell = m_GI->m_hdgDefaults;
    return UG_SUCCESS;
}

int CUGCtrl::SetHeadingDefault(CUGCell* cell) {
    if (!cell)
        return UG_ERROR;
    m_GI->m_hdgDefaults = *cell;
    return UG_SUCCESS;
}

// ---- Cell types and fonts

int CUGCtrl::AddCellType(CUGCellType* type) {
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
    if (index < 0 || index >= static_cast<int>(m_cellTypes.size()))
        return m_cellTypes[UGCT_NORMAL];
    return m_cellTypes[static_cast<size_t>(index)];
}

int CUGCtrl::AddFont(int height, int width, int escapement, int orientation, int weight,
                     BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                     BYTE outputPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                     LPCTSTR faceName) {
    auto font = std::make_unique<CFont>();
    if (!font->CreateFont(height, width, escapement, orientation, weight, italic, underline,
                          strikeOut, charSet, outputPrecision, clipPrecision, quality,
                          pitchAndFamily, faceName))
        return -1;
    m_fonts.push_back(std::move(font));
    return static_cast<int>(m_fonts.size()) - 1;
}

int CUGCtrl::AddFont(LPCTSTR faceName, int height, int weight) {
    return AddFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, faceName);
}

CFont* CUGCtrl::GetFont(int index) const {
    if (index < 0 || index >= static_cast<int>(m_fonts.size()))
        return nullptr;
    return m_fonts[static_cast<size_t>(index)].get();
}

// ---- Sizes

int CUGCtrl::SetColumnWidth(int col, int width) {
    if (col == -1)
        return SetSideHeadingWidth(width);
    if (col < 0 || col >= m_GI->m_numberCols || width < 0)
        return UG_ERROR;
    int w = width;
    OnColumnSized(col, &w);
    SetColumnWidthQuiet(col, std::max(0, w));
    return UG_SUCCESS;
}

void CUGCtrl::SetColumnWidthQuiet(int col, int width) {
    if (col == -1) {
        m_GI->m_sideHdgWidth = std::max(0, width);
    } else {
        if (col < 0 || col >= m_GI->m_numberCols)
            return;
        m_GI->m_colWidths[static_cast<size_t>(col)] = std::max(0, width);
    }
    LayoutChildWindows();
    RedrawGrid();
}

int CUGCtrl::GetColumnWidth(int col) const {
    if (col == -1)
        return m_GI->m_sideHdgWidth;
    if (col < 0 || col >= m_GI->m_numberCols)
        return 0;
    return m_GI->m_colWidths[static_cast<size_t>(col)];
}

int CUGCtrl::SetRowHeight(long row, int height) {
    if (row == -1)
        return SetTopHeadingHeight(height);
    CUGGridInfo& gi = *m_GI;
    if (row < 0 || row >= gi.m_numberRows || height < 0)
        return UG_ERROR;
    if (gi.m_uniformRowHeightFlag)
        gi.m_defRowHeight = height;
    else if (gi.m_rowHeights.empty())
        return UG_ERROR;
    else
        gi.m_rowHeights[static_cast<size_t>(row)] = height;
    return Relayout(true);
}

void CUGCtrl::SetRowHeightQuiet(long row, int height) {
    if (row == -1)
        SetTopHeadingHeight(height);
    else
        SetRowHeight(row, std::max(0, height));
}

int CUGCtrl::GetRowHeight(long row) const {
    const CUGGridInfo& gi = *m_GI;
    if (row == -1)
        return gi.m_topHdgHeight;
    if (row < 0 || row >= gi.m_numberRows)
        return 0;
    if (gi.m_uniformRowHeightFlag || gi.m_rowHeights.empty())
        return gi.m_defRowHeight;
    return gi.m_rowHeights[static_cast<size_t>(row)];
}

int CUGCtrl::HeightOfRows(long from, long to) const {
    if (to <= from)
        return 0;
    const CUGGridInfo& gi = *m_GI;
    if (gi.m_uniformRowHeightFlag || gi.m_rowHeights.empty()) {
        long long h = static_cast<long long>(to - from) * gi.m_defRowHeight;
        return static_cast<int>(std::min<long long>(h, INT32_MAX));
    }
    long long h = 0;
    for (long r = std::max(0L, from); r < std::min(to, gi.m_numberRows); ++r)
        h += gi.m_rowHeights[static_cast<size_t>(r)];
    return static_cast<int>(std::min<long long>(h, INT32_MAX));
}

int CUGCtrl::SetDefColWidth(int width) {
    if (width < 0)
        return UG_ERROR;
    m_GI->m_defColWidth = width;
    return UG_SUCCESS;
}

int CUGCtrl::SetDefRowHeight(int height) {
    if (height < 0)
        return UG_ERROR;
    m_GI->m_defRowHeight = height;
    return Relayout(true);
}

int CUGCtrl::SetUniformRowHeight(bool flag) {
    CUGGridInfo& gi = *m_GI;
    gi.m_uniformRowHeightFlag = flag;
    if (flag || gi.m_numberRows > UG_MAX_SIZED_ROWS)
        gi.m_rowHeights.clear();
    else if (gi.m_rowHeights.size() != static_cast<size_t>(gi.m_numberRows))
        gi.m_rowHeights.assign(static_cast<size_t>(gi.m_numberRows), gi.m_defRowHeight);
    return Relayout(true);
}

int CUGCtrl::SetTopHeadingHeight(int height) {
    if (height < 0)
        return UG_ERROR;
    m_GI->m_topHdgHeight = height;
    return Relayout(true);
}

int CUGCtrl::SetSideHeadingWidth(int width) {
    if (width < 0)
        return UG_ERROR;
    m_GI->m_sideHdgWidth = width;
    return Relayout(true);
}

int CUGCtrl::SetLockedColumns(int count) {
    if (count < 0 || count > m_GI->m_numberCols)
        return UG_ERROR;
    m_GI->m_numLockCols = count;
    m_GI->m_leftCol = std::max(m_GI->m_leftCol, count);
    return Relayout(true);
}

int CUGCtrl::SetLockedRows(long count) {
    if (count < 0 || count > m_GI->m_numberRows)
        return UG_ERROR;
    m_GI->m_numLockRows = count;
    m_GI->m_topRow = std::max(m_GI->m_topRow, count);
    return Relayout(true);
}

// ---- Scrolling

long CUGCtrl::GetBottomRow() const {
    const CUGGridInfo& gi = *m_GI;
    const int H = m_rcGrid.Height();
    int y = HeightOfRows(0, gi.m_numLockRows);
    if (gi.m_uniformRowHeightFlag || gi.m_rowHeights.empty()) {
        int h = gi.m_defRowHeight;
        if (h <= 0)
            return gi.m_numberRows;
        long fit = y > H ? 0 : (H - y) / h;
        return std::min(gi.m_numberRows, gi.m_topRow + fit);
    }
    for (long r = gi.m_topRow; r < gi.m_numberRows; ++r) {
        y += gi.m_rowHeights[static_cast<size_t>(r)];
        if (y > H)
            return r;
    }
    return gi.m_numberRows;
}

int CUGCtrl::GetRightColumn() const {
    const CUGGridInfo& gi = *m_GI;
    const int W = m_rcGrid.Width();
    int x = 0;
    for (int c = 0; c < gi.m_numLockCols; ++c)
        x += GetColumnWidth(c);
    for (int c = gi.m_leftCol; c < gi.m_numberCols; ++c) {
        x += GetColumnWidth(c);
        if (x > W)
            return c;
    }
    return gi.m_numberCols;
}

template <class T>
int CUGCtrl::ScrollTo(T& first, T wanted, T locked, T last, void (CUGCtrl::*changed)(T, T),
                      CWnd* heading) {
    const T to = std::clamp(wanted, locked, std::max(locked, last));
    if (to == first)
        return UG_SUCCESS;
    const T old = first;
    first = to;
    (this->*changed)(old, to);
    NotifyLayout();
    RepositionEditor();
    if (m_bUpdates) {
        m_CUGGrid->Invalidate();
        heading->Invalidate();
    }
    return UG_SUCCESS;
}

int CUGCtrl::SetTopRow(long row) {
    return ScrollTo(m_GI->m_topRow, row, m_GI->m_numLockRows, GetMaxTopRow(),
                    &CUGCtrl::OnTopRowChanged, m_CUGSideHdg);
}

int CUGCtrl::SetLeftColumn(int col) {
    return ScrollTo(m_GI->m_leftCol, col, m_GI->m_numLockCols, GetMaxLeftColumn(),
                    &CUGCtrl::OnLeftColumnChanged, m_CUGTopHdg);
}

bool CUGCtrl::IsValidCell(int col, long row) const {
    return col >= 0 && col < m_GI->m_numberCols && row >= 0 && row < m_GI->m_numberRows;
}

int CUGCtrl::EnsureVisible(int col, long row) {
    const CUGGridInfo& gi = *m_GI;
    if (!IsValidCell(col, row))
        return UG_ERROR;
    if (row >= gi.m_numLockRows) {
        if (row < gi.m_topRow) {
            SetTopRow(row);
        } else if (row >= GetBottomRow()) {
            // The top row that shows this row as the last whole one.
            int avail = m_rcGrid.Height() - HeightOfRows(0, gi.m_numLockRows);
            long t = row;
            int sum = GetRowHeight(row);
            while (t > gi.m_numLockRows && sum + GetRowHeight(t - 1) <= avail) {
                sum += GetRowHeight(t - 1);
                --t;
            }
            if (t > gi.m_topRow)
                SetTopRow(t);
        }
    }
    if (col >= gi.m_numLockCols) {
        if (col < gi.m_leftCol) {
            SetLeftColumn(col);
        } else if (col >= GetRightColumn()) {
            int avail = m_rcGrid.Width();
            for (int c = 0; c < gi.m_numLockCols; ++c)
                avail -= GetColumnWidth(c);
            int l = col;
            int sum = GetColumnWidth(col);
            while (l > gi.m_numLockCols && sum + GetColumnWidth(l - 1) <= avail) {
                sum += GetColumnWidth(l - 1);
                --l;
            }
            if (l > gi.m_leftCol)
                SetLeftColumn(l);
        }
    }
    return UG_SUCCESS;
}

// ---- Current cell and selection

int CUGCtrl::GotoCell(int col, long row) {
    if (!IsValidCell(col, row))
        return UG_ERROR;
    if (m_bEditing && EndEdit(false) != UG_SUCCESS)
        return UG_REFUSED;
    // Ending the edit may have removed the cell's row or column.
    if (!IsValidCell(col, row))
        return UG_ERROR;
    CUGGridInfo& gi = *m_GI;
    const int oldCol = gi.m_currentCol;
    const long oldRow = gi.m_currentRow;
    if (col == oldCol && row == oldRow) {
        gi.m_dragCol = col;
        gi.m_dragRow = row;
        EnsureVisible(col, row);
        return UG_SUCCESS;
    }
    if (!OnCanMoveCell(oldCol, oldRow, col, row))
        return UG_REFUSED;
    gi.m_currentCol = col;
    gi.m_currentRow = row;
    gi.m_dragCol = col;
    gi.m_dragRow = row;
    if (col != oldCol)
        OnCurrentColumnChanged(oldCol, col);
    if (row != oldRow)
        OnCurrentRowChanged(oldRow, row);
    OnCurrentCellChanged(oldCol, col, oldRow, row);
    EnsureVisible(col, row);
    RedrawGrid();
    return UG_SUCCESS;
}

void CUGCtrl::MoveCurrentCellByKey(int col, long row, bool extend) {
    CUGGridInfo& gi = *m_GI;
    if (extend && gi.m_multiSelectFlag) {
        if (gi.m_multiSelect->GetBlockCount() == 0)
            gi.m_multiSelect->BeginBlock(gi.m_currentCol, gi.m_currentRow);
        gi.m_multiSelect->ExtendBlock(col, row);
        gi.m_dragCol = col;
        gi.m_dragRow = row;
        EnsureVisible(col, row);
        // The headings mark the selected columns and rows.
        RedrawGrid();
        return;
    }
    if (GotoCell(col, row) != UG_SUCCESS)
        return;
    if (gi.m_multiSelectFlag) {
        gi.m_multiSelect->ClearBlocks();
        gi.m_multiSelect->BeginBlock(col, row);
    }
    RedrawGrid();
}

int CUGCtrl::SetMultiSelectMode(bool on) {
    m_GI->m_multiSelectFlag = on;
    if (!on)
        m_GI->m_multiSelect->ClearBlocks();
    return UG_SUCCESS;
}

int CUGCtrl::SelectRange(int startCol, long startRow, int endCol, long endRow) {
    const CUGGridInfo& gi = *m_GI;
    if (gi.m_numberCols == 0 || gi.m_numberRows == 0)
        return UG_ERROR;
    auto clampCol = [&](int c) { return std::clamp(c, 0, gi.m_numberCols - 1); };
    auto clampRow = [&](long r) { return std::clamp(r, 0L, gi.m_numberRows - 1); };
    gi.m_multiSelect->ClearBlocks();
    gi.m_multiSelect->BeginBlock(clampCol(startCol), clampRow(startRow));
    gi.m_multiSelect->ExtendBlock(clampCol(endCol), clampRow(endRow));
    RedrawGrid();
    return UG_SUCCESS;
}

void CUGCtrl::ClearSelections() {
    m_GI->m_multiSelect->ClearBlocks();
    RedrawGrid();
}

bool CUGCtrl::IsSelected(int col, long row) const {
    const CUGMultiSelect& ms = *m_GI->m_multiSelect;
    if (ms.GetBlockCount() == 0)
        return col == m_GI->m_currentCol && row == m_GI->m_currentRow;
    return ms.IsSelected(col, row);
}

int CUGCtrl::GetFirstSelectedCell(int* col, long* row) const {
    const CUGMultiSelect& ms = *m_GI->m_multiSelect;
    if (ms.GetBlockCount() == 0) {
        if (m_GI->m_numberCols == 0 || m_GI->m_numberRows == 0)
            return UG_ERROR;
        *col = m_GI->m_currentCol;
        *row = m_GI->m_currentRow;
        return UG_SUCCESS;
    }
    return ms.GetFirstSelected(col, row);
}

int CUGCtrl::GetNextSelectedCell(int* col, long* row) const {
    const CUGMultiSelect& ms = *m_GI->m_multiSelect;
    if (ms.GetBlockCount() == 0)
        return UG_ERROR;
    return ms.GetNextSelected(col, row);
}

// ---- Options

int CUGCtrl::EnableDefaultCellBorders(bool on) {
    m_GI->m_defaultCellBorders = on;
    RedrawGrid();
    return UG_SUCCESS;
}

int CUGCtrl::SetDoubleBufferMode(bool on) {
    m_GI->m_doubleBufferMode = on;
    return UG_SUCCESS;
}

int CUGCtrl::SetVScrollMode(int mode) {
    if (mode < 0 || mode > 1)
        return UG_ERROR;
    m_GI->m_vScrollMode = mode;
    return UG_SUCCESS;
}

int CUGCtrl::SetHScrollMode(int mode) {
    if (mode < 0 || mode > 1)
        return UG_ERROR;
    m_GI->m_hScrollMode = mode;
    return UG_SUCCESS;
}

int CUGCtrl::SetUserSizingMode(int mode) {
    if (mode < 0 || mode > 2)
        return UG_ERROR;
    m_GI->m_userSizingMode = mode;
    return UG_SUCCESS;
}

int CUGCtrl::EnableColumnMoving(bool on) {
    m_GI->m_enableColumnMoving = on;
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
    if (!text || !*text)
        m_popupMenu.AppendMenu(MF_SEPARATOR);
    else
        m_popupMenu.AppendMenu(MF_STRING, nID, text);
    return UG_SUCCESS;
}

UINT CUGCtrl::ShowPopupMenu(int col, long row, int section, CWnd* part, POINT point) {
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
    m_strLastCopied = text;
    if (m_pView)
        return m_pView->SetClipboardText(text);
    return true;
}

// ---- Redraw and geometry

void CUGCtrl::RedrawGrid() {
    if (!m_bUpdates || m_bDestroying)
        return;
    m_CUGGrid->Invalidate();
    m_CUGTopHdg->Invalidate();
    m_CUGSideHdg->Invalidate();
    m_CUGCnrBtn->Invalidate();
}

void CUGCtrl::RedrawCell(int col, long row) {
    RedrawRange(col, row, col, row);
}

void CUGCtrl::RedrawRow(long row) {
    RedrawRange(0, row, std::max(0, m_GI->m_numberCols - 1), row);
}

void CUGCtrl::RedrawCol(int col) {
    RedrawRange(col, 0, col, std::max(0L, m_GI->m_numberRows - 1));
}

void CUGCtrl::RedrawRange(int startCol, long startRow, int endCol, long endRow) {
    if (!m_bUpdates || m_bDestroying)
        return;
    if (startRow < 0 || startCol < 0) {
        // Heading cells: their heading windows.
        if (startRow < 0)
            m_CUGTopHdg->Invalidate();
        if (startCol < 0)
            m_CUGSideHdg->Invalidate();
        return;
    }
    CRect rect;
    if (GetRangeRect(startCol, startRow, endCol, endRow, &rect) == UG_SUCCESS &&
        !rect.IsRectEmpty())
        m_CUGGrid->InvalidateRect(&rect);
}

namespace {

// The locked lines first, then the scrolled ones from the first shown, until extent is full.
template <class SizeOf>
std::vector<CUGCtrl::ShownLine> ShownLines(long locked, long first, long count, int extent,
                                           SizeOf sizeOf) {
    std::vector<CUGCtrl::ShownLine> lines;
    int pos = 0;
    auto take = [&](long from, long to) {
        for (long i = from; i < to && pos < extent; ++i) {
            const int size = sizeOf(i);
            lines.push_back({i, pos, size});
            pos += size;
        }
    };
    take(0, locked);
    take(first, count);
    return lines;
}

} // namespace

std::vector<CUGCtrl::ShownLine> CUGCtrl::GetShownColumns(int extent) const {
    const CUGGridInfo& gi = *m_GI;
    return ShownLines(gi.m_numLockCols, gi.m_leftCol, gi.m_numberCols, extent,
                      [this](long c) { return GetColumnWidth(static_cast<int>(c)); });
}

std::vector<CUGCtrl::ShownLine> CUGCtrl::GetShownRows(int extent) const {
    const CUGGridInfo& gi = *m_GI;
    return ShownLines(gi.m_numLockRows, gi.m_topRow, gi.m_numberRows, extent,
                      [this](long r) { return GetRowHeight(r); });
}

int CUGCtrl::GetColumnLeft(int col) const {
    for (const ShownLine& l : GetShownColumns(m_rcGrid.Width()))
        if (l.index == col)
            return l.pos;
    return -1;
}

int CUGCtrl::GetRowTop(long row) const {
    for (const ShownLine& l : GetShownRows(m_rcGrid.Height()))
        if (l.index == row)
            return l.pos;
    return -1;
}

int CUGCtrl::GetCellRect(int col, long row, RECT* rect) const {
    const CUGGridInfo& gi = *m_GI;
    if (col < -1 || col >= gi.m_numberCols || row < -1 || row >= gi.m_numberRows)
        return UG_ERROR;
    int x = 0, w = gi.m_sideHdgWidth;
    if (col >= 0) {
        int locked = 0;
        for (int c = 0; c < gi.m_numLockCols; ++c)
            locked += GetColumnWidth(c);
        if (col < gi.m_numLockCols) {
            for (int c = 0; c < col; ++c)
                x += GetColumnWidth(c);
        } else if (col >= gi.m_leftCol) {
            x = locked;
            for (int c = gi.m_leftCol; c < col; ++c)
                x += GetColumnWidth(c);
        } else {
            x = locked;
            for (int c = col; c < gi.m_leftCol; ++c)
                x -= GetColumnWidth(c);
        }
        w = GetColumnWidth(col);
    }
    int y = 0, h = gi.m_topHdgHeight;
    if (row >= 0) {
        int locked = HeightOfRows(0, gi.m_numLockRows);
        if (row < gi.m_numLockRows)
            y = HeightOfRows(0, row);
        else if (row >= gi.m_topRow)
            y = locked + HeightOfRows(gi.m_topRow, row);
        else
            y = locked - HeightOfRows(row, gi.m_topRow);
        h = GetRowHeight(row);
    }
    *rect = CRect(x, y, x + w, y + h);
    return UG_SUCCESS;
}

int CUGCtrl::ClampedRowEdge(long row, bool bottomEdge) const {
    const CUGGridInfo& gi = *m_GI;
    const int H = m_rcGrid.Height();
    if (row < gi.m_numLockRows)
        return std::min(H, HeightOfRows(0, row + (bottomEdge ? 1 : 0)));
    int locked = std::min(H, HeightOfRows(0, gi.m_numLockRows));
    if (row < gi.m_topRow)
        return locked;
    long end = row + (bottomEdge ? 1 : 0);
    int y = locked;
    if (gi.m_uniformRowHeightFlag || gi.m_rowHeights.empty()) {
        long long yy = locked + static_cast<long long>(end - gi.m_topRow) * gi.m_defRowHeight;
        return static_cast<int>(std::min<long long>(yy, H));
    }
    for (long r = gi.m_topRow; r < end && y < H; ++r)
        y += GetRowHeight(r);
    return std::min(y, H);
}

int CUGCtrl::ClampedColEdge(int col, bool rightEdge) const {
    const CUGGridInfo& gi = *m_GI;
    const int W = m_rcGrid.Width();
    int locked = 0;
    for (int c = 0; c < gi.m_numLockCols; ++c)
        locked += GetColumnWidth(c);
    if (col < gi.m_numLockCols) {
        int x = 0;
        for (int c = 0; c < col + (rightEdge ? 1 : 0); ++c)
            x += GetColumnWidth(c);
        return std::min(x, W);
    }
    locked = std::min(locked, W);
    if (col < gi.m_leftCol)
        return locked;
    int x = locked;
    for (int c = gi.m_leftCol; c < col + (rightEdge ? 1 : 0) && x < W; ++c)
        x += GetColumnWidth(c);
    return std::min(x, W);
}

int CUGCtrl::GetRangeRect(int startCol, long startRow, int endCol, long endRow, RECT* rect) const {
    const CUGGridInfo& gi = *m_GI;
    if (gi.m_numberCols == 0 || gi.m_numberRows == 0) {
        *rect = CRect();
        return UG_ERROR;
    }
    if (startCol > endCol)
        std::swap(startCol, endCol);
    if (startRow > endRow)
        std::swap(startRow, endRow);
    startCol = std::clamp(startCol, 0, gi.m_numberCols - 1);
    endCol = std::clamp(endCol, 0, gi.m_numberCols - 1);
    startRow = std::clamp(startRow, 0L, gi.m_numberRows - 1);
    endRow = std::clamp(endRow, 0L, gi.m_numberRows - 1);
    CRect r(ClampedColEdge(startCol, false), ClampedRowEdge(startRow, false),
            ClampedColEdge(endCol, true), ClampedRowEdge(endRow, true));
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    *rect = r;
    return UG_SUCCESS;
}

// ---- Editing

int CUGCtrl::BeginEdit() {
    return StartEdit(m_GI->m_currentCol, m_GI->m_currentRow, 0);
}

int CUGCtrl::BeginEditWithKey(UINT key) {
    return StartEdit(m_GI->m_currentCol, m_GI->m_currentRow, key);
}

int CUGCtrl::StartEdit(int col, long row, UINT key) {
    if (!IsValidCell(col, row))
        return UG_ERROR;
    if (m_bEditing && EndEdit(false) != UG_SUCCESS)
        return UG_REFUSED;
    if (!IsValidCell(col, row))
        return UG_ERROR;
    CUGCell cell;
    ReadCell(col, row, &cell);
    CUGCellType* type = GetCellTypeObject(cell.GetCellType());
    if (!type->CanTextEdit() || cell.GetReadOnly())
        return UG_REFUSED;
    if (!OnBeginCellEdit(col, row, &m_editCtrl))
        return UG_REFUSED;
    std::string text = key ? Utf8FromCodePoint(key) : cell.GetText();
    m_editCtrl.SetWindowText(text);
    m_bEditing = true;
    m_nEditCol = col;
    m_nEditRow = row;
    EnsureVisible(col, row);
    if (m_pView) {
        CRect rect;
        GetCellRect(col, row, &rect);
        type->GetEditArea(&rect, &cell);
        m_pView->ShowEditor(rect, text, cell.GetFont(), cell.GetAlignment());
    }
    return UG_SUCCESS;
}

int CUGCtrl::EndEdit(bool cancelled) {
    if (!m_bEditing)
        return UG_ERROR;
    if (m_bEndingEdit)
        return UG_REFUSED;
    const std::string text = m_editCtrl.GetWindowText();
    const int col = m_nEditCol;
    m_bEndingEdit = true;
    bool ok = OnEndCellEdit(col, m_nEditRow, &m_editCtrl, text.c_str(), cancelled);
    m_bEndingEdit = false;
    if (!ok)
        return UG_REFUSED;
    // The notification may have inserted or deleted rows: m_nEditRow followed them.
    const long row = m_nEditRow;
    const int editCol = m_nEditCol;
    m_bEditing = false;
    m_nEditRow = -1;
    m_nEditCol = -1;
    m_editCtrl.SetWindowText(text);
    if (m_pView)
        m_pView->HideEditor();
    if (!cancelled && row >= 0 && row < m_GI->m_numberRows && editCol >= 0 &&
        editCol < m_GI->m_numberCols) {
        QuickSetText(editCol, row, text);
        RedrawCell(editCol, row);
    }
    return UG_SUCCESS;
}

void CUGCtrl::RepositionEditor() {
    if (!m_bEditing || !m_pView)
        return;
    CUGCell cell;
    ReadCell(m_nEditCol, m_nEditRow, &cell);
    CRect rect;
    GetCellRect(m_nEditCol, m_nEditRow, &rect);
    GetCellTypeObject(cell.GetCellType())->GetEditArea(&rect, &cell);
    m_pView->ShowEditor(rect, m_pView->GetEditorText(), cell.GetFont(), cell.GetAlignment());
}

// ---- Sorting

int CUGCtrl::OrderCellsForSort(CUGCell* cell1, CUGCell* cell2, int flags) {
    if (!cell1 && !cell2)
        return 0;
    if (!cell1)
        return 1;
    if (!cell2)
        return -1;
    if (flags & UG_SORT_DESCENDING)
        std::swap(cell1, cell2);
    if (IsNumericType(cell1->GetDataType()) && IsNumericType(cell2->GetDataType())) {
        double a = cell1->GetNumber(), b = cell2->GetNumber();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    std::string a = cell1->GetText(), b = cell2->GetText();
    if (a.empty() || b.empty())
        return a.empty() && b.empty() ? 0 : a.empty() ? 1 : -1;
    int r = std::strcmp(a.c_str(), b.c_str());
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CUGCtrl::SortRows(int col, int flags) {
    if (col < 0 || col >= m_GI->m_numberCols)
        return UG_ERROR;
    if (m_bEditing && EndEdit(false) != UG_SUCCESS)
        return UG_REFUSED;
    if (col >= m_GI->m_numberCols)
        return UG_ERROR;
    m_GI->m_dataSource.SortRows(
        col, m_GI->m_numberRows, [this, flags](const CUGCell* a, const CUGCell* b) {
            return OrderCellsForSort(const_cast<CUGCell*>(a), const_cast<CUGCell*>(b), flags);
        });
    RedrawGrid();
    return UG_SUCCESS;
}

// ---- Defaults of the drawing notifications

COLORREF CUGCtrl::GetDefaultBackColor(int section) {
    return section == UG_GRID ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
}

void CUGCtrl::DrawFocusRectangle(CDC* dc, RECT* rect) {
    dc->DrawFocusRect(*rect);
}

// ---- Heading windows

int CUGCtrl::SetTopHeadingWindow(CUGTopHdg* hdg) {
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

void CUGCtrl::NoteSizeOffer(int col, long row, int* size, bool width) {
    CUGCell cell;
    if (width) {
        for (const ShownLine& l : GetShownRows(m_rcGrid.Height())) {
            ReadCell(col, l.index, &cell);
            GetCellTypeObject(cell.GetCellType())->OnChangingCellWidth(col, l.index, size);
        }
    } else {
        for (const ShownLine& l : GetShownColumns(m_rcGrid.Width())) {
            ReadCell(static_cast<int>(l.index), row, &cell);
            GetCellTypeObject(cell.GetCellType())
                ->OnChangingCellHeight(static_cast<int>(l.index), row, size);
        }
    }
}

void CUGCtrl::SizeHeading(bool top, int size, bool sized) {
    auto notify = top ? (sized ? &CUGCtrl::OnTopHeadingSized : &CUGCtrl::OnTopHeadingSizing)
                      : (sized ? &CUGCtrl::OnSideHeadingSized : &CUGCtrl::OnSideHeadingSizing);
    (this->*notify)(&size);
    if (top)
        SetTopHeadingHeight(std::max(0, size));
    else
        SetSideHeadingWidth(std::max(0, size));
}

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

void CUGCtrl::PaintCell(CDC* dc, int col, long row, const RECT& rect) {
    CUGCell cell;
    ReadCell(col, row, &cell);
    RECT rc = rect;
    GetCellTypeObject(cell.GetCellType())->DrawCell(dc, &rc, col, row, &cell, 0, 0);
}

// ---- Printing

int CUGCtrl::SetPrintOption(int option, long value) {
    if (option < UG_PRINT_TOPHEADING || option > UG_PRINT_BOTTOMMARGIN)
        return UG_ERROR;
    if (option >= UG_PRINT_LEFTMARGIN && value < 0)
        return UG_ERROR;
    m_GI->m_printOptions[option] = value;
    return UG_SUCCESS;
}

long CUGCtrl::GetPrintOption(int option) const {
    if (option < UG_PRINT_TOPHEADING || option > UG_PRINT_BOTTOMMARGIN)
        return 0;
    return m_GI->m_printOptions[option];
}

int CUGCtrl::BeginPrint(CDC* dc, CPrintDialog*, int startCol, long startRow, int endCol,
                        long endRow) {
    m_printPages.clear();
    const CUGGridInfo& gi = *m_GI;
    if (!dc || gi.m_numberCols == 0 || gi.m_numberRows == 0)
        return 0;
    startCol = std::clamp(startCol, 0, gi.m_numberCols - 1);
    endCol = std::clamp(endCol, 0, gi.m_numberCols - 1);
    startRow = std::clamp(startRow, 0L, gi.m_numberRows - 1);
    endRow = std::clamp(endRow, 0L, gi.m_numberRows - 1);
    if (startCol > endCol || startRow > endRow)
        return 0;
    const int ppi = std::max(1, dc->GetPixelsPerInch());
    const CSize page = dc->GetPageSize();
    // Layout in screen pixels (96 per inch), scaled to the device.
    m_printScale = ppi / 96.0;
    auto mm = [ppi](long v) { return static_cast<int>(v * ppi / 25.4); };
    const int lm = mm(gi.m_printOptions[UG_PRINT_LEFTMARGIN]);
    const int tm = mm(gi.m_printOptions[UG_PRINT_TOPMARGIN]);
    const int rm = mm(gi.m_printOptions[UG_PRINT_RIGHTMARGIN]);
    const int bm = mm(gi.m_printOptions[UG_PRINT_BOTTOMMARGIN]);
    m_printLeft = static_cast<int>(lm / m_printScale);
    m_printTop = static_cast<int>(tm / m_printScale);
    const int availW = static_cast<int>((page.cx - lm - rm) / m_printScale);
    const int availH = static_cast<int>((page.cy - tm - bm) / m_printScale);
    const int x0 = gi.m_printOptions[UG_PRINT_SIDEHEADING] ? gi.m_sideHdgWidth : 0;
    const int y0 = gi.m_printOptions[UG_PRINT_TOPHEADING] ? gi.m_topHdgHeight : 0;

    std::vector<std::pair<int, int>> colBands;
    int bandStart = startCol, x = x0;
    for (int c = startCol; c <= endCol; ++c) {
        int w = GetColumnWidth(c);
        if (x + w > availW && c > bandStart) {
            colBands.push_back({bandStart, c - 1});
            bandStart = c;
            x = x0;
        }
        x += w;
    }
    colBands.push_back({bandStart, endCol});

    std::vector<std::pair<long, long>> rowBands;
    long rowStart = startRow;
    int y = y0;
    for (long r = startRow; r <= endRow; ++r) {
        int h = GetRowHeight(r);
        if (y + h > availH && r > rowStart) {
            rowBands.push_back({rowStart, r - 1});
            rowStart = r;
            y = y0;
        }
        y += h;
    }
    rowBands.push_back({rowStart, endRow});

    for (const auto& cb : colBands)
        for (const auto& rb : rowBands)
            m_printPages.push_back({cb.first, rb.first, cb.second, rb.second});
    return static_cast<int>(m_printPages.size());
}

CUGCtrl::PrintPageRange CUGCtrl::GetPrintPageRange(int page) const {
    if (page < 1 || page > GetPrintPageCount())
        return {0, 0, -1, -1};
    return m_printPages[static_cast<size_t>(page - 1)];
}

int CUGCtrl::PrintPage(CDC* dc, int page) {
    if (!dc || page < 1 || page > GetPrintPageCount())
        return UG_ERROR;
    const CUGGridInfo& gi = *m_GI;
    const PrintPageRange& p = m_printPages[static_cast<size_t>(page - 1)];
    dc->SetDrawScale(m_printScale);
    const bool top = gi.m_printOptions[UG_PRINT_TOPHEADING] != 0;
    const bool side = gi.m_printOptions[UG_PRINT_SIDEHEADING] != 0;
    const int x0 = m_printLeft + (side ? gi.m_sideHdgWidth : 0);
    const int y0 = m_printTop + (top ? gi.m_topHdgHeight : 0);
    if (top && side)
        PaintCell(dc, -1, -1, CRect(m_printLeft, m_printTop, x0, y0));
    int x = x0;
    for (int c = p.startCol; c <= p.endCol; ++c) {
        int w = GetColumnWidth(c);
        if (w > 0 && top)
            PaintCell(dc, c, -1, CRect(x, m_printTop, x + w, y0));
        x += w;
    }
    int y = y0;
    for (long r = p.startRow; r <= p.endRow; ++r) {
        int h = GetRowHeight(r);
        if (h > 0) {
            if (side)
                PaintCell(dc, -1, r, CRect(m_printLeft, y, x0, y + h));
            int cx = x0;
            for (int c = p.startCol; c <= p.endCol; ++c) {
                int w = GetColumnWidth(c);
                if (w > 0)
                    PaintCell(dc, c, r, CRect(cx, y, cx + w, y + h));
                cx += w;
            }
        }
        y += h;
    }
    dc->SetDrawScale(1.0);
    return UG_SUCCESS;
}
