#include "portfolio/PalGridData.h"

#include "portfolio/EngineDriver.h"
#include "portfolio/PalData.h"
#include "portfolio/RowInfo.h"

#include <vector>

CPalGridData::~CPalGridData() {
    for (auto& entry : m_mapRows)
        delete entry.second;
    m_mapRows.clear();
}

CPalData* CPalGridData::AddRow(CRowInfo* pRowInfo, const std::string& strSymbol,
                               COXParserElement* pElement) {
    auto lock = Lock();
    auto* row = new CPalData(m_pOptions);
    if (pElement)
        row->LoadFromXml(strSymbol, pElement);
    else
        row->SetSymbol(strSymbol);
    const auto id = static_cast<std::uint32_t>(pRowInfo->m_nRowId);
    auto [it, inserted] = m_mapRows.emplace(id, row);
    if (!inserted) {
        // Row ids are never reused; should one come twice, the newer row replaces the older.
        delete it->second;
        it->second = row;
    }
    pRowInfo->m_pData = row;
    return row;
}

namespace {

// Rows whose requests are copied under one taking of the lock, asked without it, and whose
// answers are taken in under the next one: the lock is held for a few rows' own work at a
// time, never while the engine answers.
constexpr std::size_t kRowsPerTurn = 32;

} // namespace

void CPalGridData::DropDeletedRows() {
    for (auto it = m_mapRows.begin(); it != m_mapRows.end();) {
        if (it->second->m_bDeleted) {
            delete it->second;
            it = m_mapRows.erase(it);
        } else {
            ++it;
        }
    }
}

void CPalGridData::RefreshRows(CVEKEngineDriver& engine, const std::function<bool()>& stop,
                               std::unique_lock<std::recursive_mutex>& lock) {
    struct Pending {
        std::uint32_t id;
        CPalData* row;
        CPalDataRequest request;
        bool answered = false;
    };
    // A row is found again by its id and its object: meanwhile the user interface may have
    // deleted, replaced or moved it (a move changes only the grid's order).
    auto find = [this](std::uint32_t id, CPalData* row) {
        auto it = m_mapRows.find(id);
        return it != m_mapRows.end() && it->second == row && !row->m_bDeleted;
    };
    std::vector<std::pair<std::uint32_t, CPalData*>> order(m_mapRows.begin(), m_mapRows.end());
    std::vector<Pending> pending;
    pending.reserve(kRowsPerTurn);
    std::size_t next = 0;
    for (;;) {
        for (Pending& p : pending)
            if (find(p.id, p.row)) {
                if (p.answered)
                    p.row->RecalculateWith(p.request);
                else
                    p.row->RecalculateUnanswered();
            }
        pending.clear();
        while (next < order.size() && pending.size() < kRowsPerTurn) {
            const auto [id, row] = order[next++];
            if (!find(id, row))
                continue;
            CPalDataRequest request;
            if (row->MakeRequest(request))
                pending.push_back({id, row, std::move(request)});
            else
                row->Recalculate(nullptr);
        }
        if (pending.empty())
            return;
        // Asked to stop: the rows not yet asked about keep what they show.
        if (stop && stop())
            return;
        lock.unlock();
        for (Pending& p : pending) {
            p.request.Ask(engine);
            // A call that found the engine gone, and every one after it, has no answer.
            p.answered = !engine.IsEngineLost();
        }
        lock.lock();
    }
}

bool CPalGridData::CalculateTotals(CVEKEngineDriver* pEngine, const std::function<bool()>& stop) {
    auto lock = Lock();
    DropDeletedRows();
    if (pEngine) {
        RefreshRows(*pEngine, stop, lock);
        // Rows the user deleted while the engine answered go before summing too.
        DropDeletedRows();
    } else {
        for (auto& entry : m_mapRows)
            entry.second->Recalculate(nullptr);
    }

    double soldCost = 0, soldValue = 0, soldGain = 0, realizedValue = 0, realizedGain = 0;
    double unsoldCost = 0, unsoldValue = 0, unsoldGain = 0;
    bool anyAlert = false;

    for (const auto& entry : m_mapRows) {
        const CPalData* row = entry.second;
        if (row->HasAlert())
            anyAlert = true;
        // A row without a last price has no market value and no gain: an open position adds
        // nothing, not even its cost (the gain would no longer be value less cost); a sold
        // one adds its cost and realised values, which rest on no price.
        const bool priced = row->m_bHasPrice;
        if (row->GetSellDate() == 0) {
            if (!priced)
                continue;
            unsoldCost += row->m_dCost;
            unsoldValue += row->m_dValue;
            unsoldGain += row->m_dGain;
        } else {
            soldCost += row->m_dCost;
            if (priced) {
                soldValue += row->m_dValue;
                soldGain += row->m_dGain;
            }
            realizedValue += row->m_dRealizedValue;
            realizedGain += row->m_dRealizedGain;
        }
    }

    m_dSoldCost = soldCost;
    m_dSoldValue = soldValue;
    m_dSoldGain = soldGain;
    m_dRealizedValue = realizedValue;
    m_dRealizedGain = realizedGain;
    m_dUnsoldCost = unsoldCost;
    m_dUnsoldValue = unsoldValue;
    m_dUnsoldGain = unsoldGain;
    m_dTotalCost = soldCost + unsoldCost;
    m_dTotalValue = realizedValue + unsoldValue;
    m_dTotalGain = realizedGain + unsoldGain;

    auto percent = [](double gain, double base) { return base > 0 ? gain / base * 100.0 : 0.0; };
    m_dRealizedGainPercent = percent(realizedGain, soldCost);
    m_dSoldGainPercent = percent(soldGain, soldCost);
    m_dUnsoldGainPercent = percent(unsoldGain, unsoldCost);
    m_dTotalGainPercent = percent(m_dTotalGain, m_dTotalCost);

    const bool flipped = anyAlert != m_bAnyAlert;
    m_bAnyAlert = anyAlert;
    return flipped;
}
