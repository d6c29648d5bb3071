// A deadline for a call that may never return: the test program ends with a message instead
// of hanging the run.
#pragma once

#include "support/Waits.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// While it lives, a watch: if it still lives after ms milliseconds (the tests' one deadline
// unless told), what it guards is taken to loop for ever, and the program ends at once with
// exit code 1 and "hang: <what>" on standard error. A loop on the window thread cannot be
// broken into, so the run is ended rather than left to its time limit.
class HangGuard {
public:
    explicit HangGuard(std::string what, int ms = kWaitMs)
        : m_what(std::move(what)), m_ms(ms), m_watch([this] { Watch(); }) {}
    ~HangGuard() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDone = true;
        }
        m_ended.notify_one();
        m_watch.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_ended.wait_for(lock, std::chrono::milliseconds(m_ms), [this] { return m_bDone; }))
            return;
        std::fprintf(stderr, "hang: %s did not end within %d ms\n", m_what.c_str(), m_ms);
        std::fflush(stderr);
        std::_Exit(1);
    }

    std::string m_what;
    int m_ms;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_bDone = false;
    // Last: the watch starts once everything it reads is made.
    std::thread m_watch;
};

} // namespace testsupport
