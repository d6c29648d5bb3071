// Editing in place: the editor's text, starting and ending an edit; the session's state is
// CUGEditSession's (UGEditSession.h).
#include "platform/gridkit/core/UGCtrl.h"

#include "platform/text/StrHelpers.h"

#include <algorithm>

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

namespace {

// Where the editor of a cell stands: the cell type's edit area, kept off the grid lines that
// the cell draws along its right and bottom edges (the line under it is the row below's top).
CRect EditorRect(const CRect& cellRect, CUGCellType* type, CUGCell* cell) {
    CRect rect(cellRect);
    type->GetEditArea(&rect, cell);
    rect.right = std::max(rect.left, std::min(rect.right, cellRect.right - 1));
    rect.bottom = std::max(rect.top, std::min(rect.bottom, cellRect.bottom - 1));
    return rect;
}

} // namespace

int CUGCtrl::BeginEdit() {
    return StartEdit(m_pGI->m_currentCol, m_pGI->m_currentRow, 0);
}

int CUGCtrl::BeginEditWithKey(UINT key) {
    return StartEdit(m_pGI->m_currentCol, m_pGI->m_currentRow, key);
}

int CUGCtrl::StartEdit(int col, long row, UINT key) {
    if (!IsValidCell(col, row))
        return UG_ERROR;
    if (m_edit.IsOpen() && EndEdit(false) != UG_SUCCESS)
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
    m_edit.Open(col, row);
    EnsureVisible(col, row);
    if (m_pView) {
        CRect rect;
        GetCellRect(col, row, &rect);
        m_pView->ShowEditor(EditorRect(rect, type, &cell), text, cell.GetFont(),
                            cell.GetAlignment());
    }
    return UG_SUCCESS;
}

int CUGCtrl::EndEdit(bool cancelled) {
    if (!m_edit.IsOpen())
        return UG_ERROR;
    if (m_edit.IsEnding())
        return UG_REFUSED;
    const std::string text = m_editCtrl.GetWindowText();
    m_edit.SetEnding(true);
    bool ok = OnEndCellEdit(m_edit.GetCol(), m_edit.GetRow(), &m_editCtrl, text.c_str(), cancelled);
    m_edit.SetEnding(false);
    if (!ok)
        return UG_REFUSED;
    // The notification may have inserted or deleted rows: the session's row followed them.
    const long row = m_edit.GetRow();
    const int editCol = m_edit.GetCol();
    m_edit.Close();
    m_editCtrl.SetWindowText(text);
    if (m_pView)
        m_pView->HideEditor();
    if (!cancelled && row >= 0 && row < m_pGI->m_numberRows && editCol >= 0 &&
        editCol < m_pGI->m_numberCols) {
        QuickSetText(editCol, row, text);
        RedrawCell(editCol, row);
    }
    return UG_SUCCESS;
}

void CUGCtrl::RepositionEditor() {
    if (!m_edit.IsOpen() || !m_pView)
        return;
    CUGCell cell;
    ReadCell(m_edit.GetCol(), m_edit.GetRow(), &cell);
    CRect rect;
    GetCellRect(m_edit.GetCol(), m_edit.GetRow(), &rect);
    m_pView->ShowEditor(EditorRect(rect, GetCellTypeObject(cell.GetCellType()), &cell),
                        m_pView->GetEditorText(), cell.GetFont(), cell.GetAlignment());
}

void CUGCtrl::DropOpenEdit() {
    HideDroppedEditor(m_edit.Drop());
}

void CUGCtrl::HideDroppedEditor(bool dropped) {
    if (dropped && m_pView)
        m_pView->HideEditor();
}
