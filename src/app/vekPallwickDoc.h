// The portfolio document: one .pwk file. It keeps no data of its own; its tabs, grids and
// rows live in the view and the worker, and the view carries out new, open and save.
#pragma once

#include <wx/docview.h>

#include <string>

class CvekPallwickView;

class CvekPallwickDoc : public wxDocument {
public:
    static constexpr const char* INVALID_FILE_TEXT = "File is invalid or does not exist";
    static constexpr const char* UNTITLED = "Untitled";

    CvekPallwickDoc() = default;

    bool OnNewDocument() override;
    // False when the file could not be read: the invalid-file box has been shown and the
    // document is a fresh one. A file read with a parse error opens with what was read,
    // modified and without a file name, so that Save cannot overwrite the file with it.
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    // The save flow of Save (path given) and Save As (empty path): the save dialog when
    // there is no name yet; a failed write leaves any old file as it was, says so and keeps
    // the document modified.
    bool DoSave(const wxString& path, bool bReplace);
    bool Save() override;
    bool SaveAs() override;
    // Asks whether to save changes; false when the user cancels or the save fails.
    bool OnSaveModified() override;
    // What the last OnOpenDocument gave: opened with a parse error.
    bool OpenedWithErrors() const { return m_bOpenedWithErrors; }

    CvekPallwickView* GetView() const;

private:
    bool m_bOpenedWithErrors = false;

    wxDECLARE_DYNAMIC_CLASS(CvekPallwickDoc);
};
