#include "app/DlgRenameTab.h"

#include "app/DialogUnits.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgRenameTab::CDlgRenameTab(wxWindow* pParent)
    : wxDialog(pParent, wxID_ANY, "Rename Tab", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU) {
    CDialogUnits du(this);
    // Template order is the tab order: the edit first, then the buttons.
    m_pEditNewName = new wxTextCtrl(this, IDC_NEW_NAME, wxEmptyString, du.Pos(35, 46),
                                    du.Size(105, 14), wxTE_PROCESS_ENTER);
    m_pOk = new wxButton(this, wxID_OK, "OK", du.Pos(129, 7), du.Size(50, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", du.Pos(129, 24), du.Size(50, 14));
    new wxStaticText(this, wxID_ANY, "Current name:", du.Pos(7, 7), du.Size(48, 8));
    m_pCurrentName = new wxStaticText(this, IDC_CURRENT_NAME, "Static", du.Pos(35, 18),
                                      du.Size(90, 8), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    new wxStaticText(this, wxID_ANY, "Enter new name", du.Pos(7, 35), du.Size(53, 8));
    m_pOk->SetDefault();
    SetClientSize(du.Size(186, 79));
    // A tab needs a label: OK waits for a name with a character other than a space.
    m_pEditNewName->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOk(); });
    // Enter in the edit is OK, as the default button of the dialog.
    m_pEditNewName->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        if (!m_pOk->IsEnabled())
            return;
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(this);
        ProcessWindowEvent(ok);
    });
    CentreOnScreen();
}

bool CDlgRenameTab::TransferDataToWindow() {
    m_pEditNewName->ChangeValue(wxString::FromUTF8(m_strNewName));
    m_pCurrentName->SetLabelText(wxString::FromUTF8(m_strCurrentName));
    m_pEditNewName->SetFocus();
    UpdateOk();
    return true;
}

bool CDlgRenameTab::TransferDataFromWindow() {
    if (!HasName(m_pEditNewName->GetValue().utf8_string()))
        return false;
    m_strNewName = m_pEditNewName->GetValue().utf8_string();
    return true;
}

bool CDlgRenameTab::HasName(const std::string& strName) {
    return strName.find_first_not_of(" \t") != std::string::npos;
}

void CDlgRenameTab::UpdateOk() {
    m_pOk->Enable(HasName(m_pEditNewName->GetValue().utf8_string()));
}
