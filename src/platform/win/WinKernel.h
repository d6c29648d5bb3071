// Handles to kernel objects (threads, mutexes), the thread's last error, and the small
// timing calls. A HANDLE is a number looked up in a process-wide table, so a closed or
// made-up handle is refused instead of followed.
#pragma once

#include "platform/WinError.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>

using HANDLE = void*;
struct SECURITY_ATTRIBUTES;

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// The calling thread's error of the last call that sets one.
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

// The object goes when its last handle is closed (and nothing else holds it).
bool CloseHandle(HANDLE hObject);
// WAIT_OBJECT_0 once the object is signalled (a thread: it has ended), WAIT_TIMEOUT, or
// WAIT_FAILED for a handle that is not open or an object that cannot be waited for.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

void Sleep(DWORD dwMilliseconds);
// Milliseconds of a steady clock; wraps around after 49.7 days like the original.
DWORD GetTickCount();
// The kernel's id of the calling thread.
DWORD GetCurrentThreadId();

// Base of every object a HANDLE can stand for.
class CKernelObject {
public:
    virtual ~CKernelObject() = default;
    // Blocks until the object is signalled: WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
    virtual DWORD Wait(DWORD /*dwMilliseconds*/) { return WAIT_FAILED; }
};

// Puts the object into the handle table and returns its new handle.
HANDLE OpenKernelHandle(std::shared_ptr<CKernelObject> pObject);
// The object behind an open handle, or null.
std::shared_ptr<CKernelObject> GetKernelObject(HANDLE hObject);
