// What the tests of the built program share (the program runs as a separate process, driven
// from outside over X; the tests, by feature, are Program<Feature>GuiTest.cpp): the fixture
// with the program's private home, and its windows found by their titles.
#pragma once

#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

// A program that is to end: the deadline only catches one that hangs. A busy machine, and a
// sanitizer's checks at the end, can make a plain end take many seconds.
inline constexpr int kProgramEnds = 120000;

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(ProgramPath())) << ProgramPath();
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the test command's X server";
    }
    // Ends the program through its File menu; its exit code.
    static int ExitFromMenu(CProgram& program, const CWindow& w) {
        MenuKeys(w, "alt+f", "x");
        return program.Wait(kProgramEnds);
    }

    CProgramHome m_home;
};

// A box of the program over its main window: a visible window other than w.
inline bool WaitForBox(const CWindow& w, CWindow& box, int ms = kWaitMs) {
    return WaitFor(
        NoLoop{},
        [&] {
            for (const CWindow& v : VisibleWindows())
                if (v.id != w.id && v.name == "vekPallwick") {
                    box = v;
                    return true;
                }
            return false;
        },
        ms);
}

// A visible window of the program whose title holds the text.
inline bool WaitForWindowNamed(const std::string& text, CWindow& found, int ms = kWaitMs) {
    return WaitFor(
        NoLoop{},
        [&] {
            for (const CWindow& v : VisibleWindows())
                if (v.name.find(text) != std::string::npos) {
                    found = v;
                    return true;
                }
            return false;
        },
        ms);
}

} // namespace testsupport
