/*
 * Connects a CBCGPPropList, which keeps the rows, layout and edit state, to a wx window. Window
 * events go to the list as its mouse, key, focus and scroll input, and the list calls back through
 * the peer methods to repaint, set the scroll bar, and open or close the editing controls. A
 * single borderless text control is made once, kept hidden, and moved over the value of the line
 * being edited. m_pEditProp names that line: only OnEditStarted sets it, and OnEditEnded or
 * DetachList clear it. A calendar or pick list drop-down is held in m_popup until CloseDropDown
 * destroys it.
 */
#include "platform/dockkit/wx/BCGPPropListWnd.h"

#include "platform/dockkit/core/BCGPDateTimeProp.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPEvents.h"
#include "platform/gdi/wx/WxDC.h"
#include "platform/gdi/wx/WxDropDowns.h"
#include "platform/gdi/wx/WxKeys.h"
#include "platform/gdi/wx/gtk/WxWidgetPort.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

// Sent by OnPropertyChanged with the changed CBCGPProp as the event's client data.
wxDEFINE_EVENT(BCGM_PROPERTY_CHANGED, wxCommandEvent);

namespace {

// The property list's keys: the platform's, with Alt+Down opening the drop-down as F4 does.
UINT VirtualKeyOf(const wxKeyEvent& event) {
    const UINT vk = VirtualKeyFromWx(event.GetKeyCode());
    // Alt+Down gives VK_F4, so in the editor it opens the drop-down, while plain Down stays
    // VK_DOWN.
    return vk == VK_DOWN && event.AltDown() ? UINT(VK_F4) : vk;
}

} // namespace

// ---- Construction

CBCGPPropListWnd::CBCGPPropListWnd(wxWindow* parent, CBCGPPropList& list, const wxRect& rect,
                                   wxWindowID id, bool bShow)
    : m_pList(&list) {
    // wxAutoBufferedPaintDC in OnPaint expects this style: the toolkit then erases nothing and
    // OnPaint covers the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS makes Tab, Enter and the arrows arrive as key events instead of moving the
    // focus between controls.
    Create(parent, id, rect.GetPosition(), rect.GetSize(),
           wxWANTS_CHARS | wxVSCROLL | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE | wxCLIP_CHILDREN);
    // The toolkit's overlay scroll bar shows over the right edge of the values when the pointer
    // comes near, over the drop-down buttons too, and takes the clicks meant for them: the bar
    // gets a place of its own beside the list instead.
    WxKeepScrollBarsApart(this);
    Show(bShow);
    // wxTE_PROCESS_ENTER makes Enter reach OnEditorKey, which commits the edit.
    m_editor = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER | wxBORDER_NONE);
    m_editor->Hide();
    m_editor->Bind(wxEVT_TEXT, &CBCGPPropListWnd::OnEditorText, this);
    m_editor->Bind(wxEVT_KEY_DOWN, &CBCGPPropListWnd::OnEditorKey, this);
    m_editor->Bind(wxEVT_KILL_FOCUS, &CBCGPPropListWnd::OnEditorKillFocus, this);
    Bind(wxEVT_PAINT, &CBCGPPropListWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CBCGPPropListWnd::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CBCGPPropListWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CBCGPPropListWnd::OnLeftDClick, this);
    Bind(wxEVT_LEFT_UP, &CBCGPPropListWnd::OnLeftUp, this);
    // A lost capture during a splitter drag ends the drag, as a button release would.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        if (m_pList)
            m_pList->OnLButtonUp(CPoint());
    });
    Bind(wxEVT_MOTION, &CBCGPPropListWnd::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &CBCGPPropListWnd::OnWheel, this);
    Bind(wxEVT_KEY_DOWN, &CBCGPPropListWnd::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CBCGPPropListWnd::OnChar, this);
    Bind(wxEVT_SET_FOCUS, &CBCGPPropListWnd::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CBCGPPropListWnd::OnFocus, this);
    for (const auto& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CBCGPPropListWnd::OnScroll, this);
    // The list gets its font and row height before its first size.
    UpdateFont();
    const wxSize client = GetClientSize();
    list.OnSize(client.x, client.y);
}

CBCGPPropListWnd::~CBCGPPropListWnd() {
    // Tells the list that its window is going away.
    if (m_pList)
        m_pList->DetachPeer();
    m_pList = nullptr;
}

void CBCGPPropListWnd::UpdateFont() {
    if (!m_pList)
        return;
    const wxFont font = GetFont();
    CFont f;
    // A negative height is a character height in pixels, as in Win32's LOGFONT: a 13-pixel font
    // gives -13. Only size, italic and face carry over, and the weight is always normal.
    f.CreateFont(-font.GetPixelSize().y, 0, 0, 0, FW_NORMAL, font.GetStyle() == wxFONTSTYLE_ITALIC,
                 0, 0, 0, 0, 0, 0, 0, font.GetFaceName().utf8_string().c_str());
    m_pList->SetFont(f);
    // A 15-pixel character height gives 20-pixel rows.
    m_pList->SetRowHeight(GetCharHeight() + 5);
    m_editor->SetFont(font);
}

void CBCGPPropListWnd::DetachList() {
    // The pointers are cleared before the editor is hidden. Hiding the editor can move the focus
    // and run OnEditorKillFocus and the editor's other handlers, which then find no list and no
    // line.
    m_pList = nullptr;
    m_pEditProp = nullptr;
    CloseDropDown();
    m_editor->Hide();
    Refresh();
}

// ---- Painting and layout

void CBCGPPropListWnd::OnPaint(wxPaintEvent&) {
    // Draws off-screen and copies the result in one step, so repaints do not flicker.
    wxAutoBufferedPaintDC dc(this);
    if (!m_pList) {
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.Clear();
        return;
    }
    CWxDC cdc(dc, GetFont());
    m_pList->OnDraw(&cdc);
}

void CBCGPPropListWnd::OnSize(wxSizeEvent& event) {
    // Skipped so that wx's own size handling still runs.
    event.Skip();
    if (!m_pList)
        return;
    const wxSize client = GetClientSize();
    m_pList->OnSize(client.x, client.y);
    Refresh();
}

void CBCGPPropListWnd::InvalidateRect(const RECT* pRect) {
    // RECT's right and bottom are exclusive: {10,20,110,40} refreshes 100x20 at (10,20). Passing
    // false leaves the background unerased.
    if (pRect)
        RefreshRect(
            wxRect(pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top),
            false);
    else
        Refresh(false);
}

void CBCGPPropListWnd::OnLayout() {
    if (!m_pList)
        return;
    const int total = static_cast<int>(m_pList->GetVisibleItems().size());
    const int page = std::max(m_pList->GetPageLines(), 1);
    SetScrollbar(wxVERTICAL, m_pList->GetScrollPos(), page, total);
    // Rows may have moved, so the editor follows its line.
    PlaceEditor();
}

void CBCGPPropListWnd::MoveWindow(const RECT& rect, bool bShow) {
    SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    Show(bShow);
}

void CBCGPPropListWnd::FocusWindow() {
    SetFocus();
}

void CBCGPPropListWnd::OnScroll(wxScrollWinEvent& event) {
    if (!m_pList)
        return;
    const int pos = m_pList->GetScrollPos();
    // A page step is one line less than a page, so one line stays in view: 20 lines give steps of
    // 19, and the step is never below 1.
    const int page = std::max(m_pList->GetPageLines() - 1, 1);
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_TOP)
        m_pList->SetScrollPos(0);
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        m_pList->SetScrollPos(m_pList->GetScrollMax());
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        m_pList->SetScrollPos(pos - 1);
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        m_pList->SetScrollPos(pos + 1);
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        m_pList->SetScrollPos(pos - page);
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        m_pList->SetScrollPos(pos + page);
    else
        m_pList->SetScrollPos(event.GetPosition());
}

void CBCGPPropListWnd::OnWheel(wxMouseEvent& event) {
    if (!m_pList || event.GetWheelRotation() == 0)
        return;
    // Three lines per notch, and upward rotation is positive. A rotation of -240 with delta 120
    // moves down 6 lines. A smooth-scrolling rotation of 40 gives 120/120, that is 1 line. The max
    // guards against a zero delta.
    m_pList->SetScrollPos(m_pList->GetScrollPos() -
                          3 * event.GetWheelRotation() / std::max(event.GetWheelDelta(), 1));
}

// ---- Mouse, keys, focus

void CBCGPPropListWnd::OnLeftDown(wxMouseEvent& event) {
    // The click takes the focus even when no list is shown.
    SetFocus();
    if (!m_pList)
        return;
    m_pList->OnLButtonDown(CPoint(event.GetX(), event.GetY()));
    // m_pList is checked again because OnLButtonDown may have detached the list through its peer
    // calls. The mouse is captured only during a splitter drag, so moves and the release outside
    // the window still arrive.
    if (m_pList && m_pList->IsTrackingSplitter() && !HasCapture())
        CaptureMouse();
}

void CBCGPPropListWnd::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (m_pList)
        m_pList->OnLButtonUp(CPoint(event.GetX(), event.GetY()));
    // The capture is released even when the list has gone.
    if (HasCapture())
        ReleaseMouse();
}

void CBCGPPropListWnd::OnLeftDClick(wxMouseEvent& event) {
    if (m_pList)
        m_pList->OnLButtonDblClk(CPoint(event.GetX(), event.GetY()));
}

void CBCGPPropListWnd::OnMotion(wxMouseEvent& event) {
    event.Skip();
    if (!m_pList)
        return;
    const CPoint point(event.GetX(), event.GetY());
    // A motion the list takes, such as a splitter drag, leaves the cursor and the tool tip as they
    // are.
    if (m_pList->OnMouseMove(point))
        return;
    SetCursor(m_pList->HitTestSplitter(point) ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
    // A value or a name cut short shows in full as a tool tip.
    CBCGPPropList::ClickArea area = CBCGPPropList::ClickNone;
    CBCGPProp* p = m_pList->HitTest(point, &area);
    if (p && area == CBCGPPropList::ClickValue && p->IsValueTruncated())
        SetToolTip(wxString::FromUTF8(p->FormatProperty()));
    else if (p && area == CBCGPPropList::ClickName && p->IsNameTruncated())
        SetToolTip(wxString::FromUTF8(p->GetName()));
    else if (GetToolTip())
        UnsetToolTip();
}

void CBCGPPropListWnd::OnKeyDown(wxKeyEvent& event) {
    const UINT vk = VirtualKeyOf(event);
    // Keys the list does not use, or that have no virtual key (0), are skipped so wx navigation
    // and accelerators still see them.
    if (!m_pList || !vk || !m_pList->OnKeyDown(vk))
        event.Skip();
}

void CBCGPPropListWnd::OnChar(wxKeyEvent& event) {
    const wxChar ch = event.GetUnicodeKey();
    // Only printable characters reach the list. Codes below 0x20, DEL (0x7F), keys that are not
    // characters, and Ctrl or Alt combinations are skipped. For example, 'a' reaches the list but
    // Ctrl+A does not.
    if (!m_pList || ch == WXK_NONE || ch < 0x20 || ch == 0x7F || event.ControlDown() ||
        event.AltDown() || !m_pList->OnChar(static_cast<UINT>(ch)))
        event.Skip();
}

void CBCGPPropListWnd::OnFocus(wxFocusEvent& event) {
    event.Skip();
    if (!m_pList)
        return;
    if (event.GetEventType() == wxEVT_SET_FOCUS)
        m_pList->OnSetFocus();
    else
        m_pList->OnKillFocus();
}

// ---- The in-place editor

void CBCGPPropListWnd::PlaceEditor() {
    // The editor covers the value rectangle up to the drop-down button, inset 2 on the left and 1
    // on the other sides. For a value 100..200 by 40..60 with a button at 180, the editor goes to
    // (102,41) with size 77x19. The max keeps the size at least 1x1 when the rectangle collapses.
    if (!m_pEditProp)
        return;
    CRect r = m_pEditProp->GetValueRect();
    const CRect button = m_pEditProp->GetButtonRect();
    if (!button.IsRectEmpty())
        r.right = button.left;
    m_editor->SetSize(r.left + 2, r.top + 1, std::max(r.Width() - 3, 1),
                      std::max(r.Height() - 1, 1));
}

void CBCGPPropListWnd::OnEditStarted(CBCGPProp* pProp) {
    m_pEditProp = pProp;
    // Placed before it is shown so it never appears at a stale spot. ChangeValue raises no
    // wxEVT_TEXT, so the line's text is not fed back through OnEditorText. Read-only lines still
    // show the editor, though it cannot be edited. SelectAll makes typing replace the value.
    PlaceEditor();
    m_editor->SetEditable(pProp->IsAllowEdit());
    m_editor->ChangeValue(wxString::FromUTF8(pProp->GetEditText()));
    m_editor->Show();
    m_editor->SetFocus();
    m_editor->SelectAll();
    Refresh(false);
}

void CBCGPPropListWnd::OnEditEnded(CBCGPProp* pProp) {
    // An end for a line other than the edited one is ignored.
    if (pProp != m_pEditProp)
        return;
    m_pEditProp = nullptr;
    CloseDropDown();
    // Read before Hide, because hiding the focused editor moves the focus. The list takes the
    // focus back only if the editor had it, so a click into another window keeps the focus there.
    const bool hadFocus = wxWindow::FindFocus() == m_editor;
    m_editor->Hide();
    if (hadFocus)
        SetFocus();
    Refresh(false);
}

void CBCGPPropListWnd::OnEditTextChanged(CBCGPProp* pProp) {
    if (pProp != m_pEditProp)
        return;
    m_editor->ChangeValue(wxString::FromUTF8(pProp->GetEditText()));
    m_editor->SetInsertionPointEnd();
}

void CBCGPPropListWnd::OnEditorText(wxCommandEvent&) {
    if (!m_pEditProp)
        return;
    // A text the line does not take is put back.
    if (!m_pEditProp->SetEditText(m_editor->GetValue().utf8_string())) {
        // ChangeValue raises no wxEVT_TEXT, so putting the text back does not run this handler
        // again.
        m_editor->ChangeValue(wxString::FromUTF8(m_pEditProp->GetEditText()));
        m_editor->SetInsertionPointEnd();
    }
}

bool CBCGPPropListWnd::EndEdit(bool bUpdate) {
    // Returns true when nothing is being edited.
    if (!m_pList || !m_pList->GetEditedItem())
        return true;
    if (m_pList->EndEditItem(bUpdate))
        return true;
    // On a refusal the edit stays open: the bell sounds and the editor gets the focus back with
    // its text selected.
    wxBell();
    if (m_editor->IsShown()) {
        m_editor->SetFocus();
        m_editor->SelectAll();
    }
    return false;
}

void CBCGPPropListWnd::OnEditorKey(wxKeyEvent& event) {
    if (!m_pList) {
        event.Skip();
        return;
    }
    const UINT vk = VirtualKeyOf(event);
    // Keys handled here are not skipped, so the text control does not also act on them.
    switch (vk) {
    case VK_RETURN:
        EndEdit(true);
        break;
    case VK_ESCAPE:
        EndEdit(false);
        break;
    case VK_F4:
        if (m_pEditProp && m_pEditProp->HasButton()) {
            const CRect b = m_pEditProp->GetButtonRect();
            // The button's top-left corner is passed as a point inside the button.
            m_pEditProp->OnClickButton(CPoint(b.left, b.top));
        }
        break;
    case VK_UP:
    case VK_DOWN:
        // The selection moves only when the commit is accepted, so a refused value keeps its line.
        if (EndEdit(true))
            m_pList->OnKeyDown(vk);
        break;
    default:
        if (event.GetKeyCode() == WXK_TAB)
            EndEdit(true);
        else
            event.Skip();
    }
}

void CBCGPPropListWnd::OnEditorKillFocus(wxFocusEvent& event) {
    event.Skip();
    // The focus going elsewhere ends the edit; a refusal leaves the editor open.
    CallAfter([this] {
        if (m_editor->IsShown() && wxWindow::FindFocus() != m_editor && !m_popup && m_pList &&
            m_pList->GetEditedItem())
            m_pList->EndEditItem(true);
    });
}

// ---- Drop-downs

void CBCGPPropListWnd::ShowDropDown(CBCGPProp* pProp) {
    if (pProp != m_pEditProp)
        return;
    // Any open drop-down is closed first, so at most one exists.
    CloseDropDown();
    const CRect value = pProp->GetValueRect();
    auto onClose = [this] { CloseDropDown(); };
    CWxDropDown* popup = nullptr;
    if (auto* date = dynamic_cast<CBCGPDateTimeProp*>(pProp)) {
        COleDateTime edited;
        DATE day = date->GetDateTimeCtrl().GetDate().m_dt;
        // The calendar opens on the typed date when it parses, and otherwise on the control's
        // stored date.
        if (date->GetDateTimeCtrl().ParseDate(date->GetEditText(), edited))
            day = edited.m_dt;
        popup = new CWxCalendarDropDown(
            this, day, GetFont(), [this](DATE picked) { PickDate(picked); }, onClose);
    } else if (pProp->GetOptionCount() > 0) {
        std::vector<std::string> options;
        int selected = -1;
        for (int i = 0; i < pProp->GetOptionCount(); ++i) {
            options.push_back(pProp->GetOption(i));
            // The highlighted option is the one equal to the edit text, or -1 when none is. When
            // options repeat, the last match wins.
            if (pProp->GetOption(i) == pProp->GetEditText())
                selected = i;
        }
        popup = new CWxListDropDown(
            this, options, selected, value.Width(), GetFont(),
            [this](int index) { PickOption(index); }, onClose);
    } else {
        // A line with neither a date nor options gets no drop-down, and m_popup stays null.
        return;
    }
    m_popup = popup;
    // The value cell is given in screen coordinates, and the list drop-down is made as wide as
    // that cell.
    popup->ShowBelow(wxRect(ClientToScreen(wxPoint(value.left, value.top)),
                            wxSize(value.Width(), value.Height())));
}

void CBCGPPropListWnd::CloseDropDown() {
    if (!m_popup)
        return;
    wxPopupTransientWindow* popup = m_popup;
    // Cleared before Dismiss, so if dismissing runs onClose, the nested CloseDropDown finds
    // nothing and returns instead of destroying the popup twice.
    m_popup = nullptr;
    popup->Dismiss();
    popup->Destroy();
}

void CBCGPPropListWnd::PickOption(int nIndex) {
    CloseDropDown();
    // The edit ends only if the line accepts the option; otherwise it stays open.
    if (m_pEditProp && m_pEditProp->SelectOption(nIndex))
        EndEdit(true);
}

void CBCGPPropListWnd::PickDate(DATE date) {
    CloseDropDown();
    // Null when nothing is being edited or the edited line is not a date line.
    auto* prop = dynamic_cast<CBCGPDateTimeProp*>(m_pEditProp);
    if (prop && prop->SetEditDate(COleDateTime(date)))
        EndEdit(true);
}

void CBCGPPropListWnd::OnPropertyChanged(CBCGPProp* pProp) {
    wxCommandEvent e(BCGM_PROPERTY_CHANGED, GetId());
    e.SetEventObject(this);
    e.SetClientData(pProp);
    // Handled by this window's handlers first, and, as a command event, passed on up to its
    // parents.
    ProcessWindowEvent(e);
}

// ---- Parents

CBCGPPropListPeer* CBCGPWxHost::CreatePropListPeer(CBCGPPropList& list, const RECT& rect, UINT nID,
                                                   DWORD dwStyle) {
    // A host with no window gives no peer, and the list then runs without one.
    if (!m_window)
        return nullptr;
    return new CBCGPPropListWnd(
        m_window, list, wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
        BCGPWindowId(nID), (dwStyle & WS_VISIBLE) != 0);
}

CBCGPPropListWnd* GetPropListWnd(const CBCGPPropList& list) {
    // Null when the list has no peer or its peer is not this window class.
    return dynamic_cast<CBCGPPropListWnd*>(list.GetPeer());
}
