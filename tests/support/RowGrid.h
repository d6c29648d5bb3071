// A grid of real portfolio rows on the grid layer: rows read from a generated document,
// given quote values as a refresh pass leaves them, and drawn through FillCell at paint
// time. The window tests, the benchmark and the screenshots use it.
#pragma once

#include "grid/CellTypes.h"
#include "grid/DGridBase.h"
#include "portfolio/PalData.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class CRowGrid : public CDGridBaseEdit {
public:
    // The fields shown by default (Symbol first, locked), then the optional ones.
    static const std::vector<int>& DefaultFields();
    static const std::vector<int>& OptionalFields();

    explicit CRowGrid(std::vector<std::unique_ptr<CPalData>>* rows);

    void CreateGridFont() override;
    void RefillRows() override;
    void OnPrepareCell(int col, long row, CUGCell* cell) override;
    // Stores a typed text in the row (the fields a test edits) and recalculates it.
    bool OnEndCellEdit(int col, long row, CWnd* edit, LPCTSTR text, bool cancelled) override;

    std::vector<std::unique_ptr<CPalData>>* m_pRows;
    CArrowCellType m_arrow;
    CAlertCellType m_alert;
    int m_nArrowIndex = -1;
    int m_nAlertIndex = -1;
    std::vector<std::string> m_endEdits;
};

// The text of a document with one grid of count rows.
std::string MakeRowDocument(int count);
// The rows of a document's first grid, each given quote values as after a refresh.
std::vector<std::unique_ptr<CPalData>> LoadRows(const std::string& document);

} // namespace testsupport
