// Points the registry at a hive in a temporary folder for the whole test program, so tests
// never touch the user's settings. Include in one source file of a test program.
#pragma once

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

class TempHiveEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        dir_.emplace("hive");
        setenv("TORVAN_REGISTRY_HIVE", (dir_->Path() / "registry.reg").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TORVAN_REGISTRY_HIVE");
        dir_.reset();
    }
    const std::filesystem::path& Dir() const { return PathOf(dir_); }

private:
    std::optional<TempDir> dir_;
};

inline TempHiveEnvironment* const g_tempHive =
    static_cast<TempHiveEnvironment*>(::testing::AddGlobalTestEnvironment(new TempHiveEnvironment));

} // namespace testsupport
