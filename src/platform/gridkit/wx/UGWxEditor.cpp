/*
 * Builds the frameless entry that the view edits cells in and holds the view's editor members.
 * ShowEditor places, styles and fills the entry, and HideEditor puts it away. Its keys and its
 * loss of focus end the edit through EndEditFromEditor, which calls the control's EndEdit and may
 * then pass a navigation key on to the grid. m_bEnding keeps the edit from being ended a second
 * time while EndEdit runs.
 */
#include "platform/gridkit/wx/UGWxEditor.h"

#include "platform/gdi/wx/WxDC.h"
#include "platform/gdi/wx/gtk/WxWidgetPort.h"
#include "platform/gridkit/wx/UGWxPart.h"
#include "platform/gridkit/wx/UGWxView.h"

#include <wx/utils.h>

// With these flags the entry's key handler gets Enter and Tab, and the toolkit does not use them
// for default buttons or moving focus.
CUGWxEditor::CUGWxEditor(wxWindow* parent)
    : wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB | wxBORDER_NONE) {
    WxMakeEntryPlain(this, 3);
}

// ---- The view's editor

void CUGWxView::ShowEditor(const RECT& rect, const std::string& text, const CFont* font,
                           short alignment) {
    m_editor->SetFont(font ? CWxDC::ToFont(*font) : m_grid->GetFont());
    // Both alignment bits are cleared first, so a cell that is neither right- nor centre-aligned
    // gets the default left alignment.
    long style = m_editor->GetWindowStyleFlag() & ~(wxTE_RIGHT | wxTE_CENTRE);
    if (alignment & UG_ALIGNRIGHT)
        style |= wxTE_RIGHT;
    else if (alignment & UG_ALIGNCENTER)
        style |= wxTE_CENTRE;
    m_editor->SetWindowStyleFlag(style);
    m_editor->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    const wxString value = wxString::FromUTF8(text);
    // While the entry is already shown, its text is replaced only if it differs, so moving the
    // entry keeps the caret and selection; ChangeValue sends no text-changed event.
    if (m_editor->GetValue() != value || !m_editor->IsShown())
        m_editor->ChangeValue(value);
    // Focus goes to the entry, with the caret at the end, only when it is first shown.
    if (!m_editor->IsShown()) {
        m_editor->Show();
        m_editor->SetFocus();
        m_editor->SetInsertionPointEnd();
    }
}

void CUGWxView::HideEditor() {
    if (!m_editor->IsShown())
        return;
    // Focus goes back to the grid only if the entry had it, so hiding never pulls focus away from
    // another window.
    const bool hadFocus = wxWindow::FindFocus() == m_editor;
    m_editor->Hide();
    if (hadFocus)
        m_grid->SetFocus();
    m_grid->Refresh(false);
}

std::string CUGWxView::GetEditorText() const {
    return m_editor->GetValue().utf8_str().data();
}

void CUGWxView::SetEditorText(const std::string& text) {
    m_editor->ChangeValue(wxString::FromUTF8(text));
}

void CUGWxView::EndEditFromEditor(bool cancelled, UINT forwardKey) {
    if (!m_pCtrl || m_bEnding || !m_pCtrl->IsEditing())
        return;
    // EndEdit can hide the entry and take its focus; the flag stops the deferred focus handler and
    // nested calls from ending the edit again.
    m_bEnding = true;
    const int rc = m_pCtrl->EndEdit(cancelled);
    m_bEnding = false;
    // The key moves the current cell only after a successful end; a refused one leaves the editor
    // open on its cell. Shift is read now, so Shift+Tab reaches the grid with the shift flag.
    if (rc == UG_SUCCESS && forwardKey)
        m_pCtrl->m_CUGGrid->OnKeyDown(forwardKey, wxGetKeyState(WXK_SHIFT) ? UINT(MK_SHIFT) : 0u);
}

void CUGWxView::OnEditorKey(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        EndEditFromEditor(false, 0);
        break;
    case WXK_ESCAPE:
        EndEditFromEditor(true, 0);
        break;
    case WXK_TAB:
        EndEditFromEditor(false, VK_TAB);
        break;
    case WXK_UP:
        EndEditFromEditor(false, VK_UP);
        break;
    case WXK_DOWN:
        EndEditFromEditor(false, VK_DOWN);
        break;
    default:
        // Any other key is left to the text entry.
        event.Skip();
    }
}

void CUGWxView::OnEditorKillFocus(wxFocusEvent& event) {
    event.Skip();
    // Focus moving to another window ends the edit. A refused end keeps the editor open, and
    // it takes the focus back from the part of this window that took it, so that what is
    // typed next is not lost; another window (a message about the refusal) keeps it.
    CallAfter([this] {
        wxWindow* focus = wxWindow::FindFocus();
        if (!m_editor->IsShown() || focus == m_editor || m_calendarPopup || m_listPopup ||
            m_bEnding)
            return;
        // Read before ending the edit, so it can be restored if the end is refused.
        long from = 0, to = 0;
        m_editor->GetSelection(&from, &to);
        EndEditFromEditor(false, 0);
        focus = wxWindow::FindFocus();
        if (m_editor->IsShown() && focus != m_editor && focus &&
            wxGetTopLevelParent(focus) == wxGetTopLevelParent(this)) {
            m_editor->SetFocus();
            // Where the user was, not all of the text selected by the toolkit's habit.
            m_editor->SetSelection(from, to);
        }
    });
}
