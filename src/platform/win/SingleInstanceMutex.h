// Named mutexes that tell whether another live process already holds the name, and the
// program's single-instance guard built on them.
//
// A named mutex is an exclusive flock on a lock file named after it in the user's runtime
// folder ($XDG_RUNTIME_DIR when it is a folder, else /tmp with the user id in the name). The kernel
// releases the lock when the holder's last descriptor closes, so a crashed first instance blocks no
// later start; the descriptor is closed on exec, so a program the holder starts does not
// keep the lock alive.
#pragma once

#include "platform/WinTypes.h"
#include "platform/win/WinKernel.h"

#include <string>

// Creates or opens the named mutex. GetLastError is ERROR_ALREADY_EXISTS when another
// holder (another process, or another handle of this one) has the name; the handle then
// does not hold it. Null when the lock file cannot be opened. bInitialOwner is not used:
// the first creator always holds the name until its handle is closed.
HANDLE CreateMutex(const SECURITY_ATTRIBUTES* lpMutexAttributes, bool bInitialOwner,
                   const char* lpName);
// The lock file that stands for a mutex name.
std::string NamedMutexLockPath(const char* lpName);

class CSingleInstanceMutex {
public:
    explicit CSingleInstanceMutex(const char* pszName);
    ~CSingleInstanceMutex();
    CSingleInstanceMutex(const CSingleInstanceMutex&) = delete;
    CSingleInstanceMutex& operator=(const CSingleInstanceMutex&) = delete;

    bool IsAnotherInstanceRunning() const {
        return m_dwLastError == static_cast<DWORD>(ERROR_ALREADY_EXISTS);
    }

    DWORD m_dwLastError;
    HANDLE m_hMutex;
};
