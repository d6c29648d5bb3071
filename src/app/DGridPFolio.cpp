/*
 * Drives the grid of one portfolio tab. The constructor builds the column set from fixed and
 * optional field ids, and InitGrid applies it to the grid. Each grid row is tied to its position
 * by a CRowInfo copied as raw bytes into the extra memory of the row's symbol cell; FindRowLink
 * and GetRowInfo read it back. Cells are filled and edits are stored under the grid data's lock,
 * through the document when the view supplies one or through the tab directly otherwise.
 * MarkModifiedAndWake then marks the document and wakes the view's worker.
 */
#include "app/DGridPFolio.h"

#include "display/RowCell.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioDocument.h"
#include "portfolio/RowFieldTable.h"
#include "quotes/GlobalOptions.h"

#include <cstring>
#include <tuple>
#include <utility>

namespace {

// The optional columns, hidden until chosen, in the order the Customize lists offer them.
std::vector<int> OptionalFieldIds() {
    std::vector<int> ids = {107, 108, 121, 123, 122, 106, 103, 104, 105,  109,  101, 115,
                            102, 110, 111, 124, 116, 118, 117, 127, 119,  120,  125, 126,
                            129, 128, 131, 132, 133, 134, 130, 135, 1022, 1023, 334, 335,
                            336, 337, 338, 339, 138, 140, 148, 149, 144,  146,  147, 155,
                            150, 151, 152, 158, 159, 160, 161, 164, 165,  162,  163};
    // The ranges append 166 to 177, then 185 and 186, then 178 to 184, so 185 and 186 are offered
    // before 178.
    for (int id = 166; id <= 177; ++id)
        ids.push_back(id);
    ids.push_back(185);
    ids.push_back(186);
    for (int id = 178; id <= 184; ++id)
        ids.push_back(id);
    for (int id : {145, 139, 141, 142, 143, 153, 154, 156, 157, 187, 188, 344, 345, 346, 347})
        ids.push_back(id);
    for (int id = 189; id <= 197; ++id)
        ids.push_back(id);
    return ids;
}

} // namespace

CDGridPFolio::CDGridPFolio() {
    // BuildColumns gives these indices to columns, so both cell types are added before it runs.
    m_nArrowIndex = AddCellType(&m_cellArrow);
    m_nAlertIndex = AddCellType(&m_cellAlert);
    m_datePicker.EnableRowCheck();
    BuildColumns();
    // Every grid starts with the same layout: it is encoded once.
    static const std::pair<std::string, CColumnLayout> kDefaultLayout = [] {
        CGridColumnSet columns;
        AddColumns(columns, nullptr, nullptr);
        columns.ParsePlacement("");
        return std::make_pair(ColumnsText(columns), CColumnLayout(columns.EncodeLayout()));
    }();
    // Each new grid copies both halves of the shared default into its stored members before
    // StoreLayout.
    std::tie(m_strStoredColumns, m_storedLayout) = kDefaultLayout;
    StoreLayout();
}

CDGridPFolio::~CDGridPFolio() = default;

void CDGridPFolio::AddColumns(CGridColumnSet& columns, CUGCellFormat* pBracketRedFormat,
                              CUGCellFormat* pPercentRedFormat) {
    // Column ids are looked up in the global field catalog.
    columns.SetCatalog(&theGlobalOptions.m_FieldCatalog);
    // The symbol column is added first, so it is the one locked column.
    columns.SetLockedColumns(1);
    struct Shown {
        int id;
        int width;
        CUGCellFormat* format;
    };
    const Shown shown[] = {
        {FID_SYMBOL, -1, nullptr},
        {FID_SOURCE, -1, nullptr},
        {FID_NAME, 140, nullptr},
        {FID_EXCHANGE, -1, nullptr},
        {FID_PURCHASE_DATE, -1, nullptr},
        {FID_PURCHASE_PRICE, -1, nullptr},
        {FID_BUY_QTY, -1, nullptr},
        {FID_BUY_FEES, -1, nullptr},
        {FID_COST, -1, nullptr},
        {FID_LAST_PRICE, -1, nullptr},
        {FID_VALUE, -1, nullptr},
        {FID_GAIN, -1, pBracketRedFormat},
        {FID_GAIN_PCT, -1, pPercentRedFormat},
        {FID_ALERT_LOW, -1, nullptr},
        {FID_ALERT_HIGH, -1, nullptr},
        {FID_ALERT_TS_PCT, -1, nullptr},
        {FID_TRAILING_STOP, -1, nullptr},
        {FID_HIGHEST_CLOSE, -1, nullptr},
        {FID_LOWEST_CLOSE, -1, nullptr},
        {FID_DAY_LAST_CLOSE, -1, nullptr},
        {FID_SELL_DATE, -1, nullptr},
        {FID_SELL_PRICE, -1, nullptr},
        {FID_SELL_FEES, -1, nullptr},
        {FID_REALIZED_VALUE, -1, nullptr},
        {FID_SELL_GAIN, -1, pBracketRedFormat},
        {FID_SELL_GAIN_PCT, -1, pPercentRedFormat},
        {FID_CUSTOM_TEXT1, 140, nullptr},
        {FID_CUSTOM_VALUE1, -1, nullptr},
        {FID_LONG_SHORT, 40, nullptr},
    };
    for (const Shown& c : shown)
        columns.AddColumn(c.id, c.format, c.width);

    for (int id : OptionalFieldIds()) {
        CUGCellFormat* format = nullptr;
        // Choosing FID_EPS_EST_CUR_YEAR through FID_PEG_RATIO as a range relies on the numeric
        // order of those ids.
        if (id == FID_CHANGE_PCT)
            format = pPercentRedFormat;
        else if (id == FID_CHANGE || id == FID_PRICE_EARN || id == FID_PE_MKT ||
                 id == FID_EARN_SHARE || id == FID_YIELD || id == FID_PRICE_BOOK ||
                 id == FID_PRICE_SALES || (id >= FID_EPS_EST_CUR_YEAR && id <= FID_PEG_RATIO))
            format = pBracketRedFormat;
        columns.AddOptionalColumn(id, format,
                                  (id == FID_TRADE_TIME || id == FID_LAST_UPDATE) ? 140 : -1);
    }
}

void CDGridPFolio::BuildColumns() {
    AddColumns(m_columns, &m_fmtBracketRed, &m_fmtPercentRed);
    // The last price shows the arrow cell type, and the three alert columns show the alert cell
    // type.
    m_columns.SetColumnCellType(FID_LAST_PRICE, m_nArrowIndex);
    for (int id : {FID_ALERT_LOW, FID_ALERT_HIGH, FID_ALERT_TS_PCT})
        m_columns.SetColumnCellType(id, m_nAlertIndex);
    // The row's own fields as the row field table describes them: a date is picked from a
    // calendar (cell type 1); a typed field takes an edit, and so does the Long/Short box,
    // while a source list opens on a click.
    for (const CRowField& field : CRowFieldTable::Fields()) {
        if (field.input == ERowFieldInput::Date)
            m_columns.SetColumnCellType(field.nId, 1);
        if (field.IsTyped() || field.pickList == ERowFieldPickList::LongShort)
            m_columns.SetColumnEditable(field.nId);
    }
    m_columns.ParsePlacement("");
}

void CDGridPFolio::SetOwner(CPFolioGridHost* pHost, int nGridId) {
    // m_pTab must already be set, since the grid id is also written into the tab.
    m_pView = pHost;
    m_nGridId = nGridId;
    m_pTab->nGridId = nGridId;
}

void CDGridPFolio::InitGrid() {
    // std::exchange saves the earlier flag so a nested call restores it. While the flag is set,
    // OnColumnSized neither stores the layout nor marks the document, so the sizing done by
    // ApplyToGrid changes nothing.
    const bool wasApplying = std::exchange(m_bApplyingLayout, true);
    // Drawing is suspended while the columns are removed, the rows cut down to one, and the data
    // source emptied.
    EnableUpdates(false);
    SetColumnCount(0, false);
    SetRowCount(1, false);
    GetDataSource()->Empty();
    m_columns.ApplyToGrid(this);
    EnableUpdates(true);
    SetPrintOption(UG_PRINT_TOPHEADING, 1);
    SetPrintOption(UG_PRINT_TOPMARGIN, 10);
    m_bApplyingLayout = wasApplying;
}

void CDGridPFolio::OnColumnSized(int col, int* width) {
    CDGridBaseEdit::OnColumnSized(col, width);
    // A layout being applied is stored once it is whole.
    if (m_bApplyingLayout)
        return;
    // Only a resize made by the user reaches here: the layout is stored and the document marked.
    StoreLayout();
    MarkDocumentModified();
}

void CDGridPFolio::OnGridCreated() {
    CDGridBaseEdit::OnGridCreated();
    EnablePopupMenu(true);
}

void CDGridPFolio::CreateGridFont() {
    // Arial is asked for by name; fontconfig substitutes a metric-compatible family.
    const bool alternate = theGlobalOptions.GetInt(OPTID_USEALTERNATEFONT) == 1;
    // When OPTID_USEALTERNATEFONT is 1 the font is size -12 with weight 600; otherwise it is size
    // -11 with weight 200.
    m_nGridFont = AddFont(alternate ? -12 : -11, 0, 0, 0, alternate ? 600 : 200, 0, 0, 0, 0, 0, 0,
                          0, 0, "Arial");
}

CPortfolioDocument* CDGridPFolio::Document() const {
    // Null without a view; callers then act on the tab alone.
    return m_pView ? &m_pView->Portfolio() : nullptr;
}

void CDGridPFolio::MarkDocumentModified() const {
    if (CPortfolioDocument* pDocument = Document())
        pDocument->MarkModified();
}

// bMarked true means the edit already marked the document, so only the worker is woken. Without a
// view nothing happens.
void CDGridPFolio::MarkModifiedAndWake(bool bMarked) {
    if (!m_pView)
        return;
    if (!bMarked)
        MarkDocumentModified();
    m_pView->WakeWorker();
}

CPalGridData* CDGridPFolio::EnsureGridData() {
    // The view creates the row set on first need; without a view the result stays null.
    if (!m_pTab->pGridData && m_pView)
        m_pView->MakeRowSet(*m_pTab);
    return m_pTab->pGridData.get();
}

// ---- Row links

void CDGridPFolio::GetSymbolCell(long row, CUGCell* cell) const {
    // The cell is cleared first, so with no symbol column the caller gets an empty cell.
    cell->ClearAll();
    const int symCol = FindFieldColumn(FID_SYMBOL);
    if (symCol >= 0)
        GetCell(symCol, row, cell);
}

CRowInfo* CDGridPFolio::GetRowInfo(CUGCell* cell) {
    // Only extra memory of exactly sizeof(CRowInfo) counts as a row link; any other size gives
    // null.
    if (!cell || cell->GetExtraMemSize() != static_cast<long>(sizeof(CRowInfo)))
        return nullptr;
    return static_cast<CRowInfo*>(cell->GetExtraMemPtr());
}

const CRowInfo* CDGridPFolio::FindRowLink(long row) const {
    const int symCol = FindFieldColumn(FID_SYMBOL);
    if (symCol < 0 || row < 0)
        return nullptr;
    // FindCell returns the data source's stored cell, so the link points into that cell's memory
    // rather than a copy.
    const CUGCell* cell = const_cast<CDGridPFolio*>(this)->GetDataSource()->FindCell(symCol, row);
    if (!cell || cell->GetExtraMemSize() != static_cast<long>(sizeof(CRowInfo)))
        return nullptr;
    return static_cast<const CRowInfo*>(cell->GetExtraMemPtr());
}

CPalData* CDGridPFolio::GetRowData(long row) const {
    const CRowInfo* link = FindRowLink(row);
    return link ? link->m_pData : nullptr;
}

void CDGridPFolio::SetRowLink(long row, const CRowInfo& info) {
    const int symCol = FindFieldColumn(FID_SYMBOL);
    if (symCol < 0)
        return;
    CUGCell cell;
    GetCell(symCol, row, &cell);
    // The link is stored as a byte copy, which GetRowInfo and FindRowLink recognise by its size.
    std::memcpy(cell.AllocExtraMem(sizeof(CRowInfo)), &info, sizeof(CRowInfo));
    SetCell(symCol, row, &cell);
}

std::list<std::unique_ptr<CRowInfo>>::iterator CDGridPFolio::FindListEntry(int nRowId) {
    // A linear search by row id; end() when no entry has that id.
    for (auto it = m_pTab->lstRows.begin(); it != m_pTab->lstRows.end(); ++it)
        if ((*it)->m_nRowId == nRowId)
            return it;
    return m_pTab->lstRows.end();
}

bool CDGridPFolio::RemoveDataRow(long row) {
    const CRowInfo* link = FindRowLink(row);
    if (!link || !link->m_pData)
        return false;
    // A copy is needed because link points into the symbol cell, which DeleteRow(row) below
    // removes.
    const CRowInfo info = *link;
    // The pane must not keep a row the worker may free as soon as it is marked deleted.
    if (m_pView)
        m_pView->ShowFieldsRow(nullptr, nullptr);
    CPortfolioDocument* pDocument = Document();
    // Without a document the tab deletes the row itself, and the comma operator makes the result
    // false.
    const bool marked = pDocument ? pDocument->DeleteRow(*m_pTab, info.m_nRowId)
                                  : (m_pTab->DeleteRow(info.m_nRowId), false);
    DeleteRow(row);
    return marked;
}

// ---- Cells

void CDGridPFolio::OnPrepareCell(int col, long row, CUGCell* cell) {
    // The cell is filled first: the selection's colours are blended from the colours it shows
    // (a red alert symbol stays red in the current cell).
    FillPreparedCell(col, row, cell);
    CDGridBaseEdit::OnPrepareCell(col, row, cell);
}

void CDGridPFolio::FillPreparedCell(int col, long row, CUGCell* cell) {
    if (col < 0 || col >= GetNumberCols())
        return;
    const int field = GetColumnField(col);
    // Negative rows are headings. The two custom columns show the heading text from the options
    // when that text is not empty.
    if (row < 0) {
        if (field == FID_CUSTOM_TEXT1 || field == FID_CUSTOM_VALUE1) {
            const std::string heading = theGlobalOptions.GetString(
                field == FID_CUSTOM_TEXT1 ? OPTID_HEADER_CUSTOMTEXT1 : OPTID_HEADER_CUSTOMVALUE1);
            if (!heading.empty())
                cell->SetText(heading);
        }
        return;
    }
    // A row without a position (the trailing row) is left to its columns: a formatted
    // column shows its format's rendering of an empty cell.
    const CRowInfo* link = FindRowLink(row);
    if (!link || !link->m_pData)
        return;
    const CRowField* pField = CRowFieldTable::Find(field);
    // The cell type is set per cell on rows with a position: a drop list of source names, or a
    // centred check box.
    switch (pField ? pField->pickList : ERowFieldPickList::None) {
    case ERowFieldPickList::QuoteSources:
    case ERowFieldPickList::HistoricSources:
        cell->SetCellType(UGCT_DROPLIST);
        cell->SetCellTypeEx(UGCT_HIDEBUTTON);
        cell->SetLabelText(pField->pickList == ERowFieldPickList::QuoteSources
                               ? theGlobalOptions.m_QuoteSources.GetNameList()
                               : theGlobalOptions.m_HistSources.GetNameList());
        break;
    case ERowFieldPickList::LongShort:
        cell->SetCellType(UGCT_CHECKBOX);
        cell->SetCellTypeEx(UGCT_CHECKBOXCENTER | UGCT_CHECKBOXCHECKMARK);
        break;
    case ERowFieldPickList::None:
        break;
    }
    // FillCell reads the row under the grid data's lock; without grid data the cell is left as its
    // column gives it.
    if (m_pTab->pGridData) {
        auto lock = m_pTab->pGridData->Lock();
        FillCell(*link->m_pData, field, cell);
    }
}

bool CDGridPFolio::OnCellTypeEvent(long typeIndex, int col, long row, long msg, LONG_PTR param) {
    const CRowInfo* link = FindRowLink(row);
    // Returns false, not handled, for headings, unlinked rows and a tab without grid data.
    // Otherwise the base handler runs first.
    if (row < 0 || !link || !link->m_pData || !m_pTab->pGridData)
        return false;
    CPalData* pData = link->m_pData;
    CDGridBaseEdit::OnCellTypeEvent(typeIndex, col, row, msg, param);
    const int field = GetColumnField(col);
    bool stored = false;
    {
        auto lock = m_pTab->pGridData->Lock();
        // The date picker, the source lists and the Long/Short box store through the row
        // field table's setters.
        const CRowField* pField = CRowFieldTable::Find(field);
        if (pField && typeIndex == m_nDatePickerIndex && msg == UGCT_DATETIMEPICKED) {
            const auto* notify = reinterpret_cast<const UGDateTimePickerNotify*>(param);
            // The picked date is stored only into an editable date field, through its number
            // setter.
            if (pField->kind == ERowFieldKind::Date && pField->IsEditable()) {
                pField->pfnSetNumber(*pData, notify->m_date);
                stored = true;
            }
        } else if (pField && typeIndex == UGCT_DROPLIST && msg == UGCT_DROPLISTSELECT) {
            // For a drop-list selection, param points to the chosen name.
            const auto* name = reinterpret_cast<const std::string*>(param);
            if (pField->kind == ERowFieldKind::Text && pField->input == ERowFieldInput::PickList) {
                pField->pfnSetText(*pData, *name);
                stored = true;
            }
        } else if (pField && typeIndex == UGCT_CHECKBOX && msg == UGCT_CHECKBOXSET &&
                   pField->kind == ERowFieldKind::Flag) {
            // param 1 stores "1"; any other value stores "0".
            pField->pfnSetText(*pData, param == 1 ? "1" : "0");
            stored = true;
        }
    }
    // Only a stored change marks the document, wakes the worker and redraws the row.
    if (stored) {
        MarkModifiedAndWake();
        RedrawRows(row, 10);
    }
    // True even when nothing was stored, since the event belonged to a linked row.
    return true;
}

// ---- Editing

bool CDGridPFolio::OnBeginCellEdit(int col, long row, CWnd* edit) {
    if (m_pView)
        m_pView->EndPendingFieldEdits();
    const int symCol = FindFieldColumn(FID_SYMBOL);
    // On the trailing row, only the symbol column can be edited until a symbol is typed, so a
    // price cannot be entered before its symbol.
    if (row >= 0 && IsTrailingRow(row) && col != symCol &&
        (symCol < 0 || QuickGetText(symCol, row).empty()))
        return false;
    return CDGridBaseEdit::OnBeginCellEdit(col, row, edit);
}

std::string CDGridPFolio::ColumnName(int col) {
    // The heading text, or the catalog's short name when the heading is empty.
    std::string name = QuickGetText(col, -1);
    if (name.empty())
        if (const CFieldDef* def = theGlobalOptions.m_FieldCatalog.Find(GetColumnField(col)))
            name = def->GetShortName();
    return name;
}

bool CDGridPFolio::OnEndCellEdit(int col, long row, CWnd* /*edit*/, LPCTSTR text, bool cancelled) {
    // Escape leaves the row as it was.
    if (row < 0 || cancelled) {
        if (m_pView)
            m_pView->ReportEditRefusal(std::string());
        return true;
    }
    const int symCol = FindFieldColumn(FID_SYMBOL);
    if (symCol < 0)
        return true;
    const std::string strText = text ? text : "";
    const bool trailing = IsTrailingRow(row);
    CUGCell symCell;
    GetSymbolCell(row, &symCell);
    CRowInfo link;
    // A row without a link gets a new row id and is linked at once, so the id is used up even when
    // the edit is refused.
    if (const CRowInfo* stored = GetRowInfo(&symCell)) {
        link = *stored;
    } else {
        link.m_nRowId = m_pTab->TakeRowId();
        SetRowLink(row, link);
    }

    const int field = GetColumnField(col);
    bool accepted = true;
    ERefusedEdit why = ERefusedEdit::NotANumber;
    bool created = false;
    // Whether an edit of the document marked it modified already.
    bool marked = false;
    CPortfolioDocument* pDocument = Document();
    // Clearing the symbol deletes the position; on a row with no position it only removes the
    // link.
    if (field == FID_SYMBOL && strText.empty()) {
        if (link.m_pData) {
            marked = RemoveDataRow(row);
        } else {
            // The id is used up; the next symbol typed here gets the following one.
            CUGCell cell;
            GetCell(symCol, row, &cell);
            cell.ClearExtraMem();
            SetCell(symCol, row, &cell);
        }
    } else if (field == FID_SYMBOL && !link.m_pData) {
        // With no document the tab adds the row itself, with empty fields. A null result leaves
        // created false and the row unlinked from data.
        if (const CRowInfo* added = pDocument ? pDocument->AddRow(*m_pTab, link.m_nRowId, strText)
                                              : m_pTab->AddRow(link.m_nRowId, strText, {})) {
            link = *added;
            SetRowLink(row, link);
            created = true;
            marked = pDocument != nullptr;
        }
    } else if (link.m_pData && m_pTab->pGridData) {
        accepted = pDocument
                       ? pDocument->SetFieldFromText(*m_pTab, *link.m_pData, field, strText, &why)
                       : m_pTab->SetFieldFromText(*link.m_pData, field, strText, &why);
        marked = accepted && pDocument;
    }
    // A refused edit stays open, and the status bar says why until it ends.
    if (m_pView)
        m_pView->ReportEditRefusal(accepted ? std::string()
                                            : DescribeRefusedEdit(ColumnName(col), strText, why));

    MarkModifiedAndWake(marked);
    RedrawRows(row, 0);
    // A symbol typed into the trailing row turns it into a data row, so a new trailing row is
    // appended.
    if (trailing && created)
        AppendRow();
    // Returning false keeps the edit open.
    return accepted;
}

void CDGridPFolio::OnGridKeyPressed(UINT* vcKey, bool /*processed*/) {
    const int lastCol = GetNumberCols() - 1;
    const long lastRow = GetNumberRows() - 1;
    const int curCol = GetCurrentCol();
    const long curRow = GetCurrentRow();
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    int col = curCol;
    long row = curRow;
    switch (*vcKey) {
    // Tab wraps within the row: with five columns, Tab from column 4 goes to 0, and Shift+Tab from
    // 0 goes to 4.
    case VK_TAB:
        if (shift)
            col = curCol <= 0 ? lastCol : curCol - 1;
        else
            col = curCol >= lastCol ? 0 : curCol + 1;
        break;
    case VK_END:
        // End moves down to the last row only from the last column; Home moves up to row 0 only
        // from column 0.
        if (curCol == lastCol)
            row = lastRow;
        break;
    case VK_HOME:
        if (curCol == 0)
            row = 0;
        break;
    case VK_LEFT:
        if (control)
            col = 0;
        break;
    case VK_RIGHT:
        if (control)
            col = lastCol;
        break;
    case VK_UP:
        if (control)
            row = 0;
        break;
    case VK_DOWN:
        if (control)
            row = lastRow;
        break;
    case VK_DELETE:
        // Shift+Delete is the frame's Cut key, which nothing carries out.
        if (!shift && m_columns.IsColumnEditable(GetColumnField(curCol)))
            BeginEdit();
        return;
    default:
        return;
    }
    // With no columns lastCol is -1, so Shift+Tab lands on -1 and nothing moves.
    if (col < 0 || row < 0 || (col == curCol && row == curRow))
        return;
    ClearSelections();
    GotoCell(col, row);
}

void CDGridPFolio::OnCurrentRowChanged(long oldRow, long newRow) {
    if (m_pView) {
        // Moving onto the trailing row clears the field pane, unless that row is row 0. A row
        // without data leaves the pane as it was.
        if (IsTrailingRow(newRow)) {
            if (newRow != 0)
                m_pView->ShowFieldsRow(nullptr, nullptr);
        } else if (CPalData* pData = GetRowData(newRow)) {
            m_pView->ShowFieldsRow(pData, m_pTab->pGridData.get());
        }
    }
    CDGridBaseEdit::OnCurrentRowChanged(oldRow, newRow);
}

void CDGridPFolio::RefreshFromData() {
    // m_nLastRefreshCount ends as the number of rows redrawn because their data changed.
    m_nLastRefreshCount = 0;
    const long current = GetCurrentRow();
    // The last row is the trailing row and is never read.
    const long dataRows = GetNumberRows() - 1;
    if (m_pTab->pGridData) {
        for (long row = 0; row < dataRows; ++row) {
            CPalData* pData = GetRowData(row);
            if (!pData)
                continue;
            bool changed;
            {
                auto lock = m_pTab->pGridData->Lock();
                // The changed flag is read and cleared in one step under the lock, so a change
                // made by another thread during the read is not lost.
                changed = pData->GetAndClearChanged();
            }
            if (changed) {
                RedrawRows(row, 0);
                ++m_nLastRefreshCount;
            }
            // The current row's pane is refreshed on every pass, changed or not.
            if (row == current && m_pView)
                m_pView->ShowFieldsRow(pData, m_pTab->pGridData.get());
        }
    }
    // Queued redraws are flushed on every pass, even when the tab has no grid data.
    FlushRowRedraws();
}
