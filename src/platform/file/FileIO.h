// Reading and writing whole files: one descriptor that closes itself, one whole-file read,
// one atomic replacement (temporary file beside the target, flushed to disk, renamed over it)
// and one sweep of the temporary files that writers killed mid-write left behind.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pwkfile {

// Closes a descriptor on every way out.
class CFd {
public:
    explicit CFd(int fd = -1) : m_fd(fd) {}
    ~CFd() { Close(); }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    CFd(CFd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    CFd& operator=(CFd&& other) noexcept;
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes now; the close's own result (0, or -1 with errno set), 0 when nothing was open.
    int Close();

private:
    int m_fd;
};

// A file's bytes in one buffer, with a NUL byte after the last.
struct SFileBuffer {
    std::unique_ptr<char[]> pData;
    size_t nSize = 0;
    bool bCutAtNul = false; // the read stopped at a NUL byte, which is not among the bytes
    std::string_view View() const { return {pData.get(), nSize}; }
};

// Writes all of data to the descriptor; false (errno set) on the first failed write.
bool WriteAll(int fd, std::string_view data);

// Reads the descriptor on to its end into out; 0, or the errno of the failed read. Reading
// stops with bTooLarge set, out holding what came before, once more than nLimit bytes come.
int ReadAll(int fd, std::string& out, size_t nLimit, bool& bTooLarge);

// Reads the whole regular file at strPath; 0 or an errno: ENOENT/ENOTDIR when it is not
// there, EISDIR for a folder, EACCES for anything else that is no regular file (a FIFO is
// opened without waiting for a writer, and refused), EFBIG when it holds more than nLimit
// bytes (larger files are refused unread, by their size), ENOMEM when no buffer fits. pSt,
// when given, receives the file's status whenever the file could be opened. On failure the
// output is empty.
int ReadWholeFile(const std::string& strPath, std::string& out, size_t nLimit,
                  struct stat* pSt = nullptr);
// The same into a buffer the caller may hand on. With bStopAtNul the read ends at the first NUL
// byte (bCutAtNul tells), so that a file of zeros costs one block however large it claims to be.
int ReadWholeFile(const std::string& strPath, SFileBuffer& out, size_t nLimit,
                  struct stat* pSt = nullptr, bool bStopAtNul = false);

// What tells one version of a file from another without reading it: which file it is, its
// size, and the times its content and its inode last changed. A program that rewrites a file
// in place and sets its modification time back (touch -r) cannot set the inode's change time,
// which the kernel sets on every write.
struct SFileStamp {
    bool bExists = false;
    unsigned long long nDev = 0, nIno = 0, nSize = 0;
    long long nMtimeNs = 0, nCtimeNs = 0;
    bool operator==(const SFileStamp&) const = default;
};

// The stamp of the file at strPath (through links); bExists false when it cannot be looked at.
SFileStamp StampFile(const std::string& strPath);

// How a replacement names its temporary file, which its sweep recognises.
enum class ETempName {
    // ".<name>.tmp<pid>-<n>", hidden beside the target, made with the usual permissions
    // (0666 less the umask).
    Hidden,
    // "<name>.tmp.XXXXXX", beside the target, private to its owner (0600).
    Suffixed,
};

struct SReplaceOptions {
    ETempName eTempName = ETempName::Hidden;
    // Through a symbolic link the file it points to is replaced (or made), and the link stays.
    bool bFollowLinks = true;
    // An existing target must be a regular file the caller may write (otherwise EISDIR or
    // EACCES, and nothing is written); the new file keeps its permissions and owner.
    bool bKeepExisting = true;
    // Stale temporary files of this target's own pattern are removed first.
    bool bSweepStale = true;
};

// Replaces the file at strPath with data as a whole: the text goes to a temporary file in the
// same folder, is flushed to disk and renamed over the target, and the folder is flushed. A
// crash, a full disk or any failure leaves either the old file or the new one, never a
// truncated mix, and no temporary file. 0 or the errno of the failure (ELOOP for links that go
// round, EINVAL for an empty path).
int ReplaceFile(const std::string& strPath, std::string_view data,
                const SReplaceOptions& options = {});

// A temporary file older than this was left by a writer that died mid-write; a write in
// progress elsewhere has a fresh one and keeps it.
constexpr long kStaleTempSeconds = 60;

// Removes the stale temporary files of strPath's own pattern (see ETempName) from its folder:
// regular files of this user, older than kStaleTempSeconds. Nothing else is touched.
void RemoveStaleTemps(const std::string& strPath, ETempName eTempName);

// The system's text for an errno value ("No such file or directory").
std::string ErrorText(int nError);

// The folder part of a path: "." for a bare name, "/" for a file at the root.
std::string DirName(const std::string& strPath);

} // namespace pwkfile
