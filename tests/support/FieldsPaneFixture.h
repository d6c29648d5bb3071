// A Fields pane's list without its window, whose notices go to a queue the test reads.
#pragma once

#include "display/FieldsPropList.h"
#include "platform/win/MsgQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace testsupport {

struct FieldsPaneFixture : ::testing::Test {
    CMsgQueue queue;
    std::vector<UINT> posted;
    CFieldsPropList pane;
    CBCGPWndHost host;

    void SetUp() override {
        queue.SetHandler([this](const MSG& m) { posted.push_back(m.message); });
        ASSERT_TRUE(pane.CreateList(&host));
        pane.SetNotifyWnd(queue.GetSafeHwnd());
    }

    // The notices posted since the last call, in order.
    std::vector<UINT> Posted() {
        queue.Pump();
        auto out = posted;
        posted.clear();
        return out;
    }

    CBCGPProp* Cell(int id) {
        CBCGPProp* p = pane.FindCell(id);
        EXPECT_NE(p, nullptr) << id;
        return p;
    }
};

} // namespace testsupport
