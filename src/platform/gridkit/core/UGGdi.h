// The grid kit draws with the platform's drawing objects and device context (platform/gdi).
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gridkit/core/UGTypes.h"
