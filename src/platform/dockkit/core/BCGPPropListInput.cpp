/*
 * Turns the window's mouse and key events into list actions: dragging the column line, expanding
 * and collapsing lines, moving the current line, and opening, committing or dropping the in-place
 * edit. Every change of the current line goes through SetCurSel, which can refuse while an edit
 * will not end, and the handler then stops. After a call that may run a line's own code
 * (EditItem), HasProp checks that the line is still in the list before it is touched again.
 */
#include "platform/dockkit/core/BCGPPropList.h"

#include <algorithm>

// ---- Input

bool CBCGPPropList::OnMouseMove(CPoint point) {
    // Only a drag started in OnLButtonDown moves the column line; otherwise the move is left to
    // the window.
    if (!m_bTrackSplitter)
        return false;
    const int width = m_cxClient;
    // Keeps the column line two rows from each edge: with rows of 18 and a width of 300, x is held
    // in 36..264. Below a width of 72 the upper bound is raised to 36 so the clamp's range never
    // inverts.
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
            // Turns a stored -1 (half the width) into the pixel width it gives now, before the
            // drag changes it.
            m_nLeftColumnWidth = GetLeftColumnWidth();
            m_bTrackSplitter = true;
        }
        return;
    }
    ClickArea area = ClickNone;
    CBCGPProp* p = HitTest(point, &area);
    if (!p)
        return;
    // The expand box toggles the line without making it current.
    if (area == ClickExpandBox) {
        p->Expand(!p->IsExpanded());
        return;
    }
    if (!SetCurSel(p))
        return;
    if ((area == ClickValue || area == ClickButton) && p->HasValueField()) {
        // The button's click goes to the line only when the edit opened and the line survived
        // opening it.
        if (EditItem(p, &point) && area == ClickButton && HasProp(p))
            p->OnClickButton(point);
    }
}

void CBCGPPropList::OnLButtonDblClk(CPoint point) {
    ClickArea area = ClickNone;
    CBCGPProp* p = HitTest(point, &area);
    // Only a double click on a group's name toggles it.
    if (p && p->IsGroup() && area == ClickName)
        p->Expand(!p->IsExpanded());
}

bool CBCGPPropList::MoveSelection(int nDelta) {
    if (m_lstVisible.empty())
        return false;
    int index = IndexOfVisible(m_pSel);
    // With no current line any key lands on the first visible line; otherwise the move stops at
    // either end: 10 lines, at index 8, +5 gives 9. Home and End pass the line count so the clamp
    // reaches the first or last line.
    index =
        index < 0 ? 0 : std::clamp(index + nDelta, 0, static_cast<int>(m_lstVisible.size()) - 1);
    CBCGPProp* p = m_lstVisible[static_cast<size_t>(index)];
    if (!SetCurSel(p))
        return false;
    EnsureVisible(p);
    return true;
}

bool CBCGPPropList::OnKeyDown(UINT nChar) {
    // Paging keeps one line of overlap: a 10-line page moves 9; a page of 0 or 1 line still moves
    // 1.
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
        // Left collapses an open group, else climbs to the parent; on a top line that is neither,
        // nothing changes but the key is still taken.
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
        // A line without a value field toggles instead of opening an edit.
        if (!m_pSel->HasValueField()) {
            m_pSel->Expand(!m_pSel->IsExpanded());
            return true;
        }
        return EditItem(m_pSel);
    case VK_F4: {
        CBCGPProp* p = m_pSel;
        if (!p || !p->HasButton() || !EditItem(p) || !HasProp(p))
            return false;
        // The button's top-left corner stands for the click; a button of zero width gets (0, 0).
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
        // On lines without a value field only '+' and '-' are taken, to expand and collapse.
        if (nChar == '+' || nChar == '-') {
            p->Expand(nChar == '+');
            return true;
        }
        return false;
    }
    if (!p->IsEnabled())
        return false;
    // An editor already open takes the character; otherwise an edit is started first.
    if (!p->IsInPlaceEditing() && !EditItem(p))
        return false;
    return HasProp(p) && p->PushChar(nChar);
}
