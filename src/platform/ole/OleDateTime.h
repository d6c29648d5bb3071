// An automation date: days since 30 December 1899 as a double, the fraction being the time
// of day. Negative dates count days backwards while the fraction still moves forward in the
// day (-1.25 is 29 December 1899, 06:00).
#pragma once

#include "platform/ole/OleTypes.h"

#include <string>

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE dt) : m_dt(dt) { CheckRange(); }
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    // VT_DATE, VT_R8, VT_I4 and VT_I2 give their number; VT_BSTR is parsed; anything else
    // gives an invalid date.
    explicit COleDateTime(const VARIANT& var);

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    int SetDate(int nYear, int nMonth, int nDay) {
        return SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
    }
    // Returns 0 on success; an impossible date leaves the object invalid and returns 1.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday
    int GetDayOfYear() const; // 1 = 1 January

    operator DATE() const { return m_dt; }
    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;

    // strftime-style pattern with English names: %a %A %b %B %d %H %I %j %m %M %p %S %w %y
    // %Y %%, and '#' after '%' dropping leading zeros. An invalid date gives "".
    std::string Format(const char* pFormat) const;
    // The date in the user's locale (short date, and the time when the fraction is not 0).
    std::string Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;

    // Reads a date (no time of day): "05-Mar-07", "5 March 2007", ISO "2007-03-05" and
    // numeric day, month and year in the order of the user's locale. Two-digit years below
    // 30 are 20xx, others 19xx. On failure the object becomes invalid and false is returned.
    bool ParseDateTime(const char* lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

private:
    struct Parts {
        int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
    };
    bool Split(Parts& p) const;
    void CheckRange();
};

// Calendar helpers shared with the date parser.
bool OleDateFromParts(int year, int month, int day, int hour, int minute, int second, DATE& out);
