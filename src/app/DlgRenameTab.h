// Asks for a new label of the active portfolio tab. The caller puts the current label into
// m_strCurrentName before ShowModal and reads m_strNewName after wxID_OK.
#pragma once

#include <wx/dialog.h>

#include <string>

class wxButton;
class wxStaticText;
class wxTextCtrl;

class CDlgRenameTab : public wxDialog {
public:
    enum { IDC_NEW_NAME = 1000, IDC_CURRENT_NAME = 1001 };

    explicit CDlgRenameTab(wxWindow* pParent = nullptr);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxTextCtrl* GetNameEdit() const { return m_pEditNewName; }
    wxStaticText* GetCurrentNameLabel() const { return m_pCurrentName; }

    // Whether a text is a name a tab can carry: one character other than a space at least.
    static bool HasName(const std::string& strName);

    std::string m_strNewName;
    std::string m_strCurrentName;

private:
    void UpdateOk();

    wxButton* m_pOk = nullptr;
    wxTextCtrl* m_pEditNewName = nullptr;
    wxStaticText* m_pCurrentName = nullptr;
};
