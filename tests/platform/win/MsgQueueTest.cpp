/*
 * Exercises CMsgQueue, whose handle accepts PostMessage from any thread and whose handler runs on
 * the thread that waits or pumps. CRecordingQueue stores each delivered MSG with the id of the
 * thread that handled it, so the tests can check order, content and thread. Other tests cover
 * which messages one Pump delivers, posts to destroyed, null or unknown targets, a worker racing a
 * destruction, and WaitFor's predicate and timeout.
 */
#include "platform/win/MsgQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The Pump test posts WM_TEST + 1 from inside the handler, to tell the follow-up message apart
// from the first.
constexpr UINT WM_TEST = WM_USER + 1;

// A queue whose handler records every message it gets and the thread it got it on.
struct CRecordingQueue {
    std::vector<MSG> got;
    std::vector<std::thread::id> threads;
    // got and threads are declared before queue, so they already exist when the handler is bound
    // and are destroyed only after the queue.
    CMsgQueue queue{[this](const MSG& m) {
        got.push_back(m);
        threads.push_back(std::this_thread::get_id());
    }};
};

} // namespace

TEST(MsgQueue, MessagesFromAWorkerArriveInOrderOnThePumpingThread) {
    CRecordingQueue r;
    const HWND hWnd = r.queue.GetSafeHwnd();
    std::thread worker([hWnd] {
        for (WPARAM i = 0; i < 100; ++i)
            EXPECT_TRUE(PostMessage(hWnd, WM_TEST, i, -static_cast<LPARAM>(i)));
    });
    // The worker only posts, and the handler calls land on this thread while it waits for 100
    // deliveries or 10000 ms.
    EXPECT_TRUE(r.queue.WaitForDelivered(100, 10000));
    worker.join();
    ASSERT_EQ(r.got.size(), 100u);
    for (size_t i = 0; i < r.got.size(); ++i) {
        EXPECT_EQ(r.got[i].hwnd, hWnd);
        EXPECT_EQ(r.got[i].message, WM_TEST);
        EXPECT_EQ(r.got[i].wParam, i);
        // The negated index checks that a signed LPARAM arrives unchanged, e.g. i = 3 must come
        // back as -3.
        EXPECT_EQ(r.got[i].lParam, -static_cast<LPARAM>(i));
        EXPECT_EQ(r.threads[i], std::this_thread::get_id());
    }
}

TEST(MsgQueue, SeveralPostersKeepTheirOwnOrder) {
    CRecordingQueue r;
    constexpr int kPosters = 4, kEach = 250;
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        // Each poster puts its index in wParam and a running count in lParam; messages from
        // different posters may interleave freely.
        posters.emplace_back([&r, p] {
            for (int i = 0; i < kEach; ++i)
                PostMessage(&r.queue, WM_TEST, static_cast<WPARAM>(p), i);
        });
    }
    EXPECT_TRUE(r.queue.WaitForDelivered(kPosters * kEach, 10000));
    for (auto& t : posters)
        t.join();
    std::vector<LPARAM> last(kPosters, -1);
    for (const MSG& m : r.got) {
        // Per poster, lParam must rise by exactly one; last starts at -1 so the first expected
        // value is 0, e.g. 0,1,2 from poster 2 passes but 0,2 fails.
        EXPECT_EQ(m.lParam, last[m.wParam] + 1);
        last[m.wParam] = m.lParam;
    }
    EXPECT_EQ(r.got.size(), static_cast<size_t>(kPosters * kEach));
}

TEST(MsgQueue, PumpDeliversWhatWaitedWhenItWasCalled) {
    CMsgQueue queue;
    int handled = 0;
    queue.SetHandler([&](const MSG& m) {
        ++handled;
        if (m.message == WM_TEST) // a handler may post: it is not re-entered
            PostMessage(&queue, WM_TEST + 1, 0, 0);
    });
    EXPECT_EQ(queue.Pump(), 0u);
    PostMessage(&queue, WM_TEST, 0, 0);
    EXPECT_EQ(queue.GetPendingCount(), 1u);
    // Pump handles only what was pending when it was called, so the message the handler posted
    // stays pending until the second Pump.
    EXPECT_EQ(queue.Pump(), 1u);
    EXPECT_EQ(queue.GetPendingCount(), 1u);
    EXPECT_EQ(queue.Pump(), 1u);
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(queue.GetDeliveredCount(), 2u);
}

TEST(MsgQueue, PostsToAGoneOrMissingTargetFail) {
    EXPECT_FALSE(PostMessage(nullptr, WM_TEST, 0, 0));
    EXPECT_FALSE(PostMessage(static_cast<HWND>(nullptr), WM_TEST, 0, 0));
    EXPECT_FALSE(PostMessage(static_cast<CMsgTarget*>(nullptr), WM_TEST, 0, 0));
    // A handle value that no queue was ever given is not a window.
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(std::uintptr_t{12345})));

    HWND old = nullptr;
    {
        CMsgQueue queue;
        old = queue.GetSafeHwnd();
        EXPECT_TRUE(IsWindow(old));
        EXPECT_TRUE(PostMessage(old, WM_TEST, 0, 0));
    }
    // Destroying the queue at the end of its scope invalidates the handle, and posts to it fail
    // from then on.
    EXPECT_FALSE(IsWindow(old));
    EXPECT_FALSE(PostMessage(old, WM_TEST, 0, 0));
    // A newer target never answers to an old handle.
    CMsgQueue next;
    EXPECT_NE(next.GetSafeHwnd(), old);
    EXPECT_FALSE(PostMessage(old, WM_TEST, 0, 0));
    EXPECT_EQ(next.GetPendingCount(), 0u);
}

TEST(MsgQueue, ATargetDestroyedWhileAWorkerPostsIsNeverTouchedAfterwards) {
    for (int round = 0; round < 200; ++round) {
        auto queue = std::make_unique<CMsgQueue>();
        const HWND hWnd = queue->GetSafeHwnd();
        std::atomic<bool> gone{false};
        std::atomic<int> lateSuccesses{0};
        // gone is set only after reset returns, so a post that succeeds after the worker already
        // read gone as true would mean the destroyed target still accepted it.
        std::thread worker([&] {
            for (int i = 0; i < 2000; ++i) {
                const bool wasGone = gone.load();
                if (PostMessage(hWnd, WM_TEST, 0, i) && wasGone)
                    ++lateSuccesses;
            }
        });
        std::this_thread::yield();
        queue.reset();
        gone = true;
        worker.join();
        EXPECT_EQ(lateSuccesses.load(), 0);
    }
}

TEST(MsgQueue, WaitForSeesConditionsBeyondMessagesAndTimesOut) {
    CMsgQueue queue;
    std::atomic<bool> flag{false};
    std::thread setter([&] { flag = true; });
    // WaitFor returns true once the predicate holds, even when no message arrives.
    EXPECT_TRUE(queue.WaitFor([&] { return flag.load(); }, 10000));
    setter.join();
    // A predicate that never holds gives false at the timeout, and a zero timeout with nothing
    // delivered fails at once.
    EXPECT_FALSE(queue.WaitFor([] { return false; }, 30));
    EXPECT_FALSE(queue.WaitForDelivered(1, 0));
}
