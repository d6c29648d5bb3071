/*
 * Carries the program's user interface requests to wx: engine boxes go to CEngineMessageBoxes,
 * which is handed a function that shows one box and a function that posts a call to wx's event
 * loop; the column dialog and the redraw pass straight to their own code. While boxes go to
 * standard error, a box's text is printed there instead.
 */
#include "app/WxUiServices.h"

#include "app/Resource.h"
#include "grid/wx/GridPrefsDlg.h"
#include "platform/dockkit/wx/BCGPFrameWnd.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdio>

namespace {

void ShowEngineBox(const std::string& text) {
    // A top window that is not shown is no parent, so the box stands on its own.
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (parent && !parent->IsShown())
        parent = nullptr;
    wxMessageBox(wxString::FromUTF8(text), PWK_APP_NAME, wxOK | wxICON_EXCLAMATION, parent);
}

} // namespace

CWxUiServices::CWxUiServices()
    : m_pEngineBoxes(
          std::make_unique<CEngineMessageBoxes>(ShowEngineBox, [](std::function<void()> call) {
              // Without an application object the call is dropped and never runs.
              if (wxTheApp)
                  wxTheApp->CallAfter(std::move(call));
          })) {}

CWxUiServices::~CWxUiServices() = default;

// The help file and help context are not used.
void CWxUiServices::ShowMessageBox(const std::string& strText, const std::string&, DWORD) {
    if (m_bToStandardError)
        std::fprintf(stderr, "vekPallwick: %s\n", strText.c_str());
    else
        m_pEngineBoxes->Show(strText);
}

bool CWxUiServices::ShowColumnDialog(std::vector<std::string>* hidden,
                                     std::vector<std::string>* shown,
                                     std::vector<std::string>* all) {
    return RunGridPrefsDialog(hidden, shown, all);
}

void CWxUiServices::RedrawAll() {
    RedrawFramesInLook();
}

GMainContext* CWxUiServices::GetNoticeContext() {
    // wxGTK's loop runs GLib's default context.
    return nullptr;
}

void CWxUiServices::CloseBoxes() {
    m_pEngineBoxes->Close();
}
