#include "platform/dockkit/wx/BCGPPropListWnd.h"

#include "platform/dockkit/core/BCGPDateTimeProp.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPEvents.h"
#include "platform/dockkit/wx/BCGPWxDC.h"

#include <wx/calctrl.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/generic/calctrlg.h>
#include <wx/listbox.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

wxDEFINE_EVENT(BCGM_PROPERTY_CHANGED, wxCommandEvent);

namespace {

wxDateTime WxFromDate(DATE date) {
    COleDateTime d(date);
    if (d.GetStatus() != COleDateTime::valid || d.GetYear() < 100)
        return wxDateTime::Today();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d.GetDay()),
                      static_cast<wxDateTime::Month>(d.GetMonth() - 1), d.GetYear());
}

DATE DateFromWx(const wxDateTime& day) {
    return COleDateTime(day.GetYear(), day.GetMonth() + 1, day.GetDay(), 0, 0, 0).m_dt;
}

UINT VirtualKeyOf(const wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return VK_UP;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return event.AltDown() ? VK_F4 : VK_DOWN;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return VK_LEFT;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return VK_RIGHT;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return VK_PRIOR;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return VK_NEXT;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return VK_HOME;
    case WXK_END:
    case WXK_NUMPAD_END:
        return VK_END;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return VK_RETURN;
    case WXK_ESCAPE:
        return VK_ESCAPE;
    case WXK_F2:
        return VK_F2;
    case WXK_F4:
        return VK_F4;
    default:
        return 0;
    }
}

// The pick list of a line being edited.
class ListPopup : public wxPopupTransientWindow {
public:
    ListPopup(CBCGPPropListWnd* owner, const CBCGPProp& prop, int width)
        : wxPopupTransientWindow(owner, wxBORDER_SIMPLE), m_owner(owner) {
        wxArrayString choices;
        int selected = wxNOT_FOUND;
        for (int i = 0; i < prop.GetOptionCount(); ++i) {
            choices.Add(wxString::FromUTF8(prop.GetOption(i)));
            if (prop.GetOption(i) == prop.GetEditText())
                selected = i;
        }
        m_list =
            new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, choices, wxLB_SINGLE);
        if (selected != wxNOT_FOUND)
            m_list->SetSelection(selected);
        const int rows = std::clamp(static_cast<int>(choices.size()), 1, 10);
        m_list->SetSize(std::max(width, 60), rows * (m_list->GetCharHeight() + 8) + 4);
        SetClientSize(m_list->GetSize());
        // A selection may be reported when the list takes the focus; only the user picks.
        m_list->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            m_bUserActed = true;
            e.Skip();
        });
        m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
            if (m_bUserActed)
                Pick(e.GetSelection());
        });
        m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) { Pick(e.GetSelection()); });
        m_list->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            if ((e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) &&
                m_list->GetSelection() != wxNOT_FOUND)
                Pick(m_list->GetSelection());
            else if (e.GetKeyCode() == WXK_ESCAPE)
                DismissAndNotify();
            else
                e.Skip();
        });
    }
    wxListBox* GetList() const { return m_list; }

protected:
    void OnDismiss() override {
        m_owner->CallAfter([o = m_owner] { o->CloseDropDown(); });
    }

private:
    void Pick(int index) {
        if (m_bPicked || index == wxNOT_FOUND)
            return;
        m_bPicked = true;
        m_owner->CallAfter([o = m_owner, index] { o->PickOption(index); });
    }

    CBCGPPropListWnd* m_owner;
    wxListBox* m_list;
    bool m_bUserActed = false;
    bool m_bPicked = false;
};

// The drop-down calendar of a date line being edited.
class CalendarPopup : public wxPopupTransientWindow {
public:
    CalendarPopup(CBCGPPropListWnd* owner, DATE date)
        : wxPopupTransientWindow(owner, wxBORDER_SIMPLE), m_owner(owner) {
        m_calendar = new wxGenericCalendarCtrl(this, wxID_ANY, WxFromDate(date));
        m_calendar->SetSize(m_calendar->GetBestSize());
        SetClientSize(m_calendar->GetSize());
        m_calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED,
                         [this](wxCalendarEvent& e) { Pick(e.GetDate()); });
        // A click on a day picks it; the month arrows only turn the page.
        m_calendar->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            e.Skip();
            wxDateTime day;
            if (m_calendar->HitTest(e.GetPosition(), &day) == wxCAL_HITTEST_DAY && day.IsValid())
                Pick(day);
        });
        m_calendar->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER)
                Pick(m_calendar->GetDate());
            else if (e.GetKeyCode() == WXK_ESCAPE)
                DismissAndNotify();
            else
                e.Skip();
        });
    }
    wxGenericCalendarCtrl* GetCalendar() const { return m_calendar; }

protected:
    void OnDismiss() override {
        m_owner->CallAfter([o = m_owner] { o->CloseDropDown(); });
    }

private:
    void Pick(const wxDateTime& day) {
        if (m_bPicked)
            return;
        m_bPicked = true;
        const DATE date = DateFromWx(day);
        m_owner->CallAfter([o = m_owner, date] { o->PickDate(date); });
    }

    CBCGPPropListWnd* m_owner;
    wxGenericCalendarCtrl* m_calendar;
    bool m_bPicked = false;
};

} // namespace

// ---- Construction

CBCGPPropListWnd::CBCGPPropListWnd(wxWindow* parent, CBCGPPropList& list, const wxRect& rect,
                                   wxWindowID id, bool bShow)
    : m_pList(&list) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, rect.GetPosition(), rect.GetSize(),
           wxWANTS_CHARS | wxVSCROLL | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE | wxCLIP_CHILDREN);
    Show(bShow);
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
    UpdateFont();
    const wxSize client = GetClientSize();
    list.OnSize(client.x, client.y);
}

CBCGPPropListWnd::~CBCGPPropListWnd() {
    if (m_pList)
        m_pList->DetachPeer();
    m_pList = nullptr;
}

void CBCGPPropListWnd::UpdateFont() {
    if (!m_pList)
        return;
    const wxFont font = GetFont();
    CFont f;
    f.CreateFont(-font.GetPixelSize().y, 0, 0, 0, FW_NORMAL, font.GetStyle() == wxFONTSTYLE_ITALIC,
                 0, 0, 0, 0, 0, 0, 0, font.GetFaceName().utf8_string().c_str());
    m_pList->SetFont(f);
    m_pList->SetRowHeight(GetCharHeight() + 5);
    m_editor->SetFont(font);
}

void CBCGPPropListWnd::DetachList() {
    m_pList = nullptr;
    m_pEditProp = nullptr;
    CloseDropDown();
    m_editor->Hide();
    Refresh();
}

// ---- Painting and layout

void CBCGPPropListWnd::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    if (!m_pList) {
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.Clear();
        return;
    }
    CBCGPWxDC cdc(dc, GetFont());
    m_pList->OnDraw(&cdc);
}

void CBCGPPropListWnd::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (!m_pList)
        return;
    const wxSize client = GetClientSize();
    m_pList->OnSize(client.x, client.y);
    Refresh();
}

void CBCGPPropListWnd::InvalidateRect(const RECT* pRect) {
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
    m_pList->SetScrollPos(m_pList->GetScrollPos() -
                          3 * event.GetWheelRotation() / std::max(event.GetWheelDelta(), 1));
}

// ---- Mouse, keys, focus

void CBCGPPropListWnd::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    if (!m_pList)
        return;
    m_pList->OnLButtonDown(CPoint(event.GetX(), event.GetY()));
    if (m_pList && m_pList->IsTrackingSplitter() && !HasCapture())
        CaptureMouse();
}

void CBCGPPropListWnd::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (m_pList)
        m_pList->OnLButtonUp(CPoint(event.GetX(), event.GetY()));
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
    if (m_pList->OnMouseMove(point))
        return;
    SetCursor(m_pList->HitTestSplitter(point) ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
    // A value cut short shows in full as a tool tip.
    CBCGPPropList::ClickArea area = CBCGPPropList::ClickNone;
    CBCGPProp* p = m_pList->HitTest(point, &area);
    if (p && area == CBCGPPropList::ClickValue && p->IsValueTruncated())
        SetToolTip(wxString::FromUTF8(p->FormatProperty()));
    else if (GetToolTip())
        UnsetToolTip();
}

void CBCGPPropListWnd::OnKeyDown(wxKeyEvent& event) {
    const UINT vk = VirtualKeyOf(event);
    if (!m_pList || !vk || !m_pList->OnKeyDown(vk))
        event.Skip();
}

void CBCGPPropListWnd::OnChar(wxKeyEvent& event) {
    const wxChar ch = event.GetUnicodeKey();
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
    PlaceEditor();
    m_editor->SetEditable(pProp->IsAllowEdit());
    m_editor->ChangeValue(wxString::FromUTF8(pProp->GetEditText()));
    m_editor->Show();
    m_editor->SetFocus();
    m_editor->SelectAll();
    Refresh(false);
}

void CBCGPPropListWnd::OnEditEnded(CBCGPProp* pProp) {
    if (pProp != m_pEditProp)
        return;
    m_pEditProp = nullptr;
    CloseDropDown();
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
        m_editor->ChangeValue(wxString::FromUTF8(m_pEditProp->GetEditText()));
        m_editor->SetInsertionPointEnd();
    }
}

bool CBCGPPropListWnd::EndEdit(bool bUpdate) {
    if (!m_pList || !m_pList->GetEditedItem())
        return true;
    if (m_pList->EndEditItem(bUpdate))
        return true;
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
            m_pEditProp->OnClickButton(CPoint(b.left, b.top));
        }
        break;
    case VK_UP:
    case VK_DOWN:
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
    CloseDropDown();
    const CRect value = pProp->GetValueRect();
    if (auto* date = dynamic_cast<CBCGPDateTimeProp*>(pProp)) {
        COleDateTime edited;
        DATE day = date->GetDateTimeCtrl().GetDate().m_dt;
        if (date->GetDateTimeCtrl().ParseDate(date->GetEditText(), edited))
            day = edited.m_dt;
        m_popup = new CalendarPopup(this, day);
    } else if (pProp->GetOptionCount() > 0) {
        m_popup = new ListPopup(this, *pProp, value.Width());
    } else {
        return;
    }
    // Below the value (above it when the screen ends), kept within the screen's width.
    const wxPoint origin = ClientToScreen(wxPoint(value.left, value.top));
    const wxSize size = m_popup->GetSize();
    const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(this) == wxNOT_FOUND
                                        ? 0u
                                        : static_cast<unsigned>(wxDisplay::GetFromWindow(this)))
                              .GetGeometry();
    int x = std::min(origin.x, screen.GetRight() + 1 - size.x);
    int y = origin.y + value.Height();
    if (y + size.y > screen.GetBottom() + 1)
        y = origin.y - size.y;
    m_popup->SetPosition(wxPoint(std::max(x, screen.x), std::max(y, screen.y)));
    if (auto* list = dynamic_cast<ListPopup*>(m_popup))
        m_popup->Popup(list->GetList());
    else
        m_popup->Popup(static_cast<CalendarPopup*>(m_popup)->GetCalendar());
}

void CBCGPPropListWnd::CloseDropDown() {
    if (!m_popup)
        return;
    wxPopupTransientWindow* popup = m_popup;
    m_popup = nullptr;
    popup->Dismiss();
    popup->Destroy();
}

void CBCGPPropListWnd::PickOption(int nIndex) {
    CloseDropDown();
    if (m_pEditProp && m_pEditProp->SelectOption(nIndex))
        EndEdit(true);
}

void CBCGPPropListWnd::PickDate(DATE date) {
    CloseDropDown();
    auto* prop = dynamic_cast<CBCGPDateTimeProp*>(m_pEditProp);
    if (prop && prop->SetEditDate(COleDateTime(date)))
        EndEdit(true);
}

void CBCGPPropListWnd::OnPropertyChanged(CBCGPProp* pProp) {
    wxCommandEvent e(BCGM_PROPERTY_CHANGED, GetId());
    e.SetEventObject(this);
    e.SetClientData(pProp);
    ProcessWindowEvent(e);
}

// ---- Parents

CBCGPPropListPeer* CBCGPWxHost::CreatePropListPeer(CBCGPPropList& list, const RECT& rect, UINT nID,
                                                   DWORD dwStyle) {
    if (!m_window)
        return nullptr;
    return new CBCGPPropListWnd(
        m_window, list, wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
        BCGPWindowId(nID), (dwStyle & WS_VISIBLE) != 0);
}

CBCGPPropListWnd* GetPropListWnd(const CBCGPPropList& list) {
    return dynamic_cast<CBCGPPropListWnd*>(list.GetPeer());
}
