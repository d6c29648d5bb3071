/*
 * Turns date values into text and back for a date line of the property list. CBCGPDateTimeCtrl
 * formats a COleDateTime according to its DTM_ flags, and it parses text by taking words that hold
 * ':' as the time and the remaining words as the date. CBCGPDateTimeProp keeps its value as a
 * VT_DATE variant in the CBCGPProp base. It copies that value into the control on construction, on
 * every SetValue and when an edit opens. The control's formatter gives the shown and edited text,
 * and its parser turns edited text back into the value. SetEditDate lets the calendar change the
 * day while keeping the time being edited.
 */
#include "platform/dockkit/core/BCGPDateTimeProp.h"

#include "platform/dockkit/core/BCGPPropList.h"
#include "platform/text/StrHelpers.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

// "H:M", "H:M:S", optionally followed by AM or PM; the day fraction.
bool ParseTime(const std::string& text, double& fraction) {
    int h = 0, m = 0, s = 0, n = 0;
    char rest[8] = {};
    // %n records how many characters were read: "9:05 pm" gives h 9, m 5 and n 4.
    const int got = std::sscanf(text.c_str(), "%d:%d%n", &h, &m, &n);
    if (got != 2)
        return false;
    std::string tail = text.substr(static_cast<size_t>(n));
    if (!tail.empty() && tail[0] == ':') {
        int k = 0;
        if (std::sscanf(tail.c_str(), ":%d%n", &s, &k) != 1)
            return false;
        tail = tail.substr(static_cast<size_t>(k));
    }
    // Any word left after the time must be AM or PM with an hour from 1 to 12. "12:30 am" gives
    // hour 0, "12:30 pm" gives 12, and "1:00 pm" gives 13; any other word rejects the time.
    if (std::sscanf(tail.c_str(), " %7s", rest) == 1) {
        const std::string ampm = AsciiLower(rest);
        if ((ampm != "am" && ampm != "pm") || h < 1 || h > 12)
            return false;
        h = h % 12 + (ampm == "pm" ? 12 : 0);
    }
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return false;
    // The fraction of a day: 6:00:00 is 21600 / 86400 = 0.25.
    fraction = (h * 3600 + m * 60 + s) / 86400.0;
    return true;
}

} // namespace

std::string CBCGPDateTimeCtrl::FormatDate(const COleDateTime& date) const {
    if (date.GetStatus() != COleDateTime::valid)
        return std::string();
    const bool withDate = (m_nFlags & DTM_DATE) != 0;
    const bool withTime = (m_nFlags & DTM_TIME) != 0;
    // The whole-day part, cut toward zero so that negative dates keep their day.
    const DATE day = std::trunc(date.m_dt);
    if (withTime && !withDate)
        return date.Format(m_nFlags & DTM_TIME24H ? "%H:%M:%S" : "%I:%M:%S %p");
    std::string text = withTime ? date.Format() : COleDateTime(day).Format();
    // A short form with a two-digit year reads back in another century for years before
    // 1930 or from 2030 on; such a date keeps its whole year, so that an edit never moves it.
    COleDateTime back;
    // Reads the short form back; if it fails or lands on another day, the date is written with a
    // four-digit year instead.
    if (!ParseDate(text, back) || std::trunc(back.m_dt) != day) {
        text = COleDateTime(day).Format("%d-%b-%Y");
        if (withTime)
            text += " " + date.Format("%H:%M:%S");
    }
    return text;
}

bool CBCGPDateTimeCtrl::ParseDate(const std::string& strText, COleDateTime& date) const {
    // A word holding ':' is the time of day; the rest is the date.
    std::string datePart, timePart;
    size_t i = 0;
    while (i < strText.size()) {
        while (i < strText.size() && std::isspace(static_cast<unsigned char>(strText[i])))
            ++i;
        size_t j = i;
        while (j < strText.size() && !std::isspace(static_cast<unsigned char>(strText[j])))
            ++j;
        std::string word = strText.substr(i, j - i);
        const std::string lower = AsciiLower(word);
        // "am" or "pm" joins the time only once a word holding ':' has been seen; otherwise it
        // stays in the date part, where parsing decides on it.
        if (word.find(':') != std::string::npos ||
            (!timePart.empty() && (lower == "am" || lower == "pm")))
            timePart += (timePart.empty() ? "" : " ") + word;
        else if (!word.empty())
            datePart += (datePart.empty() ? "" : " ") + word;
        i = j;
    }
    double fraction = 0.0;
    // Text that holds a time is rejected when the control shows no time or the time does not
    // parse.
    if (!timePart.empty() && (!(m_nFlags & DTM_TIME) || !ParseTime(timePart, fraction)))
        return false;
    DATE day = 0.0;
    if (!datePart.empty()) {
        COleDateTime d;
        if (!d.ParseDateTime(datePart.c_str()))
            return false;
        day = d.m_dt;
    } else if (m_nFlags & DTM_DATE) {
        return false;
    } else {
        // A time-only control keeps the day of the date it is editing and takes only the new time.
        day = std::trunc(m_date.m_dt);
    }
    // Negative dates count days backwards while the time still runs forwards.
    date = COleDateTime(day < 0 ? day - fraction : day + fraction);
    // The combined value can still fall outside the valid range, and then the parse fails.
    return date.GetStatus() == COleDateTime::valid;
}

CBCGPDateTimeProp::CBCGPDateTimeProp(const std::string& strName, const COleDateTime& date,
                                     const std::string& strDescr, DWORD_PTR dwData, UINT nFlags)
    : CBCGPProp(strName, MakeDateVariant(date.m_dt), strDescr, dwData), m_nFlags(nFlags) {
    m_wndDateTime.SetState(nFlags);
    m_wndDateTime.SetDate(date);
}

void CBCGPDateTimeProp::SetDate(COleDateTime date) {
    // Goes through the overridden SetValue, so the date control follows the new value.
    SetValue(MakeDateVariant(date.m_dt));
}

COleDateTime CBCGPDateTimeProp::GetDate() const {
    return COleDateTime(GetValue());
}

void CBCGPDateTimeProp::SetValue(const VARIANT& varValue) {
    CBCGPProp::SetValue(varValue);
    // The base class stores the value first, so GetDate here reads the new date.
    m_wndDateTime.SetDate(GetDate());
}

std::string CBCGPDateTimeProp::FormatProperty() {
    return m_wndDateTime.FormatDate(GetDate());
}

bool CBCGPDateTimeProp::OnEdit(LPPOINT lptClick) {
    // An edit starts from the current value, not from a date the control held earlier.
    m_wndDateTime.SetDate(GetDate());
    return CBCGPProp::OnEdit(lptClick);
}

bool CBCGPDateTimeProp::PushChar(UINT nChar) {
    return CBCGPProp::PushChar(nChar);
}

bool CBCGPDateTimeProp::SetEditDate(const COleDateTime& date) {
    if (!m_bInPlaceEdit || date.GetStatus() != COleDateTime::valid)
        return false;
    COleDateTime edited = date;
    if (m_nFlags & CBCGPDateTimeCtrl::DTM_TIME) {
        // The calendar picks a day; the time of day being edited stays.
        const DATE old = m_wndDateTime.GetDate().m_dt;
        // For negative dates the part after the point is negative, hence fabs. An old value of
        // -1.25 gives 0.25, and a new day of -3 then becomes -3.25.
        const double fraction = std::fabs(old - std::trunc(old));
        const DATE day = std::trunc(date.m_dt);
        edited = COleDateTime(day < 0 ? day - fraction : day + fraction);
    }
    m_wndDateTime.SetDate(edited);
    // Puts the picked date into the edit text, so ending the edit parses it into the value.
    m_strEditText = m_wndDateTime.FormatDate(edited);
    NotifyEditTextChanged();
    return true;
}

bool CBCGPDateTimeProp::TextToVar(const std::string& strText) {
    // Text that is empty or all white space is stored as the date 0.0 rather than rejected.
    bool blank = true;
    for (char c : strText)
        blank = blank && std::isspace(static_cast<unsigned char>(c));
    COleDateTime date(0.0);
    if (!blank && !m_wndDateTime.ParseDate(strText, date))
        return false;
    // Writes the variant directly, so the edit-text refresh in CBCGPProp::SetValue does not run
    // during the edit.
    VariantClear(&m_varValue);
    m_varValue = MakeDateVariant(date.m_dt);
    m_wndDateTime.SetDate(date);
    return true;
}

// The drop-down button appears only when the line shows a date and has the calendar flag set.
bool CBCGPDateTimeProp::HasButton() const {
    return (m_nFlags & CBCGPDateTimeCtrl::DTM_DROPCALENDAR) &&
           (m_nFlags & CBCGPDateTimeCtrl::DTM_DATE);
}

void CBCGPDateTimeProp::OnClickButton(CPoint point) {
    CBCGPProp::OnClickButton(point);
}
