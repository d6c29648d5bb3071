/*
 * Builds an AUI toolbar from a list of command ids and an image strip, keeping process-wide tables
 * of cut images, each command's image index and each command's prompt text. LoadToolBar cuts one
 * image per non-separator button in order and stores button objects in m_buttons. Rebuild then
 * clears and re-adds the toolkit's tools from those objects and resizes the dock pane. Pointer
 * movement over a button shows the status part of its prompt in the frame, and a click or leaving
 * the bar clears it. Menu buttons open a popup below the button once the press is handled, and the
 * chosen command goes to the dock frame.
 */
#include "platform/dockkit/wx/BCGPToolBar.h"

#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPEvents.h"
#include "platform/dockkit/wx/BCGPFrameWnd.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <map>

// Processed by LoadToolBar after the tools are rebuilt, with the resource id as its int.
wxDEFINE_EVENT(BCGM_RESETTOOLBAR, wxCommandEvent);

namespace {

// The kit's image table: the images of every toolbar loaded, and each command's image.
std::vector<wxBitmap>& ImageTable() {
    // Shared by every toolbar and only ever grows: each LoadToolBar appends its images, so loading
    // the same strip twice adds copies, and an index held by a button or CommandImages stays
    // valid.
    static std::vector<wxBitmap> images;
    return images;
}

// The image last loaded for each command id; a command on two toolbars keeps the image of the one
// loaded later.
std::map<UINT, int>& CommandImages() {
    static std::map<UINT, int> images;
    return images;
}

std::map<UINT, std::string>& Prompts() {
    static std::map<UINT, std::string> prompts;
    return prompts;
}

// A prompt is the status text, a newline, then the tooltip text. With tip the part after the first
// newline is returned, or the whole prompt when it has none; without tip, the part before it. For
// "Open a file\nOpen" that gives "Open" and "Open a file".
wxString PromptPart(UINT cmd, bool tip) {
    const std::string prompt = CBCGPToolBar::GetCommandPrompt(cmd);
    const size_t nl = prompt.find('\n');
    if (tip)
        return wxString::FromUTF8(nl == std::string::npos ? prompt : prompt.substr(nl + 1));
    return wxString::FromUTF8(prompt.substr(0, nl));
}

} // namespace

// -1 when no toolbar has loaded an image for the command.
int CBCGPToolBar::GetCommandImage(UINT uiCmd) {
    auto it = CommandImages().find(uiCmd);
    return it == CommandImages().end() ? -1 : it->second;
}

void CBCGPToolBar::SetCommandPrompt(UINT uiCmd, const std::string& strPrompt) {
    Prompts()[uiCmd] = strPrompt;
}

std::string CBCGPToolBar::GetCommandPrompt(UINT uiCmd) {
    auto it = Prompts().find(uiCmd);
    return it == Prompts().end() ? std::string() : it->second;
}

// The tip object, whose callback reads this bar's tools, is released before the bar leaves its
// frame.
CBCGPToolBar::~CBCGPToolBar() {
    m_tips.reset();
    DetachFromFrame();
}

// Fails on a null parent or a second Create. Only CBRS_GRIPPER in dwStyle changes the toolkit
// style; the rect is not used.
bool CBCGPToolBar::CreateEx(wxWindow* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) {
    if (!pParentWnd || GetHandle())
        return false;
    long style = wxAUI_TB_DEFAULT_STYLE;
    if (dwStyle & CBRS_GRIPPER)
        style |= wxAUI_TB_GRIPPER;
    if (!wxAuiToolBar::Create(pParentWnd, BCGPWindowId(nID), wxDefaultPosition, wxDefaultSize,
                              style))
        return false;
    AttachToFrame(CBCGPFrameWnd::Of(pParentWnd), nID, dwStyle);
    Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CBCGPToolBar::OnDropDown, this);
    Bind(wxEVT_MOTION, &CBCGPToolBar::OnMouseMove, this);
    // A pointer that jumps onto a button brings no motion, only the entering.
    Bind(wxEVT_ENTER_WINDOW, &CBCGPToolBar::OnMouseMove, this);
    Bind(wxEVT_LEAVE_WINDOW, &CBCGPToolBar::OnMouseLeave, this);
    // A click on a button ends its prompt: the window the command opens may cover the bar,
    // and the bar then never sees the pointer leave.
    Bind(wxEVT_TOOL, [this](wxCommandEvent& event) {
        // After the command has run, the hover state is set again from where the pointer really
        // is.
        ShowPrompt(0);
        event.Skip();
        CallAfter([this] { LightButtonUnderPointer(); });
    });
    // The bar is one window whose tip text changes with the button under the pointer: each
    // button's tip is placed at the button.
    m_tips = std::make_unique<CWxPlacedToolTips>(
        this, [this](const wxPoint& at, wxString& text, wxRect& area) {
            // No tip over a gap, a separator, a tool without short help or one with an empty
            // rectangle; otherwise the tip's area is the tool's rectangle.
            wxAuiToolBarItem* item = FindToolByPosition(at.x, at.y);
            if (!item || item->GetKind() == wxITEM_SEPARATOR || item->GetShortHelp().empty())
                return false;
            area = GetToolRect(item->GetId());
            if (area.IsEmpty())
                return false;
            text = item->GetShortHelp();
            return true;
        });
    return true;
}

bool CBCGPToolBar::LoadToolBar(UINT uiResID, const std::vector<UINT>& buttons,
                               const wxBitmap& images, const wxSize& imageSize) {
    // Create must have succeeded first.
    if (!GetHandle() || imageSize.x <= 0 || imageSize.y <= 0)
        return false;
    m_buttons.clear();
    // Whole images in the strip: a 160-pixel strip of 16-pixel images gives 10; leftover pixels
    // are not used.
    const int available = images.IsOk() ? images.GetWidth() / imageSize.x : 0;
    wxImage strip = images.IsOk() ? images.ConvertToImage() : wxImage();
    // Pixels of the kit's transparent colour are the background, unless the strip brings its
    // own transparency.
    if (strip.IsOk() && !strip.HasAlpha() && !strip.HasMask())
        strip.SetMaskColour(GetRValue(kToolbarTransparentColor),
                            GetGValue(kToolbarTransparentColor),
                            GetBValue(kToolbarTransparentColor));
    // next counts only non-separator buttons, so the nth command takes the nth image; later ones
    // get -1 and Rebuild shows a blank. With {A, separator, B} and one image, A takes the image at
    // x 0 and B gets -1.
    int next = 0;
    for (UINT id : buttons) {
        if (id == ID_SEPARATOR) {
            m_buttons.push_back(CBCGPToolbarButton::Separator().CreateCopy());
            continue;
        }
        int image = -1;
        if (next < available) {
            // Clamped so the cut stays inside a strip shorter than imageSize.
            const int height = std::min(imageSize.y, strip.GetHeight());
            ImageTable().push_back(
                wxBitmap(strip.GetSubImage(wxRect(next * imageSize.x, 0, imageSize.x, height))));
            image = static_cast<int>(ImageTable().size()) - 1;
            CommandImages()[id] = image;
        }
        ++next;
        // Each button is made with the tooltip part of its command's prompt.
        m_buttons.push_back(
            std::make_unique<CBCGPToolbarButton>(id, image, PromptPart(id, true).utf8_string()));
    }
    // Set before Rebuild, which sizes its blank image from it.
    SetToolBitmapSize(imageSize);
    Rebuild();
    wxCommandEvent reset(BCGM_RESETTOOLBAR, GetId());
    reset.SetEventObject(this);
    reset.SetInt(static_cast<int>(uiResID));
    ProcessWindowEvent(reset);
    return true;
}

// Indexes count separators too, as m_buttons does.
CBCGPToolbarButton* CBCGPToolBar::GetButton(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_buttons[static_cast<size_t>(nIndex)].get();
}

// The first non-separator button with that id, found by a pass over the buttons; -1 when there is
// none.
int CBCGPToolBar::CommandToIndex(UINT uiCmd) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (!m_buttons[i]->IsSeparator() && m_buttons[i]->m_nID == uiCmd)
            return static_cast<int>(i);
    return -1;
}

// Each match is replaced by a copy of button, so the caller keeps its own; the tools are rebuilt
// only when something was replaced.
int CBCGPToolBar::ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button, bool bAllButtons) {
    int replaced = 0;
    for (auto& b : m_buttons) {
        if (b->IsSeparator() || b->m_nID != uiCmd)
            continue;
        b = button.CreateCopy();
        ++replaced;
        if (!bAllButtons)
            break;
    }
    if (replaced)
        Rebuild();
    return replaced;
}

// The toolkit's tools are made again, all of them, from m_buttons; a 16 by 15 blank stands in when
// no bitmap size is set.
void CBCGPToolBar::Rebuild() {
    ClearTools();
    const wxSize size = GetToolBitmapSize();
    wxBitmap blank(size.x > 0 ? size.x : 16, size.y > 0 ? size.y : 15);
    for (const auto& b : m_buttons) {
        if (b->IsSeparator()) {
            AddSeparator();
            continue;
        }
        const int image = b->GetImage();
        const wxBitmap& bitmap = image >= 0 && image < static_cast<int>(ImageTable().size())
                                     ? ImageTable()[static_cast<size_t>(image)]
                                     : blank;
        const int id = BCGPToWxId(b->m_nID);
        // Without a prompt the button's own text is the tip.
        wxString tip = PromptPart(b->m_nID, true);
        if (tip.empty())
            tip = wxString::FromUTF8(b->m_strText);
        AddTool(id, wxString::FromUTF8(b->m_strText), bitmap, tip);
        SetToolLongHelp(id, PromptPart(b->m_nID, false));
        if (auto* menu = dynamic_cast<const CBCGPToolbarMenuButton*>(b.get()))
            SetToolDropDown(id, menu->m_bDrawDownArrow || menu->m_bMenuOnly);
    }
    Realize();
    // The pane's best size follows the new tools, so the dock manager lays the bar out at its new
    // width.
    if (CBCGPFrameWnd* frame = GetDockFrame()) {
        wxAuiPaneInfo& info = frame->GetDockManager().GetPane(this);
        if (info.IsOk()) {
            info.BestSize(GetBestSize());
            frame->GetDockManager().Update();
        }
    }
}

// A menu-only button opens its menu on any press, others only on their arrow; anything else is
// skipped for the normal click handling.
void CBCGPToolBar::OnDropDown(wxAuiToolBarEvent& event) {
    const int index = CommandToIndex(BCGPFromWxId(event.GetId()));
    auto* button = dynamic_cast<CBCGPToolbarMenuButton*>(GetButton(index));
    if (!button || !(event.IsDropDownClicked() || button->m_bMenuOnly)) {
        event.Skip();
        return;
    }
    const UINT id = button->m_nID;
    // The press is taken here; the menu opens once the mouse is let go.
    CallAfter([this, id] { OpenDropDown(id); });
}

// The frame may veto the menu through PreparePopupMenu, and then false comes back; an empty menu
// returns true without showing. The choice goes as a menu command to the frame, or to the bar when
// it has no frame.
bool CBCGPToolBar::OpenDropDown(UINT uiCmd) {
    auto* button = dynamic_cast<CBCGPToolbarMenuButton*>(GetButton(CommandToIndex(uiCmd)));
    if (!button)
        return false;
    wxMenu menu;
    for (const CMenu::Item& item : button->GetCommands()) {
        if (item.nFlags & MF_SEPARATOR)
            menu.AppendSeparator();
        else
            menu.Append(BCGPToWxId(item.nID), wxString::FromUTF8(item.text))
                ->Enable(!(item.nFlags & MF_GRAYED));
    }
    CBCGPFrameWnd* frame = GetDockFrame();
    if (frame && !frame->PreparePopupMenu(&menu, button))
        return false;
    if (menu.GetMenuItemCount() == 0)
        return true;
    const wxRect rect = GetToolRect(BCGPToWxId(uiCmd));
    const int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(rect.x, rect.GetBottom() + 1));
    // The popup held the pointer while open, so the hover state is set from its position now.
    LightButtonUnderPointer();
    if (chosen != wxID_NONE) {
        wxCommandEvent command(wxEVT_MENU, chosen);
        command.SetEventObject(this);
        if (frame)
            frame->ProcessWindowEvent(command);
        else
            ProcessWindowEvent(command);
    }
    return true;
}

void CBCGPToolBar::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    const wxAuiToolBarItem* item = FindToolByPosition(event.GetX(), event.GetY());
    // Over a gap or separator the prompt is cleared.
    ShowPrompt(item && item->GetKind() != wxITEM_SEPARATOR ? BCGPFromWxId(item->GetId()) : 0);
}

void CBCGPToolBar::OnMouseLeave(wxMouseEvent& event) {
    event.Skip();
    ShowPrompt(0);
}

// Clears the pressed state and lights the enabled, non-separator tool under the pointer, or none
// when the bar is disabled, hidden or the pointer is outside it.
void CBCGPToolBar::LightButtonUnderPointer() {
    wxAuiToolBarItem* under = nullptr;
    if (IsEnabled() && IsShownOnScreen()) {
        const wxPoint at = ScreenToClient(wxGetMousePosition());
        if (GetClientRect().Contains(at))
            under = FindToolByPosition(at.x, at.y);
        if (under && (under->GetKind() == wxITEM_SEPARATOR ||
                      (under->GetState() & wxAUI_BUTTON_STATE_DISABLED)))
            under = nullptr;
    }
    SetPressedItem(nullptr);
    SetHoverItem(under);
}

void CBCGPToolBar::ShowPrompt(UINT uiCmd) {
    // Skips repeat motion over the same button; 0 means no prompt.
    if (uiCmd == m_uiPromptCmd)
        return;
    m_uiPromptCmd = uiCmd;
    auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(this));
    if (!frame)
        return;
    // The frame keeps the message it replaces and puts it back when the help goes.
    if (uiCmd)
        frame->DoGiveHelp(PromptPart(uiCmd, false), true);
    else
        frame->DoGiveHelp(wxEmptyString, false);
}

// The pane's shown flag when the bar is a pane of its dock frame, else the window's own.
bool CBCGPToolBar::IsVisible() const {
    if (CBCGPFrameWnd* frame = GetDockFrame()) {
        wxAuiPaneInfo& info = frame->GetDockManager().GetPane(const_cast<CBCGPToolBar*>(this));
        if (info.IsOk())
            return info.IsShown();
    }
    return IsShown();
}

// With bDelay the frame's layout is left for a later RecalcLayout; without a pane the window
// itself is shown or hidden.
void CBCGPToolBar::ShowControlBar(bool bShow, bool bDelay, bool) {
    CBCGPFrameWnd* frame = GetDockFrame();
    wxAuiPaneInfo* info = frame ? &frame->GetDockManager().GetPane(this) : nullptr;
    if (info && info->IsOk()) {
        info->Show(bShow);
        if (!bDelay)
            frame->RecalcLayout();
    } else {
        Show(bShow);
    }
}
