// Posted messages into the wx event loop: every post from any thread reaches the handler on
// the UI thread, in the order each thread posted; a target that has gone takes no post and
// delivers nothing it still had queued.
#include "platform/win/wx/WxMsgTarget.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/thread.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using testsupport::Settle;
using testsupport::WaitFor;

} // namespace

TEST(WxMsgTarget, PostsFromThreadsArriveOnTheUiThreadInOrder) {
    std::vector<MSG> got;
    bool allOnUiThread = true;
    CWxMsgTarget target([&](const MSG& m) {
        allOnUiThread = allOnUiThread && wxThread::IsMain();
        got.push_back(m);
    });
    const HWND hWnd = target.GetSafeHwnd();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_TRUE(IsWindow(hWnd));
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([=] {
            for (int i = 0; i < kEach; ++i)
                PostMessage(hWnd, WM_USER + 1 + static_cast<UINT>(t), static_cast<WPARAM>(i), 0);
        });
    // The UI thread posts too, while the others run.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(PostMessage(&target, WM_USER, static_cast<WPARAM>(i), -1));
    for (std::thread& t : threads)
        t.join();
    ASSERT_TRUE(WaitFor([&] { return got.size() == kThreads * kEach + 10; })) << got.size();
    EXPECT_TRUE(allOnUiThread);
    std::vector<WPARAM> next(kThreads + 1, 0);
    for (const MSG& m : got) {
        EXPECT_EQ(m.hwnd, hWnd);
        const size_t who = m.message - WM_USER;
        ASSERT_LT(who, next.size());
        EXPECT_EQ(m.wParam, next[who]++) << "in the order the thread posted";
    }
    EXPECT_EQ(next[0], 10u);
    for (int t = 1; t <= kThreads; ++t)
        EXPECT_EQ(next[static_cast<size_t>(t)], static_cast<WPARAM>(kEach));
}

TEST(WxMsgTarget, AGoneTargetTakesNoPostAndDeliversNothingQueued) {
    int delivered = 0;
    auto target = std::make_unique<CWxMsgTarget>([&](const MSG&) { ++delivered; });
    const HWND hWnd = target->GetSafeHwnd();
    EXPECT_TRUE(PostMessage(hWnd, WM_USER, 1, 0));
    EXPECT_TRUE(PostMessage(hWnd, WM_USER, 2, 0));
    target.reset(); // with two messages still queued
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_FALSE(PostMessage(hWnd, WM_USER, 3, 0));
    // Settling hands out every queued event: what the target had kept would arrive here.
    Settle();
    EXPECT_EQ(delivered, 0) << "nothing reached the destroyed target";

    // A newer target never takes the old handle's posts.
    CWxMsgTarget other([&](const MSG&) { ++delivered; });
    EXPECT_NE(other.GetSafeHwnd(), hWnd);
    EXPECT_FALSE(PostMessage(hWnd, WM_USER, 4, 0));
    EXPECT_FALSE(PostMessage(nullptr, WM_USER, 4, 0));
    Settle();
    EXPECT_EQ(delivered, 0);
}

TEST(WxMsgTarget, AWorkerPostingWhileTheTargetGoesNeverReachesIt) {
    for (int round = 0; round < 20; ++round) {
        int delivered = 0;
        auto target = std::make_unique<CWxMsgTarget>([&](const MSG&) { ++delivered; });
        const HWND hWnd = target->GetSafeHwnd();
        std::atomic<bool> started{false};
        std::atomic<int> accepted{0};
        std::thread worker([&] {
            started = true;
            for (int i = 0; i < 2000; ++i)
                if (PostMessage(hWnd, WM_USER, static_cast<WPARAM>(i), 0))
                    ++accepted;
        });
        while (!started)
            std::this_thread::yield();
        target.reset();
        worker.join();
        Settle();
        EXPECT_EQ(delivered, 0);
        EXPECT_LE(accepted.load(), 2000);
    }
}

TEST(WxMsgTarget, AHandlerMayPostAgain) {
    std::vector<WPARAM> got;
    CWxMsgTarget target;
    target.SetHandler([&](const MSG& m) {
        got.push_back(m.wParam);
        if (m.wParam < 5)
            PostMessage(&target, WM_USER, m.wParam + 1, 0);
    });
    PostMessage(&target, WM_USER, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return got.size() == 6; }));
    EXPECT_EQ(got, (std::vector<WPARAM>{0, 1, 2, 3, 4, 5}));
}

int main(int argc, char** argv) {
    return testsupport::RunWxTests(argc, argv);
}
