/*
 * Keeps kernel objects in one process-wide table under a mutex, keyed by handle number, and keeps
 * each thread's last error in thread-local storage. OpenKernelHandle stores an object under a
 * fresh number. GetKernelObject and WaitForSingleObject look it up and hold a shared reference
 * while they use it, so a CloseHandle on another thread removes the entry without destroying an
 * object still in use. The timing calls read the monotonic clock and the kernel's thread id.
 */
#include "platform/win/WinKernel.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <unordered_map>

namespace {

// Thread-local, so one thread's failure never overwrites the error another thread is about to
// read; each thread starts at 0.
thread_local DWORD t_dwLastError = 0;

struct SHandleTable {
    std::mutex mtx;
    std::unordered_map<std::uintptr_t, std::shared_ptr<CKernelObject>> objects;
    // The counter only grows, so a closed handle's number is not handed out again and a stale
    // handle is refused.
    std::uintptr_t nNext = 4;
};

// Never destroyed: static objects may close their handles during exit.
SHandleTable& HandleTable() {
    static SHandleTable* t = new SHandleTable;
    return *t;
}

} // namespace

DWORD GetLastError() {
    return t_dwLastError;
}

void SetLastError(DWORD dwErrCode) {
    t_dwLastError = dwErrCode;
}

HANDLE OpenKernelHandle(std::shared_ptr<CKernelObject> pObject) {
    if (!pObject)
        return nullptr;
    SHandleTable& t = HandleTable();
    std::lock_guard lock(t.mtx);
    // Multiples of 4 as on the original; never null nor INVALID_HANDLE_VALUE.
    const std::uintptr_t id = t.nNext;
    t.nNext += 4;
    t.objects.emplace(id, std::move(pObject));
    return reinterpret_cast<HANDLE>(id);
}

std::shared_ptr<CKernelObject> GetKernelObject(HANDLE hObject) {
    SHandleTable& t = HandleTable();
    std::lock_guard lock(t.mtx);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(hObject));
    return it == t.objects.end() ? nullptr : it->second;
}

bool CloseHandle(HANDLE hObject) {
    std::shared_ptr<CKernelObject> object;
    {
        SHandleTable& t = HandleTable();
        std::lock_guard lock(t.mtx);
        auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(hObject));
        if (it == t.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        object = std::move(it->second);
        t.objects.erase(it);
    }
    // The object may be destroyed here, outside the table's lock: a thread object's
    // destructor can wait for its thread to finish.
    object.reset();
    return true;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    // The copied shared pointer keeps the object alive for the whole wait, even if another thread
    // closes the handle meanwhile.
    const std::shared_ptr<CKernelObject> object = GetKernelObject(hHandle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(dwMilliseconds);
}

void Sleep(DWORD dwMilliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

DWORD GetTickCount() {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // For example, tv_sec 5 and tv_nsec 250000000 give 5250 ms.
    const unsigned long long ms = static_cast<unsigned long long>(ts.tv_sec) * 1000ULL +
                                  static_cast<unsigned long long>(ts.tv_nsec) / 1000000ULL;
    // Keeps only the low 32 bits, so the count wraps to 0 every 2^32 ms.
    return static_cast<DWORD>(ms);
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(::gettid());
}
