/*
 * Copies the few program options a row uses into a plain value. It also keeps the value in force
 * behind a mutex, so each reader takes one whole snapshot. Set builds the new shared value before
 * it takes the lock, so the lock covers only the pointer swap. A new holder starts out sharing the
 * one static defaults value.
 */
#include "portfolio/PalDataOptions.h"

#include "quotes/GlobalOptions.h"

CPalDataOptions CPalDataOptions::From(const CGlobalOptionsPallwick& options) {
    CPalDataOptions values;
    values.m_strDefaultSource = options.GetString(OPTID_DEF_DATASOURCE);
    values.m_strDefaultHistSource = options.GetString(OPTID_DEF_HIST_DATASOURCE);
    // Only a stored 1 turns the flag on; 0 or any other number leaves it off.
    values.m_bTrailingStopOnHistoryOnly = options.GetInt(OPTID_TS_HISTONLY) == 1;
    values.m_nDefaultTrailingStop = options.GetInt(OPTID_DEFAULT_TS_ALERT);
    values.m_QuoteSources = options.m_QuoteSources;
    return values;
}

CPalDataOptions CPalDataOptions::Reload(CGlobalOptionsPallwick& options) {
    options.Reload();
    return From(options);
}

CPalDataOptionsHolder::CPalDataOptionsHolder() : m_pOptions(Defaults()) {}

std::shared_ptr<const CPalDataOptions> CPalDataOptionsHolder::Get() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_pOptions;
}

void CPalDataOptionsHolder::Set(CPalDataOptions options) {
    auto shared = std::make_shared<const CPalDataOptions>(std::move(options));
    std::lock_guard<std::mutex> lock(m_Lock);
    m_pOptions = std::move(shared);
}

const std::shared_ptr<const CPalDataOptions>& CPalDataOptionsHolder::Defaults() {
    static const std::shared_ptr<const CPalDataOptions> defaults =
        std::make_shared<const CPalDataOptions>();
    return defaults;
}
