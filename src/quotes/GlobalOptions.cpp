/*
 * Reads and writes the program's options as registry values and holds their current values for two
 * threads: the integer options in atomics, the text options behind one mutex. A registry section
 * path is the key path set by the constructor plus a section name. Nothing is loaded until LoadAll
 * or Reload runs, so until then the texts are empty and the integers 0. Setters change the held
 * value first and then write it out; they return false and write nothing when the id is not
 * settable or the value is unchanged.
 */
#include "quotes/GlobalOptions.h"

#include "quotes/RegValueStore.h"

namespace {

constexpr const char* kAllowedSources[] = {"YAHOO",    "YAHOO-RT", "YAHOO-INT", "YAHOO-EU",
                                           "YAHOO-UK", "IQFEED",   "IB",        "MSN"};
constexpr const char* kAllowedHistSources[] = {"YAHOO", "MSN", "IQFEED", "IB"};

template <size_t N> bool IsOneOf(const std::string& text, const char* const (&names)[N]) {
    for (const char* name : names)
        if (text == name)
            return true;
    return false;
}

} // namespace

int CGlobalOptionsBase::ReadInt(const std::string& strSection, const std::string& strName,
                                int nDefault) const {
    // A fresh store per call; when SetKey with false cannot open the section, the default is
    // returned without reading. The DWORD is cast back to int, so a negative value written by
    // WriteInt reads back unchanged.
    CRegValueStore store;
    if (!store.SetKey(m_strKeyPath + strSection, false))
        return nDefault;
    return static_cast<int>(store.ReadDword(strName, static_cast<DWORD>(nDefault)));
}

std::string CGlobalOptionsBase::ReadString(const std::string& strSection,
                                           const std::string& strName,
                                           const std::string& strDefault) const {
    CRegValueStore store;
    if (!store.SetKey(m_strKeyPath + strSection, false))
        return strDefault;
    return store.ReadString(strName, strDefault);
}

void CGlobalOptionsBase::WriteInt(const std::string& strSection, const std::string& strName,
                                  int nValue) const {
    CRegValueStore store;
    // Writes pass true to SetKey; if the key still cannot be set, the value is silently not
    // written, while the setter has already stored it in memory.
    if (store.SetKey(m_strKeyPath + strSection, true))
        store.WriteDword(strName, static_cast<DWORD>(nValue));
}

void CGlobalOptionsBase::WriteString(const std::string& strSection, const std::string& strName,
                                     const std::string& strText) const {
    CRegValueStore store;
    if (store.SetKey(m_strKeyPath + strSection, true))
        store.WriteString(strName, strText);
}

void CGlobalOptionsBase::ValidateDataSource() {
    std::lock_guard<std::mutex> lock(m_TextLock);
    // Falls back to the first entry of kAllowedSources.
    if (!IsOneOf(m_strDefaultDataSource, kAllowedSources))
        m_strDefaultDataSource = "YAHOO";
}

void CGlobalOptionsBase::ValidateHistDataSource() {
    std::lock_guard<std::mutex> lock(m_TextLock);
    // Falls back to the second entry of kAllowedHistSources, not its first.
    if (!IsOneOf(m_strDefaultHistDataSource, kAllowedHistSources))
        m_strDefaultHistDataSource = "MSN";
}

CGlobalOptionsPallwick theGlobalOptions;

CGlobalOptionsPallwick::CGlobalOptionsPallwick() {
    m_strKeyPath = PROGRAM_KEY_PATH;
}

void CGlobalOptionsPallwick::Reload() {
    LoadAll();
}

// Hands out the storage of a text option for reading or changing; every caller must hold
// m_TextLock for as long as it uses the pointer.
std::string* CGlobalOptionsPallwick::TextOption(int nOptionId) {
    switch (nOptionId) {
    case OPTID_DEF_DATASOURCE:
        return &m_strDefaultDataSource;
    case OPTID_DEF_HIST_DATASOURCE:
        return &m_strDefaultHistDataSource;
    case OPTID_HEADER_CUSTOMTEXT1:
        return &m_strHeaderCustomText1;
    case OPTID_HEADER_CUSTOMVALUE1:
        return &m_strHeaderCustomValue1;
    default:
        return nullptr;
    }
}

// Returns "" for an unknown id, but SetInt and SetString return before writing for any id that has
// no name here.
const char* CGlobalOptionsPallwick::ValueName(int nOptionId) {
    switch (nOptionId) {
    case OPTID_DEF_DATASOURCE:
        return "DEF_DATASOURCE";
    case OPTID_DEF_HIST_DATASOURCE:
        return "DEF_HIST_DATASOURCE";
    case OPTID_USEALTERNATEFONT:
        return "USEALTERNATEFONT";
    case OPTID_DEFAULT_TS_ALERT:
        return "DEFAULT_TS_ALERT";
    case OPTID_HEADER_CUSTOMTEXT1:
        return "HEADER_CUSTOMTEXT1";
    case OPTID_HEADER_CUSTOMVALUE1:
        return "HEADER_CUSTOMVALUE1";
    case OPTID_TS_HISTONLY:
        return "TS_HISTONLY";
    default:
        return "";
    }
}

std::string CGlobalOptionsPallwick::GetString(int nOptionId) const {
    // TextOption is non-const only so that SetString can write through it; here the pointer is
    // only read, and the copy is taken while the lock is held.
    auto* self = const_cast<CGlobalOptionsPallwick*>(this);
    std::lock_guard<std::mutex> lock(m_TextLock);
    const std::string* text = self->TextOption(nOptionId);
    return text ? *text : std::string();
}

int CGlobalOptionsPallwick::GetInt(int nOptionId) const {
    switch (nOptionId) {
    case OPTID_USEALTERNATEFONT:
        return m_nUseAlternateFont.load(std::memory_order_relaxed);
    case OPTID_DEFAULT_TS_ALERT:
        return m_nDefaultTsAlert.load(std::memory_order_relaxed);
    case OPTID_TS_HISTONLY:
        return m_nTsHistOnly.load(std::memory_order_relaxed);
    default:
        return -1;
    }
}

bool CGlobalOptionsPallwick::SetInt(int nOptionId, int nValue) {
    // Option 69 cannot be set here; LoadAll reads it from the engine's own key.
    std::atomic<int>* target = nOptionId == OPTID_DEFAULT_TS_ALERT ? &m_nDefaultTsAlert
                               : nOptionId == OPTID_TS_HISTONLY    ? &m_nTsHistOnly
                                                                   : nullptr;
    // An unchanged value is neither stored nor written, so repeated sets do not touch the
    // registry.
    if (!target || target->load(std::memory_order_relaxed) == nValue)
        return false;
    target->store(nValue, std::memory_order_relaxed);
    WriteInt(OPTIONS_SECTION, ValueName(nOptionId), nValue);
    return true;
}

bool CGlobalOptionsPallwick::SetString(int nOptionId, const std::string& strText) {
    {
        std::lock_guard<std::mutex> lock(m_TextLock);
        std::string* text = TextOption(nOptionId);
        if (!text || *text == strText)
            return false;
        *text = strText;
    }
    // The registry write runs after the lock is released, so readers never wait on registry I/O.
    WriteString(OPTIONS_SECTION, ValueName(nOptionId), strText);
    return true;
}

void CGlobalOptionsPallwick::LoadAll() {
    m_nDefaultTsAlert.store(ReadInt(OPTIONS_SECTION, "DEFAULT_TS_ALERT", 25));
    // Any nonzero stored value becomes 1, so this option is always 0 or 1.
    m_nTsHistOnly.store(ReadInt(OPTIONS_SECTION, "TS_HISTONLY", 0) != 0 ? 1 : 0);

    // All registry reads finish before the lock is taken, and the four texts are then replaced
    // together under one lock, so a reader sees either all old texts or all new ones.
    std::string source = ReadString(OPTIONS_SECTION, "DEF_DATASOURCE", "YAHOO");
    std::string histSource = ReadString(OPTIONS_SECTION, "DEF_HIST_DATASOURCE", "MSN");
    std::string customText = ReadString(OPTIONS_SECTION, "HEADER_CUSTOMTEXT1", "");
    std::string customValue = ReadString(OPTIONS_SECTION, "HEADER_CUSTOMVALUE1", "");
    // Validated before they are stored, so the worker never sees a name that is not allowed.
    if (!IsOneOf(source, kAllowedSources))
        source = "YAHOO";
    if (!IsOneOf(histSource, kAllowedHistSources))
        histSource = "MSN";
    {
        std::lock_guard<std::mutex> lock(m_TextLock);
        m_strDefaultDataSource = std::move(source);
        m_strDefaultHistDataSource = std::move(histSource);
        m_strHeaderCustomText1 = std::move(customText);
        m_strHeaderCustomValue1 = std::move(customValue);
    }
    int font = 0;
    CRegValueStore engine;
    if (engine.SetKey(ENGINE_SETTINGS_KEY, false))
        font = static_cast<int>(engine.ReadDword("USEALTERNATEFONT", 0));
    // Only a stored 1 turns the alternate font on; a missing key or any other value reads as 0.
    m_nUseAlternateFont.store(font == 1 ? 1 : 0);
}
