// The drop-downs both kits show below a cell or a value: a pick list and a calendar.
// Enter picks what the drop-down shows, Escape closes it whichever of its controls has the
// focus, and a click outside closes it and still reaches the window clicked. Only the first
// pick counts. The pick and the closing are reported to the owner after the event that
// caused them, when the drop-down may be destroyed.
#pragma once

#include "platform/gdi/wx/gtk/WxWidgetPort.h"
#include "platform/ole/OleTypes.h"

#include <functional>
#include <string>
#include <vector>

#include <wx/popupwin.h>

class wxListBox;
class wxGenericCalendarCtrl;

class CWxDropDown : public wxPopupTransientWindow {
public:
    // Shows the drop-down below anchor (screen coordinates), or above it where the screen
    // ends, within the screen's width.
    void ShowBelow(const wxRect& anchor);
    // The control that has the focus while the drop-down is open.
    virtual wxWindow* GetMainControl() const = 0;
    // A mouse button pressed at a screen point while the drop-down is open.
    void NotePress(const wxPoint& screen, bool right);
    ~CWxDropDown() override;

protected:
    // onClose: the drop-down closed without a pick (Escape, a click outside).
    CWxDropDown(wxWindow* owner, std::function<void()> onClose);
    // Reports a pick to the owner once; false when one was reported already.
    bool Pick(std::function<void()> report);
    void OnDismiss() override;
    // Enter in the drop-down: picks what it shows; false when it shows nothing to pick.
    virtual bool PickShown() = 0;
    // Gives every control under parent the owner's font and hands their keys to OnKey.
    void TakeKeysAndFont(wxWindow* parent, const wxFont& font);

    wxWindow* m_owner;

private:
    void OnKey(wxKeyEvent& event);

    std::function<void()> m_onClose;
    bool m_bPicked = false;
    bool m_bOutsideClick = false;
    bool m_bOutsideRight = false;
    wxPoint m_outsidePoint;
    // Every press, seen before the toolkit handles it (and closes the drop-down).
    CWxPressWatch m_presses;
};

class CWxListDropDown : public CWxDropDown {
public:
    // width: the anchor's; font: the owner's cell font; onPick gets the index of the item.
    CWxListDropDown(wxWindow* owner, const std::vector<std::string>& items, int selected, int width,
                    const wxFont& font, std::function<void(int)> onPick,
                    std::function<void()> onClose);
    wxListBox* GetList() const { return m_list; }
    wxWindow* GetMainControl() const override;

private:
    bool PickShown() override;
    void PickItem(int index);

    wxListBox* m_list;
    std::function<void(int)> m_onPick;
    bool m_bUserActed = false;
};

class CWxCalendarDropDown : public CWxDropDown {
public:
    // A click on a day picks it; the month and year controls only turn the page.
    CWxCalendarDropDown(wxWindow* owner, DATE date, const wxFont& font,
                        std::function<void(DATE)> onPick, std::function<void()> onClose);
    wxGenericCalendarCtrl* GetCalendar() const { return m_calendar; }
    wxWindow* GetMainControl() const override;

private:
    bool PickShown() override;
    void PickDay(const wxDateTime& day);
    void LayOut(const wxFont& font);

    wxGenericCalendarCtrl* m_calendar;
    std::function<void(DATE)> m_onPick;
};
