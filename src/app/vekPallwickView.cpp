/*
 * Hosts the document's tabs: a plain window on the frame holds a tab window, and each tab page has
 * a portfolio grid, found through m_pages. OnCreate must run the base first; it then sets the
 * document's row-set maker, builds the windows and wires m_links to the main frame's panes. Last,
 * it binds the commands and adds the first tab. The worker's posted messages reach OnPostedMessage
 * through m_pTarget and update the active grid, the tab alert icons and the status bar. The
 * destructor drops the target first, so nothing queued arrives while the view is torn down.
 */
#include "app/vekPallwickView.h"

#include "app/AppPrompts.h"
#include "app/DGridPFolio.h"
#include "app/DlgRenameTab.h"
#include "app/GridPrintout.h"
#include "app/MainFramevekPallwick.h"
#include "app/Resource.h"
#include "app/vekPallwickDoc.h"
#include "grid/GridBitmaps.h"
#include "platform/dockkit/core/BCGPPopupMenu.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPEvents.h"
#include "platform/dockkit/wx/BCGPTabWnd.h"
#include "platform/gdi/wx/WxDC.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "platform/xmlkit/OXParserElement.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioDocument.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/PortfolioTab.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

wxIMPLEMENT_DYNAMIC_CLASS(CvekPallwickView, wxView);

namespace {

// The tab image strip: one 9-pixel image, the alert marker, the very bitmap the alert cells
// draw; its pixels of the transparent colour, and only those, are masked.
wxBitmap MakeTabImages(COLORREF clrTransparent) {
    CBitmap alert;
    LoadGridBitmap(IDB_ALERT, alert);
    // The image list's transparent colour must be the same clrTransparent, or the marker's
    // background shows.
    return wxBitmap(CWxDC::ToImage(alert, clrTransparent));
}

} // namespace

CvekPallwickView::CvekPallwickView() = default;

CvekPallwickView::~CvekPallwickView() {
    // Dropped first: messages still queued go with it and cannot reach a half-destroyed view.
    m_pTarget.reset();
    RemoveAllGrids(true);
    // The document keeps the maker, which captures this view; clearing it stops a later first row
    // from calling into a freed view.
    if (CvekPallwickDoc* pDoc = GetPwkDocument())
        pDoc->Portfolio().SetRowSetMaker({});
    // The window stays with its frame, which lays it out and destroys it with itself.
}

bool CvekPallwickView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags))
        return false;
    // A tab's first row, added by the document's edits, gets a row set the worker's passes
    // are handed.
    Portfolio().SetRowSetMaker([this](CPortfolioTab& tab) { MakeRowSet(tab); });
    // Without a frame the app's top window is the parent; with neither, creation fails.
    wxWindow* pParent = GetFrame() ? GetFrame() : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!pParent)
        return false;
    if (!GetFrame())
        SetFrame(pParent);
    m_pWnd = new wxWindow(pParent, wxID_ANY, wxDefaultPosition, pParent->GetClientSize(),
                          wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE);
    // The links are set only on the main frame; otherwise every m_links member stays empty, and
    // ShowTotals, ShowFieldsRow, SetAlertIcon and the status calls do nothing.
    if (auto* pMainFrame = dynamic_cast<CMainFramevekPallwick*>(pParent)) {
        pMainFrame->SetViewWindow(m_pWnd);
        m_links.setAlertIcon = [pMainFrame](bool bAlert) { pMainFrame->SetAlertIcon(bAlert); };
        m_links.showTotals = [pMainFrame](CPalGridData* p) {
            pMainFrame->m_wndTotalBar.ShowTotals(p);
        };
        m_links.showFieldsRow = [pMainFrame](CPalData* pRow, CPalGridData* pRowSet) {
            pMainFrame->m_wndFieldList.ShowRow(pRow, pRowSet);
        };
        m_links.endFieldEdits = [pMainFrame] { pMainFrame->m_wndFieldList.EndPendingEdits(); };
        m_links.showStatus = [pMainFrame](const std::string& text) {
            pMainFrame->m_wndStatusBar.SetPaneText(0, text);
        };
        pMainFrame->m_wndFieldList.SetRefusalHandler(
            [this](const std::string& why) { ReportEditRefusal(why); });
        // Emptying the Symbol in the Fields pane deletes the row the pane shows, wherever a
        // sort has put it since.
        pMainFrame->m_wndFieldList.SetDeleteRowHandler(
            [this](CPalData* pRow) { DeleteRowOf(pRow); });
    }
    auto* pTabs = new CBCGPTabWnd;
    // The tab window's own creation failure fails the whole view creation.
    if (!pTabs->Create(CBCGPTabWnd::STYLE_3D_ONENOTE, CRect(0, 0, 0, 0), m_pWnd, 1,
                       CBCGPTabWnd::LOCATION_TOP, false)) {
        delete pTabs;
        return false;
    }
    m_pTabs = pTabs;
    // Images are 9 pixels wide, and magenta is taken as transparent both in the bitmap and in the
    // list.
    m_pTabs->SetImageList(MakeTabImages(RGB(255, 0, 255)), 9, RGB(255, 0, 255));
    m_pWnd->Bind(wxEVT_SIZE, &CvekPallwickView::OnSize, this);
    // The tab index arrives in the event's int.
    m_pWnd->Bind(BCGM_CHANGING_ACTIVE_TAB,
                 [this](wxCommandEvent& event) { OnChangingActiveTab(event.GetInt()); });
    // Posted messages reach the view on the user-interface thread, in the order posted; those
    // still queued when the view goes are dropped with the target.
    m_pTarget = std::make_unique<CWxMsgTarget>([this](const MSG& msg) { OnPostedMessage(msg); });
    BindCommands();
    Activate(true);
    // Adds "Portfolio 1" and makes it active, so a new view is never without a tab.
    OnAddTab();
    return true;
}

bool CvekPallwickView::OnClose(bool) {
    // The document asks to save its changes before its views close; nothing is asked here.
    return true;
}

void CvekPallwickView::OnDraw(wxDC*) {
    // The grids are child windows that paint themselves; printing goes through the printout.
}

void CvekPallwickView::OnChangeFilename() {
    wxDocument* pDoc = GetDocument();
    auto* pFrame = dynamic_cast<wxTopLevelWindow*>(GetFrame());
    if (!pFrame || !pDoc || !pDoc->GetDocumentManager())
        return;
    // The document's SetTitle and SetFilename calls notify the views, so the frame's title follows
    // each open, save or reset.
    pFrame->SetTitle(pDoc->GetDocumentManager()->MakeFrameTitle(pDoc));
}

void CvekPallwickView::BindCommands() {
    // Binds a dialog-kit command id, translated by BCGPToWxId, to a member handler taking no
    // arguments.
    auto command = [this](UINT nID, void (CvekPallwickView::*handler)()) {
        Bind(
            wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, BCGPToWxId(nID));
    };
    auto update = [this](UINT nID, bool (CvekPallwickView::*query)() const) {
        Bind(
            wxEVT_UPDATE_UI,
            [this, query](wxUpdateUIEvent& event) {
                // Without a tab the command's state is left as it is.
                if (GetActiveTab() >= 0)
                    event.Enable((this->*query)());
            },
            BCGPToWxId(nID));
    };
    command(ID_ADD_TAB, &CvekPallwickView::OnAddTab);
    command(ID_RENAME_TAB, &CvekPallwickView::OnRenameTab);
    command(ID_EDIT_COPY, &CvekPallwickView::OnEditCopy);
    command(ID_MOVE_ROW_UP, &CvekPallwickView::OnMoveRowUp);
    command(ID_MOVE_ROW_DOWN, &CvekPallwickView::OnMoveRowDown);
    command(ID_MOVE_ROW_TO_TAB, &CvekPallwickView::OnMoveRowToNextTab);
    update(ID_MOVE_ROW_UP, &CvekPallwickView::CanMoveRowUp);
    update(ID_MOVE_ROW_DOWN, &CvekPallwickView::CanMoveRowDown);
    update(ID_MOVE_ROW_TO_TAB, &CvekPallwickView::CanMoveRowToNextTab);
    // Add, rename and copy are always enabled; their handlers check for a tab or grid themselves.
    for (UINT nID : {ID_ADD_TAB, ID_RENAME_TAB, ID_EDIT_COPY})
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, BCGPToWxId(nID));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFilePrintPreview(); }, wxID_PREVIEW);
}

HWND CvekPallwickView::GetSafeHwnd() const {
    // Null before OnCreate has made the target and once the destructor has dropped it.
    return m_pTarget ? m_pTarget->GetSafeHwnd() : nullptr;
}

CvekPallwickDoc* CvekPallwickView::GetPwkDocument() const {
    return dynamic_cast<CvekPallwickDoc*>(GetDocument());
}

void CvekPallwickView::OnSize(wxSizeEvent& event) {
    // Skipped so the window's default size handling still runs.
    event.Skip();
    if (m_pTabs) {
        wxSize size = m_pWnd->GetClientSize();
        // One pixel past the left and top edges, so the tab window's border does not double
        // the frame's.
        m_pTabs->SetSize(-1, -1, size.x + 1, size.y + 3, wxSIZE_ALLOW_MINUS_ONE);
    }
}

// ---- Tabs.

int CvekPallwickView::GetTabCount() const {
    return m_pTabs ? m_pTabs->GetTabsNum() : 0;
}

int CvekPallwickView::GetActiveTab() const {
    return m_pTabs ? m_pTabs->GetActiveTab() : -1;
}

std::string CvekPallwickView::GetTabLabel(int nTab) const {
    std::string label;
    if (m_pTabs)
        m_pTabs->GetTabLabel(nTab, label);
    return label;
}

UINT CvekPallwickView::GetTabImage(int nTab) const {
    return m_pTabs ? m_pTabs->GetTabIcon(nTab) : NO_IMAGE;
}

CDGridPFolio* CvekPallwickView::GetGrid(int nTab) const {
    wxWindow* pWnd = m_pTabs ? m_pTabs->GetTabWnd(nTab) : nullptr;
    // A deferred tab is realized here, so asking for a tab's grid makes it, even from this const
    // method.
    if (pWnd && m_pTabs->IsDeferredTab(pWnd))
        pWnd = m_pTabs->RealizeTab(nTab);
    const auto it = pWnd ? m_pages.find(pWnd) : m_pages.end();
    return it == m_pages.end() ? nullptr : it->second.pGrid;
}

int CvekPallwickView::GetTabGridId(int nTab) const {
    // Unlike GetGrid, this does not realize a deferred tab; 0 means the page or its entry was not
    // found.
    wxWindow* pWnd = m_pTabs ? m_pTabs->GetTabWnd(nTab) : nullptr;
    if (!pWnd)
        return 0;
    const auto it = m_pages.find(pWnd);
    return it == m_pages.end() ? 0 : it->second.nGridId;
}

bool CvekPallwickView::IsTabGridMade(int nTab) const {
    // Tells whether the grid exists without making it.
    wxWindow* pWnd = m_pTabs ? m_pTabs->GetTabWnd(nTab) : nullptr;
    const auto it = pWnd ? m_pages.find(pWnd) : m_pages.end();
    return it != m_pages.end() && it->second.pGrid;
}

CDGridPFolio* CvekPallwickView::GetActiveGrid() const {
    return GetGrid(GetActiveTab());
}

void CvekPallwickView::OnAddTab() {
    const int n = GetTabCount();
    char title[32];
    // E.g. with two tabs the new one is "Portfolio 3" and, once added, tab 2 becomes active.
    std::snprintf(title, sizeof title, "Portfolio %i", n + 1);
    if (AddPortfolioTab(title))
        m_pTabs->SetActiveTab(n);
}

void CvekPallwickView::OnRenameTab() {
    const int nTab = GetActiveTab();
    if (nTab < 0)
        return;
    CDlgRenameTab dlg;
    dlg.m_strCurrentName = GetTabLabel(nTab);
    if (dlg.ShowModal() == wxID_OK)
        RenameActiveTab(dlg.m_strNewName);
}

void CvekPallwickView::RenameActiveTab(const std::string& strLabel) {
    const int nTab = GetActiveTab();
    if (nTab < 0)
        return;
    // The same label changes nothing, not even the modified mark.
    if (strLabel == GetTabLabel(nTab))
        return;
    m_pTabs->SetTabLabel(nTab, strLabel);
    if (CPortfolioTab* pTab = Portfolio().FindTab(GetTabGridId(nTab)))
        pTab->strTitle = strLabel;
    // A saved tab's title is part of the file: a rename must not be lost on quit.
    MarkDocumentModified();
}

void CvekPallwickView::OnEditCopy() {
    if (CDGridPFolio* pGrid = GetActiveGrid())
        pGrid->CopySelection();
}

bool CvekPallwickView::CanMoveRowUp() const {
    CDGridPFolio* pGrid = GetActiveGrid();
    // Each check passes MoveRow's code for the command it enables, so the state matches what the
    // handler does.
    return pGrid && pGrid->CanMoveRow(1);
}

bool CvekPallwickView::CanMoveRowDown() const {
    CDGridPFolio* pGrid = GetActiveGrid();
    return pGrid && pGrid->CanMoveRow(0);
}

bool CvekPallwickView::CanMoveRowToNextTab() const {
    CDGridPFolio* pGrid = GetActiveGrid();
    // With a single tab there is no other tab to move to.
    return pGrid && pGrid->CanMoveRow(2) && GetTabCount() > 1;
}

void CvekPallwickView::OnMoveRowUp() {
    if (CDGridPFolio* pGrid = GetActiveGrid())
        pGrid->MoveRow(1);
}

void CvekPallwickView::OnMoveRowDown() {
    if (CDGridPFolio* pGrid = GetActiveGrid())
        pGrid->MoveRow(0);
}

void CvekPallwickView::OnMoveRowToNextTab() {
    // Checked here too: a command can arrive without its state having been updated.
    if (!CanMoveRowToNextTab())
        return;
    const int a = GetActiveTab();
    // Wraps round: with three tabs, tab 2 moves its row to tab 0 and tab 0 to tab 1.
    const int target = a + 1 < GetTabCount() ? a + 1 : 0;
    MoveRowToTab(ID_MOVE_ROW_TO_TAB_FIRST + static_cast<UINT>(target));
}

std::vector<std::pair<UINT, std::string>> CvekPallwickView::GetMoveRowToTabItems() const {
    std::vector<std::pair<UINT, std::string>> items;
    if (!CanMoveRowToNextTab())
        return items;
    const int a = GetActiveTab();
    // Every tab but the active one; tabs past index 255 are not listed. The list is empty when no
    // move is possible.
    for (int i = 0; i < GetTabCount() && i <= 255; ++i)
        if (i != a)
            items.emplace_back(ID_MOVE_ROW_TO_TAB_FIRST + static_cast<UINT>(i), GetTabLabel(i));
    return items;
}

bool CvekPallwickView::FillMoveRowToTabMenu(CBCGPPopupMenu* pMenu) {
    if (!pMenu)
        return true;
    // Rebuilt on each opening, so renamed or added tabs show.
    pMenu->RemoveAllItems();
    for (const auto& [nID, strLabel] : GetMoveRowToTabItems())
        pMenu->InsertItem(CBCGPToolbarMenuButton(nID, nullptr, -1, strLabel));
    return true;
}

void CvekPallwickView::MoveRowToTab(UINT nID) {
    // E.g. ID_MOVE_ROW_TO_TAB_FIRST + 2 gives tab 2. An id past the last tab gives a null grid,
    // and nothing moves.
    const int t = static_cast<int>(nID) - static_cast<int>(ID_MOVE_ROW_TO_TAB_FIRST);
    CDGridPFolio* pSource = GetActiveGrid();
    CDGridPFolio* pTarget = GetGrid(t);
    if (!pSource || !pTarget || pSource == pTarget || !pSource->CanMoveRow(2))
        return;
    pSource->MoveCurrentRowTo(*pTarget);
}

void CvekPallwickView::DeleteCurrentRow() {
    if (CDGridPFolio* pGrid = GetActiveGrid())
        pGrid->DeleteCurrentRow();
}

void CvekPallwickView::DeleteRowOf(CPalData* pRow) {
    if (!pRow)
        return;
    // Every grid is asked, not only the active one; the first that holds the row deletes it.
    for (const auto& grid : m_lstGrids)
        if (grid->DeleteDataRow(pRow))
            return;
}

// ---- Messages.

void CvekPallwickView::OnPostedMessage(const MSG& msg) {
    switch (msg.message) {
    case WM_PFOLIO_DATAREADY:
        OnDataReady(msg.wParam, msg.lParam);
        break;
    case WM_PFOLIO_ALERTCHANGED:
        OnAlertChanged(msg.wParam, msg.lParam);
        break;
    case WM_PFOLIO_ROWEDITED:
        OnRowEdited(msg.wParam, msg.lParam);
        break;
    case WM_PFOLIO_ENGINESTATE:
        OnEngineState(msg.wParam, msg.lParam);
        break;
    // Other messages are ignored.
    default:
        break;
    }
}

void CvekPallwickView::ShowTotals(CDGridPFolio* pGrid) {
    if (m_links.showTotals)
        m_links.showTotals(pGrid ? pGrid->GetGridData() : nullptr);
}

LRESULT CvekPallwickView::OnDataReady(WPARAM, LPARAM) {
    // Only the active grid is refreshed and its totals shown.
    CDGridPFolio* pGrid = GetActiveGrid();
    if (!pGrid)
        return 0;
    pGrid->RefreshFromData();
    if (pGrid->GetGridData())
        ShowTotals(pGrid);
    return 0;
}

LRESULT CvekPallwickView::OnAlertChanged(WPARAM wParam, LPARAM lParam) {
    // wParam carries the grid id, lParam whether that grid has an alert.
    const int nGridId = static_cast<int>(wParam);
    const bool bAlert = lParam != 0;
    // A grid id no tab has belongs to a grid that is gone: nothing changes.
    const auto it = m_pageOfTab.find(nGridId);
    wxWindow* pPage = it == m_pageOfTab.end() ? nullptr : it->second;
    const int i = !pPage || !m_pTabs ? -1 : m_pTabs->GetTabIndex(pPage);
    if (i < 0)
        return 0;
    const UINT image = bAlert ? ALERT_IMAGE : NO_IMAGE;
    // The tab is redrawn only when its icon really changes.
    if (m_pTabs->GetTabIcon(i) != image) {
        m_pTabs->SetTabIcon(i, image);
        m_pTabs->InvalidateTab(i);
    }
    // The frame's alert icon is recomputed from all tabs, on as long as any tab shows the marker.
    UpdateAlertIcon();
    return 0;
}

std::string CvekPallwickView::EngineStateText(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case ENGINE_STATE_LOST:
        return "The quote engine cannot be reached: the prices shown are the last ones it gave "
               "(greyed). Trying again...";
    case ENGINE_STATE_NOT_REACHED:
        return "The quote engine cannot be reached: no prices until it answers. Trying again...";
    case ENGINE_STATE_FAILING:
        // E.g. lParam 30 gives "starting it again in 30 s...".
        return "The quote engine keeps failing as it starts: starting it again in " +
               std::to_string(lParam) + " s...";
    default:
        // Any other state reads as reached again.
        return "The quote engine is reached again: prices are live.";
    }
}

LRESULT CvekPallwickView::OnEngineState(WPARAM wParam, LPARAM lParam) {
    if (m_links.showStatus)
        m_links.showStatus(EngineStateText(wParam, lParam));
    return 0;
}

LRESULT CvekPallwickView::OnRowEdited(WPARAM, LPARAM) {
    CDGridPFolio* pGrid = GetActiveGrid();
    if (!pGrid)
        return 0;
    // The edit marks the active grid modified and wakes the worker before the current row is
    // redrawn.
    pGrid->MarkModifiedAndWake();
    pGrid->RedrawRows(static_cast<int>(pGrid->GetCurrentRow()), 0);
    pGrid->FlushRowRedraws();
    return 0;
}

void CvekPallwickView::OnChangingActiveTab(int nTab) {
    // Tab changes made while the tabs are rebuilt leave the panes alone.
    if (nTab < 0 || m_bRebuilding)
        return;
    CDGridPFolio* pGrid = GetGrid(nTab);
    if (!pGrid)
        return;
    // The panes follow the tab: its totals (zeros before its first row) and its current row.
    ShowTotals(pGrid);
    CPalData* pRow = pGrid->GetRowData(pGrid->GetCurrentRow());
    // With no current row the Fields pane gets nulls for both row and row set.
    ShowFieldsRow(pRow, pRow ? pGrid->GetGridData() : nullptr);
}

void CvekPallwickView::UpdateAlertIcon() {
    SetAlertIcon(m_pTabs && m_pTabs->GetTabsWithIcon(ALERT_IMAGE) > 0);
}

void CvekPallwickView::SetAlertIcon(bool bAlert) {
    // Kept even without a frame link.
    m_bAlertIcon = bAlert;
    if (m_links.setAlertIcon)
        m_links.setAlertIcon(bAlert);
}

// ---- The grid's host.

void CvekPallwickView::MarkDocumentModified() {
    // The document's modified handler turns this into Modify(true) on the document, so a quit
    // offers to save.
    Portfolio().MarkModified();
}

CPalGridData* CvekPallwickView::MakeRowSet(CPortfolioTab& tab) {
    // Without a worker the tab gets no row set and null comes back.
    if (!m_pWorker)
        return nullptr;
    // The row set is made with the worker's options and handed to the worker, whose passes then
    // fill it; the tab's pointer is returned.
    m_pWorker->AddGridData(tab.MakeRowSet(&m_pWorker->Options()));
    return tab.pGridData.get();
}

void CvekPallwickView::WakeWorker() {
    if (m_pWorker)
        m_pWorker->WakeUp();
}

void CvekPallwickView::ShowFieldsRow(CPalData* pRow, CPalGridData* pGridData) {
    if (m_links.showFieldsRow)
        m_links.showFieldsRow(pRow, pGridData);
}

void CvekPallwickView::EndPendingFieldEdits() {
    if (m_links.endFieldEdits)
        m_links.endFieldEdits();
}

void CvekPallwickView::ReportEditRefusal(const std::string& strWhy) {
    // An empty reason clears the status only while a refusal is shown. E.g. "x" shows "x", then ""
    // shows "Ready", and a further "" does nothing.
    if (strWhy.empty() && !m_bRefusalShown)
        return;
    m_bRefusalShown = !strWhy.empty();
    if (m_links.showStatus)
        m_links.showStatus(strWhy.empty() ? std::string("Ready") : strWhy);
}

// ---- Printing.

wxPrintout* CvekPallwickView::OnCreatePrintout() {
    CDGridPFolio* pGrid = GetActiveGrid();
    // Null without an active grid, and a direct print then reports a failure.
    if (!pGrid)
        return nullptr;
    return new CGridPrintout(this, pGrid);
}

void CvekPallwickView::OnFilePrintPreview() {
    wxPrintout* pPreview = OnCreatePrintout();
    if (!pPreview)
        return;
    wxPrintDialogData data;
    if (wxDocument* pDoc = GetDocument())
        if (wxDocManager* pManager = pDoc->GetDocumentManager())
            data = wxPrintDialogData(pManager->GetPageSetupDialogData().GetPrintData());
    // The preview gets two printouts, one to show and one for printing from the preview. Settings
    // come from the manager's page setup, or defaults without one.
    auto* preview = new CGridPrintPreview(pPreview, OnCreatePrintout(), &data);
    if (!preview->IsOk()) {
        // A preview that failed to start is dropped and nothing is shown.
        delete preview;
        return;
    }
    auto* frame = new wxPreviewFrame(preview, GetFrame(), "Print Preview", wxDefaultPosition,
                                     wxSize(900, 700));
    // Modal to the program: the grid being previewed cannot go (New, Open) under it.
    frame->InitializeWithModality(wxPreviewFrame_AppModal);
    frame->Centre(wxBOTH);
    frame->Show(true);
}
