// The engine half of a row's fetch: the live quote and the historic values over the
// holding period.
#include "portfolio/PalData.h"

#include "portfolio/EngineDriver.h"
#include "portfolio/PalDataOptions.h"
#include "portfolio/RowFieldTable.h"
#include "quotes/BaseQuote.h"
#include "quotes/EngineRequestBatch.h"
#include "quotes/FieldIds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// An OLE date as whole days, truncated toward zero; out-of-range dates give 0.
int WholeDays(double date) {
    const double days = std::trunc(date);
    if (!(days > std::numeric_limits<int>::min() && days < std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(days);
}

// The row fields the historic batch answers, by the row field table: the last session's first,
// then those over the holding period, each in engine id order (the order they are asked in).
const std::vector<const CRowField*>& HistoricFields() {
    static const std::vector<const CRowField*> fields = [] {
        std::vector<const CRowField*> list;
        for (const CRowField& field : CRowFieldTable::Fields())
            if (field.history != ERowFieldHistory::None)
                list.push_back(&field);
        std::sort(list.begin(), list.end(), [](const CRowField* a, const CRowField* b) {
            const bool aLast = a->history == ERowFieldHistory::LastSession;
            const bool bLast = b->history == ERowFieldHistory::LastSession;
            return aLast != bLast ? aLast : a->nEngineId < b->nEngineId;
        });
        return list;
    }();
    return fields;
}

} // namespace

CPalDataRequest::CPalDataRequest() = default;
CPalDataRequest::~CPalDataRequest() = default;
CPalDataRequest::CPalDataRequest(CPalDataRequest&&) noexcept = default;
CPalDataRequest& CPalDataRequest::operator=(CPalDataRequest&&) noexcept = default;

bool CPalDataRequest::SameAs(const CPalDataRequest& other) const {
    return m_strSymbol == other.m_strSymbol && m_strSource == other.m_strSource &&
           m_strHistSymbol == other.m_strHistSymbol && m_strHistSource == other.m_strHistSource &&
           m_bRange == other.m_bRange && m_nPurchase == other.m_nPurchase &&
           m_nSell == other.m_nSell;
}

void CPalDataRequest::Ask(CVEKEngineDriver& engine) {
    m_pLive = std::make_unique<CEngineRequestBatch>(REQUEST_QUOTE, m_strSymbol, m_strSource);
    engine.RequestData(*m_pLive);
    m_pHist =
        std::make_unique<CEngineRequestBatch>(REQUEST_HISTORIC, m_strHistSymbol, m_strHistSource);
    for (const CRowField* field : HistoricFields()) {
        if (field->history == ERowFieldHistory::LastSession)
            m_pHist->AddRequest(field->nEngineId, -1, 0, 0, 0);
        else if (m_bRange)
            m_pHist->AddRequest(field->nEngineId, m_nPurchase, m_nSell, 0, 0);
    }
    engine.RequestData(*m_pHist);
}

bool CPalData::MakeRequest(CPalDataRequest& request) const {
    return MakeRequest(request, *Options());
}

bool CPalData::MakeRequest(CPalDataRequest& request, const CPalDataOptions& options) const {
    // Both default names are read at every fetch; the row's own members stay empty.
    request.m_strHistSource =
        m_strHistoricSource.empty() ? options.m_strDefaultHistSource : m_strHistoricSource;
    request.m_strSource = m_strSource.empty() ? options.m_strDefaultSource : m_strSource;
    if (m_strSymbol.empty())
        return false;
    request.m_strSymbol = m_strSymbol;
    request.m_strHistSymbol = m_strHistoricSymbol.empty() ? m_strSymbol : m_strHistoricSymbol;
    request.m_bRange = m_dDate != 0;
    request.m_nPurchase = WholeDays(m_dDate);
    request.m_nSell = WholeDays(m_dSellDate);
    return true;
}

bool CPalData::RecalculateWith(const CPalDataRequest& answered) {
    const std::shared_ptr<const CPalDataOptions> options = Options();
    CPalDataRequest now;
    if (!answered.m_pLive || !answered.m_pHist || !MakeRequest(now, *options) ||
        !now.SameAs(answered))
        return Recalculate(nullptr);
    const double previousLast = PrepareQuote(now.m_strSource, *options);
    TakeAnswers(answered, previousLast);
    if (m_bStale)
        m_bFetchChanged = true;
    m_bStale = false;
    m_bAnswered = true;
    return Calculate();
}

bool CPalData::RecalculateUnanswered() {
    // No answer is not a price of 0: the quote record keeps the last values.
    if (!m_bStale)
        m_bFetchChanged = true;
    m_bStale = true;
    return Recalculate(nullptr);
}

void CPalData::TakeAnswers(const CPalDataRequest& answered, double dPreviousLast) {
    const CEngineRequestBatch& live = *answered.m_pLive;
    const CEngineRequestBatch& hist = *answered.m_pHist;
    bool changed = m_pQuote->Refresh(live);

    const double last = live.GetDoubleResult(FID_LAST_PRICE, 0, 0, 0, 0);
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

    for (const CRowField* field : HistoricFields()) {
        double value = 0.0;
        if (field->history == ERowFieldHistory::LastSession)
            value = hist.GetDoubleResult(field->nEngineId, -1, 0, 0, 0);
        else if (answered.m_bRange)
            value = hist.GetDoubleResult(field->nEngineId, answered.m_nPurchase, answered.m_nSell,
                                         0, 0);
        else
            continue;
        if (!(field->pfnGetNumber(*this) == value)) {
            field->pfnPutNumber(*this, value);
            changed = true;
        }
    }
    if (changed)
        m_bFetchChanged = true;
}
