// Calendar days between wx and OLE dates, for the kits' calendars.
#pragma once

#include "platform/ole/OleTypes.h"

#include <wx/datetime.h>

// The day of a wx date as an OLE date at midnight.
DATE DateFromWx(const wxDateTime& day);
// The day of an OLE date; today for an invalid date or one before the year 100, which the
// toolkit's calendar cannot show.
wxDateTime WxFromDate(DATE date);
