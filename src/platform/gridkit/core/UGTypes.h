// Constants of the grid kit: results, and the codes the callers pass for cell properties,
// cell-type styles, sections and print options. Geometry, colours, keys and draw flags are
// the platform's (platform/gdi), included here for the kit's callers.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Keys.h"
#include "platform/gdi/Wnd.h"

#include <algorithm>
#include <cstdint>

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

// The grid kit's older names for the platform's system colours and message key state.
inline COLORREF UGGetSysColor(int index) {
    return GetSysColor(index);
}
inline void UGSetKeyState(bool shift, bool control) {
    SetMessageKeyState(shift, control);
}

// Cursor shapes a part asks its window for.
enum : int {
    UG_CURSOR_ARROW = IDC_ARROW,
    UG_CURSOR_SIZEWE = IDC_SIZEWE,
    UG_CURSOR_SIZENS = IDC_SIZENS,
};
