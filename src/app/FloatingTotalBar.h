// The "Summary" pane: the fifteen totals of one portfolio's row set (the list and its cells
// are CTotalsPropList's, display/TotalsPropList.h); this adds the docking pane the list
// fills, with a one-pixel frame around it, and repaints the pane once when totals change.
#pragma once

#include "app/Resource.h"
#include "display/TotalsPropList.h"
#include "platform/dockkit/wx/BCGPDockingControlBar.h"

class CFloatingTotalBar : public CBCGPDockingControlBar, public CTotalsPropList {
public:
    CFloatingTotalBar();
    ~CFloatingTotalBar() override;

    int OnCreate() override;
    void AdjustLayout() override;

    // Shows a row set's totals, zeros for none (null): only changed cells take their new
    // value, and the pane is invalidated once when any did.
    void ShowTotals(const CPalGridData* data);
    // How often ShowTotals invalidated the pane.
    int GetInvalidateCount() const { return m_nInvalidates; }

private:
    void OnPaint(wxPaintEvent& event);

    int m_nInvalidates = 0;
};
