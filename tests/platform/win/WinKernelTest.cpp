/*
 * Checks the kernel handle table. OpenKernelHandle turns a shared CKernelObject into a HANDLE that
 * GetKernelObject resolves until CloseHandle, which destroys the object once and leaves the handle
 * invalid. It also checks per-thread last error and Sleep against the tick clock.
 */
#include "platform/win/WinKernel.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
struct CCounted : CKernelObject {
    explicit CCounted(int* p) : pDestroyed(p) {}
    ~CCounted() override { ++*pDestroyed; }
    int* pDestroyed;
};
} // namespace

TEST(WinKernel, HandlesNameTheirObjectUntilClosed) {
    int destroyed = 0;
    const HANDLE h = OpenKernelHandle(std::make_shared<CCounted>(&destroyed));
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_NE(GetKernelObject(h), nullptr);
    // Objects that cannot be waited for say so.
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
    EXPECT_TRUE(CloseHandle(h));
    // The handle held the only reference, so closing it ran the destructor.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(GetKernelObject(h), nullptr);
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
    // A null object gets no handle.
    EXPECT_EQ(OpenKernelHandle(nullptr), nullptr);
}

TEST(WinKernel, LastErrorBelongsToTheThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD other = 1;
    std::thread t([&] { other = GetLastError(); });
    t.join();
    // A new thread starts with last error 0, whatever the creating thread set.
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(WinKernel, SleepWaitsAtLeastAsLongOnTheTickClock) {
    const DWORD start = GetTickCount();
    Sleep(30);
    // Unsigned subtraction stays right across a wrap of the tick count; 29 allows one tick of
    // rounding.
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - start), 29u);
    EXPECT_NE(GetCurrentThreadId(), 0u);
}
