// A message target without a window: posts from any thread wait in a queue until the
// owning thread pumps them into its handler. Tests and headless programs use it where the
// application has its window.
#pragma once

#include "platform/win/MsgTarget.h"
#include "platform/win/WinKernel.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CMsgQueue : public CMsgTarget {
public:
    using FHandler = std::function<void(const MSG&)>;

    explicit CMsgQueue(FHandler handler = {});
    ~CMsgQueue() override;

    // Set before messages are pumped; called on the pumping thread.
    void SetHandler(FHandler handler);

    bool Post(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Hands the messages waiting at the time of the call to the handler, in the order they
    // were posted, on the calling thread; messages posted meanwhile wait for the next pump.
    // Returns how many were delivered. No lock is held while the handler runs, so it may
    // post again.
    size_t Pump();
    // Pumps until pred holds or dwTimeout milliseconds have passed; pred is checked on the
    // calling thread after every pump and at least every 10 ms. True when pred holds.
    bool WaitFor(const std::function<bool()>& pred, DWORD dwTimeout);
    // Pumps until at least nCount messages have been delivered since construction.
    bool WaitForDelivered(size_t nCount, DWORD dwTimeout);

    size_t GetDeliveredCount() const { return m_nDelivered.load(); }
    size_t GetPendingCount() const;

private:
    mutable std::mutex m_mtx;
    std::condition_variable m_cv;
    std::deque<MSG> m_queue;
    FHandler m_handler;
    std::atomic<size_t> m_nDelivered{0};
};
