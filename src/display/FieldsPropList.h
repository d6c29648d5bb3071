// The Fields pane's list without its window: 133 cells in eight groups showing every field
// of one portfolio row, a handful of them editable. The cells write a finished edit into the
// row shown and tell the notice window (the view). The pane's window (app/PropListFields)
// derives from this and gives the list its window.
#pragma once

#include "platform/dockkit/core/BCGPPropList.h"
#include "platform/win/MsgTarget.h"

#include <functional>
#include <string>

class CPalData;
class CPalGridData;

class CFieldsPropList {
public:
    static constexpr int GROUP_COUNT = 8;
    static constexpr int CELL_COUNT = 133;
    static constexpr UINT LIST_ID = 2;

    CFieldsPropList();
    virtual ~CFieldsPropList();
    CFieldsPropList(const CFieldsPropList&) = delete;
    CFieldsPropList& operator=(const CFieldsPropList&) = delete;

    // Makes the list's window under pParent (a plain host: none) and builds the cells;
    // false when the window cannot be made.
    bool CreateList(CBCGPWndHost* pParent);
    // Builds the groups and cells; once.
    void BuildProperties();

    void SetNotifyWnd(HWND hWnd) { m_hNotifyWnd = hWnd; }
    HWND GetNotifyWnd() const { return m_hNotifyWnd; }

    // Shows a row (null: the blank row, and no cell takes an edit). pRowSet, when given, is
    // the row set holding the row: its lock covers every read and every write of the row.
    // Showing another row first drops the edits still open; a refresh of the same row leaves
    // a cell being edited alone.
    void ShowRow(CPalData* pRow, CPalGridData* pRowSet = nullptr);
    // Drops every edit still open: the typed text is lost; no row changes, nothing is posted.
    void EndPendingEdits();

    // Called when the user empties the Symbol of the row shown and confirms it: deletes that
    // row (the grid then shows another row here, or none).
    void SetDeleteRowHandler(std::function<void(CPalData*)> handler) {
        m_fnDeleteRow = std::move(handler);
    }

    // Called when a cell refuses a typed value and keeps its edit open (the text says why),
    // and with an empty text when an edit ends.
    void SetRefusalHandler(std::function<void(const std::string&)> handler) {
        m_fnRefusal = std::move(handler);
    }

    CPalData* GetCurrentRow() const { return m_pCurrentRow; }
    CPalGridData* GetCurrentRowSet() const { return m_pCurrentRowSet; }
    CBCGPPropList& GetPropList() { return m_wndPropList; }
    bool IsPropertiesBuilt() const { return m_bPropertiesBuilt; }
    // The cell of a field, or null.
    CBCGPProp* FindCell(int nFieldId) const;

    // ---- For the cells
    void DeleteRow(CPalData* pRow);
    void ReportRefusal(const std::string& strWhy) {
        if (m_fnRefusal)
            m_fnRefusal(strWhy);
    }

protected:
    CPalData* m_pCurrentRow = nullptr;
    CPalGridData* m_pCurrentRowSet = nullptr;
    HWND m_hNotifyWnd = nullptr;
    CBCGPPropList m_wndPropList;
    bool m_bPropertiesBuilt = false;

private:
    std::function<void(CPalData*)> m_fnDeleteRow;
    std::function<void(const std::string&)> m_fnRefusal;
};
