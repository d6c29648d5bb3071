/*
 * Shows the rows of one portfolio row set in a small grid and docks the Fields and Summary panes
 * beside it, with a worker thread refreshing the rows. OnCreate registers the tab's row set with
 * the worker, adds the demo rows, then creates the two panes and the grid that holds borrowed
 * pointers to those rows. Messages from the worker and the Fields pane reach OnMessage through
 * m_target, which redraws the grid and refreshes both panes. Every CRowsGrid read of a row holds
 * the row set's lock, because the worker writes the same rows.
 */
#include "panes/PanesDemoFrame.h"

#include "platform/gridkit/wx/UGWxView.h"
#include "portfolio/PalData.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioMessages.h"
#include "quotes/BaseQuote.h"

#include <wx/aui/framemanager.h>

#include <algorithm>
#include <cstdio>

namespace testsupport {

namespace {

// Formats with a fixed number of decimals: Number(21.4, 2) gives "21.40" and Number(1500, 0) gives
// "1500".
std::string Number(double d, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, d);
    return buf;
}

} // namespace

// ---- Grid

CRowsGrid::CRowsGrid(CPalGridData* pRowSet, CPropListFields* pFields)
    : m_pRowSet(pRowSet), m_pFields(pFields) {}

void CRowsGrid::Setup() {
    SetNumberCols(COL_COUNT, false);
    // One heading per Column value in enum order, so the array length must stay equal to COL_COUNT
    // (7); row -1 is the heading row, which OnPrepareCell leaves alone.
    static const char* const kHeadings[] = {"Symbol", "Source", "Buy Qty",  "Purchase @",
                                            "Last",   "Value",  "Gain/Loss"};
    for (int c = 0; c < COL_COUNT; ++c) {
        QuickSetText(c, -1, kHeadings[c]);
        SetColumnWidth(c, c == COL_SYMBOL ? 90 : 100);
    }
}

// Only the pointers are stored; the rows stay owned by the row set, and the row count follows the
// vector's size.
void CRowsGrid::SetRows(std::vector<CPalData*> rows) {
    m_rows = std::move(rows);
    SetNumberRows(static_cast<long>(m_rows.size()));
    RedrawGrid();
}

CPalData* CRowsGrid::GetCurrentRowData() const {
    const long row = GetCurrentRow();
    // Gives null when there is no valid current row, for example -1 or a row past the end after
    // SetRows shrank the list.
    return row >= 0 && row < static_cast<long>(m_rows.size()) ? m_rows[static_cast<size_t>(row)]
                                                              : nullptr;
}

std::string CRowsGrid::GetCellText(int col, long row) {
    if (row < 0 || row >= static_cast<long>(m_rows.size()))
        return std::string();
    const CPalData& r = *m_rows[static_cast<size_t>(row)];
    // The lock is held for the whole switch, so a value is never read while the worker is writing
    // it.
    auto lock = m_pRowSet->Lock();
    switch (col) {
    case COL_SYMBOL:
        return r.GetSymbol();
    case COL_SOURCE:
        return r.GetSource();
    case COL_QTY:
        return Number(r.GetQuantity(), 0);
    case COL_PRICE:
        return Number(r.GetPrice(), 2);
    case COL_LAST:
        // A row without a quote shows 0.00.
        return Number(r.GetQuote() ? r.GetQuote()->GetDouble(100) : 0.0, 2);
    case COL_VALUE:
        return Number(r.m_dValue, 2);
    case COL_GAIN:
        return Number(r.m_dGain, 2);
    default:
        return std::string();
    }
}

void CRowsGrid::OnPrepareCell(int col, long row, CUGCell* cell) {
    // Negative indexes are headings, which keep the text Setup gave them.
    if (row < 0 || col < 0)
        return;
    cell->SetText(GetCellText(col, row));
    // Every column from COL_QTY onward holds a number and is right-aligned.
    if (col >= COL_QTY)
        cell->SetAlignment(UG_ALIGNRIGHT);
}

void CRowsGrid::OnCurrentRowChanged(long, long) {
    // Keeps the Fields pane on the row under the cursor; it gets null when the row is out of
    // range.
    if (m_pFields)
        m_pFields->ShowRow(GetCurrentRowData(), m_pRowSet);
}

// ---- Frame

const std::vector<SDemoRow>& CPanesDemoFrame::DemoRows() {
    // Symbols of the stand-in engine's sample data.
    static const std::vector<SDemoRow> rows{
        {"ACME", 1500, 21.40, 45383},
        {"BLUE", 4000, 8.75, 45474},
        {"CRNR", 120, 141.10, 45292},
    };
    return rows;
}

CPanesDemoFrame::CPanesDemoFrame(bool bStartWorker) : m_bStartWorker(bStartWorker) {
    // Every message the target's window receives is passed on to OnMessage.
    m_target.SetHandler([this](const MSG& msg) { OnMessage(msg); });
}

CPanesDemoFrame::~CPanesDemoFrame() {
    // Nothing shows a row any more once they are freed.
    if (m_pGrid)
        m_pGrid->SetRows({});
    m_wndFieldList.ShowRow(nullptr);
    StopWorker();
}

void CPanesDemoFrame::StopWorker() {
    if (!m_pThread)
        return;
    // The stop flag is set first, then the worker is woken so a sleeping pass sees it; it is
    // deleted only after it has exited.
    m_pThread->Stop();
    m_pThread->WakeUp();
    m_pThread->WaitForExit();
    // The rows read the worker's options: they go with it.
    delete m_pThread;
    m_pThread = nullptr;
    // The row set is owned by the tab and dies with it, so the borrowed pointer is cleared too.
    m_pRowSet = nullptr;
    m_tab.pGridData.reset();
}

int CPanesDemoFrame::OnCreate() {
    m_pThread = new CPalDataThread;
    // The frame deletes the thread itself in StopWorker, so the thread must not delete itself.
    m_pThread->m_bAutoDelete = false;
    m_pThread->SetNotifyWnd(m_target.GetSafeHwnd());
    // The frame plays the document: its tab's row set is handed to the worker.
    m_tab.nGridId = 1;
    m_pThread->AddGridData(m_tab.MakeRowSet(&m_pThread->Options()));
    // Borrowed: m_tab.pGridData keeps ownership.
    m_pRowSet = m_tab.pGridData.get();
    std::vector<CPalData*> rows;
    for (const SDemoRow& r : DemoRows()) {
        // Each row gets the address of its link (ids 1, 2, 3); a deque keeps earlier elements in
        // place when it grows, so those addresses stay valid.
        m_links.push_back(CRowInfo{static_cast<int>(m_links.size()) + 1, nullptr});
        CPalData* row = m_pRowSet->AddRow(&m_links.back(), r.symbol, nullptr);
        auto lock = m_pRowSet->Lock();
        row->SetQuantity(r.quantity);
        row->SetPrice(r.price);
        row->SetDate(r.date);
        rows.push_back(row);
    }

    EnableDocking(CBRS_ALIGN_ANY);
    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_RIGHT | CBRS_FLOAT_MULTI;
    if (!m_wndFieldList.Create("Fields", this, CRect(0, 0, 320, 200), true, ID_VIEW_FIELDLIST,
                               style))
        return -1;
    m_wndFieldList.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndFieldList);
    if (!m_wndTotalBar.Create("Summary", this, CRect(0, 0, 320, 200), true, ID_VIEW_SUMMARY, style))
        return -1;
    m_wndTotalBar.EnableDocking(CBRS_ALIGN_ANY);
    // The Summary pane becomes a second tab in the Fields pane's window.
    m_wndTotalBar.AttachToTabWnd(&m_wndFieldList, DM_SHOW, true, nullptr);
    // The Fields page in front.
    m_wndFieldList.ShowControlBar(true, false, true);
    // The Fields pane reports to the same target as the worker, so its messages also land in
    // OnMessage.
    m_wndFieldList.SetNotifyWnd(m_target.GetSafeHwnd());
    m_wndFieldList.SetDeleteRowHandler([this](CPalData* row) { DeleteRow(row); });

    // Created after the panes because the grid is handed the Fields pane.
    m_pGrid = std::make_unique<CRowsGrid>(m_pRowSet, &m_wndFieldList);
    CUGWxParent parent(this);
    m_pGrid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &parent, 1);
    m_pGrid->Setup();
    m_pGrid->SetRows(rows);
    GetDockManager().AddPane(GetGridWxWindow(*m_pGrid), wxAuiPaneInfo().Name("grid").CenterPane());
    RecalcLayout();
    m_pGrid->GotoCell(0, 0);
    // The Fields and Summary panes are filled explicitly once, so they show data before the
    // worker's first message.
    m_wndFieldList.ShowRow(m_pGrid->GetCurrentRowData(), m_pRowSet);
    m_wndTotalBar.ShowTotals(m_pRowSet);

    // Without the worker the thread object is still created, and StopWorker deletes it.
    if (m_bStartWorker && m_pThread->CreateThread(CREATE_SUSPENDED)) {
        m_pThread->ResumeThread();
        m_pThread->WakeUp();
    }
    return 0;
}

void CPanesDemoFrame::OnMessage(const MSG& msg) {
    switch (msg.message) {
    case WM_PFOLIO_ROWEDITED:
        // The counters let the window tests see which messages arrived.
        ++m_nRowEdited;
        if (m_pThread)
            m_pThread->WakeUp();
        if (m_pGrid)
            m_pGrid->RedrawGrid();
        break;
    case WM_PFOLIO_DATAREADY:
        ++m_nDataReady;
        if (m_pGrid) {
            m_pGrid->RedrawGrid();
            m_wndFieldList.ShowRow(m_pGrid->GetCurrentRowData(), m_pRowSet);
        }
        if (m_pRowSet)
            m_wndTotalBar.ShowTotals(m_pRowSet);
        break;
    default:
        break;
    }
}

void CPanesDemoFrame::DeleteRow(CPalData* pRow) {
    // A copy is taken, so the grid's vector stays unchanged until SetRows; a row not in the grid
    // is ignored.
    std::vector<CPalData*> rows = m_pGrid->GetRows();
    const auto it = std::find(rows.begin(), rows.end(), pRow);
    if (it == rows.end())
        return;
    {
        // The worker frees it on its next pass.
        auto lock = m_pRowSet->Lock();
        // Under the lock, so the worker never sees a row half-marked.
        pRow->MarkDeleted();
    }
    rows.erase(it);
    m_pGrid->SetRows(rows);
    // The pane may be showing the deleted row, so it is cleared before the worker frees it.
    m_wndFieldList.ShowRow(nullptr);
    if (m_pThread)
        m_pThread->WakeUp();
}

} // namespace testsupport
