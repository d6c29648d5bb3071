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
#include <functional>
#include <map>
#include <memory>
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

struct CLiveQuote {
    std::string strSymbol, strName, strExchange, strCurrency, strType;
    double values[LIVE_COUNT];
    CLiveQuote() {
        for (double& v : values)
            v = NO_VALUE;
    }
};

struct CLiveFile {
    std::map<std::string, CLiveQuote> quotes; // by upper-case symbol
    DATE dtModified = 0.0;                    // the file's time, local
    unsigned nGeneration = 0;                 // changes whenever the file is read again
};

// Parsers, usable on any text (and fuzzed as such).
std::vector<CDailyBar> ParseHistoryCsv(std::string_view text, const CsvLineSink& onBadLine);
std::map<std::string, CLiveQuote> ParseLiveCsv(std::string_view text, const CsvLineSink& onBadLine);
CHistoryStats ComputeHistoryStats(const std::vector<CDailyBar>& bars);

// Reads a data file whole. Only a regular file of at most 64 MB is read, and the open never
// blocks (a FIFO in a file's place is refused); false and why otherwise.
bool ReadDataFile(const std::string& strPath, std::string& text, std::string& strWhy);

// A symbol or source name that can name a file: letters, digits and . ^ = & _ -, not
// starting with a dot, at most 32 characters. Upper-cased and trimmed into strOut.
bool NormalizeSymbol(std::string_view text, std::string& strOut);
bool NormalizeSource(std::string_view text, std::string& strOut);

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
    std::map<std::string, CHistoryEntry> m_histories; // by path
    CFileStamp m_liveStamp;
    bool m_bLiveRead = false;
    std::shared_ptr<const CLiveFile> m_live;
    unsigned m_nLiveGeneration = 0;
};
