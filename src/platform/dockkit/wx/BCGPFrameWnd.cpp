/*
 * Implements the kit's main frame on top of wxAUI: creation with the OnCreate hook, the list of
 * registered bars, docks of panes added as wxAUI panes, the View commands for bars, the
 * preparation of pop-up menus, and saving and restoring the workspace layout. Bars register
 * through AttachToFrame and AddControlBar, and each bar keeps a back-pointer to its frame that
 * both sides clear when either one goes. Until Create finishes (m_bCreated), docking changes only
 * record panes, and the single m_dockManager.Update at the end of Create lays them out.
 * m_menuItems remembers, for each menu of the menu bar, what OnShowPopupMenu last made of it, so
 * the next opening starts from the menu's own items. Floating panes of a restored layout wait in
 * m_floatWhenShown, docked, until the frame is first shown.
 */
#include "platform/dockkit/wx/BCGPFrameWnd.h"

#include "platform/dockkit/core/BCGPVisualManager.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPDockingControlBar.h"
#include "platform/dockkit/wx/BCGPStatusBar.h"
#include "platform/dockkit/wx/BCGPToolBar.h"

#include <wx/aui/auibook.h>
#include <wx/aui/dockart.h>
#include <wx/aui/floatpane.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>
#include <set>

namespace {

wxColour Colour(COLORREF c) {
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Copies only the top-level items of the menu, with wx ids turned into command ids; a sub-menu's
// entry is kept as a plain string item and its contents are not copied.
CMenu MenuOf(const wxMenu& menu) {
    CMenu out;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) {
            out.AppendMenu(MF_SEPARATOR);
            continue;
        }
        UINT flags = MF_STRING;
        if (!item->IsEnabled())
            flags |= MF_GRAYED;
        if (item->IsCheckable() && item->IsChecked())
            flags |= MF_CHECKED;
        out.AppendMenu(flags, BCGPFromWxId(item->GetId()),
                       item->GetItemLabel().utf8_string().c_str());
    }
    return out;
}

// The same entries; checks and greying are the update handlers' and may differ.
bool SameItems(const CMenu& a, const CMenu& b) {
    // Compares ids, texts and the separator flag only, so a menu that differs only in checks or
    // greying counts as the same.
    const auto& x = a.GetItems();
    const auto& y = b.GetItems();
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i].nID != y[i].nID || x[i].text != y[i].text ||
            (x[i].nFlags & MF_SEPARATOR) != (y[i].nFlags & MF_SEPARATOR))
            return false;
    return true;
}

} // namespace

// Windows that are not kit frames are only refreshed.
void RedrawFramesInLook() {
    for (wxWindow* w : wxTopLevelWindows) {
        if (auto* frame = dynamic_cast<CBCGPFrameWnd*>(w))
            frame->ApplyVisualManager();
        w->Refresh();
    }
}

// Splits the text at '|' and takes what follows "name=" up to ';' in each part; e.g.
// "layout2|name=a;caption=A|name=b" gives {"a","b"}. A part with no ';' yields the rest of the
// part, because find returns npos and substr clamps the length.
std::vector<std::string> DockLayoutPaneNames(const std::string& layout) {
    std::vector<std::string> names;
    size_t start = 0;
    // The <= lets the last part, after the final '|', be read; an empty text gives one empty part
    // and no names.
    while (start <= layout.size()) {
        size_t end = layout.find('|', start);
        if (end == std::string::npos)
            end = layout.size();
        const std::string part = layout.substr(start, end - start);
        if (part.rfind("name=", 0) == 0)
            names.push_back(part.substr(5, part.find(';') - 5));
        start = end + 1;
    }
    return names;
}

// ---- Bars

CBCGPBaseControlBar::~CBCGPBaseControlBar() {
    // Keeps the frame's bar list free of a bar that no longer exists.
    DetachFromFrame();
}

// Detaching first means a bar sits in at most one frame's list; with a null frame the id and style
// are still set but the bar stays unattached.
void CBCGPBaseControlBar::AttachToFrame(CBCGPFrameWnd* pFrame, UINT nID, DWORD dwStyle) {
    DetachFromFrame();
    m_nBarID = nID;
    m_dwBarStyle = dwStyle;
    if (pFrame)
        pFrame->AddControlBar(this);
}

void CBCGPBaseControlBar::DetachFromFrame() {
    if (m_pDockFrame)
        m_pDockFrame->RemoveControlBar(this);
    m_pDockFrame = nullptr;
}

// ---- Frame

CBCGPFrameWnd* CBCGPFrameWnd::Of(wxWindow* window) {
    // A frame passed in is returned as is; for any other window its top-level parent is used, and
    // null if that is not a kit frame.
    if (auto* frame = dynamic_cast<CBCGPFrameWnd*>(window))
        return frame;
    return window ? dynamic_cast<CBCGPFrameWnd*>(wxGetTopLevelParent(window)) : nullptr;
}

CBCGPFrameWnd::CBCGPFrameWnd() = default;

CBCGPFrameWnd::~CBCGPFrameWnd() {
    // Clears each bar's back-pointer so a bar destroyed after the frame does not call
    // RemoveControlBar on it.
    for (CBCGPBaseControlBar* bar : m_bars)
        bar->m_pDockFrame = nullptr;
    m_bars.clear();
    m_groups.clear();
    m_dockManager.UnInit();
}

bool CBCGPFrameWnd::Create(wxDocManager* pManager, wxFrame* pParent, wxWindowID id,
                           const wxString& title, const wxPoint& pos, const wxSize& size,
                           long style) {
    if (!wxDocParentFrame::Create(pManager, pParent, id, title, pos, size, style))
        return false;
#ifdef __WXGTK__
    // Shown the toolkit's way, the window first maps at its smallest size and only then takes
    // its own: a window manager that places a window when it maps (openbox) centres that small
    // window, then has to push the grown one into the screen's far corner; and the menu bar,
    // laid out in the 2 x 1 pixels the window is first realized with, makes GTK complain on
    // the standard error. Shown at once, it maps at its size where the window manager places it.
    m_deferShow = false;
#endif
    m_dockManager.SetManagedWindow(this);
    // Colours the art before OnCreate; m_bCreated is still false, so no layout update runs yet.
    ApplyVisualManager();
    Bind(wxEVT_MENU_OPEN, &CBCGPFrameWnd::OnMenuOpen, this);
    Bind(wxEVT_MENU_HIGHLIGHT, &CBCGPFrameWnd::OnMenuHighlight, this);
    for (UINT id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        Bind(wxEVT_MENU, &CBCGPFrameWnd::OnViewBar, this, BCGPToWxId(id));
        Bind(wxEVT_UPDATE_UI, &CBCGPFrameWnd::OnUpdateViewBar, this, BCGPToWxId(id));
    }
    Bind(wxEVT_AUI_PANE_CLOSE, &CBCGPFrameWnd::OnPaneClose, this);
    Bind(wxEVT_SIZE, &CBCGPFrameWnd::OnPlacement, this);
    Bind(wxEVT_MOVE, &CBCGPFrameWnd::OnPlacement, this);
    Bind(wxEVT_SHOW, &CBCGPFrameWnd::OnShow, this);
    // Seeds the normal placement in case no size or move event arrives before the layout is saved.
    m_rectNormal = GetRect();
    // On failure the window is destroyed through the base class, so the workspace is never told
    // about a frame whose creation failed.
    if (OnCreate() == -1) {
        m_bStateSaved = true;
        wxDocParentFrame::Destroy();
        return false;
    }
    // From here on, docking and art changes call m_dockManager.Update themselves.
    m_bCreated = true;
    // OnCreate usually chooses the look.
    ApplyVisualManager();
    if (CBCGPWorkspace* workspace = GetWorkspace())
        workspace->OnFrameCreated(this);
    // Lays out every bar and pane that OnCreate docked while updates were still held back.
    m_dockManager.Update();
    return true;
}

bool CBCGPFrameWnd::Destroy() {
    // m_bStateSaved makes repeated Destroy calls hand the frame to OnClosingMainFrame only once.
    if (m_bCreated && !m_bStateSaved) {
        m_bStateSaved = true;
        if (CBCGPWorkspace* workspace = GetWorkspace())
            workspace->OnClosingMainFrame(this);
    }
    return wxDocParentFrame::Destroy();
}

// The default lets every pop-up open with its items unchanged.
bool CBCGPFrameWnd::OnShowPopupMenu(CBCGPPopupMenu*) {
    return true;
}

void CBCGPFrameWnd::ApplyVisualManager() {
    const CBCGPVisualManager* look = CBCGPVisualManager::GetInstance();
    wxAuiDockArt* art = m_dockManager.GetArtProvider();
    if (!art)
        return;
    art->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, Colour(look->GetBarFaceColor()));
    art->SetColour(wxAUI_DOCKART_SASH_COLOUR, Colour(look->GetBarFaceColor()));
    art->SetColour(wxAUI_DOCKART_BORDER_COLOUR, Colour(look->GetBarShadowColor()));
    art->SetColour(wxAUI_DOCKART_GRIPPER_COLOUR, Colour(look->GetBarShadowColor()));
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, Colour(look->GetCaptionColor(true)));
    // The active caption runs as a gradient from the active caption colour to the inactive one.
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR,
                   Colour(look->GetCaptionColor(false)));
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, Colour(look->GetCaptionColor(false)));
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, Colour(look->GetBarFaceColor()));
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR,
                   Colour(look->GetCaptionTextColor(true)));
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR,
                   Colour(look->GetCaptionTextColor(false)));
    wxAuiPaneInfoArray& panes = m_dockManager.GetAllPanes();
    // Floating panes are drawn by their floating frame's own manager, so the art is copied there
    // as well.
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (auto* floating = wxDynamicCast(panes[i].frame, wxAuiFloatingFrame)) {
            m_dockManager.ApplyArtTo(floating->GetAuiManager());
            floating->Refresh();
        }
    if (m_bCreated)
        m_dockManager.Update();
}

// ---- Bars and docking

void CBCGPFrameWnd::AddControlBar(CBCGPBaseControlBar* pBar) {
    // A repeated add leaves one entry but still points the bar at this frame.
    if (std::find(m_bars.begin(), m_bars.end(), pBar) == m_bars.end())
        m_bars.push_back(pBar);
    pBar->m_pDockFrame = this;
}

void CBCGPFrameWnd::RemoveControlBar(CBCGPBaseControlBar* pBar) {
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), pBar), m_bars.end());
    pBar->m_pDockFrame = nullptr;
    // A toolbar leaves the wxAUI layout, and a status bar is unset from the frame only when it is
    // the frame's current one.
    if (auto* toolbar = dynamic_cast<CBCGPToolBar*>(pBar))
        m_dockManager.DetachPane(toolbar);
    if (auto* status = dynamic_cast<CBCGPStatusBar*>(pBar))
        if (GetStatusBar() == status)
            SetStatusBar(nullptr);
}

CBCGPBaseControlBar* CBCGPFrameWnd::GetControlBar(UINT nID) const {
    // Returns the first bar with that id; ids are not checked for uniqueness.
    for (CBCGPBaseControlBar* bar : m_bars)
        if (bar->GetBarID() == nID)
            return bar;
    return nullptr;
}

void CBCGPFrameWnd::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle;
}

bool CBCGPFrameWnd::EnableAutoHideBars(DWORD dwDockStyle) {
    m_dwAutoHideStyle = dwDockStyle;
    return false;
}

// Each dock is one wxAUI pane named by the group; its settings come from the first pane only.
CBCGPDockGroup* CBCGPFrameWnd::CreateDockGroup(CBCGPDockingControlBar* pFirst) {
    auto* group = new CBCGPDockGroup(this, pFirst);
    m_groups.push_back(group);
    // The pane may always dock on its own side even when that side is outside the frame's docking
    // style, and a pane with no side gets the right edge.
    const DWORD side = pFirst->GetBarStyle() & CBRS_ALIGN_ANY;
    const DWORD allowed = pFirst->GetEnabledAlignment() & m_dwDockStyle;
    const DWORD style = pFirst->GetBCGStyle();
    const CRect rect = pFirst->GetInitialRect();
    wxAuiPaneInfo info;
    // The best size is at least 80 x 60: an initial rect of 200 x 0 asks for 200 x 60.
    info.Name(group->GetPaneName())
        .Caption(wxString::FromUTF8(pFirst->GetCaption()))
        .BestSize(std::max(rect.Width(), 80), std::max(rect.Height(), 60))
        .MinSize(80, 60)
        .CloseButton((style & CBRS_BCGP_CLOSE) != 0)
        .Floatable((style & CBRS_BCGP_FLOAT) != 0)
        .Resizable(true)
        .PinButton(false)
        .MaximizeButton(false)
        .LeftDockable((allowed & CBRS_ALIGN_LEFT) || side == CBRS_ALIGN_LEFT)
        .RightDockable((allowed & CBRS_ALIGN_RIGHT) || side == CBRS_ALIGN_RIGHT || side == 0)
        .TopDockable((allowed & CBRS_ALIGN_TOP) || side == CBRS_ALIGN_TOP)
        .BottomDockable((allowed & CBRS_ALIGN_BOTTOM) || side == CBRS_ALIGN_BOTTOM);
    // A style with several side bits takes left, then top, then bottom.
    if (side & CBRS_ALIGN_LEFT)
        info.Left();
    else if (side & CBRS_ALIGN_TOP)
        info.Top();
    else if (side & CBRS_ALIGN_BOTTOM)
        info.Bottom();
    else
        info.Right();
    m_dockManager.AddPane(group, info);
    // Lets the new dock show or hide and take its caption from its pages.
    group->SyncDock();
    return group;
}

void CBCGPFrameWnd::OnDockGroupEmpty(CBCGPDockGroup* pGroup) {
    // Leaves m_groups first, so RecalcLayout no longer syncs a dock that is going away.
    m_groups.erase(std::remove(m_groups.begin(), m_groups.end(), pGroup), m_groups.end());
    m_dockManager.DetachPane(pGroup);
    pGroup->Hide();
    // Later: the pane that left it may still be its child, on its way out.
    pGroup->CallAfter([pGroup] { pGroup->Destroy(); });
    if (m_bCreated)
        m_dockManager.Update();
}

void CBCGPFrameWnd::DockControlBar(CBCGPBaseControlBar* pBar) {
    if (!pBar)
        return;
    // A pane that is already docked is left where it is; bars of other kinds only cause a layout
    // update.
    if (auto* pane = dynamic_cast<CBCGPDockingControlBar*>(pBar)) {
        if (!pane->IsDocked())
            CreateDockGroup(pane);
    } else if (auto* toolbar = dynamic_cast<CBCGPToolBar*>(pBar)) {
        // A toolbar already in the layout is not added twice; it is found by window, and its pane
        // name comes from its bar id.
        if (!m_dockManager.GetPane(toolbar).IsOk()) {
            const DWORD allowed = toolbar->GetEnabledAlignment() & m_dwDockStyle;
            wxAuiPaneInfo info;
            info.Name(wxString::Format("toolbar-%u", toolbar->GetBarID()))
                .Caption(toolbar->GetLabel())
                .ToolbarPane()
                .Top()
                .LeftDockable((allowed & CBRS_ALIGN_LEFT) != 0)
                .RightDockable((allowed & CBRS_ALIGN_RIGHT) != 0)
                .BottomDockable((allowed & CBRS_ALIGN_BOTTOM) != 0)
                .Floatable((allowed & CBRS_ALIGN_ANY) != 0)
                .CloseButton(false);
            m_dockManager.AddPane(toolbar, info);
        }
    }
    if (m_bCreated)
        m_dockManager.Update();
}

void CBCGPFrameWnd::ShowControlBar(CBCGPBaseControlBar* pBar, bool bShow, bool bDelay,
                                   bool bActivate) {
    if (!pBar)
        return;
    // The bar is always told to delay, so the frame does one relayout itself unless the caller
    // asked to delay it.
    pBar->ShowControlBar(bShow, true, bActivate);
    if (!bDelay)
        RecalcLayout();
}

void CBCGPFrameWnd::RecalcLayout() {
    for (CBCGPDockGroup* group : m_groups)
        group->SyncDock();
    m_dockManager.Update();
}

void CBCGPFrameWnd::OnViewBar(wxCommandEvent& event) {
    // A command id with no registered bar is left to other handlers.
    CBCGPBaseControlBar* bar = GetControlBar(BCGPFromWxId(event.GetId()));
    if (!bar) {
        event.Skip();
        return;
    }
    // Toggles the bar, e.g. ID_VIEW_TOOLBAR hides a visible toolbar.
    ShowControlBar(bar, !bar->IsVisible(), false, false);
}

void CBCGPFrameWnd::OnUpdateViewBar(wxUpdateUIEvent& event) {
    CBCGPBaseControlBar* bar = GetControlBar(BCGPFromWxId(event.GetId()));
    // The menu item is greyed when no bar has that id, and checked while the bar is visible.
    event.Enable(bar != nullptr);
    event.Check(bar && bar->IsVisible());
}

void CBCGPFrameWnd::OnPaneClose(wxAuiManagerEvent& event) {
    wxAuiPaneInfo* info = event.GetPane();
    for (CBCGPDockGroup* group : m_groups) {
        // The veto keeps wxAUI from hiding the whole dock; hiding the active page lets the dock
        // stay open for any other shown pages.
        if (info && info->window == group) {
            // The caption's close button hides the active page only.
            event.Veto();
            if (CBCGPDockingControlBar* active = group->GetActivePane())
                ShowControlBar(active, false, false, false);
            return;
        }
    }
    event.Skip();
}

void CBCGPFrameWnd::OnPlacement(wxEvent& event) {
    // Skipped first so the default handling still runs; only a shown, restored frame updates
    // m_rectNormal, so the stored placement is the size to restore to.
    event.Skip();
    if (IsShown() && !IsMaximized() && !IsIconized())
        m_rectNormal = GetRect();
}

// ---- Pop-up menus

bool CBCGPFrameWnd::PreparePopupMenu(wxMenu* pMenu, const CBCGPToolbarMenuButton* pParentButton) {
    // A null menu is treated as allowed to open.
    if (!pMenu)
        return true;
    return ShowPopupItems(pMenu, MenuOf(*pMenu), pParentButton);
}

bool CBCGPFrameWnd::ShowPopupItems(wxMenu* pMenu, const CMenu& own,
                                   const CBCGPToolbarMenuButton* pParentButton) {
    CBCGPPopupMenu popup(own, pParentButton);
    // The handler sees a pop-up built from the menu's own items, whatever the menu shows now.
    const bool show = OnShowPopupMenu(&popup);
    // A menu with sub-menus cannot be rebuilt from the pop-up's items without losing them.
    for (const wxMenuItem* item : pMenu->GetMenuItems())
        if (item->IsSubMenu())
            return show;
    const int maxWidth = popup.GetMaxWidth();
    CMenu wanted;
    wxClientDC dc(this);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const CMenu items = popup.ToMenu();
    for (const CMenu::Item& item : items.GetItems()) {
        wxString label = wxString::FromUTF8(item.text);
        // Only the part before the tab is ellipsized to maxWidth pixels and the accelerator is
        // added back, so "Very long name\tCtrl+R" keeps "\tCtrl+R" intact.
        if (maxWidth > 0 && !(item.nFlags & MF_SEPARATOR)) {
            wxString accel;
            const int tab = label.Find('\t');
            if (tab != wxNOT_FOUND) {
                accel = label.Mid(static_cast<size_t>(tab));
                label = label.Left(static_cast<size_t>(tab));
            }
            label = wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, maxWidth,
                                         wxELLIPSIZE_FLAGS_PROCESS_MNEMONICS) +
                    accel;
        }
        wanted.AppendMenu(item.nFlags, item.nID, label.utf8_string().c_str());
    }
    // An unchanged menu is left alone, so the toolkit's item objects and their update-handler
    // state stay.
    if (SameItems(MenuOf(*pMenu), wanted))
        return show;
    // Rebuilds by destroying every item, then appending the wanted ones; a checked item comes back
    // as a check item so the mark can show.
    while (pMenu->GetMenuItemCount() > 0)
        pMenu->Destroy(pMenu->FindItemByPosition(0));
    for (const CMenu::Item& item : wanted.GetItems()) {
        if (item.nFlags & MF_SEPARATOR) {
            pMenu->AppendSeparator();
            continue;
        }
        wxMenuItem* added =
            pMenu->Append(BCGPToWxId(item.nID), wxString::FromUTF8(item.text), wxEmptyString,
                          (item.nFlags & MF_CHECKED) ? wxITEM_CHECK : wxITEM_NORMAL);
        if (item.nFlags & MF_CHECKED)
            added->Check(true);
        if (item.nFlags & MF_GRAYED)
            added->Enable(false);
    }
    return show;
}

bool CBCGPFrameWnd::PrepareMenuBarPopup(wxMenu* pMenu) {
    // Trace: on the first opening, current is the menu's own items and no entry exists; if the
    // handler changes them, {own, shown} is kept. On the next opening, current equals shown, so
    // own is used again. If something else changed the menu meanwhile, current no longer matches
    // and becomes the new own.
    const CMenu current = MenuOf(*pMenu);
    CMenu own = current;
    // Still as it was made the last time: the frame is shown the menu's own items again (a
    // menu changed since by someone else keeps that change).
    auto it = m_menuItems.find(pMenu);
    if (it != m_menuItems.end() && SameItems(current, it->second.shown))
        own = it->second.own;
    const bool show = ShowPopupItems(pMenu, own, nullptr);
    CMenu shown = MenuOf(*pMenu);
    // When the handler left the items unchanged, no entry is needed and any old one is dropped.
    if (SameItems(shown, own))
        m_menuItems.erase(pMenu);
    else
        m_menuItems[pMenu] = {own, std::move(shown)};
    // Sub-menus are prepared now, as their parent opens, before the toolkit sizes them.
    for (wxMenuItem* item : pMenu->GetMenuItems())
        if (wxMenu* sub = item->GetSubMenu())
            PrepareMenuBarPopup(sub);
    return show;
}

void CBCGPFrameWnd::OnMenuHighlight(wxMenuEvent& event) {
    // An item without help of its own shows its command's prompt, as its toolbar button does.
    const wxMenuItem* item = GetMenuBar() ? GetMenuBar()->FindItem(event.GetMenuId()) : nullptr;
    // Only the prompt's first line, up to '\n', reaches the status text.
    const std::string prompt = CBCGPToolBar::GetCommandPrompt(BCGPFromWxId(event.GetMenuId()));
    // Items with help of their own, or with no prompt, keep the default highlight handling.
    if (!item || !item->GetHelp().empty() || prompt.empty()) {
        event.Skip();
        return;
    }
    DoGiveHelp(wxString::FromUTF8(prompt.substr(0, prompt.find('\n'))), true);
}

void CBCGPFrameWnd::OnMenuOpen(wxMenuEvent& event) {
    // Skipped first so the default menu-open handling still runs after the items are prepared.
    event.Skip();
    if (wxMenu* menu = event.GetMenu())
        PrepareMenuBarPopup(menu);
}

// ---- Workspace layout

bool CBCGPFrameWnd::GetWorkspaceLayout(CBCGPWorkspaceLayout& layout) {
    layout = CBCGPWorkspaceLayout();
    // Waiting panes are floated just for the save, so the text stores them floating as the layout
    // intends, then they are docked again.
    SetWaitingPanesFloating(true);
    layout.m_strDockLayout = m_dockManager.SavePerspective().utf8_string();
    SetWaitingPanesFloating(false);
    for (CBCGPBaseControlBar* bar : m_bars) {
        if (auto* pane = dynamic_cast<CBCGPDockingControlBar*>(bar))
            layout.m_panes.push_back({pane->GetBarID(), pane->IsVisible(), pane->IsActiveTab()});
        else if (dynamic_cast<CBCGPToolBar*>(bar))
            layout.m_bToolBarVisible = bar->IsVisible();
        else if (dynamic_cast<CBCGPStatusBar*>(bar))
            layout.m_bStatusBarVisible = bar->IsVisible();
    }
    layout.m_bHasPlacement = !m_rectNormal.IsEmpty();
    // wxRect's right and bottom are inclusive and CRect's are exclusive: wxRect(10,20,100,50)
    // becomes CRect(10,20,110,70).
    layout.m_rectNormal = CRect(m_rectNormal.GetLeft(), m_rectNormal.GetTop(),
                                m_rectNormal.GetRight() + 1, m_rectNormal.GetBottom() + 1);
    layout.m_bMaximized = IsMaximized();
    return true;
}

void CBCGPFrameWnd::SetWaitingPanesFloating(bool bFloat) {
    // Names no longer in the layout are skipped.
    for (const wxString& name : m_floatWhenShown) {
        wxAuiPaneInfo& info = m_dockManager.GetPane(name);
        if (!info.IsOk())
            continue;
        if (bFloat)
            info.Float();
        else
            info.Dock();
    }
}

void CBCGPFrameWnd::OnShow(wxShowEvent& event) {
    event.Skip();
    // Nothing waits unless a layout was restored before the frame was shown.
    if (!event.IsShown() || m_floatWhenShown.empty())
        return;
    // Once the frame is on screen.
    CallAfter([this] {
        SetWaitingPanesFloating(true);
        m_floatWhenShown.clear();
        m_dockManager.Update();
    });
}

bool CBCGPFrameWnd::SetWorkspaceLayout(const CBCGPWorkspaceLayout& layout) {
    // A dock layout of other panes (another version of the program) is not applied.
    const std::vector<std::string> storedNames = DockLayoutPaneNames(layout.m_strDockLayout);
    const std::vector<std::string> currentNames =
        DockLayoutPaneNames(m_dockManager.SavePerspective().utf8_string());
    const std::set<std::string> stored(storedNames.begin(), storedNames.end());
    const std::set<std::string> current(currentNames.begin(), currentNames.end());
    // The layout applies only when it names the same non-empty set of panes as the current one,
    // with no name repeated: stored "a,b,a" gives the set {a,b} of size 2 against 3 names and is
    // skipped.
    if (!stored.empty() && stored == current && stored.size() == storedNames.size()) {
        // Passing false skips wxAUI's update here; RecalcLayout at the end does it.
        m_dockManager.LoadPerspective(wxString::FromUTF8(layout.m_strDockLayout), false);
        // A floating window made before the frame shows is stacked under it and laid out
        // before it has a size: floating panes stay docked until the frame shows.
        if (!IsShown()) {
            wxAuiPaneInfoArray& panes = m_dockManager.GetAllPanes();
            for (size_t i = 0; i < panes.GetCount(); ++i) {
                if (!panes[i].IsFloating())
                    continue;
                m_floatWhenShown.push_back(panes[i].name);
                panes[i].Dock();
            }
        }
    }
    // Visibility is set for every pane before any activation, so a page being activated is already
    // shown.
    for (const CBCGPPaneState& state : layout.m_panes) {
        auto* pane = dynamic_cast<CBCGPDockingControlBar*>(GetControlBar(state.nID));
        if (!pane)
            continue;
        pane->ShowControlBar(state.bVisible, true, false);
    }
    for (const CBCGPPaneState& state : layout.m_panes) {
        auto* pane = dynamic_cast<CBCGPDockingControlBar*>(GetControlBar(state.nID));
        // Only a visible, docked pane that was active is activated again.
        if (pane && state.bActiveTab && state.bVisible && pane->GetDockGroup())
            pane->GetDockGroup()->Activate(pane);
    }
    for (CBCGPBaseControlBar* bar : m_bars) {
        if (dynamic_cast<CBCGPToolBar*>(bar))
            bar->ShowControlBar(layout.m_bToolBarVisible, true, false);
        else if (dynamic_cast<CBCGPStatusBar*>(bar))
            bar->ShowControlBar(layout.m_bStatusBarVisible, true, false);
    }
    if (layout.m_bHasPlacement) {
        const CRect& r = layout.m_rectNormal;
        const wxRect rect(r.left, r.top, r.Width(), r.Height());
        // Only a place where a screen shows the caption.
        if (wxDisplay::GetFromPoint(wxPoint(rect.x + rect.width / 2, rect.y + 10)) != wxNOT_FOUND) {
            SetSize(rect);
            m_rectNormal = rect;
        }
        if (layout.m_bMaximized)
            Maximize();
    }
    // Syncs each dock with its shown pages and updates wxAUI, then a size event lays out the
    // client area again.
    RecalcLayout();
    SendSizeEvent();
    return true;
}

// ---- Menu bar

CBCGPMenuBar::~CBCGPMenuBar() {
    DetachFromFrame();
}

bool CBCGPMenuBar::Create(CBCGPFrameWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!pParentWnd)
        return false;
    // An existing menu bar is kept, and the bar is only registered with the frame.
    if (!pParentWnd->GetMenuBar())
        pParentWnd->SetMenuBar(new wxMenuBar);
    AttachToFrame(pParentWnd, nID, dwStyle);
    return true;
}

bool CBCGPMenuBar::CreateFromMenu(wxMenuBar* pMenuBar) {
    CBCGPFrameWnd* frame = GetDockFrame();
    if (!frame || !pMenuBar)
        return false;
    wxMenuBar* old = frame->GetMenuBar();
    // The remembered items are keyed by the old menus' pointers, so they are dropped before those
    // menus go.
    frame->ForgetMenuItems();
    frame->SetMenuBar(pMenuBar);
    // The old bar is deleted here unless it is the one passed in.
    if (old && old != pMenuBar)
        delete old;
    return true;
}

wxMenuBar* CBCGPMenuBar::GetMenuBar() const {
    return GetDockFrame() ? GetDockFrame()->GetMenuBar() : nullptr;
}

wxWindow* CBCGPMenuBar::GetBarWindow() {
    return GetMenuBar();
}

bool CBCGPMenuBar::IsVisible() const {
    // Visible while the frame has a menu bar; this bar's ShowControlBar does nothing.
    return GetMenuBar() != nullptr;
}
