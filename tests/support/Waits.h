// The tests' one wait and its one deadline: a test waits for the condition it checks next, and
// meanwhile turns the loop that makes it come true (the toolkit's event loop, a GLib main
// context, a message queue), or only rests when the work goes on in another thread or process.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// How long a test waits for what it checks next (a window shown, a paint counted, a value
// changed). On two busy cores, under a sanitizer, that may take many seconds; a condition
// still false after this is a hang. A wait ends as soon as its condition holds.
constexpr int kWaitMs = 60000;

// Checks cond, and until it holds (true) or ms milliseconds have passed (false) lets the loop
// turn once between two checks: loop.Turn() handles what is pending and rests a moment.
template <class Loop>
bool WaitFor(Loop&& loop, const std::function<bool()>& cond, int ms = kWaitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        loop.Turn();
    }
    return true;
}

// The toolkit's event loop on the test's thread (WxTestSupport.h), for the window tests: their
// WaitFor(cond) turns it. A test without the toolkit cannot call that form: the loop is
// declared here and known only where the toolkit is.
struct WxLoop;
template <class Loop = WxLoop> bool WaitFor(const std::function<bool()>& cond, int ms = kWaitMs) {
    return WaitFor(Loop{}, cond, ms);
}

// No loop on the test's thread: what the condition waits for happens in another thread or
// process. The rests grow from 10 to 100 ms, so that a condition soon true is seen soon and a
// long wait leaves the processor to what it waits for.
struct NoLoop {
    int restMs = 10;
    void Turn() {
        std::this_thread::sleep_for(std::chrono::milliseconds(restMs));
        restMs = std::min(2 * restMs, 100);
    }
};

// A message queue that the test's thread pumps (CMsgQueue): after a rest, the messages that
// came reach its handler, and the condition is checked right after them.
template <class Queue> struct QueueLoop {
    Queue& queue;
    void Turn() {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        queue.Pump();
    }
};
template <class Queue> QueueLoop(Queue&) -> QueueLoop<Queue>;

} // namespace testsupport
