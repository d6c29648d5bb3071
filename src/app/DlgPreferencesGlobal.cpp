#include "app/DlgPreferencesGlobal.h"

#include "app/DialogUnits.h"
#include "quotes/GlobalOptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cctype>

namespace {

// Read-only boxes: a source is chosen from its list, so no unknown name can be stored.
wxComboBox* MakeSourceBox(wxWindow* pParent, int nId, const CDialogUnits& du, int y, int cy) {
    wxSize size = du.Size(96, 14);
    (void)cy; // the template's height is that of the open list, which the toolkit sizes itself
    return new wxComboBox(pParent, nId, wxEmptyString, du.Pos(121, y), size, 0, nullptr,
                          wxCB_DROPDOWN | wxCB_READONLY);
}

} // namespace

CDlgPreferencesGlobal::CDlgPreferencesGlobal(wxWindow* pParent, CGlobalOptionsPallwick* pOptions)
    : wxDialog(pParent, wxID_ANY, "vekPallwick Preferences", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU),
      m_pOptions(pOptions ? pOptions : &theGlobalOptions) {
    CDialogUnits du(this);
    // Creation order is the tab order of the dialog's template.
    auto* pOk = new wxButton(this, wxID_OK, "OK", du.Pos(253, 7), du.Size(50, 14));
    new wxButton(this, IDC_APPLY, "Apply", du.Pos(253, 28), du.Size(50, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", du.Pos(253, 49), du.Size(50, 14));
    new wxStaticBox(this, wxID_ANY, "Global Defaults", du.Pos(20, 15), du.Size(223, 173));
    new wxStaticText(this, wxID_ANY, "Data Source", du.Pos(32, 37), du.Size(80, 8));
    m_pComboDataSource = MakeSourceBox(this, IDC_DATASOURCE, du, 34, 88);
    new wxStaticText(this, wxID_ANY, "Historic Data Source", du.Pos(32, 61), du.Size(86, 8));
    m_pComboHistDataSource = MakeSourceBox(this, IDC_HIST_DATASOURCE, du, 57, 73);
    new wxStaticBox(this, wxID_ANY, "Trailing Stop", du.Pos(30, 76), du.Size(200, 48));
    new wxStaticText(this, wxID_ANY, "Alert", du.Pos(49, 90), du.Size(30, 8));
    m_pEditAlert = new wxTextCtrl(this, IDC_ALERT, wxEmptyString, du.Pos(121, 86), du.Size(40, 14));
    m_pEditAlert->SetMaxLength(3);
    // The toolkit's own size: some draw the two arrows side by side.
    m_pSpinAlert = new wxSpinButton(this, IDC_ALERT_SPIN, du.Pos(163, 86), wxDefaultSize,
                                    wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_pSpinAlert->SetRange(ALERT_MIN, ALERT_MAX);
    m_pAlertError = new wxStaticText(this, wxID_ANY, "1 to 999", du.Pos(163, 102), du.Size(60, 8));
    m_pAlertError->SetForegroundColour(*wxRED);
    m_pAlertError->Hide();
    m_pCheckHistOnly = new wxCheckBox(this, IDC_HIST_ONLY, "Use Only Historic Data For Calculation",
                                      du.Pos(47, 107), du.Size(170, 10));
    new wxStaticText(this, wxID_ANY, "Headings:", du.Pos(32, 128), du.Size(60, 8));
    new wxStaticText(this, wxID_ANY, "Custom Text 1", du.Pos(32, 144), du.Size(80, 8));
    m_pEditHeaderText1 =
        new wxTextCtrl(this, IDC_HEADER_TEXT1, wxEmptyString, du.Pos(121, 138), du.Size(111, 14));
    new wxStaticText(this, wxID_ANY, "Custom Value 1", du.Pos(32, 165), du.Size(80, 8));
    m_pEditHeaderValue1 =
        new wxTextCtrl(this, IDC_HEADER_VALUE1, wxEmptyString, du.Pos(121, 159), du.Size(111, 14));
    pOk->SetDefault();
    SetClientSize(du.Size(310, 203));

    m_pOptions->m_HistSources.FillComboNames([this](const std::string& name) {
        m_pComboHistDataSource->Append(wxString::FromUTF8(name));
    });
    if (m_pComboHistDataSource->GetCount() > 0)
        m_pComboHistDataSource->SetSelection(0);
    m_pOptions->m_QuoteSources.FillComboNames(
        [this](const std::string& name) { m_pComboDataSource->Append(wxString::FromUTF8(name)); });

    Bind(wxEVT_BUTTON, &CDlgPreferencesGlobal::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CDlgPreferencesGlobal::OnApply, this, IDC_APPLY);
    m_pSpinAlert->Bind(wxEVT_SPIN, &CDlgPreferencesGlobal::OnSpin, this);
    m_pEditAlert->Bind(wxEVT_CHAR, &CDlgPreferencesGlobal::OnAlertChar, this);
    m_pEditAlert->Bind(wxEVT_TEXT, &CDlgPreferencesGlobal::OnAlertText, this);

    LoadValues();
    CentreOnScreen();
}

bool CDlgPreferencesGlobal::SelectExact(wxComboBox* pBox, const std::string& strText) {
    int n = pBox->FindString(wxString::FromUTF8(strText), false);
    if (n == wxNOT_FOUND)
        return false;
    pBox->SetSelection(n);
    return true;
}

void CDlgPreferencesGlobal::LoadValues() {
    m_nAlert = m_pOptions->GetInt(OPTID_DEFAULT_TS_ALERT);
    m_strHeaderText1 = m_pOptions->GetString(OPTID_HEADER_CUSTOMTEXT1);
    m_strHeaderValue1 = m_pOptions->GetString(OPTID_HEADER_CUSTOMVALUE1);
    m_pCheckHistOnly->SetValue(m_pOptions->GetInt(OPTID_TS_HISTONLY) == 1);
    // An unknown historic source shows the first of the list, which OK then stores; an
    // unknown quote source leaves the box empty and the option as it is.
    if (!SelectExact(m_pComboHistDataSource, m_pOptions->GetString(OPTID_DEF_HIST_DATASOURCE)) &&
        m_pComboHistDataSource->GetCount() > 0)
        m_pComboHistDataSource->SetSelection(0);
    if (!SelectExact(m_pComboDataSource, m_pOptions->GetString(OPTID_DEF_DATASOURCE)))
        m_pComboDataSource->SetSelection(wxNOT_FOUND);

    m_pEditAlert->ChangeValue(wxString::Format("%d", m_nAlert));
    if (m_nAlert >= ALERT_MIN && m_nAlert <= ALERT_MAX)
        m_pSpinAlert->SetValue(m_nAlert);
    m_pEditHeaderText1->ChangeValue(wxString::FromUTF8(m_strHeaderText1));
    m_pEditHeaderValue1->ChangeValue(wxString::FromUTF8(m_strHeaderValue1));
    m_pAlertError->Hide();
}

int CDlgPreferencesGlobal::ParseAlert(const std::string& strText) {
    if (strText.empty() || strText.size() > 3)
        return -1;
    int n = 0;
    for (char c : strText) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
        n = n * 10 + (c - '0');
    }
    return n >= ALERT_MIN && n <= ALERT_MAX ? n : -1;
}

bool CDlgPreferencesGlobal::StoreValues() {
    // The fields are read in turn; an Alert that cannot be read stops the reading there, so
    // it and the headings after it keep their previous values. The check box and the two
    // sources are stored whatever the Alert text holds.
    const int nAlert = ParseAlert(m_pEditAlert->GetValue().utf8_string());
    const bool bAlertRead = nAlert >= 0;
    if (bAlertRead) {
        m_pAlertError->Hide();
        m_nAlert = nAlert;
        m_strHeaderText1 = m_pEditHeaderText1->GetValue().utf8_string();
        m_strHeaderValue1 = m_pEditHeaderValue1->GetValue().utf8_string();
    } else {
        // A stored 0 would switch every new row's trailing stop off without a word.
        m_pAlertError->Show();
        m_pEditAlert->SetFocus();
        m_pEditAlert->SelectAll();
    }

    m_pOptions->SetInt(OPTID_DEFAULT_TS_ALERT, m_nAlert);
    m_pOptions->SetString(OPTID_HEADER_CUSTOMTEXT1, m_strHeaderText1);
    m_pOptions->SetString(OPTID_HEADER_CUSTOMVALUE1, m_strHeaderValue1);
    m_pOptions->SetInt(OPTID_TS_HISTONLY, m_pCheckHistOnly->GetValue() ? 1 : 0);
    if (m_pComboHistDataSource->GetSelection() != wxNOT_FOUND)
        m_pOptions->SetString(OPTID_DEF_HIST_DATASOURCE,
                              m_pComboHistDataSource->GetStringSelection().utf8_string());
    if (m_pComboDataSource->GetSelection() != wxNOT_FOUND)
        m_pOptions->SetString(OPTID_DEF_DATASOURCE,
                              m_pComboDataSource->GetStringSelection().utf8_string());
    // An unread field keeps the dialog open.
    return bAlertRead;
}

bool CDlgPreferencesGlobal::SaveValues() {
    const bool read = StoreValues();
    if (m_fnStored)
        m_fnStored();
    return read;
}

void CDlgPreferencesGlobal::OnOK(wxCommandEvent&) {
    if (SaveValues())
        EndModal(wxID_OK);
}

void CDlgPreferencesGlobal::OnApply(wxCommandEvent&) {
    SaveValues();
}

void CDlgPreferencesGlobal::OnSpin(wxSpinEvent& event) {
    m_pEditAlert->ChangeValue(wxString::Format("%d", event.GetPosition()));
    m_pAlertError->Hide();
}

void CDlgPreferencesGlobal::OnAlertChar(wxKeyEvent& event) {
    int key = event.GetKeyCode();
    // Digits only: no sign, no separators. Control keys (editing, navigation) pass.
    if (key >= WXK_SPACE && key < WXK_DELETE && !(key >= '0' && key <= '9'))
        return;
    event.Skip();
}

void CDlgPreferencesGlobal::OnAlertText(wxCommandEvent&) {
    int n = ParseAlert(m_pEditAlert->GetValue().utf8_string());
    if (n > 0)
        m_pSpinAlert->SetValue(n);
}
