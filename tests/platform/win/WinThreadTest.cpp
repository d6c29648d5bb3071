/*
 * Tests the CWinThread lifecycle. The new thread calls InitInstance, then Run if it succeeded or
 * ExitInstance if it failed, and its exit code is the returned value; with m_bAutoDelete set, the
 * object deletes itself on that thread. CProbeThread counts these calls, and CPassThread is a
 * worker woken through an auto-reset CEvent that posts to a CMsgQueue after each pass.
 * PollExitCode busy-waits on GetExitCodeThread, so the tests can read exit codes of objects the
 * owner deletes afterwards.
 */
#include "platform/win/WinThread.h"
#include "platform/win/Event.h"
#include "platform/win/MsgQueue.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

using testsupport::QueueLoop;
using testsupport::WaitFor;

// Records what ran, and on which thread; the results are configurable.
class CProbeThread : public CWinThread {
public:
    // Records its thread and the value of given it sees, showing that a write made before
    // ResumeThread is visible here.
    bool InitInstance() override {
        initThread = GetCurrentThreadId();
        seenBeforeStart = given;
        ++inits;
        return initResult;
    }
    int Run() override {
        ++runs;
        return runResult;
    }
    int ExitInstance() override {
        ++exits;
        return exitResult;
    }

    int given = 0; // set by the owner before resuming
    int seenBeforeStart = -1;
    bool initResult = true;
    int runResult = 7, exitResult = 3;
    // Atomic because the test thread reads these counters while the thread may still write them.
    std::atomic<int> inits{0}, runs{0}, exits{0};
    DWORD initThread = 0;
};

// The shape of the refresh worker: waits on an auto-reset event, makes a pass per wake-up,
// posts after every pass, stops without a pass, and leaves deleting itself to the owner.
class CPassThread : public CWinThread {
public:
    explicit CPassThread(HWND hNotify) : m_hNotify(hNotify) {}
    void WakeUp() { m_evWake.SetEvent(); }
    void Stop() {
        m_bRunning = false;
        WakeUp();
    }
    int Run() override {
        // Cleared first thing in Run, so the object outlives its thread and the owner deletes it
        // after reading the exit code.
        m_bAutoDelete = false;
        while (m_bRunning) {
            // Auto-reset: any number of WakeUp calls since the last Lock add up to a single pass.
            m_evWake.Lock(INFINITE);
            // Stop clears m_bRunning before it signals, so the wake-up it causes ends the loop
            // without a pass or a post.
            if (!m_bRunning)
                break;
            ++m_nPasses;
            // With a gate, m_bInPass tells the test the pass has begun, and the thread blocks
            // until the gate is set.
            if (m_pPassGate) {
                m_bInPass = true;
                m_pPassGate->Lock(INFINITE);
            }
            PostMessage(m_hNotify, WM_USER + 1, 0, 0);
        }
        // Run returns ExitInstance's 42 itself, and that becomes the exit code.
        return ExitInstance();
    }
    int ExitInstance() override { return 42; }

    CEvent* m_pPassGate = nullptr;
    std::atomic<bool> m_bInPass{false};
    std::atomic<int> m_nPasses{0};

private:
    HWND m_hNotify;
    CEvent m_evWake;
    std::atomic<bool> m_bRunning{true};
};

// Polls like the application at exit: until the exit code is no longer STILL_ACTIVE.
DWORD PollExitCode(CWinThread* pThread) {
    DWORD code = STILL_ACTIVE;
    // Loops while the call fails or reports STILL_ACTIVE, sleeping 1 ms between tries.
    while (!GetExitCodeThread(pThread->m_hThread, &code) || code == STILL_ACTIVE)
        Sleep(1);
    return code;
}

} // namespace

TEST(WinThread, CreatedSuspendedItRunsOnlyAfterResumeAndSeesWhatItWasGiven) {
    CProbeThread t;
    t.m_bAutoDelete = false;
    ASSERT_TRUE(t.CreateThread(CREATE_SUSPENDED));
    EXPECT_NE(t.m_hThread, nullptr);
    EXPECT_NE(t.m_nThreadID, 0u);
    EXPECT_NE(t.m_nThreadID, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(t.GetExitCode(&code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_FALSE(t.WaitForExit(20));
    EXPECT_EQ(t.inits.load(), 0);

    t.given = 5;
    // ResumeThread returns the earlier suspend count: 1 for the first resume, 0 once the thread no
    // longer is suspended.
    EXPECT_EQ(t.ResumeThread(), 1u);
    EXPECT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.ResumeThread(), 0u);
    EXPECT_EQ(t.seenBeforeStart, 5);
    EXPECT_EQ(t.initThread, t.m_nThreadID);
    EXPECT_TRUE(t.GetExitCode(&code));
    EXPECT_EQ(code, 7u); // Run's result
    EXPECT_EQ(t.runs.load(), 1);
    // This Run does not call ExitInstance, so it never ran.
    EXPECT_EQ(t.exits.load(), 0);
    EXPECT_FALSE(t.CreateThread()); // one thread per object
}

TEST(WinThread, FailedInitInstanceEndsWithExitInstancesCode) {
    CProbeThread t;
    t.m_bAutoDelete = false;
    t.initResult = false;
    ASSERT_TRUE(t.CreateThread());
    // InitInstance returned false, so Run was skipped and ExitInstance's 3 became the exit code.
    EXPECT_EQ(PollExitCode(&t), 3u);
    EXPECT_EQ(t.runs.load(), 0);
    EXPECT_EQ(t.exits.load(), 1);
}

TEST(WinThread, TheBaseRunEndsAtOnceWithExitInstance) {
    class CPlain : public CWinThread {
    public:
        int ExitInstance() override { return 11; }
    } t;
    t.m_bAutoDelete = false;
    ASSERT_TRUE(t.CreateThread());
    EXPECT_EQ(PollExitCode(&t), 11u);
}

TEST(WinThread, AutoDeleteDeletesTheObjectOnItsThread) {
    struct CSelfDeleting : CWinThread {
        std::promise<DWORD>* pDeletedOn = nullptr;
        ~CSelfDeleting() override { pDeletedOn->set_value(GetCurrentThreadId()); }
    };
    std::promise<DWORD> deletedOn;
    // AfxBeginThread builds the object with m_bAutoDelete set; pDeletedOn must be filled in before
    // resuming, since the destructor uses it.
    auto* t = AfxBeginThread<CSelfDeleting>(0, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->m_bAutoDelete);
    t->pDeletedOn = &deletedOn;
    const DWORD id = t->m_nThreadID;
    const HANDLE h = t->m_hThread;
    t->ResumeThread();
    EXPECT_EQ(deletedOn.get_future().get(), id);
    // The base part of the object closes the handle as it goes.
    DWORD code = 0;
    int polls = 0;
    // Polls up to about 10000 times, 1 ms apart, until the handle stops answering.
    while (GetExitCodeThread(h, &code) && polls++ < 10000)
        Sleep(1);
    EXPECT_FALSE(GetExitCodeThread(h, &code));
}

TEST(WinThread, ANeverResumedThreadEndsUnstartedWhenItsObjectGoes) {
    auto* t = new CProbeThread;
    ASSERT_TRUE(t->CreateThread(CREATE_SUSPENDED));
    const HANDLE h = t->m_hThread;
    // Deleting a never-resumed object closes its handle without InitInstance ever running.
    delete t;
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(h, &code));
}

TEST(WinThread, HandleAndArgumentErrors) {
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(nullptr, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CProbeThread t;
    // Before CreateThread there is no thread: ResumeThread returns 0xFFFFFFFF and the exit-code
    // and wait calls fail.
    EXPECT_EQ(t.ResumeThread(), 0xFFFFFFFFu);
    EXPECT_FALSE(t.GetExitCode(&code));
    EXPECT_FALSE(t.WaitForExit(0));
    t.m_bAutoDelete = false;
    ASSERT_TRUE(t.CreateThread());
    EXPECT_FALSE(GetExitCodeThread(t.m_hThread, nullptr));
    EXPECT_TRUE(t.WaitForExit());
}

TEST(WinThreadWorker, StopWhileWaitingEndsWithoutAPassOrPost) {
    CMsgQueue view;
    auto* t = new CPassThread(view.GetSafeHwnd());
    ASSERT_TRUE(t->CreateThread(CREATE_SUSPENDED));
    t->ResumeThread();
    // Stop may come before the thread first reaches Lock; the event keeps the signal, so the
    // thread still wakes and ends.
    t->Stop();
    EXPECT_EQ(PollExitCode(t), 42u);
    EXPECT_EQ(t->m_nPasses.load(), 0);
    delete t;
    // No pass ran, so nothing was posted.
    EXPECT_EQ(view.Pump(), 0u);
}

TEST(WinThreadWorker, WakeUpsDuringAPassCauseExactlyOneMorePass) {
    CMsgQueue view;
    CEvent gate(false, true);
    auto* t = new CPassThread(view.GetSafeHwnd());
    t->m_pPassGate = &gate;
    ASSERT_TRUE(t->CreateThread(CREATE_SUSPENDED));
    // A wake-up before the thread runs is kept and leads to the first pass.
    t->WakeUp();
    t->ResumeThread();
    // The first pass now blocks on the gate, and the three wake-ups that follow leave the event
    // set once.
    ASSERT_TRUE(WaitFor(QueueLoop{view}, [&] { return t->m_bInPass.load(); }));
    t->WakeUp();
    t->WakeUp();
    t->WakeUp();
    gate.SetEvent(); // let every pass through from now on
    // Waiting through QueueLoop delivers the posts of both passes.
    ASSERT_TRUE(WaitFor(QueueLoop{view}, [&] { return view.GetDeliveredCount() >= 2; }));
    t->Stop();
    EXPECT_EQ(PollExitCode(t), 42u);
    // Three wake-ups during the first pass give one more pass, not three: 1 + 1 = 2.
    EXPECT_EQ(t->m_nPasses.load(), 2);
    delete t;
    // One last Pump shows no third post arrived after the thread ended.
    view.Pump();
    EXPECT_EQ(view.GetDeliveredCount(), 2u);
}
