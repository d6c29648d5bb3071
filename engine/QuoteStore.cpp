/*
 * Reads the data folder's CSV files into the structures the engine answers from. ParseLiveCsv
 * turns the live file into a CLiveQuotes held in three shared arrays: length-prefixed texts, the
 * numbers a quote has, and one record per quote, sorted by symbol for binary search.
 * ParseHistoryCsv turns a history file into daily bars in ascending order, and ComputeHistoryStats
 * derives windows, average volume and volatility from them. CQuoteStore caches both under m_mutex,
 * keyed by a stamp of the file's device, inode, size and modification time, and reads a file again
 * only when that stamp changes.
 */
#include "QuoteStore.h"

#include "platform/file/FileIO.h"
#include "platform/ole/OleDateTime.h"
#include "platform/text/StrHelpers.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Blanks around CSV fields and lines (a "\r" is left by files written with CRLF line ends).
constexpr std::string_view kCsvBlanks = " \t\r";
// 64 << 20 is 67,108,864 bytes, the "64 MB" the messages name.
constexpr size_t kMaxFileBytes = 64u << 20;
// Past this many malformed lines in one file, CBadLineReport only counts.
constexpr int kMaxReportedLines = 20;
// Names in lower case, matched against header fields passed through AsciiLower; their order gives
// the slots of col[] in ParseHistoryCsv.
constexpr const char* kHistoryColumns[6] = {"date", "open", "high", "low", "close", "volume"};

// One CSV line into trimmed fields; double quotes enclose fields holding commas, and "" in
// them is one quote. False for an unterminated quote.
bool SplitCsvLine(std::string_view line, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    bool quoted = false, wasQuoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"' && TrimView(field, kCsvBlanks).empty()) {
            field.clear();
            quoted = wasQuoted = true;
        } else if (c == ',') {
            // A quoted field is kept exactly, blanks included; an unquoted one is trimmed.
            fields.emplace_back(wasQuoted ? field : std::string(TrimView(field, kCsvBlanks)));
            field.clear();
            wasQuoted = false;
        } else {
            field += c;
        }
    }
    // The fields gathered so far are left in the vector, but callers skip the line on false.
    if (quoted)
        return false;
    // The last field is always added, so a trailing comma gives an empty last field: "a," is two
    // fields.
    fields.emplace_back(wasQuoted ? field : std::string(TrimView(field, kCsvBlanks)));
    return true;
}

// A field as a message shows it: a field can be a whole file long.
std::string Shown(std::string_view field) {
    // The cut counts bytes, so a field of 40 bytes or fewer is shown whole.
    constexpr size_t kMaxShown = 40;
    if (field.size() <= kMaxShown)
        return std::string(field);
    size_t cut = kMaxShown;
    // Steps back while the byte at the cut is a UTF-8 continuation byte (10xxxxxx). If bytes 39
    // and 40 form one two-byte character, the cut moves to 39 and the kept prefix ends at byte 38.
    while (cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 character
    return std::string(field.substr(0, cut)) + "... (" + std::to_string(field.size()) + " bytes)";
}

// Calls f(lineNumber, line) for every line that is neither blank nor a comment. A UTF-8
// byte-order mark at the start (spreadsheet programs write one) is not part of the text.
template <typename F> void ForEachLine(std::string_view text, F f) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Blank and comment lines are counted too, so the numbers reported match the file's own line
    // numbers.
    size_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still handled, and a trailing newline adds no empty
        // line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        line = TrimView(line, kCsvBlanks);
        // A line is a comment when '#' is its first character after trimming.
        if (line.empty() || line.front() == '#')
            continue;
        // The callback returns false to stop reading the rest of the file.
        if (!f(number, line))
            return;
    }
}

// The whole string must be an integer; from_chars rejects a leading '+' and blanks, and a value
// out of int range fails.
bool ParseInt(std::string_view s, int& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A leading '+' is stripped because from_chars rejects it. Inf and nan fail the finite check.
bool ParseNumber(std::string_view s, double& v) {
    s = TrimView(s, kCsvBlanks);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// "YYYY-MM-DD" into an OLE day number.
bool ParseIsoDay(std::string_view s, int& day) {
    s = TrimView(s, kCsvBlanks);
    const size_t a = s.find('-');
    const size_t b = a == std::string_view::npos ? a : s.find('-', a + 1);
    int y = 0, m = 0, d = 0;
    // The year must take exactly the 4 characters before the first dash; the month and day take 1
    // or 2 digits each, so a one-digit month or day is accepted and a two-digit year is not.
    if (a != 4 || b == std::string_view::npos || !ParseInt(s.substr(0, a), y) ||
        !ParseInt(s.substr(a + 1, b - a - 1), m) || !ParseInt(s.substr(b + 1), d) ||
        b - a - 1 < 1 || b - a - 1 > 2 || s.size() - b - 1 < 1 || s.size() - b - 1 > 2)
        return false;
    DATE dt = 0.0;
    if (!OleDateFromParts(y, m, d, 0, 0, 0, dt))
        return false;
    // The date is at midnight, so truncation gives the whole OLE day number.
    day = static_cast<int>(dt);
    return true;
}

// "HH:MM" or "HH:MM:SS" into a fraction of a day.
bool ParseTimeOfDay(std::string_view s, double& fraction) {
    s = TrimView(s, kCsvBlanks);
    int h = 0, m = 0, sec = 0;
    const size_t a = s.find(':');
    if (a == std::string_view::npos || !ParseInt(s.substr(0, a), h))
        return false;
    std::string_view rest = s.substr(a + 1);
    const size_t b = rest.find(':');
    // With no second colon, b is npos and the minutes run to the end of the string.
    if (!ParseInt(rest.substr(0, b), m))
        return false;
    if (b != std::string_view::npos && !ParseInt(rest.substr(b + 1), sec))
        return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59)
        return false;
    // Example: 09:30 gives 34,200 / 86,400 = 0.395833.
    fraction = (h * 3600 + m * 60 + sec) / 86400.0;
    return true;
}

// Trims the text, allows up to 32 characters that are letters, digits or one of . ^ = & _ -, and
// upper-cases them: " brk.b " gives "BRK.B". With no '/' and no leading '.', the name stays one
// path component other than "." or ".." when FindHistory builds paths from it.
bool NormalizeName(std::string_view text, std::string& out, bool allowEmpty) {
    text = TrimView(text, kCsvBlanks);
    if (text.size() > 32 || (text.empty() && !allowEmpty) || (!text.empty() && text[0] == '.'))
        return false;
    std::string r;
    r.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // strchr would find a NUL byte: it matches the list's own end.
        if (!std::isalnum(u) && (c == '\0' || !std::strchr(".^=&_-", c)))
            return false;
        r += static_cast<char>(std::toupper(u));
    }
    out = std::move(r);
    return true;
}

// The comparisons are strict, so with bars in ascending order a tie keeps the earliest day.
void UpdateExtremes(CExtremes& e, const CDailyBar& bar) {
    if (!HasValue(e.dHigh) || bar.dHigh > e.dHigh) {
        e.dHigh = bar.dHigh;
        e.nHighDay = bar.nDay;
    }
    if (!HasValue(e.dLow) || bar.dLow < e.dLow) {
        e.dLow = bar.dLow;
        e.nLowDay = bar.nDay;
    }
}

// Whole seconds, in the local time zone.
DATE LocalOleDate(time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    DATE dt = 0.0;
    OleDateFromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                     dt);
    return dt;
}

} // namespace

// A symbol must not be empty.
bool NormalizeSymbol(std::string_view text, std::string& strOut) {
    return NormalizeName(text, strOut, false);
}

// A source may be empty, which FindHistory treats as none.
bool NormalizeSource(std::string_view text, std::string& strOut) {
    return NormalizeName(text, strOut, true);
}

std::vector<CDailyBar> ParseHistoryCsv(std::string_view text, const CsvLineSink& onBadLine) {
    std::vector<CDailyBar> bars;
    // Column positions of Date, Open, High, Low, Close, Volume; the default order when the
    // file has no header.
    int col[6] = {0, 1, 2, 3, 4, 5};
    // Every data line must have this many fields: 6 without a header, or the header's own count.
    size_t width = 6;
    // The first line counts as a header only when its first field is not a date; otherwise it is
    // data in the default column order.
    bool first = true, usable = true;
    std::vector<std::string> fields;
    ForEachLine(text, [&](size_t number, std::string_view line) {
        if (!SplitCsvLine(line, fields)) {
            // A broken first line still takes the header's place: the lines after it are read with
            // the default columns.
            onBadLine(number, "unterminated quote");
            first = false;
            return true;
        }
        int day = 0;
        if (first) {
            first = false;
            if (!ParseIsoDay(fields[0], day)) {
                for (int k = 0; k < 6; ++k) {
                    // Whole header fields are matched regardless of case; when a name appears
                    // twice, the first column with it is used.
                    const auto it = std::find_if(fields.begin(), fields.end(), [&](auto& f) {
                        return AsciiLower(f) == kHistoryColumns[k];
                    });
                    if (it == fields.end()) {
                        onBadLine(number,
                                  "header lacks a Date, Open, High, Low, Close or Volume column");
                        usable = false;
                        // Stopping here drops everything, because usable is false and the header
                        // is the first line read.
                        return false;
                    }
                    col[k] = static_cast<int>(it - fields.begin());
                }
                width = fields.size();
                return true;
            }
        }
        if (fields.size() != width) {
            onBadLine(number, "expected " + std::to_string(width) + " fields, found " +
                                  std::to_string(fields.size()));
            return true;
        }
        CDailyBar bar{};
        // The date is taken from the column found for Date, or from column 0 without a header.
        if (!ParseIsoDay(fields[col[0]], day)) {
            onBadLine(number, "date is not YYYY-MM-DD");
            return true;
        }
        bar.nDay = day;
        double* targets[5] = {&bar.dOpen, &bar.dHigh, &bar.dLow, &bar.dClose, &bar.dVolume};
        for (int k = 0; k < 5; ++k) {
            // A field that is not a number, or is negative, skips the whole line.
            if (!ParseNumber(fields[col[k + 1]], *targets[k]) || *targets[k] < 0) {
                onBadLine(number, "field '" + Shown(fields[col[k + 1]]) + "' is not a number >= 0");
                return true;
            }
        }
        bars.push_back(bar);
        return true;
    });
    if (!usable)
        return {};
    // Ascending days, one bar per day: a later line for the same day wins.
    std::stable_sort(bars.begin(), bars.end(),
                     [](const CDailyBar& a, const CDailyBar& b) { return a.nDay < b.nDay; });
    // The sort is stable, so lines for the same day keep their file order, and the loop keeps the
    // last of them. Example: two lines for day 45000 with closes 10 then 11 leave one bar with
    // close 11.
    std::vector<CDailyBar> unique;
    unique.reserve(bars.size());
    for (const CDailyBar& bar : bars) {
        if (!unique.empty() && unique.back().nDay == bar.nDay)
            unique.back() = bar;
        else
            unique.push_back(bar);
    }
    return unique;
}

namespace {

// Seven bits per byte, low bits first, with the high bit set on every byte but the last: 300 is
// written as 0xAC 0x02.
void PutLength(std::string& out, size_t n) {
    while (n >= 0x80) {
        out += static_cast<char>(0x80 | (n & 0x7F));
        n >>= 7;
    }
    out += static_cast<char>(n);
}

// Reads what PutLength wrote and leaves pos just after the length, at the text's first byte.
size_t GetLength(const std::string& in, size_t& pos) {
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(in[pos++]);
        n |= static_cast<size_t>(b & 0x7F) << shift;
        if (!(b & 0x80))
            return n;
    }
}

} // namespace

// A record's texts follow each other from nText, each with its length first. ParseLiveCsv stores
// symbol, name, exchange, currency and type in that order, so n counts entries from the symbol.
std::string_view CLiveQuote::Text(int n) const {
    const std::string& pool = m_pSet->m_texts;
    size_t pos = m_pSet->m_records[m_nIndex].nText;
    for (;; --n) {
        const size_t len = GetLength(pool, pos);
        if (n == 0)
            return std::string_view(pool).substr(pos, len);
        pos += len;
    }
}

// Only the values a quote has are stored, in column order. A column's index is nValue plus the
// count of present bits below it: with bits 0, 2 and 5 present, column 5 is at nValue + 2. An
// absent column gives NO_VALUE.
double CLiveQuote::Value(LiveColumn c) const {
    const auto& r = m_pSet->m_records[m_nIndex];
    const uint32_t bit = 1u << c;
    if (!(r.nPresent & bit))
        return NO_VALUE;
    return m_pSet->m_values[r.nValue + std::popcount(r.nPresent & (bit - 1))];
}

// Binary search needs Finish to have sorted the records by symbol. Comparison is byte by byte, so
// callers pass a symbol already normalized to upper case.
std::optional<CLiveQuote> CLiveQuotes::Find(std::string_view symbol) const {
    size_t lo = 0, hi = m_records.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const std::string_view s = (*this)[mid].Symbol();
        if (s == symbol)
            return (*this)[mid];
        if (s < symbol)
            lo = mid + 1;
        else
            hi = mid;
    }
    return std::nullopt;
}

CLiveQuote CLiveQuotes::at(std::string_view symbol) const {
    const auto q = Find(symbol);
    if (!q)
        throw std::out_of_range("no live quote for that symbol");
    return *q;
}

bool CLiveQuotes::Add(const CLine& line) {
    // Offsets are stored in 32 bits, so the arrays are held within UINT32_MAX entries.
    constexpr size_t kLimit = UINT32_MAX;
    size_t textBytes = 0;
    // A size_t written seven bits at a time takes at most 10 bytes, so each text is charged its
    // length plus that bound.
    for (std::string_view t : line.texts)
        textBytes += t.size() + 10;
    if (m_texts.size() + textBytes > kLimit || m_values.size() + LIVE_COUNT > kLimit ||
        m_records.size() >= kLimit)
        return false;
    // The offsets where this quote's texts and values will begin; presence bits are added below.
    CRecord r{static_cast<uint32_t>(m_texts.size()), static_cast<uint32_t>(m_values.size()), 0};
    for (std::string_view t : line.texts) {
        PutLength(m_texts, t.size());
        m_texts.append(t);
    }
    // Only the columns a line has are stored, and each sets its presence bit.
    for (int c = 0; c < LIVE_COUNT; ++c) {
        if (HasValue(line.values[c])) {
            r.nPresent |= 1u << c;
            m_values.push_back(line.values[c]);
        }
    }
    m_records.push_back(r);
    return true;
}

void CLiveQuotes::Finish() {
    const auto symbolOf = [this](const CRecord& r) {
        size_t pos = r.nText;
        const size_t len = GetLength(m_texts, pos);
        return std::string_view(m_texts).substr(pos, len);
    };
    // By symbol; of equal symbols the last line read wins.
    std::stable_sort(m_records.begin(), m_records.end(),
                     [&](const CRecord& a, const CRecord& b) { return symbolOf(a) < symbolOf(b); });
    // Records are compacted in place: a record whose symbol equals the one kept before it
    // overwrites that one, so the last line read for a symbol wins.
    size_t kept = 0;
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (kept > 0 && symbolOf(m_records[kept - 1]) == symbolOf(m_records[i]))
            m_records[kept - 1] = m_records[i];
        else
            m_records[kept++] = m_records[i];
    }
    m_records.resize(kept);
    // Releasing the spare capacity makes MemoryBytes report what the quotes keep.
    m_records.shrink_to_fit();
    m_texts.shrink_to_fit();
    m_values.shrink_to_fit();
}

// Counts capacities rather than sizes, so memory reserved but unused is included.
size_t CLiveQuotes::MemoryBytes() const {
    return m_texts.capacity() + m_values.capacity() * sizeof(double) +
           m_records.capacity() * sizeof(CRecord);
}

CLiveQuotes ParseLiveCsv(std::string_view text, const CsvLineSink& onBadLine) {
    static const std::pair<const char*, int> numberColumns[] = {
        {"last", LIVE_LAST},
        {"prevclose", LIVE_PREVCLOSE},
        {"open", LIVE_OPEN},
        {"high", LIVE_HIGH},
        {"low", LIVE_LOW},
        {"volume", LIVE_VOLUME},
        {"bid", LIVE_BID},
        {"ask", LIVE_ASK},
        {"bidsize", LIVE_BIDSIZE},
        {"asksize", LIVE_ASKSIZE},
        {"lastsize", LIVE_LASTSIZE},
        {"eps", LIVE_EPS},
        {"divshare", LIVE_DIVSHARE},
        {"sharesout", LIVE_SHARESOUT},
        {"epscuryear", LIVE_EPSCURYEAR},
        {"epsnextyear", LIVE_EPSNEXTYEAR},
        {"epsnextqtr", LIVE_EPSNEXTQTR},
        {"shortratio", LIVE_SHORTRATIO},
        {"beta", LIVE_BETA},
        {"bookvalue", LIVE_BOOKVALUE},
        {"sales", LIVE_SALES},
        {"ebitda", LIVE_EBITDA},
        {"growth5y", LIVE_GROWTH5Y},
        {"institutional", LIVE_INSTITUTIONAL},
    };
    enum { SYMBOL, NAME, EXCHANGE, CURRENCY, TYPE, DATECOL, TIMECOL, TEXTCOUNT };
    static const char* const textColumns[TEXTCOUNT] = {"symbol", "name", "exchange", "currency",
                                                       "type",   "date", "time"};

    CLiveQuotes quotes;
    int textCol[TEXTCOUNT];
    std::vector<std::pair<int, int>> numberCol; // field index, LiveColumn
    size_t width = 0;
    bool haveHeader = false;
    std::vector<std::string> fields;
    ForEachLine(text, [&](size_t number, std::string_view line) {
        if (!SplitCsvLine(line, fields)) {
            onBadLine(number, "unterminated quote");
            // Before the header, an unterminated line stops reading; after it, the line is only
            // skipped.
            return haveHeader;
        }
        if (!haveHeader) {
            std::fill(std::begin(textCol), std::end(textCol), -1);
            for (size_t i = 0; i < fields.size(); ++i) {
                const std::string name = AsciiLower(fields[i]);
                // A name that appears twice: for a text column the later field is used; for a
                // number column both are read, and a nonempty later field overwrites the earlier
                // value.
                for (int k = 0; k < TEXTCOUNT; ++k)
                    if (name == textColumns[k])
                        textCol[k] = static_cast<int>(i);
                for (const auto& [n, c] : numberColumns)
                    if (name == n)
                        numberCol.emplace_back(static_cast<int>(i), c);
            }
            if (textCol[SYMBOL] < 0) {
                onBadLine(number, "header lacks a Symbol column");
                return false;
            }
            // Unknown columns are kept in the width but ignored, and a missing text column gives
            // empty texts.
            width = fields.size();
            haveHeader = true;
            return true;
        }
        if (fields.size() != width) {
            onBadLine(number, "expected " + std::to_string(width) + " fields, found " +
                                  std::to_string(fields.size()));
            return true;
        }
        std::string symbol;
        if (!NormalizeSymbol(fields[textCol[SYMBOL]], symbol)) {
            onBadLine(number, "symbol '" + Shown(fields[textCol[SYMBOL]]) + "' is not usable");
            return true;
        }
        auto text = [&](int k) {
            return textCol[k] < 0 ? std::string_view() : std::string_view(fields[textCol[k]]);
        };
        CLiveQuotes::CLine q;
        // Every number starts missing, so empty fields and columns absent from the header stay
        // missing.
        for (double& v : q.values)
            v = NO_VALUE;
        q.texts[0] = symbol;
        q.texts[1] = text(NAME);
        q.texts[2] = text(EXCHANGE);
        q.texts[3] = text(CURRENCY);
        q.texts[4] = text(TYPE);
        for (const auto& [index, column] : numberCol) {
            const std::string& f = fields[index];
            // An empty field means missing; a nonempty one must be a number, and unlike in history
            // files a negative one is accepted.
            if (!f.empty() && !ParseNumber(f, q.values[column])) {
                onBadLine(number, "field '" + Shown(f) + "' is not a number");
                return true;
            }
        }
        int day = 0;
        double fraction = 0.0;
        const std::string_view date = text(DATECOL), time = text(TIMECOL);
        if (!date.empty() && !ParseIsoDay(date, day)) {
            onBadLine(number, "date is not YYYY-MM-DD");
            return true;
        }
        if (!time.empty() && !ParseTimeOfDay(time, fraction)) {
            onBadLine(number, "time is not HH:MM[:SS]");
            return true;
        }
        // The trade time comes only with a date; a time without a date is checked but not used.
        // Example: day 45000 at 09:30 gives 45000.395833.
        if (!date.empty())
            q.values[LIVE_TRADETIME] = day + fraction;
        // Add refuses before appending anything, so the quotes already added stay whole and
        // reading stops there.
        if (!quotes.Add(q)) {
            onBadLine(number, "too many quotes; the rest of the file is left out");
            return false;
        }
        return true;
    });
    // Runs after a stop too, so the quotes read up to that point are sorted and kept.
    quotes.Finish();
    return quotes;
}

CHistoryStats ComputeHistoryStats(const std::vector<CDailyBar>& bars) {
    CHistoryStats s;
    if (bars.empty())
        return s;
    // The windows count calendar days back from the last bar, not from today: with the last bar on
    // day 45000, 52 weeks cover days 44636 to 45000.
    const int last = bars.back().nDay;
    DATE yearStart = 0.0;
    // The calendar-year window starts on the first day of the last bar's year.
    OleDateFromParts(COleDateTime(static_cast<DATE>(last)).GetYear(), 1, 1, 0, 0, 0, yearStart);
    for (const CDailyBar& bar : bars) {
        if (bar.nDay > last - 365)
            UpdateExtremes(s.week52, bar);
        if (bar.nDay > last - 182)
            UpdateExtremes(s.week26, bar);
        if (bar.nDay > last - 91)
            UpdateExtremes(s.week13, bar);
        if (bar.nDay >= static_cast<int>(yearStart))
            UpdateExtremes(s.calendarYear, bar);
    }
    const size_t n = bars.size();
    // The average covers the last 63 bars, or every bar when there are fewer.
    const size_t avgCount = std::min<size_t>(63, n);
    double sum = 0.0;
    for (size_t i = n - avgCount; i < n; ++i)
        sum += bars[i].dVolume;
    s.dAverageVolume = sum / static_cast<double>(avgCount);
    s.dPrevVolume = bars.back().dVolume;
    // Twenty-one closes give twenty log returns. Their sample variance (divided by 19) is scaled
    // by the square root of 252 and expressed in percent: returns with a standard deviation of
    // 0.01 give about 15.87. A close of zero or less in those bars leaves the volatility missing.
    if (n >= 21) {
        double r[20], mean = 0.0;
        bool ok = true;
        for (size_t i = 0; i < 20 && ok; ++i) {
            const double a = bars[n - 21 + i].dClose, b = bars[n - 20 + i].dClose;
            ok = a > 0 && b > 0;
            r[i] = ok ? std::log(b / a) : 0.0;
            mean += r[i] / 20.0;
        }
        if (ok) {
            double var = 0.0;
            for (double x : r)
                var += (x - mean) * (x - mean) / 19.0;
            s.dHistoricVolatility = std::sqrt(var) * std::sqrt(252.0) * 100.0;
        }
    }
    return s;
}

CQuoteStore::CQuoteStore(std::string strDataDir, EngineWarningSink warn)
    : m_strDataDir(std::move(strDataDir)), m_warn(std::move(warn)) {}

// Without a sink, warnings are dropped.
void CQuoteStore::Warn(const std::string& strLine) const {
    if (m_warn)
        m_warn(strLine);
}

// Reads at most kMaxFileBytes and turns the error into a reason. EISDIR, or EACCES on something
// other than a regular file, reads as not a regular file; EFBIG with a stat size above the limit
// reads as too large; any other error reads as unreadable. A zero st_mode means no status was
// obtained.
bool ReadDataFile(const std::string& strPath, std::string& text, std::string& strWhy) {
    struct stat st {};
    const int err = pwkfile::ReadWholeFile(strPath, text, kMaxFileBytes, &st);
    if (err == 0)
        return true;
    // The status is there whenever the file could be opened.
    if (err == EISDIR || (err == EACCES && st.st_mode != 0 && !S_ISREG(st.st_mode)))
        strWhy = "not a regular file";
    else if (err == EFBIG && static_cast<unsigned long long>(st.st_size) > kMaxFileBytes)
        strWhy = "larger than 64 MB, not read";
    else
        strWhy = "cannot be read"; // a file that grew past the limit while read included
    return false;
}

bool CQuoteStore::ReadFile(const std::string& strPath, std::string& text) {
    std::string why;
    if (ReadDataFile(strPath, text, why))
        return true;
    Warn(strPath + ": " + why);
    return false;
}

namespace {

// Stamp of a regular file; false when there is none (or it is something else).
template <typename Stamp> bool StampOf(const std::string& path, Stamp& stamp) {
    struct stat st {};
    // A missing file and one that is not regular both give false.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.dev = st.st_dev;
    stamp.ino = st.st_ino;
    stamp.size = static_cast<unsigned long long>(st.st_size);
    // The modification time in nanoseconds, so two writes within the same second still change the
    // stamp.
    stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

// Reports the first malformed lines of a file in full and the rest as a count.
class CBadLineReport {
public:
    // Keeps a reference to the sink, so a report must not outlive it; here it is the store's own
    // m_warn.
    CBadLineReport(std::string path, const EngineWarningSink& warn)
        : m_path(std::move(path)), m_warn(warn) {}
    // Reports the excess when the report goes out of scope after parsing: 25 bad lines give 20
    // messages and then "5 more malformed lines skipped".
    ~CBadLineReport() {
        if (m_count > kMaxReportedLines && m_warn)
            m_warn(m_path + ": " + std::to_string(m_count - kMaxReportedLines) +
                   " more malformed lines skipped");
    }
    // Counts every bad line but passes only the first kMaxReportedLines on to the sink.
    void operator()(size_t line, const std::string& why) {
        if (++m_count <= kMaxReportedLines && m_warn)
            m_warn(m_path + ":" + std::to_string(line) + ": skipped: " + why);
    }

private:
    std::string m_path;
    const EngineWarningSink& m_warn;
    int m_count = 0;
};

} // namespace

// Returns a history even when the file is too large or unreadable, with no bars, so FindHistory
// caches that result by stamp and does not try the file again until its stamp changes.
std::shared_ptr<const CHistory> CQuoteStore::LoadHistory(const std::string& strPath,
                                                         const CFileStamp& stamp) {
    auto history = std::make_shared<CHistory>();
    history->strPath = strPath;
    std::string text;
    // The size comes from the stamp, so a file known to be too large is never opened.
    if (stamp.size > kMaxFileBytes)
        Warn(strPath + ": larger than 64 MB, not read");
    else if (ReadFile(strPath, text)) {
        CBadLineReport report(strPath, m_warn);
        history->bars = ParseHistoryCsv(text, std::ref(report));
        history->stats = ComputeHistoryStats(history->bars);
    }
    return history;
}

// The source's own folder is tried before the top of the history folder. The shared pointer lets a
// caller keep a version alive while the store replaces it.
std::shared_ptr<const CHistory> CQuoteStore::FindHistory(const std::string& strSymbol,
                                                         const std::string& strSource) {
    std::lock_guard lock(m_mutex);
    std::string candidates[2];
    int count = 0;
    if (!strSource.empty())
        candidates[count++] = m_strDataDir + "/history/" + strSource + "/" + strSymbol + ".csv";
    candidates[count++] = m_strDataDir + "/history/" + strSymbol + ".csv";
    for (int i = 0; i < count; ++i) {
        const std::string& path = candidates[i];
        CFileStamp stamp;
        if (!StampOf(path, stamp)) {
            // A file that is gone loses its cache entry, so its bars are released once no caller
            // still holds them.
            m_histories.erase(path);
            continue;
        }
        CHistoryEntry& entry = m_histories[path];
        // A changed stamp, or an entry just created, reads the file again.
        if (!entry.history || !(entry.stamp == stamp)) {
            entry.stamp = stamp;
            entry.history = LoadHistory(path, stamp);
        }
        return entry.history;
    }
    return nullptr;
}

std::shared_ptr<const CLiveFile> CQuoteStore::GetLive() {
    std::lock_guard lock(m_mutex);
    const std::string path = m_strDataDir + "/quotes.csv";
    CFileStamp stamp;
    const bool exists = StampOf(path, stamp);
    // The cached version stands while the stamp is unchanged, or while the file is still absent as
    // it was at the last read; CFileStamp{} marks that absence.
    if (m_bLiveRead && m_live &&
        ((!exists && m_liveStamp == CFileStamp{}) || (exists && m_liveStamp == stamp)))
        return m_live;
    // The old version goes before the new one is read, so that a reload never holds both.
    m_live.reset();
    auto live = std::make_shared<CLiveFile>();
    // Each reload gets a higher generation, which SyncSimulation compares to restart the walk.
    live->nGeneration = ++m_nLiveGeneration;
    std::string text;
    if (exists && stamp.size > kMaxFileBytes) {
        Warn(path + ": larger than 64 MB, not read");
    } else if (exists && ReadFile(path, text)) {
        CBadLineReport report(path, m_warn);
        live->quotes = ParseLiveCsv(text, std::ref(report));
        // The modification time is taken in whole seconds in local time. It stays at its default
        // when the file was absent or not read.
        live->dtModified = LocalOleDate(static_cast<time_t>(stamp.mtimeNs / 1000000000LL));
    }
    // An absent file is remembered as CFileStamp{}, so its absence can be recognized at the next
    // call.
    m_liveStamp = exists ? stamp : CFileStamp{};
    m_bLiveRead = true;
    m_live = live;
    return m_live;
}
