/*
 * Registers the program with the desktop under the user's data folder. It writes a desktop entry,
 * a shared-mime-info package for *.pwk files and, when an icon file is given and can be read, a
 * copy of that icon. When any of these changed, it reruns the desktop's cache tools. Register and
 * Unregister each reset m_bChanged and m_strError first. The first failure stores its text in
 * m_strError and stops the sequence. A file that already holds the wanted text is not rewritten,
 * so repeating Register changes nothing and runs no tool.
 */
#include "app/ShellFileTypes.h"

#include "platform/file/FileIO.h"

#include <glib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool ReadFile(const std::string& path, std::string& content) {
    // No size cap, and any error reads as false, which WriteIfDifferent treats as content that
    // differs.
    return pwkfile::ReadWholeFile(path, content, SIZE_MAX) == 0;
}

// An argument of the Exec key: always quoted, with the characters that desktop entries
// reserve inside quotes escaped, and '%' doubled.
std::string QuoteExecArgument(const std::string& arg) {
    // For example, a$b%c first becomes "a\$b%%c", quoted. The second pass doubles the backslash,
    // giving "a\\$b%%c" in the file.
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        // Doubling '%' keeps the path from being read as a field code, so the " %f" appended after
        // it is the line's only field code.
        if (c == '%')
            out += '%';
        out += c;
    }
    out += '"';
    // The value itself is a desktop-entry string, whose own escape is the backslash.
    std::string escaped;
    for (char c : out) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

void RunTool(const char* tool, const std::string& arg) {
    gchar* path = g_find_program_in_path(tool);
    // A tool that is not on the PATH is skipped without error.
    if (!path)
        return;
    gchar* argv[] = {path, const_cast<gchar*>(arg.c_str()), nullptr};
    // Waits for the tool to finish; its output is discarded and its result is ignored.
    g_spawn_sync(nullptr, argv, nullptr,
                 static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    g_free(path);
}

} // namespace

std::string XdgDataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored. The fallback is HOME, then GLib's home
    // directory, plus /.local/share.
    if (data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : g_get_home_dir()) + "/.local/share";
}

CShellFileTypes::CShellFileTypes(std::string strDataHome, std::string strProgram,
                                 std::string strIconFile)
    : m_strDataHome(std::move(strDataHome)), m_strProgram(std::move(strProgram)),
      m_strIconFile(std::move(strIconFile)) {}

std::string CShellFileTypes::DesktopEntryPath() const {
    return m_strDataHome + "/applications/" + PWK_DESKTOP_FILE;
}

std::string CShellFileTypes::MimeTypePath() const {
    return m_strDataHome + "/mime/packages/" + PWK_MIME_FILE;
}

std::string CShellFileTypes::IconPath() const {
    return m_strDataHome + "/icons/hicolor/48x48/apps/" + PWK_ICON_NAME + ".png";
}

std::string CShellFileTypes::DesktopEntryText() const {
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=vekPallwick\n"
                       "GenericName=Portfolio Tracker\n"
                       "Comment=Portfolios of security positions with live quotes, alerts and "
                       "trailing stops\n"
                       "Exec=") +
           QuoteExecArgument(m_strProgram) +
           " %f\n"
           "Icon=" +
           PWK_ICON_NAME +
           "\n"
           "Terminal=false\n"
           "Categories=Office;Finance;\n"
           "MimeType=" +
           PWK_MIME_TYPE + ";\n";
}

std::string CShellFileTypes::MimeTypeText() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info "
                       "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"") +
           PWK_MIME_TYPE +
           "\">\n"
           "    <comment>vekPallwick.Document</comment>\n"
           "    <sub-class-of type=\"application/xml\"/>\n"
           "    <icon name=\"" +
           PWK_ICON_NAME +
           "\"/>\n"
           "    <glob pattern=\"*.pwk\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

bool CShellFileTypes::WriteIfDifferent(const std::string& strPath, const std::string& strContent) {
    std::string current;
    // An unchanged file is neither rewritten nor counted as a change.
    if (ReadFile(strPath, current) && current == strContent)
        return true;
    std::error_code ec;
    // Errors here are ignored; a missing folder then shows up as the ReplaceFile error below.
    fs::create_directories(fs::path(strPath).parent_path(), ec);
    // Replaced as a whole, through a link to the file it points to; a file the user made
    // read-only is replaced all the same, as the folder is the program's to keep up.
    pwkfile::SReplaceOptions options;
    options.bKeepExisting = false;
    if (const int err = pwkfile::ReplaceFile(strPath, strContent, options)) {
        m_strError = "cannot write " + strPath + ": " + std::strerror(err);
        return false;
    }
    m_bChanged = true;
    return true;
}

bool CShellFileTypes::Register() {
    m_bChanged = false;
    m_strError.clear();
    // Short-circuits: the MIME package is not written if the desktop entry fails.
    if (!WriteIfDifferent(DesktopEntryPath(), DesktopEntryText()) ||
        !WriteIfDifferent(MimeTypePath(), MimeTypeText()))
        return false;
    std::string icon;
    // A missing or unreadable icon is skipped without error; only a failed write of the icon fails
    // Register.
    if (!m_strIconFile.empty() && ReadFile(m_strIconFile, icon) &&
        !WriteIfDifferent(IconPath(), icon))
        return false;
    if (m_bChanged)
        RefreshCaches();
    return true;
}

bool CShellFileTypes::Unregister() {
    m_bChanged = false;
    m_strError.clear();
    // All three paths are tried, the icon's even if it was never written. fs::remove gives false
    // with no error for a file that is not there, so a missing file is neither a change nor a
    // failure.
    for (const std::string& path : {DesktopEntryPath(), MimeTypePath(), IconPath()}) {
        std::error_code ec;
        if (fs::remove(path, ec))
            m_bChanged = true;
        else if (ec) {
            m_strError = "cannot remove " + path + ": " + ec.message();
            // The first failing removal stops the loop, and later paths stay in place.
            return false;
        }
    }
    if (m_bChanged)
        RefreshCaches();
    return true;
}

void CShellFileTypes::RefreshCaches() const {
    // Each tool is given the folder it indexes under the same data home the files went to.
    RunTool("update-mime-database", m_strDataHome + "/mime");
    RunTool("update-desktop-database", m_strDataHome + "/applications");
}
