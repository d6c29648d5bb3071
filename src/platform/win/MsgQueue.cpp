/*
 * Post appends under the mutex and wakes waiters. Pump takes the whole queue at once and delivers
 * it without the lock. WaitFor alternates pumping, checking its predicate and sleeping on the
 * condition variable, each sleep lasting at most 10 ms.
 */
#include "platform/win/MsgQueue.h"

#include <algorithm>
#include <chrono>

CMsgQueue::CMsgQueue(FHandler handler) : m_handler(std::move(handler)) {}

CMsgQueue::~CMsgQueue() {
    DetachTarget();
}

void CMsgQueue::SetHandler(FHandler handler) {
    m_handler = std::move(handler);
}

bool CMsgQueue::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard lock(m_mtx);
        m_queue.push_back(MSG{GetSafeHwnd(), message, wParam, lParam});
    }
    m_cv.notify_all();
    return true;
}

size_t CMsgQueue::Pump() {
    std::deque<MSG> batch;
    {
        std::lock_guard lock(m_mtx);
        // The swap leaves the shared queue empty, so posts made by the handler during delivery
        // wait for the next pump.
        batch.swap(m_queue);
    }
    for (const MSG& msg : batch) {
        if (m_handler)
            m_handler(msg);
        // A message is counted even when no handler is set, so WaitForDelivered still makes
        // progress.
        ++m_nDelivered;
    }
    return batch.size();
}

bool CMsgQueue::WaitFor(const std::function<bool()>& pred, DWORD dwTimeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(dwTimeout);
    for (;;) {
        Pump();
        if (pred())
            return true;
        const auto now = Clock::now();
        // With INFINITE the deadline is never checked, and the loop only ends when pred holds.
        if (dwTimeout != INFINITE && now >= deadline)
            return false;
        // Short slices: pred may depend on more than the messages.
        auto until = now + std::chrono::milliseconds(10);
        if (dwTimeout != INFINITE)
            until = std::min(until, deadline);
        std::unique_lock lock(m_mtx);
        // A post ends the sleep early. Otherwise it ends at until, and the loop pumps and checks
        // pred again.
        m_cv.wait_until(lock, until, [this] { return !m_queue.empty(); });
    }
}

bool CMsgQueue::WaitForDelivered(size_t nCount, DWORD dwTimeout) {
    return WaitFor([&] { return GetDeliveredCount() >= nCount; }, dwTimeout);
}

size_t CMsgQueue::GetPendingCount() const {
    std::lock_guard lock(m_mtx);
    return m_queue.size();
}
