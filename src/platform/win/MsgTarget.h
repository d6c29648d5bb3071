// Posted messages: any thread hands a (message, wParam, lParam) triple to a target that
// lives on the user interface thread, which handles the messages in the order they were
// posted. A target is reached through its HWND, a number that stops working once the target
// is gone, so a late post from a worker fails instead of touching a destroyed object.
//
// The headless target is CMsgQueue (MsgQueue.h); the window toolkit's target queues the
// messages into its own event loop.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
struct HWND__;
using HWND = HWND__*;

constexpr UINT WM_USER = 0x0400;

class CMsgTarget {
public:
    CMsgTarget();
    virtual ~CMsgTarget();
    CMsgTarget(const CMsgTarget&) = delete;
    CMsgTarget& operator=(const CMsgTarget&) = delete;

    // Null once detached.
    HWND GetSafeHwnd() const { return m_hWnd.load(); }

    // Queues the message for the owning thread; false when it cannot be queued. Called by
    // PostMessage with the target table's lock held: it must only queue, never post or
    // detach itself.
    virtual bool Post(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    // Ends the delivery of posts to this target and waits for a post in progress. A
    // derived class calls it first thing in its destructor, before its queue goes.
    void DetachTarget();

private:
    // Read by posting threads while the owner may detach.
    std::atomic<HWND> m_hWnd;
};

// True when the message was queued; false for a null, detached or unknown target.
bool PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
bool PostMessage(CMsgTarget* pTarget, UINT message, WPARAM wParam, LPARAM lParam);
bool PostMessage(std::nullptr_t, UINT message, WPARAM wParam, LPARAM lParam);
// Whether the handle still names a target.
bool IsWindow(HWND hWnd);
