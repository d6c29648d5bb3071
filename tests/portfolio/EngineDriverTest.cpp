#include "FakeEngine.h"
#include "portfolio/PalDataThread.h"
#include "quotes/EngineRequestBatch.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace testsupport;

namespace {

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
    EXPECT_EQ(locator.findCalls, 10);
    EXPECT_EQ(locator.createCalls, 11);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.texts[0], "VEKD Unable to create -> 80040154\n");
    EXPECT_EQ(g_pEngineMsgTarget.load(), nullptr);

    // Without an interface the data calls do nothing.
    std::string text = "in";
    double value = 5;
    EXPECT_EQ(client.m_Engine.RegisterClient("vekpallwick", &text, &value), 0);
    EXPECT_EQ(text, "in");
    CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
    client.m_Engine.RequestData(batch);
    EXPECT_EQ(engine.requests, 0);
}

TEST(EngineDriver, LivenessZeroConnectsNothingButAnswersData) {
    FakeEngine engine;
    engine.alive = 0.0;
    engine.quotes["IBM"].last = 7;
    FakeLocator locator(&engine);
    ScopedLocator scoped(&locator);
    RecordedBoxes boxes;
    Client client;
    EXPECT_FALSE(client.ConnectEngine());
    EXPECT_FALSE(client.m_Engine.IsConnected());
    EXPECT_TRUE(client.m_Engine.HasDispatch());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(g_pEngineMsgTarget.load(), nullptr) << "no hook";
    CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
    client.m_Engine.RequestData(batch);
    EXPECT_EQ(batch.GetDoubleResult(100, 0, 0, 0, 0), 7.0);
}

TEST(EngineDriver, FirstClientReceivesTheNotices) {
    FakeEngine engine;
    FakeLocator locator(&engine);
    ScopedLocator scoped(&locator);
    {
        Client first;
        ASSERT_TRUE(first.ConnectEngine());
        EXPECT_EQ(g_pEngineMsgTarget.load(), &first);
        {
            Client second;
            ASSERT_TRUE(second.ConnectEngine());
            EXPECT_EQ(g_pEngineMsgTarget.load(), &first) << "a second client is no target";
        }
        EXPECT_EQ(g_pEngineMsgTarget.load(), &first);
        locator.Notify(0);
        locator.Notify(4);
        EXPECT_EQ(first.codes, (std::vector<int>{0, 4}));
        std::string text;
        double value = 0;
        EXPECT_EQ(first.m_Engine.RegisterClient("vekpallwick", &text, &value), 0);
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
    client.m_Engine.BeginDeferErrors();
    for (int i = 0; i < 3; ++i) {
        CEngineRequestBatch batch(REQUEST_QUOTE, "IBM", "YAHOO");
        client.m_Engine.RequestData(batch);
        EXPECT_EQ(batch.GetDoubleResult(100, 0, 0, 0, 0), 0.0);
    }
    EXPECT_EQ(boxes.Count(), 0u);
    client.m_Engine.ShowDeferredErrors();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.texts[0], "FakeEngine - bad symbol");
}
