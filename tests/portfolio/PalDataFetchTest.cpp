/*
 * Runs single recalculation passes of a portfolio row against a fake engine reached through the
 * worker's engine link, then checks what the engine was asked and what the row kept. The fixture
 * connects the worker's link once per test and gives its rows the worker's options, so the default
 * sources set there reach every fetch. The cases cover which sources are asked, the tick
 * direction, which answers count as a price or a history, the keys of historic requests built from
 * the row's dates, zero readings for unanswered requests, and the boxes shown for engine errors.
 */
#include "portfolio/PalData.h"
#include "portfolio/PalDataOptions.h"
#include "portfolio/PalDataThread.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldIds.h"
#include "support/FakeEngine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

using namespace testsupport;

namespace {

// A worker object whose link is connected to the fake engine; its thread never runs.
struct FetchTest : ::testing::Test {
    // Members are built in declaration order: the locator needs the engine, the scoped locator
    // needs the locator, and the worker comes last, so it is destroyed first, while the locator
    // scope still holds.
    FakeEngine engine;
    FakeLocator locator{&engine};
    ScopedLocator scoped{&locator};
    CPalDataThread worker;

    void SetUp() override {
        SetDefaultSource("YAHOO");
        // Each test's Pass goes through this link; a failed connection ends the test before any
        // pass.
        ASSERT_TRUE(worker.ConnectEngine());
    }
    // Returns whether the pass changed the row.
    bool Pass(CPalData& row) { return row.Recalculate(&worker.m_Engine); }
    // The default sources the worker hands its rows.
    void SetDefaultSource(const std::string& source) {
        CPalDataOptions options;
        options.m_strDefaultSource = source;
        options.m_strDefaultHistSource = "MSN";
        // The whole option set is replaced; a row holding the worker's options sees the new
        // sources at its next pass.
        worker.Options().Set(std::move(options));
    }
};

} // namespace

TEST_F(FetchTest, EmptySymbolAsksNothing) {
    CPalData row(&worker.Options());
    // With no symbol the pass asks nothing and builds no record, so it reports no change.
    EXPECT_FALSE(Pass(row));
    EXPECT_EQ(engine.requests, 0);
    EXPECT_EQ(row.GetQuote(), nullptr);
}

TEST_F(FetchTest, DefaultSourcesAreReadAtEveryFetch) {
    CPalData row(&worker.Options());
    // The lowercase symbol is answered from the engine's "IBM" entry.
    row.SetSymbol("ibm");
    engine.quotes["IBM"] = {10.0, "Intl"};
    Pass(row);
    EXPECT_EQ(engine.lastLiveSource, "YAHOO");
    EXPECT_EQ(engine.lastHistSource, "MSN");
    EXPECT_EQ(row.GetQuote()->GetString(1001), "Y");
    EXPECT_EQ(row.GetQuote()->GetDouble(100), 10.0);
    EXPECT_EQ(row.GetQuote()->GetString(112), "Intl");
    // The row's own source stays empty, so both sources come from the options, and field 1001 of
    // the record follows the live source used.
    EXPECT_EQ(row.GetSource(), "");
    SetDefaultSource("MSN");
    Pass(row);
    EXPECT_EQ(row.GetQuote()->GetString(1001), "M");
    EXPECT_EQ(engine.lastLiveSource, "MSN");
    SetDefaultSource("YAHOO");
}

TEST_F(FetchTest, TickDirection) {
    CPalData row(&worker.Options());
    row.SetSymbol("IBM");
    // Each step sets the engine's last price and checks the pass result and the tick: 0 before any
    // comparison, 2 after a rise, 1 after a fall. A repeated price is no change; the rise from 0
    // to 11 compares with nothing and keeps the tick.
    struct Step {
        double last;
        int tick;
        bool changed;
    } steps[] = {{10.0, 0, true}, {10.5, 2, true}, {10.2, 1, true}, {10.2, 1, false},
                 {0.0, 1, true},  {0.0, 1, false}, {11.0, 1, true}};
    for (const auto& s : steps) {
        engine.quotes["IBM"].last = s.last;
        EXPECT_EQ(Pass(row), s.changed) << s.last;
        EXPECT_EQ(row.m_nTickDirection, s.tick) << s.last;
    }
}

TEST_F(FetchTest, PriceWithoutOrderKeepsTheTick) {
    // NaN is neither below nor above a price: it changes the row but sets no direction, and
    // the price after it has no previous price to compare with either.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CPalData row(&worker.Options());
    row.SetSymbol("IBM");
    struct Step {
        double last;
        int tick;
    } steps[] = {{10.0, 0}, {9.0, 1}, {nan, 1}, {8.0, 1}, {9.0, 2}, {nan, 2}, {7.0, 2}};
    // Every step here is a change: 10 sets nothing, 9 falls to 1, 8 after NaN keeps 1, 9 rises to
    // 2, and 7 after NaN keeps 2.
    for (const auto& s : steps) {
        engine.quotes["IBM"].last = s.last;
        EXPECT_TRUE(Pass(row)) << s.last;
        EXPECT_EQ(row.m_nTickDirection, s.tick) << s.last;
    }
}

TEST_F(FetchTest, SourceChangeOnTheUserInterfaceKeepsTheTick) {
    CPalData row(&worker.Options());
    row.SetSymbol("IBM");
    engine.quotes["IBM"].last = 10;
    Pass(row);
    engine.quotes["IBM"].last = 11;
    Pass(row);
    // 10 then 11 is a rise.
    EXPECT_EQ(row.m_nTickDirection, 2);
    row.SetSource("YAHOO-RT");
    EXPECT_EQ(row.GetQuote()->GetDouble(100), 0.0) << "a new, empty record";
    EXPECT_TRUE(Pass(row)) << "the first price after 0 is a change";
    EXPECT_EQ(row.m_nTickDirection, 2) << "but sets no direction";
}

TEST_F(FetchTest, APriceAndAHistoryComeOnlyFromAnswersThatHoldThem) {
    CPalData row(&worker.Options());
    row.SetSymbol("IBM");
    row.SetQuantity(10);
    row.SetPrice(5);
    // Fields that need a price, fields that need a history, and the row's own inputs, which have
    // an answer whatever the engine says.
    const auto priceFields = {FID_LAST_PRICE, FID_NAME, FID_BID, FID_VALUE, FID_GAIN, FID_GAIN_PCT};
    const auto historyFields = {FID_DAY_LAST_CLOSE, FID_HIGHEST_CLOSE, FID_LOWEST_CLOSE,
                                FID_TRAILING_STOP, FID_DAY_HIGHEST_HIGH_DATE};
    const auto inputFields = {FID_SYMBOL,         FID_BUY_QTY,   FID_COST,
                              FID_REALIZED_VALUE, FID_SELL_GAIN, FID_ALERT_LOW};

    // A symbol the engine does not know: answered with no price and no history.
    Pass(row);
    EXPECT_FALSE(row.m_bHasPrice);
    EXPECT_FALSE(row.m_bHasHistory);
    for (int id : priceFields)
        EXPECT_FALSE(row.HasAnswerFor(id)) << id;
    for (int id : historyFields)
        EXPECT_FALSE(row.HasAnswerFor(id)) << id;
    for (int id : inputFields)
        EXPECT_TRUE(row.HasAnswerFor(id)) << id;

    // Known, at a price of 0: an answered 0 is a price. The change redraws the row.
    (void)row.GetAndClearChanged();
    engine.quotes["IBM"].last = 0;
    EXPECT_TRUE(Pass(row));
    EXPECT_TRUE(row.GetAndClearChanged());
    EXPECT_TRUE(row.m_bHasPrice);
    EXPECT_FALSE(row.m_bHasHistory);
    // Historic answers are keyed symbol, field, purchase date and sell date; field 300 with date
    // -1 is the request made without a purchase date, and its answer alone gives the row a
    // history.
    engine.history["IBM:300|-1|0"] = 45;
    EXPECT_TRUE(Pass(row));
    EXPECT_TRUE(row.m_bHasHistory);
    for (int id : priceFields)
        EXPECT_TRUE(row.HasAnswerFor(id)) << id;
    for (int id : historyFields)
        EXPECT_TRUE(row.HasAnswerFor(id)) << id;

    // The engine forgets the symbol: its price and history go with it.
    engine.quotes.clear();
    engine.history.clear();
    EXPECT_TRUE(Pass(row));
    EXPECT_FALSE(row.m_bHasPrice);
    EXPECT_FALSE(row.m_bHasHistory);

    // A new record (another source's) has no price yet; another symbol has neither.
    engine.quotes["IBM"].last = 10;
    engine.history["IBM:300|-1|0"] = 45;
    Pass(row);
    ASSERT_TRUE(row.m_bHasPrice && row.m_bHasHistory);
    // A new record drops the price but not the history; the pass below prices it again before the
    // symbol is set.
    row.SetSource("MSN");
    EXPECT_FALSE(row.m_bHasPrice);
    EXPECT_TRUE(row.m_bHasHistory);
    Pass(row);
    row.SetSymbol("IBM");
    EXPECT_TRUE(row.m_bHasPrice && row.m_bHasHistory) << "the same symbol keeps its answers";
    row.SetSymbol("MSFT");
    EXPECT_FALSE(row.m_bHasPrice);
    EXPECT_FALSE(row.m_bHasHistory);
}

TEST_F(FetchTest, HistoricRequestsFollowTheDates) {
    CPalData row(&worker.Options());
    row.SetSymbol("IBM");
    Pass(row);
    EXPECT_EQ(engine.historicKeys, (std::vector<std::string>{"300|-1|0"}));
    // The purchase date is cut to a whole day, 365.75 to 365, and adds twelve holding-period
    // requests, each with sell date 0.
    row.SetDate(365.75);
    Pass(row);
    std::vector<std::string> expected = {"300|-1|0"};
    for (int id : {321, 322, 334, 335, 336, 337, 338, 339, 344, 345, 346, 347})
        expected.push_back(std::to_string(id) + "|365|0");
    EXPECT_EQ(engine.historicKeys, expected);
    // The sell date is cut the same way: 400.2 gives 400.
    row.SetSellDate(400.2);
    Pass(row);
    EXPECT_EQ(engine.historicKeys.back(), "347|365|400");
}

TEST_F(FetchTest, HistoricSymbolAndValues) {
    CPalData row(&worker.Options());
    row.SetSymbol("IBM");
    // History is asked with the historic symbol and source; the live quote still uses IBM.
    row.SetHistoricSymbol("IBM.H");
    row.SetHistoricSource("YAHOO");
    row.SetDate(39000);
    engine.history["IBM.H:300|-1|0"] = 45;
    engine.history["IBM.H:321|39000|0"] = 50;
    engine.history["IBM.H:322|39000|0"] = 30;
    engine.history["IBM.H:338|39000|0"] = 39010;
    // Answers land by field: 300 in the last close, 321 the highest close, 322 the lowest, 338 the
    // highest close's date, 344 the highest volume.
    engine.history["IBM.H:344|39000|0"] = 1e6;
    engine.quotes["IBM"].last = 40;
    EXPECT_TRUE(Pass(row));
    EXPECT_EQ(engine.lastHistSymbol, "IBM.H");
    EXPECT_EQ(engine.lastHistSource, "YAHOO");
    EXPECT_EQ(row.m_dLastClose, 45);
    EXPECT_EQ(row.m_dHighestClose, 50);
    EXPECT_EQ(row.m_dLowestClose, 30);
    EXPECT_EQ(row.m_dHighestCloseDate, 39010);
    EXPECT_EQ(row.m_dHighestVolume, 1e6);
    // From the highest close of 50 to the last price of 40: (40 - 50) / 50 * 100 = -20.
    EXPECT_DOUBLE_EQ(row.m_dTrailingDrawdown, -20.0);
    EXPECT_FALSE(Pass(row)) << "the same answers change nothing";

    // Clearing the purchase date keeps the holding-period values; the last close still moves.
    row.SetDate(0);
    engine.history["IBM.H:300|-1|0"] = 44;
    // 44 differs from the 45 held, so the pass reports a change.
    EXPECT_TRUE(Pass(row));
    EXPECT_EQ(row.m_dLastClose, 44);
    EXPECT_EQ(row.m_dHighestClose, 50);
}

TEST_F(FetchTest, UnansweredRequestsReadAsZero) {
    CPalData row(&worker.Options());
    row.SetSymbol("IBM");
    row.SetDate(39000);
    engine.history["IBM:321|39000|0"] = 50;
    engine.history["IBM:300|-1|0"] = 45;
    engine.quotes["IBM"] = {10, "Intl"};
    Pass(row);
    engine.history.clear();
    engine.quotes.clear();
    // Cleared answers move every value to 0 or empty text; the drop from 10 to 0 reads as a fall.
    EXPECT_TRUE(Pass(row));
    EXPECT_EQ(row.m_dHighestClose, 0);
    EXPECT_EQ(row.m_dLastClose, 0);
    EXPECT_EQ(row.GetQuote()->GetString(112), "");
    EXPECT_EQ(row.m_nTickDirection, 1);
}

TEST_F(FetchTest, EngineErrorsAreShownAndTheBatchReadsUnanswered) {
    RecordedBoxes boxes;
    CPalData row(&worker.Options());
    row.SetSymbol("IBM");
    engine.quotes["IBM"].last = 10;
    Pass(row);
    // From here every request raises; the pass still reports a change, since the failed batch
    // reads as unanswered and the last price goes from 10 to 0.
    engine.raiseOnRequest = "no data";
    EXPECT_TRUE(Pass(row));
    EXPECT_EQ(row.GetQuote()->GetDouble(100), 0.0);
    ASSERT_EQ(boxes.Count(), 2u) << "one box per failed call outside a pass";
    EXPECT_EQ(boxes.texts[0], "FakeEngine - no data");
}
