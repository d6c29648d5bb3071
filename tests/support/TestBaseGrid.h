// A headless grid on the grid base: a small column set over the field catalogue, rows of
// texts keyed by field id, and a record of the calls the tests look at.
#pragma once

#include "grid/DGridBase.h"
#include "quotes/FieldCatalog.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

class TestBaseGrid : public CDGridBaseEdit {
public:
    // Columns Symbol (locked), Source, Buy Qty, Purchase Date, Name; optional Market Cap and
    // Last Price. Editable: Symbol, Buy Qty, Purchase Date.
    explicit TestBaseGrid(long rows = 20, int width = 640, int height = 420) {
        m_columns.SetCatalog(&catalog);
        m_columns.SetLockedColumns(1);
        for (int id : {1000, 1001, 1004, 1002, 112})
            m_columns.AddColumn(id, nullptr, -1);
        m_columns.AddOptionalColumn(127, nullptr, -1);
        m_columns.AddOptionalColumn(100, &m_fmtBracketRed, -1);
        m_columns.SetColumnCellType(1002, 1);
        for (int id : {1000, 1004, 1002})
            m_columns.SetColumnEditable(id);
        m_columns.ParsePlacement("");
        CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 1);
        SetScrollBarSize(0, 0);
        text.resize(static_cast<size_t>(rows));
        RefillRows();
    }

    void CreateGridFont() override { m_nGridFont = AddFont("Arial", -11, 400); }
    void SortByColumn(int col, int order, bool bFlag) override {
        sorts.push_back({col, order, bFlag});
    }
    void RefillRows() override {
        ++refills;
        SetColumnCount(0);
        m_columns.ApplyToGrid(this);
        SetRowCount(static_cast<long>(text.size()));
    }
    void OnPrepareCell(int col, long row, CUGCell* cell) override {
        if (col >= 0 && row >= 0 && row < static_cast<long>(text.size())) {
            auto& fields = text[static_cast<size_t>(row)];
            auto it = fields.find(GetColumnField(col));
            if (it != fields.end())
                cell->SetText(it->second);
        }
        CDGridBaseEdit::OnPrepareCell(col, row, cell);
    }

    struct Sort {
        int col, order;
        bool flag;
    };
    CFieldCatalog catalog;
    std::vector<std::map<int, std::string>> text;
    std::vector<Sort> sorts;
    int refills = 0;
};

} // namespace testsupport
