/*
 * Checks the engine driver that a client thread owns as m_Engine, using a fake engine, a fake
 * locator that finds or starts it, and recorded message boxes in place of real dialogs. Each test
 * builds a FakeEngine, points a FakeLocator at it and installs that locator with ScopedLocator
 * before the client connects. It then drives ConnectEngine, BeginPass, EndPass and RequestData.
 * The checks read the locator's find, create and end counts, the engine's requests and
 * registrations, the boxes shown, and which client the global g_pEngineMsgTarget points at. The
 * restart test sets the driver's clock with SetClock, so its minutes of pauses take no real time.
 */
#include "portfolio/PalDataThread.h"
#include "quotes/EngineRequestBatch.h"
#include "support/FakeEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

using namespace testsupport;

namespace {

// Test client that records the code of every engine notice it receives, in arrival order, so tests
// can tell which client the notices reach.
struct Client : CWinThreadvekClient {
    std::vector<int> codes;
    void OnEngineMessage(short nCode, const std::string&) override { codes.push_back(nCode); }
};

} // namespace

TEST(EngineDriver, NoEngineGivesOneBoxAfterAboutASecond) {
    FakeEngine engine;
    FakeLocator locator(&engine);
    locator.present = false;
    ScopedLocator scoped(&locator);
    RecordedBoxes boxes;
    Client client;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.ConnectEngine());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
    // These counts fix the shape of the connect loop when nothing is ever present: ten looks and
    // eleven create attempts, all of which fail before it gives up.
    EXPECT_EQ(locator.findCalls, 10);
    EXPECT_EQ(locator.createCalls, 11);
    ASSERT_EQ(boxes.Count(), 1u);
    // One box for the whole failed connect, not one per attempt; the code in it is the create
    // failure's result.
    EXPECT_EQ(boxes.texts[0], "VEKD Unable to create -> 80040154\n");
    EXPECT_EQ(g_pEngineMsgTarget.load(), nullptr);

    // Without an interface the data calls do nothing.
    std::string text = "in";
    double value = 5;
    // With no interface behind the driver, RegisterClient returns 0 and leaves the text it was
    // given as it was ("in").
    EXPECT_EQ(client.m_Engine.RegisterClient("vekpallwick", &text, &value), 0);
    EXPECT_EQ(text, "in");
    CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
    client.m_Engine.RequestData(batch);
    // No request reaches the engine, so a batch sent without an interface gets no answer.
    EXPECT_EQ(engine.requests, 0);
}

TEST(EngineDriver, LivenessZeroConnectsNothingButAnswersData) {
    FakeEngine engine;
    // The fake reports a liveness of zero: the connect fails and sets no notice hook, but the
    // dispatch interface is kept and still serves data.
    engine.alive = 0.0;
    engine.quotes["IBM"].last = 7;
    FakeLocator locator(&engine);
    ScopedLocator scoped(&locator);
    RecordedBoxes boxes;
    Client client;
    EXPECT_FALSE(client.ConnectEngine());
    EXPECT_FALSE(client.m_Engine.IsConnected());
    EXPECT_TRUE(client.m_Engine.HasDispatch());
    EXPECT_FALSE(client.m_Engine.IsEngineLost()) << "it answers: nothing to look for";
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(g_pEngineMsgTarget.load(), nullptr) << "no hook";
    CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
    client.m_Engine.RequestData(batch);
    // Field 100 carries the quote's last price: the 7 given to IBM above comes back here.
    EXPECT_EQ(batch.GetDoubleResult(100, 0, 0, 0, 0), 7.0);
}

TEST(EngineDriver, FirstClientReceivesTheNotices) {
    FakeEngine engine;
    FakeLocator locator(&engine);
    ScopedLocator scoped(&locator);
    {
        Client first;
        ASSERT_TRUE(first.ConnectEngine());
        // The first client to connect becomes the notice target.
        EXPECT_EQ(g_pEngineMsgTarget.load(), &first);
        {
            Client second;
            ASSERT_TRUE(second.ConnectEngine());
            // A second connected client does not take over the target, and its destruction at the
            // end of this block leaves the first in place.
            EXPECT_EQ(g_pEngineMsgTarget.load(), &first) << "a second client is no target";
        }
        EXPECT_EQ(g_pEngineMsgTarget.load(), &first);
        locator.Notify(0);
        locator.Notify(4);
        // Notices reach the target in the order they were sent.
        EXPECT_EQ(first.codes, (std::vector<int>{0, 4}));
        std::string text;
        double value = 0;
        EXPECT_EQ(first.m_Engine.RegisterClient("vekpallwick", &text, &value), 0);
        // RegisterClient fills the text and the value with the fake engine's reply.
        EXPECT_EQ(text, "welcome");
        EXPECT_EQ(value, 1.0);
    }
    EXPECT_EQ(g_pEngineMsgTarget.load(), nullptr) << "the target's destructor clears it";
}

TEST(EngineDriver, ErrorsDuringAPassWaitAndShowOnce) {
    FakeEngine engine;
    FakeLocator locator(&engine);
    ScopedLocator scoped(&locator);
    RecordedBoxes boxes;
    Client client;
    ASSERT_TRUE(client.ConnectEngine());
    engine.raiseOnRequest = "bad symbol";
    // Between BeginDeferErrors and ShowDeferredErrors the engine's errors are held back, and each
    // failed request answers 0.
    client.m_Engine.BeginDeferErrors();
    for (int i = 0; i < 3; ++i) {
        CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
        client.m_Engine.RequestData(batch);
        EXPECT_EQ(batch.GetDoubleResult(100, 0, 0, 0, 0), 0.0);
    }
    EXPECT_EQ(boxes.Count(), 0u);
    client.m_Engine.ShowDeferredErrors();
    ASSERT_EQ(boxes.Count(), 1u);
    // Three failed requests in the pass give a single box.
    EXPECT_EQ(boxes.texts[0], "FakeEngine - bad symbol");
}

TEST(EngineDriver, AProgramThatNeverTakesItsPlaceIsStartedOnceAndEnded) {
    FakeEngine engine;
    FakeLocator locator(&engine);
    locator.present = false;
    // The create call reports that the started program failed: a process is started but never
    // takes its place on the bus.
    locator.createFailure = CO_E_SERVER_EXEC_FAILURE;
    ScopedLocator scoped(&locator);
    RecordedBoxes boxes;
    Client client;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.ConnectEngine());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    // The attempts stay: ten, then one more; only the first starts a process.
    EXPECT_EQ(locator.createCalls, 1);
    EXPECT_EQ(locator.findCalls, 11);
    EXPECT_EQ(locator.endCalls, 1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.texts[0], "VEKD Unable to create -> 80080005\n");
}

TEST(EngineDriver, AStartedEngineThatTakesItsPlaceLateIsFoundAndKept) {
    FakeEngine engine;
    FakeLocator locator(&engine);
    locator.present = false;
    locator.createFailure = CO_E_SERVER_EXEC_FAILURE;
    ScopedLocator scoped(&locator);
    RecordedBoxes boxes;
    Client client;
    // The engine appears on the bus while the link keeps looking.
    std::thread late([&] {
        while (locator.createCalls == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        locator.present = true;
    });
    EXPECT_TRUE(client.ConnectEngine());
    late.join();
    EXPECT_EQ(locator.createCalls, 1);
    EXPECT_GE(locator.findCalls, 2);
    // The engine found late is kept, so the process that was started is not ended, and no box is
    // shown.
    EXPECT_EQ(locator.endCalls, 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(EngineDriver, ALostEngineCostsOneCallPerPassAndIsLookedForAgain) {
    struct Case {
        const char* what;
        HRESULT failure;
    } const cases[] = {{"hung", RPC_E_TIMEOUT}, {"gone", RPC_E_DISCONNECTED}};
    for (const Case& c : cases) {
        FakeEngine engine;
        engine.quotes["IBM"].last = 7;
        FakeLocator locator(&engine);
        ScopedLocator scoped(&locator);
        RecordedBoxes boxes;
        Client client;
        ASSERT_TRUE(client.ConnectEngine()) << c.what;
        client.m_Engine.RegisterClient("vekpallwick", nullptr, nullptr);
        const int subscriptions = locator.subscriptions;

        // A pass of five rows, two calls each: the first failure ends the engine calls.
        engine.transportFailure = c.failure;
        client.m_Engine.BeginPass();
        const int before = engine.requests;
        for (int row = 0; row < 5; ++row) {
            for (int call = 0; call < 2; ++call) {
                CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
                client.m_Engine.RequestData(batch);
                EXPECT_EQ(batch.GetDoubleResult(100, 0, 0, 0, 0), 0.0) << c.what;
            }
        }
        // Ten calls in the pass, but only the first one reaches the engine. Once it fails, the
        // rest of the pass answers 0 without calling.
        EXPECT_EQ(engine.requests - before, 1) << c.what;
        EXPECT_TRUE(client.m_Engine.IsEngineLost()) << c.what;
        // While the engine is lost, RegisterClient answers 0 too.
        EXPECT_EQ(client.m_Engine.RegisterClient("x", nullptr, nullptr), 0) << c.what;
        EXPECT_EQ(boxes.Count(), 0u) << "a lost engine is no engine error";

        // The engine serves again: the next pass finds it, registers and renews the hook.
        engine.transportFailure = S_OK;
        const int finds = locator.findCalls, registrations = engine.registrations;
        // The next pass looks again, finds the engine and repeats the earlier registration. It
        // also subscribes once more, so notice code 1 reaches this client.
        client.m_Engine.BeginPass();
        EXPECT_FALSE(client.m_Engine.IsEngineLost()) << c.what;
        EXPECT_EQ(locator.findCalls, finds + 1) << c.what;
        EXPECT_EQ(engine.registrations, registrations + 1) << c.what;
        EXPECT_EQ(locator.subscriptions, subscriptions + 1) << c.what;
        CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
        client.m_Engine.RequestData(batch);
        EXPECT_EQ(batch.GetDoubleResult(100, 0, 0, 0, 0), 7.0) << c.what;
        locator.Notify(1);
        EXPECT_EQ(client.codes, std::vector<int>{1}) << c.what;
    }
}

TEST(EngineDriver, AGoneEngineIsStartedAgainWhenNoneIsFound) {
    FakeEngine engine;
    engine.quotes["IBM"].last = 7;
    FakeLocator locator(&engine);
    ScopedLocator scoped(&locator);
    Client client;
    ASSERT_TRUE(client.ConnectEngine());
    engine.transportFailure = RPC_E_DISCONNECTED;
    CEngineRequestBatch lost(REQUEST_QUOTE, "IBM", "YAHOO");
    client.m_Engine.RequestData(lost);
    ASSERT_TRUE(client.m_Engine.IsEngineLost());

    // Nothing on the bus and nothing to start: the pass runs without an engine, the next
    // one looks again.
    locator.present = false;
    engine.transportFailure = S_OK;
    const int creates = locator.createCalls;
    // With no engine on the bus, BeginPass tries to create one; that attempt fails, so the pass
    // stays lost.
    client.m_Engine.BeginPass();
    EXPECT_TRUE(client.m_Engine.IsEngineLost());
    EXPECT_EQ(locator.createCalls, creates + 1);
    locator.createStarts = true;
    // Once a create can start the engine, the next pass does start it and the engine is served
    // again.
    client.m_Engine.BeginPass();
    EXPECT_FALSE(client.m_Engine.IsEngineLost());
    EXPECT_EQ(locator.createCalls, creates + 2);
    CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
    client.m_Engine.RequestData(batch);
    EXPECT_EQ(batch.GetDoubleResult(100, 0, 0, 0, 0), 7.0);
}

TEST(EngineDriver, AnEngineNotHadAtTheStartIsLookedForAgainAtEveryPassUntilItServes) {
    FakeEngine engine;
    engine.quotes["IBM"].last = 7;
    FakeLocator locator(&engine);
    locator.present = false;
    ScopedLocator scoped(&locator);
    RecordedBoxes boxes;
    Client client;
    EXPECT_FALSE(client.ConnectEngine());
    ASSERT_EQ(boxes.Count(), 1u);
    // A failed first connect puts the driver in the same lost state as an engine lost during a
    // pass. The engine has never been reached, and it is not counted as failing, because no
    // program start failed.
    EXPECT_TRUE(client.m_Engine.IsEngineLost()) << "as an engine lost on the way";
    EXPECT_FALSE(client.m_Engine.HasBeenReached());
    EXPECT_FALSE(client.m_Engine.IsEngineFailing()) << "no program failed: there is none";
    client.m_Engine.RegisterClient("vekpallwick", nullptr, nullptr);

    // No program yet: every pass looks for one, without a box; no request goes out.
    for (int pass = 0; pass < 3; ++pass) {
        const int creates = locator.createCalls;
        client.m_Engine.BeginPass();
        EXPECT_TRUE(client.m_Engine.IsEngineLost()) << pass;
        EXPECT_EQ(locator.createCalls, creates + 1) << pass;
        CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
        client.m_Engine.RequestData(batch);
        EXPECT_EQ(batch.GetDoubleResult(100, 0, 0, 0, 0), 0.0) << pass;
        client.m_Engine.EndPass();
    }
    EXPECT_EQ(engine.requests, 0);

    // The program is there again: the next pass starts it, registers the client and makes it
    // the notices' target.
    locator.createStarts = true;
    client.m_Engine.BeginPass();
    EXPECT_FALSE(client.m_Engine.IsEngineLost());
    EXPECT_TRUE(client.m_Engine.HasBeenReached());
    EXPECT_TRUE(client.m_Engine.IsConnected());
    // The RegisterClient call made before the engine existed is carried out now, once.
    EXPECT_EQ(engine.registrations, 1);
    // The client that reaches the engine late also becomes the notice target.
    EXPECT_EQ(g_pEngineMsgTarget.load(), &client);
    CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
    client.m_Engine.RequestData(batch);
    EXPECT_EQ(batch.GetDoubleResult(100, 0, 0, 0, 0), 7.0);
    locator.Notify(0);
    EXPECT_EQ(client.codes, std::vector<int>{0});
    EXPECT_EQ(boxes.Count(), 1u);
}

TEST(EngineDriver, RestartPausesDoubleFromThreeSecondsToAMinute) {
    const struct {
        int starts;
        DWORD pauseMs;
    } cases[] = {{-1, 0},    {0, 0},      {1, 3000},     {2, 6000},
                 {3, 12000}, {4, 24000},  {5, 48000},    {6, 60000},
                 {7, 60000}, {40, 60000}, {1000, 60000}, {2147483647, 60000}};
    for (const auto& c : cases)
        EXPECT_EQ(CVEKEngineDriver::RestartPauseMs(c.starts), c.pauseMs) << c.starts;
}

TEST(EngineDriver, AProgramThatFailsAtEveryStartIsStartedAgainAfterGrowingPauses) {
    const struct Case {
        const char* what;
        // When true, the started program appears on the bus but every call to it fails as
        // disconnected; when false, its start fails.
        bool diesAfterItsName; // takes its place, then dies before it answers
    } cases[] = {{"exits before it takes its place", false}, {"dies before it answers", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEngine engine;
        engine.quotes["IBM"].last = 7;
        FakeLocator locator(&engine);
        locator.present = false;
        if (c.diesAfterItsName) {
            locator.createStarts = true;
            engine.transportFailure = RPC_E_DISCONNECTED;
        } else {
            locator.createFailure = CO_E_SERVER_EXEC_FAILURE;
        }
        ScopedLocator scoped(&locator);
        RecordedBoxes boxes;
        Client client;
        // The fake clock counts in milliseconds, and each pass below moves it on by 500.
        std::uint64_t now = 5000000;
        client.m_Engine.SetClock([&now] { return now; });
        EXPECT_FALSE(client.ConnectEngine());
        ASSERT_EQ(locator.createCalls, 1);
        EXPECT_TRUE(client.m_Engine.IsEngineLost());
        EXPECT_FALSE(client.m_Engine.IsEngineFailing()) << "one start that failed";
        // For the program that dies after taking its place, presence is cleared after each start,
        // so the next look does not find it.
        const auto died = [&] {
            // A started engine that died is no longer on the bus.
            if (c.diesAfterItsName)
                locator.present = false;
        };
        died();

        // Six minutes of the worker's passes, one every half second (its timer, and edits):
        // every pass looks for the engine, the program is started only after its pause.
        std::vector<std::uint64_t> startedAt{now};
        const int finds = locator.findCalls;
        // 720 passes of 500 ms make 360 s. The starts come 3, 6, 12, 24 and 48 s apart, then every
        // 60 s: 93 s plus four times 60 s makes 333 s. A fifth 60 s pause would end at 393 s, past
        // the 360 s, so nine pauses are expected.
        for (int pass = 0; pass < 6 * 120; ++pass) {
            now += 500;
            const int creates = locator.createCalls;
            client.m_Engine.BeginPass();
            client.m_Engine.EndPass();
            died();
            if (locator.createCalls != creates)
                startedAt.push_back(now);
            EXPECT_TRUE(client.m_Engine.IsEngineLost());
            // The driver counts as failing once a second start has been made, that is, after a
            // restart.
            EXPECT_EQ(client.m_Engine.IsEngineFailing(), startedAt.size() >= 2) << pass;
        }
        // Every pass looks for the engine exactly once, whether or not its pause allows a start.
        EXPECT_EQ(locator.findCalls, finds + 6 * 120);
        std::vector<std::uint64_t> pauses;
        for (size_t i = 1; i < startedAt.size(); ++i)
            pauses.push_back(startedAt[i] - startedAt[i - 1]);
        EXPECT_EQ(pauses, (std::vector<std::uint64_t>{3000, 6000, 12000, 24000, 48000, 60000, 60000,
                                                      60000, 60000}));
        EXPECT_EQ(client.m_Engine.GetRestartPauseMs(), 60000u);
        if (!c.diesAfterItsName) {
            EXPECT_EQ(locator.endCalls, static_cast<int>(startedAt.size()))
                << "every start that never took its place is ended";
            // The only box is the one from the first ConnectEngine; the restarts of later passes
            // show none.
            EXPECT_EQ(boxes.Count(), 1u) << "the box of the program's start only";
        } else {
            EXPECT_EQ(boxes.Count(), 0u);
        }

        // An engine that appears meanwhile is found at the next pass, pause or not; once it
        // served a pass, the count starts over.
        locator.present = true;
        engine.transportFailure = S_OK;
        const int creates = locator.createCalls;
        now += 500;
        // An engine that is present is found without a new start, even inside a pause. Once it has
        // served a pass, the count of unproven starts goes back to 0.
        client.m_Engine.BeginPass();
        EXPECT_FALSE(client.m_Engine.IsEngineLost());
        EXPECT_FALSE(client.m_Engine.IsEngineFailing());
        client.m_Engine.EndPass();
        EXPECT_EQ(client.m_Engine.GetUnprovenStarts(), 0);
        EXPECT_EQ(locator.createCalls, creates);
        CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
        client.m_Engine.RequestData(batch);
        EXPECT_EQ(batch.GetDoubleResult(100, 0, 0, 0, 0), 7.0);

        // Lost again: its program is started at the next pass, and after that first failure
        // the pause is three seconds again.
        engine.transportFailure = RPC_E_DISCONNECTED;
        client.m_Engine.RequestData(batch);
        ASSERT_TRUE(client.m_Engine.IsEngineLost());
        locator.present = false;
        now += 500;
        client.m_Engine.BeginPass();
        died();
        EXPECT_EQ(locator.createCalls, creates + 1);
        EXPECT_EQ(client.m_Engine.GetRestartPauseMs(), 3000u);
        EXPECT_FALSE(client.m_Engine.IsEngineFailing());
    }
}
