/*
 * Checks that the registry layer stays consistent when several threads use one key at once. In the
 * first test, writer threads each set their own distinct text values. The test then re-parses the
 * fixture's hive file and reads every value back through GetText. In the second test, reader
 * threads loop over one value while the main thread keeps rewriting it with one of two
 * 100-character strings. Any read that matches neither string is counted.
 */
#include "platform/registry/RegHive.h"
#include "platform/registry/Registry.h"
#include "support/HiveFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace testsupport;

namespace {
constexpr const char* kKey = "Software\\Torvan\\vekPallwick\\Settings";
}

using RegistryThreadTest = HiveTest;

TEST_F(RegistryThreadTest, ConcurrentWritersKeepEveryValue) {
    // Four threads of 25 give 100 distinct names, so the parsed key must hold exactly 100 values
    // if no write was lost.
    constexpr int kThreads = 4, kPerThread = 25;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop variable keeps changing, while the shared atomic
        // counter is captured by reference.
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < kPerThread; ++i) {
                const std::string name = "t" + std::to_string(t) + "-" + std::to_string(i);
                if (SetText(HKEY_CURRENT_USER, kKey, name.c_str(), name) != ERROR_SUCCESS)
                    ++failures;
            }
        });
    }
    // Every writer is joined first, so the checks below see all 100 writes.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);

    CRegHive hive;
    // The hive is parsed from the raw file bytes, so writes must have reached the file, not just a
    // cache.
    EXPECT_TRUE(hive.Parse(ReadAll(m_hive)).IsClean());
    const CRegHiveKey* key = hive.FindKey(CRegHive::ROOT_CURRENT_USER, kKey);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetValues().size(), static_cast<size_t>(kThreads * kPerThread));
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            const std::string name = "t" + std::to_string(t) + "-" + std::to_string(i);
            EXPECT_EQ(GetText(HKEY_CURRENT_USER, kKey, name.c_str()), name);
        }
    }
}

TEST_F(RegistryThreadTest, ReadersNeverSeeAHalfWrittenValue) {
    // Seeding with 'a' makes a reader's very first read already match one of the two accepted
    // strings.
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", std::string(100, 'a')), ERROR_SUCCESS);
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                const std::string text = GetText(HKEY_CURRENT_USER, kKey, "v");
                if (text != std::string(100, 'a') && text != std::string(100, 'b'))
                    ++bad;
            }
        });
    }
    // Even i writes 'a' and odd i writes 'b', so the last write (i = 39) leaves 'b'.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(SetText(HKEY_CURRENT_USER, kKey, "v", std::string(100, i % 2 ? 'b' : 'a')),
                  ERROR_SUCCESS);
    done = true;
    for (auto& th : readers)
        th.join();
    EXPECT_EQ(bad.load(), 0);
}
