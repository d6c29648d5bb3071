/*
 * Tests CSingleInstanceMutex, which holds a name through a lock file in XDG_RUNTIME_DIR, or under
 * /tmp with the user id added when that variable is unset or unusable. The fixture points the
 * variable at a fresh temporary folder and restores it afterwards. Child processes report whether
 * they find the name held, covering release at scope exit, after the holder is killed, and while a
 * program the holder started still runs. Further tests check how NamedMutexLockPath builds paths
 * and that a symlink or a file owned by another user is refused.
 */
#include "platform/win/SingleInstanceMutex.h"
#include "support/ChildProcess.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every fixture run gets a fresh runtime folder, so this fixed name cannot meet a lock file left
// by an earlier run.
constexpr const char* kName = "{6F1C2A3B-4D5E-4F60-8A1B-2C3D4E5F6A7B}";

using testsupport::StartChild;
using testsupport::WaitChild;

// 1 when a fresh process finds the name held, 0 when it does not.
int OtherProcessSeesItHeld(const char* name) {
    // The check runs in a separate process; the lambda's return value comes back as the status
    // WaitChild returns.
    return WaitChild(StartChild([name] {
        CSingleInstanceMutex guard(name);
        return guard.IsAnotherInstanceRunning() ? 1 : 0;
    }));
}

class SingleInstanceMutexTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_bHadRuntime = old != nullptr;
        // Whether the variable was set at all is kept apart, so TearDown can unset it again
        // instead of leaving it set to an empty string.
        m_strOldRuntime = old ? old : "";
        // The folder must exist before the variable points at it, or NamedMutexLockPath falls back
        // to /tmp.
        ASSERT_TRUE(m_tmp.Made());
        ::setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
    }
    void TearDown() override {
        if (m_bHadRuntime)
            ::setenv("XDG_RUNTIME_DIR", m_strOldRuntime.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    testsupport::TempDir m_tmp{"run"};
    // m_tmp is declared first, so it is built before m_dir reads its path.
    std::string m_dir = m_tmp.Path().string();
    bool m_bHadRuntime = false;
    std::string m_strOldRuntime;
};

} // namespace

TEST_F(SingleInstanceMutexTest, TheFirstHolderKeepsTheNameFromOthers) {
    {
        CSingleInstanceMutex first(kName);
        EXPECT_FALSE(first.IsAnotherInstanceRunning());
        // A successful first hold leaves ERROR_SUCCESS and a non-null handle.
        EXPECT_EQ(first.m_dwLastError, static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_NE(first.m_hMutex, nullptr);
        EXPECT_TRUE(std::filesystem::exists(m_dir + "/" + kName + ".lock"));

        EXPECT_EQ(OtherProcessSeesItHeld(kName), 1);
        // As with the original, a second guard in the same process finds it too.
        CSingleInstanceMutex second(kName);
        EXPECT_TRUE(second.IsAnotherInstanceRunning());
        // The same-process guard is reported with ERROR_ALREADY_EXISTS.
        EXPECT_EQ(second.m_dwLastError, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        // Another name is another mutex.
        CSingleInstanceMutex other("{00000000-0000-0000-0000-000000000000}");
        EXPECT_FALSE(other.IsAnotherInstanceRunning());
    }
    // Leaving the block destroyed all three guards, which frees the name for other processes and
    // for a new guard here.
    EXPECT_EQ(OtherProcessSeesItHeld(kName), 0);
    CSingleInstanceMutex again(kName);
    EXPECT_FALSE(again.IsAnotherInstanceRunning());
}

TEST_F(SingleInstanceMutexTest, ACrashedHolderBlocksNoLaterStart) {
    // The child writes y if it got the name and n if it found it held, then waits; a failed write
    // makes it return 2.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = StartChild([&] {
        CSingleInstanceMutex guard(kName);
        const char c = guard.IsAnotherInstanceRunning() ? 'n' : 'y';
        if (::write(ready[1], &c, 1) != 1)
            return 2;
        ::pause(); // until killed
        return 0;
    });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    {
        CSingleInstanceMutex blocked(kName);
        EXPECT_TRUE(blocked.IsAnotherInstanceRunning());
    }
    ::kill(holder, SIGKILL);
    // WaitChild reports death by a signal as 128 plus the signal number, so 128 + 9 = 137 for
    // SIGKILL.
    EXPECT_EQ(WaitChild(holder), 128 + SIGKILL);
    CSingleInstanceMutex next(kName);
    // The killed holder never ran its destructor, yet its hold ended with the process, so a new
    // guard gets the name.
    EXPECT_FALSE(next.IsAnotherInstanceRunning());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(SingleInstanceMutexTest, AProgramTheHolderStartedDoesNotKeepTheName) {
    pid_t helper = 0;
    {
        CSingleInstanceMutex guard(kName);
        ASSERT_FALSE(guard.IsAnotherInstanceRunning());
        // The pipe closes on exec: end of file tells the program has started.
        int started[2];
        ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
        helper = ::fork();
        if (helper == 0) {
            ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The parent closes its copy of the write end, so the read sees end of file once the
        // child's copy closes at exec.
        ASSERT_GT(helper, 0);
        ::close(started[1]);
        char c;
        EXPECT_EQ(::read(started[0], &c, 1), 0);
        ::close(started[0]);
    }
    // The guard is gone while the sleep program still runs; a free name shows the started program
    // does not keep the name held.
    EXPECT_EQ(OtherProcessSeesItHeld(kName), 0);
    ::kill(helper, SIGKILL);
    WaitChild(helper);
}

TEST_F(SingleInstanceMutexTest, LockFileNames) {
    // Backslashes, slashes and spaces each become an underscore, e.g. Local\{AB}/x y becomes
    // Local_{AB}_x_y.
    EXPECT_EQ(NamedMutexLockPath("Local\\{AB}/x y"), m_dir + "/Local_{AB}_x_y.lock");
    // A 300-character name is cut to its first 200 characters before .lock is appended.
    EXPECT_EQ(NamedMutexLockPath(std::string(300, 'n').c_str()),
              m_dir + "/" + std::string(200, 'n') + ".lock");
    const std::string uid = std::to_string(::getuid());
    // A relative path or a missing folder is treated like an unset variable, giving
    // /tmp/name-uid.lock, so different users get different files there.
    for (const char* unusable : {"relative/dir", "/nonexistent/run"}) {
        ::setenv("XDG_RUNTIME_DIR", unusable, 1);
        EXPECT_EQ(NamedMutexLockPath(kName), "/tmp/" + std::string(kName) + "-" + uid + ".lock");
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(NamedMutexLockPath(kName), "/tmp/" + std::string(kName) + "-" + uid + ".lock");
}

TEST_F(SingleInstanceMutexTest, AnUnusableLockFileIsNotTakenForARunningCopy) {
    const std::string path = NamedMutexLockPath(kName);
    // A link planted in the lock file's place is not followed.
    std::filesystem::create_symlink(m_dir + "/elsewhere", path);
    {
        CSingleInstanceMutex guard(kName);
        // The guard gets no handle, reports no running copy and records a nonzero error.
        EXPECT_EQ(guard.m_hMutex, nullptr);
        EXPECT_FALSE(guard.IsAnotherInstanceRunning());
        EXPECT_NE(guard.m_dwLastError, static_cast<DWORD>(ERROR_SUCCESS));
    }
    // The link's target was never created, so the guard did not open through the link.
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/elsewhere"));
    std::filesystem::remove(path);

    // Handing a file to another user needs root, so this part runs only as root.
    if (::geteuid() == 0) {
        // A file of another user could be held by them for ever.
        std::ofstream(path).put('x');
        ASSERT_EQ(::chown(path.c_str(), 12345, 12345), 0);
        CSingleInstanceMutex guard(kName);
        EXPECT_EQ(guard.m_hMutex, nullptr);
        EXPECT_FALSE(guard.IsAnotherInstanceRunning());
        EXPECT_EQ(guard.m_dwLastError, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
}

TEST_F(SingleInstanceMutexTest, WithoutARuntimeFolderTheGuardMovesToTmp) {
    ::setenv("XDG_RUNTIME_DIR", (m_dir + "/missing").c_str(), 1);
    // A name carrying the process id keeps parallel runs from sharing one /tmp file, which is
    // removed at the end since no fixture folder cleans it up.
    const std::string name = "pwk-test-" + std::to_string(::getpid());
    const std::string path = NamedMutexLockPath(name.c_str());
    // rfind with position 0 returns 0 only when the path starts with /tmp/.
    EXPECT_EQ(path.rfind("/tmp/", 0), 0u);
    {
        CSingleInstanceMutex guard(name.c_str());
        EXPECT_NE(guard.m_hMutex, nullptr);
        EXPECT_FALSE(guard.IsAnotherInstanceRunning());
        EXPECT_EQ(OtherProcessSeesItHeld(name.c_str()), 1);
    }
    std::filesystem::remove(path);
}
