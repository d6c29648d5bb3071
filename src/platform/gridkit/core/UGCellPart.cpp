/*
 * Turns a point in a grid part into a cell click. The cell under the point is found first, then
 * the control's cell-type handler is asked, and then the part's notification, passed as a member
 * pointer, is called with whether the type handled it.
 */
#include "platform/gridkit/core/UGCellPart.h"

#include "platform/gridkit/core/UGCtrl.h"

void CUGCellPart::NotifyClick(CUGCtrl* ctrl, ClickNotice notice, int col, long row, bool pressed,
                              RECT* rect, POINT* point) {
    // The cell type runs before the notification, so the notification can be told whether the type
    // already processed the click.
    const bool processed = ctrl->CellTypeClick(col, row, pressed, rect, point);
    (ctrl->*notice)(col, row, pressed ? 1 : 0, rect, point, processed);
}

void CUGCellPart::ClickCellAt(CUGCtrl* ctrl, ClickNotice notice, CPoint point, bool pressed) {
    int col;
    long row;
    CRect rect;
    // A point outside every cell produces no call at all, neither to the type nor to the
    // notification.
    if (GetCellFromPoint(point.x, point.y, &col, &row, &rect) == UG_SUCCESS)
        NotifyClick(ctrl, notice, col, row, pressed, &rect, &point);
}

void CUGCellPart::DblClickCellAt(CUGCtrl* ctrl, DblClickNotice notice, CPoint point) {
    int col;
    long row;
    CRect rect;
    if (GetCellFromPoint(point.x, point.y, &col, &row, &rect) != UG_SUCCESS)
        return;
    const bool processed = ctrl->CellTypeDblClick(col, row, &rect, &point);
    (ctrl->*notice)(col, row, &rect, &point, processed);
}
