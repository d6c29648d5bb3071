/*
 * Lays the lines out as rows from the expansion state, the scroll position, the header and the row
 * height, then hit-tests and draws from that layout into a CDC. AdjustLayout rebuilds the visible
 * list and every line's rectangle; HitTest and OnDraw read only those, so they reflect the state
 * as of its last call. Colours come from the current visual manager and system colours. While a
 * line draws its own name and value, DrawLine lends it the font and text colour through
 * m_pDrawFont and m_clrDrawText and clears them after.
 */
#include "platform/dockkit/core/BCGPPropList.h"

#include "platform/dockkit/core/BCGPVisualManager.h"

#include <algorithm>

// ---- Layout

void CBCGPPropList::CollectVisible(CBCGPProp* pProp) {
    // Parent before its sub items, depth first, so the vector's order is the on-screen order; the
    // sub items of a collapsed line are skipped whole.
    m_lstVisible.push_back(pProp);
    if (pProp->m_bExpanded)
        for (CBCGPProp* p : pProp->m_lstSubItems)
            CollectVisible(p);
}

int CBCGPPropList::GetPageLines() const {
    const int top = m_bHeaderCtrl ? m_nRowHeight : 0;
    // Client height 200, rows of 18, header shown: (200 - 18) / 18 = 10 lines; a client shorter
    // than the header gives 0.
    return std::max((m_cyClient - top) / m_nRowHeight, 0);
}

int CBCGPPropList::GetScrollMax() const {
    // The page counts as at least one line, so a list too short for a single line can still scroll
    // to its last line: 25 lines and a 10-line page give 15; fewer lines than a page give 0.
    return std::max(static_cast<int>(m_lstVisible.size()) - std::max(GetPageLines(), 1), 0);
}

CRect CBCGPPropList::GetHeaderRect() const {
    if (!m_bHeaderCtrl)
        return CRect();
    return CRect(0, 0, m_cxClient, m_nRowHeight);
}

void CBCGPPropList::AdjustLayout() {
    // An explicit stack walks every line, those under collapsed groups too, and empties its
    // rectangle so a hidden line keeps no stale position.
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
    // The visible count may have shrunk (a group collapsed near the end), so the offset is held
    // within the new maximum.
    m_nVertScrollOffset = std::clamp(m_nVertScrollOffset, 0, GetScrollMax());
    const int top = m_bHeaderCtrl ? m_nRowHeight : 0;
    const int width = m_cxClient;
    for (size_t i = 0; i < m_lstVisible.size(); ++i) {
        const int y = top + (static_cast<int>(i) - m_nVertScrollOffset) * m_nRowHeight;
        m_lstVisible[i]->m_Rect = CRect(0, y, width, y + m_nRowHeight);
    }
    // The peer hears of the layout only after every rectangle is set, as the editor follows the
    // edited line's value rectangle.
    if (m_pPeer)
        m_pPeer->OnLayout();
}

void CBCGPPropList::SetScrollPos(int nPos) {
    nPos = std::clamp(nPos, 0, GetScrollMax());
    // An unchanged position costs no relayout and no repaint.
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
    // Scrolled-off lines still hold rectangles under the header band, so points there, and outside
    // the width, are rejected before the rectangles are searched.
    if (pt.y < top || pt.x < 0 || pt.x >= m_cxClient)
        return nullptr;
    for (CBCGPProp* p : m_lstVisible) {
        if (!p->m_Rect.PtInRect(pt))
            continue;
        if (pnArea) {
            // The expand box is the one-row-wide cell just left of the text: rows of 18 give x
            // 0..17 at level 1 and 18..35 at level 2. The button counts only on the current line;
            // otherwise a point is a name left of the column line, or anywhere on a line with no
            // value field, and a value to its right.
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

// ---- Hit-testing

int CBCGPPropList::TextIndent(int nLevel) const {
    // Lines of the first two levels start after the margin that holds the expand boxes.
    return std::max(nLevel, 1) * m_nRowHeight;
}

bool CBCGPPropList::HitTestSplitter(CPoint point) const {
    const int split = GetLeftColumnWidth();
    // A band five pixels wide around the column line.
    if (point.x < split - 2 || point.x > split + 2 || point.y < 0)
        return false;
    // In the header the band always counts; below it only on a line that shows a value column.
    if (m_bHeaderCtrl && point.y < m_nRowHeight)
        return true;
    CBCGPProp* p = HitTest(point);
    return p && p->HasValueField();
}

// ---- Drawing

void CBCGPPropList::DrawExpandBox(CDC* pDC, const CRect& cell, bool bExpanded) {
    const int size = 9;
    // A 9-pixel box centred in the cell; the horizontal stroke draws a minus, and a collapsed line
    // also gets the vertical one to make a plus.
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
    // A small downward triangle centred on the button.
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
    // Null when SetFont was never called.
    const CFont* font = m_bFontSet ? &m_font : nullptr;
    // Each caption sits 4 pixels in and is cut with an ellipsis at the column line or the right
    // edge.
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
    // The current line shows the highlight colours only while the list has the focus, button face
    // otherwise.
    const COLORREF selBack = m_bFocused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
    const COLORREF selText =
        m_bFocused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);

    if (!pProp->HasValueField()) {
        pDC->FillSolidRect(r, m_bVSDotNetLook ? groupBack : GetSysColor(COLOR_WINDOW));
        if (pProp->GetSubItemsCount() > 0)
            DrawExpandBox(pDC, CRect(text - indent, r.top, text, r.bottom), pProp->IsExpanded());
        // The caption starts at the text indent but never past the row's right end, so a deep line
        // cannot give an inverted rectangle.
        CRect caption(std::min(text, static_cast<int>(r.right)), r.top, r.right, r.bottom);
        if (selected)
            pDC->FillSolidRect(caption, selBack);
        // Set before OnDrawName, which reads them back through GetDrawFont and GetDrawTextColor.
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
        // The same cut keeps the name cell from inverting when the indent passes the column line.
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
        // In the VS.NET look the bottom rule starts after the shaded margin.
        pDC->DrawLine(m_bVSDotNetLook ? std::min(indent, split) : r.left, r.bottom - 1, r.right,
                      r.bottom - 1, line);
        m_pDrawFont = regular;
        // The value takes no selection colour: only enabled or grey.
        m_clrDrawText =
            pProp->IsEnabled() ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
        // A shown button takes the right end of the value column: the value is drawn beside
        // it, not under it (a right-aligned value would lose its end).
        const bool button = (selected || pProp == m_pEdit) && pProp->HasButton();
        CRect value = pProp->GetValueRect();
        if (button)
            value.right = pProp->GetButtonRect().left;
        if (!value.IsRectEmpty())
            pProp->OnDrawValue(pDC, value);
        if (button)
            DrawButton(pDC, pProp->GetButtonRect());
    }
    // Cleared so the getters give null and 0 outside a line's drawing.
    m_pDrawFont = nullptr;
    m_clrDrawText = 0;
}

void CBCGPPropList::OnDraw(CDC* pDC) {
    const CRect client(0, 0, m_cxClient, m_cyClient);
    // The background first, then the lines, then the header last, so it covers any line scrolled
    // partly under it.
    pDC->FillSolidRect(client, GetSysColor(COLOR_WINDOW));
    const int top = m_bHeaderCtrl ? m_nRowHeight : 0;
    for (CBCGPProp* p : m_lstVisible) {
        // Lines wholly under the header or below the client area are skipped.
        if (p->m_Rect.bottom <= top || p->m_Rect.top >= client.bottom)
            continue;
        DrawLine(pDC, p);
    }
    DrawHeader(pDC);
}
