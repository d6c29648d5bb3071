// The system's command ids as wx ids. wx takes ids below 0x7FFF only, while the system's
// commands lie above (57600 "New", 32779 "Summary"...). Smaller ids stay as they are; each
// larger one gets an id of wx's own for the whole run, so that menus, toolbars and handlers
// that all map through here agree.
#pragma once

#include "platform/WinTypes.h"

// A wx id for menu items, tools and event bindings of a command.
int BCGPToWxId(UINT nID);
// The command of a wx id (as events carry it); an unknown negative id gives 0.
UINT BCGPFromWxId(int id);
// The id a kit window is created with: the id itself when wx takes it, else any id.
int BCGPWindowId(UINT nID);
