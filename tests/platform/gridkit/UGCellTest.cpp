/*
 * Tests CUGCell, a grid cell whose properties are tracked by set-flags, together with the free
 * functions UGParseNumber and UGFormatNumber. They check what unset properties read as, and how
 * SetText, SetNumber and SetDataType together choose the data type and the shown text. They check
 * atof-style parsing, and number text built from the decimals setting or the locale's grouping.
 * They also check that AddInfoFrom overlays only set properties and that extra memory is
 * deep-copied. Two tests change the process-wide LC_NUMERIC locale, so the tests share that state.
 */
#include "platform/gridkit/core/UGCell.h"

#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <limits>

// Set-flags record that a setter ran, not that a value differs: SetDecimals(0) and SetParam(0)
// still flag the property.
TEST(UGCell, UnsetPropertiesReadAsZeroOrSystemColours) {
    CUGCell cell;
    EXPECT_FALSE(cell.IsPropertySet(UGCELL_DECIMALS_SET));
    EXPECT_EQ(cell.GetDecimals(), 0);
    EXPECT_EQ(cell.GetCellType(), 0);
    EXPECT_EQ(cell.GetCellTypeEx(), 0);
    EXPECT_EQ(cell.GetParam(), 0);
    EXPECT_EQ(cell.GetFormatClass(), nullptr);
    EXPECT_EQ(cell.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(cell.GetBackColor(), GetSysColor(COLOR_WINDOW));
    // The highlight default is a fixed RGB value, not a system colour lookup.
    EXPECT_EQ(cell.GetHBackColor(), RGB(49, 106, 197));
    EXPECT_EQ(cell.GetText(), "");
    // d starts at 5, so the next check proves that a failed GetNumber still writes 0.
    double d = 5;
    EXPECT_EQ(cell.GetNumber(&d), UG_ERROR);
    EXPECT_EQ(d, 0.0);

    cell.SetDecimals(0);
    EXPECT_TRUE(cell.IsPropertySet(UGCELL_DECIMALS_SET));
    cell.SetParam(0);
    EXPECT_TRUE(cell.IsPropertySet(UGCELL_PARAM_SET));
}

TEST(UGCell, TextAndNumberDecideTheDataType) {
    CUGCell cell;
    // With no decimals set, the number shows in its shortest form.
    cell.SetNumber(12.5);
    EXPECT_EQ(cell.GetDataType(), UGCELLDATA_NUMBER);
    EXPECT_EQ(cell.GetText(), "12.5");
    cell.SetText("7.25abc");
    EXPECT_EQ(cell.GetDataType(), UGCELLDATA_STRING);
    EXPECT_EQ(cell.GetText(), "7.25abc");
    // A text cell's text read as a number, like atof.
    EXPECT_DOUBLE_EQ(cell.GetNumber(), 7.25);
    // Leading spaces are skipped, the exponent is read and trailing letters end the parse: -3e2
    // gives -300.
    cell.SetText("  -3e2x");
    EXPECT_DOUBLE_EQ(cell.GetNumber(), -300.0);
    cell.SetText("abc");
    EXPECT_EQ(cell.GetNumber(), 0.0);

    // A date keeps its type through SetNumber, and shows its text.
    CUGCell date;
    // A time cell keeps its stored text for display while GetNumber returns its number.
    date.SetNumber(39146.0);
    date.SetText("05-Mar-07");
    date.SetDataType(UGCELLDATA_TIME);
    EXPECT_EQ(date.GetText(), "05-Mar-07");
    EXPECT_EQ(date.GetNumber(), 39146.0);
    date.SetNumber(39147.0);
    EXPECT_EQ(date.GetDataType(), UGCELLDATA_TIME);

    // Other data types are stored unchanged and show their number.
    CUGCell bracket;
    // A type set before SetNumber is kept, and GetText formats the number.
    bracket.SetDataType(6);
    bracket.SetNumber(-2);
    EXPECT_EQ(bracket.GetDataType(), 6);
    EXPECT_EQ(bracket.GetText(), "-2");
}

TEST(UGCell, ATextIsReadAsANumberTheWayAtofReadsIt) {
    const double huge = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"  12.5kg", 12.5}, {"-.5", -0.5},   {"+3", 3},         {"--5", 0},    {"+-5", 0},
        {"-+5", 0},         {"1e999", huge}, {"-1e999", -huge}, {"1e-400", 0}, {"0x1A", 26},
        {"5.", 5},          {".e1", 0},      {"", 0},           {"abc", 0},
    };
    // A sign is read once only, so "--5" gives 0. Overflow gives ±infinity and underflow gives 0.
    // "0x1A" is read as hex, 26, and ".e1" has no digits, so it gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(UGParseNumber(c.text), c.value) << c.text;
}

// With no decimals set, up to twenty places are used, so 1e-25 shows "0". -0.5 rounded to 0 places
// keeps its sign as "-0", unlike a true negative zero.
TEST(UGCell, NumberTextUsesDecimalsOrUpToTwenty) {
    struct Case {
        double value;
        int decimals; // -1: decimals not set
        const char* text;
    } cases[] = {
        {1234.5, 2, "1234.50"},
        {0.1, -1, "0.1"},
        {1.0 / 3.0, -1, "0.3333333333333333"},
        {100, -1, "100"},
        {-0.5, 0, "-0"},
        {2.675, 1, "2.7"},
        {1e-25, -1, "0"},
        {-12.125, 3, "-12.125"},
        {5, 3, "5.000"},
        // A negative zero is zero.
        {-0.0, 3, "0.000"},
        {-0.0, 0, "0"},
        {-0.0, -1, "0"},
    };
    for (const auto& c : cases) {
        CUGCell cell;
        // Decimals are set before SetNumber, and only when the case gives them.
        if (c.decimals >= 0)
            cell.SetDecimals(c.decimals);
        cell.SetNumber(c.value);
        EXPECT_EQ(cell.GetText(), c.text) << c.value;
    }
}

TEST(UGCell, GroupingFollowsTheGivenPunctuation) {
    // Each byte of the grouping string is a group size counted from the right, and the last one
    // repeats: "\3\2" splits 12345678 as 678, 45, 23, 1. An empty string means no grouping.
    EXPECT_EQ(UGFormatNumber(1234567.891, 2, ".", ",", "\3"), "1,234,567.89");
    EXPECT_EQ(UGFormatNumber(-1234.5, 1, ",", ".", "\3"), "-1.234,5");
    EXPECT_EQ(UGFormatNumber(123, 0, ".", ",", "\3"), "123");
    // Indian grouping: 3 then 2 repeating.
    EXPECT_EQ(UGFormatNumber(12345678, 0, ".", ",", "\3\2"), "1,23,45,678");
    EXPECT_EQ(UGFormatNumber(1234567, 0, ".", ",", ""), "1234567");
    // The C locale has no grouping.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(UGFormatNumber(1234567.5, 1), "1234567.5");
}

TEST(UGCell, PlainNumbersGroupByTheLocaleTheProgramSet) {
    const struct {
        const char* locale;
        const char* text;
    } cases[] = {{"C", "190471.95"}, {"en_US.UTF-8", "190,471.95"}, {"de_DE.UTF-8", "190.471,95"}};
    for (const auto& c : cases) {
        testsupport::ScopedLocale locale(c.locale);
        // ok() is false when the locale is not installed, and ASSERT then ends the test.
        ASSERT_TRUE(locale.ok()) << c.locale << " (scripts/install-deps.sh generates it)";
        CUGCell cell;
        cell.SetDecimals(2);
        cell.SetNumber(190471.95);
        EXPECT_EQ(cell.GetText(), c.text) << c.locale;
        // Text the program stored is read in its own form whatever the locale.
        CUGCell typed;
        typed.SetText("-1234.25");
        double d = 0;
        EXPECT_EQ(typed.GetNumber(&d), UG_SUCCESS);
        EXPECT_EQ(d, -1234.25) << c.locale;
        EXPECT_EQ(UGParseNumber("0.5"), 0.5) << c.locale;
    }
}

TEST(UGCell, OverlayCopiesOnlySetProperties) {
    CUGCell base;
    base.SetDataType(UGCELLDATA_NUMBER);
    base.SetDecimals(2);
    base.SetAlignment(UG_ALIGNRIGHT);
    base.SetBackColor(RGB(1, 2, 3));
    CUGCell stored;
    stored.SetText("IBM");
    stored.SetParam(7);
    // Text set on stored turns base into a string cell. Decimals, alignment and colour, unset in
    // stored, keep base's values.
    base.AddInfoFrom(&stored);
    EXPECT_EQ(base.GetText(), "IBM");
    EXPECT_EQ(base.GetDataType(), UGCELLDATA_STRING);
    EXPECT_EQ(base.GetDecimals(), 2);
    EXPECT_EQ(base.GetAlignment(), UG_ALIGNRIGHT);
    EXPECT_EQ(base.GetBackColor(), RGB(1, 2, 3));
    EXPECT_EQ(base.GetParam(), 7);
    EXPECT_TRUE(base.IsPropertySet(UGCELL_PARAM_SET));
}

TEST(UGCell, ExtraMemoryIsCopiedWithTheCell) {
    CUGCell cell;
    struct Link {
        int id;
        void* data;
    };
    // The block comes back zero-filled and is owned by the cell.
    auto* link = static_cast<Link*>(cell.AllocExtraMem(sizeof(Link)));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->id, 0);
    link->id = 100100;
    // Copying allocates a new block with the same bytes. AddInfoFrom copies it the same way.
    CUGCell copy = cell;
    ASSERT_NE(copy.GetExtraMemPtr(), cell.GetExtraMemPtr());
    EXPECT_EQ(static_cast<Link*>(copy.GetExtraMemPtr())->id, 100100);
    EXPECT_EQ(copy.GetExtraMemSize(), static_cast<long>(sizeof(Link)));
    CUGCell over;
    over.AddInfoFrom(&cell);
    EXPECT_EQ(static_cast<Link*>(over.GetExtraMemPtr())->id, 100100);
    // Clearing also drops the set-flag, and a zero-size request returns null.
    cell.ClearExtraMem();
    EXPECT_EQ(cell.GetExtraMemPtr(), nullptr);
    EXPECT_FALSE(cell.IsPropertySet(UGCELL_EXTRAMEM_SET));
    EXPECT_EQ(cell.AllocExtraMem(0), nullptr);
}
