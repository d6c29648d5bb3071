// The engine half of a row's fetch: the live quote and the historic values over the
// holding period.
#include "portfolio/PalData.h"

#include "portfolio/EngineDriver.h"
#include "portfolio/PalDataOptions.h"
#include "portfolio/RowFieldTable.h"
#include "quotes/BaseQuote.h"
#include "quotes/EngineRequestBatch.h"
#include "quotes/FieldIds.h"
#include "quotes/NumberHelpers.h"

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

// The historic answers a row takes, by the row field table: the engine id and the member it
// is stored in, the last session's and the holding period's apart, each in engine id order
// (the order they are asked in).
struct SAnswer {
    int nEngineId;
    double CPalData::*pMember;
};
struct SHistoricAnswers {
    std::vector<SAnswer> lastSession;
    std::vector<SAnswer> holding;
};

const SHistoricAnswers& HistoricAnswers() {
    static const SHistoricAnswers answers = [] {
        SHistoricAnswers all;
        for (const CRowField& field : CRowFieldTable::Fields()) {
            if (field.history == ERowFieldHistory::LastSession)
                all.lastSession.push_back({field.nEngineId, field.pAnswer});
            else if (field.history == ERowFieldHistory::HoldingPeriod)
                all.holding.push_back({field.nEngineId, field.pAnswer});
        }
        for (auto* list : {&all.lastSession, &all.holding})
            std::sort(list->begin(), list->end(),
                      [](const SAnswer& x, const SAnswer& y) { return x.nEngineId < y.nEngineId; });
        return all;
    }();
    return answers;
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
    const SHistoricAnswers& answers = HistoricAnswers();
    for (const SAnswer& answer : answers.lastSession)
        m_pHist->AddRequest(answer.nEngineId, -1, 0, 0, 0);
    if (m_bRange)
        for (const SAnswer& answer : answers.holding)
            m_pHist->AddRequest(answer.nEngineId, m_nPurchase, m_nSell, 0, 0);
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
    const bool hasPrice = live.HasNumberResult(100, 0, 0, 0, 0);
    const bool hasHistory = hist.HasNumberResult(300, -1, 0, 0, 0);
    if (hasPrice != m_bHasPrice || hasHistory != m_bHasHistory)
        changed = true;
    m_bHasPrice = hasPrice;
    m_bHasHistory = hasHistory;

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

    const SHistoricAnswers& answers = HistoricAnswers();
    for (const SAnswer& answer : answers.lastSession)
        UpdateDoubleValue(&(this->*answer.pMember),
                          hist.GetDoubleResult(answer.nEngineId, -1, 0, 0, 0), &changed);
    if (answered.m_bRange) {
        const int purchase = answered.m_nPurchase;
        const int sell = answered.m_nSell;
        for (const SAnswer& answer : answers.holding)
            UpdateDoubleValue(&(this->*answer.pMember),
                              hist.GetDoubleResult(answer.nEngineId, purchase, sell, 0, 0),
                              &changed);
    }
    if (changed)
        m_bFetchChanged = true;
}
