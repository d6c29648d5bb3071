// The engine link, the row fetch and the worker against the real stand-in engine on the
// private session bus the test command provides.
#include "platform/engine/EngineConnection.h"
#include "platform/win/MsgQueue.h"
#include "portfolio/PalData.h"
#include "portfolio/PalDataOptions.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/PortfolioTab.h"
#include "portfolio/RowInfo.h"
#include "quotes/BaseQuote.h"
#include "quotes/GlobalOptions.h"
#include "support/EngineSandbox.h"
#include "support/TempHive.h"
#include "support/TestUiServices.h"
#include "support/Waits.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Known answers: three sessions of TEST, and its live quote.
const char* const kQuotes = "Symbol,Name,Exchange,Currency,Type,Date,Time,Last,PrevClose,Open,"
                            "High,Low,Volume\n"
                            "TEST,Test Company,SMPX,USD,Stock,2025-06-16,15:30:00,12.5,12.0,"
                            "12.1,12.9,11.8,50000\n";
const char* const kHistory = "Date,Open,High,Low,Close,Volume\n"
                             "2025-06-11,10,11,9,10.5,1000\n"
                             "2025-06-12,10.5,13,10,12.75,3000\n"
                             "2025-06-13,12.75,12.9,8.5,9.25,500\n"
                             "2025-06-16,9.25,12.1,9,12.0,2000\n";

// OLE dates of the sessions above.
constexpr double k0611 = 45819, k0612 = 45820, k0613 = 45821, k0616 = 45824;

void Write(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
}

// The tab's row set (grid id 100000), made as the document makes it and handed to the
// worker's passes.
CPalGridData* HandRowSet(CPortfolioTab& tab, CPalDataThread& worker) {
    tab.nGridId = 100000;
    worker.AddGridData(tab.MakeRowSet(&worker.Options()));
    return tab.pGridData.get();
}

struct EngineBusLinkTest : ::testing::Test {
    testsupport::EngineSandbox engine;
    fs::path dir;
    CMsgQueue queue;
    int dataReady = 0;
    std::vector<std::string> boxes;

    void SetUp() override {
        if (!testsupport::HaveSessionBus())
            GTEST_SKIP() << "no session bus";
        dir = engine.SetUp("engine", PWK_ENGINE_PROGRAM);
        fs::create_directories(dir / "history");
        Write(dir / "quotes.csv", kQuotes);
        Write(dir / "history" / "TEST.csv", kHistory);
        SetEngineArgs("");
        queue.SetHandler([this](const MSG& m) {
            if (m.message == WM_PFOLIO_DATAREADY)
                ++dataReady;
        });
        testsupport::SetTestMessageBox(
            [this](const std::string& text, const std::string&, DWORD) { boxes.push_back(text); });
        theGlobalOptions.Reload();
    }
    void TearDown() override {
        testsupport::SetTestMessageBox(nullptr);
        engine.TearDown();
    }
    void SetEngineArgs(const std::string& extra) { engine.SetArgs(dir, extra); }
    // The default main context (where notices arrive) and the message queue, which the test's
    // thread runs while it waits: after a rest, what came is handled, and the condition is
    // checked right after it.
    struct NoticesAndMessages {
        CMsgQueue& queue;
        void Turn() {
            g_usleep(5000);
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            queue.Pump();
        }
    };
    bool Spin(const std::function<bool()>& done, int ms = testsupport::kWaitMs) {
        return testsupport::WaitFor(NoticesAndMessages{queue}, done, ms);
    }
};

} // namespace

TEST_F(EngineBusLinkTest, LiveAndHistoricRoundTrip) {
    CPalDataThread worker;
    ASSERT_TRUE(worker.ConnectEngine());
    CPalData row;
    row.SetSymbol("test");
    row.SetSource("YAHOO");
    row.SetDate(k0611);
    row.SetQuantity(100);
    row.SetPrice(10);
    EXPECT_TRUE(row.Recalculate(&worker.m_Engine));
    const CBaseQuote* q = row.GetQuote();
    EXPECT_DOUBLE_EQ(q->GetDouble(100), 12.5);
    EXPECT_DOUBLE_EQ(q->GetDouble(114), 12.0);
    EXPECT_EQ(q->GetString(112), "Test Company");
    EXPECT_DOUBLE_EQ(row.m_dLastClose, 12.0);
    EXPECT_DOUBLE_EQ(row.m_dHighestClose, 12.75);
    EXPECT_DOUBLE_EQ(row.m_dHighestCloseDate, k0612);
    EXPECT_DOUBLE_EQ(row.m_dLowestClose, 9.25);
    EXPECT_DOUBLE_EQ(row.m_dLowestCloseDate, k0613);
    EXPECT_DOUBLE_EQ(row.m_dHighestHigh, 13);
    EXPECT_DOUBLE_EQ(row.m_dLowestLow, 8.5);
    EXPECT_DOUBLE_EQ(row.m_dHighestVolume, 3000);
    EXPECT_DOUBLE_EQ(row.m_dLowestVolumeDate, k0613);
    EXPECT_DOUBLE_EQ(row.m_dValue, 1250);
    // A holding period that ends on a sell date.
    row.SetSellDate(k0612);
    row.Recalculate(&worker.m_Engine);
    EXPECT_DOUBLE_EQ(row.m_dLowestClose, 10.5);
    EXPECT_DOUBLE_EQ(row.m_dHighestCloseDate, k0612);
    (void)k0616;
    // An unknown symbol gets no answers.
    CPalData unknown;
    unknown.SetSymbol("NOSUCH");
    unknown.Recalculate(&worker.m_Engine);
    EXPECT_EQ(unknown.GetQuote()->GetDouble(100), 0.0);
    EXPECT_EQ(unknown.m_dLastClose, 0.0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EngineBusLinkTest, NoticesWakeTheWorkerAndReloadTheOptions) {
    auto* worker = new CPalDataThread;
    worker->SetNotifyWnd(queue.GetSafeHwnd());
    // As the program hands it the options.
    worker->SetOptionsReload([] { return CPalDataOptions::Reload(theGlobalOptions); });
    ASSERT_TRUE(worker->CreateThread(CREATE_SUSPENDED));
    worker->ResumeThread();
    ASSERT_TRUE(Spin([] { return g_pEngineMsgTarget.load() != nullptr; }));
    CRowInfo info;
    info.m_nRowId = 100100;
    CPortfolioTab tab;
    HandRowSet(tab, *worker)->AddRow(&info, "TEST", nullptr);
    // Let the subscription settle before the first notice.
    Spin([] { return false; }, 300);

    Write(dir / "quotes.csv", std::string(kQuotes) + "\n");
    ASSERT_TRUE(Spin([this] { return dataReady >= 1; })) << "new day data wakes the worker";
    const int afterDay = dataReady;
    Spin([] { return false; }, 300);
    Write(dir / "history" / "TEST.csv", std::string(kHistory) + "2025-06-17,12,12,12,12,1\n");
    ASSERT_TRUE(Spin([&] { return dataReady > afterDay; })) << "new historic data too";

    // Another program changes the settings: the engine announces it, the options reload.
    Spin([] { return false; }, 300);
    const int beforeReload = dataReady;
    {
        CGlobalOptionsPallwick other;
        other.Reload();
        other.SetString(OPTID_HEADER_CUSTOMTEXT1, "Broker");
    }
    ASSERT_TRUE(
        Spin([] { return theGlobalOptions.GetString(OPTID_HEADER_CUSTOMTEXT1) == "Broker"; }));
    Spin([] { return false; }, 300);
    EXPECT_EQ(dataReady, beforeReload) << "a settings notice runs no pass";

    worker->Stop();
    ASSERT_TRUE(worker->WaitForExit(5000));
    delete worker;
    EXPECT_EQ(g_pEngineMsgTarget.load(), nullptr);
}

TEST_F(EngineBusLinkTest, NoEngineAtAll) {
    setenv("VEK_ENGINE", "/nonexistent/vekengine", 1);
    auto* worker = new CPalDataThread;
    worker->SetNotifyWnd(queue.GetSafeHwnd());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(worker->CreateThread(CREATE_SUSPENDED));
    worker->ResumeThread();
    CRowInfo info;
    info.m_nRowId = 100100;
    CPortfolioTab tab;
    CPalData* row = HandRowSet(tab, *worker)->AddRow(&info, "TEST", nullptr);
    worker->WakeUp();
    ASSERT_TRUE(Spin([this] { return dataReady >= 1; }, 10000)) << "passes still run";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "VEKD Unable to create -> 80040154\n");
    {
        auto lock = tab.pGridData->Lock();
        EXPECT_EQ(row->GetQuote()->GetDouble(100), 0.0);
    }
    worker->Stop();
    ASSERT_TRUE(worker->WaitForExit(5000));
    delete worker;
}

TEST_F(EngineBusLinkTest, AnEngineProgramMissingAtTheStartIsStartedOnceItIsThere) {
    const fs::path program = dir / "vekengine";
    setenv("VEK_ENGINE", program.c_str(), 1);
    std::vector<WPARAM> states;
    queue.SetHandler([&](const MSG& m) {
        if (m.message == WM_PFOLIO_DATAREADY)
            ++dataReady;
        else if (m.message == WM_PFOLIO_ENGINESTATE)
            states.push_back(m.wParam);
    });
    auto* worker = new CPalDataThread;
    worker->SetNotifyWnd(queue.GetSafeHwnd());
    ASSERT_TRUE(worker->CreateThread(CREATE_SUSPENDED));
    worker->ResumeThread();
    CRowInfo info;
    info.m_nRowId = 100100;
    CPortfolioTab tab;
    CPalGridData* rowSet = HandRowSet(tab, *worker);
    CPalData* row = rowSet->AddRow(&info, "TEST", nullptr);
    worker->WakeUp();
    ASSERT_TRUE(Spin([&] { return !states.empty(); }));
    EXPECT_EQ(states, std::vector<WPARAM>{ENGINE_STATE_NOT_REACHED});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "VEKD Unable to create -> 80040154\n");

    // The program is put in place; nothing else happens, and the worker starts it.
    fs::create_symlink(PWK_ENGINE_PROGRAM, program);
    const auto last = [&] {
        auto lock = rowSet->Lock();
        return row->GetQuote()->GetDouble(100);
    };
    EXPECT_TRUE(Spin([&] { return last() == 12.5; })) << "the engine was not tried again";
    // The worker tells the view of the engine's state after the pass that reached it.
    Spin([&] { return !states.empty() && states.back() == ENGINE_STATE_REACHED; });
    EXPECT_EQ(states.back(), ENGINE_STATE_REACHED);
    EXPECT_EQ(boxes.size(), 1u);
    worker->Stop();
    ASSERT_TRUE(worker->WaitForExit(30000));
    delete worker;
}

TEST_F(EngineBusLinkTest, LivenessZeroStillAnswersData) {
    SetEngineArgs("--liveness 0");
    CPalDataThread worker;
    EXPECT_FALSE(worker.ConnectEngine());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_pEngineMsgTarget.load(), nullptr) << "no hook";
    CPalData row;
    row.SetSymbol("TEST");
    row.Recalculate(&worker.m_Engine);
    EXPECT_DOUBLE_EQ(row.GetQuote()->GetDouble(100), 12.5);
}

TEST_F(EngineBusLinkTest, EngineKilledMidwayLeavesRowsUnanswered) {
    CPalDataThread worker;
    ASSERT_TRUE(worker.ConnectEngine());
    CPalData row;
    row.SetSymbol("TEST");
    row.Recalculate(&worker.m_Engine);
    ASSERT_DOUBLE_EQ(row.GetQuote()->GetDouble(100), 12.5);
    std::unique_ptr<CEngineConnection> connection;
    ASSERT_TRUE(SUCCEEDED(CEngineConnection::Find(connection)));
    ::kill(static_cast<pid_t>(connection->GetEngineProcessId()), SIGKILL);
    connection.reset();
    testsupport::WaitUntilNoEngine();
    EXPECT_TRUE(row.Recalculate(&worker.m_Engine));
    EXPECT_EQ(row.GetQuote()->GetDouble(100), 0.0);
    EXPECT_EQ(row.m_nTickDirection, 1);
    EXPECT_TRUE(boxes.empty()) << "a lost engine is no engine error";
}

namespace {

pid_t RunningEnginePid() {
    std::unique_ptr<CEngineConnection> connection;
    if (FAILED(CEngineConnection::Find(connection)))
        return 0;
    return static_cast<pid_t>(connection->GetEngineProcessId());
}

// A worker with one row set of rows of TEST, stopped at the end.
struct CRunningWorker {
    CPalDataThread* worker = new CPalDataThread;
    CPortfolioTab tab;
    CPalGridData* rowSet = nullptr;
    std::vector<CPalData*> rows;
    ~CRunningWorker() {
        worker->Stop();
        worker->WaitForExit(30000);
        delete worker;
    }
    // Starts the worker with its notices going to the test's queue, waits until it has joined
    // the engine, adds nRows rows and wakes it for a first pass.
    void Start(EngineBusLinkTest& test, int nRows) {
        worker->SetNotifyWnd(test.queue.GetSafeHwnd());
        ASSERT_TRUE(worker->CreateThread(CREATE_SUSPENDED));
        worker->ResumeThread();
        ASSERT_TRUE(test.Spin([] { return g_pEngineMsgTarget.load() != nullptr; }));
        rowSet = HandRowSet(tab, *worker);
        for (int i = 0; i < nRows; ++i) {
            CRowInfo info;
            info.m_nRowId = 100100 + i;
            rows.push_back(rowSet->AddRow(&info, "TEST", nullptr));
        }
        worker->WakeUp();
    }
    double Last(size_t i) {
        auto lock = rowSet->Lock();
        return rows[i]->GetQuote()->GetDouble(100);
    }
};

} // namespace

TEST_F(EngineBusLinkTest, AHungEngineHoldsTheRowSetLockForOneTimeOutAtMost) {
    CRunningWorker w;
    ASSERT_NO_FATAL_FAILURE(w.Start(*this, 6));
    ASSERT_TRUE(Spin([&] { return dataReady >= 1 && w.Last(5) == 12.5; }));
    const pid_t engine = RunningEnginePid();
    ASSERT_GT(engine, 0);

    // The engine stops answering; a pass starts and the user interface wants the rows.
    ASSERT_EQ(::kill(engine, SIGSTOP), 0);
    const int passes = dataReady;
    w.worker->WakeUp();
    g_usleep(300 * 1000);
    const auto asked = std::chrono::steady_clock::now();
    std::atomic<bool> got{false};
    std::chrono::steady_clock::time_point gotAt;
    std::thread ui([&] {
        auto lock = w.rowSet->Lock();
        gotAt = std::chrono::steady_clock::now();
        got = true;
    });
    // Six rows once waited two time-outs each: two minutes.
    const bool inTime = Spin([&] { return got.load(); }, 25000);
    if (!inTime)
        ::kill(engine, SIGCONT);
    ui.join();
    ASSERT_TRUE(inTime) << "the row set stayed locked";
    const auto wait = gotAt - asked;
    std::printf("user interface waited %.2f s for the row set during the hung pass\n",
                std::chrono::duration<double>(wait).count());
    EXPECT_LE(wait, std::chrono::milliseconds(CEngineConnection::DEFAULT_CALL_TIMEOUT_MS + 1000));
    // The engine is asked without the row set's lock: the rows are there at once.
    EXPECT_LT(wait, std::chrono::seconds(1));
    // The engine stays stopped until its call has timed out and the pass is over.
    const bool passEnded = Spin([&] { return dataReady > passes; }, 15000);
    ::kill(engine, SIGCONT);
    ASSERT_TRUE(passEnded);
    // No answer is not a price of 0: the rows keep the last one, marked stale.
    EXPECT_EQ(w.Last(0), 12.5);
    {
        auto lock = w.rowSet->Lock();
        EXPECT_TRUE(w.rows[0]->m_bStale);
    }
    EXPECT_TRUE(boxes.empty());

    // Answering again, it serves the next pass.
    const int stalled = dataReady;
    w.worker->WakeUp();
    ASSERT_TRUE(Spin([&] { return dataReady > stalled; }, 15000));
    EXPECT_EQ(w.Last(0), 12.5);
    EXPECT_EQ(w.Last(5), 12.5);
}

TEST_F(EngineBusLinkTest, ARestartedEngineServesAgainWithItsNotices) {
    CRunningWorker w;
    ASSERT_NO_FATAL_FAILURE(w.Start(*this, 1));
    ASSERT_TRUE(Spin([&] { return w.Last(0) == 12.5; }));

    // The engine is killed, and started again (by hand, say) with a new price.
    const pid_t engine = RunningEnginePid();
    ASSERT_GT(engine, 0);
    ASSERT_EQ(::kill(engine, SIGKILL), 0);
    ASSERT_TRUE(Spin([] { return RunningEnginePid() == 0; }));
    std::string quotes = kQuotes;
    quotes.replace(quotes.find(",12.5,"), 6, ",13.5,");
    Write(dir / "quotes.csv", quotes);
    // The worker may have started one itself by now: then that one serves.
    std::unique_ptr<CEngineConnection> restarted;
    CEngineLaunch launch = CEngineLaunch::FromEnvironment();
    launch.m_nStartTimeoutMs = 60000; // a busy machine may take long to start it
    if (FAILED(CEngineConnection::Create(restarted, launch))) {
        ASSERT_EQ(CEngineConnection::Find(restarted), S_OK);
    }

    // Passes serve the new engine's values.
    ASSERT_TRUE(Spin(
        [&] {
            w.worker->WakeUp();
            return w.Last(0) == 13.5;
        },
        10000))
        << "still bound to the dead engine";
    restarted.reset();

    // Its notices wake the worker.
    Spin([] { return false; }, 300);
    quotes.replace(quotes.find(",13.5,"), 6, ",14.5,");
    Write(dir / "quotes.csv", quotes);
    EXPECT_TRUE(Spin([&] { return w.Last(0) == 14.5; }, 10000)) << "no notice from the new engine";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EngineBusLinkTest, AProgramThatNeverTakesTheNameIsStartedOnceAndEnded) {
    // Records its process id, ignores SIGTERM and never joins the bus.
    const fs::path program = dir / "silent-engine";
    const fs::path pids = dir / "started";
    Write(program, "#!/bin/sh\necho $$ >> '" + pids.string() + "'\ntrap '' TERM\nexec sleep 120\n");
    fs::permissions(program, fs::perms::owner_all);
    setenv("VEK_ENGINE", program.c_str(), 1);

    CPalDataThread worker;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker.ConnectEngine());
    const auto took = std::chrono::steady_clock::now() - start;
    std::printf("Connect gave up after %.2f s\n", std::chrono::duration<double>(took).count());
    // One start's wait for the name, the attempts' looks, and ending the process.
    EXPECT_LT(took, std::chrono::seconds(10));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "VEKD Unable to create -> 80080005\n");

    std::ifstream in(pids);
    std::vector<pid_t> started;
    for (pid_t pid = 0; in >> pid;)
        started.push_back(pid);
    ASSERT_EQ(started.size(), 1u) << "more than one engine process started";
    EXPECT_TRUE(::kill(started[0], 0) != 0 && errno == ESRCH) << "the silent engine still runs";
    if (::kill(started[0], 0) == 0)
        ::kill(started[0], SIGKILL);
}
