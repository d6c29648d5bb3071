// Selected blocks of cells. The blocks are kept in a list whose last block is the current
// one; each block spans from its fixed corner (where it began) to its moving corner.
#pragma once

#include "platform/gridkit/core/UGTypes.h"

#include <vector>

class CUGMultiSelect {
public:
    struct Block {
        int fixedCol;
        long fixedRow;
        int movingCol;
        long movingRow;
        int Left() const { return std::min(fixedCol, movingCol); }
        int Right() const { return std::max(fixedCol, movingCol); }
        long Top() const { return std::min(fixedRow, movingRow); }
        long Bottom() const { return std::max(fixedRow, movingRow); }
        bool Contains(int col, long row) const {
            return col >= Left() && col <= Right() && row >= Top() && row <= Bottom();
        }
    };

    void ClearBlocks() { m_blocks.clear(); }
    // Appends a one-cell block; it becomes the current block, the cell its fixed corner.
    void BeginBlock(int col, long row);
    // Moves the current block's moving corner; UG_ERROR without a current block.
    int ExtendBlock(int col, long row);
    // The current block's bounds; UG_ERROR (outputs untouched) without one.
    int GetBlockBounds(int* left, long* top, int* right, long* bottom) const;
    int GetBlockCount() const { return static_cast<int>(m_blocks.size()); }
    const std::vector<Block>& GetBlocks() const { return m_blocks; }
    bool IsSelected(int col, long row) const;

    // The selected cells, each once, row by row and left to right: UG_SUCCESS with a cell,
    // UG_ERROR at the end. The next cell is found from the cell passed in, so walks may nest.
    int GetFirstSelected(int* col, long* row) const;
    int GetNextSelected(int* col, long* row) const;

    // Keeps the blocks on the same cells when rows are inserted or deleted; blocks that lose
    // all their rows go.
    void OnRowsInserted(long row, long count);
    void OnRowsDeleted(long row, long count);
    // Drops the parts of blocks beyond the grid's size.
    void ClampTo(int numberCols, long numberRows);

private:
    bool FirstColInRow(long row, int fromCol, int* col) const;
    bool FirstRowFrom(long fromRow, long* row) const;

    std::vector<Block> m_blocks;
};
