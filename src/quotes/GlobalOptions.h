// The program-wide options, kept in the current user's registry under
// Software\Torvan\vekPallwick\Settings, together with the master field catalogue and the two
// source lists. Written on the user interface thread only; the worker reads them during
// every pass, so each text option's get and set is atomic with respect to the others.
#pragma once

#include "quotes/DataSources.h"
#include "quotes/FieldCatalog.h"

#include <atomic>
#include <mutex>
#include <string>

constexpr int OPTID_DEF_DATASOURCE = 19;
constexpr int OPTID_DEF_HIST_DATASOURCE = 35;
constexpr int OPTID_USEALTERNATEFONT = 69;
constexpr int OPTID_DEFAULT_TS_ALERT = 1000;
constexpr int OPTID_HEADER_CUSTOMTEXT1 = 1001;
constexpr int OPTID_HEADER_CUSTOMVALUE1 = 1002;
constexpr int OPTID_TS_HISTONLY = 1003;

// The quote engine's own settings key; only read.
constexpr const char* ENGINE_SETTINGS_KEY = "Software\\Torvan VEK\\VEKEng1\\Settings";
constexpr const char* PROGRAM_KEY_PATH = "Software\\Torvan\\vekPallwick\\";
constexpr const char* OPTIONS_SECTION = "Settings";

class CGlobalOptionsBase {
public:
    CFieldCatalog m_FieldCatalog;

    int ReadInt(const std::string& strSection, const std::string& strName, int nDefault) const;
    std::string ReadString(const std::string& strSection, const std::string& strName,
                           const std::string& strDefault) const;
    void WriteInt(const std::string& strSection, const std::string& strName, int nValue) const;
    void WriteString(const std::string& strSection, const std::string& strName,
                     const std::string& strText) const;

    // Replace OPTID_DEF_DATASOURCE or OPTID_DEF_HIST_DATASOURCE by its default when it names no
    // source of its list.
    void ValidateDataSource();
    void ValidateHistDataSource();

protected:
    std::string m_strDefaultDataSource;
    std::string m_strDefaultHistDataSource;
    std::string m_strKeyPath;
    // Guards every text option.
    mutable std::mutex m_TextLock;
};

class CGlobalOptionsPallwick : public CGlobalOptionsBase {
public:
    CGlobalOptionsPallwick();
    virtual ~CGlobalOptionsPallwick() = default;

    // Reloads every option from the registry.
    virtual void Reload();
    // Options 19, 35, 1001, 1002; "" for any other id.
    virtual std::string GetString(int nOptionId) const;
    // Options 69, 1000, 1003; -1 for any other id.
    virtual int GetInt(int nOptionId) const;
    // Ids 1000 and 1003: stores and writes a changed value, true when it changed.
    virtual bool SetInt(int nOptionId, int nValue);
    // Ids 19, 35, 1001, 1002: stores and writes a changed text, true when it changed.
    virtual bool SetString(int nOptionId, const std::string& strText);
    virtual void LoadAll();

    CQuoteSourceList m_QuoteSources;
    CHistSourceList m_HistSources;

private:
    std::string* TextOption(int nOptionId);
    static const char* ValueName(int nOptionId);

    std::atomic<int> m_nDefaultTsAlert{0};
    std::string m_strHeaderCustomText1;
    std::string m_strHeaderCustomValue1;
    std::atomic<int> m_nTsHistOnly{0};
    std::atomic<int> m_nUseAlternateFont{0};
};

extern CGlobalOptionsPallwick theGlobalOptions;
