/*
 * Tests the two number formats used by grid cells, percent-red and bracket-red, and the
 * thousands-grouping helper. Each case fills a fresh cell with optional decimals, an optional
 * value and a text colour neither format uses. The format then writes the cell's text and colour.
 * The checks show negatives turning red (255), NaN and infinities going blank, text cells read as
 * numbers, and separators that ignore the C locale.
 */
#include "grid/NumFormats.h"

#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Case {
    double value;
    int decimals; // -1: the decimals property is not set; below: set to decimals + 1
    bool hasValue;
    const char* text;
    COLORREF color;
};

// Decimals of -1 leave the property unset, and lower values are stored one higher, so -2 stores
// -1. Starting from RGB(1,2,3) proves that each expected colour, 0 or 255, was written by the
// format.
CUGCell Format(CUGCellFormat& format, const Case& c) {
    CUGCell cell;
    if (c.decimals >= 0)
        cell.SetDecimals(c.decimals);
    else if (c.decimals < -1)
        cell.SetDecimals(c.decimals + 1);
    if (c.hasValue)
        cell.SetNumber(c.value);
    cell.SetTextColor(RGB(1, 2, 3));
    format.FormatCellText(&cell);
    return cell;
}

} // namespace

TEST(NumFormatPercentRed, ShowsTheValueUnscaledRedWhenNegative) {
    const Case cases[] = {
        {12.5, 2, true, "12.50%", 0},
        {-2.25, 2, true, "-2.25%", 255},
        {0, 2, false, "0.00%", 0},
        {1234.5, 1, true, "1234.5%", 0},
        {7, -1, true, "7.000000%", 0},
        {-0.001, 2, true, "-0.00%", 255},
        {-0.0, 2, true, "0.00%", 0},
        {99.999, 0, true, "100%", 0},
        // Negative decimals (an alignment code of text columns) read as none.
        {12.25, -2, true, "12%", 0},
    };
    // With no decimals property the format uses six places, so 7 becomes 7.000000%. The value
    // -0.001 rounds to -0.00 yet is still red, while -0.0 prints unsigned with colour 0.
    CNumFormatPercentRed format;
    for (const Case& c : cases) {
        CUGCell cell = Format(format, c);
        EXPECT_EQ(cell.GetText(), c.text) << c.value;
        EXPECT_EQ(cell.GetTextColor(), c.color) << c.value;
        // The format leaves the cell a string cell holding the formatted text.
        EXPECT_EQ(cell.GetDataType(), UGCELLDATA_STRING);
    }
}

TEST(NumFormatBracketRed, GroupsThousandsAndBracketsNegatives) {
    const Case cases[] = {
        {-1234.5, 2, true, "(1,234.50)", 255},
        {1234567.891, 2, true, "1,234,567.89", 0},
        {-123.45, 2, true, "(123.45)", 255},
        {-0.001, 2, true, "(0.00)", 255},
        {0, 2, true, "0.00", 0},
        {-0.0, 2, true, "0.00", 0},
        {1234, -1, true, "1,234.000000", 0},
        {-1234, 0, true, "(1,234)", 255},
        {999, 0, true, "999", 0},
        {-1000000, 0, true, "(1,000,000)", 255},
        {0, 2, false, "0.00", 0},
    };
    // Grouping applies to the integer part only. A negative value that rounds to zero, such as
    // -0.001, still gets brackets and red.
    CNumFormatBracketRed format;
    for (const Case& c : cases) {
        CUGCell cell = Format(format, c);
        EXPECT_EQ(cell.GetText(), c.text) << c.value;
        EXPECT_EQ(cell.GetTextColor(), c.color) << c.value;
    }
}

TEST(NumFormats, ATextCellIsReadAsANumber) {
    CUGCell cell;
    cell.SetText("-12.5");
    cell.SetDecimals(1);
    // The cell holds text, not a number; that text is parsed and reformatted with the cell's one
    // decimal.
    CNumFormatBracketRed().FormatCellText(&cell);
    EXPECT_EQ(cell.GetText(), "(12.5)");
}

TEST(NumFormats, AMissingValueShowsBlank) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    CNumFormatPercentRed percent;
    CNumFormatBracketRed bracket;
    for (CUGCellFormat* format :
         {static_cast<CUGCellFormat*>(&percent), static_cast<CUGCellFormat*>(&bracket)}) {
        for (double v : {nan, inf, -inf}) {
            // NaN and both infinities give empty text and colour 0 in each format.
            CUGCell cell = Format(*format, {v, 2, true, "", 0});
            EXPECT_EQ(cell.GetText(), "") << v;
            EXPECT_EQ(cell.GetTextColor(), 0u) << v;
        }
        // A blank text put in place of the number.
        CUGCell blank;
        blank.SetDataType(UGCELLDATA_NUMBER);
        blank.SetDecimals(2);
        // A number cell whose text is empty stays blank rather than showing zero.
        blank.SetText("");
        format->FormatCellText(&blank);
        EXPECT_EQ(blank.GetText(), "");
    }
}

TEST(NumFormats, SeparatorsDoNotFollowTheLocale) {
    // With a comma as the locale's decimal point the C library's number functions would write
    // "1234,50".
    testsupport::ScopedLocale locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.ok()) << "scripts/install-deps.sh generates de_DE.UTF-8";
    CUGCell cell;
    cell.SetDecimals(2);
    cell.SetNumber(-1234.5);
    CNumFormatBracketRed().FormatCellText(&cell);
    EXPECT_EQ(cell.GetText(), "(1,234.50)");
    CUGCell pct;
    pct.SetDecimals(2);
    pct.SetNumber(12.5);
    CNumFormatPercentRed().FormatCellText(&pct);
    EXPECT_EQ(pct.GetText(), "12.50%");
}

TEST(NumFormats, GroupingHelper) {
    // Digits before the decimal point are grouped, keeping a leading sign or bracket. Text with no
    // digits, or fewer than four, comes back unchanged.
    EXPECT_EQ(GroupThousands("1234567"), "1,234,567");
    EXPECT_EQ(GroupThousands("(123456.7891)"), "(123,456.7891)");
    EXPECT_EQ(GroupThousands("-1000"), "-1,000");
    EXPECT_EQ(GroupThousands("nan"), "nan");
    EXPECT_EQ(GroupThousands("12"), "12");
}
