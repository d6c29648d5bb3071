// Plain types and constants of the grid kit: geometry, colours, keys, results, and the codes
// the callers pass for cell properties, cell-type styles, sections and print options.
#pragma once

#include "platform/WinTypes.h"

#include <algorithm>
#include <cstdint>

using COLORREF = std::uint32_t;
using LONG_PTR = std::intptr_t;
using LPCTSTR = const char*;

// Colours are 0x00BBGGRR: red in the low byte.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int px, int py) : POINT{px, py} {}
    CPoint(const POINT& p) : POINT(p) {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int w, int h) : SIZE{w, h} {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool PtInRect(POINT p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    void DeflateRect(int dx, int dy) { left += dx, right -= dx, top += dy, bottom -= dy; }
    // The common part of a and b; empty (all 0) when they do not overlap.
    bool IntersectRect(const RECT& a, const RECT& b) {
        left = std::max(a.left, b.left);
        top = std::max(a.top, b.top);
        right = std::min(a.right, b.right);
        bottom = std::min(a.bottom, b.bottom);
        if (IsRectEmpty()) {
            *this = CRect();
            return false;
        }
        return true;
    }
    bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

inline bool RectsOverlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Results of the kit's operations.
enum : int {
    UG_SUCCESS = 0, // done
    UG_ERROR = 1,   // index or argument out of range
    UG_REFUSED = 2, // refused by one of the grid's notifications
};

constexpr int UG_MAX_COLUMNS = 32000;
// Above this many rows every row takes the default height.
constexpr long UG_MAX_SIZED_ROWS = 64000;

// Cell data types; other values are stored unchanged.
enum : short {
    UGCELLDATA_STRING = 1,
    UGCELLDATA_NUMBER = 2,
    UGCELLDATA_TIME = 4,
    UGCELLDATA_CURRENCY = 5,
};

// Alignment bits.
enum : short {
    UG_ALIGNLEFT = 1,
    UG_ALIGNRIGHT = 2,
    UG_ALIGNCENTER = 4,
    UG_ALIGNTOP = 8,
    UG_ALIGNVCENTER = 16,
    UG_ALIGNBOTTOM = 32,
};

// Border bits: one-pixel lines on the named edges, drawn with the cell's border pen.
enum : short {
    UG_BDR_LTHIN = 1,
    UG_BDR_TTHIN = 2,
    UG_BDR_RTHIN = 4,
    UG_BDR_BTHIN = 8,
};

// Built-in cell types; registered types take the next indices.
enum : int {
    UGCT_NORMAL = 0,
    UGCT_DROPLIST = 1,
    UGCT_CHECKBOX = 2,
    UGCT_ARROW = 3,
};

// Cell-type styles (the cell's "type style").
enum : long {
    UGCT_ARROWRIGHT = 0,
    UGCT_ARROWLEFT = 1,
    UGCT_ARROWDRIGHT = 2,
    UGCT_ARROWDLEFT = 3,
    UGCT_SORTARROWDOWN = 16, // descending
    UGCT_SORTARROWUP = 32,   // ascending
    UGCT_CHECKBOXCHECKMARK = 0x0100,
    UGCT_HIDEBUTTON = 512, // drop list and date picker: the button shows on the current cell only
    UGCT_CHECKBOXCENTER = 0x1000,
};

// Messages of the cell types to OnCellTypeEvent.
enum : long {
    UGCT_CHECKBOXSET = 20,     // parameter: the new state, 1 ticked, 0 clear
    UGCT_DROPLISTSTART = 100,  // parameter: std::string* with the "\n"-ended items, may be changed
    UGCT_DROPLISTSELECT = 101, // parameter: std::string* with the chosen item, may be changed
    UGCT_DATETIMEPICKED = 200, // parameter: UGDateTimePickerNotify*
};

// Parts of the control, for GetDefaultBackColor and the pop-up menu.
enum : int {
    UG_GRID = 1,
    UG_TOPHEADING = 2,
    UG_SIDEHEADING = 3,
    UG_CORNERBUTTON = 4,
};

// Sort flags.
enum : int {
    UG_SORT_ASCENDING = 1,
    UG_SORT_DESCENDING = 2,
};

// Print options.
enum : int {
    UG_PRINT_TOPHEADING = 1,
    UG_PRINT_SIDEHEADING = 2,
    UG_PRINT_LEFTMARGIN = 3,
    UG_PRINT_TOPMARGIN = 4,
    UG_PRINT_RIGHTMARGIN = 5,
    UG_PRINT_BOTTOMMARGIN = 6,
};

// Mouse-message key flags.
enum : UINT {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
};

// Virtual key codes.
enum : UINT {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F2 = 0x71,
    VK_F4 = 0x73,
};

// Window styles the callers pass when they create windows.
enum : DWORD {
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_BORDER = 0x00800000,
};

// Text drawing flags.
enum : UINT {
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_SINGLELINE = 0x0020,
};

// Pen styles.
enum : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_NULL = 5,
};

// Font weights.
enum : int {
    FW_NORMAL = 400,
    FW_BOLD = 700,
};

// System colours, with the classic desktop values so that results do not depend on a theme.
enum : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
};
COLORREF UGGetSysColor(int index);

// Cursor shapes a part asks its window for.
enum : int {
    UG_CURSOR_ARROW = 0,
    UG_CURSOR_SIZEWE = 1,
    UG_CURSOR_SIZENS = 2,
};

// Key state as the message being handled saw it: negative when the key is down (VK_SHIFT,
// VK_CONTROL). The kit sets it from the flags of every mouse and key message it handles.
short GetKeyState(int nVirtKey);
void UGSetKeyState(bool shift, bool control);
