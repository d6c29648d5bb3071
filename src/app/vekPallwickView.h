// The one view of the document: a tab window holding one portfolio grid per tab of the
// document (portfolio/PortfolioDocument owns the tabs, their rows and order). It creates and
// deletes the grids and gives each tab its id, adds and renames tabs, routes the row commands
// to the active tab's grid, prints that grid, and handles the worker's and the Fields pane's
// posted messages. New and Open rebuild its grids (vekPallwickDoc.h).
//
// wx's document manager would make a new view for every document; this program keeps one
// view, and with it the grid-id counter, for its whole run (vekPallwickDocManager.h), so a
// new grid never meets the row set of an old one.
#pragma once

#include "app/PFolioGridHost.h"
#include "platform/WinTypes.h"
#include "platform/win/MsgTarget.h"
#include "platform/win/wx/WxMsgTarget.h"

#include "platform/dockkit/wx/BCGPTabWnd.h"

#include <wx/docview.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CBCGPPopupMenu;
class CDGridPFolio;
class CPalDataThread;
class CvekPallwickDoc;
class COXParserElement;
class CPortfolioDocument;
struct CPortfolioTab;

// What the view needs from the frame and panes around it. The view fills these in itself when
// it is created in the program's main window (OnCreate); in any other frame they stay empty
// unless set through Links (as tests do), and an empty one is skipped.
struct CViewLinks {
    // The Summary pane shows a row set's totals (zeros for null).
    std::function<void(CPalGridData*)> showTotals;
    // The Fields pane shows a row of a row set, or its blank row for null.
    std::function<void(CPalData*, CPalGridData*)> showFieldsRow;
    // The Fields pane drops a property edit still open.
    std::function<void()> endFieldEdits;
    // The main window's icon: the alert form or the normal one.
    std::function<void(bool)> setAlertIcon;
    // The status bar's message pane.
    std::function<void(const std::string&)> showStatus;
};

class CvekPallwickView : public wxView, public CPFolioGridHost {
public:
    static constexpr int FIRST_GRID_ID = 100000;
    static constexpr int GRID_ID_STEP = 100000;
    // Tab image 0 marks a portfolio with an alert.
    static constexpr UINT ALERT_IMAGE = 0;
    static constexpr UINT NO_IMAGE = static_cast<UINT>(-1);

    CvekPallwickView();
    ~CvekPallwickView() override;

    // ---- wx view.
    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC* dc) override;
    void OnChangeFilename() override;
    // Null without a tab: there is nothing to print.
    wxPrintout* OnCreatePrintout() override;

    // ---- Links set by the application at start-up.
    void SetWorker(CPalDataThread* pWorker) { m_pWorker = pWorker; }
    CPalDataThread* GetWorker() const { return m_pWorker; }
    CViewLinks& Links() { return m_links; }
    // The target of the worker's and the Fields pane's posted messages.
    HWND GetSafeHwnd() const;
    wxWindow* GetWindow() const { return m_pWnd; }
    CBCGPTabWnd& GetTabWnd() const { return *m_pTabs; }

    // ---- The document's operations.
    bool ResetDocument();
    // The document (portfolio/PortfolioDocument) reads and writes the file and owns the tabs;
    // the view makes a grid for each of its tabs.
    // Before a document is read: the alert icon goes.
    void BeginOpenDocument();
    // A document that gave nothing to read: its tabs are gone.
    void DiscardTabs();
    // The tabs of the document just read, made from the file it read; the document is
    // unmodified then.
    void ShowDocument();

    // ---- Tabs and row commands.
    CDGridPFolio* AddPortfolioTab(const std::string& strTitle);
    void OnAddTab();
    void OnRenameTab();
    // The active tab gets the label (what the Rename Tab dialog does on OK).
    void RenameActiveTab(const std::string& strLabel);
    void OnEditCopy();
    void OnMoveRowUp();
    void OnMoveRowDown();
    void OnMoveRowToNextTab();
    bool CanMoveRowUp() const;
    bool CanMoveRowDown() const;
    bool CanMoveRowToNextTab() const;
    bool FillMoveRowToTabMenu(CBCGPPopupMenu* pMenu);
    // The labels and command ids the Move Row To Tab drop-down lists.
    std::vector<std::pair<UINT, std::string>> GetMoveRowToTabItems() const;
    void MoveRowToTab(UINT nID);
    void DeleteCurrentRow();
    // Deletes the row that shows the data, in whichever tab holds it.
    void DeleteRowOf(CPalData* pRow);

    // ---- Posted messages.
    LRESULT OnDataReady(WPARAM wParam, LPARAM lParam);
    LRESULT OnAlertChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnRowEdited(WPARAM wParam, LPARAM lParam);
    // The worker found the engine gone, failing or reached again (ENGINE_STATE_...).
    LRESULT OnEngineState(WPARAM wParam, LPARAM lParam);
    // The status bar's text for that state.
    static std::string EngineStateText(WPARAM wParam, LPARAM lParam);
    void OnChangingActiveTab(int nTab);

    // ---- Printing of the active tab's grid.
    // A preview modal to the program, so the grid it shows stays while it is open.
    void OnFilePrintPreview();

    // ---- Queries.
    int GetTabCount() const;
    int GetActiveTab() const;
    std::string GetTabLabel(int nTab) const;
    UINT GetTabImage(int nTab) const;
    // A tab's grid, made now when the tab has not been shown yet.
    CDGridPFolio* GetGrid(int nTab) const;
    // A tab's grid id, without making its grid; 0 when there is no such tab.
    int GetTabGridId(int nTab) const;
    // Whether a tab's grid has been made (its tab shown, or its grid asked for).
    bool IsTabGridMade(int nTab) const;
    CDGridPFolio* GetActiveGrid() const;
    int GetNextGridId() const { return m_nNextGridId; }
    bool IsAlertIconShown() const { return m_bAlertIcon; }
    CvekPallwickDoc* GetPwkDocument() const;

    // The document changed and must be saved.
    void MarkDocumentModified();

    // ---- What a grid needs from its view.
    // The document's tabs: the program's document's, or the view's own without one.
    CPortfolioDocument& Portfolio() override;
    CPalGridData* MakeRowSet(CPortfolioTab& tab) override;
    void WakeWorker() override;
    void ShowFieldsRow(CPalData* pRow, CPalGridData* pGridData) override;
    void EndPendingFieldEdits() override;
    // The grids' and the Fields pane's refusals, in the status bar until the edit ends.
    void ReportEditRefusal(const std::string& strWhy) override;

    int m_nNextGridId = FIRST_GRID_ID;
    bool m_bPrinting = false;
    int m_nPrintPage = 0;

private:
    // Every tab goes, every grid is deleted; their row sets leave the worker's passes. At the
    // view's end the panes and the worker may be gone already and are not touched.
    void RemoveAllGrids(bool bClosing = false);
    // New and Open build the new document's tabs between these two. The tab window is hidden
    // and frozen meanwhile, so nothing is laid out or painted until it shows the new tabs; the
    // old tabs stay until then, so the tab window never stands empty (its tab strip would
    // be destroyed and made anew).
    void BeginRebuild();
    void EndRebuild();
    // The next grid id; a grid id is never given twice in a run.
    int TakeGridId();
    // A grid window, hidden, made for a tab; null when it cannot be made.
    std::unique_ptr<CDGridPFolio> CreateGridWindow();
    // The grid shows the tab and joins the view's grids.
    CDGridPFolio* KeepGrid(std::unique_ptr<CDGridPFolio> grid, CPortfolioTab& tab);
    // A tab of the document shown with its grid made now; false when it cannot be made.
    bool ShowTabNow(CPortfolioTab& tab);
    // A tab of the document whose grid is made when the tab is first shown or its grid is
    // asked for; until then the document's tab holds its rows, order and layout.
    void AddDeferredTab(const CPortfolioTab& tab);
    // The grid of a deferred tab, made now; its window, or null when the tab is gone or its
    // grid cannot be made now (the tab then stays deferred).
    wxWindow* MakeDeferredGrid(int nGridId);
    // A tab that goes: its row set leaves the worker's passes.
    void RetireTab(const CPortfolioTab& tab);
    // Handles the messages posted to the view.
    void OnPostedMessage(const MSG& msg);
    // The view's commands, as the frame and the document manager pass them on.
    void BindCommands();
    void SetAlertIcon(bool bAlert);
    // The window icon follows the tabs: the alert form while any tab shows its marker.
    void UpdateAlertIcon();
    void OnSize(wxSizeEvent& event);
    void ShowTotals(CDGridPFolio* pGrid);

    // The frame may destroy these first, at program end.
    wxWeakRef<wxWindow> m_pWnd;
    wxWeakRef<CBCGPTabWnd> m_pTabs;
    // The grid windows, one per tab shown so far.
    std::vector<std::unique_ptr<CDGridPFolio>> m_lstGrids;
    // A page of the tab window: the tab it shows, and its grid, or null for the stand-in page
    // of a tab not shown yet.
    struct SPage {
        int nGridId = 0;
        CDGridPFolio* pGrid = nullptr;
    };
    // The pages by their window, and each tab's page by its grid id (null while a tab not shown
    // yet is being added): finding a tab's grid or an alert's tab costs nothing however many
    // tabs there are.
    std::unordered_map<const wxWindow*, SPage> m_pages;
    std::unordered_map<int, wxWindow*> m_pageOfTab;
    std::unique_ptr<CWxMsgTarget> m_pTarget;
    std::unique_ptr<CPortfolioDocument> m_pOwnPortfolio;
    CPalDataThread* m_pWorker = nullptr;
    CViewLinks m_links;
    bool m_bAlertIcon = false;
    // The status bar tells of a refused edit.
    bool m_bRefusalShown = false;
    // Between BeginRebuild and EndRebuild: the old document's grids, still in their tabs, and
    // whether the keyboard was in the tab window. Tab changes meanwhile do not reach the panes.
    bool m_bRebuilding = false;
    std::vector<std::unique_ptr<CDGridPFolio>> m_lstOldGrids;
    int m_nOldTabs = 0;
    bool m_bHadFocus = false;

    wxDECLARE_DYNAMIC_CLASS(CvekPallwickView);
};
