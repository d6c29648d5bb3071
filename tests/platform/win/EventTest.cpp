/*
 * Checks CEvent's wake-up rules. An auto-reset event lets one Lock through per signal and does not
 * count repeated sets. The constructor's first argument starts it signalled, and its second makes
 * it manual-reset. A set from another thread releases a blocked waiter.
 */
#include "platform/win/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Event, AutoResetLetsOneWaitThroughPerSignalAndDoesNotCount) {
    CEvent ev;
    EXPECT_FALSE(ev.Lock(0));
    ev.SetEvent();
    ev.SetEvent();
    ev.SetEvent();
    EXPECT_TRUE(ev.Lock(0));
    EXPECT_FALSE(ev.Lock(0)); // three sets, one wake-up
    ev.SetEvent();
    ev.ResetEvent();
    EXPECT_FALSE(ev.Lock(0));
}

TEST(Event, InitialStateAndManualReset) {
    CEvent owned(true);
    EXPECT_TRUE(owned.Lock(0));
    EXPECT_FALSE(owned.Lock(0));

    CEvent manual(false, true);
    manual.SetEvent();
    EXPECT_TRUE(manual.Lock(0));
    EXPECT_TRUE(manual.Lock(INFINITE)); // stays set
    manual.ResetEvent();
    EXPECT_FALSE(manual.Lock(5));
}

TEST(Event, ASetFromAnotherThreadWakesTheWaiter) {
    CEvent ev;
    std::atomic<bool> woke{false};
    std::thread waiter([&] { woke = ev.Lock(INFINITE); });
    ev.SetEvent();
    waiter.join();
    EXPECT_TRUE(woke.load());
    EXPECT_FALSE(ev.Lock(0)); // the waiter consumed it
}

TEST(Event, OneSignalReleasesExactlyOneOfTwoWaiters) {
    CEvent ev;
    std::atomic<int> released{0};
    auto wait = [&] {
        // The 300 ms timeout lets the waiter that got no signal give up, so both joins return and
        // released is 1 only if exactly one waiter was woken.
        if (ev.Lock(300))
            ++released;
    };
    std::thread a(wait), b(wait);
    ev.SetEvent();
    a.join();
    b.join();
    EXPECT_EQ(released.load(), 1);
}
