// The main frame: menu bar, toolbar with the "Move Row To Tab" drop-down, status bar, and the
// Fields and Summary panes tabbed together in one dock on the right; the view fills the rest.
// It handles the pane toggles, Preferences and the "Move Row To Tab" lists itself, hands the
// framework's commands (New, Open, Save, Print...) to the document manager and the
// application, greys the commands nothing handles, and lets text editors keep their
// clipboard and undo keys.
#pragma once

#include "app/FloatingTotalBar.h"
#include "app/PropListFields.h"
#include "app/Resource.h"
#include "platform/dockkit/wx/BCGPDockingControlBar.h"
#include "platform/dockkit/wx/BCGPFrameWnd.h"
#include "platform/dockkit/wx/BCGPStatusBar.h"
#include "platform/dockkit/wx/BCGPToolBar.h"

#include <wx/icon.h>

#include <string>

class wxTextEntry;
class wxView;

// The toolbar's drop-down button "Move Row To Tab": the list of the other tabs opens from
// its arrow, a press on its face sends ID_MOVE_ROW_TO_TAB.
class CButtonMoveRowToTab : public CBCGPToolbarMenuButton {
public:
    CButtonMoveRowToTab();
    CButtonMoveRowToTab(UINT uiID, const CMenu* pMenu, int iImage, const std::string& strText,
                        bool bUserButton);
    std::unique_ptr<CBCGPToolbarButton> CreateCopy() const override;
};

class CMainFramevekPallwick : public CBCGPFrameWnd {
public:
    CMainFramevekPallwick();
    ~CMainFramevekPallwick() override;

    int OnCreate() override;
    bool OnShowPopupMenu(CBCGPPopupMenu* pMenuPopup) override;
    // The document framework raises the frame of each document it makes; a frame kept
    // hidden (a print from the command line) stays hidden.
    void Raise() override;

    // The view's window becomes the frame's client area.
    void SetViewWindow(wxWindow* pWnd);
    // The window icon: the program's, or its alert form while an alert is on.
    void SetAlertIcon(bool bAlert);
    bool HasAlertIcon() const { return m_bAlertIcon; }

    // The menu bar as built (menu 128); tests and the view read it.
    static wxMenuBar* CreateMainMenu();
    // The buttons of toolbar 128, in order (ID_SEPARATOR for a gap).
    static std::vector<UINT> ToolbarButtons();
    // The prompt of a command: "status text\ntool tip".
    static std::string CommandPrompt(UINT nID);

    CFloatingTotalBar m_wndTotalBar;
    CPropListFields m_wndFieldList;
    CBCGPStatusBar m_wndStatusBar;
    CBCGPMenuBar m_wndMenuBar;
    CBCGPToolBar m_wndToolBar;

protected:
    bool TryBefore(wxEvent& event) override;

private:
    wxView* GetActiveView() const;
    void OnViewSummaryBar(wxCommandEvent& event);
    void OnUpdateViewSummaryBar(wxUpdateUIEvent& event);
    void OnViewFieldList(wxCommandEvent& event);
    void OnUpdateViewFieldList(wxUpdateUIEvent& event);
    void OnPreferences(wxCommandEvent& event);
    void OnResetToolbar(wxCommandEvent& event);
    void OnMoveRowToTab(wxCommandEvent& event);
    void OnFrameworkCommand(wxCommandEvent& event);
    void OnUpdateFrameworkCommand(wxUpdateUIEvent& event);
    void OnUpdateUnhandled(wxUpdateUIEvent& event);
    void OnMenuOpenRecent(wxMenuEvent& event);
    void TogglePane(CBCGPDockingControlBar& pane);
    void FillRecentFiles();
    // The focused text editor (a grid cell's, a property's), or null.
    static wxTextEntry* FocusedEditor();

    wxIcon m_iconNormal;
    wxIcon m_iconAlert;
    bool m_bAlertIcon = false;
    bool m_bInForward = false;
};
