/*
 * Tests the number helpers. ParseDisplayNumber reads numbers dressed for display, with spaces,
 * dollar signs, quotes, percent signs, thousands groups and parentheses for negatives, always in C
 * form and regardless of locale. It gives 0 for anything malformed, while TryParseDisplayNumber
 * reports the refusal and leaves its output alone. TryParseTypedNumber reads the user's locale
 * form first and then the C form. Trimmed formatting, half-away rounding, rounding to digits and
 * the update helpers that set a changed flag are covered too.
 */
#include "quotes/NumberHelpers.h"

#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(ParseDisplayNumber, AcceptsDressedNumbers) {
    struct Case {
        std::string text;
        double value;
    } cases[] = {
        {"1234.5", 1234.5},
        {" 1234.5 ", 1234.5},
        {"$1234.5", 1234.5},
        {"\"1234.5\"", 1234.5},
        {"50%", 50},
        {"(12.5)", -12.5},
        {"($1,234.50)", -1234.5},
        {"1,234", 1234},
        {"1,234,567.89", 1234567.89},
        {"1,234.5%", 1234.5},
        {"-5", -5},
        {"+5", 5},
        {"1e3", 1000},
        {"2.5E-1", 0.25},
        {"0", 0},
        {".5", 0.5},
        {"5.", 5},
        {"1,234e2", 123400},
        {"\"(5)", -5},
        {"12%%", 12},
    };
    // Each group after a comma must be exactly three digits. A leading quote need not be closed,
    // percent signs may repeat, and parentheses negate, as in ($1,234.50) = -1234.5.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseDisplayNumber(c.text.c_str()), c.value) << c.text;
}

TEST(ParseDisplayNumber, RefusesMalformedTextsWithZero) {
    // "1,234%" is refused even though "1,234.5%" and "50%" pass. A sign inside parentheses, a
    // dollar before them, a leading tab, inf, nan and hex are all refused.
    const char* refused[] = {
        "(12.5",   "12.5)",     "(-12.5)", "(1e3)", "$(5)",  "12,34", "1,,234", "1,234%",
        "1,234 ",  "\"1,234\"", "--5",     "5-",    "1e",    "1 2",   "12a",    ".",
        "-",       "",          " ",       "1.2.3", "1e2e3", "()",    "(5)x",   "5)",
        "1,2,3,4", "\t5",       "inf",     "nan",   "0x10",
    };
    for (const char* text : refused) {
        EXPECT_EQ(ParseDisplayNumber(text), 0.0) << '"' << text << '"';
        double value = 42.0;
        EXPECT_FALSE(TryParseDisplayNumber(text, &value)) << '"' << text << '"';
        EXPECT_EQ(value, 42.0) << "a refused text leaves the value alone";
    }
    // Null text gives 0, and the checked form returns false.
    EXPECT_EQ(ParseDisplayNumber(nullptr), 0.0);
    double value = 42.0;
    EXPECT_FALSE(TryParseDisplayNumber(nullptr, &value));
}

TEST(ParseDisplayNumber, TheCheckedFormTellsAWrittenZeroFromARefusal) {
    struct Case {
        const char* text;
        double value;
    };
    // The checked form returns true for written zeros, which the plain form cannot tell apart from
    // a refusal.
    const Case cases[] = {{"0", 0.0},        {"0.00", 0.0},  {"(0)", -0.0},
                          {"1,250", 1250.0}, {"-3.5", -3.5}, {"$1,000.5", 1000.5}};
    for (const auto& c : cases) {
        double value = 42.0;
        EXPECT_TRUE(TryParseDisplayNumber(c.text, &value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    double value = 0.0;
    // 1e999 overflows to infinity and is refused.
    EXPECT_FALSE(TryParseDisplayNumber("1e999", &value)) << "an infinity is refused";
}

TEST(ParseDisplayNumber, ExaminesAtMost257Characters) {
    // The 257-character limit counts from after the leading spaces: 256 zeros plus a 7 pass, while
    // 257 zeros plus a 7 give 0.
    const std::string ok = "  " + std::string(256, '0') + "7";
    EXPECT_EQ(ParseDisplayNumber(ok.c_str()), 7.0);
    const std::string tooLong = std::string(257, '0') + "7";
    EXPECT_EQ(ParseDisplayNumber(tooLong.c_str()), 0.0);
    // Nineteen group separators pass, the twentieth is refused.
    std::string groups = "1";
    for (int i = 0; i < 19; ++i)
        groups += ",000";
    // A 1 followed by 19 groups is a 1 with 57 zeros, which is 1e57.
    EXPECT_EQ(ParseDisplayNumber(groups.c_str()), 1e57);
    EXPECT_EQ(ParseDisplayNumber((groups + ",000").c_str()), 0.0);
}

TEST(ParseDisplayNumber, IgnoresTheUserLocale) {
    // Under a comma-decimal locale, the display form still reads a dot as the decimal point and
    // still formats with a dot.
    testsupport::ScopedLocale locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.ok()) << "scripts/install-deps.sh generates de_DE.UTF-8";
    EXPECT_EQ(ParseDisplayNumber("1.5"), 1.5);
    EXPECT_EQ(ParseDisplayNumber("1,234.5"), 1234.5);
    EXPECT_EQ(FormatTrimmedNumber(2.25), "2.25");
    EXPECT_EQ(FormatTrimmedNumber(-1234.5), "-1234.5");
}

TEST(TryParseTypedNumber, ReadsTheUsersFormFirstThenTheCForm) {
    struct Case {
        const char* locale;
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"de_DE.UTF-8", "1.000", true, 1000},
        {"de_DE.UTF-8", "12,5", true, 12.5},
        {"de_DE.UTF-8", "1.234.567,25", true, 1234567.25},
        {"de_DE.UTF-8", "(4.050,00)", true, -4050},
        {"de_DE.UTF-8", "24,100", true, 24.1},
        {"de_DE.UTF-8", "7.5", true, 7.5}, // not the German form: the C form
        {"de_DE.UTF-8", "1,234.5", true, 1234.5},
        {"de_DE.UTF-8", "12,5,5", false, 0},
        {"de_DE.UTF-8", "abc", false, 0},
        {"de_DE.UTF-8", "-3", true, -3},
        {"C", "1.000", true, 1},
        {"C", "1,000", true, 1000},
        {"C", "12,5", false, 0},
        {"en_US.UTF-8", "1,234.5", true, 1234.5},
    };
    // The locale's form is tried first and the C form only when it fails. So in German 1.000 is a
    // thousand, while 7.5, not a valid German group, is read as 7.5. In C, 12,5 fails because a
    // group needs three digits.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        testsupport::ScopedLocale locale(c.locale);
        ASSERT_TRUE(locale.ok()) << "scripts/install-deps.sh generates " << c.locale;
        double value = -99;
        EXPECT_EQ(TryParseTypedNumber(c.text, &value), c.ok);
        if (c.ok)
            EXPECT_DOUBLE_EQ(value, c.value);
        else
            EXPECT_EQ(value, -99) << "untouched";
    }
    // Null text with a null output returns false.
    EXPECT_FALSE(TryParseTypedNumber(nullptr, nullptr));
}

TEST(FormatTrimmedNumber, Cases) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{100, "100"},
                 {0.5, "0.5"},
                 {-2.25, "-2.25"},
                 {0, "0"},
                 {0.0000004, "0"},
                 {1234567.125, "1234567.125"},
                 {0.1234567, "0.123457"},
                 {1e20, "100000000000000000000"},
                 {-0.0000004, "-0"}};
    // Values are printed to at most six decimals with trailing zeros dropped. So 0.1234567 gives
    // 0.123457, 0.0000004 gives 0, the negative one gives -0, and 1e20 prints in full without an
    // exponent.
    for (const auto& c : cases)
        EXPECT_EQ(FormatTrimmedNumber(c.value), c.text) << c.value;
}

TEST(Rounding, HalfAwayAndDigits) {
    struct Half {
        double in, out;
    } halves[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.5, -1}, {0.49, 0}, {7, 7}};
    // Exact halves round away from zero in both directions.
    for (const auto& h : halves)
        EXPECT_EQ(RoundHalfAway(h.in), h.out) << h.in;

    struct Digits {
        double in;
        int digits;
        double out;
    } cases[] = {{1.2345, 2, 1.23},         {1.235, 2, 1.24},    {-1.235, 2, -1.24},
                 {0.285, 2, 0.28},          {1234, -2, 1200},    {1.5, 0, 2},
                 {1.23456789, 6, 1.234568}, {1.2345, 7, 1.2345}, {1.2345, -7, 1.2345}};
    // 0.285 is stored just below the half and so rounds to 0.28, while 1.235 rounds up to 1.24.
    // Negative digits round to tens or hundreds, so 1234 at -2 gives 1200. At -7 the value is left
    // alone rather than rounded to 0.
    for (const auto& c : cases) {
        double v = c.in;
        RoundToDigits(&v, c.digits);
        EXPECT_DOUBLE_EQ(v, c.out) << c.in << " @" << c.digits;
    }
}

TEST(UpdateValue, SetsTheFlagOnlyOnChange) {
    int target = 5;
    bool changed = false;
    // The flag is only ever set, never cleared, so one flag can collect changes across several
    // updates.
    UpdateIntValue(&target, 5, &changed);
    EXPECT_FALSE(changed);
    UpdateIntValue(&target, 6, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(target, 6);
    UpdateIntValue(&target, 6, &changed);
    EXPECT_TRUE(changed) << "the flag is never cleared";

    double d = 1.5;
    changed = false;
    UpdateDoubleValue(&d, 1.5, &changed);
    EXPECT_FALSE(changed);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN compares unequal to everything, itself included, so every NaN update counts as a change.
    UpdateDoubleValue(&d, nan, &changed);
    EXPECT_TRUE(changed);
    changed = false;
    UpdateDoubleValue(&d, nan, &changed);
    EXPECT_TRUE(changed) << "NaN never equals";
    UpdateDoubleValue(&d, 2.0, &changed);
    EXPECT_EQ(d, 2.0);
}
