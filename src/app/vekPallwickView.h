// The view: one tab per portfolio in the main frame's client area.
#pragma once

#include "platform/dockkit/core/BCGPPopupMenu.h"
#include "platform/win/MsgTarget.h"

#include <wx/docview.h>

class CvekPallwickView : public wxView {
public:
    CvekPallwickView() = default;

    bool OnCreate(wxDocument* pDoc, long nFlags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool bDeleteWindow) override;
    // The frame's title: the document's name and the program's.
    void OnChangeFilename() override;

    // The target of the worker's and the panes' messages.
    HWND GetSafeHwnd() const { return nullptr; }
    // The "Move Row To Tab" list: the other tabs.
    void FillMoveRowToTabMenu(CBCGPPopupMenu* pMenu);
    void MoveRowToTab(UINT nID);

private:
    wxWindow* m_pWnd = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CvekPallwickView);
};
