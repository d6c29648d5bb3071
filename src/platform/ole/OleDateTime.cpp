/*
 * Converts between automation dates, a double counting days from 30 December 1899 with the time of
 * day in its fraction, and calendar parts, and formats and parses them. All conversions go through
 * DaysFromCivil or CivilFromDays shifted by kEpoch. OleDateFromParts checks and builds a value,
 * Split takes one apart, and the part getters and both Format calls read only what Split returns.
 * m_status is set by every setter and checked by Split, so an invalid object gives -1 from the
 * getters and empty text from Format. Parsing reads exactly three tokens and orders them by a
 * month word, a long leading number or the locale's date pattern.
 */
#include "platform/ole/OleDateTime.h"

#include <cctype>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstring>
#include <ctime>
#include <langinfo.h>

namespace {

constexpr const char* kMonthShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthLong[] = {"January",   "February", "March",    "April",
                                      "May",       "June",     "July",     "August",
                                      "September", "October",  "November", "December"};
constexpr const char* kDayShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kDayLong[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};

// Days from 1 January 1970 for a proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil: the day count is moved to 1 March of year 0, split into eras and
// years, and the March-based month is turned back into 1 to 12, with January and February moved
// into the next year.
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Holds -25569, the days from 1 January 1970 back to 30 December 1899, so that civil days minus
// kEpoch give automation days.
const long long kEpoch = DaysFromCivil(1899, 12, 30);

// The range an automation date can hold: 1 January 100 to 31 December 9999.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958465.99999;

// Matches a prefix of at least three letters against the month names, ignoring case, first match
// wins: "Mar" and "marc" give 3, "Ju" gives 0, "Jun" gives 6 before July is tried. A word longer
// than a month's full name skips that month.
int MonthFromName(const std::string& word) {
    if (word.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        std::string full = kMonthLong[i];
        if (word.size() > full.size())
            continue;
        bool match = true;
        for (size_t k = 0; k < word.size() && match; ++k)
            match = std::tolower(static_cast<unsigned char>(word[k])) ==
                    std::tolower(static_cast<unsigned char>(full[k]));
        if (match)
            return i + 1;
    }
    return 0;
}

// The order of day, month and year in the user's numeric dates: 'D' (day first), 'M' (month
// first) or 'Y' (year first), from the locale's date pattern.
char LocaleDateOrder() {
    const char* fmt = nl_langinfo(D_FMT);
    if (!fmt)
        return 'M';
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%' || !p[1])
            continue;
        char c = p[1];
        if (c == 'd' || c == 'e')
            return 'D';
        if (c == 'm' || c == 'b')
            return 'M';
        if (c == 'y' || c == 'Y')
            return 'Y';
        if (c == 'D' || c == 'x')
            return 'M';
    }
    return 'M';
}

// Only numbers written with up to two digits are expanded: "07" gives 2007 and "45" gives 1945,
// while "099" stays 99 and is then rejected by OleDateFromParts.
int ExpandYear(int value, size_t digits) {
    if (digits <= 2)
        return value < 30 ? 2000 + value : 1900 + value;
    return value;
}

} // namespace

// Years 100 to 9999 only, with the day checked against the month's real length, so 29 February
// needs a leap year. Before the epoch the time is subtracted, so the fraction's size still gives
// the time: 29 December 1899 06:00 gives -1 - 0.25 = -1.25.
bool OleDateFromParts(int year, int month, int day, int hour, int minute, int second, DATE& out) {
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return false;
    const long long days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpoch;
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    out = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
    return true;
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

// A string is parsed, and ParseDateTime sets the status itself, so the range check is skipped; any
// other unknown type gives an invalid zero date.
COleDateTime::COleDateTime(const VARIANT& var) {
    switch (var.vt) {
    case VT_DATE:
        m_dt = var.date;
        break;
    case VT_R8:
        m_dt = var.dblVal;
        break;
    case VT_I4:
        m_dt = var.lVal;
        break;
    case VT_I2:
        m_dt = var.iVal;
        break;
    case VT_BSTR:
        ParseDateTime(BstrToString(var.bstrVal).c_str());
        return;
    default:
        m_dt = 0.0;
        m_status = invalid;
        return;
    }
    CheckRange();
}

// NaN and infinities are invalid as well as values outside the date range.
void COleDateTime::CheckRange() {
    m_status = std::isfinite(m_dt) && m_dt >= kMinDate && m_dt <= kMaxDate ? valid : invalid;
}

// Local time, to the whole second.
COleDateTime COleDateTime::GetCurrentTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

// Returns 0 on success and 1 on invalid parts, which also zero the value.
int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    DATE dt = 0.0;
    if (!OleDateFromParts(nYear, nMonth, nDay, nHour, nMin, nSec, dt)) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    m_dt = dt;
    m_status = valid;
    return 0;
}

// The time is read from the size of the fraction and rounded to whole seconds. Rounding can reach
// a full day: 0.999999 gives 86400 seconds, which becomes day 1 at 00:00:00, carried away from
// zero for negative values.
bool COleDateTime::Split(Parts& p) const {
    if (m_status != valid || !std::isfinite(m_dt) || m_dt < kMinDate || m_dt > kMaxDate)
        return false;
    double whole = std::trunc(m_dt);
    long long days = static_cast<long long>(whole);
    long long secs = std::llround(std::fabs(m_dt - whole) * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        days += m_dt >= 0 ? 1 : -1;
    }
    const long long civil = days + kEpoch;
    CivilFromDays(civil, p.year, p.month, p.day);
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>(secs / 60 % 60);
    p.second = static_cast<int>(secs % 60);
    // 1 January 1970 was a Thursday.
    p.dayOfWeek = static_cast<int>(((civil % 7) + 7 + 4) % 7) + 1;
    p.dayOfYear = static_cast<int>(civil - DaysFromCivil(p.year, 1, 1)) + 1;
    return true;
}

// Each getter splits the whole value again and returns -1 when the object is invalid or out of
// range.
#define PWK_DATE_PART(Name, field)                                                                 \
    int COleDateTime::Name() const {                                                               \
        Parts p{};                                                                                 \
        return Split(p) ? p.field : -1;                                                            \
    }
PWK_DATE_PART(GetYear, year)
PWK_DATE_PART(GetMonth, month)
PWK_DATE_PART(GetDay, day)
PWK_DATE_PART(GetHour, hour)
PWK_DATE_PART(GetMinute, minute)
PWK_DATE_PART(GetSecond, second)
PWK_DATE_PART(GetDayOfWeek, dayOfWeek)
PWK_DATE_PART(GetDayOfYear, dayOfYear)
#undef PWK_DATE_PART

std::string COleDateTime::Format(const char* pFormat) const {
    Parts p{};
    if (!pFormat || !Split(p))
        return std::string();
    std::string out;
    char buf[16];
    for (const char* c = pFormat; *c; ++c) {
        if (*c != '%') {
            out += *c;
            continue;
        }
        ++c;
        bool noPad = false;
        if (*c == '#') {
            noPad = true;
            ++c;
        }
        auto num = [&](int value, int width) {
            if (noPad)
                std::snprintf(buf, sizeof buf, "%d", value);
            else
                std::snprintf(buf, sizeof buf, "%0*d", width, value);
            out += buf;
        };
        switch (*c) {
        case 'a':
            out += kDayShort[p.dayOfWeek - 1];
            break;
        case 'A':
            out += kDayLong[p.dayOfWeek - 1];
            break;
        case 'b':
            out += kMonthShort[p.month - 1];
            break;
        case 'B':
            out += kMonthLong[p.month - 1];
            break;
        case 'd':
            num(p.day, 2);
            break;
        case 'H':
            num(p.hour, 2);
            break;
        case 'I':
            num(p.hour % 12 == 0 ? 12 : p.hour % 12, 2);
            break;
        case 'j':
            num(p.dayOfYear, 3);
            break;
        case 'm':
            num(p.month, 2);
            break;
        case 'M':
            num(p.minute, 2);
            break;
        case 'p':
            out += p.hour < 12 ? "AM" : "PM";
            break;
        case 'S':
            num(p.second, 2);
            break;
        case 'w':
            num(p.dayOfWeek - 1, 1);
            break;
        case 'y':
            num(p.year % 100, 2);
            break;
        case 'Y':
            num(p.year, 4);
            break;
        case '%':
            out += '%';
            break;
        case '\0':
            return out;
        default:
            out += '%';
            out += *c;
            break;
        }
    }
    return out;
}

// The flags and locale id are not used; the C library's %x and %X follow the current locale. A
// zero whole part, 30 December 1899, is treated as no date, and a time of 00:00:00 as no time;
// with neither, the date is printed. A result too long for the buffer comes back empty.
std::string COleDateTime::Format(DWORD, LCID) const {
    Parts p{};
    if (!Split(p))
        return std::string();
    std::tm t{};
    t.tm_year = p.year - 1900;
    t.tm_mon = p.month - 1;
    t.tm_mday = p.day;
    t.tm_hour = p.hour;
    t.tm_min = p.minute;
    t.tm_sec = p.second;
    t.tm_wday = p.dayOfWeek - 1;
    t.tm_yday = p.dayOfYear - 1;
    const bool hasDate = std::trunc(m_dt) != 0.0;
    const bool hasTime = p.hour || p.minute || p.second;
    const char* pattern = hasDate && hasTime ? "%x %X" : hasTime ? "%X" : "%x";
    char buf[128];
    size_t n = std::strftime(buf, sizeof buf, pattern, &t);
    return std::string(buf, n);
}

// Each failing return leaves the object invalid with value 0. Only dates are read: the time is
// always midnight.
bool COleDateTime::ParseDateTime(const char* lpszDate, DWORD, LCID) {
    m_status = invalid;
    m_dt = 0.0;
    if (!lpszDate)
        return false;
    // Split into up to three numbers or words; blanks, '-', '/', '.' and ',' separate them.
    struct Token {
        std::string text;
        bool numeric;
    };
    Token tokens[3];
    int count = 0;
    const char* s = lpszDate;
    while (*s) {
        unsigned char ch = static_cast<unsigned char>(*s);
        if (std::isspace(ch) || ch == '-' || ch == '/' || ch == '.' || ch == ',') {
            ++s;
            continue;
        }
        // A fourth token fails the parse; numbers of more than five digits and words of more than
        // ten letters fail too, as does any character that is neither a separator, a digit nor a
        // letter.
        if (count == 3)
            return false;
        Token& t = tokens[count++];
        if (std::isdigit(ch)) {
            t.numeric = true;
            while (std::isdigit(static_cast<unsigned char>(*s)) && t.text.size() < 5)
                t.text += *s++;
            if (std::isdigit(static_cast<unsigned char>(*s)))
                return false;
        } else if (std::isalpha(ch)) {
            t.numeric = false;
            while (std::isalpha(static_cast<unsigned char>(*s)) && t.text.size() < 10)
                t.text += *s++;
            if (std::isalpha(static_cast<unsigned char>(*s)))
                return false;
        } else {
            return false;
        }
    }
    if (count != 3)
        return false;

    int year = 0, month = 0, day = 0;
    auto value = [](const Token& t) { return std::atoi(t.text.c_str()); };
    int wordIndex = -1;
    for (int i = 0; i < 3; ++i) {
        if (!tokens[i].numeric) {
            if (wordIndex >= 0)
                return false;
            wordIndex = i;
        }
    }
    // With a month word, a number of three or more digits before the day is the year: "2007 Mar
    // 05" gives 5 March 2007. Otherwise the day comes first: "March 5 2007" and "05-Mar-07" both
    // give 5 March 2007.
    if (wordIndex >= 0) {
        month = MonthFromName(tokens[wordIndex].text);
        if (!month)
            return false;
        // "05-Mar-07", "March 5 2007" or "2007 Mar 05".
        const Token* rest[2];
        int k = 0;
        for (int i = 0; i < 3; ++i)
            if (i != wordIndex)
                rest[k++] = &tokens[i];
        if (rest[0]->text.size() >= 3 && wordIndex != 0) {
            year = ExpandYear(value(*rest[0]), rest[0]->text.size());
            day = value(*rest[1]);
        } else {
            day = value(*rest[0]);
            year = ExpandYear(value(*rest[1]), rest[1]->text.size());
        }
    } else if (tokens[0].text.size() >= 3) {
        year = ExpandYear(value(tokens[0]), tokens[0].text.size());
        month = value(tokens[1]);
        day = value(tokens[2]);
    } else {
        // Any order other than 'D', 'Y' included, reads month then day: "05/03/07" is 5 March 2007
        // in a day-first locale and 3 May 2007 otherwise.
        const char order = LocaleDateOrder();
        if (order == 'D') {
            day = value(tokens[0]);
            month = value(tokens[1]);
        } else {
            month = value(tokens[0]);
            day = value(tokens[1]);
        }
        year = ExpandYear(value(tokens[2]), tokens[2].text.size());
    }
    DATE dt = 0.0;
    if (!OleDateFromParts(year, month, day, 0, 0, 0, dt))
        return false;
    m_dt = dt;
    m_status = valid;
    return true;
}
