// The grid kit draws on screen and on paper with the platform's CDC over a wxDC.
#pragma once

#include "platform/gdi/wx/WxDC.h"
#include "platform/gridkit/core/UGGdi.h"

// The grid kit's older name for it.
using CUGWxDC = CWxDC;
