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

void CUGCell::ClearAll() {
    *this = CUGCell();
}

void CUGCell::AddInfoFrom(const CUGCell* s) {
    const long f = s->m_flags;
    if (f & UGCELL_TEXT_SET)
        m_strText = s->m_strText;
    if (f & UGCELL_NUMBER_SET)
        m_dNumber = s->m_dNumber;
    if (f & UGCELL_DATATYPE_SET)
        m_nDataType = s->m_nDataType;
    if (f & UGCELL_DECIMALS_SET)
        m_nDecimals = s->m_nDecimals;
    if (f & UGCELL_ALIGNMENT_SET)
        m_nAlignment = s->m_nAlignment;
    if (f & UGCELL_TEXTCOLOR_SET)
        m_textColor = s->m_textColor;
    if (f & UGCELL_BACKCOLOR_SET)
        m_backColor = s->m_backColor;
    if (f & UGCELL_HTEXTCOLOR_SET)
        m_hTextColor = s->m_hTextColor;
    if (f & UGCELL_HBACKCOLOR_SET)
        m_hBackColor = s->m_hBackColor;
    if (f & UGCELL_FONT_SET)
        m_pFont = s->m_pFont;
    if (f & UGCELL_BORDERSTYLE_SET)
        m_nBorder = s->m_nBorder;
    if (f & UGCELL_BORDERCOLOR_SET)
        m_pBorderPen = s->m_pBorderPen;
    if (f & UGCELL_CELLTYPE_SET)
        m_nCellType = s->m_nCellType;
    if (f & UGCELL_CELLTYPEEX_SET)
        m_nCellTypeEx = s->m_nCellTypeEx;
    if (f & UGCELL_PARAM_SET)
        m_nParam = s->m_nParam;
    if (f & UGCELL_FORMAT_SET)
        m_pFormat = s->m_pFormat;
    if (f & UGCELL_LABEL_SET)
        m_strLabel = s->m_strLabel;
    if (f & UGCELL_READONLY_SET)
        m_bReadOnly = s->m_bReadOnly;
    if (f & UGCELL_EXTRAMEM_SET)
        m_extra = s->m_extra;
    m_flags |= f;
}

void CUGCell::SetText(const std::string& text) {
    m_strText = text;
    m_nDataType = UGCELLDATA_STRING;
    m_flags |= UGCELL_TEXT_SET | UGCELL_DATATYPE_SET;
}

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
    const int decimals = IsPropertySet(UGCELL_DECIMALS_SET) ? m_nDecimals : -1;
    if (type == UGCELLDATA_CURRENCY) {
        const lconv* lc = std::localeconv();
        std::string symbol = lc && lc->currency_symbol ? lc->currency_symbol : "";
        std::string text = UGFormatNumber(std::fabs(m_dNumber), decimals < 0 ? 2 : decimals);
        return (m_dNumber < 0 ? "-" : "") + symbol + text;
    }
    return UGFormatNumber(m_dNumber, decimals);
}

void CUGCell::SetNumber(double number) {
    m_dNumber = number;
    m_flags |= UGCELL_NUMBER_SET;
    if (!IsPropertySet(UGCELL_DATATYPE_SET) || m_nDataType == UGCELLDATA_STRING) {
        m_nDataType = UGCELLDATA_NUMBER;
        m_flags |= UGCELL_DATATYPE_SET;
    }
}

double CUGCell::GetNumber() const {
    double d = 0.0;
    GetNumber(&d);
    return d;
}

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

void CUGCell::SetDataType(short type) {
    m_nDataType = type;
    m_flags |= UGCELL_DATATYPE_SET;
}

short CUGCell::GetDataType() const {
    return IsPropertySet(UGCELL_DATATYPE_SET) ? m_nDataType : short(UGCELLDATA_STRING);
}

void CUGCell::SetDecimals(int decimals) {
    m_nDecimals = decimals;
    m_flags |= UGCELL_DECIMALS_SET;
}

void CUGCell::SetAlignment(short alignment) {
    m_nAlignment = alignment;
    m_flags |= UGCELL_ALIGNMENT_SET;
}

void CUGCell::SetTextColor(COLORREF color) {
    m_textColor = color;
    m_flags |= UGCELL_TEXTCOLOR_SET;
}

COLORREF CUGCell::GetTextColor() const {
    return IsPropertySet(UGCELL_TEXTCOLOR_SET) ? m_textColor : UGGetSysColor(COLOR_WINDOWTEXT);
}

void CUGCell::SetBackColor(COLORREF color) {
    m_backColor = color;
    m_flags |= UGCELL_BACKCOLOR_SET;
}

COLORREF CUGCell::GetBackColor() const {
    return IsPropertySet(UGCELL_BACKCOLOR_SET) ? m_backColor : UGGetSysColor(COLOR_WINDOW);
}

void CUGCell::SetHTextColor(COLORREF color) {
    m_hTextColor = color;
    m_flags |= UGCELL_HTEXTCOLOR_SET;
}

COLORREF CUGCell::GetHTextColor() const {
    return IsPropertySet(UGCELL_HTEXTCOLOR_SET) ? m_hTextColor : UGGetSysColor(COLOR_HIGHLIGHTTEXT);
}

void CUGCell::SetHBackColor(COLORREF color) {
    m_hBackColor = color;
    m_flags |= UGCELL_HBACKCOLOR_SET;
}

COLORREF CUGCell::GetHBackColor() const {
    return IsPropertySet(UGCELL_HBACKCOLOR_SET) ? m_hBackColor : UGGetSysColor(COLOR_HIGHLIGHT);
}

void CUGCell::SetFont(CFont* font) {
    m_pFont = font;
    m_flags |= UGCELL_FONT_SET;
}

void CUGCell::SetBorder(short style) {
    m_nBorder = style;
    m_flags |= UGCELL_BORDERSTYLE_SET;
}

void CUGCell::SetBorderColor(CPen* pen) {
    m_pBorderPen = pen;
    m_flags |= UGCELL_BORDERCOLOR_SET;
}

void CUGCell::SetCellType(long index) {
    m_nCellType = index;
    m_flags |= UGCELL_CELLTYPE_SET;
}

void CUGCell::SetCellTypeEx(long style) {
    m_nCellTypeEx = style;
    m_flags |= UGCELL_CELLTYPEEX_SET;
}

void CUGCell::SetParam(long param) {
    m_nParam = param;
    m_flags |= UGCELL_PARAM_SET;
}

void CUGCell::SetFormatClass(CUGCellFormat* format) {
    m_pFormat = format;
    m_flags |= UGCELL_FORMAT_SET;
}

void CUGCell::SetLabelText(const std::string& text) {
    m_strLabel = text;
    m_flags |= UGCELL_LABEL_SET;
}

void CUGCell::SetReadOnly(bool readOnly) {
    m_bReadOnly = readOnly;
    m_flags |= UGCELL_READONLY_SET;
}

void* CUGCell::AllocExtraMem(long length) {
    if (length <= 0) {
        ClearExtraMem();
        return nullptr;
    }
    m_extra.assign(static_cast<size_t>(length), 0);
    m_flags |= UGCELL_EXTRAMEM_SET;
    return m_extra.data();
}

void CUGCell::ClearExtraMem() {
    m_extra.clear();
    m_extra.shrink_to_fit();
    m_flags &= ~UGCELL_EXTRAMEM_SET;
}

namespace {

// Inserts separators into the integer digits of a plain number text ("-1234.5").
std::string Group(const std::string& digits, const std::string& separator,
                  const std::string& grouping) {
    if (separator.empty() || grouping.empty() || grouping[0] <= 0 ||
        grouping[0] == std::numeric_limits<char>::max())
        return digits;
    // Positions counted from the right of the integer part.
    std::string out;
    size_t groupIndex = 0;
    int groupSize = grouping[0];
    int inGroup = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        if (inGroup == groupSize) {
            out.insert(0, separator);
            inGroup = 0;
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
    if (!std::isfinite(number))
        return std::isnan(number) ? "nan" : number < 0 ? "-inf" : "inf";
    char buf[400];
    std::to_chars_result r;
    if (decimals >= 0) {
        r = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed,
                          std::min(decimals, 60));
    } else {
        r = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed);
        std::string shortest(buf, r.ptr);
        size_t dot = shortest.find('.');
        if (dot != std::string::npos && shortest.size() - dot - 1 > 20)
            r = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed, 20);
    }
    std::string text(buf, r.ptr);
    if (decimals < 0 && text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        if (text == "-0")
            text = "0";
    }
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
    std::string point = lc && lc->decimal_point && *lc->decimal_point ? lc->decimal_point : ".";
    std::string separator = lc && lc->thousands_sep ? lc->thousands_sep : "";
    std::string grouping = lc && lc->grouping ? lc->grouping : "";
    return UGFormatNumber(number, decimals, point, separator, grouping);
}

double UGParseNumber(const std::string& text) {
    // The C library's own reading in the "C" locale: atof's rules with "." as the point.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}
