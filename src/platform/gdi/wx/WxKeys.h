// wx key codes and mouse state to the platform's virtual keys and MK_ flags, for both kits.
#pragma once

#include "platform/gdi/Keys.h"

#include <wx/event.h>

// The virtual key of a wx key code: navigation and editing keys, F2, F4, letters and digits;
// 0 for keys the kits do not know.
UINT VirtualKeyFromWx(int keyCode);
// MK_SHIFT and MK_CONTROL as a key message saw them.
UINT KeyFlagsFromWx(const wxKeyEvent& event);
// MK_ flags of the buttons and keys down during a mouse message.
UINT MouseFlagsFromWx(const wxMouseEvent& event);
