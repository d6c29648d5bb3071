/*
 * Keeps one portfolio row's derived values in step with its inputs. Each setter stores its value
 * and calls Recalculate without the engine. Recalculate runs the fetch and then the calculation.
 * Without an engine the fetch only makes sure the quote record matches the row's source. With an
 * engine it builds the request, prepares the record, asks the engine and takes its answers.
 * Changes found during the fetch collect in m_bFetchChanged; Calculate folds them into m_bChanged,
 * which GetAndClearChanged reports once.
 */
#include "portfolio/PalData.h"

#include "portfolio/PalDataOptions.h"
#include "portfolio/RowFieldTable.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldCatalog.h"
#include "quotes/FieldIds.h"
#include "quotes/NumberHelpers.h"

namespace {

// A function-local static, built on first use; every row's quote record reads this one catalogue
// as its field table.
const CFieldCatalog& RowCatalog() {
    static const CFieldCatalog catalog;
    return catalog;
}

} // namespace

CPalData::CPalData(const CPalDataOptionsHolder* pOptions)
    : m_pFieldTable(&RowCatalog()), m_pOptions(pOptions) {}

// The shared pointer keeps the option set it returns alive for as long as the caller holds it.
std::shared_ptr<const CPalDataOptions> CPalData::Options() const {
    return m_pOptions ? m_pOptions->Get() : CPalDataOptionsHolder::Defaults();
}

CPalData::~CPalData() {
    m_pQuote.reset();
}

void CPalData::ClearLastUpdate() {
    if (m_pQuote)
        m_pQuote->SetDouble(FID_LAST_UPDATE, 0.0);
}

void CPalData::SetSymbol(const std::string& strSymbol) {
    // What the engine said of another symbol says nothing of this one.
    if (strSymbol != m_strSymbol)
        ForgetAnswers();
    m_strSymbol = strSymbol;
    ClearLastUpdate();
    Recalculate(nullptr);
}

// Only a row that held an answer reports a change, so forgetting twice flags nothing the second
// time.
void CPalData::ForgetAnswers() {
    if (m_bHasPrice || m_bHasHistory)
        m_bFetchChanged = true;
    m_bHasPrice = false;
    m_bHasHistory = false;
}

bool CPalData::HasAnswerFor(int nFieldId) const {
    const CRowField* field = CRowFieldTable::Find(nFieldId);
    // Every field the row does not hold is its quote record's, which a live answer fills.
    if (!field)
        return m_bHasPrice;
    // Price fields need a live last price and History fields a historic last close; None fields
    // rest on no answer, so they fall through to true.
    switch (field->answer) {
    case ERowFieldAnswer::Price:
        return m_bHasPrice;
    case ERowFieldAnswer::History:
        return m_bHasHistory;
    case ERowFieldAnswer::None:
        break;
    }
    return true;
}

#define PWK_SETTER(Name, Type, member)                                                             \
    void CPalData::Name(Type value) {                                                              \
        member = value;                                                                            \
        Recalculate(nullptr);                                                                      \
    }
// Each expansion stores the value and recalculates without the engine.
PWK_SETTER(SetSource, const std::string&, m_strSource)
PWK_SETTER(SetQuantity, float, m_fQuantity)
PWK_SETTER(SetCustomText1, const std::string&, m_strCustomText1)
PWK_SETTER(SetCustomValue1, double, m_dCustomValue1)
PWK_SETTER(SetAlertHigh, double, m_dAlertHigh)
PWK_SETTER(SetAlertLow, double, m_dAlertLow)
PWK_SETTER(SetAlertTrailingStop, double, m_dAlertTrailingStop)
PWK_SETTER(SetHistoricSymbol, const std::string&, m_strHistoricSymbol)
PWK_SETTER(SetHistoricSource, const std::string&, m_strHistoricSource)
PWK_SETTER(SetPrice, double, m_dPrice)
PWK_SETTER(SetFees, double, m_dFees)
PWK_SETTER(SetSellFees, double, m_dSellFees)
PWK_SETTER(SetSellPrice, double, m_dSellPrice)
#undef PWK_SETTER

void CPalData::SetShort(const std::string& strShort) {
    // Any other text, such as "true" or "01", leaves the row long.
    m_bShort = strShort == "1";
    Recalculate(nullptr);
}

void CPalData::SetDate(double dDate) {
    // A date of 0 means no purchase date: MakeRequest asks for holding-period values only when the
    // date is nonzero.
    m_dDate = dDate < 0 ? 0.0 : dDate;
    Recalculate(nullptr);
}

void CPalData::SetSellDate(double dDate) {
    m_dSellDate = dDate < 0 ? 0.0 : dDate;
    Recalculate(nullptr);
}

bool CPalData::HasAlert() const {
    // A sold row never alerts, whatever hit flags are stored.
    if (IsSold())
        return false;
    return m_bAlertHighHit || m_bAlertLowHit || m_bAlertTrailingStopHit;
}

bool CPalData::GetAndClearChanged() {
    const bool changed = m_bChanged;
    m_bChanged = false;
    return changed;
}

bool CPalData::Recalculate(CVEKEngineDriver* pEngine) {
    FetchData(pEngine);
    return Calculate();
}

bool CPalData::Calculate() {
    // Fetch changes are reported even for a row without a symbol; such a row keeps its derived
    // numbers as they were.
    bool changed = m_bFetchChanged;
    m_bFetchChanged = false;
    if (m_strSymbol.empty())
        return changed;

    auto storeFlag = [&changed](bool& member, bool value) {
        if (member != value) {
            member = value;
            changed = true;
        }
    };

    const double last = m_pQuote ? m_pQuote->GetDouble(FID_LAST_PRICE) : 0.0;
    const double quantity = static_cast<double>(m_fQuantity);

    // For example, 10 shares at 5 with fees of 2 give a cost of 52.
    UpdateDoubleValue(&m_dCost, quantity * m_dPrice + m_dFees, &changed);
    const double cost = m_dCost;

    storeFlag(m_bAlertLowHit, m_dAlertLow > 0 && m_dAlertLow >= last && !IsSold());
    storeFlag(m_bAlertHighHit, m_dAlertHigh > 0 && m_dAlertHigh <= last && !IsSold());

    m_dValue = quantity * last;
    // Continuing that example with a last price of 6 and sell fees of 1, a long row gains 60 − 52
    // − 1 = 7, which is about 13.46%.
    m_dGain = (m_bShort ? cost - m_dValue : m_dValue - cost) - m_dSellFees;
    // Without a cost, the percentage falls back to the price move: a price of 5 and a last price
    // of 6 give 20%, negated for a short row.
    if (cost > 0)
        m_dGainPercent = m_dGain / cost * 100.0;
    else if (m_dPrice > 0 && last > 0)
        m_dGainPercent = (m_bShort ? -1.0 : 1.0) * (last - m_dPrice) / m_dPrice * 100.0;
    else
        m_dGainPercent = 0.0;

    // Realized values depend only on a nonzero sell price, not on the sell date.
    if (m_dSellPrice != 0) {
        m_dRealizedValue = m_dSellPrice * quantity - m_dSellFees;
        m_dRealizedGain = m_bShort ? cost - m_dRealizedValue : m_dRealizedValue - cost;
        m_dRealizedPercent = cost > 0 ? m_dRealizedGain / cost * 100.0 : 0.0;
    } else {
        m_dRealizedValue = 0.0;
        m_dRealizedGain = 0.0;
        m_dRealizedPercent = 0.0;
    }

    const double reference = m_bShort ? m_dLowestClose : m_dHighestClose;
    // A long row measures against its highest close and a short row against its lowest; an unset
    // reference or last close clears the trailing stop.
    if (reference == 0 || m_dLastClose == 0) {
        storeFlag(m_bAlertTrailingStopHit, false);
        m_dTrailingDrawdown = 0.0;
    } else {
        const std::shared_ptr<const CPalDataOptions> options = Options();
        double current = last == 0 ? m_dLastClose : last;
        if (options->m_bTrailingStopOnHistoryOnly)
            current = m_dLastClose;
        // A long row with a reference of 50 and a current price of 45 gives a drawdown of −10.00.
        double drawdown = m_bShort ? (reference - current) / reference * 100.0
                                   : (current - reference) / reference * 100.0;
        RoundToDigits(&drawdown, 2);
        UpdateDoubleValue(&m_dTrailingDrawdown, drawdown, &changed);

        double stop = m_dAlertTrailingStop;
        if (stop == 0)
            stop = static_cast<double>(options->m_nDefaultTrailingStop);
        // A positive stop is made negative to compare with the drawdown: a stop of 8 becomes −8,
        // and a drawdown of −10 ≤ −8 hits it.
        if (stop > 0)
            stop = -stop;
        RoundToDigits(&stop, 2);
        storeFlag(m_bAlertTrailingStopHit, stop >= m_dTrailingDrawdown && !IsSold());
    }

    if (changed)
        m_bChanged = true;
    return changed;
}

double CPalData::PrepareQuote(const std::string& strSource, const CPalDataOptions& options) {
    const std::string code = options.m_QuoteSources.CodeFromName(strSource);
    // The source name is mapped to its code; a record for another code is dropped and a new one is
    // built for the current symbol.
    if (m_pQuote && m_pQuote->GetString(FID_SOURCE) != code)
        m_pQuote.reset();
    if (!m_pQuote) {
        // A new record holds no price.
        if (m_bHasPrice)
            m_bFetchChanged = true;
        m_bHasPrice = false;
        m_pQuote = std::make_unique<CBaseQuote2>();
        m_pQuote->SetFieldTable(m_pFieldTable);
        m_pQuote->Init(m_strSymbol, code);
    }
    return m_pQuote->GetDouble(FID_LAST_PRICE);
}

void CPalData::FetchData(CVEKEngineDriver* pEngine) {
    // Without an engine, only the record is prepared, using the default source when the row names
    // none; a row without a symbol is left untouched.
    if (!pEngine) {
        if (!m_strSymbol.empty()) {
            const std::shared_ptr<const CPalDataOptions> options = Options();
            PrepareQuote(m_strSource.empty() ? options->m_strDefaultSource : m_strSource, *options);
        }
        return;
    }
    const std::shared_ptr<const CPalDataOptions> options = Options();
    CPalDataRequest request;
    if (!MakeRequest(request, *options))
        return;
    // The previous last price is read before the engine is asked, so TakeAnswers can tell the tick
    // direction from it.
    const double previousLast = PrepareQuote(request.m_strSource, *options);
    request.Ask(*pEngine);
    TakeAnswers(request, previousLast);
}
