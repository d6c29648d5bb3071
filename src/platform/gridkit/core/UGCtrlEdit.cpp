// The edit session: the in-place editor's text, starting and ending an edit.
#include "platform/gridkit/core/UGCtrl.h"

#include "platform/text/StrHelpers.h"

std::string CUGEdit::GetWindowText() const {
    if (m_ctrl->GetView() && m_ctrl->IsEditing())
        return m_ctrl->GetView()->GetEditorText();
    return m_strText;
}

void CUGEdit::SetWindowText(const std::string& text) {
    m_strText = text;
    if (m_ctrl->GetView() && m_ctrl->IsEditing())
        m_ctrl->GetView()->SetEditorText(text);
}

// ---- Editing

int CUGCtrl::BeginEdit() {
    return StartEdit(m_GI->m_currentCol, m_GI->m_currentRow, 0);
}

int CUGCtrl::BeginEditWithKey(UINT key) {
    return StartEdit(m_GI->m_currentCol, m_GI->m_currentRow, key);
}

int CUGCtrl::StartEdit(int col, long row, UINT key) {
    if (!IsValidCell(col, row))
        return UG_ERROR;
    if (m_bEditing && EndEdit(false) != UG_SUCCESS)
        return UG_REFUSED;
    if (!IsValidCell(col, row))
        return UG_ERROR;
    CUGCell cell;
    ReadCell(col, row, &cell);
    CUGCellType* type = GetCellTypeObject(cell.GetCellType());
    if (!type->CanTextEdit() || cell.GetReadOnly())
        return UG_REFUSED;
    if (!OnBeginCellEdit(col, row, &m_editCtrl))
        return UG_REFUSED;
    std::string text = key ? Utf8FromCodePoint(key) : cell.GetText();
    m_editCtrl.SetWindowText(text);
    m_bEditing = true;
    m_nEditCol = col;
    m_nEditRow = row;
    EnsureVisible(col, row);
    if (m_pView) {
        CRect rect;
        GetCellRect(col, row, &rect);
        type->GetEditArea(&rect, &cell);
        m_pView->ShowEditor(rect, text, cell.GetFont(), cell.GetAlignment());
    }
    return UG_SUCCESS;
}

int CUGCtrl::EndEdit(bool cancelled) {
    if (!m_bEditing)
        return UG_ERROR;
    if (m_bEndingEdit)
        return UG_REFUSED;
    const std::string text = m_editCtrl.GetWindowText();
    const int col = m_nEditCol;
    m_bEndingEdit = true;
    bool ok = OnEndCellEdit(col, m_nEditRow, &m_editCtrl, text.c_str(), cancelled);
    m_bEndingEdit = false;
    if (!ok)
        return UG_REFUSED;
    // The notification may have inserted or deleted rows: m_nEditRow followed them.
    const long row = m_nEditRow;
    const int editCol = m_nEditCol;
    m_bEditing = false;
    m_nEditRow = -1;
    m_nEditCol = -1;
    m_editCtrl.SetWindowText(text);
    if (m_pView)
        m_pView->HideEditor();
    if (!cancelled && row >= 0 && row < m_GI->m_numberRows && editCol >= 0 &&
        editCol < m_GI->m_numberCols) {
        QuickSetText(editCol, row, text);
        RedrawCell(editCol, row);
    }
    return UG_SUCCESS;
}

void CUGCtrl::RepositionEditor() {
    if (!m_bEditing || !m_pView)
        return;
    CUGCell cell;
    ReadCell(m_nEditCol, m_nEditRow, &cell);
    CRect rect;
    GetCellRect(m_nEditCol, m_nEditRow, &rect);
    GetCellTypeObject(cell.GetCellType())->GetEditArea(&rect, &cell);
    m_pView->ShowEditor(rect, m_pView->GetEditorText(), cell.GetFont(), cell.GetAlignment());
}
