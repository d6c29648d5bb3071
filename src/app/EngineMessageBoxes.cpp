/*
 * Carries a message box from a worker thread to the user interface thread and blocks the worker
 * until the box is answered. Show queues a shared Request under m_lock and posts ShowPending,
 * which shows queued texts one at a time with the lock released and wakes every waiter after each.
 * Close answers everything queued and refuses new requests. The thread that constructs the object
 * is taken as the user interface thread.
 */
#include "app/EngineMessageBoxes.h"

CEngineMessageBoxes::CEngineMessageBoxes(std::function<void(const std::string&)> pfnShow,
                                         std::function<void(std::function<void()>)> pfnPostToUi)
    : m_pfnShow(std::move(pfnShow)), m_pfnPostToUi(std::move(pfnPostToUi)),
      m_uiThread(std::this_thread::get_id()) {}

CEngineMessageBoxes::~CEngineMessageBoxes() {
    Close();
}

void CEngineMessageBoxes::Show(const std::string& strText) {
    if (std::this_thread::get_id() == m_uiThread) {
        if (!IsClosed())
            m_pfnShow(strText);
        return;
    }
    auto request = std::make_shared<Request>();
    request->strText = strText;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bClosed)
            return;
        m_waiting.push_back(request);
    }
    // No lock held: the poster may run the call at once.
    m_pfnPostToUi([this] { ShowPending(); });
    std::unique_lock<std::mutex> lock(m_lock);
    // The predicate reads bAnswered under m_lock, so an answer that ShowPending or Close gives
    // before this wait starts is not missed.
    m_answered.wait(lock, [&] { return request->bAnswered; });
}

void CEngineMessageBoxes::ShowPending() {
    std::unique_lock<std::mutex> lock(m_lock);
    // A box shown from inside another box's loop would stack them; the outer call goes on.
    if (m_bShowing)
        return;
    m_bShowing = true;
    // Each posted call may find the queue already emptied by an earlier call; it then shows
    // nothing.
    while (!m_bClosed && !m_waiting.empty()) {
        std::shared_ptr<Request> request = m_waiting.front();
        lock.unlock();
        m_pfnShow(request->strText);
        lock.lock();
        // Close may have cleared the queue while this box was up, so the request is popped only if
        // it is still at the front; it is marked answered either way.
        if (!m_waiting.empty() && m_waiting.front() == request)
            m_waiting.pop_front();
        request->bAnswered = true;
        m_answered.notify_all();
    }
    m_bShowing = false;
}

void CEngineMessageBoxes::Close() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bClosed = true;
    for (auto& request : m_waiting)
        request->bAnswered = true;
    m_waiting.clear();
    m_answered.notify_all();
}

bool CEngineMessageBoxes::IsClosed() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bClosed;
}

int CEngineMessageBoxes::GetWaitingCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_waiting.size());
}
