#include "platform/engine/wire/EngineNames.h"
#include "platform/win/MsgQueue.h"
#include "portfolio/PalData.h"
#include "portfolio/PalDataOptions.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioDocument.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/PortfolioTab.h"
#include "portfolio/RowInfo.h"
#include "quotes/BaseQuote.h"
#include "quotes/GlobalOptions.h"
#include "support/FakeEngine.h"
#include "support/TempHive.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace testsupport;

namespace {

struct WorkerTest : ::testing::Test {
    FakeEngine engine;
    FakeLocator locator{&engine};
    ScopedLocator scoped{&locator};
    CMsgQueue queue;
    std::atomic<int> dataReady{0};
    CPalDataThread* worker = nullptr;
    // The document's part: tabs by grid id, each with its row set.
    std::map<std::uint32_t, CPortfolioTab> tabs;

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
    // The row set of a tab, made on first use and handed to the worker, as the view does.
    CPalGridData* RowSet(std::uint32_t gridId) {
        CPortfolioTab& tab = tabs[gridId];
        if (!tab.pGridData) {
            tab.nGridId = static_cast<int>(gridId);
            worker->AddGridData(tab.MakeRowSet(&worker->Options()));
        }
        return tab.pGridData.get();
    }
    void AddRow(std::uint32_t gridId, const std::string& symbol) {
        CPalGridData* data = RowSet(gridId);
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
    CPalGridData* a = RowSet(100000);
    EXPECT_EQ(RowSet(100000), a);
    CPalGridData* b = RowSet(200000);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->GetId(), 200000u);
    EXPECT_TRUE(worker->HasGridData(100000));
    EXPECT_TRUE(worker->HasGridData(200000));
    EXPECT_FALSE(worker->HasGridData(300000));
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
    worker->RemoveGridData(100000);
    worker->RemoveGridData(200000);
    worker->RemoveGridData(300000); // never had one: nothing happens
    EXPECT_FALSE(worker->HasGridData(100000));
    gate.release.SetEvent();
    ASSERT_TRUE(WaitDataReady(1));
    const int requestsAfterFirst = engine.requests;
    // The next pass has no row to ask about; the retired sets are freed before it runs.
    worker->WakeUp();
    ASSERT_TRUE(WaitDataReady(2));
    EXPECT_EQ(engine.requests, requestsAfterFirst);
    // A new grid id gets a new, empty row set.
    EXPECT_EQ(RowSet(300000)->GetRowCount(), 0u);
}

// The document's tabs go (a new document, as the view makes one) while a pass is inside the
// engine for their rows: the rows leave the passes at once, live on until that pass is over
// and are freed before the next one, never under the pass (the sanitizers see any use after
// they are freed).
TEST_F(WorkerTest, RowsOfATabThatGoesDuringAPassAreFreedOnlyAfterIt) {
    Gate gate;
    engine.onRequest = [&gate] { gate(); };
    CPortfolioDocument document;
    std::vector<std::weak_ptr<CPalGridData>> rowSets;
    for (int nGridId : {100000, 200000}) {
        CPortfolioTab& tab = document.AppendTab("Tab", nGridId);
        worker->AddGridData(tab.MakeRowSet(&worker->Options()));
        for (const char* symbol : {"IBM", "MSFT"}) {
            auto info = std::make_unique<CRowInfo>();
            info->m_nRowId = nGridId + tab.nNextRow++;
            tab.pGridData->AddRow(info.get(), symbol, nullptr);
            tab.lstRows.push_back(std::move(info));
        }
        rowSets.push_back(tab.pGridData);
    }
    worker->WakeUp();
    ASSERT_TRUE(gate.entered.Lock(5000));
    document.BeginTabs();
    document.AppendTab("Portfolio 1", 300000);
    document.ReleaseOldTabs([this](const CPortfolioTab& tab) {
        worker->RemoveGridData(static_cast<std::uint32_t>(tab.nGridId));
    });
    EXPECT_FALSE(worker->HasGridData(100000));
    EXPECT_FALSE(worker->HasGridData(200000));
    for (const auto& rowSet : rowSets)
        EXPECT_FALSE(rowSet.expired()) << "freed while the pass may use it";
    gate.release.SetEvent();
    ASSERT_TRUE(WaitDataReady(1));
    EXPECT_EQ(engine.requests, 8) << "the pass went on over both tabs' rows";
    worker->WakeUp();
    ASSERT_TRUE(WaitDataReady(2));
    EXPECT_EQ(engine.requests, 8) << "the next pass has no row to ask about";
    for (const auto& rowSet : rowSets)
        EXPECT_TRUE(rowSet.expired()) << "freed before the next pass";
}

// A document that goes without taking its rows out of the passes (the program's end, which
// stops the worker next) leaves them to the worker until it ends; a pass under way goes on.
TEST_F(WorkerTest, RowsOfADocumentThatGoesDuringAPassLiveUntilTheWorkerLetsGo) {
    Gate gate;
    engine.onRequest = [&gate] { gate(); };
    auto document = std::make_unique<CPortfolioDocument>();
    CPortfolioTab& tab = document->AppendTab("Tab", 100000);
    worker->AddGridData(tab.MakeRowSet(&worker->Options()));
    CRowInfo info;
    info.m_nRowId = 100100;
    tab.pGridData->AddRow(&info, "IBM", nullptr);
    const std::weak_ptr<CPalGridData> rowSet = tab.pGridData;
    worker->WakeUp();
    ASSERT_TRUE(gate.entered.Lock(5000));
    document.reset();
    EXPECT_FALSE(rowSet.expired());
    gate.release.SetEvent();
    ASSERT_TRUE(WaitDataReady(1));
    EXPECT_TRUE(worker->HasGridData(100000));
    worker->Stop();
    ASSERT_TRUE(worker->WaitForExit(5000));
    EXPECT_TRUE(rowSet.expired()) << "let go as the worker ended";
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
    CPortfolioTab tab;
    tab.nGridId = 100000;
    worker->AddGridData(tab.MakeRowSet(&worker->Options()));
    CPalGridData* rowSet = tab.pGridData.get();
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
