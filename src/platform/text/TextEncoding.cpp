#include "platform/text/TextEncoding.h"

#include "platform/text/StrHelpers.h"

#include <cstdint>
#include <cstring>

namespace {

// Unicode code points of bytes 0x80 to 0x9F in Windows-1252; the five undefined bytes keep
// their C1 control code points, as the platform's own conversion does.
constexpr char32_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The length of the well-formed UTF-8 sequence of two to four bytes that starts at text[i], or
// 0 when none does there (a stray continuation byte, a sequence cut short, an overlong form,
// a surrogate or a value past U+10FFFF).
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (text.size() - i < len)
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return len;
}

// Checks a text handed over in pieces as UTF-8; a sequence may be split between pieces.
class CUtf8Check {
public:
    // False once the text is known not to be UTF-8.
    bool Add(std::string_view piece);
    // Everything added is UTF-8, its last sequence complete.
    bool IsValid() const { return m_bValid && m_nNeed == 0; }

private:
    bool m_bValid = true;
    int m_nLen = 0;  // the length of the sequence being read
    int m_nNeed = 0; // its continuation bytes still to come
    char32_t m_cp = 0;
};

bool CUtf8Check::Add(std::string_view piece) {
    size_t i = 0;
    const size_t n = piece.size();
    while (m_bValid && i < n) {
        if (m_nNeed == 0) {
            // A document is mostly ASCII: eight bytes at a time while no byte has its top bit.
            while (i + 8 <= n) {
                std::uint64_t word;
                std::memcpy(&word, piece.data() + i, 8);
                if (word & 0x8080808080808080ull)
                    break;
                i += 8;
            }
            if (i >= n)
                break;
            const auto c = static_cast<unsigned char>(piece[i++]);
            if (c < 0x80)
                continue;
            if ((c & 0xE0) == 0xC0) {
                m_nLen = 2;
                m_cp = c & 0x1F;
            } else if ((c & 0xF0) == 0xE0) {
                m_nLen = 3;
                m_cp = c & 0x0F;
            } else if ((c & 0xF8) == 0xF0) {
                m_nLen = 4;
                m_cp = c & 0x07;
            } else {
                m_bValid = false;
                break;
            }
            m_nNeed = m_nLen - 1;
            continue;
        }
        const auto cc = static_cast<unsigned char>(piece[i++]);
        if ((cc & 0xC0) != 0x80) {
            m_bValid = false;
            break;
        }
        m_cp = (m_cp << 6) | (cc & 0x3F);
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (--m_nNeed == 0 &&
            (m_cp < kMin[m_nLen] || (m_cp >= 0xD800 && m_cp <= 0xDFFF) || m_cp > 0x10FFFF))
            m_bValid = false;
    }
    return m_bValid;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    CUtf8Check check;
    check.Add(text);
    return check.IsValid();
}

std::string DecodeUtf8Or1252(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += text[i++];
            continue;
        }
        if (const size_t len = Utf8SequenceLength(text, i)) {
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        // A byte that starts no whole UTF-8 sequence is one Windows-1252 character.
        AppendUtf8(out, c < 0xA0 ? kHigh1252[c - 0x80] : static_cast<char32_t>(c));
        ++i;
    }
    return out;
}
