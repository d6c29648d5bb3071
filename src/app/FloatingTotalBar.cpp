#include "app/FloatingTotalBar.h"

#include "app/PaneFrame.h"
#include "portfolio/PalGridData.h"

CFloatingTotalBar::CFloatingTotalBar() {
    Bind(wxEVT_PAINT, &CFloatingTotalBar::OnPaint, this);
}

CFloatingTotalBar::~CFloatingTotalBar() = default;

int CFloatingTotalBar::OnCreate() {
    return CreateList(this) ? 0 : -1;
}

void CFloatingTotalBar::AdjustLayout() {
    PlaceListInPane(this, m_wndPropList);
}

void CFloatingTotalBar::ShowTotals(const CPalGridData* data) {
    // No row set (a new document, a tab without rows): every total reads 0, as an empty row
    // set's do, rather than the figures of the portfolio shown before.
    static const CPalGridData noRows;
    if (!UpdateTotals(data ? *data : noRows))
        return;
    ++m_nInvalidates;
    if (GetHandle())
        Refresh(true);
}

void CFloatingTotalBar::OnPaint(wxPaintEvent&) {
    PaintListFrame(this, m_wndPropList);
}
