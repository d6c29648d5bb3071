// What the frame knows of every bar it lays out (menu bar, toolbar, status bar, docking
// panes): its id, where it may dock, and whether it shows. A mix-in beside the bar's window.
#pragma once

#include "platform/dockkit/core/BCGPTypes.h"

class wxWindow;
class CBCGPFrameWnd;

class CBCGPBaseControlBar {
public:
    CBCGPBaseControlBar() = default;
    virtual ~CBCGPBaseControlBar();
    CBCGPBaseControlBar(const CBCGPBaseControlBar&) = delete;
    CBCGPBaseControlBar& operator=(const CBCGPBaseControlBar&) = delete;

    virtual wxWindow* GetBarWindow() = 0;
    virtual bool IsVisible() const = 0;
    // bDelay: no layout yet (the caller recalculates it); bActivate: a shown pane becomes
    // the active one of the panes it is docked with.
    virtual void ShowControlBar(bool bShow, bool bDelay, bool bActivate) = 0;

    UINT GetBarID() const { return m_nBarID; }
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwBarStyle = dwStyle; }
    void EnableDocking(DWORD dwAlignment) { m_dwEnabledAlignment = dwAlignment; }
    DWORD GetEnabledAlignment() const { return m_dwEnabledAlignment; }
    CBCGPFrameWnd* GetDockFrame() const { return m_pDockFrame; }

protected:
    // Registers the bar with its frame (null: none); the destructor takes it out again.
    void AttachToFrame(CBCGPFrameWnd* pFrame, UINT nID, DWORD dwStyle);
    void DetachFromFrame();

private:
    friend class CBCGPFrameWnd;
    CBCGPFrameWnd* m_pDockFrame = nullptr;
    UINT m_nBarID = 0;
    DWORD m_dwBarStyle = 0;
    DWORD m_dwEnabledAlignment = 0;
};
