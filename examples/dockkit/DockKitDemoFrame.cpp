/*
 * Builds a demo main window on the docking kit and supplies the property types and panes it uses.
 * CDemoFrame::OnCreate creates, in order, the menu bar, the toolbar, the status bar, the two
 * property panes (tabbed together) and a three-tab centre window, then binds the handlers. The
 * toolbar's "Move Row To Tab" button becomes a drop-down when the toolbar is reset, and
 * OnShowPopupMenu fills that drop-down, or the matching menu, with the inactive tabs each time it
 * opens. CNumberProp draws grouped two-decimal numbers and records the values of edits it started,
 * and public counters and vectors on the frame record commands, tab changes, popups and resets.
 */
#include "dockkit/DockKitDemoFrame.h"

#include "platform/dockkit/core/BCGPVisualManager.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPEvents.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdio>

namespace testsupport {

namespace {

// Builds a text property from a temporary VARIANT, which is released once the property has been
// constructed from it.
CBCGPProp* TextProp(const char* name, const char* value) {
    VARIANT v = MakeTextVariant(value);
    auto* p = new CBCGPProp(name, v);
    VariantClear(&v);
    return p;
}

std::string Grouped(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", value < 0 ? -value : value);
    std::string digits = buf;
    const size_t dot = digits.find('.');
    // Commas are inserted from right to left, so each insertion leaves the earlier positions
    // unshifted. For "1234567.50" the dot is at 7, so commas go in at 4 and then at 1.
    for (int i = static_cast<int>(dot) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return value < 0 ? "(" + digits + ")" : digits + " ";
}

} // namespace

// Draws n cells side by side, each w x h. Even indexes get an ellipse and odd indexes a rectangle,
// with the colour cycling through the seven entries.
wxBitmap MakeImageStrip(int n, int w, int h) {
    static const wxColour colours[] = {*wxRED,
                                       *wxGREEN,
                                       *wxBLUE,
                                       wxColour(200, 140, 0),
                                       wxColour(0, 150, 150),
                                       wxColour(120, 0, 160),
                                       wxColour(90, 90, 90)};
    wxBitmap strip(n * w, h, 24);
    wxMemoryDC dc(strip);
    // The magenta background is the colour that OnCreate passes with a strip to SetImageList, so
    // the pixels outside the shapes show through.
    dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
    dc.Clear();
    for (int i = 0; i < n; ++i) {
        const wxColour& c = colours[i % 7];
        dc.SetBrush(wxBrush(c));
        dc.SetPen(wxPen(c));
        if (i % 2 == 0)
            dc.DrawEllipse(i * w + 1, 1, w - 2, h - 2);
        else
            dc.DrawRectangle(i * w + 2, 2, w - 4, h - 4);
    }
    // Detaches the bitmap from the memory DC before returning, as wxWidgets requires before the
    // bitmap is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return strip;
}

// ---- Number line

CNumberProp::CNumberProp(const std::string& name, double value, bool editable)
    : CBCGPProp(name, MakeDoubleVariant(value)) {
    // Read-only numbers such as the totals pass false here, so OnEdit refuses them.
    AllowEdit(editable);
}

// Both the drawn text and the edited text come from Grouped, so negatives read "(1.35)" rather
// than "-1.35".
std::string CNumberProp::FormatProperty() {
    return Grouped(BCGPVariantToDouble(GetValue()));
}

// Counts each draw and keeps the last value rectangle for inspection. The text is drawn
// right-aligned 3 pixels inside the rectangle, and an ellipsis is added when it does not fit.
void CNumberProp::OnDrawValue(CDC* pDC, CRect rect) {
    ++m_nDrawn;
    m_lastValueRect = rect;
    const std::string text = FormatProperty();
    rect.DeflateRect(3, 0);
    pDC->DrawText(text, rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
                  GetValueFont(), GetValueTextColor());
    // Compares against the deflated width, so text that fills the full rectangle but not its inner
    // part still counts as truncated.
    m_bValueIsTruncated = pDC->GetTextExtent(text, GetValueFont()).cx > rect.Width();
}

bool CNumberProp::OnEdit(LPPOINT lptClick) {
    // Refuses either when edits are switched off on this object or when the property itself is not
    // editable. In both cases no edit starts and nothing is recorded later.
    if (!m_bAcceptEdits || !IsAllowEdit())
        return false;
    const bool started = CBCGPProp::OnEdit(lptClick);
    // Stays true once any edit starts, until OnEndEdit clears it.
    m_bEditing = m_bEditing || started;
    return started;
}

bool CNumberProp::OnEndEdit() {
    // If the base class rejects the end of the edit, the edit stays in progress and nothing is
    // recorded.
    if (!CBCGPProp::OnEndEdit())
        return false;
    // Only edits that this object started are recorded, so an end without a start adds nothing to
    // m_written.
    if (m_bEditing)
        m_written.push_back(BCGPVariantToDouble(GetValue()));
    m_bEditing = false;
    return true;
}

// ---- Panes

int CPropPane::OnCreate() {
    // The list starts with an empty rectangle, and AdjustLayout gives it its real size. A failed
    // create returns -1, which stops pane creation.
    if (!m_wndPropList.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 2))
        return -1;
    BuildProperties();
    // Paints a one-pixel frame just outside the list, in the one-pixel margin that AdjustLayout
    // leaves around it.
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        CRect r = m_wndPropList.GetWindowRect();
        dc.SetPen(wxPen(wxColour(172, 168, 153)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(r.left - 1, r.top - 1, r.Width() + 2, r.Height() + 2);
    });
    return 0;
}

void CPropPane::AdjustLayout() {
    // Layout can run before OnCreate has made the list, so this returns early until the list
    // exists.
    if (!m_wndPropList.IsWindowCreated())
        return;
    CRect rc;
    GetClientRect(&rc);
    m_wndPropList.SetWindowPos(nullptr, rc.left + 1, rc.top + 1, rc.Width() - 2, rc.Height() - 2,
                               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFieldsPane::BuildProperties() {
    m_wndPropList.EnableHeaderCtrl(false, "Property", "Value");
    m_wndPropList.SetVSDotNetLook(true);
    // Groups are parents only and take their children through AddSubItem. Pointers to the rows
    // that other code reads or edits are kept in the m_p members.
    auto* general = new CBCGPProp("General", 0, false);
    m_pSymbol = TextProp("Symbol", "IBM");
    general->AddSubItem(m_pSymbol);
    m_pSource = TextProp("Source", "YAHOO");
    // Source and Long / Short are pick lists with free editing turned off, so only the listed
    // options can be chosen.
    for (const char* source : {"YAHOO", "IQFEED", "IB"})
        m_pSource->AddOption(source);
    m_pSource->AllowEdit(false);
    general->AddSubItem(m_pSource);
    m_pSide = TextProp("Long / Short", "Long");
    m_pSide->AddOption("Long");
    m_pSide->AddOption("Short");
    m_pSide->AllowEdit(false);
    general->AddSubItem(m_pSide);
    general->AddSubItem(new CNumberProp("Custom Value 1", 0.0, true));

    auto* purchase = new CBCGPProp("Purchase", 0, false);
    m_pDate =
        new CBCGPDateTimeProp("Purchase Date", COleDateTime(2007, 3, 5, 0, 0, 0), "", 0,
                              CBCGPDateTimeCtrl::DTM_DATE | CBCGPDateTimeCtrl::DTM_DROPCALENDAR);
    purchase->AddSubItem(m_pDate);
    m_pPrice = new CNumberProp("Purchase @", 81.25, true);
    purchase->AddSubItem(m_pPrice);
    m_pQty = new CNumberProp("Buy Qty", 1500.0, true);
    purchase->AddSubItem(m_pQty);
    // The cost matches price times quantity: 81.25 x 1500 = 121875.
    purchase->AddSubItem(new CNumberProp("Cost", 121875.0, false));

    auto* quote = new CBCGPProp("Quote", 0, false);
    quote->AddSubItem(TextProp("Name", "International Business Machines Corporation"));
    quote->AddSubItem(new CNumberProp("Last", 97.5, false));
    quote->AddSubItem(new CNumberProp("Change", -1.35, false));
    quote->AddSubItem(new CNumberProp("Volume", 4523100.0, false));

    m_wndPropList.AddProperty(general);
    m_wndPropList.AddProperty(purchase);
    m_wndPropList.AddProperty(quote);
}

void CSummaryPane::BuildProperties() {
    m_wndPropList.EnableHeaderCtrl(false, "Property", "Value");
    m_wndPropList.SetVSDotNetLook(true);
    // Creates two groups of four read-only numbers. m_totals holds them in group order, so the
    // cell for group g and caption i is at g*4+i. Example: index 6 is Unsold Gain/Loss, -1234.5,
    // drawn as "(1,234.50)".
    const char* groups[] = {"Totals (Unsold + Realized)", "Unsold"};
    const char* captions[] = {"Purchase Cost", "Value", "Gain/Loss", "Gain/Loss %"};
    const double values[2][4] = {{121875.0, 146250.0, 24375.0, 20.0},
                                 {60000.0, 58765.5, -1234.5, -2.06}};
    for (int g = 0; g < 2; ++g) {
        auto* group = new CBCGPProp(groups[g], 0, false);
        for (int i = 0; i < 4; ++i) {
            auto* cell = new CNumberProp(captions[i], values[g][i], false);
            m_totals.push_back(cell);
            group->AddSubItem(cell);
        }
        m_wndPropList.AddProperty(group);
    }
}

// ---- Frame

CDemoFrame::CDemoFrame() = default;

int CDemoFrame::OnCreate() {
    // The visual manager is set before any bar is created, so every bar is built with it.
    CBCGPVisualManager::SetDefaultManager<CBCGPVisualManager2003>();
    // The menus are built as a wxMenuBar with the kit's command ids mapped through BCGPToWxId,
    // then turned into the docking menu bar. Any failure aborts creation with -1.
    auto* menus = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(BCGPToWxId(ID_FILE_NEW), "&New\tCtrl+N");
    file->Append(BCGPToWxId(ID_FILE_OPEN), "&Open...\tCtrl+O");
    file->Append(BCGPToWxId(ID_FILE_SAVE), "&Save\tCtrl+S");
    file->AppendSeparator();
    file->Append(BCGPToWxId(ID_APP_EXIT), "E&xit");
    auto* edit = new wxMenu;
    edit->Append(BCGPToWxId(ID_MOVE_ROW_UP), "Move Row Up");
    edit->Append(BCGPToWxId(ID_MOVE_ROW_DOWN), "Move Row Down");
    auto* moveTo = new wxMenu;
    moveTo->Append(BCGPToWxId(ID_MOVE_ROW_TO_TAB), "Tabs");
    edit->AppendSubMenu(moveTo, "Move Row To Tab");
    auto* view = new wxMenu;
    view->AppendCheckItem(BCGPToWxId(ID_VIEW_TOOLBAR), "&Toolbar");
    view->AppendCheckItem(BCGPToWxId(ID_VIEW_STATUS_BAR), "&Status Bar");
    view->AppendCheckItem(BCGPToWxId(ID_VIEW_SUMMARY), "Summary (Totals)");
    view->AppendCheckItem(BCGPToWxId(ID_VIEW_FIELDLIST), "Field List");
    menus->Append(file, "&File");
    menus->Append(edit, "&Edit");
    menus->Append(view, "&View");
    if (!m_wndMenuBar.Create(this) || !m_wndMenuBar.CreateFromMenu(menus))
        return -1;

    Bind(BCGM_RESETTOOLBAR, &CDemoFrame::OnResetToolbar, this);
    // Prompts are registered before the toolbar loads. The seven entries include one separator, so
    // the strip supplies six images.
    CBCGPToolBar::SetCommandPrompt(ID_MOVE_ROW_TO_TAB, "Move Row To Tab\nMove Row To Tab");
    CBCGPToolBar::SetCommandPrompt(ID_FILE_NEW, "Create a new document\nNew");
    if (!m_wndToolBar.CreateEx(this) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME,
                                  {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR,
                                   ID_MOVE_ROW_UP, ID_MOVE_ROW_DOWN, ID_MOVE_ROW_TO_TAB},
                                  MakeImageStrip(6, 16, 15)))
        return -1;

    // Pane 0 holds the status text, and the other three are keyboard indicators.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                      ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
        return -1;
    m_wndStatusBar.SetPaneText(0, "Ready");

    // Docking must be enabled on the frame before any bar is docked to it.
    EnableDocking(CBRS_ALIGN_ANY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndMenuBar);
    DockControlBar(&m_wndToolBar);

    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_RIGHT | CBRS_FLOAT_MULTI;
    if (!m_wndFieldList.Create("Fields", this, CRect(0, 0, 250, 200), true, ID_VIEW_FIELDLIST,
                               style))
        return -1;
    m_wndFieldList.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndFieldList);
    if (!m_wndTotalBar.Create("Summary", this, CRect(0, 0, 250, 200), true, ID_VIEW_SUMMARY, style))
        return -1;
    m_wndTotalBar.EnableDocking(CBRS_ALIGN_ANY);
    // Attaching the Summary pane to the Fields pane puts both in one tabbed container. That is why
    // OnViewPane checks IsTabbed.
    m_wndTotalBar.AttachToTabWnd(&m_wndFieldList, DM_SHOW, true, nullptr);

    m_pTabs = new CBCGPTabWnd;
    if (!m_pTabs->Create(CBCGPTabWnd::STYLE_3D_ONENOTE, CRect(0, 0, 0, 0), this, 1,
                         CBCGPTabWnd::LOCATION_TOP, false))
        return -1;
    // Uses 9 x 9 images, with magenta as the transparent colour that MakeImageStrip paints behind
    // the shapes.
    m_pTabs->SetImageList(MakeImageStrip(3, 9, 9), 9, RGB(255, 0, 255));
    for (int i = 0; i < 3; ++i) {
        auto* page = new wxPanel(m_pTabs);
        page->SetBackgroundColour(*wxWHITE);
        new wxStaticText(page, wxID_ANY, wxString::Format("Grid of portfolio %d", i + 1),
                         wxPoint(20, 20));
        m_pTabs->AddTab(page, "Portfolio " + std::to_string(i + 1), static_cast<UINT>(i), false);
    }
    // Records the value carried by each active-tab-changing event, in order.
    m_pTabs->Bind(BCGM_CHANGING_ACTIVE_TAB,
                  [this](wxCommandEvent& e) { m_tabChanges.push_back(e.GetInt()); });
    GetDockManager().AddPane(m_pTabs, wxAuiPaneInfo().Name("view").CenterPane());

    for (UINT id : {ID_VIEW_SUMMARY, ID_VIEW_FIELDLIST}) {
        Bind(wxEVT_MENU, &CDemoFrame::OnViewPane, this, BCGPToWxId(id));
        Bind(wxEVT_UPDATE_UI, &CDemoFrame::OnUpdateViewPane, this, BCGPToWxId(id));
    }
    // The ids ID_MOVE_ROW_TO_TAB_FIRST + i used for the tab entries in OnShowPopupMenu go to
    // OnCommand. The range covers 256 ids.
    Bind(wxEVT_MENU, &CDemoFrame::OnCommand, this, ID_MOVE_ROW_TO_TAB_FIRST,
         ID_MOVE_ROW_TO_TAB_FIRST + 255);
    Bind(wxEVT_MENU, &CDemoFrame::OnCommand, this, BCGPToWxId(ID_MOVE_ROW_TO_TAB));
    return 0;
}

void CDemoFrame::OnResetToolbar(wxCommandEvent& event) {
    // Reset events for other toolbars are ignored.
    if (event.GetInt() != static_cast<int>(IDR_MAINFRAME))
        return;
    ++m_nToolbarResets;
    CMenu menu;
    // The single placeholder item gives the button a drop-down. Its real items are put in by
    // OnShowPopupMenu each time it opens.
    menu.AppendMenu(MF_STRING, ID_TABS_PLACEHOLDER, "<TABS>");
    CBCGPToolbarMenuButton button(ID_MOVE_ROW_TO_TAB, &menu,
                                  CBCGPToolBar::GetCommandImage(ID_MOVE_ROW_TO_TAB),
                                  "Move Row To Tab", false);
    m_wndToolBar.ReplaceButton(ID_MOVE_ROW_TO_TAB, button);
}

bool CDemoFrame::OnShowPopupMenu(CBCGPPopupMenu* pMenuPopup) {
    // The base handler always runs first, even for popups that this method then leaves as they
    // are.
    CBCGPFrameWnd::OnShowPopupMenu(pMenuPopup);
    if (!pMenuPopup)
        return true;
    // The popup is handled either when it comes from a menu bar that holds the command or when its
    // parent button is the toolbar drop-down. Any other popup returns true unchanged.
    const bool fromMenu = pMenuPopup->GetMenuBar()->CommandToIndex(ID_MOVE_ROW_TO_TAB) >= 0;
    const CBCGPToolbarMenuButton* parent = pMenuPopup->GetParentButton();
    const bool fromButton = parent && parent->m_nID == ID_MOVE_ROW_TO_TAB;
    if (!fromMenu && !fromButton)
        return true;
    ++m_nPopupsShown;
    // Returning false after counting the popup tells the caller to refuse to show it.
    if (m_bRefusePopups)
        return false;
    // The other tabs, by their labels.
    pMenuPopup->RemoveAllItems();
    // Lists every tab except the active one. Example: with three tabs and tab 1 active, the items
    // are ID_MOVE_ROW_TO_TAB_FIRST + 0 and + 2. With no tab window, active is -1, the loop never
    // runs and the popup stays empty.
    const int active = m_pTabs ? m_pTabs->GetActiveTab() : -1;
    for (int i = 0; m_pTabs && i < m_pTabs->GetTabsNum(); ++i) {
        if (i == active)
            continue;
        std::string label;
        m_pTabs->GetTabLabel(i, label);
        pMenuPopup->InsertItem(
            CBCGPToolbarMenuButton(ID_MOVE_ROW_TO_TAB_FIRST + i, nullptr, -1, label));
    }
    // Only the menu-bar popup has its width capped.
    if (fromMenu)
        pMenuPopup->SetMaxWidth(300);
    return true;
}

void CDemoFrame::OnCommand(wxCommandEvent& event) {
    // Records the kit id, not the wx id. The status bar is written only once its window exists.
    m_commands.push_back(BCGPFromWxId(event.GetId()));
    if (m_wndStatusBar.GetHandle())
        m_wndStatusBar.SetPaneText(0, "Command " + std::to_string(BCGPFromWxId(event.GetId())));
}

void CDemoFrame::OnViewPane(wxCommandEvent& event) {
    CBCGPDockingControlBar* pane = BCGPFromWxId(event.GetId()) == ID_VIEW_SUMMARY
                                       ? static_cast<CBCGPDockingControlBar*>(&m_wndTotalBar)
                                       : static_cast<CBCGPDockingControlBar*>(&m_wndFieldList);
    // The pane is activated only when it is auto-hidden or stands alone. A pane in a tab group is
    // shown without taking focus.
    const bool activate = pane->IsAutoHideMode() || !pane->IsTabbed();
    ShowControlBar(pane, !pane->IsVisible(), false, activate);
    // Relays out the frame so that the space given up by a hidden pane is reclaimed.
    RecalcLayout();
}

void CDemoFrame::OnUpdateViewPane(wxUpdateUIEvent& event) {
    const CBCGPDockingControlBar* pane =
        BCGPFromWxId(event.GetId()) == ID_VIEW_SUMMARY
            ? static_cast<const CBCGPDockingControlBar*>(&m_wndTotalBar)
            : static_cast<const CBCGPDockingControlBar*>(&m_wndFieldList);
    // The check mark follows the pane's actual visibility, and the item is always enabled.
    event.Check(pane->IsVisible());
    event.Enable(true);
}

} // namespace testsupport
