// The stand-in engine's D-Bus service: the fixed face com.torvan.VekEngine1 on the session
// bus, notices when the data folder or the registry hive changes, and the optional price
// simulation.
#pragma once

#include <string>

struct CEngineOptions {
    std::string strDataDir;
    std::string strRegistryHive; // the file whose changes mean "reload settings"
    double dLiveness = 1.0;      // what CheckEngine answers
    double dSimulateSeconds = 0; // 0: prices stay as the live file has them
    unsigned nSeed = 0;
    bool bAutoExit = false; // end once the last client has left the bus
};

// Serves until SIGTERM, SIGINT or SIGHUP, the bus going away, or (with bAutoExit) the last
// client leaving. Returns the process exit code: 0, 1 without a session bus, 2 when another
// engine already owns the bus name.
int RunEngineService(const CEngineOptions& options);

// The hive the application's registry uses: its changes mean "reload settings".
std::string EngineRegistryHivePath();
