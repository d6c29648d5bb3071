// What a portfolio grid needs from the window that owns it: the portfolio document, whose
// edits the grid makes and which tells its owner that it changed, a row set for its tab, the
// worker's wake-up, and the Fields pane. The view implements it; the grid's tests use a fake
// with a document of its own, so the grid runs without a wx document, a worker or a main
// frame.
#pragma once

#include <string>

class CPalData;
class CPalGridData;
class CPortfolioDocument;
struct CPortfolioTab;

class CPFolioGridHost {
public:
    virtual ~CPFolioGridHost() = default;

    // The document whose tab the grid shows: every edit of the rows is one of its
    // operations, and its modified notification marks the document changed.
    virtual CPortfolioDocument& Portfolio() = 0;
    // The tab the grid shows, which has no row set yet, gets its first row: its row set is
    // made (CPortfolioTab::MakeRowSet) and handed to the worker's passes. Null when the rows
    // have nowhere to go (no worker): the tab is left without one.
    virtual CPalGridData* MakeRowSet(CPortfolioTab& tab) = 0;
    // Asks the worker for one more pass; never waits for it.
    virtual void WakeWorker() = 0;
    // The Fields pane shows this row of that row set, or the blank row for null.
    virtual void ShowFieldsRow(CPalData* pRow, CPalGridData* pGridData) = 0;
    // The Fields pane drops any property edit still open.
    virtual void EndPendingFieldEdits() = 0;
    // A typed value was refused and its edit stays open: the user is told why (strWhy). An
    // empty text says the edit ended, so that such a line does not outstay it.
    virtual void ReportEditRefusal(const std::string& /*strWhy*/) {}
};
