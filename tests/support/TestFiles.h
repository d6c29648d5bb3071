// Files for tests: a temporary folder that removes itself, whole-file reading and writing, and
// the source and build trees the test command names.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A fresh folder <temp>/pwk-<name>-XXXXXX, removed with all it holds when this goes. Write
// permission a test took away from the folder is given back first.
class TempDir {
public:
    explicit TempDir(const std::string& name = "test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("pwk-" + name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir() {
        if (m_path.empty())
            return;
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // False when the folder could not be made.
    bool Made() const { return !m_path.empty(); }
    const std::filesystem::path& Path() const { return m_path; }
    // The path of name inside the folder, as text.
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

    // The names of the entries, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

// The folder's path when there is one (a folder made in a set-up step), else an empty path.
inline const std::filesystem::path& PathOf(const std::optional<TempDir>& dir) {
    static const std::filesystem::path none;
    return dir ? dir->Path() : none;
}

// The whole file as it is on disk; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the file with data, byte for byte.
inline void WriteAll(const std::filesystem::path& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// The source and build trees the test command names (PWK_SOURCE_DIR, PWK_BINARY_DIR); the
// current folder when run by hand without them.
inline std::filesystem::path SourceDir() {
    const char* dir = std::getenv("PWK_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::current_path();
}

inline std::filesystem::path BinaryDir() {
    const char* dir = std::getenv("PWK_BINARY_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::current_path();
}

} // namespace testsupport
