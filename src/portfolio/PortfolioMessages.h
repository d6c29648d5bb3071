// Window messages between the worker, the panes and the view.
#pragma once

#include "platform/WinTypes.h"

constexpr UINT PWK_WM_USER = 0x0400;
// After every refresh pass, and after an edit in the Fields pane.
constexpr UINT WM_PFOLIO_DATAREADY = PWK_WM_USER + 1;
// A portfolio's any-alert flag flipped: wParam the grid id, lParam the new flag.
constexpr UINT WM_PFOLIO_ALERTCHANGED = PWK_WM_USER + 7;
// An edit in the Fields pane wrote into the current row.
constexpr UINT WM_PFOLIO_ROWEDITED = PWK_WM_USER + 8;
// The engine was found gone (wParam 1) or is reached again (wParam 0).
constexpr UINT WM_PFOLIO_ENGINESTATE = PWK_WM_USER + 9;
