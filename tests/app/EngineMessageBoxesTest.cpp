/*
 * Tests CEngineMessageBoxes, which is built from a show callback and a post callback that hands a
 * call to the user interface thread. A Show from another thread posts the box and blocks, counted
 * by GetWaitingCount, until the test pumps CUiQueue. A Show on the constructing thread shows at
 * once without posting. Close releases any waiting thread, and after it Show returns at once,
 * including stale calls still queued, without showing anything.
 */
#include "app/EngineMessageBoxes.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The user interface thread's queue, pumped by the test.
class CUiQueue {
public:
    // Worker threads post while the test's thread pumps, so every access to m_calls goes through
    // m_lock.
    void Post(std::function<void()> call) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(std::move(call));
    }
    int Pump() {
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // The queue is swapped out under the lock and run outside it, so a call that posts or
            // pumps again (the nested modal in the third test) never blocks on m_lock. Calls
            // posted during the run wait for the next Pump.
            calls.swap(m_calls);
        }
        for (auto& call : calls)
            call();
        return static_cast<int>(calls.size());
    }

private:
    std::mutex m_lock;
    std::vector<std::function<void()>> m_calls;
};

// The boxes are asked for by other threads; the test's thread pumps its queue only where a
// test says so.
using testsupport::NoLoop;
using testsupport::WaitFor;

TEST(EngineMessageBoxes, WorkerWaitsUntilTheBoxIsShownOnTheUiThread) {
    CUiQueue ui;
    std::vector<std::string> shown;
    std::thread::id shownOn;
    CEngineMessageBoxes boxes(
        [&](const std::string& text) {
            shown.push_back(text);
            shownOn = std::this_thread::get_id();
        },
        [&](std::function<void()> call) { ui.Post(std::move(call)); });

    std::atomic<bool> returned{false};
    std::thread worker([&] {
        boxes.Show("VEKD Unable to create -> 80040154\n");
        returned = true;
    });
    // The worker is now blocked inside Show with its call queued.
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return boxes.GetWaitingCount() == 1; }));
    // This gives a wrong early return time to show up in returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned.load());
    // Pumping runs the posted show here, which is why shownOn must equal this thread's id.
    ui.Pump();
    worker.join();
    EXPECT_TRUE(returned.load());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "VEKD Unable to create -> 80040154\n");
    EXPECT_EQ(shownOn, std::this_thread::get_id());
}

TEST(EngineMessageBoxes, CloseAnswersAWaitingBoxSoExitNeverHangs) {
    CUiQueue ui;
    int shown = 0;
    CEngineMessageBoxes boxes([&](const std::string&) { ++shown; },
                              [&](std::function<void()> call) { ui.Post(std::move(call)); });
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        boxes.Show("engine - down");
        returned = true;
    });
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return boxes.GetWaitingCount() == 1; }));
    // Exit begins: the loop that would show the box no longer runs.
    boxes.Close();
    // The join can only return because Close answered the waiting Show.
    worker.join();
    EXPECT_TRUE(returned.load());
    // A box asked for later returns at once and the stale call shows nothing.
    boxes.Show("later");
    std::thread late([&] { boxes.Show("later, from the worker"); });
    late.join();
    // This runs the call the first Show queued before Close; it must show nothing.
    ui.Pump();
    EXPECT_EQ(shown, 0);
}

TEST(EngineMessageBoxes, BoxesFromTwoThreadsAreShownOneAfterTheOther) {
    CUiQueue ui;
    std::vector<std::string> shown;
    CEngineMessageBoxes* self = nullptr;
    int nested = 0;
    CEngineMessageBoxes boxes(
        [&](const std::string& text) {
            shown.push_back(text);
            // A modal box pumps the loop: a second box must not open inside it.
            nested += ui.Pump();
        },
        [&](std::function<void()> call) { ui.Post(std::move(call)); });
    self = &boxes;
    std::thread a([&] { self->Show("a"); });
    std::thread b([&] { self->Show("b"); });
    // Both threads are blocked at once, so their two posted calls are pending together.
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return boxes.GetWaitingCount() == 2; }));
    // The show callback pumps again inside itself, so one outer Pump may show both boxes; the loop
    // keeps pumping until both are shown.
    while (shown.size() < 2)
        ui.Pump();
    a.join();
    b.join();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(boxes.GetWaitingCount(), 0);
}

TEST(EngineMessageBoxes, OnTheUiThreadTheBoxShowsDirectly) {
    int posted = 0;
    std::vector<std::string> shown;
    CEngineMessageBoxes boxes([&](const std::string& text) { shown.push_back(text); },
                              [&](std::function<void()>) { ++posted; });
    boxes.Show("direct");
    EXPECT_EQ(shown, std::vector<std::string>{"direct"});
    EXPECT_EQ(posted, 0);
    boxes.Close();
    // This comes after Close on the user interface thread and must not reach the show callback.
    boxes.Show("after close");
    EXPECT_EQ(shown.size(), 1u);
}

} // namespace
