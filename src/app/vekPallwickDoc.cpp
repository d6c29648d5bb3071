#include "app/vekPallwickDoc.h"

#include "app/AppPrompts.h"
#include "app/vekPallwickView.h"
#include "portfolio/PortfolioDocument.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

wxIMPLEMENT_DYNAMIC_CLASS(CvekPallwickDoc, wxDocument);

CvekPallwickDoc::CvekPallwickDoc() {
    // Each parse error of an open is shown as it is met.
    m_document.SetParseErrorHandler(
        [](const std::string& strText) { PwkMessageBox(strText, wxOK | wxICON_EXCLAMATION); });
    // An edit of the rows, or any other change of the document, is saved before a quit.
    m_document.SetModifiedHandler([this] { Modify(true); });
}

CvekPallwickView* CvekPallwickDoc::GetView() const {
    return dynamic_cast<CvekPallwickView*>(GetFirstView());
}

bool CvekPallwickDoc::OnNewDocument() {
    CvekPallwickView* pView = GetView();
    if (!pView)
        return false;
    m_bOpenedWithErrors = false;
    m_diskFile = pwkfile::SFileStamp();
    SetDocumentSaved(false);
    SetTitle(UNTITLED);
    SetFilename(wxString(), true);
    return pView->ResetDocument();
}

bool CvekPallwickDoc::OnOpenDocument(const wxString& path) {
    CvekPallwickView* pView = GetView();
    if (!pView)
        return false;
    m_bOpenedWithErrors = false;
    pView->BeginOpenDocument();
    const bool bRead = m_document.Read(path.utf8_string());
    if (bRead)
        pView->ShowDocument();
    else
        pView->DiscardTabs();
    const bool bParseError = m_document.HadParseError();
    const unsigned long long nTooLargeSize = m_document.TooLargeSize();
    // The tabs hold what was read: the file's tree goes.
    m_document.Clear();
    if (!bRead) {
        if (const unsigned long long nSize = nTooLargeSize)
            PwkMessageBox(CPortfolioDocument::FormatTooLargeText(path.utf8_string(), nSize),
                          wxOK | wxICON_ERROR);
        else
            PwkMessageBox(CPortfolioDocument::FormatInvalidFileText(path.utf8_string(),
                                                                    m_document.ReadError()),
                          wxOK | wxICON_ERROR);
        // A spoilt document is replaced by a fresh one.
        OnNewDocument();
        return false;
    }
    if (bParseError) {
        // What was read is the user's to keep, but it is not the file: no name, modified.
        m_bOpenedWithErrors = true;
        SetDocumentSaved(false);
        SetTitle(UNTITLED);
        SetFilename(wxString(), true);
        Modify(true);
        return true;
    }
    m_diskFile = pwkfile::StampFile(path.utf8_string());
    m_bSavedSince = false;
    // The title first: the new name tells the views, and the frame's title is made from it.
    SetTitle(wxFileName(path).GetFullName());
    SetFilename(path, true);
    SetDocumentSaved(true);
    Modify(false);
    return true;
}

bool CvekPallwickDoc::OnSaveDocument(const wxString& path) {
    // The tabs hold all a write takes, their column layouts included.
    const bool bWritten = m_document.WriteTabs(path.utf8_string());
    if (bWritten)
        Modify(false);
    return bWritten;
}

bool CvekPallwickDoc::DoSave(const wxString& path, bool bReplace) {
    wxString name = path;
    if (name.empty()) {
        name = GetFilename();
        if (bReplace && name.empty()) {
            // The title up to its first colon or slash, and the file type's extension.
            wxString title = GetTitle();
            size_t cut = title.find_first_of(":/\\");
            if (cut != wxString::npos)
                title = title.substr(0, cut);
            name = title + CPortfolioDocument::EXTENSION;
        }
        std::string chosen = PwkFileDialog(true, name.utf8_string());
        if (chosen.empty())
            return false;
        name = wxString::FromUTF8(chosen);
    }
    wxBusyCursor wait;
    if (!OnSaveDocument(name)) {
        // The write replaces a file only once the new text is complete on disk, so the old
        // file is untouched; nothing is deleted here.
        PwkMessageBox(
            CPortfolioDocument::FormatSaveFailedText(name.utf8_string(), m_document.WriteError()),
            wxOK | wxICON_ERROR);
        Modify(true);
        return false;
    }
    if (bReplace) {
        m_bOpenedWithErrors = false;
        m_diskFile = pwkfile::StampFile(name.utf8_string());
        m_bSavedSince = true;
        SetTitle(wxFileName(name).GetFullName());
        SetFilename(name, true);
        SetDocumentSaved(true);
        if (wxDocManager* pManager = GetDocumentManager())
            pManager->AddFileToHistory(name);
    }
    return true;
}

bool CvekPallwickDoc::Save() {
    // Written whenever it is chosen, also when nothing changed since the last save.
    if (!GetDocumentSaved())
        return DoSave(wxString(), true);
    if (ChangedOnDisk()) {
        const int answer =
            PwkMessageBox(FormatChangedOnDiskText(GetFilename().utf8_string(), m_bSavedSince),
                          wxYES_NO | wxICON_EXCLAMATION);
        if (answer != wxYES)
            return DoSave(wxString(), true);
    }
    return DoSave(GetFilename(), true);
}

std::string CvekPallwickDoc::FormatChangedOnDiskText(const std::string& strPath, bool bSavedSince) {
    return "The file " + strPath + " has been changed by another program since it was " +
           (bSavedSince ? "last saved" : "opened") + ".\n\nOverwrite it?";
}

bool CvekPallwickDoc::ChangedOnDisk() const {
    if (!m_diskFile.bExists)
        return false;
    const pwkfile::SFileStamp now = pwkfile::StampFile(GetFilename().utf8_string());
    return now.bExists && !(now == m_diskFile);
}

bool CvekPallwickDoc::SaveAs() {
    return DoSave(wxString(), true);
}

bool CvekPallwickDoc::OnSaveModified() {
    if (!IsModified())
        return true;
    int answer = PwkMessageBox("Save changes to " + GetUserReadableName().utf8_string() + "?",
                               wxYES_NO | wxCANCEL | wxICON_EXCLAMATION);
    if (answer == wxCANCEL)
        return false;
    if (answer == wxNO) {
        Modify(false);
        return true;
    }
    return Save();
}
