// The date line: its value, its text, its edit and its calendar.
#include "support/DockKitTestSupport.h"

#include "platform/dockkit/core/BCGPDateTimeProp.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Date part with a drop-down calendar: the state most cases here use.
constexpr UINT kDateOnly = CBCGPDateTimeCtrl::DTM_DATE | CBCGPDateTimeCtrl::DTM_DROPCALENDAR;

TEST(BCGPDateTimeProp, HoldsAnOleDateAndShowsTheDatePartOnly) {
    CBCGPDateTimeProp p("Purchase Date", COleDateTime(2007, 3, 5, 14, 30, 0), "", 0, kDateOnly);
    EXPECT_EQ(p.GetValue().vt, VT_DATE);
    EXPECT_EQ(p.GetDate().GetYear(), 2007);
    // The text shows month/day/two-digit year and drops the 14:30 time.
    EXPECT_EQ(p.FormatProperty(), "03/05/07");
    EXPECT_EQ(p.GetDateTimeCtrl().GetState(), kDateOnly);
    EXPECT_TRUE(p.HasButton());
    // Without the calendar flag the line has no button.
    CBCGPDateTimeProp noCalendar("d", COleDateTime(367.0), "", 0, CBCGPDateTimeCtrl::DTM_DATE);
    EXPECT_FALSE(noCalendar.HasButton());
}

TEST(BCGPDateTimeProp, TheDateControlFollowsEverySetValue) {
    CBCGPDateTimeProp p("d", COleDateTime(367.0), "", 0, kDateOnly);
    p.SetDate(COleDateTime(2001, 2, 3, 0, 0, 0));
    EXPECT_EQ(p.GetDateTimeCtrl().GetDate().m_dt, p.GetDate().m_dt);
    // Setting the raw value also moves the control, not only SetDate.
    p.SetValue(Date(400.0));
    EXPECT_EQ(p.GetDateTimeCtrl().GetDate().m_dt, 400.0);
}

struct DateEditCase {
    const char* text;
    bool ok;
    int year, month, day;
};

TEST(BCGPDateTimeProp, AnEditedTextBecomesTheDateOrIsRefused) {
    const DateEditCase cases[] = {
        {"2007-03-05", true, 2007, 3, 5}, {"05-Mar-07", true, 2007, 3, 5},
        {"03/05/07", true, 2007, 3, 5},   {"31-Feb-07", false, 0, 0, 0},
        {"soon", false, 0, 0, 0},         {"10:30", false, 0, 0, 0},
    };
    for (const DateEditCase& c : cases) {
        CBCGPDateTimeProp p("d", COleDateTime(367.0), "", 0, kDateOnly);
        // An edit must be open before SetEditText and OnEndEdit, and each case opens its own on a
        // fresh line.
        ASSERT_TRUE(p.OnEdit(nullptr));
        ASSERT_TRUE(p.SetEditText(c.text));
        // ISO, day-month-name and month/day/year texts are accepted, while an impossible day, a
        // word or a time alone is refused.
        EXPECT_EQ(p.OnEndEdit(), c.ok) << c.text;
        if (c.ok) {
            const COleDateTime d = p.GetDate();
            EXPECT_EQ(d.GetYear(), c.year) << c.text;
            EXPECT_EQ(d.GetMonth(), c.month) << c.text;
            EXPECT_EQ(d.GetDay(), c.day) << c.text;
            EXPECT_EQ(p.GetDateTimeCtrl().GetDate().m_dt, d.m_dt);
        } else {
            // A refused text keeps the edit open and leaves the stored date at its starting 367.0.
            EXPECT_TRUE(p.IsInPlaceEditing()) << c.text;
            EXPECT_EQ(p.GetDate().m_dt, 367.0) << c.text;
        }
    }
}

TEST(BCGPDateTimeProp, AnEmptiedDateIsNoDate) {
    CBCGPDateTimeProp p("d", COleDateTime(2000, 1, 1, 0, 0, 0), "", 0, kDateOnly);
    ASSERT_TRUE(p.OnEdit(nullptr));
    ASSERT_TRUE(p.SetEditText("  "));
    ASSERT_TRUE(p.OnEndEdit());
    EXPECT_EQ(p.GetValue().vt, VT_DATE);
    // Blank text is accepted and stores a date of 0.0, still typed VT_DATE.
    EXPECT_EQ(p.GetValue().date, 0.0);
}

TEST(BCGPDateTimeProp, ACalendarPickReplacesTheDayAndKeepsTheTime) {
    CBCGPDateTimeProp p("when", COleDateTime(2007, 3, 5, 18, 0, 0));
    EXPECT_FALSE(p.SetEditDate(COleDateTime(2008, 1, 2, 0, 0, 0))) << "no edit open";
    ASSERT_TRUE(p.OnEdit(nullptr));
    ASSERT_TRUE(p.SetEditDate(COleDateTime(2008, 1, 2, 0, 0, 0)));
    ASSERT_TRUE(p.OnEndEdit());
    const COleDateTime d = p.GetDate();
    EXPECT_EQ(d.GetYear(), 2008);
    EXPECT_EQ(d.GetDay(), 2);
    // Only the date is replaced, and the 18:00 time of the old value survives.
    EXPECT_EQ(d.GetHour(), 18);
}

TEST(BCGPDateTimeProp, ATimeOnlyLineReadsTwelveAndTwentyFourHourTimes) {
    CBCGPDateTimeProp p("at", COleDateTime(2007, 3, 5, 0, 0, 0), "", 0,
                        CBCGPDateTimeCtrl::DTM_TIME);
    for (auto [text, hour, minute] : {std::tuple{"10:30 PM", 22, 30}, std::tuple{"07:05:09", 7, 5},
                                      std::tuple{"12:00 am", 0, 0}}) {
        // Each pass reopens the same line, so each parse starts from the previous result. Note
        // that 12:00 am reads as hour 0.
        ASSERT_TRUE(p.OnEdit(nullptr));
        ASSERT_TRUE(p.SetEditText(text));
        ASSERT_TRUE(p.OnEndEdit()) << text;
        EXPECT_EQ(p.GetDate().GetHour(), hour) << text;
        EXPECT_EQ(p.GetDate().GetMinute(), minute) << text;
        EXPECT_EQ(p.GetDate().GetDay(), 5) << "the day stays: " << text;
    }
    ASSERT_TRUE(p.OnEdit(nullptr));
    ASSERT_TRUE(p.SetEditText("13:00 PM"));
    // An hour above 12 together with PM is refused.
    EXPECT_FALSE(p.OnEndEdit());
}

TEST(BCGPDateTimeProp, TheButtonOpensTheCalendarOfTheListsWindow) {
    RecordingHost host;
    CBCGPPropList list;
    // The list needs a host window, and RecordingHost logs what its peer is asked to do.
    ASSERT_TRUE(list.Create(0, CRect(0, 0, 300, 200), &host, 2));
    auto* p = new CBCGPDateTimeProp("Sell Date", COleDateTime(367.0), "", 0, kDateOnly);
    list.AddProperty(p);
    ASSERT_TRUE(list.EditItem(p));
    p->OnClickButton(CPoint(0, 0));
    // The click comes while the line is being edited, and the drop request sent to the host names
    // the line by its heading.
    EXPECT_EQ(host.peer.log.back(), "drop Sell Date");
}

} // namespace
