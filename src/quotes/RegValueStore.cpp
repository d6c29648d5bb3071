/*
 * Keeps a root and a subkey path and hands them to the registry functions on each call. SetRoot
 * and SetKey only check and store them, so later reads and writes use whichever pair was last
 * accepted. Text is capped at MAX_TEXT in both directions, and numbers travel as four
 * little-endian bytes.
 */
#include "quotes/RegValueStore.h"

#include <cstring>

CRegValueStore::~CRegValueStore() {
    m_strKey.clear();
    m_hRootKey = HKEY_CURRENT_USER;
}

bool CRegValueStore::SetRoot(HKEY hRoot) {
    // Any other handle, including an open subkey handle, is refused and the previous root is kept.
    if (hRoot != HKEY_CLASSES_ROOT && hRoot != HKEY_CURRENT_USER && hRoot != HKEY_LOCAL_MACHINE &&
        hRoot != HKEY_USERS)
        return false;
    m_hRootKey = hRoot;
    return true;
}

bool CRegValueStore::SetKey(const std::string& strPath, bool bCreate) {
    if (strPath.empty()) {
        m_strKey.clear();
        return true;
    }
    // The handle is only a probe that is closed at once, and only the path is kept. It is resolved
    // against the root set at this moment, so SetRoot belongs before SetKey.
    HKEY key = nullptr;
    LONG rc;
    if (bCreate) {
        DWORD disposition = 0;
        rc = RegCreateKeyEx(m_hRootKey, strPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition);
    } else {
        rc = RegOpenKeyEx(m_hRootKey, strPath.c_str(), 0, KEY_QUERY_VALUE, &key);
    }
    if (rc != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    m_strKey = strPath;
    return true;
}

DWORD CRegValueStore::GetValueType(const std::string& strName) const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_hRootKey, m_strKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer asks for the type and size alone, so a missing value and a REG_NONE
    // value both come back as 0.
    LONG rc = RegQueryValueEx(key, strName.c_str(), nullptr, &type, nullptr, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? type : 0;
}

std::string CRegValueStore::ReadString(const std::string& strName,
                                       const std::string& strDefault) const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_hRootKey, m_strKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return strDefault;
    BYTE buffer[MAX_TEXT + 1];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    // Data longer than the 255-byte buffer fails the query and yields the default: 254 characters
    // plus the terminator fit, 255 do not.
    LONG rc = RegQueryValueEx(key, strName.c_str(), nullptr, &type, buffer, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return strDefault;
    // The text ends at the first zero byte and never runs past the data read.
    const size_t n = ::strnlen(reinterpret_cast<const char*>(buffer), size);
    return std::string(reinterpret_cast<const char*>(buffer), n);
}

DWORD CRegValueStore::ReadDword(const std::string& strName, DWORD dwDefault) const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_hRootKey, m_strKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return dwDefault;
    BYTE data[4] = {0, 0, 0, 0};
    DWORD size = sizeof data;
    DWORD type = 0;
    // The type is not checked, and data over 4 bytes fails the query. A 2-byte value 34 12 reads
    // as 0x1234.
    LONG rc = RegQueryValueEx(key, strName.c_str(), nullptr, &type, data, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return dwDefault;
    // Fewer than 4 bytes: the bytes present are the low-order ones, the rest zero.
    return static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 |
           static_cast<DWORD>(data[2]) << 16 | static_cast<DWORD>(data[3]) << 24;
}

bool CRegValueStore::WriteString(const std::string& strName, const std::string& strText) const {
    // The cap keeps every written text readable by ReadString; the stored size counts the
    // terminating zero.
    if (strText.size() > MAX_TEXT)
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_hRootKey, m_strKey.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueEx(key, strName.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(strText.c_str()),
                            static_cast<DWORD>(strText.size() + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool CRegValueStore::WriteDword(const std::string& strName, DWORD dwValue) const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_hRootKey, m_strKey.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    // The byte order is fixed, not the host's: 0x01020304 is stored as 04 03 02 01, which
    // ReadDword reassembles, and GetValueType reports REG_BINARY for it.
    const BYTE data[4] = {static_cast<BYTE>(dwValue), static_cast<BYTE>(dwValue >> 8),
                          static_cast<BYTE>(dwValue >> 16), static_cast<BYTE>(dwValue >> 24)};
    LONG rc = RegSetValueEx(key, strName.c_str(), 0, REG_BINARY, data, sizeof data);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}
