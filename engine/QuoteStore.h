// The stand-in engine's data: daily history files and the live quote file of a data folder,
// parsed on first use and re-read when they change on disk.
//
//   <data>/quotes.csv                   live quotes, one line per symbol (header names the
//                                       columns; see engine/data/README.md)
//   <data>/history/<SOURCE>/<SYMBOL>.csv  daily history of one source,
//   <data>/history/<SYMBOL>.csv           used for every source without its own file
//
// A history file holds Date,Open,High,Low,Close,Volume (ISO dates; the header may order the
// columns differently or add others). Lines starting with '#' are comments. Malformed lines
// are skipped and reported once per version of the file. A file counts as changed when its
// inode, size or modification time does, so no change goes unseen and nothing is re-read
// needlessly.
#pragma once

#include "platform/ole/OleTypes.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Receives one line of diagnostics (a malformed CSV line, an unreadable file).
using EngineWarningSink = std::function<void(const std::string&)>;
// Receives a malformed line: its number (1-based) and what is wrong with it.
using CsvLineSink = std::function<void(size_t nLine, const std::string& strWhy)>;

constexpr double NO_VALUE = NAN;
inline bool HasValue(double d) {
    return !std::isnan(d);
}

struct CDailyBar {
    int nDay; // OLE date, whole days
    double dOpen, dHigh, dLow, dClose, dVolume;
};

// Extremes over a window of bars, with the day each was first reached.
struct CExtremes {
    double dHigh = NO_VALUE, dLow = NO_VALUE;
    int nHighDay = 0, nLowDay = 0;
};

// What the live quote derives from history, worked out once per version of the file.
struct CHistoryStats {
    CExtremes week52, week26, week13, calendarYear;
    double dAverageVolume = NO_VALUE;      // the last 63 sessions (about three months)
    double dPrevVolume = NO_VALUE;         // the last session's volume
    double dHistoricVolatility = NO_VALUE; // 20 sessions, annualised, in percent
};

struct CHistory {
    std::string strPath;
    std::vector<CDailyBar> bars; // ascending by day, one per day
    CHistoryStats stats;
};

enum LiveColumn {
    LIVE_LAST,
    LIVE_PREVCLOSE,
    LIVE_OPEN,
    LIVE_HIGH,
    LIVE_LOW,
    LIVE_VOLUME,
    LIVE_BID,
    LIVE_ASK,
    LIVE_BIDSIZE,
    LIVE_ASKSIZE,
    LIVE_LASTSIZE,
    LIVE_TRADETIME, // from the Date and Time columns, an OLE date
    LIVE_EPS,
    LIVE_DIVSHARE,
    LIVE_SHARESOUT,
    LIVE_EPSCURYEAR,
    LIVE_EPSNEXTYEAR,
    LIVE_EPSNEXTQTR,
    LIVE_SHORTRATIO,
    LIVE_BETA,
    LIVE_BOOKVALUE,
    LIVE_SALES,
    LIVE_EBITDA,
    LIVE_GROWTH5Y,
    LIVE_INSTITUTIONAL,
    LIVE_COUNT
};

class CLiveQuotes;

// One quote of a live file: a view into the file's compact form, valid while it lives.
class CLiveQuote {
public:
    CLiveQuote(const CLiveQuotes& set, uint32_t nIndex) : m_pSet(&set), m_nIndex(nIndex) {}

    std::string_view Symbol() const { return Text(0); }
    std::string_view Name() const { return Text(1); }
    std::string_view Exchange() const { return Text(2); }
    std::string_view Currency() const { return Text(3); }
    std::string_view Type() const { return Text(4); }
    // NO_VALUE when the file gives none.
    double Value(LiveColumn c) const;

private:
    std::string_view Text(int n) const;

    const CLiveQuotes* m_pSet;
    uint32_t m_nIndex;
};

// The quotes of a live file by upper-case symbol, kept compact: a file can hold millions
// of short lines, and a record per quote with every column would take many times the file.
// Texts are kept length-prefixed in one pool, and only the values a line gives, in one array.
class CLiveQuotes {
public:
    // One line's quote, as the parser collects it.
    struct CLine {
        std::string_view texts[5]; // symbol, name, exchange, currency, type
        double values[LIVE_COUNT];
    };

    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    // In symbol order.
    CLiveQuote operator[](size_t i) const { return CLiveQuote(*this, static_cast<uint32_t>(i)); }
    std::optional<CLiveQuote> Find(std::string_view symbol) const;
    size_t count(std::string_view symbol) const { return Find(symbol) ? 1 : 0; }
    // Throws std::out_of_range for a symbol it does not hold.
    CLiveQuote at(std::string_view symbol) const;

    // Building: lines in file order (a later line of a symbol wins), then Finish. False when
    // the set is full (4 GB of texts or values).
    bool Add(const CLine& line);
    void Finish();
    // Bytes held, for the memory budget.
    size_t MemoryBytes() const;

private:
    friend class CLiveQuote;
    struct CRecord {
        uint32_t nText;    // offset in m_texts of the first of the five texts
        uint32_t nValue;   // index in m_values of the first present value
        uint32_t nPresent; // bit c: the value of column c is there
    };

    std::string m_texts;
    std::vector<double> m_values;
    std::vector<CRecord> m_records;
};

struct CLiveFile {
    CLiveQuotes quotes;       // by upper-case symbol
    DATE dtModified = 0.0;    // the file's time, local
    unsigned nGeneration = 0; // changes whenever the file is read again
};

// Parsers, usable on any text (and fuzzed as such).
std::vector<CDailyBar> ParseHistoryCsv(std::string_view text, const CsvLineSink& onBadLine);
CLiveQuotes ParseLiveCsv(std::string_view text, const CsvLineSink& onBadLine);
CHistoryStats ComputeHistoryStats(const std::vector<CDailyBar>& bars);

// Reads a data file whole. Only a regular file of at most 64 MB is read, and the open never
// blocks (a FIFO in a file's place is refused); false and why otherwise.
bool ReadDataFile(const std::string& strPath, std::string& text, std::string& strWhy);

// A symbol or source name that can name a file: letters, digits and . ^ = & _ -, not
// starting with a dot, at most 32 characters. Upper-cased and trimmed into strOut.
bool NormalizeSymbol(std::string_view text, std::string& strOut);
bool NormalizeSource(std::string_view text, std::string& strOut);

// Safe to use from several threads: the files it holds are shared read-only, and one lock
// covers finding and (re)reading them.
class CQuoteStore {
public:
    explicit CQuoteStore(std::string strDataDir, EngineWarningSink warn = {});

    const std::string& GetDataDir() const { return m_strDataDir; }

    // The history of a (normalized) symbol for a source, or nullptr when there is none.
    std::shared_ptr<const CHistory> FindHistory(const std::string& strSymbol,
                                                const std::string& strSource);
    // The live quote file; an empty one when the file is missing.
    std::shared_ptr<const CLiveFile> GetLive();

private:
    struct CFileStamp {
        unsigned long long dev = 0, ino = 0, size = 0;
        long long mtimeNs = 0;
        bool operator==(const CFileStamp&) const = default;
    };
    struct CHistoryEntry {
        CFileStamp stamp;
        std::shared_ptr<const CHistory> history;
    };

    std::shared_ptr<const CHistory> LoadHistory(const std::string& strPath,
                                                const CFileStamp& stamp);
    bool ReadFile(const std::string& strPath, std::string& text);
    void Warn(const std::string& strLine) const;

    std::string m_strDataDir;
    EngineWarningSink m_warn;
    std::mutex m_mutex;                               // over everything below
    std::map<std::string, CHistoryEntry> m_histories; // by path
    CFileStamp m_liveStamp;
    bool m_bLiveRead = false;
    std::shared_ptr<const CLiveFile> m_live;
    unsigned m_nLiveGeneration = 0;
};
