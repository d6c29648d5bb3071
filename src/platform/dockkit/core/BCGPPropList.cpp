#include "platform/dockkit/core/BCGPPropList.h"

#include "platform/dockkit/core/BCGPVisualManager.h"

#include <algorithm>

namespace {

bool IsInSubtree(const CBCGPProp* pItem, const CBCGPProp* pRoot) {
    for (const CBCGPProp* p = pItem; p; p = p->GetParent())
        if (p == pRoot)
            return true;
    return false;
}

} // namespace

CBCGPPropListPeer* CBCGPWndHost::CreatePropListPeer(CBCGPPropList&, const RECT&, UINT, DWORD) {
    return nullptr;
}

CBCGPPropList::CBCGPPropList() = default;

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

void CBCGPPropList::Invalidate() {
    ++m_nRedraws;
    if (m_pPeer)
        m_pPeer->InvalidateRect(nullptr);
}

void CBCGPPropList::RedrawWindow() {
    Invalidate();
}

void CBCGPPropList::InvalidateProp(CBCGPProp* pProp) {
    if (!pProp || pProp->m_Rect.IsRectEmpty())
        return;
    ++m_nRedraws;
    if (m_pPeer)
        m_pPeer->InvalidateRect(&pProp->m_Rect);
}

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
    m_lstVisible.erase(std::remove_if(m_lstVisible.begin(), m_lstVisible.end(),
                                      [pProp](CBCGPProp* p) { return IsInSubtree(p, pProp); }),
                       m_lstVisible.end());
}

bool CBCGPPropList::DeleteProperty(CBCGPProp*& pProp, bool bRedraw, bool bAdjustLayout) {
    if (!Contains(pProp))
        return false;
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
    if (!pProp->IsParentExpanded() || !SetCurSel(pProp))
        return false;
    EnsureVisible(pProp);
    const bool started = pProp->OnEdit(lptClick);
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
    if (!bUpdateData)
        p->m_bEditCancelled = true;
    const bool ended = p->OnEndEdit();
    // The override may have changed the list; p is only touched while it is still the edit.
    if (m_pEdit != p)
        return ended;
    if (!ended) {
        p->m_bEditCancelled = false;
        return false;
    }
    // An override that ended the edit without the kit.
    p->CloseInPlaceEdit();
    return true;
}

void CBCGPPropList::OnEditStarted(CBCGPProp* pProp) {
    m_pEdit = pProp;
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
    const int index = IndexOfVisible(pProp);
    if (index < 0)
        return;
    const int page = std::max(GetPageLines(), 1);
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
    m_font.CreateFont(font.m_nHeight, 0, 0, 0, font.m_nWeight, font.m_bItalic, font.m_bUnderline,
                      font.m_bStrikeOut, 0, 0, 0, 0, 0, font.m_strFace.c_str());
    m_fontBold.CreateFont(font.m_nHeight, 0, 0, 0, FW_BOLD, font.m_bItalic, font.m_bUnderline,
                          font.m_bStrikeOut, 0, 0, 0, 0, 0, font.m_strFace.c_str());
    m_bFontSet = true;
    Invalidate();
}

void CBCGPPropList::SetRowHeight(int nHeight) {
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
    if (m_nLeftColumnWidth < 0)
        return width / 2;
    return std::clamp(m_nLeftColumnWidth, 0, std::max(width - m_nRowHeight, 0));
}

// ---- Layout

void CBCGPPropList::CollectVisible(CBCGPProp* pProp) {
    m_lstVisible.push_back(pProp);
    if (pProp->m_bExpanded)
        for (CBCGPProp* p : pProp->m_lstSubItems)
            CollectVisible(p);
}

int CBCGPPropList::GetPageLines() const {
    const int top = m_bHeaderCtrl ? m_nRowHeight : 0;
    return std::max((m_cyClient - top) / m_nRowHeight, 0);
}

int CBCGPPropList::GetScrollMax() const {
    return std::max(static_cast<int>(m_lstVisible.size()) - std::max(GetPageLines(), 1), 0);
}

CRect CBCGPPropList::GetHeaderRect() const {
    if (!m_bHeaderCtrl)
        return CRect();
    return CRect(0, 0, m_cxClient, m_nRowHeight);
}

void CBCGPPropList::AdjustLayout() {
    std::vector<CBCGPProp*> pending(m_lstProps.begin(), m_lstProps.end());
    while (!pending.empty()) {
        CBCGPProp* p = pending.back();
        pending.pop_back();
        p->m_Rect = CRect();
        for (CBCGPProp* s : p->m_lstSubItems)
            pending.push_back(s);
    }
    m_lstVisible.clear();
    for (CBCGPProp* p : m_lstProps)
        CollectVisible(p);
    m_nVertScrollOffset = std::clamp(m_nVertScrollOffset, 0, GetScrollMax());
    const int top = m_bHeaderCtrl ? m_nRowHeight : 0;
    const int width = m_cxClient;
    for (size_t i = 0; i < m_lstVisible.size(); ++i) {
        const int y = top + (static_cast<int>(i) - m_nVertScrollOffset) * m_nRowHeight;
        m_lstVisible[i]->m_Rect = CRect(0, y, width, y + m_nRowHeight);
    }
    if (m_pPeer)
        m_pPeer->OnLayout();
}

void CBCGPPropList::SetScrollPos(int nPos) {
    nPos = std::clamp(nPos, 0, GetScrollMax());
    if (nPos == m_nVertScrollOffset)
        return;
    m_nVertScrollOffset = nPos;
    AdjustLayout();
    Invalidate();
}

CBCGPProp* CBCGPPropList::HitTest(CPoint pt, ClickArea* pnArea) const {
    if (pnArea)
        *pnArea = ClickNone;
    const int top = m_bHeaderCtrl ? m_nRowHeight : 0;
    if (pt.y < top || pt.x < 0 || pt.x >= m_cxClient)
        return nullptr;
    for (CBCGPProp* p : m_lstVisible) {
        if (!p->m_Rect.PtInRect(pt))
            continue;
        if (pnArea) {
            const int indent = m_nRowHeight;
            const int level = p->GetHierarchyLevel();
            const int text = TextIndent(level);
            if (p->IsGroup() && pt.x >= text - indent && pt.x < text)
                *pnArea = ClickExpandBox;
            else if (!p->HasValueField() || pt.x < GetLeftColumnWidth())
                *pnArea = ClickName;
            else if (p == m_pSel && p->GetButtonRect().PtInRect(pt))
                *pnArea = ClickButton;
            else
                *pnArea = ClickValue;
        }
        return p;
    }
    return nullptr;
}

// ---- Input

int CBCGPPropList::TextIndent(int nLevel) const {
    // Lines of the first two levels start after the margin that holds the expand boxes.
    return std::max(nLevel, 1) * m_nRowHeight;
}

bool CBCGPPropList::HitTestSplitter(CPoint point) const {
    const int split = GetLeftColumnWidth();
    if (point.x < split - 2 || point.x > split + 2 || point.y < 0)
        return false;
    if (m_bHeaderCtrl && point.y < m_nRowHeight)
        return true;
    CBCGPProp* p = HitTest(point);
    return p && p->HasValueField();
}

bool CBCGPPropList::OnMouseMove(CPoint point) {
    if (!m_bTrackSplitter)
        return false;
    const int width = m_cxClient;
    SetLeftColumnWidth(std::clamp(static_cast<int>(point.x), 2 * m_nRowHeight,
                                  std::max(width - 2 * m_nRowHeight, 2 * m_nRowHeight)));
    return true;
}

void CBCGPPropList::OnLButtonUp(CPoint) {
    m_bTrackSplitter = false;
}

void CBCGPPropList::OnLButtonDown(CPoint point) {
    if (HitTestSplitter(point)) {
        // The column line is dragged; an edit in progress ends first.
        if (EndEditItem(true)) {
            m_nLeftColumnWidth = GetLeftColumnWidth();
            m_bTrackSplitter = true;
        }
        return;
    }
    ClickArea area = ClickNone;
    CBCGPProp* p = HitTest(point, &area);
    if (!p)
        return;
    if (area == ClickExpandBox) {
        p->Expand(!p->IsExpanded());
        return;
    }
    if (!SetCurSel(p))
        return;
    if ((area == ClickValue || area == ClickButton) && p->HasValueField()) {
        if (EditItem(p, &point) && area == ClickButton && HasProp(p))
            p->OnClickButton(point);
    }
}

void CBCGPPropList::OnLButtonDblClk(CPoint point) {
    ClickArea area = ClickNone;
    CBCGPProp* p = HitTest(point, &area);
    if (p && p->IsGroup() && area == ClickName)
        p->Expand(!p->IsExpanded());
}

bool CBCGPPropList::MoveSelection(int nDelta) {
    if (m_lstVisible.empty())
        return false;
    int index = IndexOfVisible(m_pSel);
    index =
        index < 0 ? 0 : std::clamp(index + nDelta, 0, static_cast<int>(m_lstVisible.size()) - 1);
    CBCGPProp* p = m_lstVisible[static_cast<size_t>(index)];
    if (!SetCurSel(p))
        return false;
    EnsureVisible(p);
    return true;
}

bool CBCGPPropList::OnKeyDown(UINT nChar) {
    const int page = std::max(GetPageLines() - 1, 1);
    switch (nChar) {
    case VK_UP:
        return MoveSelection(-1);
    case VK_DOWN:
        return MoveSelection(1);
    case VK_PRIOR:
        return MoveSelection(-page);
    case VK_NEXT:
        return MoveSelection(page);
    case VK_HOME:
        return MoveSelection(-static_cast<int>(m_lstVisible.size()));
    case VK_END:
        return MoveSelection(static_cast<int>(m_lstVisible.size()));
    case VK_LEFT:
        if (!m_pSel)
            return false;
        if (m_pSel->IsGroup() && m_pSel->IsExpanded())
            m_pSel->Expand(false);
        else if (m_pSel->GetParent())
            SetCurSel(m_pSel->GetParent());
        return true;
    case VK_RIGHT:
        if (!m_pSel || !m_pSel->IsGroup())
            return false;
        m_pSel->Expand(true);
        return true;
    case VK_RETURN:
    case VK_F2:
        if (m_pEdit)
            return nChar == VK_RETURN ? EndEditItem(true) : true;
        if (!m_pSel)
            return false;
        if (!m_pSel->HasValueField()) {
            m_pSel->Expand(!m_pSel->IsExpanded());
            return true;
        }
        return EditItem(m_pSel);
    case VK_F4: {
        CBCGPProp* p = m_pSel;
        if (!p || !p->HasButton() || !EditItem(p) || !HasProp(p))
            return false;
        p->OnClickButton(p->GetButtonRect().Width()
                             ? CPoint(p->GetButtonRect().left, p->GetButtonRect().top)
                             : CPoint());
        return true;
    }
    case VK_ESCAPE:
        return m_pEdit && EndEditItem(false);
    default:
        return false;
    }
}

bool CBCGPPropList::OnChar(UINT nChar) {
    CBCGPProp* p = m_pSel;
    if (!p)
        return false;
    if (!p->HasValueField()) {
        if (nChar == '+' || nChar == '-') {
            p->Expand(nChar == '+');
            return true;
        }
        return false;
    }
    if (!p->IsEnabled())
        return false;
    if (!p->IsInPlaceEditing() && !EditItem(p))
        return false;
    return HasProp(p) && p->PushChar(nChar);
}

// ---- Notifications

void CBCGPPropList::OnPropertyChanged(CBCGPProp* pProp) const {
    if (m_onPropertyChanged)
        m_onPropertyChanged(pProp);
    if (m_pPeer)
        m_pPeer->OnPropertyChanged(pProp);
}

void CBCGPPropList::OnChangeSelection(CBCGPProp* pNewSel, CBCGPProp* pOldSel) {
    if (m_onSelectionChanged)
        m_onSelectionChanged(pNewSel, pOldSel);
}

// ---- Drawing

void CBCGPPropList::DrawExpandBox(CDC* pDC, const CRect& cell, bool bExpanded) {
    const int size = 9;
    const int x = cell.left + (cell.Width() - size) / 2;
    const int y = cell.top + (cell.Height() - size) / 2;
    CRect box(x, y, x + size, y + size);
    pDC->FillSolidRect(box, RGB(255, 255, 255));
    pDC->FrameRect(box, CPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    const CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    pDC->DrawLine(x + 2, y + size / 2, x + size - 2, y + size / 2, pen);
    if (!bExpanded)
        pDC->DrawLine(x + size / 2, y + 2, x + size / 2, y + size - 2, pen);
}

void CBCGPPropList::DrawButton(CDC* pDC, const CRect& rect) {
    pDC->FillSolidRect(rect, GetSysColor(COLOR_BTNFACE));
    pDC->FrameRect(rect, CPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    const POINT arrow[3] = {{cx - 3, cy - 1}, {cx + 4, cy - 1}, {cx, cy + 3}};
    pDC->FillPolygon(arrow, 3, RGB(0, 0, 0));
}

void CBCGPPropList::DrawHeader(CDC* pDC) {
    const CRect header = GetHeaderRect();
    if (header.IsRectEmpty())
        return;
    pDC->FillSolidRect(header, GetSysColor(COLOR_BTNFACE));
    const CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    const int split = GetLeftColumnWidth();
    pDC->DrawLine(header.left, header.bottom - 1, header.right, header.bottom - 1, shadow);
    pDC->DrawLine(split, header.top, split, header.bottom, shadow);
    const UINT flags = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    const CFont* font = m_bFontSet ? &m_font : nullptr;
    pDC->DrawText(m_strHeader[0], CRect(4, header.top, split - 2, header.bottom), flags, font,
                  GetSysColor(COLOR_BTNTEXT));
    pDC->DrawText(m_strHeader[1], CRect(split + 4, header.top, header.right - 2, header.bottom),
                  flags, font, GetSysColor(COLOR_BTNTEXT));
}

void CBCGPPropList::DrawLine(CDC* pDC, CBCGPProp* pProp) {
    const CBCGPVisualManager* look = CBCGPVisualManager::GetInstance();
    const CRect r = pProp->m_Rect;
    const int indent = m_nRowHeight;
    const int text = TextIndent(pProp->GetHierarchyLevel());
    const bool selected = pProp == m_pSel;
    const COLORREF groupBack = look->GetPropListGroupColor();
    const COLORREF lineColor = look->GetPropListLineColor();
    const CFont* regular = m_bFontSet ? &m_font : nullptr;
    const CFont* bold = m_bFontSet ? &m_fontBold : nullptr;
    const COLORREF selBack = m_bFocused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
    const COLORREF selText =
        m_bFocused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);

    if (!pProp->HasValueField()) {
        pDC->FillSolidRect(r, m_bVSDotNetLook ? groupBack : GetSysColor(COLOR_WINDOW));
        if (pProp->GetSubItemsCount() > 0)
            DrawExpandBox(pDC, CRect(text - indent, r.top, text, r.bottom), pProp->IsExpanded());
        CRect caption(std::min(text, static_cast<int>(r.right)), r.top, r.right, r.bottom);
        if (selected)
            pDC->FillSolidRect(caption, selBack);
        m_pDrawFont = bold;
        m_clrDrawText = selected             ? selText
                        : pProp->IsEnabled() ? (m_bVSDotNetLook ? look->GetPropListGroupTextColor()
                                                                : GetSysColor(COLOR_WINDOWTEXT))
                                             : GetSysColor(COLOR_GRAYTEXT);
        pProp->OnDrawName(pDC, caption);
        if (m_bVSDotNetLook)
            pDC->DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1,
                          CPen(PS_SOLID, 1, lineColor));
    } else {
        const int split = GetLeftColumnWidth();
        pDC->FillSolidRect(r, GetSysColor(COLOR_WINDOW));
        if (m_bVSDotNetLook)
            pDC->FillSolidRect(CRect(r.left, r.top, std::min(indent, split), r.bottom), groupBack);
        CRect name(std::min(text, split), r.top, split, r.bottom);
        if (selected)
            pDC->FillSolidRect(name, selBack);
        if (pProp->GetSubItemsCount() > 0)
            DrawExpandBox(pDC, CRect(text - indent, r.top, text, r.bottom), pProp->IsExpanded());
        m_pDrawFont = regular;
        m_clrDrawText = selected             ? selText
                        : pProp->IsEnabled() ? GetSysColor(COLOR_WINDOWTEXT)
                                             : GetSysColor(COLOR_GRAYTEXT);
        pProp->OnDrawName(pDC, name);
        const CPen line(PS_SOLID, 1, m_bVSDotNetLook ? lineColor : GetSysColor(COLOR_BTNFACE));
        pDC->DrawLine(split, r.top, split, r.bottom, line);
        pDC->DrawLine(m_bVSDotNetLook ? std::min(indent, split) : r.left, r.bottom - 1, r.right,
                      r.bottom - 1, line);
        m_pDrawFont = regular;
        m_clrDrawText =
            pProp->IsEnabled() ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
        const CRect value = pProp->GetValueRect();
        if (!value.IsRectEmpty())
            pProp->OnDrawValue(pDC, value);
        if ((selected || pProp == m_pEdit) && pProp->HasButton())
            DrawButton(pDC, pProp->GetButtonRect());
    }
    m_pDrawFont = nullptr;
    m_clrDrawText = 0;
}

void CBCGPPropList::OnDraw(CDC* pDC) {
    const CRect client(0, 0, m_cxClient, m_cyClient);
    pDC->FillSolidRect(client, GetSysColor(COLOR_WINDOW));
    const int top = m_bHeaderCtrl ? m_nRowHeight : 0;
    for (CBCGPProp* p : m_lstVisible) {
        if (p->m_Rect.bottom <= top || p->m_Rect.top >= client.bottom)
            continue;
        DrawLine(pDC, p);
    }
    DrawHeader(pDC);
}
