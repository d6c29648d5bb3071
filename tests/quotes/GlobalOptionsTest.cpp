/*
 * Tests the options object against a registry hive that each test points at a file of its own.
 * Construction reads nothing. Reload loads each option, checks source names, integer values, value
 * sizes, types and text lengths, and falls back to defaults on anything it rejects. Setters write
 * only changed values, write integers as REG_BINARY even over a stored REG_DWORD, and keep
 * over-long text in memory without writing it. CRegValueStore, which the options write through, is
 * checked on its own. A last test reads text options on one thread while another thread sets them.
 */
#include "quotes/GlobalOptions.h"

#include "quotes/RegValueStore.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// Most options live under the program key joined with the options section. USEALTERNATEFONT is
// read from ENGINE_SETTINGS_KEY instead.
const std::string kSettings = std::string(PROGRAM_KEY_PATH) + OPTIONS_SECTION;

// Every test gets an empty hive of its own.
class OptionsTest : public ::testing::Test {
protected:
    // Points the hive at a file in this test's own temporary directory. The final 1 overwrites a
    // value left by an earlier test, and TearDown removes it again.
    void SetUp() override { setenv("TORVAN_REGISTRY_HIVE", (dir_ / "hive.reg").c_str(), 1); }
    void TearDown() override { unsetenv("TORVAN_REGISTRY_HIVE"); }

    // Writes raw bytes under HKEY_CURRENT_USER, creating the key if needed, so tests can plant
    // values of any type and size.
    static void Put(const std::string& key, const std::string& name, DWORD type, const void* data,
                    DWORD size) {
        HKEY h = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h,
                                 &disposition),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(h, name.c_str(), 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegCloseKey(h);
    }
    static void PutText(const std::string& name, const std::string& text, DWORD type = REG_SZ) {
        // The size counts the terminating null, which REG_SZ data carries.
        Put(kSettings, name, type, text.c_str(), static_cast<DWORD>(text.size() + 1));
    }
    static void PutDword(const std::string& key, const std::string& name, DWORD value,
                         DWORD type = REG_BINARY) {
        // Writes the four bytes of the DWORD. It defaults to REG_BINARY, the type the setters
        // write integers with.
        Put(key, name, type, &value, 4);
    }
    static bool KeyExists(const std::string& key) {
        HKEY h = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
            return false;
        RegCloseKey(h);
        return true;
    }

    // tmp_ must stay declared before dir_, because dir_ is initialised from its path.
    testsupport::TempDir tmp_{"options"};
    std::filesystem::path dir_ = tmp_.Path();
};

} // namespace

TEST_F(OptionsTest, ConstructedOptionsReadNothing) {
    PutDword(kSettings, "DEFAULT_TS_ALERT", 40);
    // Nothing is loaded before Reload, so the stored 40 is ignored. Yet the source lists and the
    // catalogue are already built.
    CGlobalOptionsPallwick opts;
    EXPECT_EQ(opts.GetInt(OPTID_DEFAULT_TS_ALERT), 0);
    EXPECT_EQ(opts.GetString(OPTID_DEF_DATASOURCE), "");
    EXPECT_EQ(opts.m_QuoteSources.GetCount(), 6);
    EXPECT_EQ(opts.m_HistSources.GetCount(), 2);
    EXPECT_NE(opts.m_FieldCatalog.Find(100), nullptr);
}

TEST_F(OptionsTest, FirstRunGivesDefaultsAndCreatesNothing) {
    CGlobalOptionsPallwick opts;
    // Reload on an empty hive fills in the defaults without creating the settings key.
    opts.Reload();
    EXPECT_EQ(opts.GetInt(OPTID_DEFAULT_TS_ALERT), 25);
    EXPECT_EQ(opts.GetInt(OPTID_TS_HISTONLY), 0);
    EXPECT_EQ(opts.GetInt(OPTID_USEALTERNATEFONT), 0);
    EXPECT_EQ(opts.GetString(OPTID_DEF_DATASOURCE), "YAHOO");
    EXPECT_EQ(opts.GetString(OPTID_DEF_HIST_DATASOURCE), "MSN");
    EXPECT_EQ(opts.GetString(OPTID_HEADER_CUSTOMTEXT1), "");
    EXPECT_EQ(opts.GetString(OPTID_HEADER_CUSTOMVALUE1), "");
    EXPECT_FALSE(KeyExists(kSettings));
    // Unknown ids.
    EXPECT_EQ(opts.GetInt(5), -1);
    EXPECT_EQ(opts.GetString(1000), "");
    EXPECT_FALSE(opts.SetInt(OPTID_USEALTERNATEFONT, 1));
    EXPECT_FALSE(opts.SetString(OPTID_TS_HISTONLY, "1"));
}

TEST_F(OptionsTest, SourceNamesAreValidatedOnLoad) {
    struct Case {
        const char* stored;
        const char* loaded;
    } quote[] = {{"YAHOO-RT", "YAHOO-RT"}, {"IQFEED", "IQFEED"}, {"IB", "IB"},
                 {"MSN", "MSN"},           {"yahoo", "YAHOO"},   {"", "YAHOO"},
                 {" YAHOO", "YAHOO"},      {"ZACKS", "YAHOO"}};
    // Case is ignored and the loaded name is upper-cased. An empty name, a name starting with a
    // space, or an unknown name falls back to YAHOO.
    for (const auto& c : quote) {
        PutText("DEF_DATASOURCE", c.stored);
        CGlobalOptionsPallwick opts;
        opts.Reload();
        EXPECT_EQ(opts.GetString(OPTID_DEF_DATASOURCE), c.loaded) << c.stored;
    }
    // The historic option accepts YAHOO, MSN and IB, but YAHOO-RT falls back to MSN.
    struct Case hist[] = {{"YAHOO-RT", "MSN"}, {"IB", "IB"}, {"YAHOO", "YAHOO"}, {"msn", "MSN"}};
    for (const auto& c : hist) {
        PutText("DEF_HIST_DATASOURCE", c.stored);
        CGlobalOptionsPallwick opts;
        opts.Reload();
        EXPECT_EQ(opts.GetString(OPTID_DEF_HIST_DATASOURCE), c.loaded) << c.stored;
    }
}

TEST_F(OptionsTest, IntegerRulesOnLoad) {
    struct Case {
        DWORD tsHistOnly, font, tsAlert, type;
        int histOnlyLoaded, fontLoaded, tsAlertLoaded;
    } cases[] = {
        {7, 2, 0, REG_BINARY, 1, 0, 0},
        {1, 1, static_cast<DWORD>(-5), REG_BINARY, 1, 1, -5},
        {0, 1, 40, REG_DWORD, 0, 1, 40},
    };
    // TS_HISTONLY turns any non-zero value into 1, and a font value of 2 falls back to 0. The
    // alert keeps any value, so the stored bytes of -5 read back as -5. REG_DWORD loads just like
    // REG_BINARY.
    for (const auto& c : cases) {
        PutDword(kSettings, "TS_HISTONLY", c.tsHistOnly, c.type);
        PutDword(ENGINE_SETTINGS_KEY, "USEALTERNATEFONT", c.font, c.type);
        PutDword(kSettings, "DEFAULT_TS_ALERT", c.tsAlert, c.type);
        CGlobalOptionsPallwick opts;
        opts.Reload();
        EXPECT_EQ(opts.GetInt(OPTID_TS_HISTONLY), c.histOnlyLoaded);
        EXPECT_EQ(opts.GetInt(OPTID_USEALTERNATEFONT), c.fontLoaded);
        EXPECT_EQ(opts.GetInt(OPTID_DEFAULT_TS_ALERT), c.tsAlertLoaded);
    }
}

TEST_F(OptionsTest, OddlySizedIntegersAndWrongTypes) {
    const BYTE two[2] = {0x2C, 0x01}; // 300 in two bytes
    Put(kSettings, "DEFAULT_TS_ALERT", REG_BINARY, two, 2);
    const BYTE eight[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    Put(kSettings, "TS_HISTONLY", REG_BINARY, eight, 8);
    const DWORD number = 5;
    Put(kSettings, "HEADER_CUSTOMTEXT1", REG_DWORD, &number, 4);
    PutText("HEADER_CUSTOMVALUE1", "%TEMP%\\x", REG_EXPAND_SZ);
    CGlobalOptionsPallwick opts;
    opts.Reload();
    // Data shorter than four bytes is read little-endian: 0x2C + 0x01 × 256 = 300.
    EXPECT_EQ(opts.GetInt(OPTID_DEFAULT_TS_ALERT), 300);
    EXPECT_EQ(opts.GetInt(OPTID_TS_HISTONLY), 0) << "over 4 bytes gives the default";
    // A REG_DWORD under a text option gives the empty default. REG_EXPAND_SZ is read as text with
    // %TEMP% left unexpanded.
    EXPECT_EQ(opts.GetString(OPTID_HEADER_CUSTOMTEXT1), "");
    EXPECT_EQ(opts.GetString(OPTID_HEADER_CUSTOMVALUE1), "%TEMP%\\x");
}

TEST_F(OptionsTest, TextLengthLimit) {
    // 254 characters is the longest text that loads; 255 is over the limit.
    const std::string longest(254, 'a');
    PutText("HEADER_CUSTOMTEXT1", longest);
    PutText("HEADER_CUSTOMVALUE1", std::string(255, 'b'));
    CGlobalOptionsPallwick opts;
    opts.Reload();
    EXPECT_EQ(opts.GetString(OPTID_HEADER_CUSTOMTEXT1), longest);
    EXPECT_EQ(opts.GetString(OPTID_HEADER_CUSTOMVALUE1), "") << "over 254 gives the default";

    // Setting 255 characters keeps them in memory but writes nothing.
    EXPECT_TRUE(opts.SetString(OPTID_HEADER_CUSTOMTEXT1, std::string(255, 'c')));
    EXPECT_EQ(opts.GetString(OPTID_HEADER_CUSTOMTEXT1), std::string(255, 'c'));
    // A fresh object reloads the 254-character text that is still in the hive.
    CGlobalOptionsPallwick restarted;
    restarted.Reload();
    EXPECT_EQ(restarted.GetString(OPTID_HEADER_CUSTOMTEXT1), longest);
}

TEST_F(OptionsTest, SettersWriteOnlyChanges) {
    CGlobalOptionsPallwick opts;
    opts.Reload();
    // Setting the value already loaded returns false and writes nothing, so the key stays absent.
    EXPECT_FALSE(opts.SetInt(OPTID_DEFAULT_TS_ALERT, 25));
    EXPECT_FALSE(KeyExists(kSettings));
    EXPECT_TRUE(opts.SetInt(OPTID_DEFAULT_TS_ALERT, 30));
    EXPECT_TRUE(KeyExists(kSettings));
    // The setter wrote a REG_BINARY holding 30.
    CRegValueStore store;
    ASSERT_TRUE(store.SetKey(kSettings, false));
    EXPECT_EQ(store.GetValueType("DEFAULT_TS_ALERT"), static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(store.ReadDword("DEFAULT_TS_ALERT", 0), 30u);

    EXPECT_TRUE(opts.SetString(OPTID_DEF_DATASOURCE, "abc"));
    EXPECT_FALSE(opts.SetString(OPTID_DEF_DATASOURCE, "abc"));
    EXPECT_EQ(opts.GetString(OPTID_DEF_DATASOURCE), "abc");
    EXPECT_EQ(store.GetValueType("DEF_DATASOURCE"), static_cast<DWORD>(REG_SZ));
    // Reload replaces the unknown "abc" with the YAHOO default, while the written integer
    // survives.
    opts.Reload();
    EXPECT_EQ(opts.GetString(OPTID_DEF_DATASOURCE), "YAHOO");
    EXPECT_EQ(opts.GetInt(OPTID_DEFAULT_TS_ALERT), 30);

    EXPECT_TRUE(opts.SetInt(OPTID_TS_HISTONLY, 1));
    // A second object sees the write, so a setter writes through to the hive at once.
    CGlobalOptionsPallwick other;
    other.Reload();
    EXPECT_EQ(other.GetInt(OPTID_TS_HISTONLY), 1);
}

TEST_F(OptionsTest, DwordWrittenBackAsBinary) {
    // The setter writes REG_BINARY even over a stored REG_DWORD.
    PutDword(kSettings, "DEFAULT_TS_ALERT", 40, REG_DWORD);
    CGlobalOptionsPallwick opts;
    opts.Reload();
    EXPECT_TRUE(opts.SetInt(OPTID_DEFAULT_TS_ALERT, 41));
    CRegValueStore store;
    ASSERT_TRUE(store.SetKey(kSettings, false));
    EXPECT_EQ(store.GetValueType("DEFAULT_TS_ALERT"), static_cast<DWORD>(REG_BINARY));
}

TEST_F(OptionsTest, RegValueStoreRules) {
    CRegValueStore store;
    // An arbitrary handle value is refused as a root.
    EXPECT_FALSE(store.SetRoot(reinterpret_cast<HKEY>(0x1234)));
    EXPECT_TRUE(store.SetRoot(HKEY_CURRENT_USER));
    // Without the create flag, a missing key is refused and not created.
    EXPECT_FALSE(store.SetKey("Software\\Nowhere", false));
    EXPECT_FALSE(KeyExists("Software\\Nowhere"));
    EXPECT_TRUE(store.SetKey("Software\\Somewhere", true));
    EXPECT_TRUE(store.WriteString("name", "value"));
    // A 255-character string is refused and nothing is stored, so the type query gives 0.
    EXPECT_FALSE(store.WriteString("long", std::string(255, 'x')));
    EXPECT_EQ(store.GetValueType("long"), 0u);
    EXPECT_EQ(store.ReadString("missing", "dflt"), "dflt");
    EXPECT_EQ(store.ReadDword("missing", 9), 9u);
    // A failed SetKey keeps the current key.
    EXPECT_FALSE(store.SetKey("Software\\Nowhere", false));
    EXPECT_EQ(store.ReadString("name", ""), "value");
    // An empty key path is accepted.
    EXPECT_TRUE(store.SetKey("", false));
}

TEST_F(OptionsTest, TextOptionsAreSafeToReadWhileSet) {
    CGlobalOptionsPallwick opts;
    opts.Reload();
    const std::string a(200, 'a');
    const std::string b(100, 'b');
    std::atomic<bool> stop{false};
    // The reader may only ever see the empty default or one of the two whole strings, never a mix
    // of the two. GetInt runs alongside to exercise integer reads as well.
    std::thread reader([&] {
        while (!stop) {
            const std::string s = opts.GetString(OPTID_HEADER_CUSTOMTEXT1);
            ASSERT_TRUE(s.empty() || s == a || s == b);
            (void)opts.GetInt(OPTID_DEFAULT_TS_ALERT);
        }
    });
    // The 200 rounds alternate between b and a while the alert value changes each round.
    for (int i = 0; i < 200; ++i) {
        opts.SetString(OPTID_HEADER_CUSTOMTEXT1, i % 2 ? a : b);
        opts.SetInt(OPTID_DEFAULT_TS_ALERT, i);
    }
    stop = true;
    reader.join();
}
