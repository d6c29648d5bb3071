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
// The engine's state changed: wParam one of the states below; lParam, for a failing engine,
// the seconds until its program is started again.
constexpr UINT WM_PFOLIO_ENGINESTATE = PWK_WM_USER + 9;
// Reached (again).
constexpr UINT ENGINE_STATE_REACHED = 0;
// Gone after it had answered; the rows keep its last answers.
constexpr UINT ENGINE_STATE_LOST = 1;
// Not reached since the program started: no row has an answer.
constexpr UINT ENGINE_STATE_NOT_REACHED = 2;
// Its program failed at its last starts: started again after a growing pause.
constexpr UINT ENGINE_STATE_FAILING = 3;
