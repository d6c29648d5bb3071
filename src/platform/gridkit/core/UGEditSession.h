// The grid control's edit session: which cell is being edited in place, whether the edit is
// open and whether it is ending (the end-of-edit notification is running), and how the cell
// follows rows and columns inserted and deleted meanwhile. The control (CUGCtrl, UGCtrl.h)
// starts and ends edits and shows the editor; this object keeps the state.
//
// An edit whose cell goes away while it is open is dropped: it closes and stores nothing.
// One that is ending stays for the end to finish; its row becomes -1 when the row went, so
// that nothing is stored.
#pragma once

class CUGEditSession {
public:
    bool IsOpen() const { return m_bOpen; }
    bool IsEnding() const { return m_bEnding; }
    // The cell edited (after the edit, the last one edited; -1 after an accepted end).
    int GetCol() const { return m_nCol; }
    long GetRow() const { return m_nRow; }

    void Open(int col, long row);
    // Around the end-of-edit notification.
    void SetEnding(bool ending) { m_bEnding = ending; }
    // The end was accepted: no edit, no cell.
    void Close();
    // The window showing the editor went: the edit is no longer open.
    void Detach() { m_bOpen = false; }
    // An open edit that is not ending closes without storing; true when one did, so that
    // the editor is to be hidden.
    bool Drop();

    // The sheet changed under the edit: the cell follows. Those answering bool answer as
    // Drop does: true when an open edit was dropped.
    void OnRowsInserted(long row, long count);
    bool OnRowsDeleted(long row, long count);
    bool OnRowCountSet(long count);
    bool OnColumnCountSet(int count);
    void OnColumnInserted(int col);
    bool OnColumnDeleted(int col);

private:
    bool m_bOpen = false;
    bool m_bEnding = false;
    int m_nCol = -1;
    long m_nRow = -1;
};
