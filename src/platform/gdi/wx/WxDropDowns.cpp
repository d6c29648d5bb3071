#include "platform/gdi/wx/WxDropDowns.h"

#include "platform/gdi/wx/WxDates.h"

#include <algorithm>

#include <wx/calctrl.h>
#include <wx/display.h>
#include <wx/generic/calctrlg.h>
#include <wx/listbox.h>
#include <wx/weakref.h>

namespace {

// Hands a click that closed a drop-down to the window under it, as the toolkit does not.
void RedeliverClick(const wxPoint& screen, bool right) {
    wxWeakRef<wxWindow> target = wxFindWindowAtPoint(screen);
    if (!target)
        return;
    const wxMouseState state = wxGetMouseState();
    const wxEventType types[2] = {right ? wxEVT_RIGHT_DOWN : wxEVT_LEFT_DOWN,
                                  right ? wxEVT_RIGHT_UP : wxEVT_LEFT_UP};
    for (wxEventType type : types) {
        if (!target)
            return;
        wxMouseEvent event(type);
        event.SetPosition(target->ScreenToClient(screen));
        event.SetShiftDown(state.ShiftDown());
        event.SetControlDown(state.ControlDown());
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        event.m_rightDown = type == wxEVT_RIGHT_DOWN;
        event.SetEventObject(target.get());
        event.SetId(target->GetId());
        target->GetEventHandler()->ProcessEvent(event);
    }
}

} // namespace

// ---- Common behaviour

CWxDropDown::CWxDropDown(wxWindow* owner, std::function<void()> onClose)
    : wxPopupTransientWindow(owner, wxBORDER_SIMPLE), m_owner(owner), m_onClose(std::move(onClose)),
      m_presses(this, [this](const wxPoint& screen, bool right) { NotePress(screen, right); }) {}

CWxDropDown::~CWxDropDown() = default;

void CWxDropDown::NotePress(const wxPoint& screen, bool right) {
    m_bOutsideClick = !GetScreenRect().Contains(screen);
    m_outsidePoint = screen;
    m_bOutsideRight = right;
}

void CWxDropDown::TakeKeysAndFont(wxWindow* parent, const wxFont& font) {
    // A key goes to the focused control only, and a pop-up gets no window-wide key hook:
    // every control of the drop-down (the calendar's month and year controls too) hands
    // its keys here first, and shows the owner's font.
    for (wxWindow* child : parent->GetChildren()) {
        if (font.IsOk())
            child->SetFont(font);
        child->Bind(wxEVT_KEY_DOWN, &CWxDropDown::OnKey, this);
        TakeKeysAndFont(child, font);
    }
}

void CWxDropDown::OnKey(wxKeyEvent& event) {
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
    // The click that closed the drop-down was meant for the window under it.
    if (m_bOutsideClick)
        m_owner->CallAfter(
            [point = m_outsidePoint, right = m_bOutsideRight] { RedeliverClick(point, right); });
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
    // A drop-down usually opens on a button press: the window that took the mouse for it
    // would never see the release, which goes to the drop-down. It loses the mouse now.
    for (wxWindow* holder = wxWindow::GetCapture(); holder;) {
        holder->ReleaseMouse();
        wxMouseCaptureLostEvent lost(holder->GetId());
        lost.SetEventObject(holder);
        holder->GetEventHandler()->ProcessEvent(lost);
        wxWindow* next = wxWindow::GetCapture();
        holder = next != holder ? next : nullptr;
    }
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
    TakeKeysAndFont(this, font);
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
    // The calendar makes its month and year controls beside itself, as children of this.
    m_calendar = new wxGenericCalendarCtrl(this, wxID_ANY, WxFromDate(date));
    TakeKeysAndFont(this, font);
    LayOut(font);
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

void CWxCalendarDropDown::LayOut(const wxFont& font) {
    // The calendar lays its month box and year control out in a row of its own width, the
    // year given whatever is left however narrow, and draws its days at their own width from
    // the left, however wide it is. The row here takes each control at its natural width,
    // the pop-up the wider of the row and the days, and the days sit in the middle of it.
    constexpr int kGap = 5; // the calendar's own spacing between its controls
    wxWindow* month = m_calendar->GetMonthControl();
    wxWindow* year = m_calendar->GetYearControl();
    // The width of the days alone: a calendar of the same font without the row measures it.
    int daysWidth = 0;
    {
        auto* probe =
            new wxGenericCalendarCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                      wxDefaultSize, wxCAL_SEQUENTIAL_MONTH_SELECTION);
        probe->Hide();
        if (font.IsOk())
            probe->SetFont(font);
        daysWidth = probe->GetBestSize().x;
        probe->Destroy();
    }
    const wxSize best = m_calendar->GetBestSize();
    const wxSize monthSize = month ? month->GetBestSize() : wxSize();
    const wxSize yearSize = year ? year->GetBestSize() : wxSize();
    const int rowHeight = std::max(monthSize.y, yearSize.y);
    const int rowWidth = month && year ? monthSize.x + kGap + yearSize.x : 0;
    daysWidth = std::max(daysWidth, month && year ? 0 : best.x);
    const int width = std::max(rowWidth, daysWidth);
    m_calendar->SetSize((width - daysWidth) / 2, 0, daysWidth, best.y);
    if (month && year) {
        const int x = (width - rowWidth) / 2;
        month->SetSize(x, (rowHeight - monthSize.y) / 2, monthSize.x, monthSize.y);
        year->SetSize(x + monthSize.x + kGap, (rowHeight - yearSize.y) / 2, yearSize.x, yearSize.y);
    }
    // The calendar keeps the days' part below the row for itself.
    SetClientSize(width, m_calendar->GetRect().GetBottom() + 1);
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
