// What the parts of the grid control that show cells share: the cell area (CUGGrid,
// UGGrid.h) and the headings (CUGHeading, UGHeadings.h) find the cell under a point, and a
// click on a cell goes first to the cell's type and then to the control's notification for
// that part, told whether the type handled it.
#pragma once

#include "platform/gridkit/core/UGWnd.h"

class CUGCtrl;

class CUGCellPart : public CWnd {
public:
    // The cell under a point of the part: UG_SUCCESS with its column, row and rectangle,
    // UG_ERROR when the point is on no cell.
    virtual int GetCellFromPoint(int x, int y, int* col, long* row, RECT* rect = nullptr) const = 0;

protected:
    // The control's notifications of a press or release (updn 1 or 0), and of a double click.
    using ClickNotice = void (CUGCtrl::*)(int, long, int, RECT*, POINT*, bool);
    using DblClickNotice = void (CUGCtrl::*)(int, long, RECT*, POINT*, bool);

    static void NotifyClick(CUGCtrl* ctrl, ClickNotice notice, int col, long row, bool pressed,
                            RECT* rect, POINT* point);
    // The same for the cell under point; nothing happens when it is on no cell.
    void ClickCellAt(CUGCtrl* ctrl, ClickNotice notice, CPoint point, bool pressed);
    void DblClickCellAt(CUGCtrl* ctrl, DblClickNotice notice, CPoint point);
};
