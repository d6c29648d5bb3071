/*
 * Creates the Fields list's window in the docking pane, insets it one pixel on layout, and frames
 * it on paint.
 */
#include "app/PropListFields.h"

#include "app/PaneFrame.h"

CPropListFields::CPropListFields() {
    Bind(wxEVT_PAINT, &CPropListFields::OnPaint, this);
}

CPropListFields::~CPropListFields() = default;

int CPropListFields::OnCreate() {
    return CreateList(this) ? 0 : -1;
}

void CPropListFields::AdjustLayout() {
    PlaceListInPane(this, m_wndPropList);
}

void CPropListFields::OnPaint(wxPaintEvent&) {
    PaintListFrame(this, m_wndPropList);
}
