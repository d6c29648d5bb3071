/*
 * Carries out CWnd requests through an attached peer. Without a peer, capture and focus are kept
 * in two file-wide pointers, each naming at most one peerless window. Invalidations are counted
 * with or without a peer. CMenu keeps its items in a vector in the order they were appended.
 */
#include "platform/gdi/Wnd.h"

namespace {
CWnd* g_capture = nullptr;
CWnd* g_focus = nullptr;
} // namespace

CWnd::~CWnd() {
    // Cleared here so that the headless getters never return a destroyed window.
    if (g_capture == this)
        g_capture = nullptr;
    if (g_focus == this)
        g_focus = nullptr;
}

// The class and window names are ignored, and no peer is told of the new rectangle.
bool CWnd::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    m_dwStyle = dwStyle;
    m_rect = rect;
    m_pParent = pParentWnd;
    m_nID = nID;
    m_bVisible = (dwStyle & WS_VISIBLE) != 0;
    return true;
}

void CWnd::Invalidate(bool bErase) {
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(const RECT* rect, bool bErase) {
    // The count goes up even when a peer handles the invalidation.
    ++m_nInvalidations;
    if (m_pPeer)
        m_pPeer->Invalidate(rect, bErase);
}

void CWnd::UpdateWindow() {
    if (m_pPeer)
        m_pPeer->Update();
}

void CWnd::SetCapture() {
    if (m_pPeer)
        m_pPeer->SetCapture();
    else
        g_capture = this;
}

void CWnd::ReleaseCapture() {
    if (m_pPeer)
        m_pPeer->ReleaseCapture();
    else if (g_capture == this)
        g_capture = nullptr;
}

bool CWnd::HasCapture() const {
    return m_pPeer ? m_pPeer->HasCapture() : g_capture == this;
}

void CWnd::SetFocus() {
    if (m_pPeer)
        m_pPeer->SetFocus();
    else
        g_focus = this;
}

bool CWnd::HasFocus() const {
    return m_pPeer ? m_pPeer->HasFocus() : g_focus == this;
}

void CWnd::SetCursor(int cursor) {
    // The peer is called only when the cursor actually changes.
    if (cursor == m_nCursor)
        return;
    m_nCursor = cursor;
    if (m_pPeer)
        m_pPeer->SetCursor(cursor);
}

void CWnd::MoveWindow(const RECT& rect, bool show) {
    m_rect = rect;
    m_bVisible = show;
    if (m_pPeer)
        m_pPeer->Move(rect, show);
}

void CWnd::GetClientRect(RECT* rect) const {
    *rect = CRect(0, 0, m_rect.Width(), m_rect.Height());
}

bool CWnd::GetPaintArea(const RECT* update, CRect* area, CRect* clip) const {
    GetClientRect(area);
    *clip = *area;
    // Example: a 100x50 client area with update (90,40,120,60) gives clip (90,40,100,50). With no
    // overlap, clip becomes all zeros and the result is false.
    return !update || clip->IntersectRect(*area, *update);
}

CWnd* CWnd::GetHeadlessCapture() {
    return g_capture;
}
CWnd* CWnd::GetHeadlessFocus() {
    return g_focus;
}

bool CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, LPCTSTR lpszNewItem) {
    m_items.push_back({nIDNewItem, lpszNewItem ? lpszNewItem : "", nFlags});
    return true;
}

bool CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    if (nFlags & MF_BYPOSITION) {
        if (nPosition >= m_items.size())
            return false;
        m_items.erase(m_items.begin() + nPosition);
        return true;
    }
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (it->nID == nPosition && !(it->nFlags & MF_SEPARATOR)) {
            m_items.erase(it);
            return true;
        }
    return false;
}

UINT CMenu::GetMenuItemID(int nPos) const {
    // An out-of-range position gives 0 here and an empty string in GetMenuString.
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return 0;
    return m_items[nPos].nID;
}

std::string CMenu::GetMenuString(int nPos) const {
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return "";
    return m_items[nPos].text;
}
