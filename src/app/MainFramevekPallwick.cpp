/*
 * Builds and runs the program's main frame: a menu bar from CreateMainMenu, a toolbar whose images
 * come from the desktop icon theme, a status bar, and the Fields and Summary panes docked as two
 * tabs of one pane. Commands arrive as wxWidgets events under ids converted by BCGPToWxId.
 * Clipboard and undo commands go first to a focused text editor in TryBefore. Framework commands
 * are sent again under the stock ids of FrameworkCommands, and the row-moving commands go to the
 * active CvekPallwickView. At idle time the recent-file items of the File menu are rebuilt from
 * the document manager's history whenever they differ from it.
 */
#include "app/MainFramevekPallwick.h"

#include "app/AppPaths.h"
#include "app/DlgPreferencesGlobal.h"
#include "app/vekPallwickApp.h"
#include "app/vekPallwickView.h"
#include "platform/dockkit/core/BCGPVisualManager.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPEvents.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/textentry.h>

#include <map>

namespace {

// The framework's commands and the stock ids the document manager, the frame base and the
// application handle them under.
const std::map<UINT, int>& FrameworkCommands() {
    // Keyed by the command id before BCGPToWxId. OnCreate binds each key, and OnFrameworkCommand
    // and OnUpdateFrameworkCommand look the id up here. Only the first four recent-file ids are
    // listed, matching the four slots FillRecentFiles fills.
    static const std::map<UINT, int> commands = {
        {ID_FILE_NEW, wxID_NEW},
        {ID_FILE_OPEN, wxID_OPEN},
        {ID_FILE_SAVE, wxID_SAVE},
        {ID_FILE_SAVE_AS, wxID_SAVEAS},
        {ID_FILE_PRINT_SETUP, wxID_PRINT_SETUP},
        {ID_FILE_PRINT, wxID_PRINT},
        {ID_FILE_PRINT_PREVIEW, wxID_PREVIEW},
        {ID_FILE_MRU_FILE1, wxID_FILE1},
        {ID_FILE_MRU_FILE1 + 1, wxID_FILE2},
        {ID_FILE_MRU_FILE1 + 2, wxID_FILE3},
        {ID_FILE_MRU_FILE1 + 3, wxID_FILE4},
        {ID_APP_EXIT, wxID_EXIT},
    };
    return commands;
}

// The prompts of the string table: status bar text, "\n", tool tip.
const std::map<UINT, std::string>& Prompts() {
    // CommandPrompt reads this map, StatusPrompt keeps the part before the newline, and OnCreate
    // hands every entry to CBCGPToolBar::SetCommandPrompt.
    static const std::map<UINT, std::string> prompts = {
        {ID_MOVE_ROW_UP, "Move Row Up\nMove Row Up"},
        {ID_MOVE_ROW_DOWN, "Move Row Down\nMove Row Down"},
        {ID_MOVE_ROW_TO_TAB, "Move Row To Tab\nMove Row To Tab"},
        {ID_FILE_NEW, "Create a new document\nNew"},
        {ID_FILE_OPEN, "Open an existing document\nOpen"},
        {ID_FILE_SAVE, "Save the active document\nSave"},
        {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
        {ID_FILE_PRINT, "Print the active document\nPrint"},
        {ID_FILE_PRINT_PREVIEW, "Print Preview\nPrint Preview"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
        {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
        {ID_HELP_INDEX, "Help Topics\nHelp Topics"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    };
    return prompts;
}

// Example: ID_FILE_NEW gives "Create a new document". An id without a prompt gives an empty text,
// since cutting an empty string at npos leaves it empty. All sixteen recent-file ids from
// ID_FILE_MRU_FILE1 share one text.
wxString StatusPrompt(UINT nID) {
    if (nID >= ID_FILE_MRU_FILE1 && nID <= ID_FILE_MRU_FILE1 + 15)
        return "Open this document";
    const std::string prompt = CMainFramevekPallwick::CommandPrompt(nID);
    return wxString::FromUTF8(prompt.substr(0, prompt.find('\n')));
}

// Appends the item under the command's wx id, with its status-bar prompt as the help text. The
// item is returned so that a caller can disable it.
wxMenuItem* Item(wxMenu* menu, UINT nID, const char* text, wxItemKind kind = wxITEM_NORMAL) {
    return menu->Append(BCGPToWxId(nID), wxString::FromUTF8(text), StatusPrompt(nID), kind);
}

// A toolbar image of 16 x 15 from the desktop's icon theme, on a transparent ground; a
// plain mark when the theme has none.
wxImage ToolImage(const wxArtID& art, int index) {
    // The image starts fully transparent, so the fallback mark below leaves everything outside its
    // square clear.
    wxImage image(16, 15);
    image.InitAlpha();
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            image.SetAlpha(x, y, 0);
    // The icon is asked for at 16 x 16, and any other size returned is scaled to that before the
    // copy.
    wxBitmap bitmap = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(16, 16));
    if (bitmap.IsOk()) {
        wxImage source = bitmap.ConvertToImage();
        if (source.GetWidth() != 16 || source.GetHeight() != 16)
            source = source.Scale(16, 16, wxIMAGE_QUALITY_HIGH);
        // GetAlpha below reads the alpha channel, so one is created when the source has none.
        if (!source.HasAlpha())
            source.InitAlpha();
        // The themes leave the bottom row empty; the image keeps the top 15.
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x) {
                image.SetRGB(x, y, source.GetRed(x, y), source.GetGreen(x, y),
                             source.GetBlue(x, y));
                image.SetAlpha(x, y, source.GetAlpha(x, y));
            }
        return image;
    }
    // Fallback: an opaque 10 x 9 square (x 3 to 12, y 3 to 11) in one of four colours chosen by
    // the tool's index. Index 5, for example, takes the second colour, so neighbouring tools
    // differ.
    static const unsigned char colours[][3] = {
        {40, 90, 170}, {200, 120, 0}, {0, 130, 60}, {150, 30, 30}};
    const unsigned char* c = colours[index % 4];
    for (int y = 3; y < 12; ++y)
        for (int x = 3; x < 13; ++x) {
            image.SetRGB(x, y, c[0], c[1], c[2]);
            image.SetAlpha(x, y, 255);
        }
    return image;
}

wxBitmap ToolbarStrip() {
    // Eleven images, in the order of the eleven non-separator entries of ToolbarButtons from New
    // to Help Topics. The strip is 176 x 15, with image i at x = 16 * i.
    static const wxArtID arts[] = {
        wxART_NEW,   wxART_FILE_OPEN, wxART_FILE_SAVE,  wxART_CUT,   wxART_COPY,     wxART_PASTE,
        wxART_GO_UP, wxART_GO_DOWN,   wxART_GO_FORWARD, wxART_PRINT, wxART_HELP_BOOK};
    const int n = static_cast<int>(std::size(arts));
    wxImage strip(16 * n, 15);
    strip.InitAlpha();
    for (int i = 0; i < n; ++i)
        strip.Paste(ToolImage(arts[i], i), 16 * i, 0);
    return wxBitmap(strip);
}

// Looks for icons/<name> through FindDataFile. When that file is absent the icon stays invalid,
// and callers check for this with IsOk.
wxIcon LoadIcon(const char* name) {
    wxIcon icon;
    const std::string path = FindDataFile(std::string("icons/") + name);
    if (wxFileName::FileExists(wxString::FromUTF8(path)))
        icon.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    return icon;
}

// A '&' in a tab's label is shown as itself in a menu.
std::string MenuText(const std::string& label) {
    // Example: "R&D" becomes "R&&D", which a menu shows as "R&D" rather than underlining the D.
    std::string out;
    for (char c : label) {
        if (c == '&')
            out += '&';
        out += c;
    }
    return out;
}

// The four commands that TryBefore hands to a focused text editor.
bool IsEditorCommand(UINT nID) {
    return nID == ID_EDIT_COPY || nID == ID_EDIT_CUT || nID == ID_EDIT_PASTE || nID == ID_EDIT_UNDO;
}

} // namespace

// ---- The "Move Row To Tab" button

CButtonMoveRowToTab::CButtonMoveRowToTab() = default;

CButtonMoveRowToTab::CButtonMoveRowToTab(UINT uiID, const CMenu* pMenu, int iImage,
                                         const std::string& strText, bool bUserButton)
    : CBCGPToolbarMenuButton(uiID, pMenu, iImage, strText, bUserButton) {
    // Asks the button to draw its drop-down arrow.
    m_bDrawDownArrow = true;
}

std::unique_ptr<CBCGPToolbarButton> CButtonMoveRowToTab::CreateCopy() const {
    // A copy of the derived type, so the copy is still a CButtonMoveRowToTab with its arrow set.
    return std::make_unique<CButtonMoveRowToTab>(*this);
}

// ---- Frame

CMainFramevekPallwick::CMainFramevekPallwick() {
#ifdef __WXGTK__
    // Under a window manager that tells the frame extents, wx would show the window only once it
    // has them, after realizing it with an allocation of 2 x 1 pixels that GTK then laid the
    // menu bar out in at the show (which GTK reported on the standard error at every start).
    // Shown at once, the window keeps the size it is made with as its client size, and the
    // window manager places it as any other.
    m_deferShow = false;
#endif
}

CMainFramevekPallwick::~CMainFramevekPallwick() = default;

// The whole string-table entry, both status text and tool tip; empty for a command that has none.
std::string CMainFramevekPallwick::CommandPrompt(UINT nID) {
    auto it = Prompts().find(nID);
    return it == Prompts().end() ? std::string() : it->second;
}

std::vector<UINT> CMainFramevekPallwick::ToolbarButtons() {
    // ID_SEPARATOR marks a gap between groups. OnCreate passes this list to LoadToolBar together
    // with the strip from ToolbarStrip.
    return {ID_FILE_NEW,           ID_FILE_OPEN,     ID_FILE_SAVE,       ID_SEPARATOR,
            ID_EDIT_CUT,           ID_EDIT_COPY,     ID_EDIT_PASTE,      ID_SEPARATOR,
            ID_MOVE_ROW_UP,        ID_MOVE_ROW_DOWN, ID_MOVE_ROW_TO_TAB, ID_SEPARATOR,
            ID_FILE_PRINT_PREVIEW, ID_HELP_INDEX};
}

wxMenuBar* CMainFramevekPallwick::CreateMainMenu() {
    auto* file = new wxMenu;
    Item(file, ID_FILE_NEW, "&New\tCtrl+N");
    Item(file, ID_FILE_OPEN, "&Open...\tCtrl+O");
    Item(file, ID_FILE_SAVE, "&Save\tCtrl+S");
    Item(file, ID_FILE_SAVE_AS, "Save &As...");
    file->AppendSeparator();
    // The File menu's Print item carries the preview command, which FrameworkCommands forwards as
    // wxID_PREVIEW, so printing starts from the preview.
    Item(file, ID_FILE_PRINT_PREVIEW, "&Print...\tCtrl+P");
    Item(file, ID_FILE_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    // A disabled placeholder that marks where FillRecentFiles puts the recent files. That function
    // recognizes it by this label and its disabled state.
    Item(file, ID_FILE_MRU_FILE1, "Recent File")->Enable(false);
    file->AppendSeparator();
    Item(file, ID_APP_EXIT, "E&xit");

    auto* edit = new wxMenu;
    auto* tabs = new wxMenu;
    Item(tabs, ID_ADD_TAB, "Add Tab");
    Item(tabs, ID_RENAME_TAB, "Rename Tab");
    edit->AppendSubMenu(tabs, "Tabs");
    edit->AppendSeparator();
    Item(edit, ID_EDIT_CUT, "Cu&t\tCtrl+X");
    Item(edit, ID_EDIT_COPY, "&Copy\tCtrl+C");
    Item(edit, ID_EDIT_PASTE, "&Paste\tCtrl+V");
    edit->AppendSeparator();
    Item(edit, ID_MOVE_ROW_UP, "Move Row Up");
    Item(edit, ID_MOVE_ROW_DOWN, "Move Row Down");
    auto* moveTo = new wxMenu;
    // A single item, which OnShowPopupMenu recognizes by ID_MOVE_ROW_TO_TAB and replaces with the
    // active view's tabs when the submenu opens.
    Item(moveTo, ID_MOVE_ROW_TO_TAB, "Tabs");
    edit->AppendSubMenu(moveTo, "Move Row To Tab");

    auto* view = new wxMenu;
    Item(view, ID_VIEW_TOOLBAR, "&Toolbar", wxITEM_CHECK);
    Item(view, ID_VIEW_STATUS_BAR, "&Status Bar", wxITEM_CHECK);
    Item(view, ID_VIEW_SUMMARY, "Summary (Totals)", wxITEM_CHECK);
    Item(view, ID_VIEW_FIELDLIST, "Field List", wxITEM_CHECK);
    Item(view, ID_PREFERENCES, "Preferences");

    auto* help = new wxMenu;
    Item(help, ID_HELP_INDEX, "Help Topics");
    Item(help, ID_APP_ABOUT, "&About vekPallwick...");

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    return bar;
}

int CMainFramevekPallwick::OnCreate() {
    CBCGPVisualManager::SetDefaultManager<CBCGPVisualManager2003>();

    // If any bar or pane fails to be created, OnCreate returns -1 at once, and the parts after it
    // are never made.
    if (!m_wndMenuBar.Create(this,
                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_HIDE_INPLACE,
                             AFX_IDW_MENUBAR) ||
        !m_wndMenuBar.CreateFromMenu(CreateMainMenu()))
        return -1;
    m_wndMenuBar.SetBarStyle(m_wndMenuBar.GetBarStyle() | CBRS_SIZE_DYNAMIC);

    // Every string-table prompt is handed to the toolbar class before the toolbar is built from
    // ToolbarButtons.
    for (const auto& [id, prompt] : Prompts())
        CBCGPToolBar::SetCommandPrompt(id, prompt);
    // Bound before the toolbar exists. OnResetToolbar then turns the plain Move Row To Tab button
    // into a menu button.
    Bind(BCGM_RESETTOOLBAR, &CMainFramevekPallwick::OnResetToolbar, this);
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                   CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                               CRect(1, 1, 1, 1), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME, ToolbarButtons(), ToolbarStrip(), wxSize(16, 15)))
        return -1;

    // The first pane carries the status text and the other three show the Caps, Num and Scroll
    // lock states. The 4 passed below is this array's size.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                      ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, 4))
        return -1;
    m_wndStatusBar.SetPaneText(0, "Ready");

    m_wndMenuBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    EnableAutoHideBars(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndMenuBar);
    DockControlBar(&m_wndToolBar);

    // Both panes start on the right. CBRS_FLOAT_MULTI lets them float together in one window.
    const DWORD paneStyle =
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_RIGHT | CBRS_FLOAT_MULTI;
    if (!m_wndFieldList.Create("Fields", this, CRect(0, 0, 250, 200), true, ID_VIEW_FIELDLIST,
                               paneStyle))
        return -1;
    m_wndFieldList.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndFieldList);
    if (!m_wndTotalBar.Create("Summary", this, CRect(0, 0, 250, 200), true, ID_VIEW_SUMMARY,
                              paneStyle))
        return -1;
    m_wndTotalBar.EnableDocking(CBRS_ALIGN_ANY);
    // Summary becomes a tab beside Fields instead of a pane of its own. TogglePane tells a tab
    // from a lone pane by IsTabbed.
    m_wndTotalBar.AttachToTabWnd(&m_wndFieldList, DM_SHOW, true, nullptr);

    Bind(wxEVT_MENU, &CMainFramevekPallwick::OnViewSummaryBar, this, BCGPToWxId(ID_VIEW_SUMMARY));
    Bind(wxEVT_UPDATE_UI, &CMainFramevekPallwick::OnUpdateViewSummaryBar, this,
         BCGPToWxId(ID_VIEW_SUMMARY));
    Bind(wxEVT_MENU, &CMainFramevekPallwick::OnPreferences, this, BCGPToWxId(ID_PREFERENCES));
    Bind(wxEVT_MENU, &CMainFramevekPallwick::OnViewFieldList, this, BCGPToWxId(ID_VIEW_FIELDLIST));
    Bind(wxEVT_UPDATE_UI, &CMainFramevekPallwick::OnUpdateViewFieldList, this,
         BCGPToWxId(ID_VIEW_FIELDLIST));
    // One handler serves the whole range of per-tab ids. The id, converted back, tells the view
    // which tab the row goes to.
    Bind(wxEVT_MENU, &CMainFramevekPallwick::OnMoveRowToTab, this,
         BCGPToWxId(ID_MOVE_ROW_TO_TAB_FIRST), BCGPToWxId(ID_MOVE_ROW_TO_TAB_LAST));
    // Each framework id gets both a command handler and an update handler, and both forward under
    // the stock id.
    for (const auto& entry : FrameworkCommands()) {
        Bind(wxEVT_MENU, &CMainFramevekPallwick::OnFrameworkCommand, this, BCGPToWxId(entry.first));
        Bind(wxEVT_UPDATE_UI, &CMainFramevekPallwick::OnUpdateFrameworkCommand, this,
             BCGPToWxId(entry.first));
    }
    // When TryBefore finds no focused text editor and the base class has not handled them, these
    // show Cut, Paste and Undo disabled. Copy is not in this list.
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO})
        Bind(wxEVT_UPDATE_UI, &CMainFramevekPallwick::OnUpdateUnhandled, this, BCGPToWxId(id));
    // FillRecentFiles runs at every idle event and returns without change while the list is the
    // same. Skip lets other idle handlers run too.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        FillRecentFiles();
        event.Skip();
    });

    // The keys of accelerator table 128 that no menu item shows, and F1 for the help.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, 'Z', BCGPToWxId(ID_EDIT_UNDO)},
        {wxACCEL_ALT, WXK_BACK, BCGPToWxId(ID_EDIT_UNDO)},
        {wxACCEL_SHIFT, WXK_DELETE, BCGPToWxId(ID_EDIT_CUT)},
        {wxACCEL_CTRL, WXK_INSERT, BCGPToWxId(ID_EDIT_COPY)},
        {wxACCEL_SHIFT, WXK_INSERT, BCGPToWxId(ID_EDIT_PASTE)},
        {wxACCEL_NORMAL, WXK_F1, BCGPToWxId(ID_HELP_INDEX)},
        {wxACCEL_NORMAL, WXK_F6, BCGPToWxId(ID_NEXT_PANE)},
        {wxACCEL_SHIFT, WXK_F6, BCGPToWxId(ID_PREV_PANE)},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));

    // Both icons are kept because SetAlertIcon switches between them. A missing file leaves the
    // frame's icon unset.
    m_iconNormal = LoadIcon("vekPallwick.png");
    m_iconAlert = LoadIcon("vekPallwick-alert.png");
    if (m_iconNormal.IsOk())
        SetIcon(m_iconNormal);
    return 0;
}

// The view's window fills the centre pane named "view". The same window again changes nothing.
// Another window takes the old one's place, and the old one is detached from the manager, not
// destroyed. Null only removes the current one. Update then applies the change to the layout.
void CMainFramevekPallwick::SetViewWindow(wxWindow* pWnd) {
    wxAuiManager& manager = GetDockManager();
    wxAuiPaneInfo& existing = manager.GetPane("view");
    if (existing.IsOk()) {
        if (existing.window == pWnd)
            return;
        manager.DetachPane(existing.window);
    }
    if (pWnd)
        manager.AddPane(pWnd, wxAuiPaneInfo().Name("view").CenterPane().PaneBorder(false));
    manager.Update();
}

void CMainFramevekPallwick::SetAlertIcon(bool bAlert) {
    // The alert state is kept even when there is no alert icon. The normal icon is then shown, as
    // for false. When neither icon loaded, the frame's icon stays as it was.
    m_bAlertIcon = bAlert;
    const wxIcon& icon = bAlert && m_iconAlert.IsOk() ? m_iconAlert : m_iconNormal;
    if (icon.IsOk())
        SetIcon(icon);
}

wxView* CMainFramevekPallwick::GetActiveView() const {
    wxDocManager* manager = GetDocumentManager();
    return manager ? manager->GetCurrentView() : nullptr;
}

// Returns the focused window when it is a text entry (a text control or a combo box's text),
// otherwise null.
wxTextEntry* CMainFramevekPallwick::FocusedEditor() {
    wxWindow* focus = wxWindow::FindFocus();
    return focus ? dynamic_cast<wxTextEntry*>(focus) : nullptr;
}

bool CMainFramevekPallwick::TryBefore(wxEvent& event) {
    // The clipboard and undo keys belong to a text editor that has the focus, before the
    // view or the document manager see them as commands.
    if (event.GetEventType() == wxEVT_MENU) {
        const UINT nID = BCGPFromWxId(event.GetId());
        // With a text editor focused, the command acts on that editor and the event stops here.
        // Without one, it goes on to the base class below.
        if (IsEditorCommand(nID)) {
            if (wxTextEntry* editor = FocusedEditor()) {
                switch (nID) {
                case ID_EDIT_COPY:
                    editor->Copy();
                    break;
                case ID_EDIT_CUT:
                    editor->Cut();
                    break;
                case ID_EDIT_PASTE:
                    editor->Paste();
                    break;
                // ID_EDIT_UNDO is the only other editor command.
                default:
                    editor->Undo();
                    break;
                }
                return true;
            }
        }
    } else if (event.GetEventType() == wxEVT_UPDATE_UI) {
        const UINT nID = BCGPFromWxId(event.GetId());
        if (IsEditorCommand(nID)) {
            if (wxTextEntry* editor = FocusedEditor()) {
                // Enabled by what the editor can do right now; Copy, for example, only while text
                // is selected.
                auto& update = static_cast<wxUpdateUIEvent&>(event);
                switch (nID) {
                case ID_EDIT_COPY:
                    update.Enable(editor->CanCopy());
                    break;
                case ID_EDIT_CUT:
                    update.Enable(editor->CanCut());
                    break;
                case ID_EDIT_PASTE:
                    update.Enable(editor->CanPaste());
                    break;
                default:
                    update.Enable(editor->CanUndo());
                    break;
                }
                return true;
            }
        }
    }
    // All other events, and editor commands with no focused editor, take the frame's usual route.
    return CBCGPFrameWnd::TryBefore(event);
}

void CMainFramevekPallwick::TogglePane(CBCGPDockingControlBar& pane) {
    // Hides a shown pane or shows a hidden one. Activation is asked for only when the pane is in
    // auto-hide mode or is not a tab. RecalcLayout then lays the frame out for the change.
    const bool activate = pane.IsAutoHideMode() || !pane.IsTabbed();
    ShowControlBar(&pane, !pane.IsVisible(), false, activate);
    RecalcLayout();
}

void CMainFramevekPallwick::OnViewSummaryBar(wxCommandEvent&) {
    TogglePane(m_wndTotalBar);
}

void CMainFramevekPallwick::OnUpdateViewSummaryBar(wxUpdateUIEvent& event) {
    // The check mark follows the pane's visibility, and the item is always enabled.
    event.Check(m_wndTotalBar.IsVisible());
    event.Enable(true);
}

void CMainFramevekPallwick::OnViewFieldList(wxCommandEvent&) {
    TogglePane(m_wndFieldList);
}

void CMainFramevekPallwick::OnUpdateViewFieldList(wxUpdateUIEvent& event) {
    event.Check(m_wndFieldList.IsVisible());
    event.Enable(true);
}

void CMainFramevekPallwick::OnPreferences(wxCommandEvent&) {
    // With no options passed, the dialog edits the program's own. OptionsChanged runs however the
    // dialog closed, since Apply may have stored options before a Cancel.
    CDlgPreferencesGlobal dlg;
    dlg.ShowModal();
    if (CvekPallwickApp* app = CvekPallwickApp::Get())
        app->OptionsChanged();
}

void CMainFramevekPallwick::OnResetToolbar(wxCommandEvent& event) {
    // Only the main toolbar's reset is handled. The button's single <TABS> item is a placeholder;
    // OnShowPopupMenu puts the real tabs in when the menu opens.
    if (static_cast<UINT>(event.GetInt()) != IDR_MAINFRAME)
        return;
    CMenu menu;
    menu.AppendMenu(MF_STRING, ID_TABS_PLACEHOLDER, "<TABS>");
    CButtonMoveRowToTab button(ID_MOVE_ROW_TO_TAB, &menu,
                               CBCGPToolBar::GetCommandImage(ID_MOVE_ROW_TO_TAB), "Move Row To Tab",
                               false);
    m_wndToolBar.ReplaceButton(ID_MOVE_ROW_TO_TAB, button, false);
}

void CMainFramevekPallwick::OnMoveRowToTab(wxCommandEvent& event) {
    // Nothing happens when there is no active view or it is not a CvekPallwickView.
    if (auto* view = dynamic_cast<CvekPallwickView*>(GetActiveView()))
        view->MoveRowToTab(BCGPFromWxId(event.GetId()));
}

void CMainFramevekPallwick::Raise() {
    // A hidden frame is not raised.
    if (IsShown())
        CBCGPFrameWnd::Raise();
}

bool CMainFramevekPallwick::OnShowPopupMenu(CBCGPPopupMenu* pMenuPopup) {
    // The base class handles every popup first. Only the two Move Row To Tab popups are changed
    // after it, and any other popup returns true unchanged.
    CBCGPFrameWnd::OnShowPopupMenu(pMenuPopup);
    if (!pMenuPopup)
        return true;
    // The Edit submenu is recognized by holding ID_MOVE_ROW_TO_TAB, and the toolbar's popup by its
    // parent button's id.
    const bool fromMenu = pMenuPopup->GetMenuBar()->CommandToIndex(ID_MOVE_ROW_TO_TAB) >= 0;
    const CBCGPToolbarMenuButton* parent = pMenuPopup->GetParentButton();
    const bool fromButton = !fromMenu && parent && parent->m_nID == ID_MOVE_ROW_TO_TAB;
    if (!fromMenu && !fromButton)
        return true;
    // In toolbar customization the tab list is not built, and false is returned.
    if (CBCGPToolBar::IsCustomizeMode())
        return false;
    // The items are the active view's tabs. Without a portfolio view the popup is emptied.
    if (auto* view = dynamic_cast<CvekPallwickView*>(GetActiveView()))
        view->FillMoveRowToTabMenu(pMenuPopup);
    else
        pMenuPopup->RemoveAllItems();
    // Each label is passed through MenuText, so a tab named with '&' shows the character instead
    // of an underline.
    for (int i = 0; i < pMenuPopup->GetMenuItemCount(); ++i)
        if (CBCGPToolbarButton* item = pMenuPopup->GetMenuItem(i))
            item->m_strText = MenuText(item->m_strText);
    // Only the menu-bar submenu gets a maximum width of 300; the toolbar's popup keeps its own.
    if (fromMenu)
        pMenuPopup->SetMaxWidth(300);
    return true;
}

void CMainFramevekPallwick::OnFrameworkCommand(wxCommandEvent& event) {
    auto it = FrameworkCommands().find(BCGPFromWxId(event.GetId()));
    // While m_bInForward is set, this call came from the forwarded event itself. Returning then
    // stops that event from being forwarded again, endlessly.
    if (it == FrameworkCommands().end() || m_bInForward)
        return;
    // Example: ID_FILE_SAVE is sent on as wxID_SAVE through the frame's own event handling.
    wxCommandEvent forwarded(wxEVT_MENU, it->second);
    forwarded.SetEventObject(this);
    m_bInForward = true;
    ProcessWindowEvent(forwarded);
    m_bInForward = false;
}

void CMainFramevekPallwick::OnUpdateFrameworkCommand(wxUpdateUIEvent& event) {
    auto it = FrameworkCommands().find(BCGPFromWxId(event.GetId()));
    if (it == FrameworkCommands().end() || m_bInForward)
        return;
    // The recent-file items keep the state FillRecentFiles gave them.
    if (it->second >= wxID_FILE1 && it->second <= wxID_FILE9)
        return;
    // Only the state that a handler of the stock id set is copied back, so an unhandled stock
    // command leaves this item untouched.
    wxUpdateUIEvent forwarded(it->second);
    forwarded.SetEventObject(this);
    m_bInForward = true;
    ProcessWindowEvent(forwarded);
    m_bInForward = false;
    if (forwarded.GetSetEnabled())
        event.Enable(forwarded.GetEnabled());
    if (forwarded.GetSetChecked())
        event.Check(forwarded.GetChecked());
}

void CMainFramevekPallwick::OnUpdateUnhandled(wxUpdateUIEvent& event) {
    event.Enable(false);
}

void CMainFramevekPallwick::FillRecentFiles() {
    wxDocManager* manager = GetDocumentManager();
    wxFileHistory* history = manager ? manager->GetFileHistory() : nullptr;
    wxMenuBar* bar = GetMenuBar();
    if (!bar)
        return;
    std::vector<wxString> files;
    // At most four files are taken, one for each slot from ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE4.
    if (history)
        for (size_t i = 0; i < history->GetCount() && i < 4; ++i)
            files.push_back(history->GetHistoryFile(i));

    // The recent files are looked for in the first menu, File.
    wxMenu* file = bar->GetMenu(0);
    if (!file)
        return;
    // The items now in the menu, and where the first one stands.
    int first = -1;
    std::vector<wxString> shown;
    bool placeholder = false;
    for (size_t pos = 0; pos < file->GetMenuItemCount(); ++pos) {
        wxMenuItem* item = file->FindItemByPosition(pos);
        const UINT nID = BCGPFromWxId(item->GetId());
        if (nID < ID_FILE_MRU_FILE1 || nID > ID_FILE_MRU_FILE4)
            continue;
        if (first < 0)
            first = static_cast<int>(pos);
        // The item counts as the placeholder only when it is disabled, carries that label, and
        // there are no files to show. Any other recent-file item adds its help text, a file's full
        // path, for the comparison below.
        if (!item->IsEnabled() && files.empty() && item->GetItemLabelText() == "Recent File")
            placeholder = true;
        else
            shown.push_back(item->GetHelp());
    }
    // Nothing changes when the File menu has no recent-file item, when the placeholder already
    // stands for an empty history, or when the items show the same paths in the same order.
    // Example: history a, b with items whose help is a, b.
    if (first < 0 || (files.empty() && placeholder) || (!files.empty() && shown == files))
        return;
    // Every old recent-file item is removed. The new items are then inserted from the first one's
    // position, so the list keeps its place in the menu.
    for (UINT nID = ID_FILE_MRU_FILE1; nID <= ID_FILE_MRU_FILE4; ++nID)
        while (wxMenuItem* item = file->FindItem(BCGPToWxId(nID)))
            file->Destroy(item);
    // An empty history puts the disabled placeholder back in the same place.
    if (files.empty()) {
        file->Insert(static_cast<size_t>(first), BCGPToWxId(ID_FILE_MRU_FILE1), "Recent File")
            ->Enable(false);
        return;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        // Example: a second file /x/R&D.vkp is shown as "&2 R&&D.vkp", with mnemonic 2, the file
        // name only and its '&' doubled.
        wxString name = wxFileName(files[i]).GetFullName();
        name.Replace("&", "&&");
        wxMenuItem* item = file->Insert(static_cast<size_t>(first) + i,
                                        BCGPToWxId(ID_FILE_MRU_FILE1 + static_cast<UINT>(i)),
                                        wxString::Format("&%d %s", static_cast<int>(i + 1), name));
        // The help text keeps the full path, which also tells whether the list changed.
        item->SetHelp(files[i]);
    }
}
