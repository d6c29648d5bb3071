// Pop-up menus and menu buttons as the frame sees them before they open.
#include "platform/dockkit/core/BCGPPopupMenu.h"

#include <gtest/gtest.h>

namespace {

// Builds a four-item menu: a plain command at index 0, a separator at index 1, a grayed command at
// index 2 and a plain command at index 3. This lets one menu show how each kind of item is carried
// over.
CMenu EditMenu() {
    CMenu m;
    m.AppendMenu(MF_STRING, 32786, "Move Row Up");
    m.AppendMenu(MF_SEPARATOR);
    m.AppendMenu(MF_STRING | MF_GRAYED, 57637, "&Paste");
    m.AppendMenu(MF_STRING, 32789, "Tabs");
    return m;
}

// The popup copies the menu's items in order, so CommandToIndex(32789) is 3, the position of
// "Tabs". An ID that no command has gives -1. This includes 0, the ID the separator was appended
// with.
TEST(BCGPPopupMenu, TakesTheItemsOfAMenuAndFindsCommands) {
    CBCGPPopupMenu popup(EditMenu());
    EXPECT_EQ(popup.GetMenuItemCount(), 4);
    EXPECT_EQ(popup.GetMenuBar()->CommandToIndex(32789), 3);
    EXPECT_EQ(popup.GetMenuBar()->CommandToIndex(0), -1) << "a separator is no command";
    EXPECT_EQ(popup.GetMenuBar()->CommandToIndex(1), -1);
    EXPECT_TRUE(popup.GetMenuItem(1)->IsSeparator());
    // The MF_GRAYED flag of the source item turns into the TBBS_DISABLED style bit on the popup's
    // item.
    EXPECT_TRUE(popup.GetMenuItem(2)->m_nStyle & TBBS_DISABLED);
    EXPECT_EQ(popup.GetParentButton(), nullptr);
    // Index 4 is one past the last of the four items, so GetMenuItem returns null for it.
    EXPECT_EQ(popup.GetMenuItem(4), nullptr);
}

// Trace: the two appends give indexes 0 and 1. Inserting "first" at 0 makes the order first,
// Portfolio 1, Portfolio 3. Position 9 is past the end, so that insert gives -1. The separator
// goes in at 1 and is then removed again. RemoveItem(5) finds nothing. ToMenu therefore yields
// three items in that order.
TEST(BCGPPopupMenu, ItsItemsCanBeReplacedAndTurnBackIntoAMenu) {
    CBCGPPopupMenu popup(EditMenu());
    popup.RemoveAllItems();
    EXPECT_EQ(popup.GetMenuItemCount(), 0);
    EXPECT_EQ(popup.InsertItem(CBCGPToolbarMenuButton(8192, nullptr, -1, "Portfolio 1")), 0);
    EXPECT_EQ(popup.InsertItem(CBCGPToolbarMenuButton(8194, nullptr, -1, "Portfolio 3")), 1);
    EXPECT_EQ(popup.InsertItem(CBCGPToolbarMenuButton(8193, nullptr, -1, "first"), 0), 0);
    EXPECT_EQ(popup.InsertItem(CBCGPToolbarMenuButton(1, nullptr, -1, "x"), 9), -1);
    EXPECT_EQ(popup.InsertSeparator(1), 1);
    EXPECT_TRUE(popup.RemoveItem(1));
    EXPECT_FALSE(popup.RemoveItem(5));
    popup.SetMaxWidth(300);
    EXPECT_EQ(popup.GetMaxWidth(), 300);
    const CMenu menu = popup.ToMenu();
    ASSERT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_EQ(menu.GetMenuItemID(0), 8193u);
    EXPECT_EQ(menu.GetMenuString(1), "Portfolio 1");
    EXPECT_EQ(menu.GetMenuItemID(2), 8194u);
}

// Sets m_bMenuOnly in the constructor, so the test can see whether CreateCopy carries a flag that
// the base constructor does not set.
class MoveRowButton : public CBCGPToolbarMenuButton {
public:
    MoveRowButton(UINT id, const CMenu* menu, int image, const std::string& text)
        : CBCGPToolbarMenuButton(id, menu, image, text) {
        m_bMenuOnly = true;
    }
};

TEST(BCGPToolbarMenuButton, KeepsACopyOfItsMenuAndCopiesAsAMenuButton) {
    CMenu menu;
    menu.AppendMenu(MF_STRING, 32794, "<TABS>");
    MoveRowButton button(32789, &menu, 10, "Move Row To Tab");
    // The source menu is emptied after the button is built. The button must still report one
    // command, which shows it holds its own copy of the menu's items.
    menu.RemoveAll();
    ASSERT_EQ(button.GetCommands().size(), 1u) << "the menu was copied";
    EXPECT_EQ(button.GetCommands()[0].text, "<TABS>");
    // CreateCopy returns an owning pointer. The cast checks that the copy is still a menu button
    // and keeps the ID, image, text, menu-only flag and commands.
    auto copy = button.CreateCopy();
    auto* menuCopy = dynamic_cast<CBCGPToolbarMenuButton*>(copy.get());
    ASSERT_NE(menuCopy, nullptr);
    EXPECT_EQ(menuCopy->m_nID, 32789u);
    EXPECT_EQ(menuCopy->GetImage(), 10);
    EXPECT_EQ(menuCopy->m_strText, "Move Row To Tab");
    EXPECT_TRUE(menuCopy->m_bMenuOnly);
    EXPECT_EQ(menuCopy->GetCommands().size(), 1u);
}

} // namespace
