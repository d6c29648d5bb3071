// The run command (scripts/run.sh) in a copy of the tree with stand-ins for the tools it
// calls: what it asks CMake to build, and what it starts.
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testsupport::BinaryDir;
using testsupport::ReadAll;
using testsupport::SourceDir;

void WriteScript(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/usr/bin/env bash\n" << text;
    fs::permissions(path, fs::perms::owner_all);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Each test gets a fresh temporary tree: a copy of the real run.sh, an install-deps.sh that only
// exits 0, a cmake that appends (>>) its arguments for every call, and a program that overwrites
// (>) started.log, so only the last start is kept.
class RunScript : public testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp stops the test before anything is written into a folder that was
        // never made.
        ASSERT_TRUE(m_tmp.Made());
        fs::create_directories(m_root / "scripts");
        // The copy sits at scripts/run.sh inside the temporary root. The later tests expect every
        // path the script uses (build/bin, res/sample.pwk) to lie under m_root.
        fs::copy_file(SourceDir() / "scripts" / "run.sh", m_root / "scripts" / "run.sh");
        WriteScript(m_root / "scripts" / "install-deps.sh", "exit 0\n");
        // CMake notes each call; the program notes its arguments.
        WriteScript(m_root / "tools" / "cmake",
                    "echo \"$*\" >> \"" + (m_root / "cmake.log").string() + "\"\n");
        WriteScript(m_root / "build" / "bin" / "vekPallwick",
                    "echo \"$*\" > \"" + (m_root / "started.log").string() + "\"\n");
    }
    int Run(const std::string& args) {
        const std::string command = "cd / && env PATH='" + (m_root / "tools").string() +
                                    ":/usr/bin:/bin' DISPLAY=:77 DBUS_SESSION_BUS_ADDRESS=none "
                                    "bash '" +
                                    (m_root / "scripts" / "run.sh").string() + "' " + args +
                                    " >/dev/null 2>&1";
        // std::system returns a wait status, not an exit code. It is decoded below, and -1 stands
        // for a script ended by a signal.
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    testsupport::TempDir m_tmp{"run"};
    // Members are initialised in declaration order. m_tmp must come first so that Path() is read
    // from a directory that already exists.
    fs::path m_root = m_tmp.Path();
};

TEST_F(RunScript, BuildsOnlyTheProgramTheEngineAndTheirDataThenStartsTheProgram) {
    ASSERT_EQ(Run("/tmp/some.pwk"), 0);
    std::vector<std::string> builds;
    // rfind(prefix, 0) == 0 is a starts-with test. Only build calls are kept here; every other
    // line is a configure call.
    for (const std::string& line : Lines(ReadAll(m_root / "cmake.log")))
        if (line.rfind("--build", 0) == 0)
            builds.push_back(line);
    ASSERT_EQ(builds.size(), 1u) << ReadAll(m_root / "cmake.log");
    const std::string& build = builds.front();
    // Named targets only: a build without one builds every test, benchmark and demo.
    const size_t at = build.find("--target ");
    ASSERT_NE(at, std::string::npos) << build;
    std::vector<std::string> targets;
    // "--target " is 9 characters long, so the substring starts at the first target name.
    std::istringstream words(build.substr(at + 9));
    // Takes words up to the next option or the end of the line. For "--target a b -j 4" this gives
    // {a, b}.
    for (std::string word; words >> word && word.rfind("-", 0) != 0;)
        targets.push_back(word);
    for (const char* wanted : {"vekPallwick", "vekengine", "app_data", "vekengine_data"})
        EXPECT_NE(std::find(targets.begin(), targets.end(), wanted), targets.end()) << wanted;
    // Each is a target of the real build.
    const std::string ninja = ReadAll(BinaryDir() / "build.ninja");
    for (const std::string& target : targets)
        EXPECT_NE(ninja.find("\nbuild " + target + ": phony"), std::string::npos) << target;
    for (const std::string& target : targets)
        EXPECT_EQ(target.find("Test"), std::string::npos) << target;

    EXPECT_EQ(ReadAll(m_root / "started.log"), "/tmp/some.pwk\n");
}

TEST_F(RunScript, ConfiguresWithClangOnlyATreeNotConfiguredWithIt) {
    struct Case {
        const char* name;
        const char* cache; // null: no tree configured yet
        bool configures;
    };
    // The cases share one tree, so each pass first removes the log and both tree files.
    for (const Case& c :
         {Case{"fresh tree", nullptr, true},
          Case{"configured with clang", "CMAKE_CXX_COMPILER:STRING=/usr/bin/clang++\n", false},
          Case{"configured with gcc", "CMAKE_CXX_COMPILER:STRING=/usr/bin/c++\n", true}}) {
        SCOPED_TRACE(c.name);
        fs::remove(m_root / "cmake.log");
        fs::remove(m_root / "build" / "build.ninja");
        fs::remove(m_root / "build" / "CMakeCache.txt");
        if (c.cache) {
            // A tree counts as configured here when it has a build.ninja, which holds just a
            // newline, and a cache naming its compiler.
            std::ofstream(m_root / "build" / "build.ninja") << "\n";
            std::ofstream(m_root / "build" / "CMakeCache.txt") << c.cache;
        }
        ASSERT_EQ(Run(""), 0);
        std::vector<std::string> configures;
        for (const std::string& line : Lines(ReadAll(m_root / "cmake.log")))
            if (line.rfind("--build", 0) != 0)
                configures.push_back(line);
        // A fresh tree and a gcc tree must each be configured exactly once. The clang tree must
        // not be configured at all.
        ASSERT_EQ(configures.size(), c.configures ? 1u : 0u) << ReadAll(m_root / "cmake.log");
        if (c.configures) {
            EXPECT_NE(configures.front().find("-DCMAKE_CXX_COMPILER=clang++"), std::string::npos)
                << configures.front();
        }
    }
}

TEST_F(RunScript, WithoutADocumentStartsTheSample) {
    ASSERT_EQ(Run(""), 0);
    // With no argument, the program is given the absolute path of res/sample.pwk inside the copied
    // tree.
    EXPECT_EQ(ReadAll(m_root / "started.log"), (m_root / "res" / "sample.pwk").string() + "\n");
}

} // namespace
