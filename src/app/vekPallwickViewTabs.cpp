// The view's tabs: a grid for each of the document's tabs, made at once or when the tab is
// first shown, and removed when the document's tabs go.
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
#include <map>
#include <utility>

namespace {

// An open makes the grids of the first tabs at once; those of later tabs are made when their
// tab is first shown (or their grid asked for), so that a document of thousands of tabs opens
// in time that grows with its rows, not with thousands of grid windows.
constexpr int kTabsMadeAtOpen = 16;

} // namespace

CPortfolioDocument& CvekPallwickView::Portfolio() {
    if (CvekPallwickDoc* pDoc = GetPwkDocument())
        return pDoc->Portfolio();
    if (!m_pOwnPortfolio)
        m_pOwnPortfolio = std::make_unique<CPortfolioDocument>();
    return *m_pOwnPortfolio;
}

int CvekPallwickView::TakeGridId() {
    const int nId = m_nNextGridId;
    m_nNextGridId += GRID_ID_STEP;
    return nId;
}

std::unique_ptr<CDGridPFolio> CvekPallwickView::CreateGridWindow() {
    // The grid's place among the tabs (the old document's tabs may still lead, while New or
    // Open builds the new ones).
    const int n = static_cast<int>(m_lstGrids.size());
    auto grid = std::make_unique<CDGridPFolio>();
    CUGWxParent parent(m_pTabs);
    // Made hidden: the tab window shows the grid when its tab is active.
    if (!grid->CreateGrid(WS_CHILD, CRect(0, 0, 0, 0), &parent, static_cast<UINT>(n + 1)))
        return nullptr;
    grid->InitGrid();
    return grid;
}

CDGridPFolio* CvekPallwickView::KeepGrid(std::unique_ptr<CDGridPFolio> grid, CPortfolioTab& tab) {
    grid->SetOwner(this, tab.nGridId);
    grid->ShowTab(tab);
    CDGridPFolio* pGrid = grid.get();
    m_lstGrids.push_back(std::move(grid));
    wxWindow* pPage = GetGridWxWindow(*pGrid);
    // A tab shown at last: its grid takes the place of its stand-in page.
    if (const auto it = m_pageOfTab.find(tab.nGridId); it != m_pageOfTab.end() && it->second)
        m_pages.erase(it->second);
    m_pages[pPage] = {tab.nGridId, pGrid};
    m_pageOfTab[tab.nGridId] = pPage;
    return pGrid;
}

CDGridPFolio* CvekPallwickView::AddPortfolioTab(const std::string& strTitle) {
    if (!m_pTabs)
        return nullptr;
    std::unique_ptr<CDGridPFolio> grid = CreateGridWindow();
    if (!grid)
        return nullptr;
    CDGridPFolio* pGrid = KeepGrid(std::move(grid), Portfolio().AppendTab(strTitle, TakeGridId()));
    m_pTabs->AddTab(GetGridWxWindow(*pGrid), strTitle, NO_IMAGE, false);
    return pGrid;
}

bool CvekPallwickView::ShowTabNow(CPortfolioTab& tab) {
    if (!m_pTabs)
        return false;
    std::unique_ptr<CDGridPFolio> grid = CreateGridWindow();
    if (!grid)
        return false;
    CDGridPFolio* pGrid = KeepGrid(std::move(grid), tab);
    m_pTabs->AddTab(GetGridWxWindow(*pGrid), tab.strTitle, NO_IMAGE, false);
    return true;
}

void CvekPallwickView::AddDeferredTab(const CPortfolioTab& tab) {
    if (!m_pTabs)
        return;
    const int nId = tab.nGridId;
    // Known before the page is added: the tab window may ask for its grid at once.
    m_pageOfTab[nId] = nullptr;
    wxWindow* pPage = m_pTabs->AddDeferredTab(
        tab.strTitle, [this, nId] { return MakeDeferredGrid(nId); }, NO_IMAGE);
    if (pPage && m_pTabs->IsDeferredTab(pPage)) {
        m_pageOfTab[nId] = pPage;
        m_pages[pPage] = {nId, nullptr};
    }
}

wxWindow* CvekPallwickView::MakeDeferredGrid(int nGridId) {
    // A tab of the document being replaced gets no grid any more.
    const auto page = m_pageOfTab.find(nGridId);
    if (page == m_pageOfTab.end() || (page->second && m_pages.at(page->second).pGrid) || !m_pTabs)
        return nullptr;
    CPortfolioTab* pTab = Portfolio().FindTab(nGridId);
    std::unique_ptr<CDGridPFolio> grid = pTab ? CreateGridWindow() : nullptr;
    // Without a grid the tab stays deferred and the document's: its rows are still refreshed
    // and saved, and the next time it is shown the grid is tried again.
    if (!grid)
        return nullptr;
    return GetGridWxWindow(*KeepGrid(std::move(grid), *pTab));
}

void CvekPallwickView::RetireTab(const CPortfolioTab& tab) {
    if (tab.pGridData && m_pWorker)
        m_pWorker->RemoveGridData(static_cast<std::uint32_t>(tab.nGridId));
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
        grid.reset();
    m_lstGrids.clear();
    m_pages.clear();
    m_pageOfTab.clear();
    for (auto& grid : m_lstOldGrids)
        grid.reset();
    m_lstOldGrids.clear();
    // The grids are gone: so are the tabs they showed, and their rows leave the worker's
    // passes. At the view's end the document and the worker may be gone already.
    if (!bClosing) {
        Portfolio().BeginTabs();
        Portfolio().ReleaseOldTabs([this](const CPortfolioTab& tab) { RetireTab(tab); });
    }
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
    m_pages.clear();
    m_pageOfTab.clear();
    // The old tabs stay while their grids do.
    Portfolio().BeginTabs();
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
        grid.reset();
    m_lstOldGrids.clear();
    Portfolio().ReleaseOldTabs([this](const CPortfolioTab& tab) { RetireTab(tab); });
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

void CvekPallwickView::ShowDocument() {
    BeginRebuild();
    CPortfolioDocument& document = Portfolio();
    document.AddReadTabs([this] { return TakeGridId(); },
                         [this](CPortfolioTab& tab) { MakeRowSet(tab); });
    // The tabs of a document mostly share their layout: each distinct one is worked out once.
    std::map<std::string, CColumnLayout> layouts;
    int nTab = 0;
    for (const auto& tab : document.Tabs()) {
        // A grid that cannot be made now is tried again when its tab is shown.
        if (nTab++ < kTabsMadeAtOpen && ShowTabNow(*tab))
            continue;
        // Until then its layout is the one it was read with, as its grid would show it.
        std::string key;
        for (const CPortfolioTab::SLayoutItem& item : tab->layout)
            key += (item.bSettings ? "S" : "W") + std::to_string(item.strValue.size()) + ":" +
                   item.strValue;
        auto layout = layouts.find(key);
        if (layout == layouts.end())
            layout = layouts.emplace(key, CDGridPFolio::FormatTabLayout(tab->layout)).first;
        tab->columnLayout = layout->second;
        AddDeferredTab(*tab);
    }
    EndRebuild();
    if (wxDocument* pDoc = GetDocument())
        pDoc->Modify(false);
    // The loaded rows have no quote yet: a pass fills them now rather than at the next notice.
    WakeWorker();
}
