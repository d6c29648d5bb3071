// The engine half of a row's fetch: the live quote and the historic values over the
// holding period.
#include "portfolio/PalData.h"

#include "portfolio/PalDataThread.h"
#include "quotes/BaseQuote.h"
#include "quotes/EngineRequestBatch.h"
#include "quotes/NumberHelpers.h"

#include <cmath>
#include <limits>

namespace {

// An OLE date as whole days, truncated toward zero; out-of-range dates give 0.
int WholeDays(double date) {
    const double days = std::trunc(date);
    if (!(days > std::numeric_limits<int>::min() && days < std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(days);
}

} // namespace

void CPalData::FetchFromEngine(CPalDataThread* pThread, const std::string& strSource,
                               const std::string& strHistSource, double dPreviousLast) {
    bool changed = false;
    CEngineRequestBatch live(REQUEST_QUOTE, m_strSymbol, strSource);
    pThread->m_Engine.RequestData(live);
    changed = m_pQuote->Refresh(live);

    const double last = live.GetDoubleResult(100, 0, 0, 0, 0);
    if (!(last == dPreviousLast)) {
        // A price that is neither below nor above the previous one (NaN) gives no direction.
        if (dPreviousLast != 0) {
            if (last < dPreviousLast)
                m_nTickDirection = 1;
            else if (last > dPreviousLast)
                m_nTickDirection = 2;
        }
        changed = true;
    }

    const int purchase = WholeDays(m_dDate);
    const int sell = WholeDays(m_dSellDate);
    CEngineRequestBatch hist(REQUEST_HISTORIC,
                             m_strHistoricSymbol.empty() ? m_strSymbol : m_strHistoricSymbol,
                             strHistSource);
    hist.AddRequest(300, -1, 0, 0, 0);
    static constexpr int kRangeIds[] = {321, 322, 334, 335, 336, 337, 338, 339, 344, 345, 346, 347};
    if (m_dDate != 0)
        for (int id : kRangeIds)
            hist.AddRequest(id, purchase, sell, 0, 0);
    pThread->m_Engine.RequestData(hist);

    UpdateDoubleValue(&m_dLastClose, hist.GetDoubleResult(300, -1, 0, 0, 0), &changed);
    if (m_dDate != 0) {
        struct Target {
            int id;
            double* member;
        } const targets[] = {
            {322, &m_dLowestClose},      {321, &m_dHighestClose},      {334, &m_dHighestHigh},
            {335, &m_dLowestLow},        {336, &m_dHighestHighDate},   {337, &m_dLowestLowDate},
            {338, &m_dHighestCloseDate}, {339, &m_dLowestCloseDate},   {344, &m_dHighestVolume},
            {345, &m_dLowestVolume},     {346, &m_dHighestVolumeDate}, {347, &m_dLowestVolumeDate},
        };
        for (const Target& t : targets)
            UpdateDoubleValue(t.member, hist.GetDoubleResult(t.id, purchase, sell, 0, 0), &changed);
    }
    if (changed)
        m_bFetchChanged = true;
}
