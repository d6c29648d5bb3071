// Docking panes. Panes docked together are the pages of one dock (a notebook in one wxAUI
// pane, since wxAUI cannot tab panes itself); each page shows or hides on its own, and the
// dock hides when it has no page left. The dock's caption is its active page's.
#pragma once

#include "platform/dockkit/core/BCGPPropList.h"
#include "platform/dockkit/wx/BCGPBaseControlBar.h"

#include <wx/panel.h>

#include <string>
#include <vector>

class wxAuiNotebook;
class wxAuiNotebookEvent;
class CBCGPDockGroup;

class CBCGPDockingControlBar : public wxPanel, public CBCGPBaseControlBar, public CBCGPWndHost {
public:
    CBCGPDockingControlBar() = default;
    ~CBCGPDockingControlBar() override;

    // Makes the pane's window in the frame of pParentWnd, then calls OnCreate; -1 from it
    // fails the creation. The pane is not docked yet.
    bool Create(const std::string& strCaption, wxWindow* pParentWnd, const CRect& rect,
                bool bHasGripper, UINT nID, DWORD dwStyle,
                DWORD dwTabbedStyle = CBRS_BCGP_REGULAR_TABS,
                DWORD dwBCGStyle = dwDefaultBCGDockingBarStyle);
    // Builds the pane's contents; 0 on success, -1 on failure.
    virtual int OnCreate() { return 0; }
    // Places the contents; called whenever the pane's size changes.
    virtual void AdjustLayout() {}

    // Docks this pane as a page of the dock that holds pTabControlBarAttachTo (docking that
    // one first when it is not docked yet).
    bool AttachToTabWnd(CBCGPDockingControlBar* pTabControlBarAttachTo, BCGP_DOCK_METHOD dockMethod,
                        bool bSetActive = true,
                        CBCGPDockingControlBar** ppTabbedControlBar = nullptr);
    // Docked together with other panes.
    bool IsTabbed() const;
    bool IsAutoHideMode() const { return false; }
    bool IsDocked() const { return m_pGroup != nullptr; }
    // The active page of its dock.
    bool IsActiveTab() const;
    const std::string& GetCaption() const { return m_strCaption; }
    void SetCaption(const std::string& strCaption);
    DWORD GetBCGStyle() const { return m_dwBCGStyle; }
    CRect GetInitialRect() const { return m_rectInitial; }
    CBCGPDockGroup* GetDockGroup() const { return m_pGroup; }

    // In the pane's client coordinates.
    using wxPanel::GetClientRect;
    void GetClientRect(RECT* pRect) const;

    wxWindow* GetBarWindow() override { return this; }
    // A pane docked with others is visible while its page is shown, active or not.
    bool IsVisible() const override;
    void ShowControlBar(bool bShow, bool bDelay, bool bActivate) override;

    // A property list created with this pane as its parent gets its window here.
    CBCGPPropListPeer* CreatePropListPeer(CBCGPPropList& list, const RECT& rect, UINT nID,
                                          DWORD dwStyle) override;

private:
    friend class CBCGPDockGroup;
    std::string m_strCaption;
    CRect m_rectInitial;
    DWORD m_dwBCGStyle = 0;
    CBCGPDockGroup* m_pGroup = nullptr;
};

// The dock of panes docked together: a notebook with one page per shown pane.
class CBCGPDockGroup : public wxPanel {
public:
    CBCGPDockGroup(CBCGPFrameWnd* pFrame, CBCGPDockingControlBar* pFirst);
    ~CBCGPDockGroup() override;

    const std::string& GetPaneName() const { return m_strName; }
    wxAuiNotebook* GetNotebook() const { return m_notebook; }
    int GetPaneCount() const { return static_cast<int>(m_entries.size()); }
    CBCGPDockingControlBar* GetPane(int nIndex) const;

    void AddPane(CBCGPDockingControlBar* pPane, bool bSetActive);
    // bPaneGoing: the pane is being destroyed and is only let go.
    void RemovePane(CBCGPDockingControlBar* pPane, bool bPaneGoing = false);
    void ShowPane(CBCGPDockingControlBar* pPane, bool bShow, bool bActivate);
    bool IsPaneShown(const CBCGPDockingControlBar* pPane) const;
    void Activate(CBCGPDockingControlBar* pPane);
    CBCGPDockingControlBar* GetActivePane() const;
    // The dock shows while it has a page; its caption is the active page's.
    void SyncDock();

private:
    struct Entry {
        CBCGPDockingControlBar* pane;
        bool shown;
    };
    void Rebuild();
    void OnPageChanged(wxAuiNotebookEvent& event);

    CBCGPFrameWnd* m_pFrame;
    std::string m_strName;
    wxAuiNotebook* m_notebook;
    std::vector<Entry> m_entries;
    bool m_bDying = false;
};
