// The engine link's message boxes, shown on the user interface thread while the worker that
// raised them waits. At exit every waiting box is answered (as if closed) and later ones are
// not shown, so that a worker never waits for a loop that has stopped and the exit's wait
// for the worker always ends. No window code: the showing and the hand-over to the user
// interface thread are given to it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CEngineMessageBoxes {
public:
    // pfnShow shows one box modally (user interface thread); pfnPostToUi queues a call on
    // the user interface thread (any thread).
    CEngineMessageBoxes(std::function<void(const std::string&)> pfnShow,
                        std::function<void(std::function<void()>)> pfnPostToUi);
    ~CEngineMessageBoxes();
    CEngineMessageBoxes(const CEngineMessageBoxes&) = delete;
    CEngineMessageBoxes& operator=(const CEngineMessageBoxes&) = delete;

    // Any thread: shows the text and returns once the box is closed, or at once after
    // Close. On the user interface thread itself the box is shown directly.
    void Show(const std::string& strText);
    // User interface thread: shows the boxes waiting, oldest first.
    void ShowPending();
    // Answers every waiting box and lets no new one wait; the owner calls it when exit
    // begins.
    void Close();
    bool IsClosed() const;
    // Boxes asked for and not yet answered.
    int GetWaitingCount() const;

private:
    struct Request {
        std::string strText;
        bool bAnswered = false;
    };

    std::function<void(const std::string&)> m_pfnShow;
    std::function<void(std::function<void()>)> m_pfnPostToUi;
    std::thread::id m_uiThread;
    mutable std::mutex m_lock;
    std::condition_variable m_answered;
    std::deque<std::shared_ptr<Request>> m_waiting;
    bool m_bClosed = false;
    bool m_bShowing = false;
};
