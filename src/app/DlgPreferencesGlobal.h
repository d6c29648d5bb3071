// The Preferences dialog: the default quote and historic sources, the default trailing-stop
// alert percentage and its historic-only switch, and the headings of the two custom fields.
// OK and Apply write the options that changed; a later Cancel keeps what Apply wrote.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;
class CGlobalOptionsPallwick;

class CDlgPreferencesGlobal : public wxDialog {
public:
    enum {
        IDC_APPLY = 1003,
        IDC_DATASOURCE = 1005,
        IDC_HIST_DATASOURCE = 1006,
        IDC_ALERT = 1007,
        IDC_ALERT_SPIN = 1009,
        IDC_HEADER_TEXT1 = 1010,
        IDC_HEADER_VALUE1 = 1011,
        IDC_HIST_ONLY = 1012,
    };
    static constexpr int ALERT_MIN = 1;
    static constexpr int ALERT_MAX = 999;

    // pOptions: the options shown and changed; the program's own when null.
    explicit CDlgPreferencesGlobal(wxWindow* pParent = nullptr,
                                   CGlobalOptionsPallwick* pOptions = nullptr);

    // Options into the controls.
    void LoadValues();
    // Controls into the options; false when the Alert text is not a whole number from 1 to
    // 999 (the dialog then says so beside the field): the Alert and the headings read after it
    // keep their stored values, the check box and the two sources are stored.
    bool StoreValues();
    bool SaveValues();

    // Called after OK or Apply has stored the options, while the dialog may stay open: what
    // reads a copy of the options renews it then.
    void SetStoredHandler(std::function<void()> handler) { m_fnStored = std::move(handler); }

    // The Alert text as a percentage in range, or -1.
    static int ParseAlert(const std::string& strText);

    wxComboBox* GetDataSourceBox() const { return m_pComboDataSource; }
    wxComboBox* GetHistDataSourceBox() const { return m_pComboHistDataSource; }
    wxTextCtrl* GetAlertEdit() const { return m_pEditAlert; }
    wxSpinButton* GetAlertSpin() const { return m_pSpinAlert; }
    wxCheckBox* GetHistOnlyCheck() const { return m_pCheckHistOnly; }
    wxTextCtrl* GetHeaderText1Edit() const { return m_pEditHeaderText1; }
    wxTextCtrl* GetHeaderValue1Edit() const { return m_pEditHeaderValue1; }
    wxStaticText* GetAlertError() const { return m_pAlertError; }

    int m_nAlert = 0;
    std::string m_strHeaderText1;
    std::string m_strHeaderValue1;

private:
    void OnOK(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnAlertChar(wxKeyEvent& event);
    void OnAlertText(wxCommandEvent& event);
    // Selects the list item equal to the text, ignoring case; false when there is none.
    static bool SelectExact(wxComboBox* pBox, const std::string& strText);

    CGlobalOptionsPallwick* m_pOptions;
    std::function<void()> m_fnStored;
    wxTextCtrl* m_pEditAlert = nullptr;
    wxSpinButton* m_pSpinAlert = nullptr;
    wxTextCtrl* m_pEditHeaderText1 = nullptr;
    wxTextCtrl* m_pEditHeaderValue1 = nullptr;
    wxComboBox* m_pComboDataSource = nullptr;
    wxComboBox* m_pComboHistDataSource = nullptr;
    wxCheckBox* m_pCheckHistOnly = nullptr;
    wxStaticText* m_pAlertError = nullptr;
};
