// Constants of the docking kit: window placement, bar styles and the framework's bar ids.
// Geometry, drawing, keys, windows and menus are the platform's (platform/gdi).
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Keys.h"
#include "platform/gdi/Wnd.h"
#include "platform/ole/OleTypes.h"

// Window placement flags of SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;

// Control bar styles: where a bar sits and where it may dock.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0200;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;

// Behaviour of a docking pane.
constexpr DWORD CBRS_BCGP_FLOAT = 0x01;
constexpr DWORD CBRS_BCGP_AUTOHIDE = 0x02;
constexpr DWORD CBRS_BCGP_RESIZE = 0x04;
constexpr DWORD CBRS_BCGP_CLOSE = 0x08;
constexpr DWORD CBRS_BCGP_AUTO_ROLLUP = 0x10;
constexpr DWORD dwDefaultBCGDockingBarStyle =
    CBRS_BCGP_FLOAT | CBRS_BCGP_AUTOHIDE | CBRS_BCGP_RESIZE | CBRS_BCGP_CLOSE;
// Tab looks of panes docked together.
constexpr DWORD CBRS_BCGP_REGULAR_TABS = 0x0001;
constexpr DWORD CBRS_BCGP_OUTLOOK_TABS = 0x0002;

// How a pane comes to be docked.
enum BCGP_DOCK_METHOD { DM_UNKNOWN, DM_MOUSE, DM_DBL_CLICK, DM_SHOW, DM_RECT, DM_STANDARD };

constexpr DWORD TBSTYLE_FLAT = 0x0800;

// Control ids of the framework's bars and the status bar's key indicators.
constexpr UINT AFX_IDW_TOOLBAR = 59392;
constexpr UINT AFX_IDW_STATUS_BAR = 59393;
constexpr UINT AFX_IDW_MENUBAR = 59398;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_INDICATOR_CAPS = 59137;
constexpr UINT ID_INDICATOR_NUM = 59138;
constexpr UINT ID_INDICATOR_SCRL = 59139;
