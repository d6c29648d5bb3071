// A private hive per test, in a fresh temporary folder, and short helpers around the
// registry calls.
#pragma once

#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace regtest {

// Reads the file whole as raw bytes. A file that does not open gives an empty string, because the
// stream yields nothing.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Truncates the file and writes every byte, zeros included.
inline void WriteFile(const std::string& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// bWithZero appends the terminating zero that text values carry: "ab" becomes 61 62 00.
inline std::vector<BYTE> Bytes(std::string_view s, bool bWithZero = false) {
    std::vector<BYTE> b(s.begin(), s.end());
    if (bWithZero)
        b.push_back(0);
    return b;
}

// Creates the key and any parents it lacks, then stores the value, returning the first failing
// code. The handle is closed whether or not the set succeeds.
inline LONG SetValue(HKEY root, const char* key, const char* name, DWORD type,
                     const std::vector<BYTE>& data) {
    HKEY h = nullptr;
    LONG rc = RegCreateKeyEx(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &h, nullptr);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = RegSetValueEx(h, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(h);
    return rc;
}

inline LONG SetText(HKEY root, const char* key, const char* name, std::string_view text) {
    return SetValue(root, key, name, REG_SZ, Bytes(text, true));
}

// When rc holds an error, type and data keep whatever was filled before the failure.
struct SValue {
    LONG rc = ERROR_SUCCESS;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// The first query passes a null buffer to learn the size. The second reads into a buffer of that
// size, which is then trimmed to the size that query reports.
inline SValue GetValue(HKEY root, const char* key, const char* name) {
    SValue v;
    HKEY h = nullptr;
    v.rc = RegOpenKeyEx(root, key, 0, KEY_READ, &h);
    if (v.rc != ERROR_SUCCESS)
        return v;
    DWORD size = 0;
    v.rc = RegQueryValueEx(h, name, nullptr, &v.type, nullptr, &size);
    if (v.rc == ERROR_SUCCESS) {
        v.data.resize(size);
        v.rc = RegQueryValueEx(h, name, nullptr, &v.type, v.data.data(), &size);
        v.data.resize(size);
    }
    RegCloseKey(h);
    return v;
}

// A failure or empty data returns the error code in angle brackets, a form that a stored text
// never takes.
inline std::string GetText(HKEY root, const char* key, const char* name) {
    const SValue v = GetValue(root, key, name);
    if (v.rc != ERROR_SUCCESS || v.data.empty())
        return "<" + std::to_string(v.rc) + ">";
    // Drops the last byte, taken to be the text's terminating zero.
    return std::string(v.data.begin(), v.data.end() - 1);
}

class HiveTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX so each test gets its own folder. The environment variable is
    // pointed at registry.reg inside it, and the file itself is not created here.
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "pwk-reg-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        m_hive = m_dir + "/registry.reg";
        ::setenv("TORVAN_REGISTRY_HIVE", m_hive.c_str(), 1);
    }
    // Unsets the variable so that later tests do not inherit this folder's hive.
    void TearDown() override {
        ::unsetenv("TORVAN_REGISTRY_HIVE");
        std::error_code ec;
        // Owner rights are restored first, because a test may leave the folder read-only and
        // remove_all would then fail. Errors go to ec and are ignored.
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_dir, ec);
    }

    // Every file in the hive's folder, by name.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_dir;
    std::string m_hive;
};

} // namespace regtest
