// Virtual key codes, mouse-message key flags and the key state a message handler sees.
// The wx half maps toolkit keys to these (gdi/wx/WxKeys.h).
#pragma once

#include "platform/WinTypes.h"

// Mouse-message key flags.
enum : UINT {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
};

// Virtual key codes; letters and digits are their upper-case ASCII codes.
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

// Key state as the message being handled saw it: negative when the key is down (VK_SHIFT,
// VK_CONTROL). Window layers set it from the flags of every mouse and key message they hand on.
short GetKeyState(int nVirtKey);
void SetMessageKeyState(bool shift, bool control);
