/*
 * Keeps a portfolio row's quote record as a SAFEARRAY of VARIANTs, one cell per column, with
 * column -1 holding the column count and every other column standing for the field id kColumnMap
 * gives it. Init sizes the array by the source code, and each getter and setter turns a field id
 * into a column through kColumnOfId, ignoring columns at or past that count. Refresh copies a live
 * batch's answers into the columns from 3 on, text or number as the field catalogue says.
 * CIBContract::Parse normalises the symbol form Init uses for code "B".
 */
#include "quotes/BaseQuote.h"

#include "quotes/EngineRequestBatch.h"
#include "quotes/FieldCatalog.h"
#include "quotes/FieldIds.h"
#include "quotes/TextHelpers.h"

#include <array>
#include <cmath>

namespace {

// The 48 named ids fill columns 0 to 47 and the four runs add 7, 16, 20 and 10 more, so all 101
// columns are filled exactly; a longer list would push c past MAX_COLUMNS - 1.
constexpr std::array<short, CBaseQuote::MAX_COLUMNS> kColumnMap = [] {
    std::array<short, CBaseQuote::MAX_COLUMNS> map{};
    const short head[] = {FID_SYMBOL,
                          FIELD_QUOTE_RESERVED,
                          FID_SOURCE,
                          FID_NAME,
                          FID_LAST_PRICE,
                          FID_PREVIOUS_CLOSE,
                          FID_HIGH,
                          FID_LOW,
                          FID_VOLUME,
                          FID_CHANGE,
                          FID_CHANGE_PCT,
                          FID_WEEK52_HIGH,
                          FID_WEEK52_LOW,
                          FID_EARN_SHARE,
                          FID_PRICE_EARN,
                          FID_SHARES_OUT,
                          FID_LAST_UPDATE,
                          FID_FIRST_ADDED,
                          FID_LAST_USED,
                          FID_RANGE,
                          FID_EXCHANGE,
                          FID_SECURITY_TYPE,
                          FID_CURRENCY,
                          FID_TRADE_TIME,
                          FID_OPEN,
                          FID_BID,
                          FID_ASK,
                          FID_AVE_VOLUME,
                          FID_PE_MKT,
                          FID_YIELD,
                          FID_SHORT_RATIO,
                          FID_DIV_SHARE,
                          FID_PRICE_SALES,
                          FID_PRICE_BOOK,
                          FID_MCAP_MKT,
                          FID_MARKET_CAP,
                          FID_EBITDA,
                          FID_SIZE,
                          FID_ASK_SIZE,
                          FID_BID_SIZE,
                          FID_EPS_EST_CUR_YEAR,
                          FID_EPS_EST_NEXT_YEAR,
                          FID_EPS_EST_NEXT_QTR,
                          FID_PEG_RATIO,
                          FID_SPREAD,
                          FID_PCT_OFF_AVE_VOLUME,
                          FID_CHANGE_FROM_OPEN,
                          FID_OPEN_INTEREST};
    int c = 0;
    for (short id : head)
        map[c++] = id;
    auto run = [&](int first, int last) {
        for (int id = first; id <= last; ++id)
            map[c++] = static_cast<short>(id);
    };
    run(141, 147);
    run(150, 165);
    run(167, 186);
    run(188, 197);
    return map;
}();

// kColumnOfId is indexed by the id itself, so every id in kColumnMap must be at most this.
constexpr int kMaxMappedId = 1030;

// Inverse of kColumnMap: -1 for an id with no column; a signed char suffices since columns stop at
// 100.
constexpr std::array<signed char, kMaxMappedId + 1> kColumnOfId = [] {
    std::array<signed char, kMaxMappedId + 1> columns{};
    for (auto& c : columns)
        c = -1;
    for (int c = 0; c < CBaseQuote::MAX_COLUMNS; ++c)
        columns[kColumnMap[c]] = static_cast<signed char>(c);
    return columns;
}();

// How many leading columns a record of this code holds; fields whose column lies at or past it are
// absent. "M" keeps only columns 0 to 23, and any unlisted code gets 47, ending just before column
// 47, FID_OPEN_INTEREST.
int ColumnCountForCode(const std::string& code) {
    if (code == "Q" || code == "P")
        return 92;
    if (code == "B")
        return 101;
    if (code == "M")
        return 24;
    return 47;
}

} // namespace

CBaseQuote::~CBaseQuote() {
    SafeArrayDestroy(m_psaRow);
}

int CBaseQuote::ColumnFromFieldId(int nFieldId) {
    if (nFieldId < 0 || nFieldId > kMaxMappedId)
        return -1;
    return kColumnOfId[static_cast<size_t>(nFieldId)];
}

int CBaseQuote::FieldIdFromColumn(int nColumn) {
    if (nColumn < 0 || nColumn >= MAX_COLUMNS)
        return -1;
    return kColumnMap[static_cast<size_t>(nColumn)];
}

// Null when there is no array or the column lies outside its bounds; callers treat that as an
// absent field.
VARIANT* CBaseQuote::Cell(int nColumn) const {
    if (!m_psaRow)
        return nullptr;
    LONG index[2] = {0, nColumn};
    void* cell = nullptr;
    if (FAILED(SafeArrayPtrOfIndex(m_psaRow, index, &cell)))
        return nullptr;
    return static_cast<VARIANT*>(cell);
}

// A column can exist in the map yet lie past this record's count, e.g. column 30 in an "M" record
// of 24 columns.
VARIANT* CBaseQuote::FieldCell(int nFieldId) const {
    const int column = ColumnFromFieldId(nFieldId);
    if (column < 0 || column >= GetColumnCount())
        return nullptr;
    return Cell(column);
}

// Clears first so a previous BSTR is freed; pText must be non-null for VT_BSTR, and only VT_I4 and
// VT_R8 get a value besides.
void CBaseQuote::PutCell(int nColumn, VARTYPE vt, const std::string* pText, long nValue,
                         double dValue) {
    VARIANT* v = Cell(nColumn);
    if (!v)
        return;
    VariantClear(v);
    v->vt = vt;
    if (vt == VT_BSTR)
        v->bstrVal = SysAllocStringLen(pText->data(), static_cast<UINT>(pText->size()));
    else if (vt == VT_I4)
        v->lVal = static_cast<LONG>(nValue);
    else if (vt == VT_R8)
        v->dblVal = dValue;
}

int CBaseQuote::GetColumnCount() const {
    const VARIANT* v = Cell(-1);
    return v && v->vt == VT_I4 ? v->lVal : -1;
}

void CBaseQuote::SetColumnCount(int nCount) {
    PutCell(-1, VT_I4, nullptr, nCount, 0.0);
}

// The count is written before any SetString, since SetString refuses every column at or past
// GetColumnCount.
void CBaseQuote::Init(const std::string& strSymbol, const std::string& strCode) {
    const int n = ColumnCountForCode(strCode);
    SafeArrayDestroy(m_psaRow);
    // One row by n + 1 columns whose bound starts at -1: the count cell at -1, field columns 0 to
    // n-1.
    SAFEARRAYBOUND bounds[2] = {{1, 0}, {static_cast<ULONG>(n + 1), -1}};
    m_psaRow = SafeArrayCreate(VT_VARIANT, 2, bounds);
    SetColumnCount(n);
    SetString(1000, strSymbol);
    SetString(1001, strCode);
    PutCell(1, VT_I4, nullptr, 0, 0.0);
    // For code "B" the symbol is parsed as a contract, so "ibm[nyse]" is stored as
    // "IBM[NYSE,STK,USD]" and its exchange, type and currency go to their own fields.
    if (strCode == "B") {
        const CIBContract contract = CIBContract::Parse(strSymbol);
        SetString(1000, contract.GetFullText());
        SetString(113, contract.GetExchange());
        SetString(166, contract.GetSecurityType());
        SetString(187, contract.GetCurrency());
    }
}

std::string CBaseQuote::GetString(int nFieldId) const {
    const VARIANT* v = FieldCell(nFieldId);
    return v && v->vt == VT_BSTR ? BstrToString(v->bstrVal) : std::string();
}

double CBaseQuote::GetDouble(int nFieldId) const {
    const VARIANT* v = FieldCell(nFieldId);
    return v && v->vt == VT_R8 ? v->dblVal : 0.0;
}

void CBaseQuote::SetString(int nFieldId, const std::string& strText) {
    const int column = ColumnFromFieldId(nFieldId);
    if (column >= 0 && column < GetColumnCount())
        PutCell(column, VT_BSTR, &strText, 0, 0.0);
}

void CBaseQuote::SetDouble(int nFieldId, double dValue) {
    const int column = ColumnFromFieldId(nFieldId);
    if (column >= 0 && column < GetColumnCount())
        PutCell(column, VT_R8, nullptr, 0, dValue);
}

void CBaseQuote::UpdateString(int nFieldId, const std::string& strText, bool& bChanged) {
    if (GetString(nFieldId) != strText) {
        SetString(nFieldId, strText);
        bChanged = true;
    }
}

bool CBaseQuote::Refresh(const CEngineRequestBatch& batch) {
    bool changed = false;
    if (!m_pFieldTable)
        return false;
    // Columns 0 to 2 (FID_SYMBOL, FIELD_QUOTE_RESERVED and FID_SOURCE by kColumnMap) are never
    // taken from the batch.
    for (int c = 3; c < GetColumnCount() && c < MAX_COLUMNS; ++c) {
        const int id = FieldIdFromColumn(c);
        if (m_pFieldTable->IsTextField(id)) {
            UpdateString(id, batch.GetStringResult(id), changed);
        } else {
            const double v = batch.GetDoubleResult(id, 0, 0, 0, 0);
            const double held = GetDouble(id);
            // Written as !(==) so a NaN answer counts as a change on every pass; an unanswered
            // field reads 0.0, resetting a held number to 0 while leaving a still-empty cell
            // empty.
            if (!(v == held)) {
                SetDouble(id, v);
                changed = true;
            }
        }
    }
    return changed;
}

void CIBContract::Normalize() {
    for (std::string* part :
         {&m_strSymbol, &m_strFullText, &m_strCurrency, &m_strExchange, &m_strSecurityType})
        *part = TrimUpper(*part);
}

// Without a bracket the text is just the symbol: "IBM" gives full text "IBM[SMART,STK,USD]", the
// other parts keeping their defaults.
CIBContract CIBContract::Parse(const std::string& strText) {
    CIBContract c;
    const size_t bracket = strText.find('[');
    if (bracket == std::string::npos) {
        c.m_strSymbol = strText;
        c.Normalize();
        c.m_strFullText = strText + "[SMART,STK,USD]";
        return c;
    }
    c.m_strSymbol = strText.substr(0, bracket);
    const size_t len = strText.size();
    // Everything up to, not including, the last character (the closing bracket).
    auto upToLast = [&](size_t from) {
        return from < len - 1 ? strText.substr(from, len - 1 - from) : std::string();
    };
    const size_t comma = strText.find(',');
    std::string exchange;
    std::string rest;
    // For "AAPL[NASDAQ,STK,USD]" the bracket is at 4 and the comma at 11, giving exchange "NASDAQ"
    // and rest "STK,USD"; with no comma, as in "AAPL[NASDAQ]", the whole bracket body is the
    // exchange.
    if (comma == std::string::npos || comma <= 1) {
        exchange = upToLast(bracket + 1);
    } else {
        if (comma > bracket)
            exchange = strText.substr(bracket + 1, comma - bracket - 1);
        rest = upToLast(comma + 1);
    }
    c.m_strExchange = exchange.empty() ? std::string("SMART") : exchange;
    // Takes the next comma-separated part of rest; once rest is empty the part keeps its default,
    // so "AAPL[NASDAQ,OPT]" keeps currency USD.
    auto takePart = [&rest](std::string& part) {
        const size_t next = rest.find(',');
        if (next != std::string::npos) {
            part = rest.substr(0, next);
            rest = rest.substr(next + 1);
        } else if (!rest.empty()) {
            part = rest;
            rest.clear();
        }
    };
    takePart(c.m_strSecurityType);
    takePart(c.m_strCurrency);
    // Normalised before the full text is built, so "aapl[nasdaq]" becomes "AAPL[NASDAQ,STK,USD]".
    c.Normalize();
    c.m_strFullText = c.m_strSymbol + "[" + c.m_strExchange + "," + c.m_strSecurityType + "," +
                      c.m_strCurrency + "]";
    return c;
}
