// The status bar: a message pane and key indicators (CAP, NUM, SCRL) that follow the keys.
#pragma once

#include "platform/dockkit/wx/BCGPBaseControlBar.h"

#include <wx/statusbr.h>
#include <wx/timer.h>

#include <string>
#include <vector>

class CBCGPStatusBar : public wxStatusBar, public CBCGPBaseControlBar {
public:
    CBCGPStatusBar() = default;
    ~CBCGPStatusBar() override;

    // Becomes the status bar of the frame pParentWnd belongs to.
    bool Create(wxWindow* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id: ID_SEPARATOR is the stretching message pane, the key indicators show
    // their text while their key is on.
    bool SetIndicators(const UINT* lpIDArray, int nIDCount);
    int CommandToIndex(UINT nID) const;
    bool SetPaneText(int nIndex, const std::string& strText);
    std::string GetPaneText(int nIndex) const;
    // The text of an indicator (the string table's; "CAP", "NUM", "SCRL" by default).
    void SetIndicatorText(UINT nID, const std::string& strText);
    // Reads the key states now (otherwise a few times a second).
    void UpdateIndicators();

    wxWindow* GetBarWindow() override { return this; }
    bool IsVisible() const override { return IsShown(); }
    void ShowControlBar(bool bShow, bool bDelay, bool bActivate) override;

private:
    std::string IndicatorText(UINT nID) const;

    std::vector<UINT> m_ids;
    std::vector<std::pair<UINT, std::string>> m_texts;
    wxTimer m_timer;
};
