/*
 * Parses numbers through one strict scanner, TryParseDisplayNumber. It strips a fixed prefix,
 * copies digits, signs, the point, the exponent and a closing bracket into a work buffer, checks
 * the spacing of the thousands separators and hands the buffer to strtod_l under a C locale.
 * TryParseTypedNumber and ParseDisplayNumber are thin layers over it. The other helpers print,
 * round and record changes, and keep no state.
 */
#include "quotes/NumberHelpers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string_view>

namespace {

locale_t CLocale() {
    // Created once on first use and never freed, so strtod_l reads '.' as the point whatever
    // locale the process has set.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool TryParseDisplayNumber(const char* text, double* pValue) {
    if (!text)
        return false;
    const char* p = text;

    // Prefix: leading blanks, one quote, one "(" (negative), one "$", in this order.
    if (*p == ' ')
        while (*p == ' ')
            ++p;
    if (*p == '"')
        ++p;
    bool bracketed = false;
    if (*p == '(') {
        bracketed = true;
        ++p;
    }
    if (*p == '$')
        ++p;

    constexpr int kMaxSeparators = 19;
    constexpr int kMaxPosition = 256;
    int separators[kMaxSeparators];
    int separatorCount = 0;
    int pointPos = -1, exponentPos = -1, closePos = -1;
    char work[kMaxPosition + 2];
    int workLen = 0;

    int pos = 0;
    for (; p[pos]; ++pos) {
        const char c = p[pos];
        bool stop = false;
        switch (c) {
        case ',':
            if (separatorCount == kMaxSeparators)
                return false;
            separators[separatorCount++] = pos;
            break;
        case '.':
            if (pointPos >= 0)
                return false;
            pointPos = pos;
            work[workLen++] = c;
            break;
        case 'e':
        case 'E':
            if (exponentPos >= 0 || bracketed)
                return false;
            exponentPos = pos;
            work[workLen++] = c;
            break;
        case '+':
        case '-':
            if (bracketed)
                return false;
            work[workLen++] = c;
            break;
        case ')':
            if (!bracketed || p[pos + 1] != '\0')
                return false;
            closePos = pos;
            work[workLen++] = c;
            break;
        case ' ': {
            // Blanks may only end the text.
            int next = pos + 1;
            while (p[next] == ' ')
                ++next;
            if (p[next] != '\0')
                return false;
            stop = true;
            break;
        }
        case '"':
        // Quotes and percent signs are dropped wherever they stand, so "50%" reads as 50, not 0.5;
        // they still count as positions.
        case '%':
            break;
        default:
            if (!IsDigit(c))
                return false;
            work[workLen++] = c;
            break;
        }
        // The check comes after the copy, so work holds at most 257 characters plus its terminator
        // before a longer text is refused.
        if (pos > kMaxPosition)
            return false;
        if (stop) {
            ++pos;
            break;
        }
    }
    const int examined = pos;
    work[workLen] = '\0';

    if (separatorCount > 0) {
        // Each comma must stand a multiple of four positions before the end of the whole part. In
        // "1,23,456" the end is 8; 8-4 passes, but 8-1=7 refuses the text.
        const int end = pointPos >= 0      ? pointPos
                        : closePos >= 0    ? closePos
                        : exponentPos >= 0 ? exponentPos
                                           : examined;
        for (int i = 0; i < separatorCount; ++i)
            if ((end - separators[i]) % 4 != 0)
                return false;
    }

    char* stopAt = nullptr;
    double value = strtod_l(work, &stopAt, CLocale());
    int used = static_cast<int>(stopAt - work);
    // strtod_l stops at the ')', which must stand right there and is then counted. For
    // "(1,234.50)", work is "1234.50)", the comma at 1 is 4 before the point at 5, used reaches
    // workLen 8, and the result is -1234.5.
    if (bracketed) {
        if (work[used] != ')')
            return false;
        ++used;
    }
    // Everything copied must have been read: "1-2" stops after "1" and is refused.
    if (used != workLen || used < 1)
        return false;
    // A lone non-digit, such as the ")" of "()", passes the length check and is refused here.
    if (used == 1 && !IsDigit(work[0]))
        return false;
    // An exponent out of range would bring an infinity into the row's arithmetic.
    if (!std::isfinite(value))
        return false;
    *pValue = bracketed ? -value : value;
    return true;
}

bool TryParseTypedNumber(const char* text, double* pValue) {
    if (!text)
        return false;
    const lconv* lc = std::localeconv();
    const std::string point =
        lc && lc->decimal_point && *lc->decimal_point ? lc->decimal_point : ".";
    const std::string group = lc && lc->thousands_sep ? lc->thousands_sep : "";
    if (point != "." || !(group.empty() || group == ",")) {
        // The user's form rewritten in the C form; a "." or "," that is neither of the
        // user's marks leaves the text to the C form alone.
        const std::string_view typed(text);
        std::string c;
        bool userForm = true;
        bool afterPoint = false;
        for (size_t i = 0; i < typed.size() && userForm;) {
            // The point is tried before the group. Under a German locale "1.000,5" becomes
            // "1,000.5" and reads as 1000.5, while "1.5" becomes "1,5", fails the comma spacing
            // and is then read as 1.5 by the fallback.
            if (typed.compare(i, point.size(), point) == 0) {
                c += '.';
                i += point.size();
                afterPoint = true;
            } else if (!group.empty() && typed.compare(i, group.size(), group) == 0) {
                // Groups stand before the point only.
                userForm = !afterPoint;
                c += ',';
                i += group.size();
            } else if (typed[i] == '.' || typed[i] == ',') {
                userForm = false;
            } else {
                c += typed[i++];
            }
        }
        if (userForm && TryParseDisplayNumber(c.c_str(), pValue))
            return true;
    }
    return TryParseDisplayNumber(text, pValue);
}

double ParseDisplayNumber(const char* text) {
    double value = 0.0;
    return TryParseDisplayNumber(text, &value) ? value : 0.0;
}

std::string FormatTrimmedNumber(double value) {
    char buf[400];
    // Fixed notation with six decimals always writes a point, so trimming zeros stops there: 2.5
    // gives "2.500000" and then "2.5", and 100 gives "100." and then "100".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return std::string();
    std::string text(buf, end);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

double RoundHalfAway(double value) {
    double whole = 0.0;
    const double fraction = std::modf(value, &whole);
    // modf keeps the sign in the fraction, so -2.5 gives whole -2 and fraction -0.5 and rounds to
    // -3.
    if (fraction >= 0.5)
        whole += 1.0;
    else if (fraction <= -0.5)
        whole -= 1.0;
    return whole;
}

void RoundToDigits(double* value, int digits) {
    static constexpr double kPowers[] = {1e6, 1e5,  1e4,  1e3,  1e2,  10.0, 1.0,
                                         0.1, 0.01, 1e-3, 1e-4, 1e-5, 1e-6};
    if (!value || digits < -6 || digits > 6)
        return;
    // Digits 2 picks 0.01, so 3.14159 becomes 314.159, then 314, then 3.14. Negative digits round
    // to tens and above: digits -3 takes 12345 to 12000.
    const double p = kPowers[digits + 6];
    *value = RoundHalfAway(*value / p) * p;
}

void UpdateIntValue(int* target, int value, bool* changed) {
    if (*target != value) {
        *target = value;
        *changed = true;
    }
}

void UpdateDoubleValue(double* target, double value, bool* changed) {
    // Written as !(a == b) so that a NaN compares unequal and is stored; 0.0 and -0.0 compare
    // equal and count as unchanged.
    if (!(*target == value)) {
        *target = value;
        *changed = true;
    }
}
