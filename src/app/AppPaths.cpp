/*
 * Finds the running program through the /proc/self/exe link, then chooses the folder a shipped
 * file is read from: the program's own folder first, then the share folder above it.
 */
#include "app/AppPaths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string GetProgramPath() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string GetProgramDir() {
    const std::string exe = GetProgramPath();
    return exe.empty() ? std::string(".") : fs::path(exe).parent_path().string();
}

std::string FindDataFolder(const std::string& strProgramDir, const std::string& strRelative) {
    const fs::path dir(strProgramDir);
    // lexically_normal folds the "..", so a program folder of /usr/bin gives
    // /usr/share/vekPallwick.
    const fs::path candidates[] = {dir, (dir / ".." / "share" / "vekPallwick").lexically_normal()};
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        // The error_code overload makes an unreadable candidate count as missing instead of
        // throwing.
        if (fs::exists(candidate / strRelative, ec))
            return candidate.string();
    }
    return candidates[0].string();
}

std::string FindDataFile(const std::string& strRelative) {
    return (fs::path(FindDataFolder(GetProgramDir(), strRelative)) / strRelative).string();
}
