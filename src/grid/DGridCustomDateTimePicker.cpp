/*
 * With row checking on, a click reaches the kit's picker only if column 0 of its row reads back
 * with text; each click that passes repaints the control.
 */
#include "grid/DGridCustomDateTimePicker.h"

#include "platform/gridkit/core/UGCtrl.h"

bool CDGridCustomDateTimePicker::OnCellClick(int col, long row, bool pressed, RECT* rect,
                                             POINT* point) {
    if (m_bRowCheck) {
        CUGCell first;
        if (!m_ctrl || m_ctrl->ReadCell(0, row, &first) != UG_SUCCESS || first.GetText().empty())
            return false;
    }
    bool result = CUGCTDateTimePicker::OnCellClick(col, row, pressed, rect, point);
    if (m_ctrl)
        m_ctrl->Invalidate(true);
    return result;
}
