// The docking kit draws with the platform's CDC over a wxDC (ellipsis text included).
#pragma once

#include "platform/dockkit/core/BCGPTypes.h"
#include "platform/gdi/wx/WxDC.h"

// The docking kit's older name for it.
using CBCGPWxDC = CWxDC;
