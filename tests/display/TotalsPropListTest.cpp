// The Summary pane's list: fifteen read-only totals in four groups, updated only where they
// changed.
#include "display/TotalsPropList.h"
#include "display/kwProp.h"
#include "portfolio/PalGridData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fixture: each test gets a fresh pane built inside a host window, plus a CPalGridData whose
// totals a test sets before handing it to UpdateTotals.
struct SummaryPane : ::testing::Test {
    CTotalsPropList pane;
    CBCGPWndHost host;
    CPalGridData data;

    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs GetTotalItem on a list
        // that was never built.
        ASSERT_TRUE(pane.CreateList(&host));
        // Laid out, so that a changed cell asks for its repaint.
        pane.GetPropList().MoveWindow(CRect(0, 0, 300, 600));
    }

    // Collects the text each of the TOTAL_COUNT cells displays, in GetTotalItem order, which is
    // also the order of kTotals.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (int i = 0; i < CTotalsPropList::TOTAL_COUNT; ++i)
            out.push_back(pane.GetTotalItem(i)->FormatProperty());
        return out;
    }
};

// Member pointers in GetTotalItem order: Totals, Unsold, Sold, then Realized. So index 2 is
// m_dTotalGain, index 11 is m_dSoldGainPercent, and index 14 is the last realized figure.
double CPalGridData::*const kTotals[] = {
    &CPalGridData::m_dTotalCost,
    &CPalGridData::m_dTotalValue,
    &CPalGridData::m_dTotalGain,
    &CPalGridData::m_dTotalGainPercent,
    &CPalGridData::m_dUnsoldCost,
    &CPalGridData::m_dUnsoldValue,
    &CPalGridData::m_dUnsoldGain,
    &CPalGridData::m_dUnsoldGainPercent,
    &CPalGridData::m_dSoldCost,
    &CPalGridData::m_dSoldValue,
    &CPalGridData::m_dSoldGain,
    &CPalGridData::m_dSoldGainPercent,
    &CPalGridData::m_dRealizedValue,
    &CPalGridData::m_dRealizedGain,
    &CPalGridData::m_dRealizedGainPercent,
};

} // namespace

TEST_F(SummaryPane, FifteenCellsInFourGroupsShowingZero) {
    const CBCGPPropList& list = pane.GetPropList();
    EXPECT_FALSE(list.IsHeaderCtrl());
    EXPECT_TRUE(list.IsVSDotNetLook());
    ASSERT_EQ(list.GetPropertyCount(), 4);
    const struct {
        const char* caption;
        std::vector<std::string> cells;
    } expected[] = {
        {"Totals (Unsold + Realized)", {"Purchase Cost", "Value", "Gain/Loss", "Gain/Loss %"}},
        {"Unsold", {"Purchase Cost", "Market Value", "Market Gain/Loss", "Market Gain/Loss %"}},
        {"Sold", {"Purchase Cost", "Market Value", "Market Gain/Loss", "Market Gain/Loss %"}},
        {"Realized G/L", {"Realized Value", "Realized G/L", "Realized G/L%"}},
    };
    // n counts cells across all groups, and each sub-item must be GetTotalItem(n). The flat index
    // therefore runs 0-3 in Totals, 4-7 in Unsold, 8-11 in Sold and 12-14 in Realized.
    int n = 0;
    for (int g = 0; g < 4; ++g) {
        const CBCGPProp* group = list.GetProperty(g);
        EXPECT_EQ(group->GetName(), expected[g].caption);
        std::vector<std::string> names;
        for (int i = 0; i < group->GetSubItemsCount(); ++i) {
            auto* cell = dynamic_cast<CTotalsProp*>(group->GetSubItem(i));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell, pane.GetTotalItem(n++));
            names.push_back(cell->GetName());
            // Format type 2 gives two decimals, and a non-negative value gets a trailing space, as
            // "0.00 " shows.
            EXPECT_EQ(cell->GetFormatType(), 2);
            // These cells have no owner, so a finished edit has no row to write into.
            EXPECT_EQ(cell->GetOwner(), nullptr);
            EXPECT_FALSE(cell->IsAllowEdit());
            EXPECT_EQ(cell->FormatProperty(), "0.00 ");
        }
        EXPECT_EQ(names, expected[g].cells);
    }
    EXPECT_EQ(n, 15);
}

TEST_F(SummaryPane, EachCellShowsItsTotal) {
    for (int i = 0; i < 15; ++i)
        data.*kTotals[i] = 1000.0 * (i + 1) + 0.25;
    // Makes index 2 negative so that the parentheses form is checked on a real total.
    data.m_dTotalGain = -1234.5;
    // Returns true because at least one cell moved away from its starting zero.
    EXPECT_TRUE(pane.UpdateTotals(data));
    const std::vector<std::string> texts = Texts();
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(pane.GetTotalItem(i)->GetValue().dblVal, data.*kTotals[i]) << i;
    EXPECT_EQ(texts[0], "1,000.25 ");
    EXPECT_EQ(texts[2], "(1,234.50)") << "a negative overall gain";
    EXPECT_EQ(texts[14], "15,000.25 ");
}

TEST_F(SummaryPane, OnlyChangedCellsAreTouched) {
    for (int i = 0; i < 15; ++i)
        data.*kTotals[i] = i + 0.5;
    EXPECT_TRUE(pane.UpdateTotals(data));
    // A second update with identical totals must return false and leave the redraw count
    // unchanged.
    const int redraws = pane.GetPropList().GetRedrawCount();
    EXPECT_FALSE(pane.UpdateTotals(data)) << "the same totals change nothing";
    EXPECT_EQ(pane.GetPropList().GetRedrawCount(), redraws);

    // Index 11 in kTotals, so only the eleventh cell should change.
    data.m_dSoldGainPercent = 42;
    std::vector<double> before;
    for (int i = 0; i < 15; ++i)
        before.push_back(pane.GetTotalItem(i)->GetValue().dblVal);
    EXPECT_TRUE(pane.UpdateTotals(data));
    // One changed cell costs exactly one redraw.
    EXPECT_EQ(pane.GetPropList().GetRedrawCount(), redraws + 1) << "that cell alone";
    for (int i = 0; i < 15; ++i) {
        if (i != 11) {
            EXPECT_EQ(pane.GetTotalItem(i)->GetValue().dblVal, before[static_cast<size_t>(i)]);
        }
    }
    EXPECT_EQ(pane.GetTotalItem(11)->GetValue().dblVal, 42);
}

// The list opens an edit on a cell, but the cell refuses both SetEditText and PushChar. Confirming
// with EndEditItem(true) then leaves the value at 0.0 and closes the edit.
TEST_F(SummaryPane, TheCellsTakeNoEdit) {
    CTotalsProp* cell = pane.GetTotalItem(0);
    pane.GetPropList().EditItem(cell);
    EXPECT_FALSE(cell->SetEditText("5"));
    EXPECT_FALSE(cell->PushChar('5'));
    pane.GetPropList().EndEditItem(true);
    EXPECT_EQ(cell->GetValue().dblVal, 0.0);
    EXPECT_FALSE(cell->IsEditing());
}
