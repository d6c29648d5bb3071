/*
 * Answers the request rows of a batch in place, writing each answer into the row's result cell.
 * AnswerBatch checks the array's shape and its header row, normalizes the symbol and source, and
 * hands the rows to AnswerLive or AnswerHistoric by kind. Each of those walks rows from 1, reads
 * the field id and four integer parameters, and fills the cell through LiveValue, RangeValue or
 * LastSessionValue. Live answers join the store's current live file, the history found for the
 * symbol and source, and a random walk kept in m_simulated under m_simulationMutex. SimulateStep
 * advances that walk, and SyncSimulation drops it once a newer live file generation appears.
 */
#include "QuoteEngineCore.h"

#include "platform/engine/wire/BatchCodec.h"
#include "platform/ole/OleDateTime.h"
#include "quotes/FieldIds.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

// Cells lie row by row, VEK_BATCH_COLUMNS to a row: with 6 columns, column 1 of row 2 is element
// 13. Nothing checks nRow, so callers keep it below the row count.
VARIANT& Cell(SAFEARRAY* psa, ULONG nCol, ULONG nRow) {
    return psa->pvData[static_cast<size_t>(nRow) * VEK_BATCH_COLUMNS + nCol];
}

// Only VT_I4 and VT_I2 are accepted; any other type, a VT_R8 holding a whole number included,
// makes the caller treat the row as unreadable.
bool IntOf(const VARIANT& v, int& n) {
    if (v.vt == VT_I4)
        n = v.lVal;
    else if (v.vt == VT_I2)
        n = v.iVal;
    else
        return false;
    return true;
}

// A missing value (HasValue false) leaves the cell as it came and is not counted as an answer; the
// old contents are cleared only once there is a number to write.
bool SetNumber(VARIANT& out, double d) {
    if (!HasValue(d))
        return false;
    VariantClear(&out);
    out.vt = VT_R8;
    out.dblVal = d;
    return true;
}

// The bytes a batch takes packed (BatchCodec.h): a type byte per cell and its payload.
size_t PackedSize(const SAFEARRAY* psa) {
    // 12 header bytes come first, the same minimum IsLargeBatch demands. Each cell adds its type
    // byte, then 2, 4 or 8 payload bytes for integers and doubles, or a 4-byte length plus the
    // characters for a text; any other type adds nothing more. Example for one row of 6 cells
    // (VT_I4, a 3-character VT_BSTR, four VT_EMPTY): 12 + 5 + 8 + 4 = 29.
    size_t size = 12;
    const size_t cells = static_cast<size_t>(psa->rgsabound[1].cElements) * VEK_BATCH_COLUMNS;
    for (size_t i = 0; i < cells; ++i) {
        const VARIANT& v = psa->pvData[i];
        size += 1 + (v.vt == VT_I2     ? 2
                     : v.vt == VT_I4   ? 4
                     : v.vt == VT_R8   ? 8
                     : v.vt == VT_BSTR ? 4 + SysStringLen(v.bstrVal)
                                       : 0);
    }
    return size;
}

// The texts of a live batch share a budget, so that its answer stays within the largest
// batch, which is all the client takes: a live file's texts can be megabytes long, asked many
// times over in a batch of thousands of requests. A text beyond the budget is left
// unanswered.
bool SetText(size_t& budget, VARIANT& out, std::string_view s) {
    // Each text is charged its length plus the 4-byte length it takes when packed; AnswerLive's
    // estimate already holds the type byte and 8 bytes per row. Example: with 100 left, a
    // 10-character text leaves 86, and a 97-character text is refused because 101 > 100. An empty
    // text is refused as well, so an empty name leaves its cell unanswered.
    if (s.empty() || s.size() + 4 > budget)
        return false;
    budget -= s.size() + 4;
    BSTR text = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    if (!text)
        return false;
    // The cell is cleared only after the new string exists, so a failed allocation leaves the
    // request's cell untouched.
    VariantClear(&out);
    out.vt = VT_BSTR;
    out.bstrVal = text;
    return true;
}

// Large amounts as the quote services show them: "12.34B".
std::string AbbreviatedAmount(double d) {
    // A missing amount gives an empty string, which SetText refuses, so the cell stays unanswered.
    if (!HasValue(d))
        return {};
    static const std::pair<double, const char*> scales[] = {
        {1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
    char buf[64];
    // Scales are tried largest first and the first one the magnitude reaches wins: 12,345,678,900
    // gives "12.35B", and -2,500,000 gives "-2.50M" because fabs is compared.
    for (const auto& [scale, suffix] : scales) {
        if (std::fabs(d) >= scale) {
            std::snprintf(buf, sizeof buf, "%.2f%s", d / scale, suffix);
            return buf;
        }
    }
    // Below a thousand the amount is printed whole with no suffix, so 999.6 gives "1000".
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
}

// A missing operand or a zero divisor gives NO_VALUE rather than a division.
double Ratio(double a, double b) {
    return HasValue(a) && HasValue(b) && b != 0.0 ? a / b : NO_VALUE;
}

double Difference(double a, double b) {
    return HasValue(a) && HasValue(b) ? a - b : NO_VALUE;
}

// The day number is read as an OLE date at midnight.
int YearOf(int day) {
    return COleDateTime(static_cast<DATE>(day)).GetYear();
}

// The live quote of one symbol with what the history and the simulation add to it.
struct CLiveView {
    // The quote is held by value, apart from the optional pointers below.
    const CLiveQuote quote;
    const CHistory* pHistory; // may be null
    const double* pSimulated; // last, high, low, volume, time; may be null
    // Answered for FID_LAST_UPDATE. AnswerLive sets it to the simulated trade time when the symbol
    // is simulated, and to the live file's modification time otherwise.
    DATE dtLastUpdate;

    // Simulated values take the place of only the five columns the walk keeps. Every other column
    // comes from the live file, and so do all columns when pSimulated is null.
    double Get(LiveColumn c) const {
        if (pSimulated) {
            switch (c) {
            case LIVE_LAST:
                return pSimulated[0];
            case LIVE_HIGH:
                return pSimulated[1];
            case LIVE_LOW:
                return pSimulated[2];
            case LIVE_VOLUME:
                return pSimulated[3];
            case LIVE_TRADETIME:
                return pSimulated[4];
            default:
                break;
            }
        }
        return quote.Value(c);
    }

    // A history window widened by today's session when that is not in the history yet.
    CExtremes Window(CExtremes CHistoryStats::*member) const {
        // Starts from the window ComputeHistoryStats made from the bars, or from empty extremes
        // when there is no history.
        CExtremes e = pHistory ? pHistory->stats.*member : CExtremes{};
        const bool hasBars = pHistory && !pHistory->bars.empty();
        const int lastDay = hasBars ? pHistory->bars.back().nDay : 0;
        const double time = Get(LIVE_TRADETIME);
        // Without a trade date, today is the session after the history's last one; without
        // either there is no day to give an extreme.
        if (!HasValue(time) && !hasBars)
            return e;
        // Example: with no trade time and the last bar on day 45000, today is 45001, beyond the
        // history, so the live high and low can widen the window. A trade time of 45000.6
        // truncates to day 45000.
        const int today = HasValue(time) ? static_cast<int>(time) : lastDay + 1;
        // The history already holds today's session, so the live values would count that session
        // twice.
        if (hasBars && today <= lastDay)
            return e;
        // The calendar-year window starts over when today falls in a later year than the last bar,
        // so the year's extremes are today's alone.
        if (member == &CHistoryStats::calendarYear && hasBars && YearOf(today) != YearOf(lastDay))
            e = CExtremes{};
        const double high = Get(LIVE_HIGH), low = Get(LIVE_LOW);
        // A live high above the window's, or any live high when the window has none, replaces it
        // and is dated today; the low is handled the same way below.
        if (HasValue(high) && (!HasValue(e.dHigh) || high > e.dHigh)) {
            e.dHigh = high;
            e.nHighDay = today;
        }
        if (HasValue(low) && (!HasValue(e.dLow) || low < e.dLow)) {
            e.dLow = low;
            e.nLowDay = today;
        }
        return e;
    }

    // Plain history statistics, not widened by the live session; NO_VALUE when there is no
    // history.
    double Stat(double CHistoryStats::*member) const {
        return pHistory ? pHistory->stats.*member : NO_VALUE;
    }

    // Only positive earnings give a ratio; zero or negative earnings per share give none.
    double PriceEarnings() const {
        const double eps = Get(LIVE_EPS);
        return HasValue(eps) && eps > 0 ? Ratio(Get(LIVE_LAST), eps) : NO_VALUE;
    }

    double MarketCap() const {
        const double shares = Get(LIVE_SHARESOUT), last = Get(LIVE_LAST);
        return HasValue(shares) && HasValue(last) ? shares * last : NO_VALUE;
    }
};

// The day of an extreme is answered only when the extreme itself has a value.
double DayOrNone(const CExtremes& e, bool high) {
    if (!HasValue(high ? e.dHigh : e.dLow))
        return NO_VALUE;
    return high ? e.nHighDay : e.nLowDay;
}

// Maps one field id onto the view and returns true only when a cell was written, which is what
// AnswerLive counts. Unknown ids and missing values return false, and text fields draw on the
// batch's shared text budget.
bool LiveValue(int nId, const CLiveView& v, VARIANT& out, size_t& textBudget) {
    using S = CHistoryStats;
    switch (nId) {
    case FID_LAST_PRICE:
        return SetNumber(out, v.Get(LIVE_LAST));
    case FID_CHANGE:
        return SetNumber(out, Difference(v.Get(LIVE_LAST), v.Get(LIVE_PREVCLOSE)));
    case FID_OPEN:
        return SetNumber(out, v.Get(LIVE_OPEN));
    case FID_HIGH:
        return SetNumber(out, v.Get(LIVE_HIGH));
    case FID_LOW:
        return SetNumber(out, v.Get(LIVE_LOW));
    case FID_VOLUME:
        return SetNumber(out, v.Get(LIVE_VOLUME));
    case FID_TRADE_TIME:
        return SetNumber(out, v.Get(LIVE_TRADETIME));
    case FID_BID:
        return SetNumber(out, v.Get(LIVE_BID));
    case FID_ASK:
        return SetNumber(out, v.Get(LIVE_ASK));
    case FID_AVE_VOLUME:
        return SetNumber(out, v.Stat(&S::dAverageVolume));
    case FID_WEEK52_LOW:
        return SetNumber(out, v.Window(&S::week52).dLow);
    case FID_WEEK52_HIGH:
        return SetNumber(out, v.Window(&S::week52).dHigh);
    case FID_NAME:
        return SetText(textBudget, out, v.quote.Name());
    case FID_EXCHANGE:
    case FID_EXCHANGE_OF_LAST_TRADE:
        return SetText(textBudget, out, v.quote.Exchange());
    case FID_PREVIOUS_CLOSE:
        return SetNumber(out, v.Get(LIVE_PREVCLOSE));
    case FID_CHANGE_PCT: {
        const double prev = v.Get(LIVE_PREVCLOSE);
        // Example: last 105 and previous close 100 give (5 / 100) * 100 = 5.
        return SetNumber(out, Ratio(Difference(v.Get(LIVE_LAST), prev), prev) * 100.0);
    }
    case FID_PE_MKT:
    case FID_PRICE_EARN:
        return SetNumber(out, v.PriceEarnings());
    case FID_YIELD:
        // Example: a dividend of 2 and a last price of 50 give 4.
        return SetNumber(out, Ratio(v.Get(LIVE_DIVSHARE), v.Get(LIVE_LAST)) * 100.0);
    case FID_EARN_SHARE:
        return SetNumber(out, v.Get(LIVE_EPS));
    case FID_MCAP_MKT:
    case FID_MARKET_CAP:
        // Market cap is answered as abbreviated text, not as a number: 1e9 shares at 12.5 give
        // "12.50B".
        return SetText(textBudget, out, AbbreviatedAmount(v.MarketCap()));
    case FID_SHARES_OUT:
        return SetNumber(out, v.Get(LIVE_SHARESOUT));
    case FID_SIZE:
        return SetNumber(out, v.Get(LIVE_LASTSIZE));
    case FID_ASK_SIZE:
        return SetNumber(out, v.Get(LIVE_ASKSIZE));
    case FID_BID_SIZE:
        return SetNumber(out, v.Get(LIVE_BIDSIZE));
    case FID_SHORT_RATIO:
        return SetNumber(out, v.Get(LIVE_SHORTRATIO));
    case FID_DIV_SHARE:
    case FID_DIVIDEND_RATE:
        return SetNumber(out, v.Get(LIVE_DIVSHARE));
    case FID_PRICE_SALES:
        // Price to sales divides the computed market cap by the live sales figure.
        return SetNumber(out, Ratio(v.MarketCap(), v.Get(LIVE_SALES)));
    case FID_PRICE_BOOK:
        return SetNumber(out, Ratio(v.Get(LIVE_LAST), v.Get(LIVE_BOOKVALUE)));
    case FID_EBITDA:
        return SetText(textBudget, out, AbbreviatedAmount(v.Get(LIVE_EBITDA)));
    case FID_EPS_EST_CUR_YEAR:
        return SetNumber(out, v.Get(LIVE_EPSCURYEAR));
    case FID_EPS_EST_NEXT_YEAR:
        return SetNumber(out, v.Get(LIVE_EPSNEXTYEAR));
    case FID_EPS_EST_NEXT_QTR:
        return SetNumber(out, v.Get(LIVE_EPSNEXTQTR));
    case FID_PEG_RATIO: {
        const double growth = v.Get(LIVE_GROWTH5Y);
        // The P/E divided by the five-year growth, only when growth is positive: a P/E of 20 with
        // growth 10 gives 2.
        return SetNumber(out, HasValue(growth) && growth > 0 ? Ratio(v.PriceEarnings(), growth)
                                                             : NO_VALUE);
    }
    case FID_LAST_UPDATE:
        return SetNumber(out, v.dtLastUpdate);
    case FID_RANGE:
        return SetNumber(out, Difference(v.Get(LIVE_HIGH), v.Get(LIVE_LOW)));
    case FID_SPREAD:
        return SetNumber(out, Difference(v.Get(LIVE_ASK), v.Get(LIVE_BID)));
    case FID_PCT_OFF_AVE_VOLUME:
        // Example: a volume of 1.5 million against an average of 1 million gives (1.5 - 1) * 100 =
        // 50.
        return SetNumber(out,
                         (Ratio(v.Get(LIVE_VOLUME), v.Stat(&S::dAverageVolume)) - 1.0) * 100.0);
    case FID_CHANGE_FROM_OPEN:
        return SetNumber(out, Difference(v.Get(LIVE_LAST), v.Get(LIVE_OPEN)));
    case FID_PREVIOUS_DAYS_VOLUME:
        return SetNumber(out, v.Stat(&S::dPrevVolume));
    case FID_CALENDAR_YEAR_HIGH:
        return SetNumber(out, v.Window(&S::calendarYear).dHigh);
    case FID_CALENDAR_YEAR_LOW:
        return SetNumber(out, v.Window(&S::calendarYear).dLow);
    case FID_WEEK52_HIGH_DATE:
        return SetNumber(out, DayOrNone(v.Window(&S::week52), true));
    case FID_WEEK52_LOW_DATE:
        return SetNumber(out, DayOrNone(v.Window(&S::week52), false));
    case FID_CALENDAR_YEAR_HIGH_DATE:
        return SetNumber(out, DayOrNone(v.Window(&S::calendarYear), true));
    case FID_CALENDAR_YEAR_LOW_DATE:
        return SetNumber(out, DayOrNone(v.Window(&S::calendarYear), false));
    case FID_SECURITY_TYPE:
        return SetText(textBudget, out, v.quote.Type());
    case FID_YEAR5_GROWTH_PCT:
        return SetNumber(out, v.Get(LIVE_GROWTH5Y));
    case FID_INSTITUTIONAL_PCT:
        return SetNumber(out, v.Get(LIVE_INSTITUTIONAL));
    case FID_BETA:
        return SetNumber(out, v.Get(LIVE_BETA));
    case FID_HISTORIC_VOLATILITY:
        return SetNumber(out, v.Stat(&S::dHistoricVolatility));
    case FID_CURRENCY:
        return SetText(textBudget, out, v.quote.Currency());
    case FID_VWAP: {
        // The session's typical price stands in for the volume-weighted average.
        const double h = v.Get(LIVE_HIGH), l = v.Get(LIVE_LOW), c = v.Get(LIVE_LAST);
        return SetNumber(out,
                         HasValue(h) && HasValue(l) && HasValue(c) ? (h + l + c) / 3.0 : NO_VALUE);
    }
    case FID_WEEK13_LOW:
        return SetNumber(out, v.Window(&S::week13).dLow);
    case FID_WEEK13_HIGH:
        return SetNumber(out, v.Window(&S::week13).dHigh);
    case FID_WEEK26_LOW:
        return SetNumber(out, v.Window(&S::week26).dLow);
    case FID_WEEK26_HIGH:
        return SetNumber(out, v.Window(&S::week26).dHigh);
    default:
        return false;
    }
}

// Extremes of the sessions within a range of days, each with the first day it was reached.
struct CRangeStats {
    // Stays false until a session falls in the range; RangeValue answers nothing while it is
    // false, because the zero fields then stand for no data.
    bool bAny = false;
    double dMaxClose = 0, dMinClose = 0, dMaxHigh = 0, dMinLow = 0, dMaxVolume = 0, dMinVolume = 0;
    int nMaxClose = 0, nMinClose = 0, nMaxHigh = 0, nMinLow = 0, nMaxVolume = 0, nMinVolume = 0;
};

// The bars must be in ascending day order, as ParseHistoryCsv leaves them, for lower_bound to find
// the first session on or after nFrom. nTo 0 runs to the last session. Example: with bars on days
// 100, 101 and 104, the range 101 to 103 holds only day 101.
CRangeStats RangeStats(const std::vector<CDailyBar>& bars, int nFrom, int nTo) {
    CRangeStats r;
    auto it = std::lower_bound(bars.begin(), bars.end(), nFrom,
                               [](const CDailyBar& b, int day) { return b.nDay < day; });
    for (; it != bars.end() && (nTo == 0 || it->nDay <= nTo); ++it) {
        const CDailyBar& b = *it;
        auto more = [&](double value, double& best, int& day) {
            // The comparisons are strict, so a tie keeps the first day the extreme was reached.
            // While bAny is false the first bar in range seeds every extreme.
            if (!r.bAny || value > best) {
                best = value;
                day = b.nDay;
            }
        };
        auto less = [&](double value, double& best, int& day) {
            if (!r.bAny || value < best) {
                best = value;
                day = b.nDay;
            }
        };
        more(b.dClose, r.dMaxClose, r.nMaxClose);
        less(b.dClose, r.dMinClose, r.nMinClose);
        more(b.dHigh, r.dMaxHigh, r.nMaxHigh);
        less(b.dLow, r.dMinLow, r.nMinLow);
        more(b.dVolume, r.dMaxVolume, r.nMaxVolume);
        less(b.dVolume, r.dMinVolume, r.nMinVolume);
        // Set only after all six updates, so that the first bar seeds every one of them.
        r.bAny = true;
    }
    return r;
}

bool RangeValue(int nId, const CRangeStats& r, VARIANT& out) {
    if (!r.bAny)
        return false;
    switch (nId) {
    case FID_DAY_HIGHEST_CLOSE:
        return SetNumber(out, r.dMaxClose);
    case FID_DAY_LOWEST_CLOSE:
        return SetNumber(out, r.dMinClose);
    case FID_DAY_HIGHEST_HIGH:
        return SetNumber(out, r.dMaxHigh);
    case FID_DAY_LOWEST_LOW:
        return SetNumber(out, r.dMinLow);
    case FID_DAY_HIGHEST_HIGH_DATE:
        // Days are answered as numbers: whole OLE day numbers.
        return SetNumber(out, r.nMaxHigh);
    case FID_DAY_LOWEST_LOW_DATE:
        return SetNumber(out, r.nMinLow);
    case FID_DAY_HIGHEST_CLOSE_DATE:
        return SetNumber(out, r.nMaxClose);
    case FID_DAY_LOWEST_CLOSE_DATE:
        return SetNumber(out, r.nMinClose);
    case FID_DAY_HIGHEST_VOLUME:
        return SetNumber(out, r.dMaxVolume);
    case FID_DAY_LOWEST_VOLUME:
        return SetNumber(out, r.dMinVolume);
    case FID_DAY_HIGHEST_VOLUME_DATE:
        return SetNumber(out, r.nMaxVolume);
    case FID_DAY_LOWEST_VOLUME_DATE:
        return SetNumber(out, r.nMinVolume);
    default:
        return false;
    }
}

// Only ids that RangeValue can answer pass, so AnswerHistoric never scans a range for an id it
// would leave unanswered. The two spans count on the ids in FieldIds.h lying between their ends.
bool IsRangeField(int nId) {
    return nId == FID_DAY_HIGHEST_CLOSE || nId == FID_DAY_LOWEST_CLOSE ||
           (nId >= FID_DAY_HIGHEST_HIGH && nId <= FID_DAY_LOWEST_CLOSE_DATE) ||
           (nId >= FID_DAY_HIGHEST_VOLUME && nId <= FID_DAY_LOWEST_VOLUME_DATE);
}

// The change uses the close of the bar before the last as the previous close. With a single bar
// that is NO_VALUE, so the change has no value. Example: closes 10 then 11 give a change of 1 and
// a change % of 10.
bool LastSessionValue(int nId, const std::vector<CDailyBar>& bars, VARIANT& out) {
    if (bars.empty())
        return false;
    const CDailyBar& b = bars.back();
    const double prev = bars.size() > 1 ? bars[bars.size() - 2].dClose : NO_VALUE;
    switch (nId) {
    case FID_DAY_LAST_CLOSE:
        return SetNumber(out, b.dClose);
    case FID_DAY_OPEN:
        return SetNumber(out, b.dOpen);
    case FID_DAY_HIGH:
        return SetNumber(out, b.dHigh);
    case FID_DAY_LOW:
        return SetNumber(out, b.dLow);
    case FID_DAY_VOLUME:
        return SetNumber(out, b.dVolume);
    case FID_DAY_DATE:
        return SetNumber(out, b.nDay);
    case FID_DAY_CHANGE:
        return SetNumber(out, Difference(b.dClose, prev));
    case FID_DAY_CHANGE_PCT:
        return SetNumber(out, Ratio(Difference(b.dClose, prev), prev) * 100.0);
    default:
        return false;
    }
}

// Reads a request row: field id and the four parameters, all integers.
bool ReadRequest(SAFEARRAY* psa, ULONG nRow, int& nId, int (&p)[4]) {
    // Column 1 holds the result, so the parameters start at column 2. A non-integer parameter
    // makes the whole row unreadable and the callers skip it.
    if (!IntOf(Cell(psa, 0, nRow), nId))
        return false;
    for (ULONG k = 0; k < 4; ++k)
        if (!IntOf(Cell(psa, 2 + k, nRow), p[k]))
            return false;
    return true;
}

} // namespace

DATE EngineNow() {
    return COleDateTime::GetCurrentTime().m_dt;
}

CQuoteEngineCore::CQuoteEngineCore(std::string strDataDir, EngineWarningSink warn)
    : m_store(std::move(strDataDir), std::move(warn)) {}

// Row 0 must carry an integer kind and a symbol string that normalizes. The source may be
// VT_EMPTY, meaning none, or a string that normalizes. Any other source type, a zero row count or
// an array of another shape answers nothing.
int CQuoteEngineCore::AnswerBatch(SAFEARRAY* psa) {
    if (!psa || psa->cDims != 2 || psa->vt != VT_VARIANT || !psa->pvData ||
        psa->rgsabound[0].cElements != VEK_BATCH_COLUMNS || psa->rgsabound[1].cElements == 0)
        return 0;
    // The count includes the header row, which the Answer methods skip.
    const ULONG rows = psa->rgsabound[1].cElements;
    int kind = 0;
    std::string symbol, source;
    const VARIANT& sym = Cell(psa, 1, 0);
    const VARIANT& src = Cell(psa, 2, 0);
    if (!IntOf(Cell(psa, 0, 0), kind) || sym.vt != VT_BSTR ||
        !NormalizeSymbol(BstrToString(sym.bstrVal), symbol))
        return 0;
    if (src.vt == VT_BSTR) {
        if (!NormalizeSource(BstrToString(src.bstrVal), source))
            return 0;
    } else if (src.vt != VT_EMPTY) {
        return 0;
    }
    switch (kind) {
    case REQUEST_KIND_QUOTE:
        return AnswerLive(psa, rows, symbol, source);
    case REQUEST_KIND_HISTORIC:
        return AnswerHistoric(psa, rows, symbol, source);
    default:
        return 0;
    }
}

// Callers hold m_simulationMutex. Example: thread A holds generation 5 while thread B has already
// fetched 6 and reset the walk; A's later call with 5 does nothing, so the walk B started is kept.
void CQuoteEngineCore::SyncSimulation(const CLiveFile& live) {
    // A new version of the live file starts the walk afresh from its prices. Threads may
    // hold different versions for a moment: only a newer one counts.
    if (live.nGeneration > m_nSimulatedGeneration) {
        m_simulated.clear();
        m_nSimulatedGeneration = live.nGeneration;
    }
}

// A symbol absent from the live file answers nothing, even when a history exists for it.
int CQuoteEngineCore::AnswerLive(SAFEARRAY* psa, ULONG nRows, const std::string& strSymbol,
                                 const std::string& strSource) {
    const auto live = m_store.GetLive();
    const auto found = live->quotes.Find(strSymbol);
    if (!found)
        return 0;
    // May be null; CLiveView then has no history and its windows hold only today's session.
    const auto history = m_store.FindHistory(strSymbol, strSource);
    double simulated[5];
    bool isSimulated = false;
    {
        std::lock_guard lock(m_simulationMutex);
        SyncSimulation(*live);
        const auto sim = m_simulated.find(strSymbol);
        isSimulated = sim != m_simulated.end();
        if (isSimulated) {
            simulated[0] = sim->second.dLast;
            simulated[1] = sim->second.dHigh;
            simulated[2] = sim->second.dLow;
            simulated[3] = sim->second.dVolume;
            simulated[4] = sim->second.dtTime;
        }
    }
    const CLiveView view{*found, history.get(), isSimulated ? simulated : nullptr,
                         isSimulated ? simulated[4] : live->dtModified};
    int answered = 0;
    // Every result may grow by a number's 8 bytes; a text takes its length and 4 more.
    const size_t most = PackedSize(psa) + 8 * static_cast<size_t>(nRows);
    // When the estimate already reaches the limit, no text is answered at all, while numbers still
    // are.
    size_t textBudget = most < VEK_BATCH_MAX_BYTES ? VEK_BATCH_MAX_BYTES - most : 0;
    for (ULONG row = 1; row < nRows; ++row) {
        int id = 0, p[4];
        // A live request with any nonzero parameter is skipped.
        if (!ReadRequest(psa, row, id, p) || p[0] || p[1] || p[2] || p[3])
            continue;
        if (LiveValue(id, view, Cell(psa, 1, row), textBudget))
            ++answered;
    }
    return answered;
}

// A missing history, or one whose file yielded no bars, answers nothing.
int CQuoteEngineCore::AnswerHistoric(SAFEARRAY* psa, ULONG nRows, const std::string& strSymbol,
                                     const std::string& strSource) {
    const auto history = m_store.FindHistory(strSymbol, strSource);
    if (!history || history->bars.empty())
        return 0;
    const auto& bars = history->bars;
    // A batch asks a dozen values over the same range: scan each range once, and find it
    // again in constant time however many ranges the batch holds.
    std::unordered_map<std::uint64_t, CRangeStats> ranges;
    int answered = 0;
    for (ULONG row = 1; row < nRows; ++row) {
        int id = 0, p[4];
        // p3 and p4 must be 0.
        if (!ReadRequest(psa, row, id, p) || p[2] || p[3])
            continue;
        VARIANT& result = Cell(psa, 1, row);
        bool ok = false;
        // p1 = -1 with p2 = 0 asks for the last session, whatever the field id.
        if (p[0] == -1 && p[1] == 0) {
            ok = LastSessionValue(id, bars, result);
        } else if (IsRangeField(id) && p[0] >= 0 && p[1] >= 0 && (p[1] == 0 || p[1] >= p[0])) {
            // p1 fills the high 32 bits of the key and p2 the low ones, so each pair of days has
            // its own key. Twelve fields over the same pair of days cost one scan of the bars.
            const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(p[0]))
                                          << 32 |
                                      static_cast<std::uint32_t>(p[1]);
            auto it = ranges.find(key);
            if (it == ranges.end())
                it = ranges.emplace(key, RangeStats(bars, p[0], p[1])).first;
            ok = RangeValue(id, it->second, result);
        }
        // A true result adds 1 to the count.
        answered += ok;
    }
    return answered;
}

// The answer count is not used: the reply is the whole batch, with the cells that were answered
// filled in. The array is destroyed whether packing succeeds or not, and on an unpack failure
// UnpackBatch writes the reason.
bool CQuoteEngineCore::AnswerPacked(const BYTE* pData, size_t cbData, std::vector<BYTE>& reply,
                                    std::string& strWhy) {
    SAFEARRAY* psa = UnpackBatch(pData, cbData, &strWhy);
    if (!psa)
        return false;
    AnswerBatch(psa);
    const HRESULT hr = PackBatch(psa, reply);
    SafeArrayDestroy(psa);
    if (FAILED(hr)) {
        strWhy = "the answer cannot be packed";
        return false;
    }
    return true;
}

bool CQuoteEngineCore::IsLargeBatch(const BYTE* pData, size_t cbData, ULONG nRows, size_t cbBytes) {
    // Magic, then the row count.
    if (!pData || cbData < 12 || cbData > VEK_BATCH_MAX_BYTES ||
        std::memcmp(pData, VEK_BATCH_MAGIC, 4) != 0)
        return false;
    // The row count is little-endian in bytes 4 to 7: bytes 0x10 0x27 0 0 give 10,000.
    const ULONG rows = static_cast<ULONG>(pData[4]) | static_cast<ULONG>(pData[5]) << 8 |
                       static_cast<ULONG>(pData[6]) << 16 | static_cast<ULONG>(pData[7]) << 24;
    return rows > nRows || cbData > cbBytes;
}

// The live file is fetched before the simulation lock is taken, as in AnswerLive, so no shown path
// takes the store's lock while holding that one.
bool CQuoteEngineCore::SimulateStep(std::mt19937& rng, DATE dtNow) {
    const auto live = m_store.GetLive();
    std::lock_guard lock(m_simulationMutex);
    SyncSimulation(*live);
    // Each step multiplies the price by exp of a normal draw with a standard deviation of 0.004,
    // about 0.4 % for a typical move.
    std::normal_distribution<double> step(0.0, 0.004);
    // Each step adds 1 to 50 lots of 100 shares, 100 to 5,000 in all.
    std::uniform_int_distribution<int> traded(1, 50);
    bool moved = false;
    for (size_t i = 0; i < live->quotes.size(); ++i) {
        const CLiveQuote quote = live->quotes[i];
        const std::string symbol(quote.Symbol());
        const double fileLast = quote.Value(LIVE_LAST);
        // A quote without a positive last price is not simulated, so AnswerLive answers its values
        // from the file.
        if (!HasValue(fileLast) || fileLast <= 0)
            continue;
        auto [it, added] = m_simulated.try_emplace(symbol);
        CSimulated& s = it->second;
        // The first step seeds the walk from the file: a missing high or low falls back to the
        // last price, a missing volume to 0 and a missing trade time to dtNow.
        if (added) {
            auto orLast = [&](LiveColumn c) {
                return HasValue(quote.Value(c)) ? quote.Value(c) : fileLast;
            };
            s = {fileLast, orLast(LIVE_HIGH), orLast(LIVE_LOW),
                 HasValue(quote.Value(LIVE_VOLUME)) ? quote.Value(LIVE_VOLUME) : 0.0,
                 HasValue(quote.Value(LIVE_TRADETIME)) ? quote.Value(LIVE_TRADETIME) : dtNow};
        }
        const double prev = quote.Value(LIVE_PREVCLOSE);
        const double ref = HasValue(prev) && prev > 0 ? prev : fileLast;
        double next = s.dLast * std::exp(step(rng));
        // Example: a previous close of 100 keeps the price between 90 and 110. Without a positive
        // previous close, the file's last price is the reference.
        next = std::clamp(next, ref * 0.9, ref * 1.1);
        // Rounding to cents can undo a small step, so the price then stays put and the step does
        // not count as a move.
        next = std::round(next * 100.0) / 100.0;
        if (next != s.dLast) {
            moved = true;
            s.dLast = next;
            s.dHigh = std::max(s.dHigh, next);
            s.dLow = std::min(s.dLow, next);
        }
        // Volume and time advance on every step, even when the price stays the same.
        s.dVolume += 100.0 * traded(rng);
        s.dtTime = dtNow;
    }
    return moved;
}
