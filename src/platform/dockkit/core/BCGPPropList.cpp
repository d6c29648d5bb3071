/*
 * Keeps the top-level lines in m_lstProps and owns them; each line owns its sub lines. m_pSel is
 * the current line and m_pEdit the line whose in-place edit is open, and OnPropDeleting clears
 * both before any line they point into goes away. Window work goes through a peer that the host
 * may create; without one, the list keeps its own client size and only counts redraws. Lines
 * report their edits opening and closing through OnEditStarted and OnEditEnded, so m_pEdit follows
 * each line's own edit state. Changing the current line first ends the open edit and fails when
 * that edit refuses to end.
 */
#include "platform/dockkit/core/BCGPPropList.h"

#include <algorithm>

namespace {

// True when pRoot is pItem itself or any ancestor of it, found by walking the parent links upward.
bool IsInSubtree(const CBCGPProp* pItem, const CBCGPProp* pRoot) {
    for (const CBCGPProp* p = pItem; p; p = p->GetParent())
        if (p == pRoot)
            return true;
    return false;
}

} // namespace

// The base host makes no peer, so a list created on it works without a window.
CBCGPPropListPeer* CBCGPWndHost::CreatePropListPeer(CBCGPPropList&, const RECT&, UINT, DWORD) {
    return nullptr;
}

CBCGPPropList::CBCGPPropList() = default;

// The peer is detached first so it no longer calls back into a list that is going away. Each line
// is unlinked from the list before it is deleted.
CBCGPPropList::~CBCGPPropList() {
    if (m_pPeer)
        m_pPeer->DetachList();
    m_pPeer = nullptr;
    m_pEdit = nullptr;
    m_pSel = nullptr;
    for (CBCGPProp* p : m_lstProps) {
        p->SetOwnerList(nullptr);
        delete p;
    }
}

// ---- Window

bool CBCGPPropList::Create(DWORD dwStyle, const RECT& rect, CBCGPWndHost* pParentWnd, UINT nID) {
    // A second Create, or one without a host, fails. The client size comes from rect, and the peer
    // may be null.
    if (m_bCreated || !pParentWnd)
        return false;
    m_nID = nID;
    m_rectWnd = rect;
    m_cxClient = CRect(rect).Width();
    m_cyClient = CRect(rect).Height();
    m_pPeer = pParentWnd->CreatePropListPeer(*this, rect, nID, dwStyle);
    m_bCreated = true;
    AdjustLayout();
    return true;
}

void CBCGPPropList::MoveWindow(const RECT& rect, bool bRepaint) {
    m_rectWnd = rect;
    // Without a peer, no OnSize call will report the client size, so it is taken from the new
    // rectangle.
    if (!m_pPeer) {
        m_cxClient = CRect(rect).Width();
        m_cyClient = CRect(rect).Height();
    }
    if (m_pPeer)
        m_pPeer->MoveWindow(rect, true);
    AdjustLayout();
    if (bRepaint)
        Invalidate();
}

// Example: with m_rectWnd (10,10,110,60), x=0, y=0 and SWP_NOSIZE, r becomes (0,0,100,50). A
// negative size is clamped to 0.
void CBCGPPropList::SetWindowPos(const void*, int x, int y, int cx, int cy, UINT nFlags) {
    CRect r = m_rectWnd;
    if (!(nFlags & SWP_NOMOVE)) {
        r.right = x + r.Width();
        r.bottom = y + r.Height();
        r.left = x;
        r.top = y;
    }
    if (!(nFlags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    MoveWindow(r);
}

void CBCGPPropList::GetClientRect(RECT* pRect) const {
    *pRect = CRect(0, 0, m_cxClient, m_cyClient);
}

void CBCGPPropList::OnSize(int cx, int cy) {
    m_cxClient = std::max(cx, 0);
    m_cyClient = std::max(cy, 0);
    AdjustLayout();
}

// m_nRedraws counts every invalidation, whether or not there is a peer.
void CBCGPPropList::Invalidate() {
    ++m_nRedraws;
    if (m_pPeer)
        m_pPeer->InvalidateRect(nullptr);
}

void CBCGPPropList::RedrawWindow() {
    Invalidate();
}

// A line that is not laid out has an empty rectangle; it is skipped and not counted.
void CBCGPPropList::InvalidateProp(CBCGPProp* pProp) {
    if (!pProp || pProp->m_Rect.IsRectEmpty())
        return;
    ++m_nRedraws;
    if (m_pPeer)
        m_pPeer->InvalidateRect(&pProp->m_Rect);
}

// Without a window, focus is taken at once instead of waiting for the peer to report it.
void CBCGPPropList::SetFocus() {
    if (m_pPeer)
        m_pPeer->FocusWindow();
    else
        OnSetFocus();
}

void CBCGPPropList::OnSetFocus() {
    m_bFocused = true;
    InvalidateProp(m_pSel);
}

void CBCGPPropList::OnKillFocus() {
    m_bFocused = false;
    InvalidateProp(m_pSel);
}

// ---- Lines

bool CBCGPPropList::Contains(const CBCGPProp* pProp) const {
    return pProp && pProp->m_pWndList == this;
}

bool CBCGPPropList::HasProp(const CBCGPProp* pProp) const {
    // Compares pointers only: pProp may have been deleted by an override.
    std::vector<const CBCGPProp*> pending(m_lstProps.begin(), m_lstProps.end());
    while (!pending.empty()) {
        const CBCGPProp* p = pending.back();
        pending.pop_back();
        if (p == pProp)
            return true;
        pending.insert(pending.end(), p->m_lstSubItems.begin(), p->m_lstSubItems.end());
    }
    return false;
}

int CBCGPPropList::AddProperty(CBCGPProp* pProp, bool bRedraw, bool bAdjustLayout) {
    // Only a line with no parent and no list is accepted; the index returned is its place among
    // the top-level lines.
    if (!pProp || pProp->m_pParent || pProp->m_pWndList)
        return -1;
    pProp->SetOwnerList(this);
    m_lstProps.push_back(pProp);
    if (bAdjustLayout)
        AdjustLayout();
    if (bRedraw)
        Invalidate();
    return static_cast<int>(m_lstProps.size()) - 1;
}

CBCGPProp* CBCGPPropList::GetProperty(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetPropertyCount())
        return nullptr;
    return m_lstProps[static_cast<size_t>(nIndex)];
}

void CBCGPPropList::OnPropDeleting(CBCGPProp* pProp) {
    // m_pEdit is nulled before the peer is told, so the peer never sees the dropped line as the
    // edit in progress. The value keeps what it had, because OnEndEdit is not called.
    if (m_pEdit && IsInSubtree(m_pEdit, pProp)) {
        // The line goes: its edit is dropped without asking it.
        CBCGPProp* p = m_pEdit;
        m_pEdit = nullptr;
        p->m_bInPlaceEdit = false;
        p->m_strEditText.clear();
        p->m_strEditStart.clear();
        if (m_pPeer)
            m_pPeer->OnEditEnded(p);
    }
    if (m_pSel && IsInSubtree(m_pSel, pProp))
        m_pSel = nullptr;
    // Removes the line and all its descendants from the shown lines.
    m_lstVisible.erase(std::remove_if(m_lstVisible.begin(), m_lstVisible.end(),
                                      [pProp](CBCGPProp* p) { return IsInSubtree(p, pProp); }),
                       m_lstVisible.end());
}

bool CBCGPPropList::DeleteProperty(CBCGPProp*& pProp, bool bRedraw, bool bAdjustLayout) {
    if (!Contains(pProp))
        return false;
    // A sub line is taken out and deleted by its parent; pProp is passed by reference so it can be
    // nulled.
    if (pProp->m_pParent) {
        if (!pProp->m_pParent->RemoveSubItem(pProp, true))
            return false;
    } else {
        auto it = std::find(m_lstProps.begin(), m_lstProps.end(), pProp);
        if (it == m_lstProps.end())
            return false;
        OnPropDeleting(pProp);
        m_lstProps.erase(it);
        pProp->SetOwnerList(nullptr);
        delete pProp;
        pProp = nullptr;
    }
    if (bAdjustLayout)
        AdjustLayout();
    if (bRedraw)
        Invalidate();
    return true;
}

void CBCGPPropList::RemoveAll() {
    // Every line is detached from the edit, the current line and the shown lines before any of
    // them is deleted.
    for (CBCGPProp* p : m_lstProps)
        OnPropDeleting(p);
    for (CBCGPProp* p : m_lstProps) {
        p->SetOwnerList(nullptr);
        delete p;
    }
    m_lstProps.clear();
    m_lstVisible.clear();
    m_nVertScrollOffset = 0;
    AdjustLayout();
    Invalidate();
}

CBCGPProp* CBCGPPropList::FindItemByData(DWORD_PTR dwData, bool bSearchSubItems) const {
    // Reversed so that pops come in list order. The search is pre-order: with A (sub A1) and B,
    // the order is A, A1, B, and the first match wins.
    std::vector<CBCGPProp*> pending(m_lstProps.rbegin(), m_lstProps.rend());
    while (!pending.empty()) {
        CBCGPProp* p = pending.back();
        pending.pop_back();
        if (p->GetData() == dwData)
            return p;
        if (bSearchSubItems)
            for (int i = p->GetSubItemsCount() - 1; i >= 0; --i)
                pending.push_back(p->GetSubItem(i));
    }
    return nullptr;
}

void CBCGPPropList::ExpandAll(bool bExpand) {
    // Visits collapsed subtrees too. A collapse can be refused when it would end an edit that will
    // not end.
    std::vector<CBCGPProp*> pending(m_lstProps.begin(), m_lstProps.end());
    while (!pending.empty()) {
        CBCGPProp* p = pending.back();
        pending.pop_back();
        if (p->IsGroup())
            p->Expand(bExpand);
        for (int i = 0; i < p->GetSubItemsCount(); ++i)
            pending.push_back(p->GetSubItem(i));
    }
}

// ---- Current line and edit

bool CBCGPPropList::SetCurSel(CBCGPProp* pProp, bool bRedraw) {
    // Reselecting the current line succeeds without touching the edit. Null clears the selection.
    // An edit on another line must end with its data kept; if it refuses, nothing changes.
    if (pProp == m_pSel)
        return true;
    if (pProp && !Contains(pProp))
        return false;
    if (m_pEdit && m_pEdit != pProp && !EndEditItem(true))
        return false;
    CBCGPProp* old = m_pSel;
    m_pSel = pProp;
    if (bRedraw) {
        InvalidateProp(old);
        InvalidateProp(pProp);
    }
    OnChangeSelection(pProp, old);
    return true;
}

bool CBCGPPropList::EditItem(CBCGPProp* pProp, LPPOINT lptClick) {
    if (!Contains(pProp))
        return false;
    if (m_pEdit == pProp)
        return true;
    if (m_pEdit && !EndEditItem(true))
        return false;
    // Only a line whose ancestors are all expanded can be edited.
    if (!pProp->IsParentExpanded() || !SetCurSel(pProp))
        return false;
    EnsureVisible(pProp);
    const bool started = pProp->OnEdit(lptClick);
    // OnEdit may delete the line, so it is checked by pointer before it is touched again.
    if (!HasProp(pProp))
        return false;
    if (!started && pProp->m_bInPlaceEdit) {
        // Refused after the kit had opened it.
        pProp->m_bEditCancelled = true;
        pProp->CloseInPlaceEdit();
    }
    return started && pProp->m_bInPlaceEdit;
}

bool CBCGPPropList::EndEditItem(bool bUpdateData) {
    if (!m_pEdit)
        return true;
    CBCGPProp* p = m_pEdit;
    // A drop marks the edit cancelled so its text is not turned into the value.
    if (!bUpdateData)
        p->m_bEditCancelled = true;
    const bool ended = p->OnEndEdit();
    // The override may have changed the list; p is only touched while it is still the edit.
    if (m_pEdit != p)
        return ended;
    if (!ended) {
        // The flag is cleared on refusal so that a later end keeps the text again.
        p->m_bEditCancelled = false;
        return false;
    }
    // An override that ended the edit without the kit.
    p->CloseInPlaceEdit();
    return true;
}

void CBCGPPropList::OnEditStarted(CBCGPProp* pProp) {
    m_pEdit = pProp;
    // Sets the selection directly rather than through SetCurSel, which would try to end the edit
    // that has just opened.
    if (m_pSel != pProp) {
        CBCGPProp* old = m_pSel;
        m_pSel = pProp;
        InvalidateProp(old);
        OnChangeSelection(pProp, old);
    }
    EnsureVisible(pProp);
    InvalidateProp(pProp);
    if (m_pPeer)
        m_pPeer->OnEditStarted(pProp);
}

void CBCGPPropList::OnEditEnded(CBCGPProp* pProp) {
    if (m_pEdit == pProp)
        m_pEdit = nullptr;
    if (m_pPeer)
        m_pPeer->OnEditEnded(pProp);
}

void CBCGPPropList::OnEditTextChanged(CBCGPProp* pProp) {
    if (m_pPeer)
        m_pPeer->OnEditTextChanged(pProp);
}

void CBCGPPropList::ShowDropDown(CBCGPProp* pProp) {
    // The drop-down opens only for the line whose edit is open.
    if (pProp == m_pEdit && m_pPeer)
        m_pPeer->ShowDropDown(pProp);
}

int CBCGPPropList::IndexOfVisible(const CBCGPProp* pProp) const {
    auto it = std::find(m_lstVisible.begin(), m_lstVisible.end(), pProp);
    return it == m_lstVisible.end() ? -1 : static_cast<int>(it - m_lstVisible.begin());
}

void CBCGPPropList::EnsureVisible(CBCGPProp* pProp, bool bExpandParents) {
    if (!Contains(pProp))
        return;
    if (bExpandParents)
        for (CBCGPProp* p = pProp->m_pParent; p; p = p->m_pParent)
            p->Expand(true);
    // -1 when the line is not among the shown lines, for example inside a collapsed group; nothing
    // scrolls then.
    const int index = IndexOfVisible(pProp);
    if (index < 0)
        return;
    const int page = std::max(GetPageLines(), 1);
    // Scrolls just far enough. With a page of 10 and offset 5, index 20 gives pos 11, so the line
    // becomes the last one on the page; index 3 gives pos 3.
    int pos = m_nVertScrollOffset;
    if (index < pos)
        pos = index;
    else if (index >= pos + page)
        pos = index - page + 1;
    SetScrollPos(pos);
}

// ---- Look

void CBCGPPropList::EnableHeaderCtrl(bool bEnable, const std::string& strLeftColumn,
                                     const std::string& strRightColumn) {
    m_bHeaderCtrl = bEnable;
    m_strHeader[0] = strLeftColumn;
    m_strHeader[1] = strRightColumn;
    AdjustLayout();
    Invalidate();
}

void CBCGPPropList::SetVSDotNetLook(bool bSet) {
    m_bVSDotNetLook = bSet;
    Invalidate();
}

void CBCGPPropList::SetFont(const CFont& font) {
    // Both fonts use the given face and size; the second one is always bold.
    m_font.CreateFont(font.m_nHeight, 0, 0, 0, font.m_nWeight, font.m_bItalic, font.m_bUnderline,
                      font.m_bStrikeOut, 0, 0, 0, 0, 0, font.m_strFace.c_str());
    m_fontBold.CreateFont(font.m_nHeight, 0, 0, 0, FW_BOLD, font.m_bItalic, font.m_bUnderline,
                          font.m_bStrikeOut, 0, 0, 0, 0, 0, font.m_strFace.c_str());
    m_bFontSet = true;
    Invalidate();
}

void CBCGPPropList::SetRowHeight(int nHeight) {
    // Rows are at least 8 high.
    m_nRowHeight = std::max(nHeight, 8);
    AdjustLayout();
    Invalidate();
}

void CBCGPPropList::SetLeftColumnWidth(int nWidth) {
    m_nLeftColumnWidth = nWidth;
    AdjustLayout();
    Invalidate();
}

int CBCGPPropList::GetLeftColumnWidth() const {
    const int width = m_cxClient;
    // A negative width means half the client. Otherwise the width is clamped so that at least one
    // row height is left for values: with a client of 200, rows of 20 and 250 asked, the width is
    // 180.
    if (m_nLeftColumnWidth < 0)
        return width / 2;
    return std::clamp(m_nLeftColumnWidth, 0, std::max(width - m_nRowHeight, 0));
}

// ---- Notifications

void CBCGPPropList::OnPropertyChanged(CBCGPProp* pProp) const {
    // The callback runs first, then the peer is told.
    if (m_onPropertyChanged)
        m_onPropertyChanged(pProp);
    if (m_pPeer)
        m_pPeer->OnPropertyChanged(pProp);
}

void CBCGPPropList::OnChangeSelection(CBCGPProp* pNewSel, CBCGPProp* pOldSel) {
    if (m_onSelectionChanged)
        m_onSelectionChanged(pNewSel, pOldSel);
}
