// The column preferences dialog of the Customize command: a list of hidden and a list of
// shown columns, buttons that move the chosen headings between them and order the shown
// ones. Optional columns carry the "~" mark of the all list. The headless half (the lists
// and what they do to the layout) is CGridColumnSet.
#pragma once

#include "grid/GridColumnSet.h"

#include <wx/dialog.h>

#include <set>

class wxListBox;
class wxButton;

enum {
    IDC_GRIDPREFS_HIDDEN = 1101,
    IDC_GRIDPREFS_SHOWN,
    IDC_GRIDPREFS_SHOW,
    IDC_GRIDPREFS_HIDE,
    IDC_GRIDPREFS_UP,
    IDC_GRIDPREFS_DOWN,
};

class CGridPrefsDlg : public wxDialog {
public:
    CGridPrefsDlg(wxWindow* pParent, const CStringList& hidden, const CStringList& shown,
                  const CStringList& all);

    // The lists as they stand, headings without marks.
    CStringList GetHidden() const;
    CStringList GetShown() const;

    wxListBox* GetHiddenList() const { return m_pHidden; }
    wxListBox* GetShownList() const { return m_pShown; }
    wxButton* GetShowButton() const { return m_pShow; }
    wxButton* GetHideButton() const { return m_pHide; }
    wxButton* GetUpButton() const { return m_pUp; }
    wxButton* GetDownButton() const { return m_pDown; }

    // The moves the buttons make, on the selected entries.
    void MoveSelected(wxListBox* from, wxListBox* to);
    void MoveShown(int delta);

private:
    wxString Label(const std::string& heading) const;
    static CStringList Headings(const wxListBox* list);
    void UpdateButtons();

    std::set<std::string> m_optional;
    wxListBox* m_pHidden;
    wxListBox* m_pShown;
    wxButton* m_pShow;
    wxButton* m_pHide;
    wxButton* m_pUp;
    wxButton* m_pDown;
};

// Shows this dialog over the application's active window: the column dialog of the program's
// user interface services (ShowGridPrefsDlg).
bool RunGridPrefsDialog(CStringList* hidden, CStringList* shown, CStringList* all);
