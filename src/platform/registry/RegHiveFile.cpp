#include "platform/registry/RegHiveFile.h"

#include "platform/registry/Registry.h"

#include "platform/WinError.h"
#include "platform/file/FileIO.h"
#include "platform/text/PathLinks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using pwkfile::CFd;
using pwkfile::DirName;
using pwkfile::ReadAll;

SRegFileId IdFromStat(const struct stat& st) {
    SRegFileId id;
    id.bExists = true;
    id.nDev = static_cast<unsigned long long>(st.st_dev);
    id.nIno = static_cast<unsigned long long>(st.st_ino);
    id.nSize = static_cast<unsigned long long>(st.st_size);
    id.nMtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    id.nCtimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return id;
}

int MakeDirs(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    for (size_t pos = 1;; ++pos) {
        pos = dir.find('/', pos);
        const std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (pos == std::string::npos)
            return 0;
    }
}

std::mutex g_reportLock;
std::function<void(const std::string&)> g_onSettingsProblem;

// Tells once per run and path, on the standard error and to the program's handler, which
// folder stands where a settings file goes: the calls' error codes cannot name it, and every
// later write would fail alike.
void ReportFolderInTheWay(const std::string& path, const char* pszWhat) {
    static std::set<std::string> s_told;
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(g_reportLock);
        if (!s_told.insert(path).second)
            return;
        handler = g_onSettingsProblem;
    }
    const std::string text = "cannot be saved: " + path + " is a folder, where " + pszWhat +
                             " goes; move it out of the way";
    std::fprintf(stderr, "%s: the settings %s\n", program_invocation_short_name, text.c_str());
    if (handler)
        handler("The settings " + text + ".");
}

// Writes text into the open file, flushes it to the disk and closes it; the first error.
int WriteSyncClose(CFd& fd, std::string_view text) {
    int err = 0;
    if (!pwkfile::WriteAll(fd.Get(), text) || ::fsync(fd.Get()) != 0)
        err = errno;
    if (fd.Close() != 0 && err == 0)
        err = errno;
    return err;
}

int CopyExclusive(const std::string& from, const std::string& to) {
    CFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0)
        return errno;
    std::string data;
    bool tooLarge = false;
    // The copy keeps everything, however large.
    if (const int err = ReadAll(in.Get(), data, static_cast<size_t>(-1), tooLarge))
        return err;
    CFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.Get() < 0)
        return errno;
    const int err = WriteSyncClose(out, data);
    if (err != 0)
        ::unlink(to.c_str());
    return err;
}

// Keeps the file about to be replaced under the first free "<hive>.damaged[.n]" name; an
// earlier backup is never overwritten.
int KeepDamaged(const std::string& path) {
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = path + ".damaged" + (n > 1 ? "." + std::to_string(n) : "");
        if (::link(path.c_str(), name.c_str()) == 0)
            return 0;
        if (errno == EEXIST)
            continue;
        // No hard links on this file system: copy instead.
        const int err = CopyExclusive(path, name);
        if (err == EEXIST)
            continue;
        return err;
    }
    return EEXIST;
}

// Writes text to a new file in the hive's folder ("<hive>.tmp.XXXXXX", private to the user) and
// renames it over the hive, so that readers see either the old file or the new one, never a
// part. The caller has followed the links and swept the stale temporary files.
int ReplaceFile(const std::string& path, std::string_view text) {
    pwkfile::SReplaceOptions options;
    options.eTempName = pwkfile::ETempName::Suffixed;
    options.bFollowLinks = false;
    options.bKeepExisting = false;
    options.bSweepStale = false;
    return pwkfile::ReplaceFile(path, text, options);
}

} // namespace

LONG CRegHiveFile::ErrorFromErrno(int nErrno) {
    switch (nErrno) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENOTDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    default:
        return ERROR_WRITE_FAULT;
    }
}

SRegFileId CRegHiveFile::Stat(const std::string& strPath) {
    struct stat st;
    if (::stat(strPath.c_str(), &st) != 0)
        return SRegFileId();
    return IdFromStat(st);
}

CRegHiveFile::ELoad CRegHiveFile::ReadText(const std::string& strPath, std::string& text,
                                           SRegFileId* pId, int* pnErrno) {
    text.clear();
    if (pId)
        *pId = SRegFileId();
    if (pnErrno)
        *pnErrno = 0;
    // Opened without waiting, so that a fifo put in the hive's place cannot hang the reader.
    struct stat st {};
    st.st_mode = 0;
    const int err = pwkfile::ReadWholeFile(strPath, text, MAX_FILE_BYTES, &st);
    if (err == ENOENT || err == ENOTDIR)
        return LOAD_MISSING;
    if (pId && S_ISREG(st.st_mode))
        *pId = IdFromStat(st);
    if (err == EFBIG)
        return LOAD_DAMAGED;
    if (err != 0) {
        if (pnErrno)
            *pnErrno = err;
        return LOAD_UNREADABLE;
    }
    return LOAD_OK;
}

CRegHiveFile::ELoad CRegHiveFile::ParseText(const std::string& text, CRegHive& hive) {
    hive.Clear();
    // An empty file holds nothing that could be lost.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return LOAD_OK;
    const CRegHive::SParseResult parsed = hive.Parse(text);
    if (!parsed.bHeader)
        return LOAD_DAMAGED;
    return parsed.nSkippedLines == 0 ? LOAD_OK : LOAD_PARTIAL;
}

CRegHiveFile::ELoad CRegHiveFile::Load(const std::string& strPath, CRegHive& hive, SRegFileId* pId,
                                       int* pnErrno) {
    std::string text;
    const ELoad read = ReadText(strPath, text, pId, pnErrno);
    if (read != LOAD_OK) {
        hive.Clear();
        return read;
    }
    return ParseText(text, hive);
}

void SetSettingsProblemHandler(std::function<void(const std::string& strText)> handler) {
    std::lock_guard<std::mutex> lock(g_reportLock);
    g_onSettingsProblem = std::move(handler);
}

LONG CRegHiveFile::Update(const std::string& strPath, const FChange& change, CRegHive* pHive,
                          std::string* pText, SRegFileId* pId) {
    if (const int err = MakeDirs(DirName(strPath)))
        return ErrorFromErrno(err);
    // A hive reached through a link is the file the link points to, even one not there yet:
    // every writer, through the link or not, locks and replaces that file, and the link stays.
    const std::string target = FollowLinks(strPath);
    if (target.empty())
        return ErrorFromErrno(ELOOP);

    const std::string lockPath = target + ".lock";
    CFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.Get() < 0) {
        const int err = errno;
        if (err == EISDIR)
            ReportFolderInTheWay(lockPath, "the settings' lock file");
        return ErrorFromErrno(err);
    }
    while (::flock(lock.Get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return ErrorFromErrno(errno);
    }
    // The lock is released when the descriptor closes, on every way out.

    CRegHive hive;
    SRegFileId id;
    std::string text;
    int err = 0;
    ELoad loaded = ReadText(target, text, &id, &err);
    if (loaded == LOAD_UNREADABLE) {
        if (err == EISDIR)
            ReportFolderInTheWay(target, "the settings file");
        return ErrorFromErrno(err != 0 ? err : EACCES);
    }
    if (loaded == LOAD_OK)
        loaded = ParseText(text, hive);

    bool changed = false;
    if (const LONG rc = change(hive, changed); rc != ERROR_SUCCESS)
        return rc;
    if (changed) {
        std::string newText = hive.Format();
        if (newText.size() > MAX_FILE_BYTES)
            return ERROR_NOT_ENOUGH_QUOTA;
        pwkfile::RemoveStaleTemps(target, pwkfile::ETempName::Suffixed);
        if (loaded == LOAD_DAMAGED || loaded == LOAD_PARTIAL) {
            if (const int e = KeepDamaged(target))
                return ErrorFromErrno(e);
        }
        if (const int e = ReplaceFile(target, newText))
            return ErrorFromErrno(e);
        id = Stat(target);
        text = std::move(newText);
    }
    if (pHive)
        *pHive = std::move(hive);
    if (pText)
        *pText = std::move(text);
    if (pId)
        *pId = id;
    return ERROR_SUCCESS;
}
