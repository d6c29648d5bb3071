// The view's tabs: making a tab's grid at once or when first shown, removing them, and the
// document's tabs made into grids and the grids handed back to it for a write.
#include "app/vekPallwickView.h"

#include "app/AppPrompts.h"
#include "app/DGridPFolio.h"
#include "app/DlgRenameTab.h"
#include "app/GridPrintout.h"
#include "app/MainFramevekPallwick.h"
#include "app/Resource.h"
#include "app/vekPallwickDoc.h"
#include "platform/dockkit/core/BCGPPopupMenu.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPEvents.h"
#include "platform/dockkit/wx/BCGPTabWnd.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioDocument.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/PortfolioTab.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// An open makes the grids of the first tabs at once; those of later tabs are made when their
// tab is first shown (or their grid asked for), so that a document of thousands of tabs opens
// in time that grows with its rows, not with thousands of grid windows.
constexpr int kTabsMadeAtOpen = 16;

} // namespace

CDGridPFolio* CvekPallwickView::AddPortfolioTab(const std::string& strTitle) {
    if (!m_pTabs)
        return nullptr;
    // The grid's place among the tabs (the old document's tabs may still lead, while New or
    // Open builds the new ones).
    const int n = static_cast<int>(m_lstGrids.size());
    auto grid = std::make_unique<CDGridPFolio>();
    CUGWxParent parent(m_pTabs);
    // Made hidden: the tab window shows the grid when its tab is active.
    if (!grid->CreateGrid(WS_CHILD, CRect(0, 0, 0, 0), &parent, static_cast<UINT>(n + 1)))
        return nullptr;
    grid->InitGrid();
    grid->SetOwner(this, m_nNextGridId);
    m_nNextGridId += GRID_ID_STEP;
    CDGridPFolio* pGrid = grid.get();
    m_lstGrids.push_back(std::move(grid));
    m_gridOfWnd[GetGridWxWindow(*pGrid)] = pGrid;
    m_gridOfId[pGrid->GetGridId()] = pGrid;
    m_pTabs->AddTab(GetGridWxWindow(*pGrid), strTitle, NO_IMAGE, false);
    return pGrid;
}

void CvekPallwickView::AddDeferredPortfolioTab(const std::string& strTitle,
                                               COXParserElement* pElement) {
    if (!m_pTabs)
        return;
    const int nId = m_nNextGridId;
    m_nNextGridId += GRID_ID_STEP;
    auto tab = std::make_unique<CPortfolioTab>();
    tab->nGridId = nId;
    tab->ReadXml(pElement, [this, nId] { return GetGridData(nId); });
    m_deferredTabs[nId] = std::move(tab);
    wxWindow* pPage = m_pTabs->AddDeferredTab(
        strTitle, [this, nId] { return MakeDeferredGrid(nId); }, NO_IMAGE);
    if (pPage && m_pTabs->IsDeferredTab(pPage)) {
        m_pageOfDeferred[nId] = pPage;
        m_deferredOfPage[pPage] = nId;
    }
}

wxWindow* CvekPallwickView::MakeDeferredGrid(int nGridId) {
    const auto it = m_deferredTabs.find(nGridId);
    // A tab of the document being replaced gets no grid any more.
    if (it == m_deferredTabs.end() || !m_pTabs)
        return nullptr;
    std::unique_ptr<CPortfolioTab> tab = std::move(it->second);
    m_deferredTabs.erase(it);
    if (const auto page = m_pageOfDeferred.find(nGridId); page != m_pageOfDeferred.end()) {
        m_deferredOfPage.erase(page->second);
        m_pageOfDeferred.erase(page);
    }
    const int n = static_cast<int>(m_lstGrids.size());
    auto grid = std::make_unique<CDGridPFolio>();
    CUGWxParent parent(m_pTabs);
    if (!grid->CreateGrid(WS_CHILD, CRect(0, 0, 0, 0), &parent, static_cast<UINT>(n + 1))) {
        RetireDeferredTab(*tab, false);
        return nullptr;
    }
    grid->InitGrid();
    grid->SetOwner(this, nGridId);
    grid->AdoptTab(std::move(*tab));
    CDGridPFolio* pGrid = grid.get();
    m_lstGrids.push_back(std::move(grid));
    wxWindow* pWnd = GetGridWxWindow(*pGrid);
    m_gridOfWnd[pWnd] = pGrid;
    m_gridOfId[nGridId] = pGrid;
    return pWnd;
}

void CvekPallwickView::RetireDeferredTab(const CPortfolioTab& tab, bool bClosing) {
    if (tab.pGridData && m_pWorker && !bClosing)
        m_pWorker->RetireGridData(static_cast<std::uint32_t>(tab.nGridId));
}

const std::pair<std::string, std::string>&
CvekPallwickView::DeferredLayout(const CPortfolioTab& tab) {
    std::string key;
    for (const CPortfolioTab::SLayoutItem& item : tab.layout)
        key += (item.bSettings ? "S" : "W") + std::to_string(item.strValue.size()) + ":" +
               item.strValue;
    auto it = m_deferredLayouts.find(key);
    if (it == m_deferredLayouts.end())
        it = m_deferredLayouts.emplace(key, CDGridPFolio::FormatTabLayout(tab.layout)).first;
    return it->second;
}

void CvekPallwickView::RemoveAllGrids(bool bClosing) {
    if (!bClosing) {
        // The panes let go of rows that are about to leave.
        EndPendingFieldEdits();
        ShowFieldsRow(nullptr, nullptr);
        if (m_links.showTotals)
            m_links.showTotals(nullptr);
    }
    if (m_pTabs) {
        // Taking out the active tab selects another, which would show in the panes and paint.
        const bool wasRebuilding = std::exchange(m_bRebuilding, true);
        wxWindowUpdateLocker noPaint(m_pTabs);
        m_pTabs->RemoveAllTabs();
        m_bRebuilding = wasRebuilding;
    }
    for (auto& grid : m_lstGrids)
        DeleteGrid(std::move(grid), bClosing);
    m_lstGrids.clear();
    m_gridOfWnd.clear();
    m_gridOfId.clear();
    for (auto& grid : m_lstOldGrids)
        DeleteGrid(std::move(grid), bClosing);
    m_lstOldGrids.clear();
    for (auto& [nId, tab] : m_deferredTabs)
        RetireDeferredTab(*tab, bClosing);
    m_deferredTabs.clear();
    m_pageOfDeferred.clear();
    m_deferredOfPage.clear();
    for (auto& tab : m_lstOldDeferred)
        RetireDeferredTab(*tab, bClosing);
    m_lstOldDeferred.clear();
}

void CvekPallwickView::DeleteGrid(std::unique_ptr<CDGridPFolio> grid, bool bClosing) {
    if (!grid)
        return;
    const int nId = grid->GetGridId();
    const bool bHadRows = grid->GetGridData() != nullptr;
    grid.reset();
    // A grid that is gone never asks for its row set again: its rows leave the passes. At
    // the view's end the worker may be gone already.
    if (bHadRows && m_pWorker && !bClosing)
        m_pWorker->RetireGridData(static_cast<std::uint32_t>(nId));
}

void CvekPallwickView::BeginRebuild() {
    // The panes let go of rows that are about to leave.
    EndPendingFieldEdits();
    ShowFieldsRow(nullptr, nullptr);
    if (m_links.showTotals)
        m_links.showTotals(nullptr);
    m_bRebuilding = true;
    m_nOldTabs = GetTabCount();
    m_lstOldGrids = std::move(m_lstGrids);
    m_lstGrids.clear();
    m_gridOfWnd.clear();
    m_gridOfId.clear();
    for (auto& [nId, tab] : m_deferredTabs)
        m_lstOldDeferred.push_back(std::move(tab));
    m_deferredTabs.clear();
    m_pageOfDeferred.clear();
    m_deferredOfPage.clear();
    wxWindow* pFocus = wxWindow::FindFocus();
    m_bHadFocus = false;
    for (wxWindow* w = pFocus; w && m_pTabs && !m_bHadFocus; w = w->GetParent())
        m_bHadFocus = w == m_pTabs;
    if (m_pWnd)
        m_pWnd->Freeze();
    // Hidden, the tab window neither lays out nor repaints as tabs come and go.
    if (m_pTabs)
        m_pTabs->Hide();
}

void CvekPallwickView::EndRebuild() {
    if (m_pTabs) {
        // The new first tab becomes active before the old tabs go: taking out the active tab
        // makes another one active, which shows, hides and measures every tab, and for tab
        // after tab that cost the square of their number.
        const int nOld = std::min(m_nOldTabs, GetTabCount());
        if (GetTabCount() > nOld)
            m_pTabs->SetActiveTab(nOld);
        m_pTabs->RemoveTabs(0, nOld);
        if (GetTabCount() > 0)
            m_pTabs->SetActiveTab(0);
    }
    m_nOldTabs = 0;
    for (auto& grid : m_lstOldGrids)
        DeleteGrid(std::move(grid), false);
    m_lstOldGrids.clear();
    for (auto& tab : m_lstOldDeferred)
        RetireDeferredTab(*tab, false);
    m_lstOldDeferred.clear();
    if (m_pTabs)
        m_pTabs->Show();
    if (m_pWnd)
        m_pWnd->Thaw();
    m_bRebuilding = false;
    // The keyboard stays with the tabs: it goes to the new active grid.
    if (m_bHadFocus)
        if (CDGridPFolio* pGrid = GetActiveGrid())
            if (wxWindow* pWnd = GetGridWxWindow(*pGrid))
                pWnd->SetFocus();
    m_bHadFocus = false;
}

// ---- The document's operations.

bool CvekPallwickView::ResetDocument() {
    SetAlertIcon(false);
    BeginRebuild();
    AddPortfolioTab("Portfolio 1");
    EndRebuild();
    if (wxDocument* pDoc = GetDocument())
        pDoc->Modify(false);
    return true;
}

void CvekPallwickView::BeginOpenDocument() {
    SetAlertIcon(false);
}

void CvekPallwickView::DiscardTabs() {
    RemoveAllGrids();
}

void CvekPallwickView::ShowDocument(const CPortfolioDocument& document) {
    BeginRebuild();
    int nTab = 0;
    for (const CPortfolioDocument::GridEntry& entry : document.GetTabs()) {
        if (nTab++ >= kTabsMadeAtOpen)
            AddDeferredPortfolioTab(entry.strTitle, entry.pElement);
        else if (CDGridPFolio* pGrid = AddPortfolioTab(entry.strTitle))
            pGrid->LoadXml(entry.pElement);
    }
    EndRebuild();
    if (wxDocument* pDoc = GetDocument())
        pDoc->Modify(false);
    // The loaded rows have no quote yet: a pass fills them now rather than at the next notice.
    WakeWorker();
}

void CvekPallwickView::CollectTabs(CPortfolioDocument& document) {
    for (int i = 0; i < GetTabCount(); ++i) {
        COXParserElement* pGridElement = nullptr;
        // A tab never shown is written from what was read, without making its grid.
        const auto deferred = m_deferredOfPage.find(m_pTabs->GetTabWnd(i));
        if (deferred != m_deferredOfPage.end()) {
            const CPortfolioTab& tab = *m_deferredTabs.at(deferred->second);
            pGridElement =
                CDGridPFolio::MakeGridXml(DeferredLayout(tab), tab.lstRows, tab.pGridData);
        } else if (CDGridPFolio* pGrid = GetGrid(i)) {
            pGridElement = pGrid->SaveXml();
        }
        // Null for a grid without data rows: an empty tab is not saved.
        if (pGridElement)
            document.AddTab(pGridElement, GetTabLabel(i));
    }
}
