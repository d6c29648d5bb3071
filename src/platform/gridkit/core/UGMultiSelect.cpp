/*
 * Keeps the selection as a list of rectangular blocks given by two corners each; blocks may
 * overlap, and the last block is the one that BeginBlock, ExtendBlock and GetBlockBounds act on.
 * The walk over selected cells works the next cell out afresh from the one passed in: it takes the
 * lowest row and then the lowest column that any block offers at or after that cell, so a cell
 * covered by several blocks comes out only once. The row handlers and ClampTo rewrite the corners
 * so that the blocks stay on their cells.
 */
#include "platform/gridkit/core/UGMultiSelect.h"

#include <climits>

void CUGMultiSelect::BeginBlock(int col, long row) {
    m_blocks.push_back({col, row, col, row});
}

int CUGMultiSelect::ExtendBlock(int col, long row) {
    if (m_blocks.empty())
        return UG_ERROR;
    m_blocks.back().movingCol = col;
    m_blocks.back().movingRow = row;
    return UG_SUCCESS;
}

int CUGMultiSelect::GetBlockBounds(int* left, long* top, int* right, long* bottom) const {
    if (m_blocks.empty())
        return UG_ERROR;
    const Block& b = m_blocks.back();
    *left = b.Left();
    *top = b.Top();
    *right = b.Right();
    *bottom = b.Bottom();
    return UG_SUCCESS;
}

bool CUGMultiSelect::IsSelected(int col, long row) const {
    for (const Block& b : m_blocks)
        if (b.Contains(col, row))
            return true;
    return false;
}

bool CUGMultiSelect::FirstColInRow(long row, int fromCol, int* col) const {
    // The smallest column at or after fromCol among the blocks covering row: blocks over columns
    // 3..5 and 1..2 with fromCol 2 give 2.
    int best = INT_MAX;
    for (const Block& b : m_blocks) {
        if (row < b.Top() || row > b.Bottom())
            continue;
        int c = std::max(fromCol, b.Left());
        if (c <= b.Right())
            best = std::min(best, c);
    }
    if (best == INT_MAX)
        return false;
    *col = best;
    return true;
}

bool CUGMultiSelect::FirstRowFrom(long fromRow, long* row) const {
    long best = LONG_MAX;
    for (const Block& b : m_blocks) {
        long r = std::max(fromRow, b.Top());
        if (r <= b.Bottom())
            best = std::min(best, r);
    }
    if (best == LONG_MAX)
        return false;
    *row = best;
    return true;
}

int CUGMultiSelect::GetFirstSelected(int* col, long* row) const {
    long r;
    int c;
    if (!FirstRowFrom(LONG_MIN, &r) || !FirstColInRow(r, INT_MIN, &c))
        return UG_ERROR;
    *col = c;
    *row = r;
    return UG_SUCCESS;
}

int CUGMultiSelect::GetNextSelected(int* col, long* row) const {
    int c;
    // The guard keeps *col + 1 from overflowing; past the row's last selected cell the walk goes
    // on to the next row that any block reaches.
    if (*col < INT_MAX && FirstColInRow(*row, *col + 1, &c)) {
        *col = c;
        return UG_SUCCESS;
    }
    long r;
    if (*row < LONG_MAX && FirstRowFrom(*row + 1, &r) && FirstColInRow(r, INT_MIN, &c)) {
        *col = c;
        *row = r;
        return UG_SUCCESS;
    }
    return UG_ERROR;
}

void CUGMultiSelect::OnRowsInserted(long row, long count) {
    for (Block& b : m_blocks) {
        // Rows at or after row move down by count, so a block across the insertion point grows:
        // 2..8 with 2 rows inserted at 5 becomes 2..10.
        if (b.fixedRow >= row)
            b.fixedRow += count;
        if (b.movingRow >= row)
            b.movingRow += count;
    }
}

void CUGMultiSelect::OnRowsDeleted(long row, long count) {
    std::vector<Block> kept;
    for (Block b : m_blocks) {
        long top = b.Top(), bottom = b.Bottom();
        // Rows of the block that survive, in the new numbering.
        long newTop = top < row ? top : (top >= row + count ? top - count : row);
        long newBottom = bottom < row ? bottom : (bottom >= row + count ? bottom - count : row - 1);
        if (newBottom < newTop)
            continue;
        // Whichever corner was on top stays on top, so ExtendBlock goes on moving the same edge.
        bool fixedIsTop = b.fixedRow <= b.movingRow;
        b.fixedRow = fixedIsTop ? newTop : newBottom;
        b.movingRow = fixedIsTop ? newBottom : newTop;
        kept.push_back(b);
    }
    m_blocks.swap(kept);
}

void CUGMultiSelect::ClampTo(int numberCols, long numberRows) {
    std::vector<Block> kept;
    for (Block b : m_blocks) {
        // A block that starts beyond the grid has no cells left; the others have their corners
        // pulled in to the last column and row.
        if (b.Left() >= numberCols || b.Top() >= numberRows)
            continue;
        b.fixedCol = std::min(b.fixedCol, numberCols - 1);
        b.movingCol = std::min(b.movingCol, numberCols - 1);
        b.fixedRow = std::min(b.fixedRow, numberRows - 1);
        b.movingRow = std::min(b.movingRow, numberRows - 1);
        kept.push_back(b);
    }
    m_blocks.swap(kept);
}
