/*
 * Builds the Summary pane's total cells from a fixed table and refreshes them from a row set. Each
 * table entry pairs a caption with a pointer to one CPalGridData total. BuildProperties and
 * UpdateTotals walk the table in the same order, so the index into m_pTotalItems means the same
 * total in both. UpdateTotals reports no change until BuildProperties has run.
 */
#include "display/TotalsPropList.h"

#include "display/kwProp.h"
#include "portfolio/PalGridData.h"
#include "quotes/FieldCatalog.h"

namespace {

struct SCell {
    const char* caption;
    // A pointer to member, read as data.*total while the row set's lock is held.
    double CPalGridData::*total;
};

struct STotalsGroup {
    const char* caption;
    SCell cells[4];
    // How many of the four slots are used. The counts must add up to TOTAL_COUNT, the size of the
    // item array that both loops index.
    int count;
};

const STotalsGroup kTotalsGroups[] = {
    {"Totals (Unsold + Realized)",
     {{"Purchase Cost", &CPalGridData::m_dTotalCost},
      {"Value", &CPalGridData::m_dTotalValue},
      {"Gain/Loss", &CPalGridData::m_dTotalGain},
      {"Gain/Loss %", &CPalGridData::m_dTotalGainPercent}},
     4},
    {"Unsold",
     {{"Purchase Cost", &CPalGridData::m_dUnsoldCost},
      {"Market Value", &CPalGridData::m_dUnsoldValue},
      {"Market Gain/Loss", &CPalGridData::m_dUnsoldGain},
      {"Market Gain/Loss %", &CPalGridData::m_dUnsoldGainPercent}},
     4},
    {"Sold",
     {{"Purchase Cost", &CPalGridData::m_dSoldCost},
      {"Market Value", &CPalGridData::m_dSoldValue},
      {"Market Gain/Loss", &CPalGridData::m_dSoldGain},
      {"Market Gain/Loss %", &CPalGridData::m_dSoldGainPercent}},
     4},
    {"Realized G/L",
     {{"Realized Value", &CPalGridData::m_dRealizedValue},
      {"Realized G/L", &CPalGridData::m_dRealizedGain},
      {"Realized G/L%", &CPalGridData::m_dRealizedGainPercent}},
     3},
};

} // namespace

CTotalsPropList::CTotalsPropList() = default;

CTotalsPropList::~CTotalsPropList() = default;

bool CTotalsPropList::CreateList(CBCGPWndHost* pParent) {
    if (!m_wndPropList.Create(WS_CHILD | WS_VISIBLE, CRect(), pParent, LIST_ID))
        return false;
    BuildProperties();
    return true;
}

void CTotalsPropList::BuildProperties() {
    // The first item doubles as the built flag.
    if (m_pTotalItems[0])
        return;
    m_wndPropList.EnableHeaderCtrl(false, "Property", "Value");
    m_wndPropList.SetVSDotNetLook(true);
    const VARIANT zero = MakeDoubleVariant(0.0);
    std::vector<CBCGPProp*> groups;
    int n = 0;
    for (const STotalsGroup& g : kTotalsGroups) {
        auto* group = new CBCGPProp(g.caption, 0, false);
        for (int i = 0; i < g.count; ++i) {
            // Each cell is a number cell with two decimals (FIELDTYPE_PERCENT) and no owner, so a
            // finished edit writes into no row.
            auto* cell = new CTotalsProp(g.cells[i].caption, zero, FIELDTYPE_PERCENT, nullptr);
            m_pTotalItems[n++] = cell;
            group->AddSubItem(cell);
        }
        groups.push_back(group);
    }
    for (CBCGPProp* group : groups)
        m_wndPropList.AddProperty(group, true, true);
}

bool CTotalsPropList::UpdateTotals(const CPalGridData& data) {
    if (!m_pTotalItems[0])
        return false;
    double totals[TOTAL_COUNT];
    {
        // One read of the fifteen, so that they come from one pass.
        auto lock = data.Lock();
        // The values are copied under the lock; the cells are compared and set after it is
        // released, so cell updates do not hold the row set.
        int n = 0;
        for (const STotalsGroup& g : kTotalsGroups)
            for (int i = 0; i < g.count; ++i)
                totals[n++] = data.*(g.cells[i].total);
    }
    bool changed = false;
    for (int i = 0; i < TOTAL_COUNT; ++i)
        changed = m_pTotalItems[i]->UpdateNumber(totals[i]) || changed;
    return changed;
}

CTotalsProp* CTotalsPropList::GetTotalItem(int nIndex) const {
    // An index out of range gives null.
    return nIndex >= 0 && nIndex < TOTAL_COUNT ? m_pTotalItems[nIndex] : nullptr;
}
