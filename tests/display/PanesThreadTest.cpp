// The panes against the worker's totals pass: the Fields pane reads and writes its row, and
// the Summary pane reads the totals, only under the row set's lock (run under
// ThreadSanitizer).
#include "display/FieldsPropList.h"
#include "display/TotalsPropList.h"
#include "display/kwProp.h"
#include "platform/win/MsgQueue.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"
#include "portfolio/RowInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

TEST(PanesThread, EditsRefreshesAndTotalsRunBesideThePass) {
    CPalGridData data;
    std::vector<CRowInfo> links(6);
    std::vector<CPalData*> rows;
    for (size_t i = 0; i < links.size(); ++i) {
        links[i].m_nRowId = static_cast<int>(i) + 1;
        rows.push_back(data.AddRow(&links[i], i % 2 ? "ACME" : "BLUE", nullptr));
        // Priced, as a pass with the engine's answers leaves a row: its cost counts.
        rows.back()->m_bHasPrice = true;
    }
    CMsgQueue queue;
    CBCGPWndHost host;
    CFieldsPropList fields;
    CTotalsPropList totals;
    ASSERT_TRUE(fields.CreateList(&host));
    ASSERT_TRUE(totals.CreateList(&host));
    fields.SetNotifyWnd(queue.GetSafeHwnd());

    std::atomic<bool> stop{false};
    std::thread pass([&] {
        while (!stop) {
            data.CalculateTotals(nullptr);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    CBCGPProp* qty = fields.FindCell(1004);
    CBCGPProp* price = fields.FindCell(1003);
    for (int i = 0; i < 120; ++i) {
        CPalData* row = rows[static_cast<size_t>(i) % rows.size()];
        fields.ShowRow(row, &data);
        CBCGPProp* cell = (i / 6) % 2 ? qty : price;
        ASSERT_TRUE(fields.GetPropList().EditItem(cell));
        ASSERT_TRUE(cell->SetEditText(std::to_string(i + 1)));
        // The same row again, as after a pass, with the edit open.
        fields.ShowRow(row, &data);
        ASSERT_TRUE(fields.GetPropList().EndEditItem(true));
        totals.UpdateTotals(data);
        queue.Pump();
    }
    stop = true;
    pass.join();
    data.CalculateTotals(nullptr);
    totals.UpdateTotals(data);
    auto lock = data.Lock();
    EXPECT_EQ(totals.GetTotalItem(0)->GetValue().dblVal, data.m_dTotalCost);
    EXPECT_GT(data.m_dTotalCost, 0);
    EXPECT_EQ(queue.GetDeliveredCount(), 240u);
}
