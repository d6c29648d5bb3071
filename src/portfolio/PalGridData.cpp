#include "portfolio/PalGridData.h"

#include "portfolio/PalData.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/RowInfo.h"

CPalGridData::~CPalGridData() {
    for (auto& entry : m_mapRows)
        delete entry.second;
    m_mapRows.clear();
}

CPalData* CPalGridData::AddRow(CRowInfo* pRowInfo, const std::string& strSymbol,
                               COXParserElement* pElement) {
    auto lock = Lock();
    auto* row = new CPalData;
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

void CPalGridData::CalculateTotals(CPalDataThread* pThread) {
    auto lock = Lock();
    double soldCost = 0, soldValue = 0, soldGain = 0, realizedValue = 0, realizedGain = 0;
    double unsoldCost = 0, unsoldValue = 0, unsoldGain = 0;
    bool anyAlert = false;

    for (auto it = m_mapRows.begin(); it != m_mapRows.end();) {
        CPalData* row = it->second;
        if (row->m_bDeleted) {
            delete row;
            it = m_mapRows.erase(it);
            continue;
        }
        row->Recalculate(pThread);
        if (row->HasAlert())
            anyAlert = true;
        if (row->m_dSellDate == 0) {
            unsoldCost += row->m_dCost;
            unsoldValue += row->m_dValue;
            unsoldGain += row->m_dGain;
        } else {
            soldCost += row->m_dCost;
            soldValue += row->m_dValue;
            soldGain += row->m_dGain;
            realizedValue += row->m_dRealizedValue;
            realizedGain += row->m_dRealizedGain;
        }
        ++it;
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

    if (anyAlert != m_bAnyAlert) {
        m_bAnyAlert = anyAlert;
        if (pThread)
            PostMessage(pThread->GetNotifyWnd(), WM_PFOLIO_ALERTCHANGED, m_nId, anyAlert ? 1 : 0);
    }
}
