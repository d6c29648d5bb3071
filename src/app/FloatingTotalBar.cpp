#include "app/FloatingTotalBar.h"

#include "app/PaneFrame.h"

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
    if (!data || !UpdateTotals(*data))
        return;
    ++m_nInvalidates;
    if (GetHandle())
        Refresh(true);
}

void CFloatingTotalBar::OnPaint(wxPaintEvent&) {
    PaintListFrame(this, m_wndPropList);
}
