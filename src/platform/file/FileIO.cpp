#include "platform/file/FileIO.h"

#include "platform/text/PathLinks.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace pwkfile {

CFd& CFd::operator=(CFd&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

int CFd::Close() {
    int rc = 0;
    if (m_fd >= 0)
        rc = ::close(m_fd);
    m_fd = -1;
    return rc;
}

namespace {

// strerror_r comes in two forms: GNU's returns the text (which may not be in the buffer), the
// POSIX one fills the buffer and returns 0. Only one of these is called.
[[maybe_unused]] const char* ErrorTextOf(const char* pszText, const char*) {
    return pszText;
}
[[maybe_unused]] const char* ErrorTextOf(int rc, const char* pszBuffer) {
    return rc == 0 ? pszBuffer : nullptr;
}

} // namespace

std::string ErrorText(int nError) {
    char buf[256] = "";
    const char* pszText = ErrorTextOf(::strerror_r(nError, buf, sizeof buf), buf);
    return pszText && *pszText ? std::string(pszText) : "Error " + std::to_string(nError);
}

std::string DirName(const std::string& strPath) {
    const size_t slash = strPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return strPath.substr(0, slash);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO; // a write that takes nothing would never end
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

int ReadAll(int fd, std::string& out, size_t nLimit, bool& bTooLarge) {
    out.clear();
    bTooLarge = false;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        if (out.size() + static_cast<size_t>(n) > nLimit) {
            bTooLarge = true;
            return 0;
        }
        out.append(buf, static_cast<size_t>(n));
    }
}

namespace {

// A growable buffer of bytes with room kept for a NUL after them: a std::string, or a bare
// array (which the caller may hand on, unlike a string's storage).
struct CStringSink {
    std::string& s;
    size_t Size() const { return s.size(); }
    void Reserve(size_t n) { s.reserve(n); }
    // Reads into the free room; the read's result.
    bool StopsAtNul() const { return false; }
    ssize_t ReadFrom(int fd, size_t nRoom) {
        const size_t nOld = s.size();
        s.resize(nOld + nRoom);
        const ssize_t n = ::read(fd, s.data() + nOld, nRoom);
        s.resize(nOld + (n > 0 ? static_cast<size_t>(n) : 0));
        return n;
    }
    void Clear() { std::string().swap(s); }
};

struct CArraySink {
    SFileBuffer& b;
    bool bStopAtNul = false;
    size_t nCapacity = 0; // bytes in b.pData, one of them for the NUL
    size_t Size() const { return b.nSize; }
    void Reserve(size_t n) {
        if (n + 1 <= nCapacity)
            return;
        auto pLarger = std::make_unique_for_overwrite<char[]>(n + 1);
        if (b.nSize > 0)
            std::copy(b.pData.get(), b.pData.get() + b.nSize, pLarger.get());
        b.pData = std::move(pLarger);
        nCapacity = n + 1;
    }
    ssize_t ReadFrom(int fd, size_t nRoom) {
        Reserve(b.nSize + nRoom);
        char* pFree = b.pData.get() + b.nSize;
        const ssize_t n = ::read(fd, pFree, nRoom);
        if (n <= 0)
            return n;
        if (bStopAtNul) {
            if (const void* pNul = std::memchr(pFree, '\0', static_cast<size_t>(n))) {
                b.nSize += static_cast<size_t>(static_cast<const char*>(pNul) - pFree);
                b.bCutAtNul = true;
                return 0; // nothing after it is wanted
            }
        }
        b.nSize += static_cast<size_t>(n);
        return n;
    }
    bool StopsAtNul() const { return bStopAtNul; }
    void Clear() {
        b.pData.reset();
        b.nSize = 0;
        b.bCutAtNul = false;
        nCapacity = 0;
    }
};

template <class TSink>
int ReadWholeInto(const std::string& strPath, TSink& sink, size_t nLimit, struct stat* pSt) {
    // Non-blocking, so that a FIFO without a writer cannot hang the open; it is refused below.
    CFd fd(::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.IsOpen())
        return errno;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        return errno;
    if (pSt)
        *pSt = st;
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > nLimit)
        return EFBIG;
    try {
        // Room for the measured size and one byte more, so that the read that finds the end
        // of a file of that size needs no larger buffer. A read that stops at a NUL byte looks
        // at the first block before it takes the room for the whole file.
        constexpr size_t kBlock = 64 * 1024;
        const size_t nWhole = static_cast<size_t>(st.st_size) + 1;
        const size_t nMost = nLimit < SIZE_MAX ? nLimit + 1 : nLimit;
        size_t nCapacity = sink.StopsAtNul() ? std::min(nWhole, kBlock + 1) : nWhole;
        sink.Reserve(nCapacity);
        for (;;) {
            if (sink.Size() >= nCapacity) {
                // Past the first block, or the file has grown since it was measured.
                nCapacity = std::min(nWhole > nCapacity ? nWhole : 2 * nCapacity, nMost);
                sink.Reserve(nCapacity);
            }
            const ssize_t n = sink.ReadFrom(fd.Get(), nCapacity - sink.Size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const int err = errno;
                sink.Clear();
                return err;
            }
            if (n == 0)
                return 0;
            if (sink.Size() > nLimit) {
                sink.Clear();
                return EFBIG;
            }
        }
    } catch (const std::bad_alloc&) {
        sink.Clear();
        return ENOMEM;
    }
}

} // namespace

int ReadWholeFile(const std::string& strPath, std::string& out, size_t nLimit, struct stat* pSt) {
    out.clear();
    CStringSink sink{out};
    return ReadWholeInto(strPath, sink, nLimit, pSt);
}

int ReadWholeFile(const std::string& strPath, SFileBuffer& out, size_t nLimit, struct stat* pSt,
                  bool bStopAtNul) {
    out.pData.reset();
    out.nSize = 0;
    out.bCutAtNul = false;
    CArraySink sink{out, bStopAtNul};
    const int err = ReadWholeInto(strPath, sink, nLimit, pSt);
    if (err == 0) {
        if (!out.pData) {
            try {
                out.pData = std::make_unique_for_overwrite<char[]>(1);
            } catch (const std::bad_alloc&) {
                return ENOMEM;
            }
        }
        out.pData[out.nSize] = '\0';
    }
    return err;
}

SFileStamp StampFile(const std::string& strPath) {
    SFileStamp stamp;
    struct stat st {};
    if (::stat(strPath.c_str(), &st) != 0)
        return stamp;
    stamp.bExists = true;
    stamp.nDev = static_cast<unsigned long long>(st.st_dev);
    stamp.nIno = static_cast<unsigned long long>(st.st_ino);
    stamp.nSize = static_cast<unsigned long long>(st.st_size);
    stamp.nMtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.nCtimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return stamp;
}

namespace {

// The file name part, cut so that a temporary name made from it still fits.
std::string BaseName(const std::string& strPath, size_t nMax) {
    const size_t slash = strPath.rfind('/');
    std::string base = slash == std::string::npos ? strPath : strPath.substr(slash + 1);
    if (base.size() > nMax)
        base.resize(nMax);
    return base;
}

// What every temporary name of the path starts with, in its folder.
std::string TempPrefix(const std::string& strPath, ETempName eTempName) {
    if (eTempName == ETempName::Hidden)
        return "." + BaseName(strPath, 200) + ".tmp";
    return BaseName(strPath, std::string::npos) + ".tmp.";
}

// Whether what follows the prefix is one of the pattern's own suffixes.
bool IsTempSuffix(std::string_view suffix, ETempName eTempName) {
    if (eTempName == ETempName::Suffixed)
        return true;
    // "<pid>-<n>"
    const size_t nDash = suffix.find('-');
    return !(nDash == 0 || nDash == std::string_view::npos || nDash + 1 == suffix.size() ||
             suffix.find_first_not_of("0123456789-") != std::string_view::npos ||
             suffix.find('-', nDash + 1) != std::string_view::npos);
}

// Creates the temporary file beside the target; its descriptor, or -1 with errno set.
int CreateTemp(const std::string& strTarget, ETempName eTempName, std::string& temp) {
    const size_t slash = strTarget.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : strTarget.substr(0, slash + 1);
    if (eTempName == ETempName::Suffixed) {
        temp = folder + TempPrefix(strTarget, eTempName) + "XXXXXX";
        return ::mkostemp(temp.data(), O_CLOEXEC);
    }
    static std::atomic<unsigned> s_nCounter{0};
    const std::string prefix = folder + TempPrefix(strTarget, eTempName);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = prefix + std::to_string(::getpid()) + "-" + std::to_string(s_nCounter++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

void RemoveStaleTemps(const std::string& strPath, ETempName eTempName) {
    const std::string prefix = TempPrefix(strPath, eTempName);
    DIR* pDir = ::opendir(DirName(strPath).c_str());
    if (pDir == nullptr)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent* pEntry = ::readdir(pDir)) {
        std::string_view name(pEntry->d_name);
        if (name.substr(0, prefix.size()) != prefix ||
            !IsTempSuffix(name.substr(prefix.size()), eTempName))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(pDir), pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            now - st.st_mtime > kStaleTempSeconds)
            ::unlinkat(::dirfd(pDir), pEntry->d_name, 0);
    }
    ::closedir(pDir);
}

int ReplaceFile(const std::string& strPath, std::string_view data, const SReplaceOptions& options) {
    if (strPath.empty())
        return EINVAL;
    const std::string target = options.bFollowLinks ? FollowLinks(strPath) : strPath;
    if (target.empty())
        return ELOOP;
    struct stat st {};
    bool bExists = false;
    if (options.bKeepExisting) {
        bExists = ::lstat(target.c_str(), &st) == 0;
        // A folder or device is not replaced; nor is a read-only file, as writing into it in
        // place would have failed too.
        if (bExists && !S_ISREG(st.st_mode))
            return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        if (bExists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return errno;
    }
    if (options.bSweepStale)
        RemoveStaleTemps(target, options.eTempName);

    std::string temp;
    CFd fd(CreateTemp(target, options.eTempName, temp));
    if (!fd.IsOpen())
        return errno;
    int err = 0;
    if (!WriteAll(fd.Get(), data))
        err = errno;
    if (err == 0 && bExists) {
        if (::fchmod(fd.Get(), st.st_mode & 07777) != 0)
            err = errno;
        // Only root may give the file back to another owner; a user's own file needs nothing.
        else if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)!::fchown(fd.Get(), st.st_uid, st.st_gid);
    }
    if (err == 0 && ::fsync(fd.Get()) != 0)
        err = errno;
    if (fd.Close() != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return err;
    }
    // Make the rename itself durable; the file is in place whatever this gives.
    CFd dir(::open(DirName(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen())
        ::fsync(dir.Get());
    return 0;
}

} // namespace pwkfile
