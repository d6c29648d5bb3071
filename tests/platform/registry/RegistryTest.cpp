/*
 * Tests the Win32-style registry calls that keep their data in a REGEDIT4 hive file whose path
 * comes from the environment. Most cases run in HiveTest's private folder, write and read through
 * SetValue, GetValue and the raw Reg calls, and then inspect the file itself by parsing it with
 * CRegHive through FileValue. Child processes started with StartChild write at the same time or
 * under resource limits. They show that a read sees what another process wrote, that two writers
 * merge their values, and that a failed write leaves the old file. Further cases cover symbolic
 * links, damaged or unreadable hives and their backups, leftover temporary files, error codes and
 * how the hive path follows the environment.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/RegHive.h"
#include "support/ChildProcess.h"
#include "support/HiveFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace testsupport;

namespace {

// A four-level path under HKEY_CURRENT_USER; the first write to it creates its three parents too.
constexpr const char* kKey = "Software\\Torvan\\vekPallwick\\Settings";

using testsupport::StartChild;
using testsupport::WaitChild;

// Runs fn in a child process and returns what WaitChild reports for it. A write there therefore
// comes from a process other than the test's.
int InChild(const std::function<int()>& fn) {
    return WaitChild(StartChild(fn));
}

// What the hive file itself says, read without the registry calls.
const CRegHiveValue* FileValue(const std::string& hivePath, CRegHive& hive, const char* key,
                               const char* name) {
    // The parse result is not checked. A key or value that is not found gives null.
    hive.Parse(ReadAll(hivePath));
    const CRegHiveKey* k = hive.FindKey(CRegHive::ROOT_CURRENT_USER, key);
    return k ? k->FindValue(name) : nullptr;
}

// Inode number of the file, used to tell whether a write replaced the file. stat's result is
// ignored, so a missing path leaves the zeroed field.
ino_t Inode(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

} // namespace

using RegistryTest = HiveTest;

// Every type must keep its exact bytes through RegSetValueEx and RegQueryValueEx and in the file,
// even a two-byte or an empty REG_BINARY.
TEST_F(RegistryTest, EveryTypeRoundTripsThroughTheCallsAndTheFile) {
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    const std::vector<Case> cases = {
        {"Text", REG_SZ, Bytes("YAHOO-RT", true)},
        {"Expand", REG_EXPAND_SZ, Bytes("%HOME%\\data", true)},
        {"Binary4", REG_BINARY, {30, 0, 0, 0}},
        {"Dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {"Short", REG_BINARY, {7, 1}},
        {"Empty", REG_BINARY, {}},
        {"Multi", REG_MULTI_SZ, Bytes(std::string("a\0b\0", 4), true)},
    };
    for (const Case& c : cases)
        ASSERT_EQ(SetValue(HKEY_CURRENT_USER, kKey, c.name, c.type, c.data), ERROR_SUCCESS);
    for (const Case& c : cases) {
        const SValue v = GetValue(HKEY_CURRENT_USER, kKey, c.name);
        EXPECT_EQ(v.rc, ERROR_SUCCESS) << c.name;
        EXPECT_EQ(v.type, c.type) << c.name;
        EXPECT_EQ(v.data, c.data) << c.name;
        CRegHive hive;
        const CRegHiveValue* f = FileValue(m_hive, hive, kKey, c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->dwType, c.type) << c.name;
        EXPECT_EQ(f->data, c.data) << c.name;
    }
    const std::string text = ReadAll(m_hive);
    // rfind with position 0 matches only at the start, so the file must begin with the header and
    // a blank line.
    EXPECT_EQ(text.rfind("REGEDIT4\n\n", 0), 0u);
    // REG_BINARY 30,0,0,0 is written in hex as 1e,00,00,00, even at four bytes.
    EXPECT_NE(text.find("\"Binary4\"=hex:1e,00,00,00\n"), std::string::npos);
    // The REG_DWORD bytes 78 56 34 12 read little-endian as dword:12345678.
    EXPECT_NE(text.find("\"Dword\"=dword:12345678\n"), std::string::npos);
    EXPECT_NE(text.find("\"Text\"=\"YAHOO-RT\"\n"), std::string::npos);
}

// A null buffer reports the size, 8. A buffer that is too small gives ERROR_MORE_DATA and still
// sets size to the 8 needed. A buffer of exactly 8 bytes receives the data.
TEST_F(RegistryTest, QueryReportsSizesAndTooSmallBuffers) {
    ASSERT_EQ(SetValue(HKEY_CURRENT_USER, kKey, "Eight", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8}),
              ERROR_SUCCESS);
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &h), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueEx(h, "Eight", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 8u);

    BYTE four[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    size = sizeof four;
    EXPECT_EQ(RegQueryValueEx(h, "Eight", nullptr, &type, four, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);

    BYTE eight[8] = {};
    size = sizeof eight;
    EXPECT_EQ(RegQueryValueEx(h, "Eight", nullptr, nullptr, eight, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(eight[7], 8);

    // A null size pointer, a non-null reserved pointer and an unknown name are each refused with
    // their own code.
    EXPECT_EQ(RegQueryValueEx(h, "Eight", nullptr, nullptr, eight, nullptr),
              ERROR_INVALID_PARAMETER);
    DWORD reserved = 0;
    EXPECT_EQ(RegQueryValueEx(h, "Eight", &reserved, nullptr, nullptr, &size),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueEx(h, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
}

// Roughly 20,000 bytes of text built from quotes, backslashes, semicolons, equals signs, @,
// brackets and tabs, plus UTF-8 bytes, must come back unchanged through both the calls and the
// file.
TEST_F(RegistryTest, LongTextsAndEscapesSurvive) {
    std::string text;
    for (int i = 0; text.size() < 20000; ++i)
        text += "C:\\path \"" + std::to_string(i) + "\" \\\\server\\share;=@[]\t";
    text += "\xC3\xA9\xE2\x82\xAC"; // UTF-8 stays as it is
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "Long \"quoted\\name\"", text), ERROR_SUCCESS);
    // The value name is looked up in another case, quotes and backslashes included.
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, "long \"QUOTED\\name\""), text);
    CRegHive hive;
    const CRegHiveValue* f = FileValue(m_hive, hive, kKey, "Long \"quoted\\name\"");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->data, Bytes(text, true));
    // In the file a quote becomes \" and a backslash becomes \\, in the name and in the text. The
    // first piece, C:\path "0", is written as C:\\path \"0\".
    EXPECT_NE(ReadAll(m_hive).find("\"Long \\\"quoted\\\\name\\\"\"=\"C:\\\\path \\\"0\\\""),
              std::string::npos);
}

// The look-up and the second write use other spellings of both the key and the value.
TEST_F(RegistryTest, KeyAndValueNamesIgnoreCase) {
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "HeaderText", "first"), ERROR_SUCCESS);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "SOFTWARE\\torvan\\VEKPALLWICK\\settings", "HEADERTEXT"),
              "first");
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, "software\\TORVAN\\vekpallwick\\SETTINGS", "headertext",
                      "second"),
              ERROR_SUCCESS);
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &h), ERROR_SUCCESS);
    char name[64];
    DWORD cch = sizeof name;
    EXPECT_EQ(RegEnumValue(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "HeaderText"); // the first spelling stays
    cch = sizeof name;
    // Index 1 is past the single value, so the second spelling made no new value.
    EXPECT_EQ(RegEnumValue(h, 1, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(h);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, "HeaderText"), "second");
    // The section keeps the key path as first written.
    EXPECT_NE(ReadAll(m_hive).find("[HKEY_CURRENT_USER\\Software\\Torvan\\vekPallwick\\Settings]"),
              std::string::npos);
}

// A failed open sets the handle to null and creates no file, not even a lock.
TEST_F(RegistryTest, OpeningNeverCreatesAndMissingThingsAreReported) {
    // Starts non-null so the test sees the failed open reset it.
    HKEY h = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &h), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(h, nullptr);
    EXPECT_TRUE(Files().empty()); // not even a lock file

    ASSERT_EQ(SetText(HKEY_CURRENT_USER, "Software\\Other", "v", "x"), ERROR_SUCCESS);
    const std::string before = ReadAll(m_hive);
    // Once a file exists, failed opens and reads leave its bytes as they were. A path with an
    // empty part is reported as not found rather than refused.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &h), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, "Software\\Other", "w").rc, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\\\Other", 0, KEY_READ, &h),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadAll(m_hive), before);

    // The root itself and an empty sub key always open.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "", 0, KEY_READ, &h), ERROR_SUCCESS);
    HKEY same = nullptr;
    // A null sub key opens the same key again as a separate handle, which closes on its own.
    EXPECT_EQ(RegOpenKeyEx(h, nullptr, 0, KEY_READ, &same), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(same), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
    // After a close the handle is refused for a second close and for any query.
    EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(h, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    // A null result pointer is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
}

// A new key reports REG_CREATED_NEW_KEY. Its parents now exist but hold no value.
TEST_F(RegistryTest, CreateReportsDispositionAndWritesOnlyWhenNeeded) {
    HKEY h = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &h, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(h);
    // Parents exist, and the empty key is kept in the file.
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, "Software\\Torvan", "x").rc, ERROR_FILE_NOT_FOUND);
    EXPECT_NE(
        ReadAll(m_hive).find("[HKEY_CURRENT_USER\\Software\\Torvan\\vekPallwick\\Settings]\n"),
        std::string::npos);

    // The inode is taken after the first write. Later calls that change nothing must leave it.
    const ino_t inode = Inode(m_hive);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\torvan\\", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // A key relative to an open handle.
    HKEY sub = nullptr;
    // A two-part path relative to an open handle reaches the same key and reports it as existing.
    ASSERT_EQ(RegCreateKeyEx(h, "vekPallwick\\Settings", 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_WRITE, nullptr, &sub, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(Inode(m_hive), inode); // nothing was rewritten
    const BYTE v = 5;
    // V is set and then read back as v, so both names are one value.
    EXPECT_EQ(RegSetValueEx(sub, "V", 0, REG_BINARY, &v, 1), ERROR_SUCCESS);
    RegCloseKey(sub);
    RegCloseKey(h);
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, kKey, "v").data, std::vector<BYTE>{5});
}

// Each case is refused with ERROR_INVALID_PARAMETER: an empty path part, a leading backslash, a
// line break, a null path, and REG_OPTION_VOLATILE.
TEST_F(RegistryTest, BadArgumentsAreRefused) {
    HKEY h = nullptr;
    struct Case {
        const char* what;
        const char* key;
        DWORD options;
    };
    for (const Case& c : {Case{"empty name", "Software\\\\x", 0}, Case{"leading", "\\Software", 0},
                          Case{"control", "Soft\nware", 0}, Case{"null", nullptr, 0},
                          Case{"volatile", "Software\\V", REG_OPTION_VOLATILE}}) {
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, c.key, 0, nullptr, c.options, KEY_ALL_ACCESS,
                                 nullptr, &h, nullptr),
                  ERROR_INVALID_PARAMETER)
            << c.what;
    }
    // No refused call created the hive or its lock.
    EXPECT_TRUE(Files().empty());

    // Options 0 is accepted.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                             nullptr),
              ERROR_SUCCESS);
    const BYTE b = 1;
    // The set call refuses a name with a line break, a non-zero reserved argument, null data with
    // a non-zero size, and data one byte over REG_MAX_VALUE_BYTES.
    EXPECT_EQ(RegSetValueEx(h, "line\nbreak", 0, REG_BINARY, &b, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(h, "v", 1, REG_BINARY, &b, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(h, "v", 0, REG_BINARY, nullptr, 1), ERROR_INVALID_PARAMETER);
    std::vector<BYTE> huge(REG_MAX_VALUE_BYTES + 1);
    EXPECT_EQ(RegSetValueEx(h, "v", 0, REG_BINARY, huge.data(), static_cast<DWORD>(huge.size())),
              ERROR_INVALID_PARAMETER);
    // Null data with size 0 is accepted and stores an empty value.
    EXPECT_EQ(RegSetValueEx(h, "v", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(h);

    // A handle value that no call returned is refused with ERROR_INVALID_HANDLE, for open and for
    // set alike.
    const HKEY bogus = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000010u));
    EXPECT_EQ(RegOpenKeyEx(bogus, "Software", 0, KEY_READ, &h), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueEx(bogus, "v", 0, REG_BINARY, &b, 1), ERROR_INVALID_HANDLE);
}

// Rights are fixed when the key is opened. The KEY_QUERY_VALUE handle reads but cannot set, delete
// or create a sub key. The KEY_WRITE handle sets but cannot query. Each refused use gives
// ERROR_ACCESS_DENIED.
TEST_F(RegistryTest, HandlesKeepTheirAccessRights) {
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", "x"), ERROR_SUCCESS);
    HKEY reader = nullptr, writer = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &reader), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_WRITE, &writer), ERROR_SUCCESS);
    const BYTE b = 1;
    DWORD size = 0;
    EXPECT_EQ(RegSetValueEx(reader, "v", 0, REG_BINARY, &b, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(reader, "v"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueEx(writer, "v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyEx(reader, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueEx(reader, "v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(writer, "v", 0, REG_BINARY, &b, 1), ERROR_SUCCESS);
    RegCloseKey(reader);
    RegCloseKey(writer);
}

// A null name and an empty name both reach the default value, written as a bare @. A value
// actually named @ is written quoted and stays separate.
TEST_F(RegistryTest, DefaultValueIsWrittenAsAt) {
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, nullptr, "default"), ERROR_SUCCESS);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, ""), "default");
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "@", "named"), ERROR_SUCCESS);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, nullptr), "default");
    const std::string text = ReadAll(m_hive);
    EXPECT_NE(text.find("\n@=\"default\"\n"), std::string::npos);
    EXPECT_NE(text.find("\n\"@\"=\"named\"\n"), std::string::npos);
}

// Deleting a value matches any case, works once, and leaves the other values alone.
TEST_F(RegistryTest, DeletingValuesAndKeys) {
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "a", "1"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "b", "2"), ERROR_SUCCESS);
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(h, "A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(h, "a"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, kKey, "a").rc, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, "b"), "2");

    // The parent that still holds a sub key is refused. A missing key and an empty path each give
    // their own code. Settings itself is deleted under a lower-case spelling.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Torvan"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "software\\torvan\\vekpallwick\\settings"),
              ERROR_SUCCESS);
    // Nothing of the deleted key remains in the file: its section and its values are gone.
    EXPECT_EQ(ReadAll(m_hive).find("Settings"), std::string::npos);

    // A handle to a deleted key neither reads nor brings the key back.
    DWORD size = 0;
    const BYTE b = 1;
    EXPECT_EQ(RegQueryValueEx(h, "b", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueEx(h, "b", 0, REG_BINARY, &b, 1), ERROR_KEY_DELETED);
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, kKey, "b").rc, ERROR_FILE_NOT_FOUND);
    RegCloseKey(h);

    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(h, "Torvan\\vekPallwick"), ERROR_SUCCESS);
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, "Software\\Torvan", "x").rc, ERROR_FILE_NOT_FOUND);
    RegCloseKey(h);
}

// Sub keys come back sorted without case, Alpha, beta, zeta, whatever their creation order. Values
// come back in the order they were set.
TEST_F(RegistryTest, EnumerationOrderAndBufferSizes) {
    for (const char* k :
         {"Software\\Torvan\\zeta", "Software\\Torvan\\Alpha", "Software\\Torvan\\beta"}) {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, k, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                                 nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(h);
    }
    for (const char* v : {"second", "first", "third"})
        ASSERT_EQ(SetText(HKEY_CURRENT_USER, "Software\\Torvan", v, v), ERROR_SUCCESS);

    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Torvan", 0, KEY_READ, &h), ERROR_SUCCESS);
    std::vector<std::string> keys, values;
    char name[32];
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof name;
        const LONG rc = RegEnumKeyEx(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        // On success cch holds the name's length without the zero.
        EXPECT_EQ(cch, std::strlen(name));
        keys.push_back(name);
    }
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof name, type = 0;
        BYTE data[32];
        DWORD cb = sizeof data;
        const LONG rc = RegEnumValue(h, i, name, &cch, nullptr, &type, data, &cb);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        EXPECT_EQ(type, REG_SZ);
        // Each value's text is its own name, so the data must equal the name just read.
        EXPECT_STREQ(reinterpret_cast<char*>(data), name);
        values.push_back(name);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "zeta"}));
    EXPECT_EQ(values, (std::vector<std::string>{"second", "first", "third"}));

    DWORD cch = 5; // "Alpha" needs 6 with its zero
    EXPECT_EQ(RegEnumKeyEx(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    cch = sizeof name;
    BYTE small[2];
    DWORD cb = sizeof small;
    // The first value, "second", needs 7 bytes with its zero. A 2-byte buffer gives
    // ERROR_MORE_DATA, and cb reports the 7.
    EXPECT_EQ(RegEnumValue(h, 0, name, &cch, nullptr, nullptr, small, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 7u);
    RegCloseKey(h);

    // A handle opened with KEY_QUERY_VALUE alone is refused when it enumerates sub keys.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Torvan", 0, KEY_QUERY_VALUE, &h),
              ERROR_SUCCESS);
    cch = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_ACCESS_DENIED);
    RegCloseKey(h);
}

// The same path under each of the four roots holds its own value and gets its own section in the
// file.
TEST_F(RegistryTest, TheFourRootsAreKeptApart) {
    const HKEY roots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};
    for (size_t i = 0; i < 4; ++i)
        ASSERT_EQ(SetText(roots[i], "Shared\\Key", "v", std::to_string(i)), ERROR_SUCCESS);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(GetText(roots[i], "Shared\\Key", "v"), std::to_string(i));
    const std::string text = ReadAll(m_hive);
    for (const char* section :
         {"[HKEY_CLASSES_ROOT\\Shared\\Key]", "[HKEY_CURRENT_USER\\Shared\\Key]",
          "[HKEY_LOCAL_MACHINE\\Shared\\Key]", "[HKEY_USERS\\Shared\\Key]"})
        EXPECT_NE(text.find(section), std::string::npos) << section;
    // Closing a root handle reports success.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

// Every text from value-00 to value-20 has eight characters, so each child write leaves the file
// the same size. The parent's read must still return the child's newest text.
TEST_F(RegistryTest, AReaderSeesWhatAnotherProcessWrote) {
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", "value-00"), ERROR_SUCCESS);
    ASSERT_EQ(GetText(HKEY_CURRENT_USER, kKey, "v"), "value-00");
    // Same-sized writes in quick succession: the file's size and time stamp may not move.
    for (int i = 1; i <= 20; ++i) {
        // Sixteen bytes hold the eight characters and the zero.
        char text[16];
        std::snprintf(text, sizeof text, "value-%02d", i);
        ASSERT_EQ(InChild([&] {
                      return SetText(HKEY_CURRENT_USER, kKey, "v", text) == ERROR_SUCCESS ? 0 : 1;
                  }),
                  0);
        EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, "v"), text);
    }
}

TEST_F(RegistryTest, AnEditInPlaceIsSeenAtOnce) {
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", "aaaa"), ERROR_SUCCESS);
    std::string text = ReadAll(m_hive);
    // Where the value's four letters sit in the file; they are swapped there directly rather than
    // through the calls.
    const size_t at = text.find("aaaa");
    ASSERT_NE(at, std::string::npos);
    // Quick edits of the same size in the same file: many fall within one tick of the file
    // system's clock, so neither size, inode nor time stamps tell them apart.
    for (int i = 0; i < 200; ++i) {
        const std::string now = i % 2 ? "aaaa" : "bbbb";
        text.replace(at, 4, now);
        WriteAll(m_hive, text);
        ASSERT_EQ(GetText(HKEY_CURRENT_USER, kKey, "v"), now) << i;
    }
}

// Two children each add 40 values at the same time. The file must end with 81 values, base plus 40
// from each, so each write merged into the file as the other child had left it.
TEST_F(RegistryTest, WritersInTwoProcessesKeepEachOthersValues) {
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "base", "x"), ERROR_SUCCESS);
    constexpr int kPerChild = 40;
    auto writer = [](const char* prefix) {
        return [prefix] {
            for (int i = 0; i < kPerChild; ++i) {
                const std::string name = prefix + std::to_string(i);
                if (SetText(HKEY_CURRENT_USER, kKey, name.c_str(), name) != ERROR_SUCCESS)
                    return 1;
            }
            return 0;
        };
    };
    const pid_t a = StartChild(writer("a"));
    const pid_t b = StartChild(writer("b"));
    EXPECT_EQ(WaitChild(a), 0);
    EXPECT_EQ(WaitChild(b), 0);

    CRegHive hive;
    EXPECT_TRUE(hive.Parse(ReadAll(m_hive)).IsClean());
    const CRegHiveKey* key = hive.FindKey(CRegHive::ROOT_CURRENT_USER, kKey);
    ASSERT_NE(key, nullptr);
    // A value lost by either writer would make this count short.
    EXPECT_EQ(key->GetValues().size(), 1u + 2 * kPerChild);
    for (const char* prefix : {"a", "b"}) {
        for (int i = 0; i < kPerChild; ++i) {
            const std::string name = prefix + std::to_string(i);
            EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, name.c_str()), name);
        }
    }
}

// One child writes through a link and the other writes to its target directly, 150 values each.
// All 301 values must land in the target, and the link must stay a link.
TEST_F(RegistryTest, WritersThroughALinkAndThroughItsTargetKeepEachOthersValues) {
    const std::string target = m_dir + "/target.reg";
    const std::string link = m_dir + "/link.reg";
    // The relative target is resolved from the link's folder, so the link names target.reg in the
    // same folder.
    ASSERT_EQ(::symlink("target.reg", link.c_str()), 0);
    ::setenv("TORVAN_REGISTRY_HIVE", target.c_str(), 1);
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "base", "x"), ERROR_SUCCESS);
    constexpr int kPerChild = 150;
    auto writer = [](const std::string& hive, const char* prefix) {
        return [hive, prefix] {
            ::setenv("TORVAN_REGISTRY_HIVE", hive.c_str(), 1);
            for (int i = 0; i < kPerChild; ++i) {
                const std::string name = prefix + std::to_string(i);
                if (SetText(HKEY_CURRENT_USER, kKey, name.c_str(), name) != ERROR_SUCCESS)
                    return 1;
            }
            return 0;
        };
    };
    // Each child sets its own hive path first, so one goes through the link and the other straight
    // to the target.
    const pid_t a = StartChild(writer(link, "a"));
    const pid_t b = StartChild(writer(target, "b"));
    EXPECT_EQ(WaitChild(a), 0);
    EXPECT_EQ(WaitChild(b), 0);

    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    CRegHive hive;
    EXPECT_TRUE(hive.Parse(ReadAll(target)).IsClean());
    const CRegHiveKey* key = hive.FindKey(CRegHive::ROOT_CURRENT_USER, kKey);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetValues().size(), 1u + 2 * kPerChild) << "no writer lost another's values";
    // No lock was made beside the link, so both writers locked the target's lock.
    EXPECT_FALSE(std::filesystem::exists(link + ".lock")) << "one lock, the target's";
}

// The link points to a file that does not exist yet. The read finds nothing, and the first write
// creates settings/target.reg through the link.
TEST_F(RegistryTest, ADanglingLinkIsWrittenThroughToItsTarget) {
    const std::string link = m_dir + "/link.reg";
    ASSERT_EQ(::symlink("settings/target.reg", link.c_str()), 0);
    // Only the folder is made; the file behind the link is left for the write to create.
    std::filesystem::create_directory(m_dir + "/settings");
    ::setenv("TORVAN_REGISTRY_HIVE", link.c_str(), 1);
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, kKey, "v").rc, ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", "first"), ERROR_SUCCESS);
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "not replaced by a file of its own";
    CRegHive hive;
    const CRegHiveValue* v = FileValue(m_dir + "/settings/target.reg", hive, kKey, "v");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", "second"), ERROR_SUCCESS);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, "v"), "second");
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // Links in a loop reach no file: the write fails and changes nothing.
    const std::string loop = m_dir + "/loop.reg";
    // A link whose target is itself.
    ASSERT_EQ(::symlink("loop.reg", loop.c_str()), 0);
    ::setenv("TORVAN_REGISTRY_HIVE", loop.c_str(), 1);
    EXPECT_NE(SetText(HKEY_CURRENT_USER, kKey, "v", "x"), ERROR_SUCCESS);
    ASSERT_EQ(::lstat(loop.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// The content of each case decides two things: whether old still reads and whether the first write
// copies the file to .damaged. A file without the REGEDIT4 header reads as empty and is backed up.
// A file with skipped lines keeps its good values and is also backed up. A clean file and an empty
// file get no backup.
TEST_F(RegistryTest, DamagedHivesReadAsEmptyAndAreKeptBeforeTheFirstWrite) {
    struct Case {
        const char* what;
        std::string content;
        bool bOldReadable; // "old" still reads as "kept"
        bool bBackup;      // the file is kept as registry.reg.damaged
    };
    const std::string section = "[HKEY_CURRENT_USER\\Software\\Torvan\\vekPallwick\\Settings]\n";
    const std::vector<Case> cases = {
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18), false, true},
        {"no header", section + "\"old\"=\"kept\"\n", false, true},
        {"other format",
         "Windows Registry Editor Version 5.00\n\n" + section + "\"old\"=\"kept\"\n", false, true},
        {"some bad lines",
         "REGEDIT4\n\n" + section + "\"old\"=\"kept\"\n\"bad\"=hex:zz\n\"half\"=\"open\n", true,
         true},
        {"clean", "REGEDIT4\n\n" + section + "\"old\"=\"kept\"\n", true, false},
        {"empty file", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index in the vector names its file, 0.reg, 1.reg and so on, so every case
        // starts fresh.
        const std::string hive = m_dir + "/" + std::to_string(&c - cases.data()) + ".reg";
        ::setenv("TORVAN_REGISTRY_HIVE", hive.c_str(), 1);
        WriteAll(hive, c.content);

        EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, "old"),
                  c.bOldReadable ? "kept" : "<" + std::to_string(ERROR_FILE_NOT_FOUND) + ">");
        ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "new", "value"), ERROR_SUCCESS);
        EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, "new"), "value");
        if (c.bOldReadable) {
            EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, "old"), "kept");
        }
        // After the first write the file parses clean, whatever it held before.
        EXPECT_TRUE(CRegHive().Parse(ReadAll(hive)).IsClean());

        EXPECT_EQ(std::filesystem::exists(hive + ".damaged"), c.bBackup);
        if (c.bBackup) {
            EXPECT_EQ(ReadAll(hive + ".damaged"), c.content);
        }
        // Once replaced by a sound file, no further backups are made.
        ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "new", "again"), ERROR_SUCCESS);
        EXPECT_FALSE(std::filesystem::exists(hive + ".damaged.2"));
    }
}

// A backup already at .damaged keeps its content. The new backup takes the next name, .damaged.2.
TEST_F(RegistryTest, AnEarlierBackupIsNeverOverwritten) {
    WriteAll(m_hive + ".damaged", "earlier backup");
    WriteAll(m_hive, "garbage");
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", "x"), ERROR_SUCCESS);
    EXPECT_EQ(ReadAll(m_hive + ".damaged"), "earlier backup");
    EXPECT_EQ(ReadAll(m_hive + ".damaged.2"), "garbage");
}

// A folder or a FIFO in the hive's place reads as empty, and a write to it fails with
// ERROR_ACCESS_DENIED.
TEST_F(RegistryTest, AHiveThatCannotBeReadIsNeverReplaced) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"folder", [](const std::string& p) { ::mkdir(p.c_str(), 0700); }},
        {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string hive = m_dir + "/" + c.what;
        ::setenv("TORVAN_REGISTRY_HIVE", hive.c_str(), 1);
        c.make(hive);
        struct stat before {};
        ASSERT_EQ(::stat(hive.c_str(), &before), 0);
        EXPECT_EQ(GetValue(HKEY_CURRENT_USER, kKey, "v").rc, ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", "x"), ERROR_ACCESS_DENIED);
        struct stat after {};
        ASSERT_EQ(::stat(hive.c_str(), &after), 0);
        // The same inode and mode show that the write did not replace what was there.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

TEST_F(RegistryTest, AFailedWriteLeavesTheOldFileAndReportsFailure) {
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", "old"), ERROR_SUCCESS);
    const std::string before = ReadAll(m_hive);
    // A file size limit makes the new file's write fail part way, as a full disk would.
    const int rc = InChild([&] {
        // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Once the
        // signal is ignored, the write call fails instead, and the registry code sees the error.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 16 bytes over the old file, so the 4096-byte text cannot fit.
        const rlimit limit{before.size() + 16, before.size() + 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const LONG set = SetText(HKEY_CURRENT_USER, kKey, "v", std::string(4096, 'n'));
        // The failure must be reported as ERROR_DISK_FULL in particular.
        if (set != ERROR_DISK_FULL)
            return 1;
        // The failed change is not seen by the writer either.
        return GetText(HKEY_CURRENT_USER, kKey, "v") == "old" ? 0 : 2;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadAll(m_hive), before);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, "v"), "old");
    // Only the hive and its lock remain, so the partly written temporary file was removed.
    EXPECT_EQ(Files(), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

TEST_F(RegistryTest, AReadOnlyFolderFailsTheWriteAndKeepsTheFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", "old"), ERROR_SUCCESS);
    const std::string before = ReadAll(m_hive);
    // With the folder at 0500 nothing new can be created in it. The write fails with
    // ERROR_ACCESS_DENIED and the old file stays.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0500), 0);
    EXPECT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", "new"), ERROR_ACCESS_DENIED);
    ::chmod(m_dir.c_str(), 0700);
    EXPECT_EQ(ReadAll(m_hive), before);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, "v"), "old");
}

// A path part is an ordinary file, so no folder can be made under it. The write fails with
// ERROR_ACCESS_DENIED and nothing reads back.
TEST_F(RegistryTest, AFolderThatCannotBeCreatedFailsTheWrite) {
    WriteAll(m_dir + "/plain", "a file, not a folder");
    ::setenv("TORVAN_REGISTRY_HIVE", (m_dir + "/plain/torvan/registry.reg").c_str(), 1);
    EXPECT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", "x"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetValue(HKEY_CURRENT_USER, kKey, "v").rc, ERROR_FILE_NOT_FOUND);
}

// A folder where the lock or the hive goes makes both writes fail. The message naming it goes once
// to stderr and once to the program's handler.
TEST_F(RegistryTest, AFolderInThePlaceOfTheLockOrTheHiveIsNamedOnce) {
    struct Case {
        std::string folder; // made where a file goes
        const char* what;
    } cases[] = {{m_hive + ".lock", "the settings' lock file"}, {m_hive, "the settings file"}};
    // The program's handler hears it too, as a sentence for a window.
    std::vector<std::string> told;
    // The handler appends every text it receives, so the count shows how often it was told.
    SetSettingsProblemHandler([&](const std::string& text) { told.push_back(text); });
    for (const Case& c : cases) {
        ASSERT_TRUE(std::filesystem::create_directory(c.folder));
        testing::internal::CaptureStderr();
        told.clear();
        EXPECT_EQ(SetText(HKEY_CURRENT_USER, kKey, "a", "1"), ERROR_ACCESS_DENIED);
        EXPECT_EQ(SetText(HKEY_CURRENT_USER, kKey, "b", "2"), ERROR_ACCESS_DENIED);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string line = " is a folder, where " + std::string(c.what) + " goes";
        EXPECT_NE(said.find(c.folder + line), std::string::npos) << said;
        // find and rfind agree only when the line occurs exactly once.
        EXPECT_EQ(said.find(line), said.rfind(line)) << "said once: " << said;
        EXPECT_EQ(told, std::vector<std::string>{"The settings cannot be saved: " + c.folder +
                                                 line + "; move it out of the way."});
        // The folder is removed so the next case, and the final write, start without it.
        std::filesystem::remove(c.folder);
    }
    SetSettingsProblemHandler(nullptr);
    // With the handler reset to null and the folders gone, the write succeeds.
    EXPECT_EQ(SetText(HKEY_CURRENT_USER, kKey, "a", "1"), ERROR_SUCCESS) << "out of the way";
}

// Missing folders along the hive path are created on the first write.
TEST_F(RegistryTest, TheHiveFolderIsCreatedOnTheFirstWrite) {
    const std::string hive = m_dir + "/cfg/torvan/registry.reg";
    ::setenv("TORVAN_REGISTRY_HIVE", hive.c_str(), 1);
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", "x"), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_regular_file(hive));
    struct stat st {};
    ASSERT_EQ(::stat(hive.c_str(), &st), 0);
    // Only the permission bits are compared, and the file is readable and writable by its owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u); // per-user settings
}

// The hive variable wins when it is set and not empty. Otherwise
// XDG_CONFIG_HOME/torvan/registry.reg is used, unless that variable is relative. The last choice
// is HOME/.config/torvan/registry.reg.
TEST(RegistryHivePath, FollowsTheEnvironment) {
    struct Case {
        const char* hive;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/x/test.reg", "/cfg", "/home/u", "/x/test.reg"},
        {"", "/cfg", "/home/u", "/cfg/torvan/registry.reg"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/torvan/registry.reg"},
        {nullptr, "relative/cfg", "/home/u", "/home/u/.config/torvan/registry.reg"},
    };
    const char* names[] = {"TORVAN_REGISTRY_HIVE", "XDG_CONFIG_HOME", "HOME"};
    // Each variable's presence is saved apart from its value, because an unset variable and an
    // empty one lead to different paths.
    std::vector<std::pair<bool, std::string>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        saved.emplace_back(v != nullptr, v ? v : "");
    }
    for (const Case& c : cases) {
        const char* values[] = {c.hive, c.xdg, c.home};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                ::setenv(names[i], values[i], 1);
            else
                ::unsetenv(names[i]);
        }
        // Each case sets or unsets all three variables, so no case depends on the one before.
        EXPECT_EQ(RegistryHivePath(), c.expected);
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i].first)
            ::setenv(names[i], saved[i].second.c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

// A key with 120,000 values must be read through its first and last names, then have one value
// changed and one added, within the limit given to RunLimited.
TEST_F(RegistryTest, AKeyWithManyValuesReadsAndWritesInLinearTime) {
    // Once a quadratic search per value: 80,000 values took 15 s to read and a minute to write.
    constexpr int kValues = 120000;
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Big]\n";
    for (int i = 0; i < kValues; ++i)
        text += "\"V" + std::to_string(i) + "\"=\"x" + std::to_string(i) + "\"\n";
    WriteAll(m_hive, text);
    const int rc = testsupport::RunLimited(
        [&] {
            // v0 and V119999 are the first and last values, and v0 is asked for in lower case.
            if (GetText(HKEY_CURRENT_USER, "Software\\Big", "v0") != "x0" ||
                GetText(HKEY_CURRENT_USER, "Software\\Big", "V119999") != "x119999")
                return 1;
            if (SetText(HKEY_CURRENT_USER, "Software\\Big", "v5", "changed") != ERROR_SUCCESS ||
                SetText(HKEY_CURRENT_USER, "Software\\Big", "New", "y") != ERROR_SUCCESS)
                return 2;
            return 0;
        },
        25);
    ASSERT_EQ(rc, 0);
    CRegHive hive;
    ASSERT_TRUE(hive.Parse(ReadAll(m_hive)).IsClean());
    const CRegHiveKey* key = hive.FindKey(CRegHive::ROOT_CURRENT_USER, "Software\\Big");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->GetValues().size(), static_cast<size_t>(kValues) + 1);
    // V5 keeps its position after its data changed.
    EXPECT_EQ(key->GetValues()[5].strName, "V5");
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "Software\\Big", "V5"), "changed");
    // The added value goes last.
    EXPECT_EQ(key->GetValues().back().strName, "New");
}

// 60 << 20 blank lines, 60 MiB of them, lie between the header and the only section. The read must
// finish within RunLimited's time and its 400 << 20 bytes of address space.
TEST_F(RegistryTest, BlankLinesAreNotHeldOneByOne) {
    // 60 MB of blank lines once took 1.1 GB to read.
    std::string text = "REGEDIT4\n";
    text.append(60u << 20, '\n');
    text += "[HKEY_CURRENT_USER\\Software\\T]\n\"v\"=\"found\"\n";
    WriteAll(m_hive, text);
    // Drops this process's 60 MiB string before the limited run.
    text = std::string();
    if (!testsupport::kAddressLimitWorks)
        GTEST_SKIP() << "no address-space limit under a sanitizer";
    const int rc = testsupport::RunLimited(
        [] { return GetText(HKEY_CURRENT_USER, "Software\\T", "v") == "found" ? 0 : 1; }, 30,
        400ull << 20);
    EXPECT_EQ(rc, 0);
}

// The hive path is a link to a file in another folder. The write must update the target, keep its
// old value, and leave the link as a link.
TEST_F(RegistryTest, AHiveThatIsALinkIsWrittenThroughTheLink) {
    const std::string realDir = m_dir + "/real";
    ASSERT_EQ(::mkdir(realDir.c_str(), 0700), 0);
    const std::string real = realDir + "/registry.reg";
    WriteAll(real, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\T]\n\"old\"=\"1\"\n\n");
    // An absolute target, so the link resolves from anywhere.
    ASSERT_EQ(::symlink(real.c_str(), m_hive.c_str()), 0);

    ASSERT_EQ(SetText(HKEY_CURRENT_USER, "Software\\T", "new", "2"), ERROR_SUCCESS);
    struct stat st {};
    ASSERT_EQ(::lstat(m_hive.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    CRegHive hive;
    ASSERT_NE(FileValue(real, hive, "Software\\T", "new"), nullptr);
    ASSERT_NE(FileValue(real, hive, "Software\\T", "old"), nullptr);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "Software\\T", "new"), "2");
    // The lock and the temporary file went beside the target, and nothing was left behind.
    EXPECT_EQ(Files(), (std::vector<std::string>{"real", "registry.reg"}));
    std::vector<std::string> inReal;
    for (const auto& e : std::filesystem::directory_iterator(realDir))
        inReal.push_back(e.path().filename().string());
    std::sort(inReal.begin(), inReal.end());
    EXPECT_EQ(inReal, (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

// Temporary files named after the hive with .tmp. are removed by the next write once they are old.
// The one aged 120 seconds goes, while the one aged 5 seconds stays. A file named after another
// hive stays even when old.
TEST_F(RegistryTest, AWriterRemovesTemporaryFilesThatKilledWritersLeft) {
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "a", "1"), ERROR_SUCCESS);
    // Sets the access and modification times to the given number of seconds ago; true when that
    // succeeded.
    const auto age = [](const std::string& path, int seconds) {
        const timespec when{::time(nullptr) - seconds, 0};
        const timespec times[2] = {when, when};
        return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
    };
    const std::string stale = m_hive + ".tmp.AbC123";
    const std::string fresh = m_hive + ".tmp.XyZ789";
    const std::string other = m_dir + "/other.reg.tmp.AbC123";
    for (const std::string& path : {stale, fresh, other})
        WriteAll(path, "part");
    ASSERT_TRUE(age(stale, 120));
    ASSERT_TRUE(age(other, 120));
    ASSERT_TRUE(age(fresh, 5));

    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "a", "2"), ERROR_SUCCESS);
    EXPECT_EQ(Files(), (std::vector<std::string>{"other.reg.tmp.AbC123", "registry.reg",
                                                 "registry.reg.lock", "registry.reg.tmp.XyZ789"}));
}
