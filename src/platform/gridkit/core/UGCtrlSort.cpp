// Sorting rows through the grid's comparison.
#include "platform/gridkit/core/UGCtrl.h"

#include <cstring>

namespace {

// Every data type other than UGCELLDATA_STRING is compared by number.
bool IsNumericType(short type) {
    return type != UGCELLDATA_STRING;
}

} // namespace

// ---- Sorting

bool CUGCtrl::OrderMissingCells(CUGCell*& cell1, CUGCell*& cell2, int flags, int& order) {
    // A missing cell sorts after a present one whatever the direction, because the order is
    // decided here before the descending swap.
    if (!cell1 || !cell2) {
        order = !cell1 && !cell2 ? 0 : !cell1 ? 1 : -1;
        return true;
    }
    // Descending order comes from swapping the operands, so the comparisons below stay ascending.
    if (flags & UG_SORT_DESCENDING)
        std::swap(cell1, cell2);
    return false;
}

int CUGCtrl::OrderTexts(const std::string& a, const std::string& b) {
    // Empty text sorts last, as missing cells do; other text goes by strcmp byte order, mapped to
    // -1, 0 or 1.
    if (a.empty() || b.empty())
        return a.empty() && b.empty() ? 0 : a.empty() ? 1 : -1;
    int r = std::strcmp(a.c_str(), b.c_str());
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CUGCtrl::OrderCellsForSort(CUGCell* cell1, CUGCell* cell2, int flags) {
    int order = 0;
    if (OrderMissingCells(cell1, cell2, flags, order))
        return order;
    // Numbers are compared only when both cells hold numbers; a mix of types falls back to text.
    if (IsNumericType(cell1->GetDataType()) && IsNumericType(cell2->GetDataType()))
        return OrderNumbers(cell1->GetNumber(), cell2->GetNumber());
    return OrderTexts(cell1->GetText(), cell2->GetText());
}

int CUGCtrl::SortRows(int col, int flags) {
    if (col < 0 || col >= m_pGI->m_numberCols)
        return UG_ERROR;
    if (m_edit.IsOpen() && EndEdit(false) != UG_SUCCESS)
        return UG_REFUSED;
    // The column count is checked again because ending the edit can change it.
    if (col >= m_pGI->m_numberCols)
        return UG_ERROR;
    m_pGI->m_dataSource.SortRows(
        col, m_pGI->m_numberRows, [this, flags](const CUGCell* a, const CUGCell* b) {
            return OrderCellsForSort(const_cast<CUGCell*>(a), const_cast<CUGCell*>(b), flags);
        });
    RedrawGrid();
    return UG_SUCCESS;
}
