// A frame built the way the program builds its main window on the docking kit: menu bar,
// toolbar with a "Move Row To Tab" drop-down, status bar, two property-list panes ("Fields"
// with groups, numbers, pick lists and a date; "Summary" with totals) tabbed together, and a
// tab window with three tabs with images. Shared by the demo program and the window tests.
#pragma once

#include "platform/dockkit/core/BCGPDateTimeProp.h"
#include "platform/dockkit/core/BCGPPropList.h"
#include "platform/dockkit/wx/BCGPDockingControlBar.h"
#include "platform/dockkit/wx/BCGPFrameWnd.h"
#include "platform/dockkit/wx/BCGPStatusBar.h"
#include "platform/dockkit/wx/BCGPTabWnd.h"
#include "platform/dockkit/wx/BCGPToolBar.h"

#include <string>
#include <vector>

namespace testsupport {

enum : UINT {
    ID_VIEW_SUMMARY = 32779,
    ID_VIEW_FIELDLIST = 32785,
    ID_MOVE_ROW_UP = 32786,
    ID_MOVE_ROW_DOWN = 32787,
    ID_MOVE_ROW_TO_TAB = 32789,
    ID_TABS_PLACEHOLDER = 32794,
    ID_MOVE_ROW_TO_TAB_FIRST = 8192,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_APP_EXIT = 57665,
    IDR_MAINFRAME = 128,
};

// A number shown with two decimals, grouped, right-aligned; an edit that ends is recorded.
class CNumberProp : public CBCGPProp {
public:
    CNumberProp(const std::string& name, double value, bool editable);
    std::string FormatProperty() override;
    void OnDrawValue(CDC* pDC, CRect rect) override;
    bool OnEdit(LPPOINT lptClick) override;
    bool OnEndEdit() override;

    // Edits are refused while this is off (as a pane without a current row does).
    bool m_bAcceptEdits = true;
    // Values written by ended edits, in order.
    std::vector<double> m_written;
    int m_nDrawn = 0;
    CRect m_lastValueRect;

private:
    bool m_bEditing = false;
};

// A docking pane filled by a property list with a one-pixel frame around it.
class CPropPane : public CBCGPDockingControlBar {
public:
    int OnCreate() override;
    void AdjustLayout() override;
    CBCGPPropList m_wndPropList;

protected:
    virtual void BuildProperties() = 0;
};

class CFieldsPane : public CPropPane {
public:
    CNumberProp* m_pQty = nullptr;
    CNumberProp* m_pPrice = nullptr;
    CBCGPProp* m_pSymbol = nullptr;
    CBCGPProp* m_pSide = nullptr;
    CBCGPProp* m_pSource = nullptr;
    CBCGPDateTimeProp* m_pDate = nullptr;

protected:
    void BuildProperties() override;
};

class CSummaryPane : public CPropPane {
public:
    std::vector<CNumberProp*> m_totals;

protected:
    void BuildProperties() override;
};

class CDemoFrame : public CBCGPFrameWnd {
public:
    CDemoFrame();
    int OnCreate() override;
    bool OnShowPopupMenu(CBCGPPopupMenu* pMenuPopup) override;

    CBCGPMenuBar m_wndMenuBar;
    CBCGPToolBar m_wndToolBar;
    CBCGPStatusBar m_wndStatusBar;
    CFieldsPane m_wndFieldList;
    CSummaryPane m_wndTotalBar;
    CBCGPTabWnd* m_pTabs = nullptr;

    // What the frame saw and did, for the tests.
    std::vector<UINT> m_commands;
    std::vector<int> m_tabChanges;
    int m_nPopupsShown = 0;
    int m_nToolbarResets = 0;
    bool m_bRefusePopups = false;

private:
    void OnResetToolbar(wxCommandEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnViewPane(wxCommandEvent& event);
    void OnUpdateViewPane(wxUpdateUIEvent& event);
};

// A strip of n images, each w x h, of simple shapes in distinct colours on magenta.
wxBitmap MakeImageStrip(int n, int w, int h);

} // namespace testsupport
