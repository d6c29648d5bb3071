/*
 * Translates wx key codes and mouse or key state into the platform's virtual keys and MK_ flags.
 */
#include "platform/gdi/wx/WxKeys.h"

// A numpad key maps to the same virtual key as its main key, so WXK_NUMPAD_LEFT gives VK_LEFT.
UINT VirtualKeyFromWx(int keyCode) {
    switch (keyCode) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return VK_LEFT;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return VK_RIGHT;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return VK_UP;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return VK_DOWN;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return VK_HOME;
    case WXK_END:
    case WXK_NUMPAD_END:
        return VK_END;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return VK_PRIOR;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return VK_NEXT;
    case WXK_TAB:
        return VK_TAB;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return VK_RETURN;
    case WXK_ESCAPE:
        return VK_ESCAPE;
    case WXK_BACK:
        return VK_BACK;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return VK_DELETE;
    case WXK_INSERT:
        return VK_INSERT;
    case WXK_SPACE:
        return VK_SPACE;
    case WXK_F2:
        return VK_F2;
    case WXK_F4:
        return VK_F4;
    default:
        // Only 'A'-'Z' and '0'-'9' equal their virtual keys by value, so they pass through
        // unchanged; a lowercase letter gives 0.
        if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9'))
            return static_cast<UINT>(keyCode);
        return 0;
    }
}

// Alt sets no flag.
UINT KeyFlagsFromWx(const wxKeyEvent& event) {
    return (event.ShiftDown() ? UINT(MK_SHIFT) : 0u) |
           (event.ControlDown() ? UINT(MK_CONTROL) : 0u);
}

// The middle button and Alt are not reported.
UINT MouseFlagsFromWx(const wxMouseEvent& event) {
    UINT flags = 0;
    if (event.LeftIsDown())
        flags |= MK_LBUTTON;
    if (event.RightIsDown())
        flags |= MK_RBUTTON;
    if (event.ShiftDown())
        flags |= MK_SHIFT;
    if (event.ControlDown())
        flags |= MK_CONTROL;
    return flags;
}
