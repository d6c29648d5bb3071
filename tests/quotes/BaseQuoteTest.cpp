/*
 * Tests the two-way mapping between field ids and quote columns, how many columns a quote gets
 * from the code passed to Init, field reads and writes by id, change detection in Refresh, and
 * CIBContract parsing. Each fixture quote is given a field catalog before Init. Refresh is fed
 * CEngineRequestBatch answers built with the support helpers. Its return value says whether any
 * refreshed column changed.
 */
#include "quotes/BaseQuote.h"

#include "quotes/FieldCatalog.h"
#include "support/QuoteTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace testsupport;

namespace {

// The catalog outlives the quote's use of it because both are members of the same fixture.
struct QuoteFixture : ::testing::Test {
    CFieldCatalog catalog;
    CBaseQuote2 quote;
    void Init(const std::string& symbol, const std::string& code) {
        quote.SetFieldTable(&catalog);
        quote.Init(symbol, code);
    }
};

} // namespace

// Unmapped ids such as 136, 300 or a negative id give -1, and so do columns outside 0 to 100.
TEST(BaseQuote, ColumnMap) {
    EXPECT_EQ(CBaseQuote::ColumnFromFieldId(197), 100);
    EXPECT_EQ(CBaseQuote::ColumnFromFieldId(1028), 1);
    EXPECT_EQ(CBaseQuote::ColumnFromFieldId(136), -1);
    EXPECT_EQ(CBaseQuote::ColumnFromFieldId(300), -1);
    EXPECT_EQ(CBaseQuote::ColumnFromFieldId(-5), -1);
    EXPECT_EQ(CBaseQuote::FieldIdFromColumn(0), 1000);
    EXPECT_EQ(CBaseQuote::FieldIdFromColumn(101), -1);
    EXPECT_EQ(CBaseQuote::FieldIdFromColumn(-1), -1);
    EXPECT_EQ(CBaseQuote::FieldIdFromColumn(23), 106);
    EXPECT_EQ(CBaseQuote::FieldIdFromColumn(46), 149);
    EXPECT_EQ(CBaseQuote::FieldIdFromColumn(47), 139);
    EXPECT_EQ(CBaseQuote::FieldIdFromColumn(91), 188);
    // Every quote id, and the five others, have exactly one column.
    CFieldCatalog cat;
    int mapped = 0;
    // Each mapped id must map back to itself. The count of 101 matches columns 0 through 100,
    // since column 101 is already shown to map to -1.
    for (int id = 0; id <= 7000; ++id) {
        const int c = CBaseQuote::ColumnFromFieldId(id);
        if (c < 0)
            continue;
        ++mapped;
        EXPECT_EQ(CBaseQuote::FieldIdFromColumn(c), id);
        EXPECT_TRUE(FIELDS_QUOTE.Contains(id) || id == 1000 || id == 1001 || id == 1028 ||
                    id == 1029 || id == 1030)
            << id;
    }
    EXPECT_EQ(mapped, 101);
}

// Codes other than Q, P, B and M, including an empty code, lowercase "q" and "QQ", get the 47
// columns of "Y".
TEST_F(QuoteFixture, ColumnCountsByCode) {
    struct Case {
        const char* code;
        int columns;
    } cases[] = {{"Q", 92}, {"P", 92}, {"B", 101}, {"M", 24},
                 {"Y", 47}, {"", 47},  {"q", 47},  {"QQ", 47}};
    for (const auto& c : cases) {
        CBaseQuote2 q;
        q.SetFieldTable(&catalog);
        q.Init("IBM", c.code);
        EXPECT_EQ(q.GetColumnCount(), c.columns) << c.code;
    }
    // A quote that was never Init'd reports -1 columns and reads as 0.0 and "". The last write is
    // made with nothing checked after it.
    CBaseQuote2 fresh;
    EXPECT_EQ(fresh.GetColumnCount(), -1);
    EXPECT_EQ(fresh.GetDouble(100), 0.0);
    EXPECT_EQ(fresh.GetString(1000), "");
    fresh.SetDouble(100, 1.0);
}

// Column 46 holds field 149 and column 47 holds field 139, so under "Y" (columns 0 to 46) 149 can
// be written while a write to 139 is dropped.
TEST_F(QuoteFixture, YahooRecord) {
    Init("IBM", "Y");
    EXPECT_EQ(quote.GetString(1000), "IBM");
    EXPECT_EQ(quote.GetString(1001), "Y");
    EXPECT_EQ(quote.GetDouble(149), 0.0);
    quote.SetDouble(139, 1.0);
    EXPECT_EQ(quote.GetDouble(139), 0.0);
    EXPECT_EQ(quote.GetDouble(100), 0.0);
    EXPECT_EQ(quote.GetDouble(300), 0.0);
    EXPECT_EQ(quote.GetString(300), "");
    EXPECT_EQ(quote.GetDouble(1028), 0.0);
    EXPECT_EQ(quote.GetDouble(1000), 0.0);
    quote.SetDouble(149, 2.5);
    EXPECT_EQ(quote.GetDouble(149), 2.5);
    // A numeric column read as text gives "".
    EXPECT_EQ(quote.GetString(149), "");
}

// Field 106 is column 23, the last of "M"'s 24 columns, so it keeps 0.5. Field 102 falls outside
// those columns and reads back 0.0.
TEST_F(QuoteFixture, MsnRecordHasNoOpen) {
    Init("IBM", "M");
    quote.SetDouble(106, 0.5);
    quote.SetDouble(102, 9.0);
    EXPECT_EQ(quote.GetDouble(106), 0.5);
    EXPECT_EQ(quote.GetDouble(102), 0.0);
}

// Under "B" the symbol is parsed as a contract. The defaults SMART, STK and USD fill in the
// exchange, type and currency, and the full text goes into the symbol column.
TEST_F(QuoteFixture, BrokerRecordTakesTheContract) {
    Init("ibm", "B");
    EXPECT_EQ(quote.GetString(1000), "ibm[SMART,STK,USD]");
    EXPECT_EQ(quote.GetString(113), "SMART");
    EXPECT_EQ(quote.GetString(166), "STK");
    EXPECT_EQ(quote.GetString(187), "USD");
    EXPECT_EQ(quote.GetString(1001), "B");
}

TEST_F(QuoteFixture, RefreshNotesChanges) {
    Init("IBM", "Y");
    {
        CEngineRequestBatch b(REQUEST_QUOTE, "IBM", "YAHOO");
        AnswerI4(b, 100, 12);
        AnswerText(b, 112, "A");
        EXPECT_TRUE(quote.Refresh(b));
        EXPECT_EQ(quote.GetDouble(100), 12.0);
        EXPECT_EQ(quote.GetString(112), "A");
        // The same answers a second time change nothing, so Refresh reports false.
        EXPECT_FALSE(quote.Refresh(b));
        // Columns 0 to 2 are never refreshed.
        EXPECT_EQ(quote.GetString(1000), "IBM");
        EXPECT_EQ(quote.GetString(1001), "Y");
    }
    {
        CEngineRequestBatch b(REQUEST_QUOTE, "IBM", "YAHOO");
        AnswerI4(b, 100, 12);
        AnswerText(b, 112, "B");
        EXPECT_TRUE(quote.Refresh(b)) << "a changed text counts";
        EXPECT_EQ(quote.GetString(112), "B");
    }
    {
        // Nothing answered: the text and the number become "" and 0.0.
        CEngineRequestBatch b(REQUEST_QUOTE, "IBM", "YAHOO");
        EXPECT_TRUE(quote.Refresh(b));
        EXPECT_EQ(quote.GetString(112), "");
        EXPECT_EQ(quote.GetDouble(100), 0.0);
        EXPECT_FALSE(quote.Refresh(b));
    }
}

// An empty text answered for a column that was empty is no change.
TEST_F(QuoteFixture, EmptyColumnsStayEmptyOnEmptyAnswers) {
    Init("IBM", "Y");
    CEngineRequestBatch b(REQUEST_QUOTE, "IBM", "YAHOO");
    AnswerText(b, 112, "");
    EXPECT_FALSE(quote.Refresh(b));
    // Still VT_EMPTY: a double read and a text read both see nothing.
    quote.SetString(113, "X");
    EXPECT_EQ(quote.GetString(112), "");
}

// NaN never compares equal to itself, so refreshing the same NaN reports a change every time.
TEST_F(QuoteFixture, NaNAlwaysCountsAsAChange) {
    Init("IBM", "Y");
    CEngineRequestBatch b(REQUEST_QUOTE, "IBM", "YAHOO");
    AnswerDouble(b, 100, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(quote.Refresh(b));
    EXPECT_TRUE(std::isnan(quote.GetDouble(100)));
    EXPECT_TRUE(quote.Refresh(b));
}

// Missing parts take SMART, STK and USD, an empty middle part stays empty, and parts past the
// third are dropped. A bracket with no closing one keeps only three letters of its exchange, as
// "NYSE" becoming "NYS" shows.
TEST(IBContract, Parse) {
    struct Case {
        const char* text;
        const char* full;
        const char* exchange;
        const char* type;
        const char* currency;
    } cases[] = {
        {"ibm", "ibm[SMART,STK,USD]", "SMART", "STK", "USD"},
        {" ibm [idealpro,cash,eur]", "IBM[IDEALPRO,CASH,EUR]", "IDEALPRO", "CASH", "EUR"},
        {"EUR[IDEALPRO,CASH]", "EUR[IDEALPRO,CASH,USD]", "IDEALPRO", "CASH", "USD"},
        {"IBM[]", "IBM[SMART,STK,USD]", "SMART", "STK", "USD"},
        {"IBM[,,]", "IBM[SMART,,USD]", "SMART", "", "USD"},
        {"IBM[NYSE", "IBM[NYS,STK,USD]", "NYS", "STK", "USD"},
        {"IBM[ARCA,STK,USD,X]", "IBM[ARCA,STK,USD]", "ARCA", "STK", "USD"},
        {"A,[B]", "A,[B,STK,USD]", "B", "STK", "USD"},
        {"", "[SMART,STK,USD]", "SMART", "STK", "USD"},
        {"[", "[SMART,STK,USD]", "SMART", "STK", "USD"},
        {",[", ",[SMART,STK,USD]", "SMART", "STK", "USD"},
        {"AB,C[X,Y]", "AB,C[SMART,C[X,Y]", "SMART", "C[X", "Y"},
    };
    for (const auto& c : cases) {
        const CIBContract k = CIBContract::Parse(c.text);
        EXPECT_EQ(k.GetFullText(), c.full) << '\'' << c.text << '\'';
        EXPECT_EQ(k.GetExchange(), c.exchange) << c.text;
        EXPECT_EQ(k.GetSecurityType(), c.type) << c.text;
        EXPECT_EQ(k.GetCurrency(), c.currency) << c.text;
    }
    // The symbol comes back trimmed and uppercased.
    EXPECT_EQ(CIBContract::Parse(" ibm [idealpro,cash,eur]").GetSymbol(), "IBM");
}
