// Posted messages to a wx event handler: PostMessage from any thread queues the message as
// an event of this target, and the UI thread's event loop hands the messages to the handler
// in the order they were posted. Destroying the target ends delivery: later posts to its
// HWND fail, and messages still queued are discarded with it. The headless target, pumped
// by hand, is CMsgQueue (platform/win/MsgQueue.h).
#pragma once

#include "platform/win/MsgQueue.h"

#include <wx/event.h>

#include <functional>

class CWxMsgTarget : public wxEvtHandler, public CMsgTarget {
public:
    using FHandler = std::function<void(const MSG&)>;

    explicit CWxMsgTarget(FHandler handler = {});
    ~CWxMsgTarget() override;

    // Set on the UI thread, before messages arrive.
    void SetHandler(FHandler handler) { m_handler = std::move(handler); }

    bool Post(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPosted(wxThreadEvent& event);

    FHandler m_handler;
};
