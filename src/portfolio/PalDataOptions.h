// The few program options a row's calculation and fetch use, as a value: the caller builds it
// from the program's options and hands it to the worker, which shares it with its row sets and
// their rows. A row outside any row set works with the options' own defaults.
#pragma once

#include "quotes/DataSources.h"

#include <memory>
#include <mutex>
#include <string>

class CGlobalOptionsPallwick;

struct CPalDataOptions {
    // The quote source and the historic source of a row that names none.
    std::string m_strDefaultSource = "YAHOO";
    std::string m_strDefaultHistSource = "MSN";
    // The trailing stop is measured against the last close only, never the live price.
    bool m_bTrailingStopOnHistoryOnly = false;
    // The trailing stop of a row that sets none, in percent.
    int m_nDefaultTrailingStop = 25;
    // Quote source names to the engine's one-letter codes.
    CQuoteSourceList m_QuoteSources;

    // The values the given program options hold now.
    static CPalDataOptions From(const CGlobalOptionsPallwick& options);
    // Reads the program options again from the registry first.
    static CPalDataOptions Reload(CGlobalOptionsPallwick& options);
};

// The options in force, shared by the worker, its row sets and their rows: the user interface
// replaces them while the worker reads them, so each reader takes the whole value at once.
class CPalDataOptionsHolder {
public:
    CPalDataOptionsHolder();
    std::shared_ptr<const CPalDataOptions> Get() const;
    void Set(CPalDataOptions options);

    // The defaults, for rows that have no holder.
    static const std::shared_ptr<const CPalDataOptions>& Defaults();

private:
    mutable std::mutex m_Lock;
    std::shared_ptr<const CPalDataOptions> m_pOptions;
};
