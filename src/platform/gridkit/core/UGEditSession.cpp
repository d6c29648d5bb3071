/*
 * Keeps the in-place edit's open and ending flags and its cell, and moves the cell as rows and
 * columns are inserted or deleted. An open edit whose cell goes away is dropped unless it is
 * already ending.
 */
#include "platform/gridkit/core/UGEditSession.h"

void CUGEditSession::Open(int col, long row) {
    m_bOpen = true;
    m_nCol = col;
    m_nRow = row;
}

void CUGEditSession::Close() {
    m_bOpen = false;
    m_nRow = -1;
    m_nCol = -1;
}

bool CUGEditSession::Drop() {
    if (!m_bOpen || m_bEnding)
        return false;
    m_bOpen = false;
    return true;
}

void CUGEditSession::OnRowsInserted(long row, long count) {
    if (m_nRow >= row)
        m_nRow += count;
}

bool CUGEditSession::OnRowsDeleted(long row, long count) {
    // Example: with the edit on row 7, deleting 2 rows at row 5 moves the edit to row 5. Deleting
    // 2 rows at row 6 covers row 7, so the row becomes -1 and an open edit that is not ending is
    // dropped.
    if (m_nRow < 0 || m_nRow < row)
        return false;
    if (m_nRow < row + count) {
        m_nRow = -1;
        return Drop();
    }
    m_nRow -= count;
    return false;
}

bool CUGEditSession::OnRowCountSet(long count) {
    const bool dropped = m_nRow >= count && Drop();
    if (m_bEnding && m_nRow >= count)
        m_nRow = -1;
    return dropped;
}

bool CUGEditSession::OnColumnCountSet(int count) {
    return m_nCol >= count && Drop();
}

void CUGEditSession::OnColumnInserted(int col) {
    if (m_nCol >= col)
        m_nCol++;
}

bool CUGEditSession::OnColumnDeleted(int col) {
    const bool dropped = m_nCol == col && Drop();
    if (m_nCol > col)
        m_nCol--;
    else if (m_nCol == col)
        m_nCol = -1;
    return dropped;
}
