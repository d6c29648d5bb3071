// Short-lived access to one registry key: every read or write opens the key and closes it
// again, so no handle stays open between calls.
#pragma once

#include "platform/registry/Registry.h"

#include <string>

class CRegValueStore {
public:
    CRegValueStore() = default;
    ~CRegValueStore();

    // Accepts only the four predefined roots.
    bool SetRoot(HKEY hRoot);
    // Selects the key; with bCreate it is created when missing, without it only opened.
    // An empty path clears the key. On failure the current key stays.
    bool SetKey(const std::string& strPath, bool bCreate);

    // The value's registry type; 0 when the key or value cannot be read.
    DWORD GetValueType(const std::string& strName) const;
    // A REG_SZ or REG_EXPAND_SZ text of at most 254 characters; otherwise the default.
    std::string ReadString(const std::string& strName, const std::string& strDefault) const;
    // Up to 4 bytes of the value whatever its type; longer data or no value: the default.
    DWORD ReadDword(const std::string& strName, DWORD dwDefault) const;
    // Refuses texts over 254 characters.
    bool WriteString(const std::string& strName, const std::string& strText) const;
    // Writes the 4 bytes, least significant first, as REG_BINARY.
    bool WriteDword(const std::string& strName, DWORD dwValue) const;

    static constexpr size_t MAX_TEXT = 254;

private:
    HKEY m_hRootKey = HKEY_CURRENT_USER;
    std::string m_strKey;
};
