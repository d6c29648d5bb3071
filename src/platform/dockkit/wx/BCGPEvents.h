// Notices of the kit's windows, as command events that travel up to the parents:
//   BCGM_PROPERTY_CHANGED     an edit changed a line's value; GetClientData() is the CBCGPProp
//   BCGM_RESETTOOLBAR         a toolbar was set from a resource; GetInt() is its resource id
//   BCGM_CHANGING_ACTIVE_TAB  another tab becomes active; GetInt() is its index
#pragma once

#include <wx/event.h>

wxDECLARE_EVENT(BCGM_PROPERTY_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(BCGM_RESETTOOLBAR, wxCommandEvent);
wxDECLARE_EVENT(BCGM_CHANGING_ACTIVE_TAB, wxCommandEvent);
