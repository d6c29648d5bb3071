// Random bytes as a packed batch: unpacking must never crash, and whatever it accepts must
// pack back to exactly the same bytes (the packed form has one spelling per batch).
#include "platform/engine/wire/BatchCodec.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SAFEARRAY* psa = UnpackBatch(data, size);
    if (!psa)
        return 0;
    std::vector<BYTE> again;
    if (FAILED(PackBatch(psa, again)) || again.size() != size ||
        std::memcmp(again.data(), data, size) != 0)
        __builtin_trap();
    SafeArrayDestroy(psa);
    return 0;
}
