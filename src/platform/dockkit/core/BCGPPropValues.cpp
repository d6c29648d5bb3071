/*
 * Converts property values between text, numbers and VARIANTs. BCGPParseNumber checks the whole
 * trimmed text itself (sign or parentheses, grouped digits, decimals, exponent), strips the group
 * commas and hands the rest to std::from_chars. BCGPFormatVariant gives text for a few VARIANT
 * types, and BCGPVariantToDouble a double, with NaN where no number can be had.
 */
#include "platform/dockkit/core/BCGPProp.h"

#include "platform/ole/OleDateTime.h"
#include "platform/text/StrHelpers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

bool BCGPParseNumber(const std::string& strText, double& dResult) {
    std::string s = Trim(strText);
    // Blank text counts as 0 and succeeds.
    if (s.empty()) {
        dResult = 0.0;
        return true;
    }
    bool negative = false;
    // Parentheses mean negative: "(1,234)" gives -1234. A sign inside them fails, as the digit
    // scan then finds neither digits nor a point.
    if (s.front() == '(') {
        if (s.size() < 3 || s.back() != ')')
            return false;
        s = Trim(s.substr(1, s.size() - 2));
        negative = true;
    } else if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.erase(0, 1);
    }
    // Digits with "," only between groups of three, then the decimals and the exponent.
    std::string clean;
    size_t i = 0;
    int groupDigits = 0;
    bool sawComma = false;
    bool intDigits = false;
    for (; i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == ','); ++i) {
        if (s[i] == ',') {
            // A comma needs digits before it; the first group holds 1 to 3 digits and each later
            // one exactly 3: "12,345" passes, "1234,567" and "1,23,456" fail.
            if (!intDigits || (sawComma ? groupDigits != 3 : groupDigits > 3))
                return false;
            sawComma = true;
            groupDigits = 0;
            continue;
        }
        clean += s[i];
        intDigits = true;
        ++groupDigits;
    }
    // The last group must also be full: "1,23" fails.
    if (sawComma && groupDigits != 3)
        return false;
    bool fracDigits = false;
    if (i < s.size() && s[i] == '.') {
        clean += s[i++];
        for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
            clean += s[i];
            fracDigits = true;
        }
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, "." fails.
    if (!intDigits && !fracDigits)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        clean += s[i++];
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            clean += s[i++];
        bool expDigits = false;
        for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
            clean += s[i];
            expDigits = true;
        }
        // An exponent needs digits: "1e" and "1e+" fail.
        if (!expDigits)
            return false;
    }
    if (i != s.size())
        return false;
    double d = 0;
    auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), d);
    // Out-of-range text such as "1e999" fails here rather than giving infinity.
    if (ec != std::errc() || end != clean.data() + clean.size() || !std::isfinite(d))
        return false;
    dResult = negative ? -d : d;
    return true;
}

std::string BCGPFormatVariant(const VARIANT& var) {
    switch (var.vt) {
    case VT_I2:
        return std::to_string(var.iVal);
    case VT_I4:
        return std::to_string(var.lVal);
    case VT_R8: {
        char buf[64];
        // The shortest text that reads back as the same double, such as "0.1".
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, var.dblVal);
        return ec == std::errc() ? std::string(buf, end) : std::string();
    }
    case VT_DATE:
        return COleDateTime(var.date).Format();
    case VT_BSTR:
        return BstrToString(var.bstrVal);
    default:
        // Every other type gives empty text.
        return std::string();
    }
}

double BCGPVariantToDouble(const VARIANT& var) {
    switch (var.vt) {
    case VT_EMPTY:
        return 0.0;
    case VT_I2:
        return var.iVal;
    case VT_I4:
        return var.lVal;
    case VT_R8:
        return var.dblVal;
    case VT_DATE:
        return var.date;
    case VT_BSTR: {
        double d = 0;
        // Text is parsed by the same rules, so blank text gives 0 and text that is no number gives
        // NaN.
        if (BCGPParseNumber(BstrToString(var.bstrVal), d))
            return d;
        return std::numeric_limits<double>::quiet_NaN();
    }
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}
