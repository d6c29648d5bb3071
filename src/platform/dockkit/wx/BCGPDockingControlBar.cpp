/*
 * Implements docking panes as wx panels and CBCGPDockGroup, a panel holding a wxAuiNotebook that
 * the frame's dock manager lays out as one AUI pane. A pane belongs to at most one group through
 * m_pGroup. The group keeps ordered (pane, shown) entries, and Rebuild makes the notebook's pages
 * match the shown ones. After each change, SyncDock shows or hides the group's AUI pane and copies
 * the active pane's caption to it; the frame's RecalcLayout or the manager's Update then applies
 * it. A group left with no panes is handed to the frame through OnDockGroupEmpty.
 */
#include "platform/dockkit/wx/BCGPDockingControlBar.h"

#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPFrameWnd.h"
#include "platform/dockkit/wx/BCGPPropListWnd.h"

#include <wx/aui/auibook.h>
#include <wx/sizer.h>

#include <algorithm>

// ---- Pane

CBCGPDockingControlBar::~CBCGPDockingControlBar() {
    // The pane leaves its group first, with bPaneGoing true so it is not reparented while being
    // destroyed, and only then unregisters from the frame.
    if (m_pGroup)
        m_pGroup->RemovePane(this, true);
    DetachFromFrame();
}

bool CBCGPDockingControlBar::Create(const std::string& strCaption, wxWindow* pParentWnd,
                                    const CRect& rect, bool, UINT nID, DWORD dwStyle, DWORD,
                                    DWORD dwBCGStyle) {
    // Refuses a second Create on a window that already exists.
    if (!pParentWnd || GetHandle())
        return false;
    // The size is clamped to at least 1x1, so an empty rect gives a 1x1 panel.
    if (!wxPanel::Create(pParentWnd, BCGPWindowId(nID), wxPoint(rect.left, rect.top),
                         wxSize(std::max(rect.Width(), 1), std::max(rect.Height(), 1)),
                         wxTAB_TRAVERSAL | wxCLIP_CHILDREN, wxString::FromUTF8(strCaption)))
        return false;
    m_strCaption = strCaption;
    m_rectInitial = rect;
    m_dwBCGStyle = dwBCGStyle;
    SetLabel(wxString::FromUTF8(strCaption));
    // The bar is registered before OnCreate runs. If OnCreate returns -1, the registration is
    // undone and the panel is hidden, not destroyed.
    AttachToFrame(CBCGPFrameWnd::Of(pParentWnd), nID, dwStyle);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // Each resize re-runs AdjustLayout, and Skip keeps wx's own size handling.
        AdjustLayout();
    });
    if (OnCreate() == -1) {
        DetachFromFrame();
        Hide();
        return false;
    }
    AdjustLayout();
    return true;
}

void CBCGPDockingControlBar::SetCaption(const std::string& strCaption) {
    m_strCaption = strCaption;
    SetLabel(wxString::FromUTF8(strCaption));
    // For a grouped pane, the tab text, the dock caption and the frame layout follow the new
    // caption. An ungrouped pane only changes its label.
    if (m_pGroup) {
        wxAuiNotebook* nb = m_pGroup->GetNotebook();
        const int index = nb->GetPageIndex(this);
        if (index != wxNOT_FOUND)
            nb->SetPageText(static_cast<size_t>(index), wxString::FromUTF8(strCaption));
        m_pGroup->SyncDock();
        if (GetDockFrame())
            GetDockFrame()->RecalcLayout();
    }
}

bool CBCGPDockingControlBar::AttachToTabWnd(CBCGPDockingControlBar* pTabControlBarAttachTo,
                                            BCGP_DOCK_METHOD, bool bSetActive,
                                            CBCGPDockingControlBar** ppTabbedControlBar) {
    CBCGPFrameWnd* frame = GetDockFrame();
    if (!pTabControlBarAttachTo || pTabControlBarAttachTo == this || !frame ||
        pTabControlBarAttachTo->GetDockFrame() != frame)
        return false;
    // A target with no group is docked by the frame first. If it still has no group afterwards,
    // the attach fails.
    if (!pTabControlBarAttachTo->m_pGroup)
        frame->DockControlBar(pTabControlBarAttachTo);
    CBCGPDockGroup* target = pTabControlBarAttachTo->m_pGroup;
    if (!target)
        return false;
    // Moving from another group removes the pane there first, which may empty that group and
    // report it. Inside the same group, the pane is only activated.
    if (m_pGroup != target) {
        if (m_pGroup)
            m_pGroup->RemovePane(this);
        target->AddPane(this, bSetActive);
    } else if (bSetActive) {
        target->Activate(this);
    }
    if (ppTabbedControlBar)
        *ppTabbedControlBar = pTabControlBarAttachTo;
    frame->RecalcLayout();
    return true;
}

bool CBCGPDockingControlBar::IsTabbed() const {
    // Hidden entries count too, so a group with one hidden and one shown pane still reports
    // tabbed.
    return m_pGroup && m_pGroup->GetPaneCount() > 1;
}

bool CBCGPDockingControlBar::IsActiveTab() const {
    return m_pGroup && m_pGroup->GetActivePane() == this;
}

void CBCGPDockingControlBar::GetClientRect(RECT* pRect) const {
    const wxSize size = GetClientSize();
    *pRect = CRect(0, 0, size.x, size.y);
}

bool CBCGPDockingControlBar::IsVisible() const {
    // In a group, a pane is visible only when its entry is shown and the group's AUI pane is shown
    // as well.
    return m_pGroup ? m_pGroup->IsPaneShown(this) : IsShown();
}

void CBCGPDockingControlBar::ShowControlBar(bool bShow, bool bDelay, bool bActivate) {
    if (m_pGroup)
        m_pGroup->ShowPane(this, bShow, bActivate);
    else
        Show(bShow);
    // With bDelay the caller must recalculate the layout itself.
    if (!bDelay && GetDockFrame())
        GetDockFrame()->RecalcLayout();
}

CBCGPPropListPeer* CBCGPDockingControlBar::CreatePropListPeer(CBCGPPropList& list, const RECT& rect,
                                                              UINT nID, DWORD dwStyle) {
    // Converts the rect from edges to origin and size. The window starts shown only when
    // WS_VISIBLE is set.
    return new CBCGPPropListWnd(
        this, list, wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
        BCGPWindowId(nID), (dwStyle & WS_VISIBLE) != 0);
}

// ---- Dock

CBCGPDockGroup::CBCGPDockGroup(CBCGPFrameWnd* pFrame, CBCGPDockingControlBar* pFirst)
    : wxPanel(pFrame, wxID_ANY), m_pFrame(pFrame),
      m_strName("dock-" + std::to_string(pFirst->GetBarID())) {
    // Tabs sit at the bottom. AddPane below makes the first pane the active one.
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxAUI_NB_BOTTOM | wxAUI_NB_SCROLL_BUTTONS);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND);
    SetSizer(sizer);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CBCGPDockGroup::OnPageChanged, this);
    AddPane(pFirst, true);
}

CBCGPDockGroup::~CBCGPDockGroup() {
    // m_bDying makes RemovePane skip the reparenting and the frame's notice. The panes' back
    // pointers are cleared, so their destructors do not call into this group.
    m_bDying = true;
    for (Entry& e : m_entries)
        e.pane->m_pGroup = nullptr;
    m_entries.clear();
}

CBCGPDockingControlBar* CBCGPDockGroup::GetPane(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetPaneCount())
        return nullptr;
    return m_entries[static_cast<size_t>(nIndex)].pane;
}

void CBCGPDockGroup::AddPane(CBCGPDockingControlBar* pPane, bool bSetActive) {
    // A pane already in this group is ignored, so no duplicate entry arises. A pane still in
    // another group must be removed from it first, as AttachToTabWnd does.
    if (pPane->m_pGroup == this)
        return;
    pPane->m_pGroup = this;
    // New entries start shown and go at the end, so their tab comes last.
    m_entries.push_back({pPane, true});
    if (pPane->GetParent() != m_notebook)
        pPane->Reparent(m_notebook);
    Rebuild();
    if (bSetActive)
        Activate(pPane);
    SyncDock();
}

void CBCGPDockGroup::RemovePane(CBCGPDockingControlBar* pPane, bool bPaneGoing) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [pPane](const Entry& e) { return e.pane == pPane; });
    // A pane not in the group is ignored.
    if (it == m_entries.end())
        return;
    m_entries.erase(it);
    pPane->m_pGroup = nullptr;
    const int index = m_notebook->GetPageIndex(pPane);
    if (index != wxNOT_FOUND)
        m_notebook->RemovePage(static_cast<size_t>(index));
    // While the group is being destroyed, nothing after the page removal happens.
    if (m_bDying)
        return;
    // A pane that lives on leaves the notebook, so that the dock can go without it.
    if (!bPaneGoing && m_pFrame) {
        pPane->Hide();
        pPane->Reparent(m_pFrame);
    }
    // Once empty, the frame decides what happens to the group. Otherwise only the visibility and
    // caption are refreshed.
    if (m_entries.empty() && m_pFrame)
        m_pFrame->OnDockGroupEmpty(this);
    else
        SyncDock();
}

void CBCGPDockGroup::Rebuild() {
    std::vector<CBCGPDockingControlBar*> wanted;
    for (const Entry& e : m_entries)
        if (e.shown)
            wanted.push_back(e.pane);
    std::vector<wxWindow*> current;
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i)
        current.push_back(m_notebook->GetPage(i));
    // When the shown panes already match the pages in order, the notebook and its selection are
    // left untouched.
    if (std::equal(wanted.begin(), wanted.end(), current.begin(), current.end()))
        return;
    // The current page is reselected after the rebuild if it is still shown; otherwise the first
    // page is selected. For example, entries A, B, C with B hidden and A active give pages A and
    // C, with A selected.
    wxWindow* active = m_notebook->GetCurrentPage();
    while (m_notebook->GetPageCount() > 0)
        m_notebook->RemovePage(m_notebook->GetPageCount() - 1);
    for (const Entry& e : m_entries)
        if (!e.shown)
            e.pane->Hide();
    for (CBCGPDockingControlBar* pane : wanted)
        m_notebook->AddPage(pane, wxString::FromUTF8(pane->GetCaption()), pane == active);
    if (m_notebook->GetSelection() == wxNOT_FOUND && m_notebook->GetPageCount() > 0)
        m_notebook->SetSelection(0);
    // Only the selected page shows; the others lie under it, hidden, until their tab is chosen.
    for (CBCGPDockingControlBar* pane : wanted)
        pane->Show(pane == m_notebook->GetCurrentPage());
    // A lone page needs no tab.
    m_notebook->SetTabCtrlHeight(wanted.size() > 1 ? -1 : 0);
}

void CBCGPDockGroup::ShowPane(CBCGPDockingControlBar* pPane, bool bShow, bool bActivate) {
    for (Entry& e : m_entries)
        if (e.pane == pPane)
            e.shown = bShow;
    Rebuild();
    if (bShow && bActivate)
        Activate(pPane);
    SyncDock();
}

bool CBCGPDockGroup::IsPaneShown(const CBCGPDockingControlBar* pPane) const {
    for (const Entry& e : m_entries)
        if (e.pane == pPane)
            return e.shown && m_pFrame &&
                   m_pFrame->GetDockManager().GetPane(const_cast<CBCGPDockGroup*>(this)).IsShown();
    return false;
}

void CBCGPDockGroup::Activate(CBCGPDockingControlBar* pPane) {
    const int index = m_notebook->GetPageIndex(pPane);
    // Activating a pane with no page, because it is hidden or foreign, leaves the selection as it
    // is.
    if (index != wxNOT_FOUND && m_notebook->GetSelection() != index)
        m_notebook->SetSelection(static_cast<size_t>(index));
    SyncDock();
}

CBCGPDockingControlBar* CBCGPDockGroup::GetActivePane() const {
    // Gives null when the notebook is empty.
    return dynamic_cast<CBCGPDockingControlBar*>(m_notebook->GetCurrentPage());
}

void CBCGPDockGroup::SyncDock() {
    if (!m_pFrame)
        return;
    wxAuiPaneInfo& info = m_pFrame->GetDockManager().GetPane(this);
    // A group not yet added to the manager is left alone.
    if (!info.IsOk())
        return;
    const bool any =
        std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.shown; });
    // The group's AUI pane hides when no entry is shown. With no active page, the caption keeps
    // its last text.
    info.Show(any);
    if (CBCGPDockingControlBar* active = GetActivePane())
        info.Caption(wxString::FromUTF8(active->GetCaption()));
}

void CBCGPDockGroup::OnPageChanged(wxAuiNotebookEvent& event) {
    event.Skip();
    SyncDock();
    // A tab change recalculates nothing else, so the manager is updated here so the caption shows
    // at once.
    if (m_pFrame)
        m_pFrame->GetDockManager().Update();
}
