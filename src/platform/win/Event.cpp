/*
 * Builds the event from a flag guarded by a mutex and a condition variable. SetEvent raises the
 * flag and wakes waiters, and Lock waits for it.
 */
#include "platform/win/Event.h"

#include <chrono>

CEvent::CEvent(bool bInitiallyOwn, bool bManualReset)
    : m_bSignalled(bInitiallyOwn), m_bManualReset(bManualReset) {}

bool CEvent::SetEvent() {
    {
        std::lock_guard lock(m_mtx);
        m_bSignalled = true;
    }
    // A manual-reset event wakes every waiter, since all may pass. An auto-reset event wakes one,
    // since only one will consume the signal.
    if (m_bManualReset)
        m_cv.notify_all();
    else
        m_cv.notify_one();
    return true;
}

bool CEvent::ResetEvent() {
    std::lock_guard lock(m_mtx);
    m_bSignalled = false;
    return true;
}

bool CEvent::Lock(DWORD dwTimeout) {
    std::unique_lock lock(m_mtx);
    auto signalled = [this] { return m_bSignalled; };
    if (dwTimeout == INFINITE)
        m_cv.wait(lock, signalled);
    else if (!m_cv.wait_for(lock, std::chrono::milliseconds(dwTimeout), signalled))
        return false;
    // The flag is cleared under the same lock that saw it set, so only one waiter passes per
    // signal.
    if (!m_bManualReset)
        m_bSignalled = false;
    return true;
}
