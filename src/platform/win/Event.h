// An event: one thread waits for it, others set it. An auto-reset event lets exactly one
// wait through per signal and then resets itself; setting an event that is already set
// does nothing, so signals are not counted.
#pragma once

#include "platform/WinTypes.h"
#include "platform/win/WinKernel.h"

#include <condition_variable>
#include <mutex>

class CEvent {
public:
    explicit CEvent(bool bInitiallyOwn = false, bool bManualReset = false);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Any thread.
    bool SetEvent();
    bool ResetEvent();
    // Waits up to dwTimeout milliseconds (INFINITE: no limit) for the event; true when it
    // was signalled. An auto-reset event is reset by the wait that saw it.
    bool Lock(DWORD dwTimeout = INFINITE);
    bool Unlock() { return true; }

private:
    std::mutex m_mtx;
    std::condition_variable m_cv;
    bool m_bSignalled;
    const bool m_bManualReset;
};
