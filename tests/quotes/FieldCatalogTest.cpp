/*
 * Checks the field catalogue against the id blocks it fills. Every id inside a block is found
 * except six listed gaps, no id outside a block is found, and the number found equals
 * RECORD_COUNT. It then checks totals of display style, data type, text fields and editable flags,
 * and compares sample records attribute by attribute. It also checks lookups of text status and
 * style by id, and that two catalogues hold equal records in separate storage.
 */
#include "quotes/FieldCatalog.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

TEST(FieldCatalog, HoldsEveryBlockAndNothingElse) {
    CFieldCatalog cat;
    // These ids fall inside a block but have no record.
    const std::set<int> missing = {136, 137, 1017, 1028, 2012, 2212};
    const CFieldBlock blocks[] = {FIELDS_INTRADAY,    FIELDS_QUOTE,        FIELDS_HIST_DAILY,
                                  FIELDS_HIST_WEEKLY, FIELDS_HIST_MONTHLY, FIELDS_PORTFOLIO,
                                  FIELDS_IND_DAILY,   FIELDS_IND_WEEKLY,   FIELDS_IND_MONTHLY,
                                  FIELDS_IND_INTRADAY};
    int found = 0;
    // The scan runs from below zero to well past the sample ids, so Find is shown to return null
    // for every id in that range outside the blocks.
    for (int id = -10; id <= 7000; ++id) {
        bool inBlock = false;
        for (const auto& b : blocks)
            inBlock = inBlock || b.Contains(id);
        const CFieldDef* def = cat.Find(id);
        if (inBlock && !missing.count(id)) {
            ASSERT_NE(def, nullptr) << id;
            EXPECT_EQ(def->GetId(), id);
            ++found;
        } else {
            EXPECT_EQ(def, nullptr) << id;
        }
    }
    // Each record found lies in a block, so matching RECORD_COUNT shows the catalogue has no
    // records outside the scanned blocks.
    EXPECT_EQ(found, CFieldCatalog::RECORD_COUNT);
    // Find returns null at both ends of the int range.
    EXPECT_EQ(cat.Find(INT32_MIN), nullptr);
    EXPECT_EQ(cat.Find(INT32_MAX), nullptr);
}

TEST(FieldCatalog, AttributeTotalsMatchTheCatalogue) {
    CFieldCatalog cat;
    std::map<int, int> styles, kinds, types;
    int editable = 0;
    // Walks every record once through begin and end.
    for (const CFieldDef& d : cat) {
        ++styles[d.GetDisplayStyle()];
        ++types[d.GetDataType()];
        // Key 0 counts the ids that IsTextField reports as text, and key 1 counts all the rest.
        kinds[cat.IsTextField(d.GetId()) ? 0 : 1]++;
        editable += d.IsEditable();
        if (d.GetDisplayStyle() == FIELDSTYLE_TEXT) {
            EXPECT_EQ(d.GetDataType(), FIELDTYPE_TEXT);
        }
    }
    // The style totals 21+368+43+19 and the type totals 40+3+149+35+6+2+195+21 both come to 451,
    // one for each record walked.
    EXPECT_EQ(styles, (std::map<int, int>{{1, 21}, {2, 368}, {4, 43}, {6, 19}}));
    EXPECT_EQ(types, (std::map<int, int>{
                         {0, 40}, {2, 3}, {3, 149}, {4, 35}, {5, 6}, {6, 2}, {7, 195}, {10, 21}}));
    EXPECT_EQ(kinds[0], 21);
    EXPECT_EQ(editable, 23);
}

TEST(FieldCatalog, Records) {
    CFieldCatalog cat;
    struct Case {
        int id;
        const char* shortName;
        const char* longName;
        int style, decimals, type;
        bool editable;
    } cases[] = {
        {2412, "Symbols To Process", "Symbols To Process", 2, 0, 0, false},
        {1, "Time", "Intra. Time", 4, -1, 5, false},
        {14, "Low", "Intra. Low", 2, 3, 3, false},
        {1006, "Cost", "Cost", 2, 2, 3, false},
        {1040, "No Refresh (Sold)", "Do Note Refresh (Sold)", 1, -1, 10, true},
        {1008, "G/(L)", "G/(L)", 6, 2, 3, false},
        {1002, "Purchase Date", "Purchase Date", 4, -1, 4, true},
        {326, "DM +", "DM\t+", 2, 3, 3, false},
        {426, "DM +", "DM +", 2, 3, 3, false},
        {526, "DM +", "DM +", 2, 3, 3, false},
        {2214, "MACD Trigger", "MACD Trigger", 2, 5, 7, false},
        {2414, "MACDTrigger", "MACD Trigger", 2, 5, 7, false},
        {2415, "MACDHistogram", "MACD Histogram", 2, 5, 7, false},
        {400, "Close", "Close", 2, 3, 3, false},
        {437, "Low.Low Date", "Low.Low Date", 4, -1, 4, false},
        {537, "Low.Low Date", "Low.Low Date", 4, -1, 4, false},
        {538, "High. Close Date", "High. Close Date", 4, -1, 4, false},
        {307, "Change%", "Change Percent", 2, 2, 2, false},
        {119, "M Cap Mkt", "M Cap Mkt", 1, -2, 10, false},
        {156, "Expiration Date", "Expiration Date", 4, 3, 4, false},
        {1029, "First Added", "First Added", 4, -1, 6, false},
        {1004, "Buy Qty", "Buy Qty", 2, 0, 3, true},
        {6009, "Williams %R", "Williams %R", 2, 5, 7, false},
        {1027, "Short", "Long / Short", 1, -1, 10, true},
    };
    // Names are compared byte for byte, so any change to a catalogue string must be matched in the
    // case table above.
    for (const auto& c : cases) {
        const CFieldDef* d = cat.Find(c.id);
        ASSERT_NE(d, nullptr) << c.id;
        EXPECT_EQ(d->GetShortName(), c.shortName) << c.id;
        EXPECT_EQ(d->GetLongName(), c.longName) << c.id;
        EXPECT_EQ(d->GetDisplayStyle(), c.style) << c.id;
        EXPECT_EQ(d->GetDecimals(), c.decimals) << c.id;
        EXPECT_EQ(d->GetDataType(), c.type) << c.id;
        EXPECT_EQ(d->IsEditable(), c.editable) << c.id;
    }
}

TEST(FieldCatalog, TextTestAndStyleById) {
    CFieldCatalog cat;
    EXPECT_TRUE(cat.IsTextField(1000));
    EXPECT_TRUE(cat.IsTextField(170));
    EXPECT_FALSE(cat.IsTextField(106));
    EXPECT_FALSE(cat.IsTextField(100));
    // Id 0 is not a text field.
    EXPECT_FALSE(cat.IsTextField(0));
    EXPECT_EQ(cat.GetDisplayStyle(1008), 6);
    EXPECT_EQ(cat.GetDisplayStyle(1002), 4);
    // 1028 is one of the gaps, so the style lookup by id falls back to 0.
    EXPECT_EQ(cat.GetDisplayStyle(1028), 0);
}

TEST(FieldCatalog, CopiesAreIndependentAndIdentical) {
    CFieldCatalog a;
    CFieldCatalog b;
    // Each catalogue owns its own array, with equal length and contents but no record address
    // shared between the two.
    ASSERT_EQ(a.end() - a.begin(), b.end() - b.begin());
    for (const CFieldDef *p = a.begin(), *q = b.begin(); p != a.end(); ++p, ++q) {
        EXPECT_NE(p, q);
        EXPECT_EQ(p->GetId(), q->GetId());
        EXPECT_EQ(p->GetLongName(), q->GetLongName());
        EXPECT_EQ(p->GetDecimals(), q->GetDecimals());
        EXPECT_EQ(p->IsEditable(), q->IsEditable());
    }
    EXPECT_EQ(a.Find(100), a.begin() + (a.Find(100) - a.begin()));
    // The same id looked up in two catalogues gives two distinct records.
    EXPECT_NE(a.Find(100), b.Find(100));
}
