// A frame that shows the Fields and the Summary pane over real portfolio rows: a small grid
// of the rows (the current row goes to the Fields pane), the worker refreshing them from the
// stand-in engine, and a message target standing in for the view. The demo program shows it;
// the window tests drive it.
#pragma once

#include "app/FloatingTotalBar.h"
#include "app/PropListFields.h"
#include "platform/dockkit/wx/BCGPFrameWnd.h"
#include "platform/gridkit/core/UGCtrl.h"
#include "platform/win/wx/WxMsgTarget.h"
#include "portfolio/PortfolioTab.h"
#include "portfolio/RowInfo.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class CPalData;
class CPalGridData;
class CPalDataThread;

namespace testsupport {

// The rows of one row set, one line each; the current line's row is shown in the Fields pane.
class CRowsGrid : public CUGCtrl {
public:
    enum Column {
        COL_SYMBOL,
        COL_SOURCE,
        COL_QTY,
        COL_PRICE,
        COL_LAST,
        COL_VALUE,
        COL_GAIN,
        COL_COUNT
    };

    CRowsGrid(CPalGridData* pRowSet, CPropListFields* pFields);

    void Setup();
    // The grid's rows again, after one was added or deleted.
    void SetRows(std::vector<CPalData*> rows);
    const std::vector<CPalData*>& GetRows() const { return m_rows; }
    CPalData* GetCurrentRowData() const;
    // The text a cell shows.
    std::string GetCellText(int col, long row);

    void OnPrepareCell(int col, long row, CUGCell* cell) override;
    void OnCurrentRowChanged(long oldRow, long newRow) override;

private:
    CPalGridData* m_pRowSet;
    CPropListFields* m_pFields;
    std::vector<CPalData*> m_rows;
};

struct SDemoRow {
    const char* symbol;
    float quantity;
    double price;
    double date;
};

class CPanesDemoFrame : public CBCGPFrameWnd {
public:
    // With bStartWorker the worker refreshes the rows from the engine (the stand-in engine
    // program is started as the engine link finds it); without, the rows are only edited.
    explicit CPanesDemoFrame(bool bStartWorker);
    ~CPanesDemoFrame() override;

    int OnCreate() override;

    CPropListFields& GetFieldsPane() { return m_wndFieldList; }
    CFloatingTotalBar& GetSummaryPane() { return m_wndTotalBar; }
    CRowsGrid& GetGrid() { return *m_pGrid; }
    CPalGridData* GetRowSet() const { return m_pRowSet; }
    int GetDataReadyCount() const { return m_nDataReady; }
    int GetRowEditedCount() const { return m_nRowEdited; }

    static const std::vector<SDemoRow>& DemoRows();

private:
    // The view's part: the messages of the worker and of the Fields pane.
    void OnMessage(const MSG& msg);
    void DeleteRow(CPalData* pRow);
    void StopWorker();

    bool m_bStartWorker;
    // Goes after the panes: taking a pane out of its dock lays out the frame again, which
    // still holds the grid's window.
    std::unique_ptr<CRowsGrid> m_pGrid;
    CPropListFields m_wndFieldList;
    CFloatingTotalBar m_wndTotalBar;
    CWxMsgTarget m_target;
    CPalDataThread* m_pThread = nullptr;
    CPortfolioTab m_tab;
    CPalGridData* m_pRowSet = nullptr;
    std::deque<CRowInfo> m_links;
    int m_nDataReady = 0;
    int m_nRowEdited = 0;
};

} // namespace testsupport
