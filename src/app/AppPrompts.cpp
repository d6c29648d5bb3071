/*
 * Sends every message box and file dialog through one of two hooks kept in function-local statics.
 * While a hook holds a function, that function answers in place of the wxWidgets dialog. The Set
 * functions move the new function in, and later calls then use it.
 */
#include "app/AppPrompts.h"

#include "portfolio/PortfolioDocument.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace {

// A function-local static is built on first use, so a hook can be set before any other static has
// been initialised.
PwkMessageBoxFn& MessageBoxHook() {
    static PwkMessageBoxFn fn;
    return fn;
}

PwkFileDialogFn& FileDialogHook() {
    static PwkFileDialogFn fn;
    return fn;
}

} // namespace

int PwkMessageBox(const std::string& strText, long style) {
    if (MessageBoxHook())
        return MessageBoxHook()(strText, style);
    // With no application object the box has no parent window, as in a headless run.
    return wxMessageBox(wxString::FromUTF8(strText), "vekPallwick", style,
                        wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

std::string PwkFileDialog(bool bSave, const std::string& strInitial) {
    if (FileDialogHook())
        return FileDialogHook()(bSave, strInitial);
    wxFileName initial(wxString::FromUTF8(strInitial));
    // Saving asks before overwriting; opening accepts only a file that exists.
    long style = bSave ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    // The filter's trailing "|" is the platform's list end; the toolkit wants it without.
    wxString filter = wxString(CPortfolioDocument::FILTER).BeforeLast('|');
    wxFileDialog dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, bSave ? "Save As" : "Open",
                     initial.GetPath(), initial.GetFullName(), filter, style);
    // A cancelled or closed dialog gives an empty path.
    if (dlg.ShowModal() != wxID_OK)
        return std::string();
    wxFileName chosen(dlg.GetPath());
    // The default extension, as the platform's dialog adds it to a name typed without one.
    if (bSave && chosen.GetExt().empty())
        chosen.SetExt(wxString(CPortfolioDocument::EXTENSION).Mid(1));
    return chosen.GetFullPath().utf8_string();
}

void SetPwkMessageBox(PwkMessageBoxFn fn) {
    MessageBoxHook() = std::move(fn);
}

void SetPwkFileDialog(PwkFileDialogFn fn) {
    FileDialogHook() = std::move(fn);
}
