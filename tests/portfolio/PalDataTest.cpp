/*
 * Checks the values a portfolio row computes from its inputs and its quote record with no engine:
 * Row writes the record's last price and recalculates with a null engine link. Every row reads one
 * static options holder, so each test either restores what it changes or relies on SetUp resetting
 * the stop options. The cases trace cost, value and gains for long, short and sold rows, price and
 * trailing-stop alerts, the changed flag, date clamping, and how symbol and source changes treat
 * the record.
 */
#include "portfolio/PalData.h"

#include "portfolio/PalDataOptions.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldCatalog.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

namespace {

// The options the test's rows read, as the worker hands them to its rows.
CPalDataOptionsHolder& TestOptions() {
    // A function-local static: all rows and tests here share it, and a change outlives the test
    // that made it.
    static CPalDataOptionsHolder holder;
    return holder;
}

template <typename Change> void ChangeOptions(Change change) {
    // Copy, edit, set back, so the holder always receives a whole option set.
    CPalDataOptions options = *TestOptions().Get();
    change(options);
    TestOptions().Set(std::move(options));
}

// A row with a quote record whose last price the test sets directly, as a refresh would.
struct Row : CPalData {
    explicit Row(const std::string& symbol = "IBM") : CPalData(&TestOptions()) {
        SetSymbol(symbol);
    }
    void SetLast(double last) {
        m_pQuote->SetDouble(100, last);
        // With no engine link the values are recomputed from the record as it stands.
        Recalculate(nullptr);
    }
};

struct RowTest : ::testing::Test {
    void SetUp() override {
        // The shared holder keeps what earlier tests set, so the stop options are put back before
        // each test.
        ChangeOptions([](CPalDataOptions& o) {
            o.m_nDefaultTrailingStop = 25;
            o.m_bTrailingStopOnHistoryOnly = false;
        });
    }
};

} // namespace

TEST_F(RowTest, NewRowIsEmptyAndHasItsOwnCatalogue) {
    CPalData row;
    EXPECT_EQ(row.GetQuote(), nullptr);
    ASSERT_NE(row.GetFieldTable(), nullptr);
    EXPECT_NE(row.GetFieldTable()->Find(1000), nullptr);
    EXPECT_FALSE(row.Recalculate(nullptr));
    EXPECT_EQ(row.GetQuote(), nullptr) << "no symbol, no quote record";
}

TEST_F(RowTest, LongAndShortGains) {
    Row row;
    row.SetQuantity(10);
    row.SetPrice(2);
    row.SetFees(1);
    row.SetLast(3);
    // Cost is quantity times price plus fees, 10 * 2 + 1 = 21; value 10 * 3 = 30; gain 30 - 21 =
    // 9.
    EXPECT_DOUBLE_EQ(row.m_dCost, 21);
    EXPECT_DOUBLE_EQ(row.m_dValue, 30);
    EXPECT_DOUBLE_EQ(row.m_dGain, 9);
    EXPECT_DOUBLE_EQ(row.m_dGainPercent, 9.0 / 21 * 100);
    // Short negates the gain and its percent; only the exact text "1" makes a row short, so "yes"
    // or "1 " leave it long.
    row.SetShort("1");
    EXPECT_DOUBLE_EQ(row.m_dGain, -9);
    EXPECT_DOUBLE_EQ(row.m_dGainPercent, -9.0 / 21 * 100);
    for (const char* text : {"0", "", "yes", "1 "}) {
        row.SetShort(text);
        EXPECT_FALSE(row.IsShort()) << text;
    }
}

TEST_F(RowTest, SoldRowRealisedValues) {
    Row row;
    row.SetQuantity(10);
    row.SetPrice(2);
    row.SetFees(1);
    row.SetLast(3);
    row.SetSellDate(39000);
    row.SetSellPrice(4);
    row.SetSellFees(1);
    // Realised value is quantity times sell price less sell fees, 10 * 4 - 1 = 39, and realised
    // gain 39 - 21 = 18; the market gain also loses the sell fees, 30 - 21 - 1 = 8.
    EXPECT_DOUBLE_EQ(row.m_dRealizedValue, 39);
    EXPECT_DOUBLE_EQ(row.m_dRealizedGain, 18);
    EXPECT_DOUBLE_EQ(row.m_dRealizedPercent, 18.0 / 21 * 100);
    EXPECT_DOUBLE_EQ(row.m_dGain, 8);
    row.SetShort("1");
    // Short turns both around: 21 - 39 = -18 realised, 21 - 30 - 1 = -10 on the market.
    EXPECT_DOUBLE_EQ(row.m_dRealizedGain, 21 - 39);
    EXPECT_DOUBLE_EQ(row.m_dGain, 21 - 30 - 1);
    // Sell price 0: no realised values, but the sell fees still come off the market gain.
    row.SetShort("0");
    row.SetSellPrice(0);
    EXPECT_EQ(row.m_dRealizedValue, 0);
    EXPECT_EQ(row.m_dRealizedGain, 0);
    EXPECT_EQ(row.m_dRealizedPercent, 0);
    EXPECT_DOUBLE_EQ(row.m_dGain, 8);
}

TEST_F(RowTest, GainPercentWithoutCost) {
    struct Case {
        double price, last;
        bool isShort;
        double percent;
    } cases[] = {{5, 6, false, 20}, {5, 6, true, -20}, {0, 6, false, 0}, {5, 0, false, 0}};
    for (const auto& c : cases) {
        Row row;
        row.SetPrice(c.price);
        row.SetShort(c.isShort ? "1" : "0");
        row.SetLast(c.last);
        EXPECT_DOUBLE_EQ(row.m_dGainPercent, c.percent) << c.price << " " << c.last;
    }
}

TEST_F(RowTest, PriceAlerts) {
    Row row;
    row.SetAlertLow(5);
    EXPECT_TRUE(row.m_bAlertLowHit) << "no last price yet counts as below the alert";
    row.SetAlertHigh(10);
    EXPECT_FALSE(row.m_bAlertHighHit);
    row.SetLast(7);
    EXPECT_FALSE(row.m_bAlertLowHit);
    EXPECT_FALSE(row.HasAlert());
    row.SetLast(10);
    EXPECT_TRUE(row.m_bAlertHighHit);
    EXPECT_TRUE(row.HasAlert());
    row.SetLast(5);
    EXPECT_TRUE(row.m_bAlertLowHit);
    // A sell date clears every price alert, whatever the last price.
    row.SetSellDate(39000);
    EXPECT_FALSE(row.m_bAlertLowHit);
    EXPECT_FALSE(row.m_bAlertHighHit);
    EXPECT_FALSE(row.HasAlert());
}

TEST_F(RowTest, TrailingStop) {
    // Drawdown is the last price's distance from the highest close: (35 - 50) / 50 * 100 = -30
    // hits the default stop of 25 from SetUp. A short row measures from the lowest close, 25
    // against 20 giving -25, equal to the stop and so hit. A user stop of either sign replaces the
    // default as a negative: 46 against 50 gives -8 and hits, 47 gives -6 and does not.
    struct Case {
        bool isShort;
        double highest, lowest, lastClose, last, userStop;
        int histOnly;
        double drawdown;
        bool hit;
    } cases[] = {
        {false, 50, 0, 45, 40, 0, 0, -20.00, false},
        {false, 50, 0, 45, 35, 0, 0, -30.00, true},
        {true, 0, 20, 22, 25, 0, 0, -25.00, true},
        {false, 50, 0, 45, 0, 0, 0, -10.00, false}, // no last price: the last close
        {false, 50, 0, 35, 49, 0, 1, -30.00, true}, // historic close only
        {false, 50, 0, 45, 46, -8, 0, -8.00, true}, // a negative stop stays
        {false, 50, 0, 45, 46, 8, 0, -8.00, true},  // a positive one is negated
        {false, 50, 0, 45, 47, 8, 0, -6.00, false},
        {false, 3, 0, 2, 2.9999, 0, 0, -0.00, false}, // rounded to two decimals
        {false, 0, 0, 45, 40, 0, 0, 0.0, false},      // no highest close yet
        {false, 50, 0, 0, 10, 0, 0, 0.0, false},      // no last close yet
    };
    for (const auto& c : cases) {
        // Set for each case, since the holder keeps the previous case's value.
        ChangeOptions(
            [&](CPalDataOptions& o) { o.m_bTrailingStopOnHistoryOnly = c.histOnly == 1; });
        Row row;
        row.m_dHighestClose = c.highest;
        row.m_dLowestClose = c.lowest;
        row.m_dLastClose = c.lastClose;
        row.SetShort(c.isShort ? "1" : "0");
        row.SetAlertTrailingStop(c.userStop);
        row.SetLast(c.last);
        EXPECT_DOUBLE_EQ(row.m_dTrailingDrawdown, c.drawdown) << c.last;
        EXPECT_EQ(row.m_bAlertTrailingStopHit, c.hit) << c.last;
    }
}

TEST_F(RowTest, DefaultStopComesFromTheOptions) {
    Row row;
    row.m_dHighestClose = 100;
    row.m_dLastClose = 90;
    row.SetLast(90);
    EXPECT_FALSE(row.m_bAlertTrailingStopHit);
    // (90 - 100) / 100 * 100 = -10 misses the stop of 25; the next recalculation reads the new
    // stop of 10.
    ChangeOptions([](CPalDataOptions& o) { o.m_nDefaultTrailingStop = 10; });
    row.Recalculate(nullptr);
    EXPECT_TRUE(row.m_bAlertTrailingStopHit) << "a stop equal to the drawdown counts";
    // Any positive sell date turns the trailing-stop alert off.
    row.SetSellDate(1);
    EXPECT_FALSE(row.m_bAlertTrailingStopHit);
}

TEST_F(RowTest, ChangeFlag) {
    Row row;
    row.GetAndClearChanged();
    row.SetPrice(2);
    row.SetQuantity(1);
    // The cost goes from 0 to 1 * 2; reading the flag clears it, so the second read is false.
    EXPECT_TRUE(row.GetAndClearChanged()) << "the cost changed";
    EXPECT_FALSE(row.GetAndClearChanged());
    row.SetLast(3);
    EXPECT_FALSE(row.GetAndClearChanged()) << "value and gain alone do not count";
    EXPECT_FALSE(row.Recalculate(nullptr)) << "setting the same again recalculates, no change";
    row.SetAlertHigh(2);
    EXPECT_TRUE(row.GetAndClearChanged()) << "an alert flag flipped";
}

TEST_F(RowTest, EmptySymbolComputesNothing) {
    Row row;
    row.SetQuantity(2);
    row.SetPrice(3);
    row.GetAndClearChanged();
    // With an empty symbol the recalculation computes nothing, so the cost stays 2 * 3 and the
    // flag stays clear.
    row.SetSymbol("");
    row.SetPrice(10);
    EXPECT_DOUBLE_EQ(row.m_dCost, 6) << "kept from before";
    EXPECT_FALSE(row.GetAndClearChanged());
}

TEST_F(RowTest, NegativeDatesAreStoredAsZero) {
    Row row;
    // Negative dates clamp to 0; fractions are kept.
    row.SetDate(-1);
    EXPECT_EQ(row.GetDate(), 0);
    row.SetSellDate(-3);
    EXPECT_EQ(row.GetSellDate(), 0);
    row.SetDate(365.75);
    EXPECT_EQ(row.GetDate(), 365.75);
}

TEST_F(RowTest, SymbolChangeClearsLastUpdateAndKeepsTheRecord) {
    Row row;
    // Kept to show a symbol change reuses the same record and only clears field 135.
    CBaseQuote* quote = row.m_pQuote.get();
    ASSERT_NE(quote, nullptr);
    quote->SetDouble(135, 0.5);
    row.SetSymbol("MSFT");
    EXPECT_EQ(row.m_pQuote.get(), quote);
    EXPECT_EQ(quote->GetDouble(135), 0.0);
}

TEST_F(RowTest, SourceChangeRebuildsTheRecord) {
    ChangeOptions([](CPalDataOptions& o) { o.m_strDefaultSource = "YAHOO"; });
    Row row;
    // The row's own source is empty, so the record follows the default source.
    EXPECT_EQ(row.GetQuote()->GetString(1001), "Y");
    EXPECT_EQ(row.GetSource(), "");
    row.SetLast(10);
    row.SetSource("YAHOO-RT");
    // Setting the row's source builds a new record, losing the last price set above.
    EXPECT_EQ(row.GetQuote()->GetString(1001), "R");
    EXPECT_EQ(row.GetQuote()->GetDouble(100), 0.0);
    row.SetSource("");
    ChangeOptions([](CPalDataOptions& o) { o.m_strDefaultSource = "MSN"; });
    row.Recalculate(nullptr);
    EXPECT_EQ(row.GetQuote()->GetString(1001), "M");
    EXPECT_EQ(row.GetQuote()->GetColumnCount(), 24);
    // An unknown source still gets a record, with field 1001 empty and another column count.
    row.SetSource("NOSUCH");
    EXPECT_EQ(row.GetQuote()->GetString(1001), "");
    EXPECT_EQ(row.GetQuote()->GetColumnCount(), 47);
    // Puts back the default source the other tests expect.
    ChangeOptions([](CPalDataOptions& o) { o.m_strDefaultSource = "YAHOO"; });
}
