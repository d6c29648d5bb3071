// The document manager of the program: one document and one view for the whole run. New
// and Open reuse them (wx's own manager would close the document and make new ones), and
// the list of the 4 recent files is kept in the registry hive, under the program's key.
#pragma once

#include "platform/WinTypes.h"

#include <wx/docview.h>

#include <string>
#include <vector>

class CvekPallwickDoc;
class CvekPallwickView;

class CvekPallwickDocManager : public wxDocManager {
public:
    static constexpr int MAX_RECENT_FILES = 4;
    static constexpr const char* RECENT_KEY = "Software\\Torvan\\vekPallwick\\Recent File List";

    CvekPallwickDocManager();
    ~CvekPallwickDocManager() override;

    // The document template of .pwk files with this program's document and view.
    wxDocTemplate* AddPortfolioTemplate();

    // The first call makes the document and its view; later ones reuse them. wxDOC_NEW: a
    // new document; otherwise the file is opened (the open dialog when the path is empty).
    // Changes are offered for saving first. Null when the user cancelled.
    wxDocument* CreateDocument(const wxString& path, long flags = 0) override;
    // Recent file n (0-based). A file that cannot be opened leaves the list.
    void OpenRecentFile(int n);

    wxFileHistory* OnCreateFileHistory() override;
    wxString MakeNewDocumentName() override;
    wxString MakeFrameTitle(wxDocument* pDoc) override;
    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t i) override;
    // The recent files from and to the registry.
    void LoadRecentFiles();
    void SaveRecentFiles() const;
    std::vector<std::string> GetRecentFiles() const;

    CvekPallwickDoc* GetPwkDocument() const;
    CvekPallwickView* GetPwkView() const;
};
