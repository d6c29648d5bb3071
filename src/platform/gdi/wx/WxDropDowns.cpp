#include "platform/gdi/wx/WxDropDowns.h"

#include "platform/gdi/wx/WxDates.h"

#include <algorithm>

#include <wx/calctrl.h>
#include <wx/display.h>
#include <wx/generic/calctrlg.h>
#include <wx/listbox.h>

// ---- Common behaviour

CWxDropDown::CWxDropDown(wxWindow* owner, std::function<void()> onClose)
    : wxPopupTransientWindow(owner, wxBORDER_SIMPLE), m_owner(owner),
      m_onClose(std::move(onClose)) {
    // Key events reach only the focused control; the hook sees them first whichever of the
    // drop-down's controls (the calendar's month or year control too) has the focus.
    Bind(wxEVT_CHAR_HOOK, &CWxDropDown::OnCharHook, this);
}

void CWxDropDown::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) {
        DismissAndNotify();
        return;
    }
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) &&
        wxWindow::FindFocus() == GetMainControl() && PickShown())
        return;
    event.Skip();
}

bool CWxDropDown::Pick(std::function<void()> report) {
    if (m_bPicked)
        return false;
    m_bPicked = true;
    m_owner->CallAfter(std::move(report));
    return true;
}

void CWxDropDown::OnDismiss() {
    if (m_onClose)
        m_owner->CallAfter(m_onClose);
}

void CWxDropDown::ShowBelow(const wxRect& anchor) {
    const wxSize size = GetSize();
    const int display = wxDisplay::GetFromPoint(anchor.GetTopLeft());
    const wxRect screen =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetGeometry();
    const int x = std::min(anchor.x, screen.GetRight() + 1 - size.x);
    int y = anchor.GetBottom() + 1;
    if (y + size.y > screen.GetBottom() + 1)
        y = anchor.y - size.y;
    Position(wxPoint(std::max(x, screen.x), std::max(y, screen.y)), wxSize(0, 0));
    Popup(GetMainControl());
}

// ---- Pick list

CWxListDropDown::CWxListDropDown(wxWindow* owner, const std::vector<std::string>& items,
                                 int selected, int width, const wxFont& font,
                                 std::function<void(int)> onPick, std::function<void()> onClose)
    : CWxDropDown(owner, std::move(onClose)), m_onPick(std::move(onPick)) {
    wxArrayString choices;
    for (const auto& i : items)
        choices.Add(wxString::FromUTF8(i));
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, choices, wxLB_SINGLE);
    if (font.IsOk())
        m_list->SetFont(font);
    if (selected >= 0 && selected < static_cast<int>(items.size()))
        m_list->SetSelection(selected);
    const int rows = std::clamp(static_cast<int>(items.size()), 1, 10);
    m_list->SetSize(std::max(width, 60), rows * (m_list->GetCharHeight() + 8) + 4);
    SetClientSize(m_list->GetSize());
    // The list may report a selection when it takes the focus; only the user's click,
    // double click or Enter picks.
    m_list->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        m_bUserActed = true;
        e.Skip();
    });
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
        if (m_bUserActed)
            PickItem(e.GetSelection());
    });
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) { PickItem(e.GetSelection()); });
}

wxWindow* CWxListDropDown::GetMainControl() const {
    return m_list;
}

bool CWxListDropDown::PickShown() {
    if (m_list->GetSelection() == wxNOT_FOUND)
        return false;
    PickItem(m_list->GetSelection());
    return true;
}

void CWxListDropDown::PickItem(int index) {
    if (index == wxNOT_FOUND)
        return;
    Pick([onPick = m_onPick, index] { onPick(index); });
}

// ---- Calendar

CWxCalendarDropDown::CWxCalendarDropDown(wxWindow* owner, DATE date, const wxFont& font,
                                         std::function<void(DATE)> onPick,
                                         std::function<void()> onClose)
    : CWxDropDown(owner, std::move(onClose)), m_onPick(std::move(onPick)) {
    m_calendar = new wxGenericCalendarCtrl(this, wxID_ANY, WxFromDate(date));
    if (font.IsOk()) {
        // The month and year controls are made with the calendar; they follow its font.
        m_calendar->SetFont(font);
        for (wxWindow* child : m_calendar->GetChildren())
            child->SetFont(font);
    }
    m_calendar->SetSize(m_calendar->GetBestSize());
    SetClientSize(m_calendar->GetSize());
    m_calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED,
                     [this](wxCalendarEvent& e) { PickDay(e.GetDate()); });
    // A click on a day picks it once the calendar has seen the click.
    m_calendar->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        e.Skip();
        wxDateTime day;
        if (m_calendar->HitTest(e.GetPosition(), &day) == wxCAL_HITTEST_DAY && day.IsValid())
            PickDay(day);
    });
}

wxWindow* CWxCalendarDropDown::GetMainControl() const {
    return m_calendar;
}

bool CWxCalendarDropDown::PickShown() {
    PickDay(m_calendar->GetDate());
    return true;
}

void CWxCalendarDropDown::PickDay(const wxDateTime& day) {
    const DATE date = DateFromWx(day);
    Pick([onPick = m_onPick, date] { onPick(date); });
}
