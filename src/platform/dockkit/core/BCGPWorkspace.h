// The workspace: the program-wide part of the kit that keeps the main frame's layout (where
// the panes dock, which panes show, the bars, the frame's place) in the registry under the
// program's key, and restores it at the next start.
#pragma once

#include "platform/dockkit/core/BCGPTypes.h"

#include <string>
#include <vector>

struct CBCGPPaneState {
    UINT nID = 0;
    bool bVisible = true;
    // The pane is the active tab of the panes docked together with it.
    bool bActiveTab = false;
};

class CBCGPWorkspaceLayout {
public:
    // Where the panes dock, in the window layer's own text form.
    std::string m_strDockLayout;
    std::vector<CBCGPPaneState> m_panes;
    bool m_bToolBarVisible = true;
    bool m_bStatusBarVisible = true;
    // The frame's rectangle when not maximized, in screen coordinates.
    bool m_bHasPlacement = false;
    CRect m_rectNormal;
    bool m_bMaximized = false;

    const CBCGPPaneState* FindPane(UINT nID) const;

    // Under HKEY_CURRENT_USER. Save replaces what was stored; Load reads what is sound and
    // returns false when nothing usable is stored (the layout is then left as it was).
    bool Save(const std::string& strKey) const;
    bool Load(const std::string& strKey);
};

// What the workspace asks of the main frame.
class CBCGPFrameImpl {
public:
    virtual ~CBCGPFrameImpl() = default;
    virtual bool GetWorkspaceLayout(CBCGPWorkspaceLayout& layout) = 0;
    // Applies what fits the frame as it stands; panes it does not have are skipped.
    virtual bool SetWorkspaceLayout(const CBCGPWorkspaceLayout& layout) = 0;
};

class CBCGPWorkspace {
public:
    explicit CBCGPWorkspace(bool bResourceSmartUpdate = false);
    virtual ~CBCGPWorkspace();
    CBCGPWorkspace(const CBCGPWorkspace&) = delete;
    CBCGPWorkspace& operator=(const CBCGPWorkspace&) = delete;

    // The program's key under HKEY_CURRENT_USER ("Software\Company\Program"); the state is
    // neither saved nor loaded without one.
    void SetProgramKey(const std::string& strKey) { m_strProgramKey = strKey; }
    const std::string& GetProgramKey() const { return m_strProgramKey; }
    // The sub key of the program's key that holds the kit's state ("Workspace" when empty).
    bool SetRegistryBase(const std::string& strSectionName = std::string());
    // The full path of the registry base.
    std::string GetRegistryBase() const;
    // Where a section of the state lives: the base, then the section when one is given.
    std::string GetRegSectionPath(const char* lpszSectionName = nullptr) const;

    // The kit's context menus, keyboard and skins have no state of their own here; these
    // succeed so that start-up reads as it always did. A null skins folder means no skins.
    bool InitContextMenuManager();
    bool InitKeyboardManager();
    bool InitSkinManager(const char* lpszSkinsDirectory = nullptr);

    // Restore and store the main frame's layout (and then the custom state).
    virtual bool LoadState(const char* lpszSectionName = nullptr,
                           CBCGPFrameImpl* pFrameImpl = nullptr);
    virtual bool CleanState(const char* lpszSectionName = nullptr);
    virtual bool SaveState(const char* lpszSectionName = nullptr,
                           CBCGPFrameImpl* pFrameImpl = nullptr);

    // Hooks the kit calls: the look is applied before a state is loaded; the main frame's
    // closing stores the state.
    virtual void ApplyStoredLook() {}
    virtual void LoadCustomState() {}
    virtual void SaveCustomState() {}
    virtual void OnClosingMainFrame(CBCGPFrameImpl* pFrameImpl);

    // The main frame calls this once its bars and panes stand.
    void OnFrameCreated(CBCGPFrameImpl* pFrameImpl);

private:
    std::string StateKey(const char* lpszSectionName) const;

    std::string m_strProgramKey;
    std::string m_strRegistryBase = "Workspace";
    bool m_bContextMenuManager = false;
    bool m_bKeyboardManager = false;
    bool m_bSkinManager = false;
};

// The program's workspace (the last one made), or null.
CBCGPWorkspace* GetWorkspace();
