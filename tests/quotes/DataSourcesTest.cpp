/*
 * Checks the data source lists. A fresh quote list holds six built-in entries and a historic list
 * holds two. Start-up appends the same two feeds to both lists. Name lookups are exact and
 * case-sensitive, and unknown names or out-of-range indices give empty strings.
 */
#include "quotes/DataSources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The lists as application start-up completes them.
struct StartedLists {
    CQuoteSourceList quotes;
    CHistSourceList hist;
    // Adds the same feeds in the same order to both lists, so they land after the built-ins: at 6
    // and 7 in the quote list, and at 2 and 3 in the historic list.
    StartedLists() {
        quotes.Add("IQFEED", "Q");
        hist.Add("IQFEED", "Q");
        quotes.Add("IB", "B");
        hist.Add("IB", "B");
    }
};

} // namespace

TEST(DataSources, BuiltInEntries) {
    CQuoteSourceList quotes;
    CHistSourceList hist;
    EXPECT_EQ(quotes.GetCount(), 6);
    EXPECT_EQ(hist.GetCount(), 2);
    EXPECT_EQ(quotes.GetNameList(), "YAHOO\nYAHOO-RT\nYAHOO-EU\nYAHOO-INT\nYAHOO-UK\nMSN\n");
}

TEST(DataSources, LookupsAfterStartUp) {
    StartedLists l;
    EXPECT_EQ(l.quotes.CodeFromName("YAHOO-RT"), "R");
    EXPECT_EQ(l.quotes.CodeFromName("yahoo-rt"), "");
    EXPECT_EQ(l.quotes.CodeFromName(""), "");
    EXPECT_EQ(l.quotes.CodeFromName("IB"), "B");
    EXPECT_EQ(l.quotes.GetNameAt(-1), "");
    // The six built-ins come first, then IQFEED at 6 and IB at 7, so 8 is one past the end.
    EXPECT_EQ(l.quotes.GetNameAt(7), "IB");
    EXPECT_EQ(l.quotes.GetNameAt(8), "");
    EXPECT_EQ(l.hist.GetNameAt(4), "");
    EXPECT_EQ(l.hist.GetNameList(), "YAHOO\nMSN\nIQFEED\nIB\n");
    std::vector<std::string> items;
    l.quotes.FillComboNames([&](const std::string& name) { items.push_back(name); });
    EXPECT_EQ(items, (std::vector<std::string>{"YAHOO", "YAHOO-RT", "YAHOO-EU", "YAHOO-INT",
                                               "YAHOO-UK", "MSN", "IQFEED", "IB"}));
}

TEST(DataSources, FullListRefusesMore) {
    CDataSourceList list;
    // Fills every slot up to MAX_ENTRIES so that the next Add has to be refused.
    for (int i = 0; i < CDataSourceList::MAX_ENTRIES; ++i)
        EXPECT_TRUE(list.Add("S" + std::to_string(i), "x"));
    EXPECT_FALSE(list.Add("EXTRA", "e"));
    EXPECT_EQ(list.GetCount(), CDataSourceList::MAX_ENTRIES);
    EXPECT_EQ(list.CodeFromName("EXTRA"), "");
}
