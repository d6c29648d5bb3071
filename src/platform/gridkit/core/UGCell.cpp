/*
 * Keeps a grid cell's properties, each behind its own bit in m_flags: the inline setters store a
 * value and set its bit through Set, and the getters go through Get, which returns a default while
 * the bit is clear. The cell holds both a text and a number. GetText and GetNumber choose between
 * them by the data type, so one can be read as the other. Numbers become text through
 * UGFormatNumber with the C library locale's point and grouping, while text is read back through
 * UGParseNumber, which always uses ".".
 */
#include "platform/gridkit/core/UGCell.h"

#include "platform/ole/OleDateTime.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

void CUGCellFormat::FormatCellText(CUGCell*) {}

// Assigning a default cell clears every value and every set mark, and it also frees the extra
// memory block.
void CUGCell::ClearAll() {
    *this = CUGCell();
}

// Merges rather than copies: a property the source has not marked keeps this cell's value, and the
// marks end up as the union of both cells' marks.
void CUGCell::AddInfoFrom(const CUGCell* s) {
    const long f = s->m_flags;
    // One generic lambda over a pointer to member serves members of every type.
    auto take = [&](long flag, auto member) {
        if (f & flag)
            this->*member = s->*member;
    };
    take(UGCELL_TEXT_SET, &CUGCell::m_strText);
    take(UGCELL_NUMBER_SET, &CUGCell::m_dNumber);
    take(UGCELL_DATATYPE_SET, &CUGCell::m_nDataType);
    take(UGCELL_DECIMALS_SET, &CUGCell::m_nDecimals);
    take(UGCELL_ALIGNMENT_SET, &CUGCell::m_nAlignment);
    take(UGCELL_TEXTCOLOR_SET, &CUGCell::m_textColor);
    take(UGCELL_BACKCOLOR_SET, &CUGCell::m_backColor);
    take(UGCELL_HTEXTCOLOR_SET, &CUGCell::m_hTextColor);
    take(UGCELL_HBACKCOLOR_SET, &CUGCell::m_hBackColor);
    take(UGCELL_FONT_SET, &CUGCell::m_pFont);
    take(UGCELL_BORDERSTYLE_SET, &CUGCell::m_nBorder);
    take(UGCELL_BORDERCOLOR_SET, &CUGCell::m_pBorderPen);
    take(UGCELL_CELLTYPE_SET, &CUGCell::m_nCellType);
    take(UGCELL_CELLTYPEEX_SET, &CUGCell::m_nCellTypeEx);
    take(UGCELL_PARAM_SET, &CUGCell::m_nParam);
    take(UGCELL_FORMAT_SET, &CUGCell::m_pFormat);
    take(UGCELL_LABEL_SET, &CUGCell::m_strLabel);
    take(UGCELL_READONLY_SET, &CUGCell::m_bReadOnly);
    take(UGCELL_EXTRAMEM_SET, &CUGCell::m_extra);
    m_flags |= f;
}

// Always makes the cell a text cell, even one that was a number, time or currency cell, so that
// GetText returns exactly this text.
void CUGCell::SetText(const std::string& text) {
    Set(m_strText, text, UGCELL_TEXT_SET);
    SetDataType(UGCELLDATA_STRING);
}

// With type STRING or no number, the text is returned if set, else the number with up to 20
// decimals, else "". A time cell prefers its text over the formatted date. Any other type is
// formatted from the number, with decimals -1 (shortest) while unset, unlike GetDecimals, which
// gives 0.
std::string CUGCell::GetText() const {
    const bool hasText = IsPropertySet(UGCELL_TEXT_SET);
    const bool hasNumber = IsPropertySet(UGCELL_NUMBER_SET);
    const short type = GetDataType();
    if (type == UGCELLDATA_STRING || !hasNumber)
        return hasText ? m_strText : hasNumber ? UGFormatNumber(m_dNumber, -1) : std::string();
    if (type == UGCELLDATA_TIME) {
        if (hasText)
            return m_strText;
        return COleDateTime(m_dNumber).Format(0, LANG_USER_DEFAULT);
    }
    const int decimals = Get(m_nDecimals, UGCELL_DECIMALS_SET, -1);
    if (type == UGCELLDATA_CURRENCY) {
        const lconv* lc = std::localeconv();
        std::string symbol = lc && lc->currency_symbol ? lc->currency_symbol : "";
        // The absolute value is formatted so that the sign goes before the symbol. -3.5 with unset
        // decimals and a symbol "$" gives "-$3.50" (default 2 decimals).
        std::string text = UGFormatNumber(std::fabs(m_dNumber), decimals < 0 ? 2 : decimals);
        return (m_dNumber < 0 ? "-" : "") + symbol + text;
    }
    return UGFormatNumber(m_dNumber, decimals);
}

// Only a text cell becomes a number cell; a time or currency type is kept.
void CUGCell::SetNumber(double number) {
    Set(m_dNumber, number, UGCELL_NUMBER_SET);
    if (GetDataType() == UGCELLDATA_STRING)
        SetDataType(UGCELLDATA_NUMBER);
}

double CUGCell::GetNumber() const {
    double d = 0.0;
    GetNumber(&d);
    return d;
}

// A number wins when the type is not STRING. Otherwise the text is parsed, so SetNumber(5) then
// SetText("7") gives 7. A text-typed cell with no text falls back to its number. With neither, the
// result is 0 and UG_ERROR.
int CUGCell::GetNumber(double* number) const {
    const bool hasText = IsPropertySet(UGCELL_TEXT_SET);
    const bool hasNumber = IsPropertySet(UGCELL_NUMBER_SET);
    if (hasNumber && GetDataType() != UGCELLDATA_STRING) {
        *number = m_dNumber;
        return UG_SUCCESS;
    }
    if (hasText) {
        *number = UGParseNumber(m_strText);
        return UG_SUCCESS;
    }
    if (hasNumber) {
        *number = m_dNumber;
        return UG_SUCCESS;
    }
    *number = 0.0;
    return UG_ERROR;
}

void* CUGCell::AllocExtraMem(long length) {
    // Zero or negative lengths release the block and return null rather than an empty allocation.
    if (length <= 0) {
        ClearExtraMem();
        return nullptr;
    }
    // assign replaces any earlier block with length zero bytes, so older pointers from this call
    // must not be kept.
    m_extra.assign(static_cast<size_t>(length), 0);
    m_flags |= UGCELL_EXTRAMEM_SET;
    return m_extra.data();
}

void CUGCell::ClearExtraMem() {
    m_extra.clear();
    // Asks the vector to give back its capacity as well as its contents.
    m_extra.shrink_to_fit();
    m_flags &= ~UGCELL_EXTRAMEM_SET;
}

namespace {

// Inserts separators into the integer digits of a plain number text ("-1234.5").
std::string Group(const std::string& digits, const std::string& separator,
                  const std::string& grouping) {
    // CHAR_MAX is localeconv's "no further grouping", so grouping that ends at once leaves the
    // digits as they are.
    if (separator.empty() || grouping.empty() || grouping[0] <= 0 ||
        grouping[0] == std::numeric_limits<char>::max())
        return digits;
    // Positions counted from the right of the integer part.
    std::string out;
    size_t groupIndex = 0;
    int groupSize = grouping[0];
    int inGroup = 0;
    // Walks right to left and prepends each digit; a separator goes in before a digit once the
    // current group is full. For "1234567", grouping "\3" and ",", the result is "1,234,567".
    for (size_t i = digits.size(); i-- > 0;) {
        if (inGroup == groupSize) {
            out.insert(0, separator);
            inGroup = 0;
            // Moves to the next group size only while a byte remains, so the last size repeats.
            // With grouping "\3\2", "1234567" gives "12,34,567". CHAR_MAX stops further
            // separators, and a size of 0 or less keeps the current one.
            if (groupIndex + 1 < grouping.size()) {
                char next = grouping[++groupIndex];
                if (next == std::numeric_limits<char>::max())
                    groupSize = std::numeric_limits<int>::max();
                else if (next > 0)
                    groupSize = next;
            }
        }
        out.insert(out.begin(), digits[i]);
        ++inGroup;
    }
    return out;
}

} // namespace

std::string UGFormatNumber(double number, int decimals, const std::string& point,
                           const std::string& separator, const std::string& grouping) {
    // Non-finite values skip grouping and the locale point.
    if (!std::isfinite(number))
        return std::isnan(number) ? "nan" : number < 0 ? "-inf" : "inf";
    // A negative zero is zero: no sign.
    if (number == 0)
        number = 0.0;
    // The largest double has 309 integer digits; with a sign, a point and the 60-decimal cap that
    // is 371 characters, within 400.
    char buf[400];
    std::to_chars_result r;
    if (decimals >= 0) {
        r = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed,
                          std::min(decimals, 60));
    } else {
        // Without a precision, fixed gives the shortest round-trip digits. When those exceed 20
        // decimals, the value is rewritten with exactly 20, so 1e-25 becomes twenty zeros, trimmed
        // below to "0".
        r = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed);
        std::string shortest(buf, r.ptr);
        size_t dot = shortest.find('.');
        if (dot != std::string::npos && shortest.size() - dot - 1 > 20)
            r = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed, 20);
    }
    std::string text(buf, r.ptr);
    // Trimming applies only to the -1 form and only after a point, so "100" keeps its zeros. A
    // tiny negative such as -1e-25 trims to "-0", which becomes "0".
    if (decimals < 0 && text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        if (text == "-0")
            text = "0";
    }
    // The sign is taken off first so that grouping counts digits only.
    std::string sign;
    if (!text.empty() && text[0] == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    size_t dot = text.find('.');
    std::string intPart = text.substr(0, dot);
    std::string fracPart = dot == std::string::npos ? "" : text.substr(dot + 1);
    std::string out = sign + Group(intPart, separator, grouping);
    if (dot != std::string::npos)
        out += point + fracPart;
    return out;
}

std::string UGFormatNumber(double number, int decimals) {
    const lconv* lc = std::localeconv();
    // An empty decimal_point falls back to "."; in the "C" locale thousands_sep is empty, so
    // nothing is grouped.
    std::string point = lc && lc->decimal_point && *lc->decimal_point ? lc->decimal_point : ".";
    std::string separator = lc && lc->thousands_sep ? lc->thousands_sep : "";
    std::string grouping = lc && lc->grouping ? lc->grouping : "";
    return UGFormatNumber(number, decimals, point, separator, grouping);
}

double UGParseNumber(const std::string& text) {
    // The C library's own reading in the "C" locale: atof's rules with "." as the point.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // The "C" locale object is made once, on the first call, and reused. "  3.5abc" reads as 3.5
    // and "1,5" as 1.
    return strtod_l(text.c_str(), nullptr, cLocale);
}
