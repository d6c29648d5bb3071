#include "platform/win/wx/WxMsgTarget.h"

#include <wx/app.h>

namespace {

wxDEFINE_EVENT(PWK_EVT_POSTED_MESSAGE, wxThreadEvent);

} // namespace

CWxMsgTarget::CWxMsgTarget(FHandler handler) : m_handler(std::move(handler)) {
    Bind(PWK_EVT_POSTED_MESSAGE, &CWxMsgTarget::OnPosted, this);
}

CWxMsgTarget::~CWxMsgTarget() {
    // No post may start once this returns; the event handler's own destructor then drops
    // what is still queued.
    DetachTarget();
}

bool CWxMsgTarget::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!wxTheApp)
        return false;
    auto* event = new wxThreadEvent(PWK_EVT_POSTED_MESSAGE);
    event->SetPayload(MSG{GetSafeHwnd(), message, wParam, lParam});
    wxQueueEvent(this, event);
    return true;
}

void CWxMsgTarget::OnPosted(wxThreadEvent& event) {
    const MSG msg = event.GetPayload<MSG>();
    if (m_handler)
        m_handler(msg);
}
