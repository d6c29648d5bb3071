#include "portfolio/PalGridData.h"
#include "FakeEngine.h"
#include "platform/win/MsgQueue.h"
#include "portfolio/PalData.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/RowInfo.h"
#include "quotes/BaseQuote.h"
#include "quotes/GlobalOptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace testsupport;

namespace {

struct TotalsTest : ::testing::Test {
    CMsgQueue queue;
    std::vector<MSG> posted;
    CPalDataThread worker; // never started: only its notify window and map are used
    CPalGridData data;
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
    // Puts the computed values the totals read straight into the row.
    static void Fix(CPalData* row, double cost, double value, double gain, double sellDate = 0,
                    double realizedValue = 0, double realizedGain = 0) {
        row->m_dCost = cost;
        row->m_dValue = value;
        row->m_dGain = gain;
        row->m_dSellDate = sellDate;
        row->m_dRealizedValue = realizedValue;
        row->m_dRealizedGain = realizedGain;
    }
};

} // namespace

TEST_F(TotalsTest, SoldUnsoldAndOverall) {
    // Rows without a symbol are summed with the values they hold: Recalculate leaves them.
    Fix(Add(""), 100, 120, 20);
    Fix(Add(""), 50, 60, 10, 39000, 70, 20);
    data.CalculateTotals(&worker);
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
    data.CalculateTotals(&worker);
    queue.Pump();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(data.m_dTotalCost, 0);
    EXPECT_EQ(data.m_dTotalGainPercent, 0);
    EXPECT_FALSE(data.m_bAnyAlert);
    // A negative sell date counts as sold here; non-positive bases give 0 percent.
    Fix(Add(""), -10, 5, 15, -5, 0, 0);
    data.CalculateTotals(&worker);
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
    data.CalculateTotals(&worker);
    EXPECT_EQ(data.GetRowCount(), 1u);
    EXPECT_EQ(data.m_dTotalCost, 10);
}

TEST_F(TotalsTest, AnyAlertIsPostedOnlyWhenItFlips) {
    CPalData* row = Add("IBM");
    row->SetAlertHigh(5);
    for (int i = 0; i < 3; ++i)
        data.CalculateTotals(&worker);
    queue.Pump();
    EXPECT_TRUE(posted.empty()) << "no last price: the high alert is not hit";
    row->SetAlertLow(1); // no price yet: hit
    for (int i = 0; i < 3; ++i)
        data.CalculateTotals(&worker);
    queue.Pump();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_PFOLIO_ALERTCHANGED);
    EXPECT_EQ(posted[0].wParam, 200000u);
    EXPECT_EQ(posted[0].lParam, 1);
    EXPECT_TRUE(data.m_bAnyAlert);
    row->SetAlertLow(0);
    data.CalculateTotals(&worker);
    data.CalculateTotals(&worker);
    queue.Pump();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].lParam, 0);
}

TEST_F(TotalsTest, AddRowFromAnElementAndDuplicateIds) {
    CRowInfo info;
    info.m_nRowId = 200100;
    CPalData* first = data.AddRow(&info, "IBM", nullptr);
    EXPECT_EQ(first->m_strSymbol, "IBM");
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
            data.CalculateTotals(&worker);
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
    data.CalculateTotals(&worker);
    EXPECT_EQ(data.GetRowCount(), 10u + 60u);
}
