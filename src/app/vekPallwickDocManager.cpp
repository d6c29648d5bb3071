/*
 * Keeps one document and one view for the whole run. CreateDocument makes them on its first call
 * through the base manager and afterwards reuses them: it offers to save changes, then either
 * resets the document (New) or opens a chosen file into the same document. The recent files live
 * in a wxFileHistory of MAX_RECENT_FILES entries. Every add or remove through this class rewrites
 * the registry values File1 to File4, and LoadRecentFiles reads them back at start. Save stays
 * enabled while a document exists.
 */
#include "app/vekPallwickDocManager.h"

#include "app/AppPrompts.h"
#include "app/vekPallwickDoc.h"
#include "app/vekPallwickView.h"
#include "platform/registry/Registry.h"
#include "portfolio/PortfolioDocument.h"

#include <wx/filehistory.h>
#include <wx/filename.h>

// The base is built without initializing: a virtual call made from its constructor would reach the
// base's OnCreateFileHistory, not this class's.
CvekPallwickDocManager::CvekPallwickDocManager() : wxDocManager(0, false) {
    // Here rather than in the base's constructor, so that this class's file history is made.
    Initialize();
    // The recent-file ids bound next map to 0-based entries: wxID_FILE1 opens entry 0, wxID_FILE4
    // entry 3.
    SetMaxDocsOpen(1);
    // The recent-file commands: a file that cannot be opened leaves the list.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { OpenRecentFile(event.GetId() - wxID_FILE1); },
        wxID_FILE1, wxID_FILE1 + MAX_RECENT_FILES - 1);
    // Save stays enabled while there is a document, modified or not: choosing it writes the
    // file again (wx's own rule greys it for a document saved and unchanged).
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) { event.Enable(GetPwkDocument() != nullptr); }, wxID_SAVE);
}

CvekPallwickDocManager::~CvekPallwickDocManager() = default;

wxDocTemplate* CvekPallwickDocManager::AddPortfolioTemplate() {
    // Drops the first character of EXTENSION, so ".pwk" gives the default extension "pwk" while
    // the filter below reads "*.pwk".
    wxString ext = wxString(CPortfolioDocument::EXTENSION).Mid(1);
    // The wx template constructor associates the template with this manager; the pointer is
    // returned only for the caller's use.
    return new wxDocTemplate(this, "vekPallwick Files",
                             "*" + wxString(CPortfolioDocument::EXTENSION), wxEmptyString, ext,
                             "vekPallwick.Document", "vekPallwick", CLASSINFO(CvekPallwickDoc),
                             CLASSINFO(CvekPallwickView));
}

CvekPallwickDoc* CvekPallwickDocManager::GetPwkDocument() const {
    // GetDocuments is not const in wx, hence the cast; a first document of another class gives
    // null.
    const wxList& docs = const_cast<CvekPallwickDocManager*>(this)->GetDocuments();
    return docs.empty() ? nullptr : dynamic_cast<CvekPallwickDoc*>(docs.front());
}

CvekPallwickView* CvekPallwickDocManager::GetPwkView() const {
    CvekPallwickDoc* pDoc = GetPwkDocument();
    return pDoc ? pDoc->GetView() : nullptr;
}

wxDocument* CvekPallwickDocManager::CreateDocument(const wxString& path, long flags) {
    CvekPallwickDoc* pDoc = GetPwkDocument();
    // First call: the base's own New path makes the document and its view, and OnNewDocument runs
    // on them.
    if (!pDoc) {
        // The one document and view of the run; the view starts with one tab.
        if (!wxDocManager::CreateDocument(wxString(), wxDOC_NEW))
            return nullptr;
        pDoc = GetPwkDocument();
        if (!pDoc)
            return nullptr;
        // A first call with an empty path stops here, without an open dialog.
        if ((flags & wxDOC_NEW) || path.empty())
            return pDoc;
    } else if (flags & wxDOC_NEW) {
        // New on the existing document: a cancelled save offer gives null; otherwise the same
        // document is reset in place.
        if (!pDoc->OnSaveModified())
            return nullptr;
        pDoc->OnNewDocument();
        return pDoc;
    }
    wxString file = path;
    if (file.empty()) {
        // The dialog opens in the folder of the document shown, when it has a file.
        std::string folder;
        // The dialog's folder ends with a separator, e.g. a shown file "/home/u/a.pwk" gives
        // "/home/u/"; an unnamed document gives an empty folder.
        if (const wxString shown = pDoc->GetFilename(); !shown.empty())
            folder = (wxFileName(shown).GetPath(wxPATH_GET_SEPARATOR)).utf8_string();
        std::string chosen = PwkFileDialog(false, folder);
        if (chosen.empty())
            return nullptr;
        file = wxString::FromUTF8(chosen);
    }
    // The save offer comes after the file choice, so cancelling the dialog asks nothing.
    if (!pDoc->OnSaveModified())
        return nullptr;
    // On failure OnOpenDocument has already shown its box and replaced the document with a fresh
    // one.
    if (!pDoc->OnOpenDocument(file))
        return nullptr;
    // A file read with a parse error opens unnamed, so it does not enter the list.
    if (!pDoc->OpenedWithErrors())
        AddFileToHistory(file);
    return pDoc;
}

void CvekPallwickDocManager::OpenRecentFile(int n) {
    wxFileHistory* pHistory = GetFileHistory();
    if (!pHistory || n < 0 || n >= static_cast<int>(pHistory->GetCount()))
        return;
    wxString file = pHistory->GetHistoryFile(static_cast<size_t>(n));
    CvekPallwickDoc* pDoc = GetPwkDocument();
    // Declining to save changes is no failure of the file.
    if (pDoc && !pDoc->OnSaveModified())
        return;
    // When the offer above was answered No or with a successful save, the document is no longer
    // modified, so CreateDocument's own offer returns true without asking again. A null result
    // here then means the open failed.
    if (!CreateDocument(file, 0)) {
        // The invalid-file box has been shown; the file leaves the list.
        for (size_t i = 0; i < pHistory->GetCount(); ++i)
            if (pHistory->GetHistoryFile(i) == file) {
                // The entry is found again by its path; only the first match goes.
                RemoveFileFromHistory(i);
                break;
            }
    }
}

wxFileHistory* CvekPallwickDocManager::OnCreateFileHistory() {
    // Called by Initialize in the constructor.
    return new wxFileHistory(MAX_RECENT_FILES);
}

wxString CvekPallwickDocManager::MakeNewDocumentName() {
    return CvekPallwickDoc::UNTITLED;
}

wxString CvekPallwickDocManager::MakeFrameTitle(wxDocument* pDoc) {
    // E.g. a document named "Growth.pwk" gives "Growth.pwk - vekPallwick"; the view's
    // OnChangeFilename sets it on the frame.
    return pDoc ? pDoc->GetUserReadableName() + " - vekPallwick" : wxString("vekPallwick");
}

void CvekPallwickDocManager::AddFileToHistory(const wxString& file) {
    wxDocManager::AddFileToHistory(file);
    // Each change reaches the registry at once, not at exit.
    SaveRecentFiles();
}

void CvekPallwickDocManager::RemoveFileFromHistory(size_t i) {
    wxDocManager::RemoveFileFromHistory(i);
    SaveRecentFiles();
}

std::vector<std::string> CvekPallwickDocManager::GetRecentFiles() const {
    std::vector<std::string> files;
    if (wxFileHistory* pHistory = GetFileHistory())
        for (size_t i = 0; i < pHistory->GetCount(); ++i)
            files.push_back(pHistory->GetHistoryFile(i).utf8_string());
    return files;
}

void CvekPallwickDocManager::LoadRecentFiles() {
    wxFileHistory* pHistory = GetFileHistory();
    if (!pHistory)
        return;
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, RECENT_KEY, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    // Added oldest first, so File1 ends at the top.
    for (int i = MAX_RECENT_FILES; i >= 1; --i) {
        std::string name = "File" + std::to_string(i);
        // One byte is held back, so the terminator written at buffer[size] always fits. A longer
        // value makes the query fail, and that entry is skipped.
        char buffer[4096];
        DWORD type = 0, size = sizeof buffer - 1;
        if (RegQueryValueEx(hKey, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                            &size) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            continue;
        // A value stored with its own terminator still ends at the first NUL when the string is
        // built.
        buffer[size] = '\0';
        std::string file(buffer);
        // Added straight to the history and not through this class's AddFileToHistory, so loading
        // does not rewrite the key it is reading.
        if (!file.empty())
            pHistory->AddFileToHistory(wxString::FromUTF8(file));
    }
    RegCloseKey(hKey);
}

void CvekPallwickDocManager::SaveRecentFiles() const {
    HKEY hKey = nullptr;
    DWORD disposition = 0;
    // The key is made when missing.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, RECENT_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_WRITE, nullptr, &hKey, &disposition) != ERROR_SUCCESS)
        return;
    std::vector<std::string> files = GetRecentFiles();
    for (int i = 1; i <= MAX_RECENT_FILES; ++i) {
        std::string name = "File" + std::to_string(i);
        // Slots past the history's count are deleted, so a removed entry does not come back on the
        // next load.
        if (i <= static_cast<int>(files.size())) {
            const std::string& file = files[static_cast<size_t>(i - 1)];
            // The byte count includes the terminating NUL.
            RegSetValueEx(hKey, name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(file.c_str()),
                          static_cast<DWORD>(file.size() + 1));
        } else {
            RegDeleteValue(hKey, name.c_str());
        }
    }
    RegCloseKey(hKey);
}
