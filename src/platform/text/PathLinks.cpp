#include "platform/text/PathLinks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// As many links as the system itself follows in one path lookup.
constexpr int kMaxLinks = 40;

} // namespace

std::string FollowLinks(const std::string& strPath) {
    std::string path = strPath;
    std::vector<char> buf(256);
    for (int n = 0; n <= kMaxLinks; ++n) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        ssize_t len;
        for (;;) {
            len = ::readlink(path.c_str(), buf.data(), buf.size());
            if (len < 0 || static_cast<size_t>(len) < buf.size())
                break;
            buf.resize(buf.size() * 2);
        }
        if (len <= 0)
            return path; // changed meanwhile: the caller's own calls see what it is now
        std::string target(buf.data(), static_cast<size_t>(len));
        if (target.front() != '/') {
            const size_t slash = path.rfind('/');
            if (slash != std::string::npos)
                target = path.substr(0, slash + 1) + target;
        }
        path = std::move(target);
    }
    return std::string();
}
