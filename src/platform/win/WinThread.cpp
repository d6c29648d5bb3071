#include "platform/win/WinThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

// The kernel side of a thread: its start gate, its end, and the std::thread itself.
class CWinThreadObject : public CKernelObject {
public:
    ~CWinThreadObject() override {
        // The last reference may go on the thread itself (its object auto-deleted): it
        // cannot join itself, and ends right after.
        if (m_thread.joinable()) {
            if (m_thread.get_id() == std::this_thread::get_id())
                m_thread.detach();
            else
                m_thread.join();
        }
    }

    DWORD Wait(DWORD dwMilliseconds) override {
        std::unique_lock lock(m_mtx);
        auto finished = [this] { return m_bFinished; };
        if (dwMilliseconds == INFINITE)
            m_cv.wait(lock, finished);
        else if (!m_cv.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), finished))
            return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }

    // Creator: keeps the thread and waits until it has told its id.
    DWORD Attach(std::thread thread) {
        std::unique_lock lock(m_mtx);
        m_thread = std::move(thread);
        m_cv.wait(lock, [this] { return m_bIdKnown; });
        return m_nThreadId;
    }

    // Thread: tells its id, then waits to be resumed; false when it must end unstarted.
    bool Start() {
        std::unique_lock lock(m_mtx);
        m_nThreadId = GetCurrentThreadId();
        m_bIdKnown = true;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_nSuspendCount == 0 || m_bCancelled; });
        return !m_bCancelled;
    }

    void Finish(DWORD dwExitCode) {
        std::lock_guard lock(m_mtx);
        m_dwExitCode = dwExitCode;
        m_bFinished = true;
        m_cv.notify_all();
    }

    DWORD Resume() {
        std::lock_guard lock(m_mtx);
        const DWORD previous = m_nSuspendCount;
        if (m_nSuspendCount > 0 && --m_nSuspendCount == 0)
            m_cv.notify_all();
        return previous;
    }

    // A thread that never got to run ends without running.
    void CancelIfSuspended() {
        std::lock_guard lock(m_mtx);
        if (m_nSuspendCount > 0) {
            m_bCancelled = true;
            m_cv.notify_all();
        }
    }

    DWORD GetExitCode() {
        std::lock_guard lock(m_mtx);
        return m_bFinished ? m_dwExitCode : STILL_ACTIVE;
    }

    bool IsCallingThread() {
        std::lock_guard lock(m_mtx);
        return m_nThreadId == GetCurrentThreadId();
    }

private:
    std::mutex m_mtx;
    std::condition_variable m_cv;
    std::thread m_thread;
    DWORD m_nThreadId = 0;
    bool m_bIdKnown = false;
    // Every thread starts held; CreateThread lets it go unless asked to keep it suspended.
    DWORD m_nSuspendCount = 1;
    bool m_bCancelled = false;
    bool m_bFinished = false;
    DWORD m_dwExitCode = STILL_ACTIVE;
};

namespace {

std::shared_ptr<CWinThreadObject> ThreadObject(HANDLE hThread) {
    return std::dynamic_pointer_cast<CWinThreadObject>(GetKernelObject(hThread));
}

} // namespace

CWinThread::CWinThread() = default;

CWinThread::~CWinThread() {
    if (!m_hThread)
        return;
    if (const auto object = ThreadObject(m_hThread); object && !object->IsCallingThread()) {
        object->CancelIfSuspended();
        object->Wait(INFINITE);
    }
    CloseHandle(m_hThread);
}

bool CWinThread::CreateThread(DWORD dwCreateFlags, UINT /*nStackSize*/,
                              const SECURITY_ATTRIBUTES* /*lpSecurityAttrs*/) {
    if (m_hThread) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto object = std::make_shared<CWinThreadObject>();
    try {
        std::thread thread([this, object] { ThreadMain(object); });
        m_nThreadID = object->Attach(std::move(thread));
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    m_hThread = OpenKernelHandle(object);
    // The members are set before the thread may read them.
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        object->Resume();
    return true;
}

DWORD CWinThread::ResumeThread() {
    const auto object = ThreadObject(m_hThread);
    return object ? object->Resume() : 0xFFFFFFFFu;
}

bool CWinThread::InitInstance() {
    return true;
}

int CWinThread::Run() {
    return ExitInstance();
}

int CWinThread::ExitInstance() {
    return 0;
}

bool CWinThread::GetExitCode(DWORD* lpExitCode) const {
    return GetExitCodeThread(m_hThread, lpExitCode);
}

bool CWinThread::WaitForExit(DWORD dwMilliseconds) const {
    return m_hThread && WaitForSingleObject(m_hThread, dwMilliseconds) == WAIT_OBJECT_0;
}

void CWinThread::ThreadMain(const std::shared_ptr<CWinThreadObject>& pObject) {
    if (!pObject->Start()) {
        pObject->Finish(0);
        return;
    }
    const DWORD code = static_cast<DWORD>(InitInstance() ? Run() : ExitInstance());
    // Read before the object may go: after Finish the owner may delete it.
    if (m_bAutoDelete)
        delete this;
    pObject->Finish(code);
}

bool GetExitCodeThread(HANDLE hThread, DWORD* lpExitCode) {
    const auto object = ThreadObject(hThread);
    if (!object || !lpExitCode) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return false;
    }
    *lpExitCode = object->GetExitCode();
    return true;
}
