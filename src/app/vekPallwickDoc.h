// The portfolio document: one .pwk file. The portfolio document it holds
// (portfolio/PortfolioDocument.h, which also says who owns the rows) reads and writes the file
// and keeps the tabs; the view makes a grid for each tab, and gives each tab's layout for a
// write.
#pragma once

#include "platform/file/FileIO.h"
#include "portfolio/PortfolioDocument.h"

#include <wx/docview.h>

#include <string>

class CvekPallwickView;

class CvekPallwickDoc : public wxDocument {
public:
    static constexpr const char* UNTITLED = "Untitled";

    CvekPallwickDoc();

    bool OnNewDocument() override;
    // False when the file could not be read: the invalid-file box (for a file larger than a
    // document may be, the box that says so, with its size) has been shown and the
    // document is a fresh one. A file read with a parse error opens with what was read,
    // modified and without a file name, so that Save cannot overwrite the file with it.
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    // The save flow of Save (path given) and Save As (empty path): the save dialog when
    // there is no name yet; a failed write leaves any old file as it was, says so and keeps
    // the document modified.
    bool DoSave(const wxString& path, bool bReplace);
    // Save to the document's file, modified or not; when that file was changed on disk since
    // it was opened or last saved here, asks first whether to overwrite it, and No goes on as
    // Save As.
    bool Save() override;
    bool SaveAs() override;
    // Asks whether to save changes; false when the user cancels or the save fails.
    bool OnSaveModified() override;
    // What the last OnOpenDocument gave: opened with a parse error.
    bool OpenedWithErrors() const { return m_bOpenedWithErrors; }

    CvekPallwickView* GetView() const;
    CPortfolioDocument& Portfolio() { return m_document; }

    // The box of a Save over a file changed on disk since it was opened or last saved.
    static std::string FormatChangedOnDiskText(const std::string& strPath, bool bSavedSince);

private:
    // Whether the document's file is there and no longer the version it was opened or last
    // saved as. A file gone is not asked about: the save puts it back.
    bool ChangedOnDisk() const;

    CPortfolioDocument m_document;
    bool m_bOpenedWithErrors = false;
    pwkfile::SFileStamp m_diskFile; // the file as opened or last saved here
    bool m_bSavedSince = false;     // m_diskFile is from a save, not from the open

    wxDECLARE_DYNAMIC_CLASS(CvekPallwickDoc);
};
