// The hive text parser on arbitrary input: it must never crash, and whatever it keeps must
// come back unchanged from its own text form.
#include "platform/registry/RegHive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CRegHive hive;
    hive.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = hive.Format();
    CRegHive again;
    if (!again.Parse(text).IsClean() || again.Format() != text)
        std::abort();
    return 0;
}
