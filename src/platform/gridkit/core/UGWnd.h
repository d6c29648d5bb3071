// What the grid control asks of the window that shows it (CUGView), and of a parent window
// that can make one (CUGViewHost). The windows themselves are the platform's CWnd
// (platform/gdi/Wnd.h); the wx view is platform/gridkit/wx/UGWxView.h.
#pragma once

#include "platform/gdi/Wnd.h"
#include "platform/gridkit/core/UGGdi.h"
#include "platform/ole/OleTypes.h"

#include <string>
#include <vector>

class CUGCtrl;
class CUGDropListType;
class CUGCTDateTimePicker;

// What the control asks of the window that shows it.
class CUGView {
public:
    virtual ~CUGView() = default;
    // The parts were laid out again or the scroll position changed: move the child windows
    // and set the scroll bars from the control's state.
    virtual void OnLayout() = 0;
    // In-place editor over the cell area, at rect (cell-area coordinates).
    virtual void ShowEditor(const RECT& rect, const std::string& text, const CFont* font,
                            short alignment) = 0;
    virtual void HideEditor() = 0;
    virtual std::string GetEditorText() const = 0;
    virtual void SetEditorText(const std::string& text) = 0;
    // Shows the menu at point (client coordinates of part); the chosen command or 0.
    virtual UINT TrackPopupMenu(const CMenu& menu, CWnd* part, POINT point) = 0;
    virtual void ShowDropList(CUGDropListType* type, int col, long row, const RECT& cellRect,
                              const std::vector<std::string>& items, int selected) = 0;
    virtual void ShowCalendar(CUGCTDateTimePicker* type, int col, long row, const RECT& cellRect,
                              DATE date) = 0;
    virtual void CloseDropDowns() = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;
    // The control's own window.
    virtual void InvalidateControl(bool erase) = 0;
    // The cells were scrolled by (dx, dy) pixels (cell-area coordinates; the locked rows and
    // columns above lockedY and left of lockedX stay): the view moves what it has drawn of
    // them and of the headings beside them, and repaints only what came into view. False
    // when it cannot: the caller repaints the cell area and the heading.
    virtual bool ScrollCells(int /*dx*/, int /*dy*/, int /*lockedX*/, int /*lockedY*/) {
        return false;
    }
    // The control is being destroyed: forget it and go.
    virtual void DetachControl() = 0;
};

// A parent window that belongs to a window system makes the window that shows a grid control
// as its child; under any other parent the control runs headless.
class CUGViewHost {
public:
    virtual ~CUGViewHost() = default;
    virtual CUGView* CreateGridView(CUGCtrl& grid, const RECT& rect, UINT nID, DWORD dwStyle) = 0;
};
