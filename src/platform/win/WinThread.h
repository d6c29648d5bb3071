// The base of a worker thread object: the thread runs InitInstance, then Run (or, when
// InitInstance fails, ExitInstance), and ends with their result as its exit code. Created
// suspended, the thread waits for ResumeThread before calling anything, so that the owner
// can hand it what it needs first.
//
// Deleting the object: with m_bAutoDelete (the default) the thread deletes it when it ends;
// the owner must then not touch it after resuming. A thread that switches m_bAutoDelete off
// leaves that to its owner, who waits until GetExitCodeThread no longer gives STILL_ACTIVE
// (or WaitForExit) and then deletes it. The destructor itself waits for a thread that is
// still running, and a created-suspended thread that was never resumed ends without
// running.
#pragma once

#include "platform/WinTypes.h"
#include "platform/win/WinKernel.h"

#include <memory>

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;
constexpr int THREAD_PRIORITY_NORMAL = 0;

class CWinThreadObject;

class CWinThread {
public:
    CWinThread();
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Starts the thread, waiting in CREATE_SUSPENDED until ResumeThread. The stack size and
    // security attributes are not used. False (GetLastError tells why) when the thread
    // cannot be started or was started before.
    bool CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      const SECURITY_ATTRIBUTES* lpSecurityAttrs = nullptr);
    // Returns the suspend count before the call (1 lets a suspended thread run), or
    // 0xFFFFFFFF when there is no thread.
    DWORD ResumeThread();

    // On the new thread. False ends the thread with ExitInstance's result.
    virtual bool InitInstance();
    // On the new thread after InitInstance; its result is the thread's exit code. The base
    // has no message loop: it returns ExitInstance's result at once.
    virtual int Run();
    // On the new thread, last; the base returns 0.
    virtual int ExitInstance();

    // The exit code, or STILL_ACTIVE while the thread runs or waits to be resumed.
    bool GetExitCode(DWORD* lpExitCode) const;
    // Waits until the thread has ended; false on time-out or when there is no thread.
    bool WaitForExit(DWORD dwMilliseconds = INFINITE) const;

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    bool m_bAutoDelete = true;

private:
    void ThreadMain(const std::shared_ptr<CWinThreadObject>& pObject);
};

// The exit code of the thread behind the handle; STILL_ACTIVE while it runs. False for a
// handle that is not an open thread handle.
bool GetExitCodeThread(HANDLE hThread, DWORD* lpExitCode);

// Creates a TThread and starts its thread (suspended with CREATE_SUSPENDED); null, with the
// object deleted, when the thread cannot be started. The priority is not used.
template <class TThread>
TThread* AfxBeginThread(int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                        DWORD dwCreateFlags = 0,
                        const SECURITY_ATTRIBUTES* lpSecurityAttrs = nullptr) {
    (void)nPriority;
    TThread* pThread = new TThread;
    if (!pThread->CreateThread(dwCreateFlags, nStackSize, lpSecurityAttrs)) {
        delete pThread;
        return nullptr;
    }
    return pThread;
}
