/*
 * Formats grid cells as text for the two number format classes. Each first lets ShowsMissing blank
 * a cell that has no usable number. It then builds fixed-point text through FormatFixed, with the
 * precision from DecimalsOf, and the bracket format also runs GroupThousands. Text colour is set
 * on every path, black for a missing value.
 */
#include "grid/NumFormats.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

constexpr COLORREF kBlack = 0;
constexpr COLORREF kRed = 255;

int DecimalsOf(const CUGCell* cell) {
    // Negative decimals would make an invalid printf precision; they read as none.
    int d = cell->IsPropertySet(UGCELL_DECIMALS_SET) ? cell->GetDecimals() : 6;
    // The cap of 60 keeps FormatFixed inside its buffer.
    return std::clamp(d, 0, 60);
}

// A cell given a blank text in place of its number, or holding a NaN or an infinity, shows a
// missing value: blank, whatever the format.
bool ShowsMissing(CUGCell* cell, double v) {
    // The blank case is a string cell whose text was set empty and that has no number set.
    const bool bBlank = cell->IsPropertySet(UGCELL_TEXT_SET) &&
                        !cell->IsPropertySet(UGCELL_NUMBER_SET) &&
                        cell->GetDataType() == UGCELLDATA_STRING && cell->GetText().empty();
    if (std::isfinite(v) && !bBlank)
        return false;
    cell->SetTextColor(kBlack);
    cell->SetText("");
    return true;
}

} // namespace

std::string FormatFixed(double v, int d) {
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    // A negative zero is zero: no sign.
    if (v == 0)
        v = 0.0;
    // 400 bytes hold the widest result: the 309 integer digits of the largest double, a sign, a
    // point and at most 60 decimals.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d);
    return std::string(buf, r.ptr);
}

std::string GroupThousands(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && !std::isdigit(static_cast<unsigned char>(text[first])))
        ++first;
    if (first == text.size())
        return text;
    size_t end = first;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    std::string out = text.substr(0, first);
    for (size_t i = first; i < end; ++i) {
        out += text[i];
        size_t remaining = end - i - 1;
        // For "-1234567.89" the digits run from index 1 to 8, and a comma follows each digit that
        // has a multiple of three digits after it, giving "-1,234,567.89".
        if (remaining > 0 && remaining % 3 == 0)
            out += ',';
    }
    out += text.substr(end);
    return out;
}

void CNumFormatPercentRed::FormatCellText(CUGCell* cell) {
    const double v = cell->GetNumber();
    if (ShowsMissing(cell, v))
        return;
    const std::string text = FormatFixed(v, DecimalsOf(cell)) + "%";
    cell->SetTextColor(v >= 0 ? kBlack : kRed);
    cell->SetText(text);
}

void CNumFormatBracketRed::FormatCellText(CUGCell* cell) {
    cell->SetTextColor(kBlack);
    const double v = cell->GetNumber();
    if (ShowsMissing(cell, v))
        return;
    const int d = DecimalsOf(cell);
    std::string text;
    if (v < 0) {
        // The text shows the magnitude only: -1234.5 with two decimals becomes "(1,234.50)" in
        // red.
        text = "(" + FormatFixed(-v, d) + ")";
        cell->SetTextColor(kRed);
    } else {
        text = FormatFixed(v, d);
    }
    cell->SetText(GroupThousands(text));
}
