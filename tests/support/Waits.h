// The one deadline of the tests' waits, and the wait of the tests that run no event loop.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// How long a test waits for what it checks next (a window shown, a paint counted, a value
// changed). On two busy cores, under a sanitizer, that may take many seconds; a condition
// still false after this is a hang. A wait ends as soon as its condition holds.
constexpr int kWaitMs = 60000;

// Checks cond every 100 ms until it holds (true) or ms have passed (false), without an event
// loop: for headless tests and for tests that watch another process.
inline bool WaitUntil(const std::function<bool()>& cond, int ms = kWaitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

} // namespace testsupport
