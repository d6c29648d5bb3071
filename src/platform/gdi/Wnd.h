// Windows as the headless cores see them. A CWnd holds what the callers may ask of a window
// (parent, id, style, rectangle, invalidation, mouse capture, focus, cursor); a window layer
// attaches a peer that does it on screen. Without a peer (headless) capture and focus are
// kept here and invalidations are counted, so that tests can observe them. CMenu is a menu's
// item list; a window layer shows it.
#pragma once

#include "platform/gdi/Gdi.h"

#include <string>
#include <vector>

// Window styles the callers pass when they create windows.
enum : DWORD {
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_CLIPSIBLINGS = 0x04000000,
    WS_CLIPCHILDREN = 0x02000000,
    WS_BORDER = 0x00800000,
};

// Cursor shapes a window asks its peer for.
enum : int {
    IDC_ARROW = 0,
    IDC_SIZEWE = 1,
    IDC_SIZENS = 2,
};

class CWndPeer {
public:
    virtual ~CWndPeer() = default;
    // Null: the whole window.
    virtual void Invalidate(const RECT* rect, bool erase) = 0;
    virtual void Update() = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() const = 0;
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
    virtual void SetCursor(int cursor) = 0;
    // Rectangle in the parent's client coordinates.
    virtual void Move(const RECT& rect, bool show) = 0;
};

class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    bool Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID);
    CWnd* GetParent() const { return m_pParent; }
    UINT GetDlgCtrlID() const { return m_nID; }
    DWORD GetStyle() const { return m_dwStyle; }

    void Invalidate(bool bErase = true);
    void InvalidateRect(const RECT* rect, bool bErase = true);
    void UpdateWindow();
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const;
    void SetFocus();
    bool HasFocus() const;
    void SetCursor(int cursor);
    int GetCursor() const { return m_nCursor; }
    // The window's rectangle in its parent's client coordinates, and its client rectangle.
    void MoveWindow(const RECT& rect, bool show = true);
    CRect GetWindowRect() const { return m_rect; }
    void GetClientRect(RECT* rect) const;
    bool IsWindowVisible() const { return m_bVisible; }

    // The window currently holding the capture or the focus among peerless windows.
    static CWnd* GetHeadlessCapture();
    static CWnd* GetHeadlessFocus();
    int GetInvalidateCount() const { return m_nInvalidations; }

    void SetPeer(CWndPeer* peer) { m_pPeer = peer; }
    CWndPeer* GetPeer() const { return m_pPeer; }

protected:
    // The client area and the part of it a paint covers (update null: all of it); false
    // when the paint covers none of it.
    bool GetPaintArea(const RECT* update, CRect* area, CRect* clip) const;

    CWnd* m_pParent = nullptr;
    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    CRect m_rect;
    bool m_bVisible = true;
    CWndPeer* m_pPeer = nullptr;
    int m_nInvalidations = 0;
    int m_nCursor = IDC_ARROW;
};

enum : UINT {
    MF_STRING = 0x0000,
    MF_GRAYED = 0x0001,
    MF_CHECKED = 0x0008,
    MF_SEPARATOR = 0x0800,
    MF_BYCOMMAND = 0x0000,
    MF_BYPOSITION = 0x0400,
};

class CMenu {
public:
    struct Item {
        UINT nID;
        std::string text;
        UINT nFlags;
    };

    bool AppendMenu(UINT nFlags, UINT nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    bool DeleteMenu(UINT nPosition, UINT nFlags);
    void RemoveAll() { m_items.clear(); }
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    UINT GetMenuItemID(int nPos) const;
    std::string GetMenuString(int nPos) const;
    const std::vector<Item>& GetItems() const { return m_items; }

private:
    std::vector<Item> m_items;
};
