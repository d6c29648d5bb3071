#include "platform/file/FileIO.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

class FileIO : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.Made()); }
    std::string Path(const std::string& name) const { return m_tmp / name; }
    // Sets the file's modification time that many seconds back.
    static void Age(const std::string& path, long seconds) {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    std::vector<std::string> Names() const { return m_tmp.Names(); }
    testsupport::TempDir m_tmp{"file"};
    fs::path m_dir = m_tmp.Path();
};

TEST_F(FileIO, ReadsWholeFileIntoStringAndBuffer) {
    std::string text(200000, 'x');
    text[100] = '\0'; // bytes after a NUL are kept unless asked otherwise
    text += "end";
    WriteAll(Path("a"), text);
    std::string s;
    struct stat st {};
    EXPECT_EQ(pwkfile::ReadWholeFile(Path("a"), s, 1 << 20, &st), 0);
    EXPECT_EQ(s, text);
    EXPECT_EQ(static_cast<size_t>(st.st_size), text.size());
    pwkfile::SFileBuffer b;
    ASSERT_EQ(pwkfile::ReadWholeFile(Path("a"), b, 1 << 20), 0);
    EXPECT_EQ(b.View(), text);
    EXPECT_EQ(b.pData[b.nSize], '\0');
    EXPECT_FALSE(b.bCutAtNul);
    ASSERT_EQ(pwkfile::ReadWholeFile(Path("a"), b, 1 << 20, nullptr, true), 0);
    EXPECT_EQ(b.View(), text.substr(0, 100));
    EXPECT_TRUE(b.bCutAtNul);
    WriteAll(Path("empty"), "");
    ASSERT_EQ(pwkfile::ReadWholeFile(Path("empty"), b, 10), 0);
    EXPECT_EQ(b.nSize, 0u);
    ASSERT_NE(b.pData, nullptr);
    EXPECT_EQ(b.pData[0], '\0');
}

TEST_F(FileIO, ReadReportsWhyAFileCannotBeRead) {
    WriteAll(Path("big"), std::string(101, 'b'));
    WriteAll(Path("locked"), "secret");
    ::chmod(Path("locked").c_str(), 0);
    fs::create_directory(m_dir / "folder");
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        int err;
    } cases[] = {
        {Path("missing"), ENOENT}, {Path("big") + "/under", ENOTDIR}, {Path("folder"), EISDIR},
        {Path("fifo"), EACCES}, // opened without waiting for a writer, and refused
        {Path("big"), EFBIG},
    };
    for (const Case& c : cases) {
        std::string s = "old";
        EXPECT_EQ(pwkfile::ReadWholeFile(c.path, s, 100), c.err) << c.path;
        EXPECT_TRUE(s.empty()) << c.path;
        pwkfile::SFileBuffer b;
        EXPECT_EQ(pwkfile::ReadWholeFile(c.path, b, 100), c.err) << c.path;
        EXPECT_EQ(b.nSize, 0u);
    }
    if (::geteuid() != 0) {
        std::string s;
        EXPECT_EQ(pwkfile::ReadWholeFile(Path("locked"), s, 100), EACCES);
    }
    std::string s;
    EXPECT_EQ(pwkfile::ReadWholeFile(Path("big"), s, 101), 0);
}

TEST_F(FileIO, ReplaceWritesNewTextKeepsModeAndLeavesNoTemp) {
    for (auto name : {pwkfile::ETempName::Hidden, pwkfile::ETempName::Suffixed}) {
        const std::string path = Path("doc");
        WriteAll(path, "old text");
        ::chmod(path.c_str(), 0640);
        pwkfile::SReplaceOptions options;
        options.eTempName = name;
        ASSERT_EQ(pwkfile::ReplaceFile(path, "new text", options), 0);
        EXPECT_EQ(ReadAll(path), "new text");
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(Names(), std::vector<std::string>{"doc"});
        fs::remove(path);
    }
    // A file not there yet is made.
    EXPECT_EQ(pwkfile::ReplaceFile(Path("fresh"), "made"), 0);
    EXPECT_EQ(ReadAll(Path("fresh")), "made");
    EXPECT_EQ(pwkfile::ReplaceFile("", "x"), EINVAL);
}

TEST_F(FileIO, FailedReplaceKeepsTheOldFile) {
    const std::string path = Path("doc");
    WriteAll(path, "old text");
    // A read-only file is not replaced.
    ::chmod(path.c_str(), 0444);
    if (::geteuid() != 0) {
        EXPECT_EQ(pwkfile::ReplaceFile(path, "new"), EACCES);
        EXPECT_EQ(ReadAll(path), "old text");
    }
    ::chmod(path.c_str(), 0644);
    // A folder where the temporary file cannot be made.
    ::chmod(m_dir.c_str(), 0555);
    if (::geteuid() != 0) {
        for (auto name : {pwkfile::ETempName::Hidden, pwkfile::ETempName::Suffixed}) {
            pwkfile::SReplaceOptions options;
            options.eTempName = name;
            options.bKeepExisting = false;
            EXPECT_EQ(pwkfile::ReplaceFile(path, "new", options), EACCES);
            EXPECT_EQ(ReadAll(path), "old text");
        }
    }
    ::chmod(m_dir.c_str(), 0755);
    // A folder standing at the path is not replaced.
    fs::create_directory(m_dir / "sub");
    EXPECT_EQ(pwkfile::ReplaceFile(Path("sub"), "new"), EISDIR);
    EXPECT_TRUE(fs::is_directory(m_dir / "sub"));
    // A full disk: the write fails and the old file stays, with no temporary file left.
    if (fs::exists("/dev/full")) {
        EXPECT_NE(pwkfile::ReplaceFile("/dev/full", "new"), 0);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"doc", "sub"}));
}

TEST_F(FileIO, ReplaceWritesThroughLinks) {
    fs::create_directory(m_dir / "real");
    WriteAll(Path("real/doc"), "old");
    fs::create_symlink("real/doc", m_dir / "link");
    fs::create_symlink("link", m_dir / "link2");
    ASSERT_EQ(pwkfile::ReplaceFile(Path("link2"), "new"), 0);
    EXPECT_TRUE(fs::is_symlink(m_dir / "link"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "link2"));
    EXPECT_EQ(ReadAll(Path("real/doc")), "new");
    // A dangling link makes its target.
    fs::create_symlink("real/later", m_dir / "dangling");
    ASSERT_EQ(pwkfile::ReplaceFile(Path("dangling"), "made"), 0);
    EXPECT_TRUE(fs::is_symlink(m_dir / "dangling"));
    EXPECT_EQ(ReadAll(Path("real/later")), "made");
    // Links in a loop.
    fs::create_symlink("loopb", m_dir / "loopa");
    fs::create_symlink("loopa", m_dir / "loopb");
    EXPECT_EQ(pwkfile::ReplaceFile(Path("loopa"), "x"), ELOOP);
    // Not followed when asked so: the link itself is replaced by a file.
    pwkfile::SReplaceOptions options;
    options.bFollowLinks = false;
    options.bKeepExisting = false;
    ASSERT_EQ(pwkfile::ReplaceFile(Path("link"), "own", options), 0);
    EXPECT_FALSE(fs::is_symlink(m_dir / "link"));
    EXPECT_EQ(ReadAll(Path("real/doc")), "new");
}

TEST_F(FileIO, SweepRemovesOnlyStaleTempsOfItsOwnPattern) {
    const std::vector<std::string> stale = {".doc.tmp123-4", "doc.tmp.AbC123"};
    const std::vector<std::string> kept = {
        ".doc.tmp123-4x", ".doc.tmp-4",   ".doc.tmp123-", ".doc.tmp1-2-3", ".other.tmp1-2",
        "doc.tmpX",       "other.tmp.A1", "doc",          ".doc.tmp",
    };
    for (const auto& name : stale) {
        WriteAll(Path(name), "x");
        Age(Path(name), 3600);
    }
    for (const auto& name : kept) {
        WriteAll(Path(name), "x");
        Age(Path(name), 3600);
    }
    // Fresh ones belong to a write in progress.
    WriteAll(Path(".doc.tmp9-9"), "x");
    WriteAll(Path("doc.tmp.fresh"), "x");
    // A folder and a link of the pattern are not files a writer left.
    fs::create_directory(m_dir / ".doc.tmp5-5");
    fs::create_symlink("doc", m_dir / "doc.tmp.link");

    pwkfile::RemoveStaleTemps(Path("doc"), pwkfile::ETempName::Hidden);
    EXPECT_FALSE(fs::exists(m_dir / stale[0]));
    EXPECT_TRUE(fs::exists(m_dir / stale[1])); // the other pattern's
    pwkfile::RemoveStaleTemps(Path("doc"), pwkfile::ETempName::Suffixed);
    EXPECT_FALSE(fs::exists(m_dir / stale[1]));
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(m_dir / name)) << name;
    EXPECT_TRUE(fs::exists(m_dir / ".doc.tmp9-9"));
    EXPECT_TRUE(fs::exists(m_dir / "doc.tmp.fresh"));
    EXPECT_TRUE(fs::is_directory(m_dir / ".doc.tmp5-5"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "doc.tmp.link"));

    // A replacement sweeps its own pattern first.
    WriteAll(Path(".doc.tmp77-1"), "x");
    Age(Path(".doc.tmp77-1"), 3600);
    ASSERT_EQ(pwkfile::ReplaceFile(Path("doc"), "new"), 0);
    EXPECT_FALSE(fs::exists(m_dir / ".doc.tmp77-1"));
}

TEST_F(FileIO, AStampTellsEveryRewriteAndNothingElse) {
    const std::string path = Path("doc");
    EXPECT_FALSE(pwkfile::StampFile(path).bExists);
    WriteAll(path, "first text");
    const pwkfile::SFileStamp written = pwkfile::StampFile(path);
    ASSERT_TRUE(written.bExists);
    EXPECT_EQ(written.nSize, 10u);
    // Reading it changes nothing.
    EXPECT_EQ(ReadAll(path), "first text");
    EXPECT_EQ(pwkfile::StampFile(path), written);
    // The kernel's clock for file times may tick coarsely: a rewrite within the tick of the
    // first write would carry its change time. Waits until a file written now has a later one.
    const std::string probe = Path("probe");
    ASSERT_TRUE(testsupport::WaitFor(testsupport::NoLoop{}, [&] {
        WriteAll(probe, "x");
        return pwkfile::StampFile(probe).nCtimeNs > written.nCtimeNs;
    }));
    // Another program rewrites it in place with as many bytes and puts its time back.
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "other text";
    }
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = written.nMtimeNs / 1000000000LL;
    times[0].tv_nsec = times[1].tv_nsec = written.nMtimeNs % 1000000000LL;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const pwkfile::SFileStamp rewritten = pwkfile::StampFile(path);
    EXPECT_EQ(rewritten.nIno, written.nIno);
    EXPECT_EQ(rewritten.nSize, written.nSize);
    EXPECT_EQ(rewritten.nMtimeNs, written.nMtimeNs);
    EXPECT_NE(rewritten, written) << "the inode's change time tells";
    // A replacement is another file.
    ASSERT_EQ(pwkfile::ReplaceFile(path, "third text"), 0);
    EXPECT_NE(pwkfile::StampFile(path), rewritten);
    // Through a link, the file it points to.
    fs::create_symlink(path, m_dir / "link");
    EXPECT_EQ(pwkfile::StampFile(Path("link")), pwkfile::StampFile(path));
}

TEST(FileIOFd, ClosesItselfAndOnMove) {
    int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    {
        pwkfile::CFd fd(raw);
        pwkfile::CFd moved(std::move(fd));
        EXPECT_FALSE(fd.IsOpen());
        EXPECT_EQ(moved.Get(), raw);
    }
    EXPECT_EQ(::fcntl(raw, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
    pwkfile::CFd none;
    EXPECT_EQ(none.Close(), 0);
}

} // namespace
