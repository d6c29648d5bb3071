// The message boxes and file dialogs of the document and view. Window tests replace them with
// scripted answers, since a modal box would stop a test.
#pragma once

#include <functional>
#include <string>

// text, style (wxOK, wxYES_NO | wxCANCEL, wxICON_ERROR...) -> wxOK, wxYES, wxNO or wxCANCEL.
using PwkMessageBoxFn = std::function<int(const std::string& text, long style)>;
// Save (true) or open, initial file name -> the chosen path, "" when cancelled.
using PwkFileDialogFn = std::function<std::string(bool bSave, const std::string& strInitial)>;

int PwkMessageBox(const std::string& strText, long style);
std::string PwkFileDialog(bool bSave, const std::string& strInitial);
// Empty functions bring the toolkit's own back.
void SetPwkMessageBox(PwkMessageBoxFn fn);
void SetPwkFileDialog(PwkFileDialogFn fn);
