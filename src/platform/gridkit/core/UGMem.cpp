/*
 * Stores grid cells sparsely as a vector of optional rows, each a vector of optional cells, with
 * every index shifted by one so that heading row -1 and heading column -1 sit at slot 0. Lookups
 * never grow the storage and report absence for any slot that is out of range or empty, while
 * SetCell grows rows and cells just far enough to hold the new one. The row and column edits,
 * Truncate and SortRows move the row and cell handles, never the cells themselves.
 */
#include "platform/gridkit/core/UGMem.h"

int CUGMem::GetCell(int col, long row, CUGCell* cell) const {
    const CUGCell* stored = FindCell(col, row);
    if (!stored) {
        // A miss clears the caller's cell, so it never keeps values from an earlier read.
        cell->ClearAll();
        return UG_ERROR;
    }
    *cell = *stored;
    return UG_SUCCESS;
}

const CUGCell* CUGMem::FindCell(int col, long row) const {
    if (col < -1 || row < -1)
        return nullptr;
    // Shifted by one: col -1, row -1 (the corner) lands at m_rows[0], slot 0; col 2, row 5 lands
    // at m_rows[6], slot 3.
    size_t r = static_cast<size_t>(row + 1), c = static_cast<size_t>(col + 1);
    if (r >= m_rows.size() || !m_rows[r] || c >= m_rows[r]->size())
        return nullptr;
    return (*m_rows[r])[c].get();
}

CUGCell* CUGMem::FindCell(int col, long row) {
    // Shares the const lookup's bounds checks; the cast only restores the constness this object
    // already has.
    return const_cast<CUGCell*>(static_cast<const CUGMem*>(this)->FindCell(col, row));
}

int CUGMem::SetCell(int col, long row, const CUGCell* cell) {
    if (col < -1 || row < -1 || !cell)
        return UG_ERROR;
    size_t r = static_cast<size_t>(row + 1), c = static_cast<size_t>(col + 1);
    // Grows only as far as needed: storing at row 9 with 3 row slots resizes to 11, and the new
    // rows stay null.
    if (r >= m_rows.size())
        m_rows.resize(r + 1);
    if (!m_rows[r])
        m_rows[r] = std::make_unique<Row>();
    Row& cells = *m_rows[r];
    if (c >= cells.size())
        cells.resize(c + 1);
    // An existing cell is assigned in place, so a pointer taken from FindCell stays valid across
    // SetCell.
    if (cells[c])
        *cells[c] = *cell;
    else
        cells[c] = std::make_unique<CUGCell>(*cell);
    return UG_SUCCESS;
}

int CUGMem::DeleteCell(int col, long row) {
    if (col < -1 || row < -1)
        return UG_ERROR;
    size_t r = static_cast<size_t>(row + 1), c = static_cast<size_t>(col + 1);
    // Deleting where nothing is stored still succeeds; the slot becomes null but the row keeps its
    // length.
    if (r < m_rows.size() && m_rows[r] && c < m_rows[r]->size())
        (*m_rows[r])[c].reset();
    return UG_SUCCESS;
}

int CUGMem::InsertRows(long row, long count) {
    if (row < 0 || count < 0)
        return UG_ERROR;
    size_t r = static_cast<size_t>(row + 1);
    // Inserting 2 at row 3 puts two null rows at slots 4 and 5 and moves the old slot 4 onward by
    // two. Past the stored rows there is nothing to shift, and the heading row at slot 0 never
    // moves.
    if (r < m_rows.size()) {
        std::vector<std::unique_ptr<Row>> empty(static_cast<size_t>(count));
        m_rows.insert(m_rows.begin() + r, std::make_move_iterator(empty.begin()),
                      std::make_move_iterator(empty.end()));
    }
    return UG_SUCCESS;
}

int CUGMem::DeleteRows(long row, long count) {
    if (row < 0 || count < 0)
        return UG_ERROR;
    size_t r = static_cast<size_t>(row + 1);
    if (r < m_rows.size()) {
        // Clipped to the stored rows, so a count reaching past them erases only what exists.
        size_t end = std::min(m_rows.size(), r + static_cast<size_t>(count));
        m_rows.erase(m_rows.begin() + r, m_rows.begin() + end);
    }
    return UG_SUCCESS;
}

int CUGMem::InsertCols(int col, int count) {
    if (col < 0 || count < 0)
        return UG_ERROR;
    size_t c = static_cast<size_t>(col + 1);
    for (auto& row : m_rows)
        if (row && c < row->size()) {
            std::vector<std::unique_ptr<CUGCell>> empty(static_cast<size_t>(count));
            row->insert(row->begin() + c, std::make_move_iterator(empty.begin()),
                        std::make_move_iterator(empty.end()));
        }
    return UG_SUCCESS;
}

int CUGMem::DeleteCols(int col, int count) {
    if (col < 0 || count < 0)
        return UG_ERROR;
    size_t c = static_cast<size_t>(col + 1);
    for (auto& row : m_rows)
        if (row && c < row->size()) {
            size_t end = std::min(row->size(), c + static_cast<size_t>(count));
            row->erase(row->begin() + c, row->begin() + end);
        }
    return UG_SUCCESS;
}

void CUGMem::Truncate(int numberCols, long numberRows) {
    // Keeps slot 0 for the heading row plus numberRows rows; a negative count keeps only the
    // headings.
    size_t rows = static_cast<size_t>(std::max(0L, numberRows) + 1);
    if (m_rows.size() > rows)
        m_rows.resize(rows);
    size_t cols = static_cast<size_t>(std::max(0, numberCols) + 1);
    for (auto& row : m_rows)
        if (row && row->size() > cols)
            row->resize(cols);
}

void CUGMem::Empty() {
    m_rows.clear();
}

void CUGMem::SortRows(int col, long count,
                      const std::function<int(const CUGCell*, const CUGCell*)>& compare) {
    if (count < 2)
        return;
    // Pads with null rows so each row in the range has a slot; those sort with a null key.
    if (m_rows.size() < static_cast<size_t>(count) + 1)
        m_rows.resize(static_cast<size_t>(count) + 1);
    // A merge sort of the row handles: every step reads both sides once, so a compare that
    // contradicts itself can misorder rows but never reach outside the range.
    std::vector<std::unique_ptr<Row>> rows(std::make_move_iterator(m_rows.begin() + 1),
                                           std::make_move_iterator(m_rows.begin() + 1 + count));
    std::vector<std::unique_ptr<Row>> buffer(rows.size());
    auto keyOf = [col](const std::unique_ptr<Row>& r) -> const CUGCell* {
        size_t c = static_cast<size_t>(col + 1);
        if (!r || c >= r->size())
            return nullptr;
        return (*r)[c].get();
    };
    // Bottom-up: runs of width 1, 2, 4 and so on are merged pairwise, alternating between rows and
    // buffer.
    for (size_t width = 1; width < rows.size(); width *= 2) {
        for (size_t lo = 0; lo < rows.size(); lo += 2 * width) {
            // The last run may lack its right half: with 5 rows at width 2, lo 4 has mid and hi
            // both 5, so row 4 is copied across alone.
            size_t mid = std::min(lo + width, rows.size());
            size_t hi = std::min(lo + 2 * width, rows.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // Take from the right only when it sorts strictly before: stable.
                if (compare(keyOf(rows[j]), keyOf(rows[i])) < 0)
                    buffer[k++] = std::move(rows[j++]);
                else
                    buffer[k++] = std::move(rows[i++]);
            }
            while (i < mid)
                buffer[k++] = std::move(rows[i++]);
            while (j < hi)
                buffer[k++] = std::move(rows[j++]);
        }
        rows.swap(buffer);
    }
    // Puts the sorted handles back into slots 1..count, so the heading row and the rows after
    // count stay where they were.
    std::move(rows.begin(), rows.end(), m_rows.begin() + 1);
}
