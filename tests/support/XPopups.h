// What the X server shows of the program's pop-ups (menus, drop-downs): the mapped windows that
// no window manager frames, read from the server itself, so that a test sees what the user sees
// and not what the toolkit believes.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

namespace testsupport {

// The pop-ups on screen, bottom-most first, in screen coordinates.
std::vector<wxRect> MappedPopups();

} // namespace testsupport
