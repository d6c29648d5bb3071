/*
 * Tests the process-wide UI services slot. InstallUiServices swaps in a pointer and returns the
 * one it replaced; GetUiServices and HaveUiServices read that slot. The test services route
 * message boxes and column dialogs to handlers set through testsupport, and they count redraws.
 * With nothing installed, a debug build ends the program with a message, while a release build
 * answers with a windowless fallback.
 */
#include "platform/ui/UiServices.h"

#include "support/TestUiServices.h"

#include <gtest/gtest.h>

namespace {

TEST(UiServices, InstallingReturnsTheServicesItReplaces) {
    testsupport::CTestUiServices mine;
    // Test support installs its own services before main, so the replaced pointer is that object.
    CUiServices* before = InstallUiServices(&mine);
    EXPECT_EQ(before, &testsupport::TestUiServices()) << "installed before main";
    EXPECT_EQ(&GetUiServices(), &mine);
    EXPECT_TRUE(HaveUiServices());
    // Installing null hands back mine and leaves the slot empty.
    EXPECT_EQ(InstallUiServices(nullptr), &mine);
    EXPECT_FALSE(HaveUiServices());
    // The slot is empty at this point, so restoring the original returns null. Restoring also
    // keeps later tests on the test services.
    EXPECT_EQ(InstallUiServices(before), nullptr);
    EXPECT_EQ(&GetUiServices(), before);
}

TEST(UiServices, TheTestsServicesAnswerThroughTheirHandlers) {
    testsupport::CTestUiServices& services = testsupport::InstallTestUiServices();
    std::vector<std::string> hidden{"a"}, shown{"b"}, all{"a", "b"};
    // With no handler set, the dialog reports cancelled.
    EXPECT_FALSE(GetUiServices().ShowColumnDialog(&hidden, &shown, &all)) << "no dialog: cancelled";
    std::string boxText;
    testsupport::SetTestMessageBox(
        [&](const std::string& text, const std::string&, DWORD) { boxText = text; });
    testsupport::SetTestColumnDialog(
        [](std::vector<std::string>* h, std::vector<std::string>* s, std::vector<std::string>*) {
            // Swapping moves "b" into hidden, which the check below expects.
            std::swap(*h, *s);
            return true;
        });
    GetUiServices().ShowMessageBox("engine down", std::string(), 0);
    EXPECT_EQ(boxText, "engine down");
    EXPECT_TRUE(GetUiServices().ShowColumnDialog(&hidden, &shown, &all));
    EXPECT_EQ(hidden, std::vector<std::string>{"b"});
    // The count is read before and after, so redraws made earlier in the run don't matter.
    const int redraws = services.GetRedrawCount();
    GetUiServices().RedrawAll();
    EXPECT_EQ(services.GetRedrawCount(), redraws + 1);
    // Clearing the handlers keeps them from leaking into later tests.
    testsupport::SetTestMessageBox(nullptr);
    testsupport::SetTestColumnDialog(nullptr);
}

#ifndef NDEBUG
using UiServicesDeathTest = testing::Test;

TEST_F(UiServicesDeathTest, AskingAProgramThatInstalledNoneEndsItWithAMessage) {
    // The threadsafe style runs the death statement in a freshly started child process, so the
    // parent's installed services are untouched.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            InstallUiServices(nullptr);
            GetUiServices();
        },
        "the program installed none: call InstallUiServices at start");
}
#else
TEST(UiServices, AReleaseProgramThatInstalledNoneAnswersAsOneWithoutAWindow) {
    CUiServices* before = InstallUiServices(nullptr);
    // A release build returns the fallback instead of ending the program.
    CUiServices& none = GetUiServices();
    std::vector<std::string> hidden{"a"}, shown{"b"}, all{"a", "b"};
    EXPECT_FALSE(none.ShowColumnDialog(&hidden, &shown, &all));
    // On cancel, the fallback leaves the lists unchanged.
    EXPECT_EQ(shown, std::vector<std::string>{"b"});
    testing::internal::CaptureStderr();
    none.ShowMessageBox("engine down", std::string(), 0);
    // The fallback writes the message text plus a newline to stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "engine down\n");
    none.RedrawAll();
    EXPECT_EQ(none.GetNoticeContext(), nullptr);
    InstallUiServices(before);
}
#endif

} // namespace
