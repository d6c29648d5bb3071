/*
 * Checks a date type that stores a moment as a count of days from 30 December 1899, with the time
 * of day as the fraction. Calendar fields convert to that count and back, and impossible or
 * out-of-range input leaves an invalid status. Format writes strftime-style patterns with English
 * names, ParseDateTime reads several written forms, and a VARIANT holding either a date or a
 * string can build one.
 */
#include "platform/ole/OleDateTime.h"

#include <gtest/gtest.h>

// For negative values the integer part picks the day and the fraction still runs forward within
// it: -1.25 is 29 December at 06:00, not 18:00 on the 28th.
TEST(OleDateTime, CalendarRoundTrip) {
    struct Case {
        int y, m, d, h, mi, s;
        double dt;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},    {1900, 1, 1, 0, 0, 0, 2.0},
        {2007, 3, 5, 0, 0, 0, 39146.0},  {2000, 2, 29, 12, 0, 0, 36585.5},
        {1899, 12, 29, 6, 0, 0, -1.25},  {9999, 12, 31, 0, 0, 0, 2958465.0},
        {100, 1, 1, 0, 0, 0, -657434.0},
    };
    for (const auto& c : cases) {
        COleDateTime t(c.y, c.m, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
        EXPECT_DOUBLE_EQ(t.m_dt, c.dt) << c.y << "-" << c.m << "-" << c.d;
        COleDateTime back(c.dt);
        EXPECT_EQ(back.GetYear(), c.y);
        EXPECT_EQ(back.GetMonth(), c.m);
        EXPECT_EQ(back.GetDay(), c.d);
        EXPECT_EQ(back.GetHour(), c.h);
    }
}

TEST(OleDateTime, RejectsImpossibleDates) {
    EXPECT_EQ(COleDateTime(2007, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(2007, 13, 1, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    // Years below 100 are rejected, and 1e12 days lies far past 31 December 9999 (2958465); an
    // invalid value formats as empty text.
    EXPECT_EQ(COleDateTime(99, 1, 1, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(1e12).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(1e12).Format("%d-%b-%y"), "");
}

TEST(OleDateTime, FormatsSystemPatterns) {
    COleDateTime t(2007, 3, 5, 14, 7, 9);
    EXPECT_EQ(t.Format("%d-%b-%y"), "05-Mar-07");
    EXPECT_EQ(t.Format("%H:%M:%S %p"), "14:07:09 PM");
    EXPECT_EQ(t.Format("%H:%M:%S %p  %d-%b-%y"), "14:07:09 PM  05-Mar-07");
    EXPECT_EQ(t.Format("%A %B %Y %#d %j %I %%"), "Monday March 2007 5 064 02 %");
    EXPECT_EQ(COleDateTime(2007, 3, 5, 9, 0, 0).Format("%p"), "AM");
}

TEST(OleDateTime, RoundsToTheNearestSecond) {
    // 86399.7 seconds into 5 March rounds to 86400, midnight on 6 March.
    COleDateTime t(39146.0 + 86399.7 / 86400.0);
    EXPECT_EQ(t.GetDay(), 6);
    EXPECT_EQ(t.GetHour(), 0);
}

TEST(OleDateTime, ParsesDates) {
    struct Case {
        const char* text;
        int y, m, d;
    } ok[] = {
        {"05-Mar-07", 2007, 3, 5},    {"5-mar-2007", 2007, 3, 5},  {"2007-03-05", 2007, 3, 5},
        {"5 March 2007", 2007, 3, 5}, {"Mar 5, 2007", 2007, 3, 5}, {"01-Jan-30", 1930, 1, 1},
        {"31-Dec-29", 2029, 12, 31},  {" 05-Mar-07 ", 2007, 3, 5},
    };
    // Two-digit years 30 and above fall in the 1900s and 29 and below in the 2000s; surrounding
    // spaces are skipped.
    for (const auto& c : ok) {
        COleDateTime t;
        ASSERT_TRUE(t.ParseDateTime(c.text)) << c.text;
        EXPECT_EQ(t.GetYear(), c.y) << c.text;
        EXPECT_EQ(t.GetMonth(), c.m) << c.text;
        EXPECT_EQ(t.GetDay(), c.d) << c.text;
        EXPECT_EQ(t.GetHour(), 0);
    }
    const char* bad[] = {"",           "31-Feb-07", "05-Xyz-07",       "05-Mar",     "1-2-3-4",
                         "2007-13-01", "abc",       "05-Mar-07 10:00", "123456-1-1", "5 Mar Apr"};
    // A trailing time, a missing year, an unknown month name or an extra field fails the whole
    // parse and sets the status invalid.
    for (const char* text : bad) {
        COleDateTime t;
        EXPECT_FALSE(t.ParseDateTime(text)) << text;
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
    }
}

TEST(OleDateTime, NumericDatesFollowTheLocaleOrder) {
    // The C locale writes month first.
    COleDateTime t;
    ASSERT_TRUE(t.ParseDateTime("03/05/2007"));
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 5);
}

TEST(OleDateTime, FromVariant) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DATE;
    v.date = 39146.0;
    EXPECT_EQ(COleDateTime(v).GetDay(), 5);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString("05-Mar-07");
    EXPECT_DOUBLE_EQ(COleDateTime(v).m_dt, 39146.0);
    // VariantClear frees the string and leaves the variant empty, and an empty variant yields an
    // invalid date.
    VariantClear(&v);
    EXPECT_EQ(COleDateTime(v).GetStatus(), COleDateTime::invalid);
}
