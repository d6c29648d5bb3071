/*
 * Keeps toolbar buttons and pop-up menus as plain data that the frame can change before a menu
 * opens. CBCGPPopupMenu copies a CMenu's items into CBCGPToolbarMenuButton objects, which its
 * CBCGPPopupMenuBar owns through unique_ptr. Callers insert, remove and look up items by index or
 * command, and ToMenu builds a CMenu from them again. CreateCopy is virtual so that copies keep
 * their derived type.
 */
#include "platform/dockkit/core/BCGPPopupMenu.h"

CBCGPToolbarButton::CBCGPToolbarButton(UINT uiID, int iImage, const std::string& strText,
                                       bool bUserButton, bool bLocked)
    : m_nID(uiID), m_strText(strText), m_bUserButton(bUserButton), m_bLocked(bLocked),
      m_iImage(iImage) {}

std::unique_ptr<CBCGPToolbarButton> CBCGPToolbarButton::CreateCopy() const {
    // The copy carries every field, including the image.
    return std::make_unique<CBCGPToolbarButton>(*this);
}

// A separator has id 0 and no text; only its style bit marks it.
CBCGPToolbarButton CBCGPToolbarButton::Separator() {
    CBCGPToolbarButton b;
    b.m_nStyle = TBBS_SEPARATOR;
    return b;
}

CBCGPToolbarMenuButton::CBCGPToolbarMenuButton(UINT uiID, const CMenu* pMenu, int iImage,
                                               const std::string& strText, bool bUserButton)
    : CBCGPToolbarButton(uiID, iImage, strText, bUserButton) {
    // A null menu leaves the drop-down with no items.
    if (pMenu)
        m_items = pMenu->GetItems();
}

std::unique_ptr<CBCGPToolbarButton> CBCGPToolbarMenuButton::CreateCopy() const {
    return std::make_unique<CBCGPToolbarMenuButton>(*this);
}

CBCGPToolbarButton* CBCGPPopupMenuBar::GetButton(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_buttons[static_cast<size_t>(nIndex)].get();
}

int CBCGPPopupMenuBar::CommandToIndex(UINT nID) const {
    // Separators are skipped even when their id matches, and the first match wins.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (!m_buttons[i]->IsSeparator() && m_buttons[i]->m_nID == nID)
            return static_cast<int>(i);
    return -1;
}

CBCGPPopupMenu::CBCGPPopupMenu(const CMenu& menu, const CBCGPToolbarMenuButton* pParentButton)
    : m_pParentButton(pParentButton) {
    for (const CMenu::Item& item : menu.GetItems()) {
        if (item.nFlags & MF_SEPARATOR) {
            InsertSeparator();
            continue;
        }
        // Each item becomes a menu button with no drop-down items of its own and image -1.
        CBCGPToolbarMenuButton button(item.nID, nullptr, -1, item.text);
        if (item.nFlags & MF_GRAYED)
            button.m_nStyle |= TBBS_DISABLED;
        if (item.nFlags & MF_CHECKED)
            button.m_nStyle |= TBBS_CHECKED;
        InsertItem(button);
    }
}

void CBCGPPopupMenu::RemoveAllItems() {
    m_bar.m_buttons.clear();
}

int CBCGPPopupMenu::Insert(std::unique_ptr<CBCGPToolbarButton> button, int iInsertAt) {
    const int count = m_bar.GetCount();
    // Accepts -1 or any index from 0 to count; passing count also appends.
    if (iInsertAt < -1 || iInsertAt > count)
        return -1;
    const int at = iInsertAt == -1 ? count : iInsertAt;
    m_bar.m_buttons.insert(m_bar.m_buttons.begin() + at, std::move(button));
    return at;
}

int CBCGPPopupMenu::InsertItem(const CBCGPToolbarMenuButton& button, int iInsertAt) {
    // Stores a copy, so the caller's button can go out of scope.
    return Insert(button.CreateCopy(), iInsertAt);
}

int CBCGPPopupMenu::InsertSeparator(int iInsertAt) {
    return Insert(CBCGPToolbarButton::Separator().CreateCopy(), iInsertAt);
}

bool CBCGPPopupMenu::RemoveItem(int iIndex) {
    if (iIndex < 0 || iIndex >= m_bar.GetCount())
        return false;
    m_bar.m_buttons.erase(m_bar.m_buttons.begin() + iIndex);
    return true;
}

CMenu CBCGPPopupMenu::ToMenu() const {
    CMenu menu;
    for (int i = 0; i < m_bar.GetCount(); ++i) {
        const CBCGPToolbarButton* b = m_bar.GetButton(i);
        if (b->IsSeparator()) {
            menu.AppendMenu(MF_SEPARATOR);
            continue;
        }
        UINT flags = MF_STRING;
        // Maps the style bits back to the menu flags the constructor read them from.
        if (b->m_nStyle & TBBS_DISABLED)
            flags |= MF_GRAYED;
        if (b->m_nStyle & TBBS_CHECKED)
            flags |= MF_CHECKED;
        menu.AppendMenu(flags, b->m_nID, b->m_strText.c_str());
    }
    return menu;
}
