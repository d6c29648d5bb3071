#include "platform/win/SingleInstanceMutex.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A named mutex; holds the lock file's descriptor only while it owns the name.
class CNamedMutex : public CKernelObject {
public:
    explicit CNamedMutex(int fd) : m_fd(fd) {}
    ~CNamedMutex() override {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd;
};

DWORD ErrorFromErrno(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

} // namespace

std::string NamedMutexLockPath(const char* lpName) {
    std::string name;
    for (const char* p = lpName ? lpName : ""; *p && name.size() < 200; ++p) {
        const char c = *p;
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '{' || c == '}' || c == '-' || c == '_' ||
                           c == '.';
        name += plain ? c : '_';
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return std::string(runtime) + "/" + name + ".lock";
    // /tmp is shared by every user: the name carries the user so users do not block
    // each other.
    return "/tmp/" + name + "-" + std::to_string(::getuid()) + ".lock";
}

HANDLE CreateMutex(const SECURITY_ATTRIBUTES* /*lpMutexAttributes*/, bool /*bInitialOwner*/,
                   const char* lpName) {
    if (!lpName || !*lpName) {
        SetLastError(ERROR_SUCCESS);
        return OpenKernelHandle(std::make_shared<CNamedMutex>(-1));
    }
    const std::string path = NamedMutexLockPath(lpName);
    // No symbolic links: in a shared folder another user could point one elsewhere.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    // A file another user planted could be held by them for ever.
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc == 0) {
        SetLastError(ERROR_SUCCESS);
        return OpenKernelHandle(std::make_shared<CNamedMutex>(fd));
    }
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return OpenKernelHandle(std::make_shared<CNamedMutex>(-1));
    }
    SetLastError(ErrorFromErrno(err));
    return nullptr;
}

CSingleInstanceMutex::CSingleInstanceMutex(const char* pszName) {
    m_hMutex = CreateMutex(nullptr, false, pszName);
    m_dwLastError = GetLastError();
}

CSingleInstanceMutex::~CSingleInstanceMutex() {
    if (m_hMutex) {
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
    }
}
