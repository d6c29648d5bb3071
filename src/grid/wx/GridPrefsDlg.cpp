/*
 * Builds the column preferences dialog from two multi-select list boxes, one for hidden and one
 * for shown headings. Each entry's client data holds the bare heading, while its label adds "~"
 * when the all list marks that heading optional. The Show and Hide buttons and double-clicks call
 * MoveSelected, and Up and Down call MoveShown. Every move and every selection change ends in
 * UpdateButtons, so the buttons follow the selections. GetHidden and GetShown read the client
 * data, so callers never see the mark, and RunGridPrefsDialog writes the lists back only when the
 * user presses OK.
 */
#include "grid/wx/GridPrefsDlg.h"

#include "grid/DGridBase.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clntdata.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace {

// The heading an entry stands for; its label may carry the optional mark.
std::string HeadingOf(const wxListBox* list, unsigned int n) {
    // Falls back to the label when an entry has no client data; that label may still carry the "~"
    // mark.
    auto* data = static_cast<wxStringClientData*>(list->GetClientObject(n));
    return data ? data->GetData().utf8_string() : list->GetString(n).utf8_string();
}

} // namespace

CGridPrefsDlg::CGridPrefsDlg(wxWindow* pParent, const CStringList& hidden, const CStringList& shown,
                             const CStringList& all)
    : wxDialog(pParent, wxID_ANY, "Customize Columns", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER) {
    // Only entries longer than one character that start with '~' count as optional, and they are
    // stored without the mark: "~Size" gives "Size", and a lone "~" is skipped.
    for (const std::string& entry : all)
        if (entry.size() > 1 && entry[0] == '~')
            m_optional.insert(entry.substr(1));

    // wxLB_EXTENDED allows several selected entries, which MoveSelected handles as a group.
    m_pHidden = new wxListBox(this, IDC_GRIDPREFS_HIDDEN, wxDefaultPosition, wxSize(180, 260), 0,
                              nullptr, wxLB_EXTENDED | wxLB_NEEDED_SB);
    m_pShown = new wxListBox(this, IDC_GRIDPREFS_SHOWN, wxDefaultPosition, wxSize(180, 260), 0,
                             nullptr, wxLB_EXTENDED | wxLB_NEEDED_SB);
    for (const std::string& h : hidden)
        m_pHidden->Append(Label(h), new wxStringClientData(wxString::FromUTF8(h)));
    for (const std::string& h : shown)
        m_pShown->Append(Label(h), new wxStringClientData(wxString::FromUTF8(h)));

    m_pShow = new wxButton(this, IDC_GRIDPREFS_SHOW, "Show >>");
    m_pHide = new wxButton(this, IDC_GRIDPREFS_HIDE, "<< Hide");
    m_pUp = new wxButton(this, IDC_GRIDPREFS_UP, "Move Up");
    m_pDown = new wxButton(this, IDC_GRIDPREFS_DOWN, "Move Down");
    auto* ok = new wxButton(this, wxID_OK, "OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    ok->SetDefault();

    auto* hiddenCol = new wxBoxSizer(wxVERTICAL);
    hiddenCol->Add(new wxStaticText(this, wxID_ANY, "Hidden columns"), 0, wxBOTTOM, 4);
    hiddenCol->Add(m_pHidden, 1, wxEXPAND);
    auto* moveCol = new wxBoxSizer(wxVERTICAL);
    moveCol->AddStretchSpacer();
    moveCol->Add(m_pShow, 0, wxEXPAND | wxBOTTOM, 6);
    moveCol->Add(m_pHide, 0, wxEXPAND);
    moveCol->AddStretchSpacer();
    auto* shownCol = new wxBoxSizer(wxVERTICAL);
    shownCol->Add(new wxStaticText(this, wxID_ANY, "Shown columns, left to right"), 0, wxBOTTOM, 4);
    shownCol->Add(m_pShown, 1, wxEXPAND);
    auto* orderCol = new wxBoxSizer(wxVERTICAL);
    orderCol->AddStretchSpacer();
    orderCol->Add(m_pUp, 0, wxEXPAND | wxBOTTOM, 6);
    orderCol->Add(m_pDown, 0, wxEXPAND);
    orderCol->AddStretchSpacer();
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(hiddenCol, 1, wxEXPAND | wxRIGHT, 8);
    lists->Add(moveCol, 0, wxEXPAND | wxRIGHT, 8);
    lists->Add(shownCol, 1, wxEXPAND | wxRIGHT, 8);
    lists->Add(orderCol, 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxStaticText(this, wxID_ANY, "~ marks an optional column"), 1,
                 wxALIGN_CENTER_VERTICAL);
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(cancel, 0);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(lists, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // Sizes the dialog to the minimum its sizers need.
    SetSizerAndFit(top);

    m_pShow->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(m_pHidden, m_pShown); });
    m_pHide->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(m_pShown, m_pHidden); });
    m_pUp->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveShown(-1); });
    m_pDown->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveShown(1); });
    m_pHidden->Bind(wxEVT_LISTBOX_DCLICK,
                    [this](wxCommandEvent&) { MoveSelected(m_pHidden, m_pShown); });
    m_pShown->Bind(wxEVT_LISTBOX_DCLICK,
                   [this](wxCommandEvent&) { MoveSelected(m_pShown, m_pHidden); });
    // A plain selection change sends wxEVT_LISTBOX, so the buttons are re-evaluated whenever the
    // user picks entries.
    for (wxListBox* list : {m_pHidden, m_pShown})
        list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); });
    // Sets the button states for the starting selections; no event fires for them.
    UpdateButtons();
    CentreOnParent();
}

wxString CGridPrefsDlg::Label(const std::string& heading) const {
    // A heading "Size" found in m_optional is shown as "~Size".
    return wxString::FromUTF8((m_optional.count(heading) ? "~" : "") + heading);
}

CStringList CGridPrefsDlg::Headings(const wxListBox* list) {
    CStringList out;
    for (unsigned int n = 0; n < list->GetCount(); ++n)
        out.push_back(HeadingOf(list, n));
    return out;
}

CStringList CGridPrefsDlg::GetHidden() const {
    return Headings(m_pHidden);
}

CStringList CGridPrefsDlg::GetShown() const {
    return Headings(m_pShown);
}

void CGridPrefsDlg::MoveSelected(wxListBox* from, wxListBox* to) {
    wxArrayInt selections;
    from->GetSelections(selections);
    if (selections.empty())
        return;
    // Clears the target's old selection, so afterwards only the moved entries are selected there.
    to->DeselectAll();
    // Moved entries go to the end of the other list, in their order; the first of them is
    // scrolled into view there.
    int firstMoved = -1;
    for (int n : selections) {
        const std::string heading = HeadingOf(from, static_cast<unsigned int>(n));
        const int at =
            to->Append(Label(heading), new wxStringClientData(wxString::FromUTF8(heading)));
        // SetSelection on a multi-select list adds to its selection and sends no event.
        to->SetSelection(at);
        if (firstMoved < 0)
            firstMoved = at;
    }
    // Deletes from the highest index down, so that each deletion leaves the indices still to be
    // deleted in place; this depends on the selections being in ascending order.
    for (auto it = selections.rbegin(); it != selections.rend(); ++it)
        from->Delete(static_cast<unsigned int>(*it));
    if (!from->IsEmpty()) {
        // Selects the entry that now sits where the first moved one was, or the last entry.
        // Removing indices 2 and 3 from 5 entries leaves 3, so min(2, 2) selects index 2.
        const int next = std::min(selections.front(), static_cast<int>(from->GetCount()) - 1);
        from->SetSelection(next);
    }
    to->EnsureVisible(firstMoved);
    // The programmatic selections above raise no events, so the buttons are updated here.
    UpdateButtons();
}

void CGridPrefsDlg::MoveShown(int delta) {
    wxArrayInt selections;
    m_pShown->GetSelections(selections);
    // Reordering works only on exactly one selected entry.
    if (selections.size() != 1)
        return;
    const int from = selections.front();
    const int to = from + delta;
    if (to < 0 || to >= static_cast<int>(m_pShown->GetCount()))
        return;
    const std::string heading = HeadingOf(m_pShown, static_cast<unsigned int>(from));
    // Deleting and then inserting at `to` moves the entry one place. For example, from 1 with
    // delta +1 in four entries, the delete leaves three and the insert at 2 puts it after the old
    // index 2.
    m_pShown->Delete(static_cast<unsigned int>(from));
    m_pShown->Insert(Label(heading), static_cast<unsigned int>(to),
                     new wxStringClientData(wxString::FromUTF8(heading)));
    // Makes the moved entry the only selection, so Up and Down can be pressed again.
    m_pShown->DeselectAll();
    m_pShown->SetSelection(to);
    UpdateButtons();
}

void CGridPrefsDlg::UpdateButtons() {
    wxArrayInt hiddenSel, shownSel;
    m_pHidden->GetSelections(hiddenSel);
    m_pShown->GetSelections(shownSel);
    m_pShow->Enable(!hiddenSel.empty());
    m_pHide->Enable(!shownSel.empty());
    const bool one = shownSel.size() == 1;
    // Up needs the single selection below the first row, and Down needs it above the last.
    m_pUp->Enable(one && shownSel.front() > 0);
    m_pDown->Enable(one && shownSel.front() + 1 < static_cast<int>(m_pShown->GetCount()));
}

bool RunGridPrefsDialog(CStringList* hidden, CStringList* shown, CStringList* all) {
    // Falls back to the application's top window when no window is active; the parent may still be
    // null.
    wxWindow* parent = wxGetActiveWindow();
    if (!parent && wxTheApp)
        parent = wxTheApp->GetTopWindow();
    CGridPrefsDlg dlg(parent, *hidden, *shown, *all);
    // On Cancel the caller's lists stay as they were; *all is only read, never written.
    if (dlg.ShowModal() != wxID_OK)
        return false;
    *hidden = dlg.GetHidden();
    *shown = dlg.GetShown();
    return true;
}
