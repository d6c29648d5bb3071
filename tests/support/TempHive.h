// Points the registry at a hive in a temporary folder for the whole test program, so tests
// never touch the user's settings. Include in one source file of a test program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class TempHiveEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/pwk-hive-XXXXXX";
        if (const char* dir = mkdtemp(pattern))
            dir_ = dir;
        setenv("TORVAN_REGISTRY_HIVE", (dir_ / "registry.reg").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TORVAN_REGISTRY_HIVE");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

inline TempHiveEnvironment* const g_tempHive =
    static_cast<TempHiveEnvironment*>(::testing::AddGlobalTestEnvironment(new TempHiveEnvironment));

} // namespace testsupport
