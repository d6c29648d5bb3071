// A private hive per test, in a fresh temporary folder, and short helpers around the
// registry calls.
#pragma once

#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include "support/TestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Copies the characters as raw bytes; with bWithZero a terminating zero is appended, so "ab" gives
// the three bytes 'a', 'b', 0.
inline std::vector<BYTE> Bytes(std::string_view s, bool bWithZero = false) {
    std::vector<BYTE> b(s.begin(), s.end());
    if (bWithZero)
        b.push_back(0);
    return b;
}

inline LONG SetValue(HKEY root, const char* key, const char* name, DWORD type,
                     const std::vector<BYTE>& data) {
    HKEY h = nullptr;
    // Creates the key, or opens it when it already exists, so a test can write to a key no earlier
    // test made.
    LONG rc = RegCreateKeyEx(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &h, nullptr);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = RegSetValueEx(h, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(h);
    return rc;
}

inline LONG SetText(HKEY root, const char* key, const char* name, std::string_view text) {
    // The terminating zero is stored with the text, which GetText relies on when it drops the last
    // byte.
    return SetValue(root, key, name, REG_SZ, Bytes(text, true));
}

struct SValue {
    LONG rc = ERROR_SUCCESS;
    DWORD type = 0;
    std::vector<BYTE> data;
};

inline SValue GetValue(HKEY root, const char* key, const char* name) {
    SValue v;
    HKEY h = nullptr;
    v.rc = RegOpenKeyEx(root, key, 0, KEY_READ, &h);
    if (v.rc != ERROR_SUCCESS)
        return v;
    DWORD size = 0;
    // The first query passes no buffer and only learns the size; the second fills a buffer of that
    // size.
    v.rc = RegQueryValueEx(h, name, nullptr, &v.type, nullptr, &size);
    if (v.rc == ERROR_SUCCESS) {
        v.data.resize(size);
        v.rc = RegQueryValueEx(h, name, nullptr, &v.type, v.data.data(), &size);
        // Shrinks the buffer to the size the second query reported.
        v.data.resize(size);
    }
    RegCloseKey(h);
    return v;
}

inline std::string GetText(HKEY root, const char* key, const char* name) {
    const SValue v = GetValue(root, key, name);
    // A failure or empty data comes back as the code in angle brackets, e.g. rc 2 gives "<2>".
    if (v.rc != ERROR_SUCCESS || v.data.empty())
        return "<" + std::to_string(v.rc) + ">";
    return std::string(v.data.begin(), v.data.end() - 1);
}

class HiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.Made());
        ::setenv("TORVAN_REGISTRY_HIVE", m_hive.c_str(), 1);
    }
    void TearDown() override { ::unsetenv("TORVAN_REGISTRY_HIVE"); }

    // Every file in the hive's folder, by name.
    std::vector<std::string> Files() const { return m_tmp.Names(); }

    // Declared first so it is built before m_dir and m_hive, which are derived from its path.
    TempDir m_tmp{"reg"};
    std::string m_dir = m_tmp.Path().string();
    std::string m_hive = m_dir + "/registry.reg";
};

} // namespace testsupport
