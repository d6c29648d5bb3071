// The kit's main frame: a document frame whose bars and docking panes are laid out by wxAUI.
// A derived frame builds its contents in OnCreate (menu bar, toolbar, status bar, panes);
// the workspace then restores the stored layout, and stores it again when the frame goes.
//
// Before any pop-up menu of the frame opens (a menu of the menu bar, a sub-menu, a toolbar
// button's drop-down) the frame's OnShowPopupMenu sees it and may change its items. It sees
// the menu's own items every time (not what it made of them the last time), and the sub-menus
// of a menu are prepared when that menu opens, before the toolkit sizes them.
#pragma once

#include "platform/dockkit/core/BCGPPopupMenu.h"
#include "platform/dockkit/core/BCGPWorkspace.h"
#include "platform/dockkit/wx/BCGPBaseControlBar.h"
#include "platform/dockkit/wx/BCGPDockManager.h"

#include <wx/aui/framemanager.h>
#include <wx/docview.h>

#include <map>
#include <string>
#include <vector>

class wxMenu;
class CBCGPDockGroup;
class CBCGPDockingControlBar;

class CBCGPFrameWnd : public wxDocParentFrame, public CBCGPFrameImpl {
public:
    CBCGPFrameWnd();
    ~CBCGPFrameWnd() override;

    // The frame a bar is made in: the window itself or its top-level parent, or null.
    static CBCGPFrameWnd* Of(wxWindow* window);

    // Makes the window, then calls OnCreate; -1 from OnCreate fails the creation (the
    // window is then destroyed). pManager may be null.
    bool Create(wxDocManager* pManager, wxFrame* pParent, wxWindowID id, const wxString& title,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_FRAME_STYLE);
    // Builds the frame's contents; 0 on success, -1 on failure.
    virtual int OnCreate() { return 0; }
    // Called before a pop-up menu of the frame opens; false keeps it from opening (a menu of
    // the menu bar opens all the same, as the changed menu). Changes to a menu that holds
    // sub-menus are not applied.
    virtual bool OnShowPopupMenu(CBCGPPopupMenu* pMenuPopup);

    // ---- Docking
    // Sides where bars may dock (CBRS_ALIGN_*).
    void EnableDocking(DWORD dwDockStyle);
    // Panes cannot hide at the frame's edges here; the request is kept and answered false.
    bool EnableAutoHideBars(DWORD dwDockStyle);
    // Docks a toolbar at its side or a pane at the side of its style (CBRS_LEFT ...); the
    // menu bar is the frame's own.
    void DockControlBar(CBCGPBaseControlBar* pBar);
    void ShowControlBar(CBCGPBaseControlBar* pBar, bool bShow, bool bDelay, bool bActivate);
    void RecalcLayout();
    CBCGPBaseControlBar* GetControlBar(UINT nID) const;
    CBCGPDockManager& GetDockManager() { return m_dockManager; }

    // ---- The workspace's layout
    bool GetWorkspaceLayout(CBCGPWorkspaceLayout& layout) override;
    bool SetWorkspaceLayout(const CBCGPWorkspaceLayout& layout) override;

    // Stores the layout (once) before the window goes.
    bool Destroy() override;
    // The current look's colours to the docking captions and borders.
    void ApplyVisualManager();

    // ---- For the bars
    void AddControlBar(CBCGPBaseControlBar* pBar);
    void RemoveControlBar(CBCGPBaseControlBar* pBar);
    CBCGPDockGroup* CreateDockGroup(CBCGPDockingControlBar* pFirst);
    void OnDockGroupEmpty(CBCGPDockGroup* pGroup);
    // A pop-up of this frame: OnShowPopupMenu, then its items back into the menu.
    bool PreparePopupMenu(wxMenu* pMenu, const CBCGPToolbarMenuButton* pParentButton);
    // The menu bar's menus were replaced: what was remembered of the old ones goes.
    void ForgetMenuItems() { m_menuItems.clear(); }

private:
    // The items a pop-up of the menu bar had before OnShowPopupMenu changed them, and what
    // it was changed to.
    struct MenuItems {
        CMenu own;
        CMenu shown;
    };
    bool ShowPopupItems(wxMenu* pMenu, const CMenu& own,
                        const CBCGPToolbarMenuButton* pParentButton);
    bool PrepareMenuBarPopup(wxMenu* pMenu);
    void OnMenuOpen(wxMenuEvent& event);
    void OnMenuHighlight(wxMenuEvent& event);
    void OnViewBar(wxCommandEvent& event);
    void OnUpdateViewBar(wxUpdateUIEvent& event);
    void OnPaneClose(wxAuiManagerEvent& event);
    void OnPlacement(wxEvent& event);
    void OnShow(wxShowEvent& event);
    // Floating panes of the stored layout wait, docked, for the frame to show.
    void SetWaitingPanesFloating(bool bFloat);

    CBCGPDockManager m_dockManager;
    std::map<const wxMenu*, MenuItems> m_menuItems;
    std::vector<CBCGPBaseControlBar*> m_bars;
    std::vector<CBCGPDockGroup*> m_groups;
    DWORD m_dwDockStyle = 0;
    DWORD m_dwAutoHideStyle = 0;
    std::vector<wxString> m_floatWhenShown;
    bool m_bStateSaved = false;
    bool m_bCreated = false;
    wxRect m_rectNormal;
};

// The names of the panes in a dock layout text of wxAUI.
std::vector<std::string> DockLayoutPaneNames(const std::string& layout);

// Gives every frame of the kit the current look's colours and redraws every top window: what
// the program's user interface services do when the look changes.
void RedrawFramesInLook();

// The menu bar: the frame's own (native) menus.
class CBCGPMenuBar : public CBCGPBaseControlBar {
public:
    CBCGPMenuBar() = default;
    ~CBCGPMenuBar() override;
    // Takes the menu bar the frame has, or gives it an empty one.
    bool Create(CBCGPFrameWnd* pParentWnd, DWORD dwStyle = 0, UINT nID = AFX_IDW_MENUBAR);
    // The frame's menus become these (the frame owns them).
    bool CreateFromMenu(wxMenuBar* pMenuBar);
    wxMenuBar* GetMenuBar() const;

    wxWindow* GetBarWindow() override;
    bool IsVisible() const override;
    void ShowControlBar(bool, bool, bool) override {}
};
