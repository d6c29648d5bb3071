// The toolbar: buttons of a toolbar resource (command ids and an image strip), docked at
// the top of the frame. A menu button shows a drop-down arrow; opening it builds the
// drop-down from the button's menu, shows it to the frame (OnShowPopupMenu) and sends the
// chosen command to the frame.
#pragma once

#include "platform/dockkit/core/BCGPPopupMenu.h"
#include "platform/dockkit/wx/BCGPBaseControlBar.h"
#include "platform/gdi/wx/gtk/WxWidgetPort.h"

#include <wx/aui/auibar.h>
#include <wx/bitmap.h>

#include <memory>
#include <string>
#include <vector>

// Pixels of this colour in a toolbar's image strip are not drawn.
constexpr COLORREF kToolbarTransparentColor = RGB(255, 0, 255);

class CBCGPToolBar : public wxAuiToolBar, public CBCGPBaseControlBar {
public:
    CBCGPToolBar() = default;
    ~CBCGPToolBar() override;

    bool CreateEx(wxWindow* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                  CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                  CRect rcBorders = CRect(1, 1, 1, 1), UINT nID = AFX_IDW_TOOLBAR);
    // The buttons of a toolbar resource: command ids in order, ID_SEPARATOR for a gap, and
    // the images of the buttons (one per non-separator, left to right) in a strip, whose
    // kToolbarTransparentColor pixels are the background.
    // Afterwards BCGM_RESETTOOLBAR with uiResID goes to the frame.
    bool LoadToolBar(UINT uiResID, const std::vector<UINT>& buttons, const wxBitmap& images,
                     const wxSize& imageSize = wxSize(16, 15));

    // Replaces the buttons with the command by copies of button; how many were replaced.
    int ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button, bool bAllButtons = false);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    CBCGPToolbarButton* GetButton(int nIndex) const;
    int CommandToIndex(UINT uiCmd) const;
    // Opens the drop-down of the menu button with the command; false when there is none or
    // the frame refused it. Returns when the menu has closed.
    bool OpenDropDown(UINT uiCmd);

    // The image a command has on any toolbar (-1: none).
    static int GetCommandImage(UINT uiCmd);
    // The prompt of a command, "status text\ntool tip", as the string table has it.
    static void SetCommandPrompt(UINT uiCmd, const std::string& strPrompt);
    static std::string GetCommandPrompt(UINT uiCmd);
    // Buttons are not customised here.
    static bool IsCustomizeMode() { return false; }

    wxWindow* GetBarWindow() override { return this; }
    bool IsVisible() const override;
    void ShowControlBar(bool bShow, bool bDelay, bool bActivate) override;

private:
    void Rebuild();
    void OnDropDown(wxAuiToolBarEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);
    // Lights the button under the pointer, or none. The bar misses the pointer's leaving
    // while a drop-down holds the pointer, or while a window that a button opened covers or
    // disables the bar, and would keep the button lit.
    void LightButtonUnderPointer();
    // The status bar's message pane shows the prompt of the button under the mouse (0: none).
    void ShowPrompt(UINT uiCmd);
    UINT m_uiPromptCmd = 0;
    // Each button's tip shown at the button.
    std::unique_ptr<CWxPlacedToolTips> m_tips;

    std::vector<std::unique_ptr<CBCGPToolbarButton>> m_buttons;
    std::vector<wxBitmap> m_images;
};
