// Bus helpers shared by the engine connection and the notice subscriber (internal).
#pragma once

#include <gio/gio.h>

#include <string>

// A private connection to the session bus, or nullptr when there is none. Private, so that
// closing it (or the bus going away) never ends the process, as the shared one would.
GDBusConnection* OpenEngineSessionBus();

// The unique name owning the engine's bus name; false when it has no owner.
bool GetEngineNameOwner(GDBusConnection* pBus, std::string& strOwner);
