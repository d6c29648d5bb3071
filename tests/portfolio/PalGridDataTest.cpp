#include "portfolio/PalGridData.h"
#include "platform/win/MsgQueue.h"
#include "portfolio/PalData.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/RowInfo.h"
#include "quotes/BaseQuote.h"
#include "quotes/GlobalOptions.h"
#include "support/FakeEngine.h"
#include "support/RowInputs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

struct TotalsTest : ::testing::Test {
    CMsgQueue queue;
    std::vector<MSG> posted;
    CPalDataThread worker; // never started: its engine link, and its passes run by the test
    std::shared_ptr<CPalGridData> rowSet = std::make_shared<CPalGridData>();
    CPalGridData& data = *rowSet;
    int nextRow = 100;

    void SetUp() override {
        queue.SetHandler([this](const MSG& m) { posted.push_back(m); });
        worker.SetNotifyWnd(queue.GetSafeHwnd());
        data.SetId(200000);
    }
    CPalData* Add(const std::string& symbol) {
        CRowInfo info;
        info.m_nRowId = 200000 + nextRow++;
        CPalData* row = data.AddRow(&info, symbol, nullptr);
        EXPECT_EQ(info.m_pData, row);
        return row;
    }
    // Puts the computed values the totals read straight into the row, priced as an answered
    // pass leaves it.
    static void Fix(CPalData* row, double cost, double value, double gain, double sellDate = 0,
                    double realizedValue = 0, double realizedGain = 0) {
        row->m_bHasPrice = true;
        row->m_dCost = cost;
        row->m_dValue = value;
        row->m_dGain = gain;
        testsupport::PutRowInput(*row, FID_SELL_DATE, sellDate);
        row->m_dRealizedValue = realizedValue;
        row->m_dRealizedGain = realizedGain;
    }
};

} // namespace

TEST_F(TotalsTest, SoldUnsoldAndOverall) {
    // The rows are summed with the values they hold: without a symbol, Recalculate leaves them.
    Fix(Add(""), 100, 120, 20);
    Fix(Add(""), 50, 60, 10, 39000, 70, 20);
    data.CalculateTotals(&worker.m_Engine);
    EXPECT_DOUBLE_EQ(data.m_dTotalCost, 150);
    EXPECT_DOUBLE_EQ(data.m_dTotalValue, 190);
    EXPECT_DOUBLE_EQ(data.m_dTotalGain, 40);
    EXPECT_DOUBLE_EQ(data.m_dTotalGainPercent, 40.0 / 150 * 100);
    EXPECT_DOUBLE_EQ(data.m_dSoldCost, 50);
    EXPECT_DOUBLE_EQ(data.m_dSoldValue, 60);
    EXPECT_DOUBLE_EQ(data.m_dSoldGain, 10);
    EXPECT_DOUBLE_EQ(data.m_dSoldGainPercent, 20);
    EXPECT_DOUBLE_EQ(data.m_dRealizedValue, 70);
    EXPECT_DOUBLE_EQ(data.m_dRealizedGain, 20);
    EXPECT_DOUBLE_EQ(data.m_dRealizedGainPercent, 40);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldCost, 100);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldValue, 120);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldGain, 20);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldGainPercent, 20);
}

TEST_F(TotalsTest, EmptySetAndZeroBases) {
    EXPECT_FALSE(data.CalculateTotals(&worker.m_Engine)) << "no alert flipped";
    EXPECT_EQ(data.m_dTotalCost, 0);
    EXPECT_EQ(data.m_dTotalGainPercent, 0);
    EXPECT_FALSE(data.m_bAnyAlert);
    // A negative sell date counts as sold here; non-positive bases give 0 percent.
    Fix(Add(""), -10, 5, 15, -5, 0, 0);
    data.CalculateTotals(&worker.m_Engine);
    EXPECT_EQ(data.m_dSoldCost, -10);
    EXPECT_EQ(data.m_dSoldGainPercent, 0);
    EXPECT_EQ(data.m_dRealizedGainPercent, 0);
    EXPECT_EQ(data.m_dUnsoldGainPercent, 0);
    EXPECT_EQ(data.m_dTotalGainPercent, 0);
}

TEST_F(TotalsTest, DeletedRowsGoBeforeSumming) {
    CPalData* keep = Add("");
    Fix(keep, 10, 10, 0);
    CPalData* gone = Add("");
    Fix(gone, 1000, 1000, 0);
    gone->MarkDeleted();
    data.CalculateTotals(&worker.m_Engine);
    EXPECT_EQ(data.GetRowCount(), 1u);
    EXPECT_EQ(data.m_dTotalCost, 10);
}

// The worker's passes tell the view, with the row set's id and the new flag.
TEST_F(TotalsTest, AnyAlertIsPostedOnlyWhenItFlips) {
    worker.AddGridData(rowSet);
    // Only the alert messages: each pass also says that it is over.
    queue.SetHandler([this](const MSG& m) {
        if (m.message != WM_PFOLIO_DATAREADY)
            posted.push_back(m);
    });
    CPalData* row = Add("IBM");
    row->SetAlertHigh(5);
    for (int i = 0; i < 3; ++i)
        worker.RunPass();
    queue.Pump();
    EXPECT_TRUE(posted.empty()) << "no last price: the high alert is not hit";
    row->SetAlertLow(1); // no price yet: hit
    for (int i = 0; i < 3; ++i)
        worker.RunPass();
    queue.Pump();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_PFOLIO_ALERTCHANGED);
    EXPECT_EQ(posted[0].wParam, 200000u);
    EXPECT_EQ(posted[0].lParam, 1);
    EXPECT_TRUE(data.m_bAnyAlert);
    row->SetAlertLow(0);
    worker.RunPass();
    worker.RunPass();
    queue.Pump();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].lParam, 0);
}

// The totals pass says when the any-alert flag flips, with or without an engine, and only
// then; it posts nothing itself.
TEST_F(TotalsTest, TheTotalsPassReturnsWhetherTheAnyAlertFlagFlipped) {
    CPalData* row = Add("IBM");
    for (CVEKEngineDriver* engine : {static_cast<CVEKEngineDriver*>(nullptr), &worker.m_Engine}) {
        const bool withEngine = engine != nullptr;
        // Each step: the low alert set before the pass, the flip the pass returns, the flag.
        const struct {
            double alertLow;
            bool flipped;
            bool anyAlert;
        } steps[] = {{0, false, false}, {0, false, false}, {1, true, true},
                     {1, false, true},  {0, true, false},  {0, false, false}};
        for (size_t i = 0; i < std::size(steps); ++i) {
            row->SetAlertLow(steps[i].alertLow); // no price yet: a low alert is hit
            EXPECT_EQ(data.CalculateTotals(engine), steps[i].flipped)
                << "step " << i << (withEngine ? " with the engine" : " without");
            EXPECT_EQ(data.m_bAnyAlert, steps[i].anyAlert) << "step " << i;
        }
    }
    queue.Pump();
    EXPECT_TRUE(posted.empty());
}

// A missing answer is not a price of 0: an open position without a last price adds nothing
// to the totals, a sold one only what rests on no price, until the engine gives one.
TEST_F(TotalsTest, ARowWithoutAPriceAddsNoValueOrGainUntilItsPriceComes) {
    FakeEngine engine;
    FakeLocator locator(&engine);
    ScopedLocator scoped(&locator);
    ASSERT_TRUE(worker.ConnectEngine());
    engine.quotes["ACME"].last = 12;
    auto position = [this](const std::string& symbol, float quantity, double price) {
        CPalData* row = Add(symbol);
        row->SetQuantity(quantity);
        row->SetPrice(price);
        return row;
    };
    position("ACME", 10, 10); // cost 100, value 120
    CPalData* unknown = position("NOSUCH", 5, 10);
    data.CalculateTotals(&worker.m_Engine);
    ASSERT_TRUE(unknown->m_bAnswered);
    ASSERT_FALSE(unknown->m_bHasPrice);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldCost, 100);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldValue, 120);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldGain, 20);
    EXPECT_DOUBLE_EQ(data.m_dTotalGainPercent, 20);

    // Sold without a price: its cost and realised values count, no market value or gain.
    CPalData* sold = position("GONE", 10, 5);
    sold->SetSellDate(39000);
    sold->SetSellPrice(7);
    data.CalculateTotals(&worker.m_Engine);
    EXPECT_DOUBLE_EQ(data.m_dSoldCost, 50);
    EXPECT_DOUBLE_EQ(data.m_dSoldValue, 0);
    EXPECT_DOUBLE_EQ(data.m_dSoldGain, 0);
    EXPECT_DOUBLE_EQ(data.m_dRealizedValue, 70);
    EXPECT_DOUBLE_EQ(data.m_dRealizedGain, 20);
    EXPECT_DOUBLE_EQ(data.m_dTotalCost, 150);
    EXPECT_DOUBLE_EQ(data.m_dTotalValue, 190);
    EXPECT_DOUBLE_EQ(data.m_dTotalGain, 40);

    // The engine comes to know the symbol: the row counts at its price.
    engine.quotes["NOSUCH"].last = 8;
    data.CalculateTotals(&worker.m_Engine);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldCost, 150);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldValue, 160);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldGain, 10);

    // The engine cannot be reached: the rows it priced keep counting at their last price; one
    // added now has none.
    engine.transportFailure = RPC_E_DISCONNECTED;
    CPalData* added = position("BLUE", 100, 1);
    data.CalculateTotals(&worker.m_Engine);
    ASSERT_TRUE(unknown->m_bStale);
    ASSERT_TRUE(added->m_bStale);
    EXPECT_FALSE(added->m_bHasPrice);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldCost, 150);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldValue, 160);
}

TEST_F(TotalsTest, AddRowFromAnElementAndDuplicateIds) {
    CRowInfo info;
    info.m_nRowId = 200100;
    CPalData* first = data.AddRow(&info, "IBM", nullptr);
    EXPECT_EQ(first->GetSymbol(), "IBM");
    ASSERT_NE(first->GetQuote(), nullptr) << "the row is recalculated once";
    CPalData* second = data.AddRow(&info, "MSFT", nullptr);
    EXPECT_EQ(data.GetRowCount(), 1u);
    EXPECT_EQ(data.m_mapRows[200100], second);
}

// The worker's totals pass against the user interface's edits and additions: every access
// to a row set goes under its lock.
TEST_F(TotalsTest, PassAndEditsRunTogether) {
    FakeEngine engine;
    FakeLocator locator(&engine);
    ScopedLocator scoped(&locator);
    ASSERT_TRUE(worker.ConnectEngine());
    engine.quotes["IBM"].last = 10;
    for (int i = 0; i < 10; ++i)
        Add(i % 2 ? "IBM" : "MSFT");

    std::atomic<bool> stop{false};
    std::thread pass([&] {
        // The real worker waits for its event between passes; a pause here keeps the lock
        // from being taken back at once, which would starve the other thread.
        while (!stop) {
            data.CalculateTotals(&worker.m_Engine);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int i = 0; i < 90; ++i) {
        CRowInfo info;
        info.m_nRowId = 300000 + i;
        data.AddRow(&info, "IBM", nullptr);
        auto lock = data.Lock();
        info.m_pData->SetPrice(i);
        info.m_pData->SetQuantity(static_cast<float>(i));
        if (i % 3 == 0)
            info.m_pData->MarkDeleted();
        (void)info.m_pData->GetAndClearChanged();
        (void)data.m_dTotalCost;
    }
    stop = true;
    pass.join();
    data.CalculateTotals(&worker.m_Engine);
    EXPECT_EQ(data.GetRowCount(), 10u + 60u);
}

// ---- The pass lets go of the row set's lock while the engine answers

namespace {

// Holds the engine inside its first request until the test lets it go.
struct EngineGate {
    CEvent entered;
    CEvent release{false, true};
    std::atomic<bool> armed{true};
    void operator()() {
        if (!armed.exchange(false))
            return;
        entered.SetEvent();
        release.Lock(10000);
    }
};

struct PassLockTest : TotalsTest {
    FakeEngine engine;
    FakeLocator locator{&engine};
    ScopedLocator scoped{&locator};
    EngineGate gate;

    void SetUp() override {
        TotalsTest::SetUp();
        ASSERT_TRUE(worker.ConnectEngine());
        engine.quotes["IBM"].last = 10;
        engine.quotes["MSFT"].last = 20;
        engine.quotes["ORCL"].last = 40;
        engine.quotes["AAPL"].last = 30;
    }
    CPalData* AddWithQuantity(const std::string& symbol, float quantity) {
        CPalData* row = Add(symbol);
        row->SetQuantity(quantity);
        return row;
    }
    static double Last(const CPalData* row) {
        return row->GetQuote() ? row->GetQuote()->GetDouble(100) : -1;
    }
    // Runs one pass on a thread of its own, held inside its first engine request while
    // `whileHeld` runs on the test's thread as the user interface does: under the row set's
    // lock, taken by a third thread so that a pass keeping the lock shows as a failure, not
    // as a hang. True when the lock was had in time.
    bool PassHeldWhile(const std::function<void()>& whileHeld) {
        gate.armed = true;
        engine.onRequest = [this] { gate(); };
        std::thread pass([this] { data.CalculateTotals(&worker.m_Engine); });
        bool inTime = false;
        if (gate.entered.Lock(5000)) {
            std::atomic<bool> done{false};
            std::thread ui([&] {
                auto lock = data.Lock();
                whileHeld();
                done = true;
            });
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!done && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            inTime = done;
            gate.release.SetEvent();
            ui.join();
        } else {
            ADD_FAILURE() << "the pass never asked the engine";
            gate.release.SetEvent();
        }
        pass.join();
        engine.onRequest = nullptr;
        return inTime;
    }
};

} // namespace

TEST_F(PassLockTest, RowsCanBeReadAndEditedWhileTheEngineAnswers) {
    CPalData* ibm = AddWithQuantity("IBM", 10);
    CPalData* msft = AddWithQuantity("MSFT", 1);
    double seenQuantity = 0;
    ASSERT_TRUE(PassHeldWhile([&] {
        seenQuantity = ibm->GetQuantity();
        (void)data.m_dTotalCost;
        ibm->SetQuantity(20);
    })) << "the user interface waited for the engine";
    EXPECT_EQ(seenQuantity, 10);
    // The edit did not change what the row asks: the answer is taken, with the new quantity.
    EXPECT_EQ(Last(ibm), 10);
    EXPECT_EQ(ibm->m_dValue, 200);
    EXPECT_EQ(Last(msft), 20);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldValue, 220);
}

TEST_F(PassLockTest, RowsDeletedOrReplacedDuringTheEngineCallGetNoAnswers) {
    CPalData* marked = AddWithQuantity("IBM", 1);
    CPalData* dropped = AddWithQuantity("MSFT", 1);
    CPalData* replaced = AddWithQuantity("ORCL", 1);
    const int replacedId = 200000 + nextRow - 1;
    CPalData* kept = AddWithQuantity("IBM", 3);
    CPalData* replacement = nullptr;
    CPalData* added = nullptr;
    ASSERT_TRUE(PassHeldWhile([&] {
        marked->MarkDeleted();
        // Gone from the set at once, as the user interface may also drop a row.
        for (auto it = data.m_mapRows.begin(); it != data.m_mapRows.end(); ++it)
            if (it->second == dropped) {
                delete it->second;
                data.m_mapRows.erase(it);
                break;
            }
        // A new row under an id that is in the pass (ids are never reused; should one come
        // twice, the newer row replaces the older).
        CRowInfo again;
        again.m_nRowId = replacedId;
        replacement = data.AddRow(&again, "AAPL", nullptr);
        replacement->SetQuantity(5);
        added = AddWithQuantity("AAPL", 7);
    }));
    (void)replaced; // freed by the replacement
    EXPECT_EQ(data.GetRowCount(), 3u) << "the marked row went before summing";
    EXPECT_EQ(Last(kept), 10);
    EXPECT_EQ(Last(replacement), 0) << "the old row's answer (ORCL's 40) is not the new row's";
    EXPECT_EQ(Last(added), 0) << "a row added during the pass waits for the next one";
    EXPECT_DOUBLE_EQ(data.m_dUnsoldValue, 30) << "every row there now is summed";

    data.CalculateTotals(&worker.m_Engine);
    EXPECT_EQ(Last(replacement), 30);
    EXPECT_EQ(Last(added), 30);
    EXPECT_DOUBLE_EQ(data.m_dUnsoldValue, 30 + 150 + 210);
}

TEST_F(PassLockTest, AnswersToWhatARowNoLongerAsksAreDropped) {
    CPalData* row = AddWithQuantity("IBM", 1);
    row->SetDate(45000);
    engine.history["IBM:321|45000|0"] = 12;
    engine.history["MSFT:321|45000|0"] = 25;
    data.CalculateTotals(&worker.m_Engine);
    ASSERT_EQ(Last(row), 10);
    ASSERT_EQ(row->m_dHighestClose, 12);

    engine.quotes["IBM"].last = 11;
    engine.history["IBM:321|45000|0"] = 13;
    ASSERT_TRUE(PassHeldWhile([&] { row->SetSymbol("MSFT"); }));
    EXPECT_EQ(row->GetSymbol(), "MSFT");
    EXPECT_NE(Last(row), 11) << "IBM's new price landed on a row that now holds MSFT";
    EXPECT_EQ(row->m_dHighestClose, 12) << "IBM's new high landed on a row that now holds MSFT";

    // The edit woke the worker: the next pass asks for what the row holds.
    data.CalculateTotals(&worker.m_Engine);
    EXPECT_EQ(Last(row), 20);
    EXPECT_EQ(row->m_dHighestClose, 25);
}

TEST_F(PassLockTest, EveryRequestOfALargeSetIsAskedWithoutTheLock) {
    for (int i = 0; i < 100; ++i)
        AddWithQuantity(i % 2 ? "IBM" : "MSFT", 1);
    // At every request another thread takes the lock, as the user interface would; one still
    // waiting when the request goes on gets it once the pass lets go.
    std::deque<std::atomic<bool>> had;
    std::vector<std::thread> probes;
    int lockHad = 0;
    engine.onRequest = [&] {
        std::atomic<bool>& flag = had.emplace_back(false);
        probes.emplace_back([this, &flag] {
            auto lock = data.Lock();
            flag = true;
        });
        // After one miss the others are not waited for.
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::seconds(lockHad == static_cast<int>(had.size()) - 1);
        while (!flag && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        if (flag)
            ++lockHad;
    };
    data.CalculateTotals(&worker.m_Engine);
    engine.onRequest = nullptr;
    for (std::thread& probe : probes)
        probe.join();
    EXPECT_EQ(had.size(), 200u);
    EXPECT_EQ(lockHad, 200) << "a request was asked under the row set's lock";
    EXPECT_DOUBLE_EQ(data.m_dUnsoldValue, 50 * 10 + 50 * 20);
}

TEST_F(PassLockTest, AStopDuringAPassEndsItAfterTheRowsBeingAsked) {
    for (int i = 0; i < 100; ++i)
        AddWithQuantity("IBM", 1);
    // Exit begins while the engine answers the first rows.
    int requests = 0;
    engine.onRequest = [&] {
        if (++requests == 1)
            worker.Stop();
    };
    data.CalculateTotals(&worker.m_Engine, [this] { return worker.IsStopping(); });
    engine.onRequest = nullptr;
    EXPECT_GT(requests, 0);
    EXPECT_LT(requests, 100) << "the pass went on over every row after the stop";
    // The rows asked about before the stop still got their answers.
    int answered = 0;
    for (const auto& entry : data.m_mapRows)
        answered += Last(entry.second) == 10;
    EXPECT_GT(answered, 0);
    EXPECT_LT(answered, 100);
}

// The stop predicate is asked before each few rows go to the engine: a pass told to stop at
// once asks the engine nothing, one told to stop after the first request asks only about the
// rows of that turn, one never told asks about every row.
TEST_F(PassLockTest, TheTotalsPassStopsWhenItsStopPredicateSaysSo) {
    const struct {
        const char* what;
        int stopAfterRequests; // -1: never
    } cases[] = {{"never", -1}, {"at once", 0}, {"after the first request", 1}};
    for (const auto& c : cases) {
        CPalGridData rows;
        for (int i = 0; i < 100; ++i) {
            CRowInfo info;
            info.m_nRowId = 300000 + i;
            rows.AddRow(&info, "IBM", nullptr)->SetQuantity(1);
        }
        int requests = 0, asked = 0;
        engine.onRequest = [&] { ++requests; };
        rows.CalculateTotals(&worker.m_Engine, [&] {
            ++asked;
            return c.stopAfterRequests >= 0 && requests >= c.stopAfterRequests;
        });
        engine.onRequest = nullptr;
        EXPECT_GT(asked, 0) << c.what;
        int answered = 0;
        for (const auto& entry : rows.m_mapRows)
            answered += Last(entry.second) == 10;
        if (c.stopAfterRequests < 0) {
            EXPECT_EQ(requests, 200) << c.what;
            EXPECT_EQ(answered, 100) << c.what;
        } else if (c.stopAfterRequests == 0) {
            EXPECT_EQ(requests, 0) << c.what;
            EXPECT_EQ(answered, 0) << c.what;
        } else {
            EXPECT_GT(requests, 0) << c.what;
            EXPECT_LT(requests, 200) << c.what;
            EXPECT_GT(answered, 0) << c.what;
            EXPECT_LT(answered, 100) << c.what;
        }
    }
}
