#include "platform/engine/wire/EngineNames.h"
#include "platform/win/MsgQueue.h"
#include "portfolio/PalData.h"
#include "portfolio/PalDataOptions.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/RowInfo.h"
#include "quotes/BaseQuote.h"
#include "quotes/GlobalOptions.h"
#include "support/FakeEngine.h"
#include "support/TempHive.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct WorkerTest : ::testing::Test {
    FakeEngine engine;
    FakeLocator locator{&engine};
    ScopedLocator scoped{&locator};
    CMsgQueue queue;
    std::atomic<int> dataReady{0};
    CPalDataThread* worker = nullptr;

    void SetUp() override {
        queue.SetHandler([this](const MSG& m) {
            if (m.message == WM_PFOLIO_DATAREADY)
                ++dataReady;
        });
        worker = new CPalDataThread;
        worker->SetNotifyWnd(queue.GetSafeHwnd());
        // As the program hands it the options.
        worker->SetOptionsReload([] { return CPalDataOptions::Reload(theGlobalOptions); });
        ASSERT_TRUE(worker->CreateThread(CREATE_SUSPENDED));
        worker->ResumeThread();
        // Started once the client is registered.
        ASSERT_TRUE(WaitFor(QueueLoop{queue}, [this] { return engine.registrations == 1; }));
    }
    void TearDown() override {
        if (worker) {
            worker->Stop();
            EXPECT_TRUE(worker->WaitForExit(5000));
            delete worker;
        }
    }
    void AddRow(std::uint32_t gridId, const std::string& symbol) {
        CPalGridData* data = worker->GetGridData(gridId);
        CRowInfo info;
        info.m_nRowId = static_cast<int>(gridId) + 100 + static_cast<int>(data->GetRowCount());
        data->AddRow(&info, symbol, nullptr);
    }
    bool WaitDataReady(int count) {
        return WaitFor(QueueLoop{queue}, [&] { return dataReady >= count; });
    }
};

// Holds the engine inside a request until the test lets it go.
struct Gate {
    CEvent entered;
    CEvent release{false, true};
    std::atomic<bool> armed{true};
    void operator()() {
        if (!armed)
            return;
        armed = false;
        entered.SetEvent();
        release.Lock(5000);
    }
};

} // namespace

TEST_F(WorkerTest, StopWhileWaitingEndsWithoutAPass) {
    worker->Stop();
    ASSERT_TRUE(worker->WaitForExit(5000));
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(worker->GetExitCode(&code));
    EXPECT_EQ(code, 0u);
    queue.Pump();
    EXPECT_EQ(dataReady, 0);
    EXPECT_EQ(engine.requests, 0);
}

TEST_F(WorkerTest, EveryWakeUpPostsDataReadyEvenWithoutRows) {
    worker->WakeUp();
    ASSERT_TRUE(WaitDataReady(1));
    worker->WakeUp();
    ASSERT_TRUE(WaitDataReady(2));
}

TEST_F(WorkerTest, StopDuringAPassEndsItAfterTheRowsBeingAskedAndPostsOnce) {
    Gate gate;
    engine.onRequest = [&gate] { gate(); };
    AddRow(100000, "IBM");
    AddRow(200000, "MSFT");
    worker->WakeUp();
    ASSERT_TRUE(gate.entered.Lock(5000));
    worker->Stop();
    gate.release.SetEvent();
    ASSERT_TRUE(worker->WaitForExit(5000));
    queue.Pump();
    EXPECT_EQ(dataReady, 1);
    EXPECT_EQ(engine.requests, 2) << "the row being asked about finished, the other row set "
                                     "was not asked about once exit began";
}

TEST_F(WorkerTest, AWorkerStoppedBeforeItRunsNeverMeetsTheEngine) {
    const int finds = locator.findCalls, creates = locator.createCalls;
    CPalDataThread idle;
    ASSERT_TRUE(idle.CreateThread(CREATE_SUSPENDED));
    idle.Stop();
    idle.ResumeThread();
    ASSERT_TRUE(idle.WaitForExit(5000));
    EXPECT_EQ(locator.findCalls, finds);
    EXPECT_EQ(locator.createCalls, creates);
    EXPECT_EQ(engine.registrations, 1) << "only the running worker's";
}

TEST_F(WorkerTest, WakeUpsDuringAPassGiveOneMorePass) {
    Gate gate;
    engine.onRequest = [&gate] { gate(); };
    AddRow(100000, "IBM");
    worker->WakeUp();
    ASSERT_TRUE(gate.entered.Lock(5000));
    worker->WakeUp();
    worker->WakeUp();
    worker->WakeUp();
    gate.release.SetEvent();
    ASSERT_TRUE(WaitDataReady(2));
    // A third pass would follow at once; give it the time to show itself.
    Sleep(300);
    queue.Pump();
    EXPECT_EQ(dataReady, 2);
    EXPECT_EQ(engine.requests, 4);
}

TEST_F(WorkerTest, DeletingARunningWorkerStopsItFirst) {
    AddRow(100000, "IBM");
    worker->WakeUp();
    delete worker;
    worker = nullptr;
    SUCCEED() << "no use of freed row sets (checked under the sanitizers)";
}

TEST_F(WorkerTest, GridDataIsKeptById) {
    CPalGridData* a = worker->GetGridData(100000);
    EXPECT_EQ(worker->GetGridData(100000), a);
    CPalGridData* b = worker->GetGridData(200000);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->GetId(), 200000u);
}

TEST_F(WorkerTest, EngineNotices) {
    // Codes 0 to 3 wake the worker; through the hook they reach the target.
    for (int code = 0; code <= 3; ++code) {
        locator.Notify(code);
        ASSERT_TRUE(WaitDataReady(code + 1)) << code;
    }
    // 4 reloads the options and runs no pass; other codes do nothing.
    theGlobalOptions.Reload();
    ASSERT_TRUE(theGlobalOptions.SetString(OPTID_HEADER_CUSTOMTEXT1, "in memory only"));
    {
        // Written behind the options' back, as another program would.
        CGlobalOptionsPallwick other;
        other.Reload();
        other.SetString(OPTID_HEADER_CUSTOMTEXT1, "from the registry");
    }
    worker->OnEngineMessage(4, "");
    EXPECT_EQ(theGlobalOptions.GetString(OPTID_HEADER_CUSTOMTEXT1), "from the registry");
    worker->OnEngineMessage(5, "");
    worker->OnEngineMessage(-1, "");
    Sleep(200);
    queue.Pump();
    EXPECT_EQ(dataReady, 4);
}

TEST_F(WorkerTest, SettingsNoticeHandsTheRowsTheReloadedOptions) {
    // A row reading the worker's options, outside its row sets so that no pass touches it.
    CPalData row(&worker->Options());
    row.SetSymbol("IBM");
    row.m_dHighestClose = 100;
    row.m_dLastClose = 88;
    worker->OnEngineMessage(ENGINE_NOTICE_RELOAD_SETTINGS, "");
    row.Recalculate(nullptr);
    EXPECT_FALSE(row.m_bAlertTrailingStopHit) << "a drawdown of 12% within the stop of 25%";
    EXPECT_EQ(row.GetQuote()->GetString(1001), "Y");
    {
        // Written behind the options' back, as another program would.
        CGlobalOptionsPallwick other;
        other.Reload();
        other.SetInt(OPTID_DEFAULT_TS_ALERT, 10);
        other.SetInt(OPTID_TS_HISTONLY, 1);
        other.SetString(OPTID_DEF_DATASOURCE, "MSN");
    }
    worker->OnEngineMessage(ENGINE_NOTICE_RELOAD_SETTINGS, "");
    const std::shared_ptr<const CPalDataOptions> options = worker->Options().Get();
    EXPECT_EQ(options->m_nDefaultTrailingStop, 10);
    EXPECT_TRUE(options->m_bTrailingStopOnHistoryOnly);
    EXPECT_EQ(options->m_strDefaultSource, "MSN");
    row.Recalculate(nullptr);
    EXPECT_TRUE(row.m_bAlertTrailingStopHit) << "the row reads the stop of 10%";
    EXPECT_EQ(row.GetQuote()->GetString(1001), "M") << "and the default source";

    CGlobalOptionsPallwick restore;
    restore.Reload();
    restore.SetInt(OPTID_DEFAULT_TS_ALERT, 25);
    restore.SetInt(OPTID_TS_HISTONLY, 0);
    restore.SetString(OPTID_DEF_DATASOURCE, "YAHOO");
    theGlobalOptions.Reload();
}

TEST_F(WorkerTest, RetiredRowSetsLeaveThePassesAndAreFreedSafely) {
    // Retired while a pass is inside the engine for that very row set.
    Gate gate;
    engine.onRequest = [&gate] { gate(); };
    AddRow(100000, "IBM");
    AddRow(200000, "MSFT");
    worker->WakeUp();
    ASSERT_TRUE(gate.entered.Lock(5000));
    worker->RetireGridData(100000);
    worker->RetireGridData(200000);
    worker->RetireGridData(300000); // never had one: nothing happens
    EXPECT_FALSE(worker->HasGridData(100000));
    gate.release.SetEvent();
    ASSERT_TRUE(WaitDataReady(1));
    const int requestsAfterFirst = engine.requests;
    // The next pass has no row to ask about; the retired sets are freed before it runs.
    worker->WakeUp();
    ASSERT_TRUE(WaitDataReady(2));
    EXPECT_EQ(engine.requests, requestsAfterFirst);
    // A new grid id gets a new, empty row set.
    EXPECT_EQ(worker->GetGridData(300000)->GetRowCount(), 0u);
}

namespace {

// A worker whose engine cannot be had when it starts: its program is missing, or fails.
struct WorkerWithoutEngineTest : ::testing::Test {
    FakeEngine engine;
    FakeLocator locator{&engine};
    ScopedLocator scoped{&locator};
    RecordedBoxes boxes;
    CMsgQueue queue;
    std::atomic<int> dataReady{0};
    std::vector<std::pair<WPARAM, LPARAM>> states;
    std::atomic<std::uint64_t> now{5000000};
    CPalDataThread* worker = nullptr;

    void SetUp() override {
        locator.present = false;
        engine.quotes["IBM"].last = 7;
        queue.SetHandler([this](const MSG& m) {
            if (m.message == WM_PFOLIO_DATAREADY)
                ++dataReady;
            else if (m.message == WM_PFOLIO_ENGINESTATE)
                states.emplace_back(m.wParam, m.lParam);
        });
    }
    void Start(DWORD dwLostRetryMs = CPalDataThread::LOST_RETRY_MS) {
        worker = new CPalDataThread;
        worker->SetNotifyWnd(queue.GetSafeHwnd());
        worker->SetLostRetryMs(dwLostRetryMs);
        worker->m_Engine.SetClock([this] { return now.load(); });
        ASSERT_TRUE(worker->CreateThread(CREATE_SUSPENDED));
        worker->ResumeThread();
        // The start's one box, once it gave up.
        ASSERT_TRUE(WaitFor(QueueLoop{queue}, [this] { return boxes.Count() == 1; }));
    }
    void TearDown() override {
        if (worker) {
            worker->Stop();
            EXPECT_TRUE(worker->WaitForExit(testsupport::kWaitMs));
            delete worker;
        }
    }
    bool WaitState(WPARAM state, LPARAM pause = 0) {
        return WaitFor(QueueLoop{queue}, [&] {
            return !states.empty() && states.back() == std::make_pair(state, pause);
        });
    }
    // One pass asked for and done (with no timer making passes of its own).
    bool Pass() {
        queue.Pump();
        const int before = dataReady;
        worker->WakeUp();
        return WaitFor(QueueLoop{queue}, [&] { return dataReady > before; });
    }
};

} // namespace

TEST_F(WorkerWithoutEngineTest, AMissingEngineIsLookedForOnTheTimerAndTheRowsWaitForItsAnswers) {
    ASSERT_NO_FATAL_FAILURE(Start());
    CPalGridData* rowSet = worker->GetGridData(100000);
    CRowInfo info;
    info.m_nRowId = 100100;
    CPalData* row = rowSet->AddRow(&info, "IBM", nullptr);
    {
        auto lock = rowSet->Lock();
        row->SetQuantity(10);
        row->SetPrice(5);
    }
    ASSERT_TRUE(Pass());
    ASSERT_TRUE(WaitState(ENGINE_STATE_NOT_REACHED));
    {
        // No answer is no price of 0: the row counts for nothing, not as a loss.
        auto lock = rowSet->Lock();
        EXPECT_TRUE(row->m_bStale);
        EXPECT_FALSE(row->m_bAnswered);
        EXPECT_EQ(rowSet->m_dTotalValue, 0.0);
        EXPECT_EQ(rowSet->m_dTotalGain, 0.0);
    }
    EXPECT_EQ(engine.requests, 0);

    // The program is there now: the worker's timer finds it, unasked.
    locator.createStarts = true;
    ASSERT_TRUE(WaitState(ENGINE_STATE_REACHED)) << "no new try without a wake-up";
    ASSERT_TRUE(WaitFor(QueueLoop{queue}, [&] {
        auto lock = rowSet->Lock();
        return row->m_bAnswered && !row->m_bStale;
    }));
    {
        auto lock = rowSet->Lock();
        EXPECT_EQ(row->GetQuote()->GetDouble(100), 7.0);
        EXPECT_EQ(rowSet->m_dTotalValue, 70.0);
        EXPECT_EQ(rowSet->m_dTotalGain, 20.0);
    }
    EXPECT_EQ(engine.registrations, 1) << "registered once it was reached";
    EXPECT_EQ(boxes.Count(), 1u);
    locator.Notify(ENGINE_NOTICE_NEW_DAY_DATA);
    const int before = dataReady;
    EXPECT_TRUE(WaitFor(QueueLoop{queue}, [&] { return dataReady > before; }))
        << "its notices wake the worker";
}

TEST_F(WorkerWithoutEngineTest, AProgramFailingAtEveryStartWaitsOutItsPauseAndIsReportedFailing) {
    locator.createFailure = CO_E_SERVER_EXEC_FAILURE;
    // Only the test's wake-ups make passes: each sees the clock as the test set it.
    ASSERT_NO_FATAL_FAILURE(Start(INFINITE));
    ASSERT_EQ(locator.createCalls, 1);
    ASSERT_TRUE(Pass());
    ASSERT_TRUE(WaitState(ENGINE_STATE_NOT_REACHED));

    // Edits within the pause look for the engine but start no program.
    const int finds = locator.findCalls;
    for (int edit = 0; edit < 3; ++edit)
        ASSERT_TRUE(Pass());
    EXPECT_EQ(locator.createCalls, 1);
    EXPECT_EQ(locator.findCalls, finds + 3);

    // After the pause a pass starts it again; it fails again: the view is told that it keeps
    // failing and when it is started next.
    now += 3000;
    ASSERT_TRUE(Pass());
    EXPECT_EQ(locator.createCalls, 2);
    ASSERT_TRUE(WaitState(ENGINE_STATE_FAILING, 6));
    now += 3000;
    ASSERT_TRUE(Pass());
    EXPECT_EQ(locator.createCalls, 2) << "six seconds now";
    now += 3000;
    ASSERT_TRUE(Pass());
    EXPECT_EQ(locator.createCalls, 3);
    ASSERT_TRUE(WaitState(ENGINE_STATE_FAILING, 12));

    // An engine that appears is used at the next pass.
    locator.present = true;
    ASSERT_TRUE(Pass());
    ASSERT_TRUE(WaitState(ENGINE_STATE_REACHED));
    EXPECT_EQ(locator.createCalls, 3);
    EXPECT_EQ(boxes.Count(), 1u);
}
