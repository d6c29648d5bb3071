// The ".pwk" file type on the desktop: a per-user desktop entry for the program and a
// shared-mime-info type for "*.pwk" with the program's icon, under the XDG data folder. The
// Linux counterpart of registering the document type in the registry at every start. No
// window code: tested headless.
#pragma once

#include <string>

constexpr const char* PWK_MIME_TYPE = "application/x-vekpallwick-document";
constexpr const char* PWK_DESKTOP_FILE = "vekPallwick.desktop";
constexpr const char* PWK_MIME_FILE = "vekPallwick.xml";
constexpr const char* PWK_ICON_NAME = "vekPallwick";

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string XdgDataHome();

class CShellFileTypes {
public:
    // strProgram: the program's absolute path; strIconFile: its PNG icon (may be empty).
    CShellFileTypes(std::string strDataHome, std::string strProgram, std::string strIconFile);

    std::string DesktopEntryPath() const;
    std::string MimeTypePath() const;
    std::string IconPath() const;
    std::string DesktopEntryText() const;
    static std::string MimeTypeText();

    // Writes each file that is missing or different, then refreshes the desktop's caches
    // (when their tools exist) if anything changed. False with m_strError on a failed write.
    bool Register();
    // Removes the files and refreshes the caches; a file that is not there is no error.
    bool Unregister();

    // Whether the last Register or Unregister changed a file.
    bool m_bChanged = false;
    std::string m_strError;

private:
    bool WriteIfDifferent(const std::string& strPath, const std::string& strContent);
    void RefreshCaches() const;

    std::string m_strDataHome;
    std::string m_strProgram;
    std::string m_strIconFile;
};
