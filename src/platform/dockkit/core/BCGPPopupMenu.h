// Toolbar buttons and the pop-up menus of the kit, as data: the menu bar's pop-ups and a
// toolbar button's drop-down are handed to the frame as a CBCGPPopupMenu before they open,
// so that it can change their items.
#pragma once

#include "platform/dockkit/core/BCGPTypes.h"

#include <memory>
#include <string>
#include <vector>

constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_DISABLED = 0x0004;
constexpr UINT TBBS_CHECKED = 0x0008;

class CBCGPToolbarButton {
public:
    CBCGPToolbarButton() = default;
    CBCGPToolbarButton(UINT uiID, int iImage, const std::string& strText = std::string(),
                       bool bUserButton = false, bool bLocked = false);
    virtual ~CBCGPToolbarButton() = default;

    // The kit keeps its own copies of the buttons it is given.
    virtual std::unique_ptr<CBCGPToolbarButton> CreateCopy() const;

    static CBCGPToolbarButton Separator();
    bool IsSeparator() const { return (m_nStyle & TBBS_SEPARATOR) != 0; }
    int GetImage() const { return m_iImage; }
    void SetImage(int iImage) { m_iImage = iImage; }

    UINT m_nID = 0;
    UINT m_nStyle = 0;
    std::string m_strText;
    bool m_bUserButton = false;
    bool m_bLocked = false;

protected:
    int m_iImage = -1;
};

// A button with a drop-down menu. Its menu is copied from the one it is made with.
class CBCGPToolbarMenuButton : public CBCGPToolbarButton {
public:
    CBCGPToolbarMenuButton() = default;
    // pMenu may be null (no items); a sub-menu is not kept.
    CBCGPToolbarMenuButton(UINT uiID, const CMenu* pMenu, int iImage,
                           const std::string& strText = std::string(), bool bUserButton = false);
    std::unique_ptr<CBCGPToolbarButton> CreateCopy() const override;

    // The drop-down's items: command ids and texts (id 0 with MF_SEPARATOR for a line).
    const std::vector<CMenu::Item>& GetCommands() const { return m_items; }
    void SetCommands(const std::vector<CMenu::Item>& items) { m_items = items; }

    // On a toolbar: a separate arrow opens the menu and the face sends the command; with
    // m_bMenuOnly the whole button opens the menu.
    bool m_bDrawDownArrow = true;
    bool m_bMenuOnly = false;

private:
    std::vector<CMenu::Item> m_items;
};

class CBCGPPopupMenu;

// The items of a pop-up menu.
class CBCGPPopupMenuBar {
public:
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    CBCGPToolbarButton* GetButton(int nIndex) const;
    // Index of the first item with the command, or -1.
    int CommandToIndex(UINT nID) const;

private:
    friend class CBCGPPopupMenu;
    std::vector<std::unique_ptr<CBCGPToolbarButton>> m_buttons;
};

class CBCGPPopupMenu {
public:
    CBCGPPopupMenu() = default;
    // The items of a menu; pParentButton is the toolbar button whose drop-down this is.
    explicit CBCGPPopupMenu(const CMenu& menu,
                            const CBCGPToolbarMenuButton* pParentButton = nullptr);

    CBCGPPopupMenuBar* GetMenuBar() { return &m_bar; }
    const CBCGPPopupMenuBar* GetMenuBar() const { return &m_bar; }
    int GetMenuItemCount() const { return m_bar.GetCount(); }
    CBCGPToolbarButton* GetMenuItem(int nIndex) const { return m_bar.GetButton(nIndex); }

    void RemoveAllItems();
    // Inserts a copy; -1 appends. The index it took, or -1 when out of range.
    int InsertItem(const CBCGPToolbarMenuButton& button, int iInsertAt = -1);
    int InsertSeparator(int iInsertAt = -1);
    bool RemoveItem(int iIndex);

    // Widest the menu may be, in pixels (0: no limit); longer texts are shortened.
    void SetMaxWidth(int nMaxWidth) { m_nMaxWidth = nMaxWidth < 0 ? 0 : nMaxWidth; }
    int GetMaxWidth() const { return m_nMaxWidth; }

    // Null for the menu bar's pop-ups.
    const CBCGPToolbarMenuButton* GetParentButton() const { return m_pParentButton; }
    void SetParentButton(const CBCGPToolbarMenuButton* pButton) { m_pParentButton = pButton; }

    // Back to a menu (the window layer shows that).
    CMenu ToMenu() const;

private:
    int Insert(std::unique_ptr<CBCGPToolbarButton> button, int iInsertAt);

    CBCGPPopupMenuBar m_bar;
    int m_nMaxWidth = 0;
    const CBCGPToolbarMenuButton* m_pParentButton = nullptr;
};
