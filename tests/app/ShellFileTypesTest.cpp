/*
 * Checks that CShellFileTypes registers the program with the desktop. Register writes a .desktop
 * entry, a MIME package XML and a 48x48 icon under a data folder, and Unregister removes all
 * three. Both calls report success by their return value, the reason for a failure in m_strError,
 * and whether any file was touched in m_bChanged. DesktopEntryText and MimeTypeText give the file
 * texts without writing anything, so the texts can be checked directly and compared with the
 * installed copies. XdgDataHome chooses the data folder from XDG_DATA_HOME or HOME.
 */
#include "app/ShellFileTypes.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;

class ShellFileTypesTest : public testing::Test {
protected:
    // The icon is a plain file with known bytes, so its installed copy can be compared byte for
    // byte.
    void SetUp() override {
        ASSERT_TRUE(m_tmp.Made());
        m_icon = m_dir / "icon.png";
        std::ofstream(m_icon) << "PNG-BYTES";
    }

    testsupport::TempDir m_tmp{"xdg"};
    fs::path m_dir = m_tmp.Path();
    fs::path m_icon;
};

TEST_F(ShellFileTypesTest, RegisterWritesEntryTypeAndIconThenUnregisterRemovesThem) {
    const std::string data = (m_dir / "data").string();
    // The arguments are the data folder, the program path and the icon path. Exec and the icon are
    // taken from the last two.
    CShellFileTypes types(data, "/opt/pwk/bin/vekPallwick", m_icon.string());
    ASSERT_TRUE(types.Register()) << types.m_strError;
    EXPECT_TRUE(types.m_bChanged);

    const std::string entry = ReadAll(data + "/applications/vekPallwick.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(entry.find("Exec=\"/opt/pwk/bin/vekPallwick\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-vekpallwick-document;\n"), std::string::npos);
    EXPECT_NE(entry.find("Icon=vekPallwick\n"), std::string::npos);
    const std::string mime = ReadAll(data + "/mime/packages/vekPallwick.xml");
    EXPECT_NE(mime.find("<glob pattern=\"*.pwk\"/>"), std::string::npos);
    EXPECT_NE(mime.find("<comment>vekPallwick.Document</comment>"), std::string::npos);
    EXPECT_EQ(ReadAll(data + "/icons/hicolor/48x48/apps/vekPallwick.png"), "PNG-BYTES");

    // Unchanged files are not written again.
    const auto stamp = fs::last_write_time(data + "/applications/vekPallwick.desktop");
    ASSERT_TRUE(types.Register());
    EXPECT_FALSE(types.m_bChanged);
    EXPECT_EQ(fs::last_write_time(data + "/applications/vekPallwick.desktop"), stamp);

    // A moved program rewrites the entry.
    CShellFileTypes moved(data, "/usr/bin/vekPallwick", m_icon.string());
    ASSERT_TRUE(moved.Register());
    EXPECT_TRUE(moved.m_bChanged);
    EXPECT_NE(
        ReadAll(data + "/applications/vekPallwick.desktop").find("Exec=\"/usr/bin/vekPallwick\""),
        std::string::npos);

    ASSERT_TRUE(moved.Unregister()) << moved.m_strError;
    EXPECT_TRUE(moved.m_bChanged);
    EXPECT_FALSE(fs::exists(data + "/applications/vekPallwick.desktop"));
    EXPECT_FALSE(fs::exists(data + "/mime/packages/vekPallwick.xml"));
    EXPECT_FALSE(fs::exists(data + "/icons/hicolor/48x48/apps/vekPallwick.png"));
    // Nothing left to remove is no error.
    EXPECT_TRUE(moved.Unregister());
    EXPECT_FALSE(moved.m_bChanged);
}

TEST_F(ShellFileTypesTest, ExecQuotesReservedCharacters) {
    // The empty icon path is enough here, because only the entry text is built and nothing is
    // written.
    CShellFileTypes types(m_dir.string(), "/a b/100%/x$y\"z", "");
    const std::string entry = types.DesktopEntryText();
    // Inside quotes $ and " get a backslash (itself doubled by the string escape), % doubles.
    EXPECT_NE(entry.find("Exec=\"/a b/100%%/x\\\\$y\\\\\"z\" %f\n"), std::string::npos) << entry;
}

TEST_F(ShellFileTypesTest, UnwritableFolderIsReported) {
    // The data folder is a regular file, so Register cannot create the folders it needs under it.
    const fs::path blocker = m_dir / "file";
    std::ofstream(blocker) << "x";
    CShellFileTypes types(blocker.string(), "/bin/true", "");
    EXPECT_FALSE(types.Register());
    EXPECT_FALSE(types.m_strError.empty());
}

// The entry is a symbolic link to a file in another folder. Register must write the new text into
// the link's target, keep the link, and leave no leftover .tmp file beside either path.
TEST_F(ShellFileTypesTest, EntryKeptAsALinkIsWrittenThroughWithNoTemporaryLeft) {
    const fs::path data = m_dir / "data";
    fs::create_directories(data / "applications");
    fs::create_directories(m_dir / "dotfiles");
    std::ofstream(m_dir / "dotfiles" / "entry.desktop") << "old";
    const fs::path entry = data / "applications" / "vekPallwick.desktop";
    fs::create_symlink(m_dir / "dotfiles" / "entry.desktop", entry);
    CShellFileTypes types(data.string(), "/bin/true", "");
    ASSERT_TRUE(types.Register()) << types.m_strError;
    EXPECT_TRUE(fs::is_symlink(entry));
    // The link's target ends up holding exactly the entry text, with the old content fully
    // replaced.
    EXPECT_EQ(ReadAll(m_dir / "dotfiles" / "entry.desktop"), types.DesktopEntryText());
    for (const fs::path& folder : {data / "applications", m_dir / "dotfiles"}) {
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

TEST(XdgDataHome, FollowsTheEnvironment) {
    // The value is copied into a std::string, because the pointer from getenv may not survive the
    // setenv calls below.
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string keep = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/x/y", 1);
    EXPECT_EQ(XdgDataHome(), "/x/y");
    // A relative value is not valid by the XDG rules.
    setenv("XDG_DATA_HOME", "rel", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(XdgDataHome(), "/home/someone/.local/share");
    if (saved)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace

namespace {

// The installed files are the ones the program writes at every start.
TEST(ShellFileTypes, InstalledFilesMatchWhatTheProgramWrites) {
    // The path comes from the environment of the test run. Without it the test fails instead of
    // reading files relative to the current folder.
    const char* source = std::getenv("PWK_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path res = fs::path(source) / "res" / "desktop";
    EXPECT_EQ(ReadAll(res / "vekPallwick.xml"), CShellFileTypes::MimeTypeText());
    std::string entry = ReadAll(res / "vekPallwick.desktop.in");
    // "@PROGRAM@" is 9 characters long, and only its first occurrence is replaced. The "/d" data
    // folder has no effect on the entry text.
    entry.replace(entry.find("@PROGRAM@"), 9, "/usr/local/bin/vekPallwick");
    EXPECT_EQ(entry, CShellFileTypes("/d", "/usr/local/bin/vekPallwick", "").DesktopEntryText());
}

} // namespace
