// Any text given to the display-number reader ends with a finite result or 0.0.
#include "quotes/NumberHelpers.h"

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double value = ParseDisplayNumber(text.c_str());
    if (!std::isfinite(value))
        std::abort();
    (void)FormatTrimmedNumber(value);
    return 0;
}
