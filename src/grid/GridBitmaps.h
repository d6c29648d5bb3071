// The grid's small bitmaps (the tick arrows and the alert disc), drawn from their pixel
// tables.
#pragma once

#include "platform/gridkit/core/UGGdi.h"

#ifndef IDB_ARROWUP
#define IDB_ARROWUP 133
#endif
#ifndef IDB_ARROWDOWN
#define IDB_ARROWDOWN 134
#endif
#ifndef IDB_ALERT
#define IDB_ALERT 135
#endif

// Fills bmp with bitmap id; false (bmp untouched) for an unknown id.
bool LoadGridBitmap(UINT id, CBitmap& bmp);
