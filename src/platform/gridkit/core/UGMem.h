// CUGMem, the in-memory data source (the kit names it after the memory it keeps the cells
// in): the stored cells, by column and row. Heading cells are stored
// too (row -1: column headings, column -1: row headings). Rows are kept sparse: a row holds
// cells only once one is stored in it.
#pragma once

#include "platform/gridkit/core/UGCell.h"

#include <functional>
#include <memory>
#include <vector>

class CUGMem {
public:
    // A copy of the stored cell; UG_ERROR (and a cleared cell) when none is stored.
    int GetCell(int col, long row, CUGCell* cell) const;
    // The stored cell itself, or null.
    const CUGCell* FindCell(int col, long row) const;
    CUGCell* FindCell(int col, long row);
    int SetCell(int col, long row, const CUGCell* cell);
    int DeleteCell(int col, long row);

    // Rows beyond the last stored row need no entry; these keep the stored cells with their
    // rows as rows come and go.
    int InsertRows(long row, long count);
    int DeleteRows(long row, long count);
    int InsertCols(int col, int count);
    int DeleteCols(int col, int count);
    // Forgets every cell of rows >= numberRows and of columns >= numberCols.
    void Truncate(int numberCols, long numberRows);
    // Forgets every stored cell, heading cells included.
    void Empty();

    // Reorders rows 0 .. count - 1 by comparing their cells of column col (null when a row
    // stores none): negative keeps a before b. Stable, and safe with an inconsistent compare.
    void SortRows(int col, long count,
                  const std::function<int(const CUGCell*, const CUGCell*)>& compare);

    long GetStoredRowCount() const { return static_cast<long>(m_rows.size()) - 1; }

private:
    using Row = std::vector<std::unique_ptr<CUGCell>>;
    // m_rows[row + 1]; each row's cells at [col + 1].
    std::vector<std::unique_ptr<Row>> m_rows;
};
