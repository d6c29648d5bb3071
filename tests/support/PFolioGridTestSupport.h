// A headless portfolio grid with a fake owner: the owner keeps a document, whose edits the grid
// makes, counts the document's modified marks and the worker's wake-ups, makes the tabs' row sets
// and keeps a share of each as the worker does, and plays the Fields pane, which reads the row it
// shows after every pass as the real pane does.
#pragma once

#include "app/DGridPFolio.h"
#include "app/PFolioGridHost.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioDocument.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace testsupport {

class FakeGridHost : public CPFolioGridHost {
public:
    FakeGridHost() {
        document.SetModifiedHandler([this] { ++modified; });
        document.SetRowSetMaker([this](CPortfolioTab& tab) { MakeRowSet(tab); });
    }
    CPortfolioDocument& Portfolio() override { return document; }
    CPalGridData* MakeRowSet(CPortfolioTab& tab) override {
        sets[tab.nGridId] = tab.MakeRowSet(nullptr);
        return tab.pGridData.get();
    }
    void WakeWorker() override { ++wakes; }
    void ShowFieldsRow(CPalData* pRow, CPalGridData*) override {
        ++showCalls;
        shown = pRow;
        ReadShownRow();
    }
    void EndPendingFieldEdits() override { ++endEdits; }
    void ReportEditRefusal(const std::string& strWhy) override { refusal = strWhy; }

    // What the worker does on its next pass: rows marked deleted are freed. Then the pane
    // reads the row it shows, as it does after every pass.
    void Pass() {
        for (auto& entry : sets)
            entry.second->CalculateTotals(nullptr);
        ReadShownRow();
    }
    std::string ReadShownRow() const { return shown ? shown->GetSymbol() : std::string(); }

    CPortfolioDocument document;
    int modified = 0;
    int wakes = 0;
    int showCalls = 0;
    int endEdits = 0;
    CPalData* shown = nullptr;
    // The last refusal line the grid gave ("" once an edit ended).
    std::string refusal;
    // Shares of the row sets, by grid id, as the worker holds them.
    std::map<int, std::shared_ptr<CPalGridData>> sets;
};

// A grid of 1000 x 400 pixels, set up as the view does it.
inline std::unique_ptr<CDGridPFolio> MakeGrid(CPFolioGridHost* host, int nGridId) {
    auto grid = std::make_unique<CDGridPFolio>();
    grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 400), nullptr, 1);
    grid->InitGrid();
    grid->SetOwner(host, nGridId);
    return grid;
}

// Edits a cell through the grid's own edit, as typing into it does (no window, no keys): the
// cell becomes current, an edit opens, its text is set and the edit ends (as Enter ends it, or
// Escape when cancelled). The kit's result.
inline int EditCell(CDGridPFolio& grid, int nFieldId, long row, const std::string& text,
                    bool cancelled = false) {
    const int col = grid.FindFieldColumn(nFieldId);
    grid.GotoCell(col, row);
    const int started = grid.StartEdit(col, row, 0);
    if (started != UG_SUCCESS)
        return started;
    grid.GetEditCtrl()->SetWindowText(text);
    return grid.EndEdit(cancelled);
}

// Adds a row by entering its symbol into the trailing row; the row's data.
inline CPalData* AddSymbol(CDGridPFolio& grid, const std::string& symbol) {
    const long trailing = grid.GetNumberRows() - 1;
    EditCell(grid, FID_SYMBOL, trailing, symbol);
    return grid.GetRowData(trailing);
}

// The headless grid's tests: one grid on a fake owner, made afresh for every test.
struct PFolioGridFixture : ::testing::Test {
    static constexpr int kGridId = 100000;

    FakeGridHost host;
    std::unique_ptr<CDGridPFolio> grid = MakeGrid(&host, kGridId);

    int Col(int field) const { return grid->FindFieldColumn(field); }
};

} // namespace testsupport
