// The registry's content in memory, and its text form: regedit's "REGEDIT4" format, one
// [ROOT\path] section per key followed by its values. Key and value names compare without
// regard to ASCII case and keep the spelling they were created with.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct CRegHiveValue {
    std::string strName; // "" is the key's default value
    DWORD dwType = 0;
    std::vector<BYTE> data;
};

class CRegHiveKey {
public:
    explicit CRegHiveKey(std::string strName) : m_strName(std::move(strName)) {}

    const std::string& GetName() const { return m_strName; }

    // Sub keys enumerate sorted without regard to case.
    const std::vector<std::unique_ptr<CRegHiveKey>>& GetSubKeys() const;
    CRegHiveKey* FindSubKey(std::string_view name) const;
    // The existing sub key of that name, or a new one; *pbCreated tells which.
    CRegHiveKey* AddSubKey(std::string_view name, bool* pbCreated = nullptr);
    bool RemoveSubKey(std::string_view name);

    // Values are kept in the order they were first set.
    const std::vector<CRegHiveValue>& GetValues() const { return m_values; }
    const CRegHiveValue* FindValue(std::string_view name) const;
    // Returns false when the value already held exactly this type and data.
    bool SetValue(std::string_view name, DWORD dwType, const BYTE* pData, size_t cbData);
    bool RemoveValue(std::string_view name);

private:
    std::string m_strName;
    // New sub keys are appended and the list is put in order when it is next enumerated,
    // so that keys arriving in any order (a hive file listed backwards) add in linear time.
    // The hive's users hold the registry's lock, which covers this deferred sort too.
    mutable std::vector<std::unique_ptr<CRegHiveKey>> m_subKeys;
    mutable size_t m_nSortedSubKeys = 0; // the sorted prefix of m_subKeys
    // Each sub key by its case-folded name.
    std::unordered_map<std::string, CRegHiveKey*> m_subKeyIndex;
    std::vector<CRegHiveValue> m_values;
    // Position of each value in m_values by its case-folded name, so that a key with very
    // many values (a damaged or hostile hive) still reads and writes in linear time.
    std::unordered_map<std::string, size_t> m_valueIndex;
};

class CRegHive {
public:
    // The predefined roots, in the order they are written.
    enum { ROOT_CLASSES_ROOT, ROOT_CURRENT_USER, ROOT_LOCAL_MACHINE, ROOT_USERS, ROOT_COUNT };

    CRegHive();

    static const char* RootName(int nRoot);
    static int FindRoot(std::string_view name);

    // Splits a key path at its backslashes. One trailing backslash is allowed; an empty
    // name anywhere else, a name over 255 characters or a control character makes the
    // path invalid. An empty path names the root itself.
    static bool SplitPath(std::string_view path, std::vector<std::string_view>& parts);
    // Value names cannot hold line breaks: the text form has no way to write them.
    static bool IsValidValueName(std::string_view name);

    CRegHiveKey& Root(int nRoot) { return *m_roots[nRoot]; }
    CRegHiveKey* FindKey(int nRoot, std::string_view path) const;
    // Creates the key and any missing parent; null for an invalid path.
    CRegHiveKey* CreateKey(int nRoot, std::string_view path, bool* pbCreated = nullptr);

    void Clear();

    struct SParseResult {
        bool bHeader = false;     // the text starts with the REGEDIT4 line
        size_t nSkippedLines = 0; // lines that could not be understood and were left out
        bool IsClean() const { return bHeader && nSkippedLines == 0; }
    };
    // Replaces the content by what the text holds. Without the header the text reads as
    // empty; otherwise malformed lines are skipped and everything well-formed is kept.
    SParseResult Parse(std::string_view text);
    std::string Format() const;

private:
    // The root's key and the names of the path below it; null for an unknown root or an
    // invalid path.
    CRegHiveKey* RootOf(int nRoot, std::string_view path,
                        std::vector<std::string_view>& parts) const;

    std::unique_ptr<CRegHiveKey> m_roots[ROOT_COUNT];
};
