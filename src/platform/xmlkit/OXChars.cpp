/*
 * Character helpers for the reader. DecodeEntity appends the text of one entity or numeric
 * reference, ParseInt reads a bounded decimal int, and QuotedName and QuotedChar format names and
 * bytes for error messages.
 */
#include "platform/xmlkit/OXChars.h"

#include "platform/text/StrHelpers.h"

#include <climits>
#include <cstdint>

namespace oxkit {

namespace {

constexpr size_t MAX_NAME_IN_MESSAGE = 64;

} // namespace

bool DecodeEntity(std::string_view body, std::string& out) {
    if (body == "lt")
        out += '<';
    else if (body == "gt")
        out += '>';
    else if (body == "amp")
        out += '&';
    else if (body == "quot")
        out += '"';
    else if (body == "apos")
        out += '\'';
    else if (body.size() >= 2 && body[0] == '#') {
        // An 'x' or 'X' after '#' selects hexadecimal digits starting at index 2; otherwise digits
        // are decimal and start at index 1.
        bool bHex = body[1] == 'x' || body[1] == 'X';
        size_t i = bHex ? 2 : 1;
        // "#x" alone has no digits and is refused.
        if (i >= body.size())
            return false;
        uint32_t cp = 0;
        for (; i < body.size(); ++i) {
            char c = body[i];
            uint32_t d;
            if (c >= '0' && c <= '9')
                d = static_cast<uint32_t>(c - '0');
            else if (bHex && c >= 'a' && c <= 'f')
                d = static_cast<uint32_t>(c - 'a' + 10);
            else if (bHex && c >= 'A' && c <= 'F')
                d = static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
            cp = cp * (bHex ? 16 : 10) + d;
            // Checked after every digit, so cp never overflows 32 bits; "#x110000" fails on its
            // last digit, when cp goes from 0x11000 to 0x110000.
            if (cp > 0x10FFFF)
                return false;
        }
        // Zero and the surrogate range are not encodable characters and are refused; "#65" appends
        // 'A'.
        if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        AppendUtf8(out, cp);
    } else {
        return false;
    }
    return true;
}

bool ParseInt(std::string_view text, int& nValue) {
    size_t i = 0;
    bool bNeg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        bNeg = text[i++] == '-';
    if (i >= text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
        // INT_MAX + 1 is let through so that "-2147483648" becomes INT_MIN after negation; the
        // range check below then rejects "+2147483648".
        if (v > static_cast<int64_t>(INT_MAX) + 1)
            return false;
    }
    if (bNeg)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    nValue = static_cast<int>(v);
    return true;
}

std::string QuotedName(std::string_view name) {
    std::string s = "'";
    if (name.size() > MAX_NAME_IN_MESSAGE) {
        s.append(name.substr(0, MAX_NAME_IN_MESSAGE));
        s += "...";
    } else {
        s.append(name);
    }
    s += '\'';
    return s;
}

std::string QuotedName(const char* a, const char* b) {
    return QuotedName(std::string_view(a, static_cast<size_t>(b - a)));
}

std::string QuotedChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) {
        static const char hex[] = "0123456789ABCDEF";
        // A newline, 0x0A, becomes "byte 0x0A": the high nibble, then the low one.
        return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
    }
    return std::string("'") + c + "'";
}

} // namespace oxkit
