// The stand-in engine for tests on the private session bus: every test starts with no engine
// on the bus, points the engine that the code under test starts at a data folder and at the
// test program's hive (TempHive.h), and stops it afterwards. Headless: it needs the engine
// transport only, so window tests and headless tests share it.
#pragma once

#include "platform/engine/EngineConnection.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace testsupport {

inline bool HaveSessionBus() {
    return std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
}

// Waits until no engine owns the bus name.
inline bool WaitUntilNoEngine() {
    return WaitFor(NoLoop{}, [] {
        std::unique_ptr<CEngineConnection> again;
        return FAILED(CEngineConnection::Find(again));
    });
}

// Stops whatever engine owns the bus name, and waits for it to go.
inline void StopRunningEngine() {
    std::unique_ptr<CEngineConnection> connection;
    if (FAILED(CEngineConnection::Find(connection)))
        return;
    const DWORD pid = connection->GetEngineProcessId();
    connection.reset();
    if (pid == 0)
        return;
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    WaitUntilNoEngine();
}

// One test's engine and temporary folder. TearDown is safe after a skipped SetUp.
class EngineSandbox {
public:
    // Stops any engine on the bus, makes the test's folder (/tmp/pwk-<name>-XXXXXX) and makes
    // program the engine the code under test starts. Returns the folder.
    const std::filesystem::path& SetUp(const std::string& name, const char* program) {
        StopRunningEngine();
        dir_.emplace(name);
        setenv("VEK_ENGINE", program, 1);
        return dir_->Path();
    }

    // The engine's options: its data folder, the test program's hive, then extra ones.
    static void SetArgs(const std::filesystem::path& data,
                        const std::string& extra = std::string()) {
        std::string args = "--data '" + data.string() + "' --registry-hive '" +
                           std::string(std::getenv("TORVAN_REGISTRY_HIVE")) + "'";
        if (!extra.empty())
            args += " " + extra;
        setenv("VEK_ENGINE_ARGS", args.c_str(), 1);
    }

    // Forgets the engine program and its options, stops the engine, removes the folder.
    void TearDown() {
        unsetenv("VEK_ENGINE");
        unsetenv("VEK_ENGINE_ARGS");
        StopRunningEngine();
        dir_.reset();
    }

    const std::filesystem::path& Dir() const { return PathOf(dir_); }

private:
    std::optional<TempDir> dir_;
};

} // namespace testsupport
