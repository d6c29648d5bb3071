// Stored layout strings of any content decode without harm, and every text without a zero
// byte survives a round trip.
#include "grid/StringCodec.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)DecodeString(text, CODEC_HEX);
    if (std::memchr(data, 0, size) == nullptr) {
        if (DecodeString(EncodeString(text, CODEC_HEX), CODEC_HEX) != text)
            std::abort();
    }
    return 0;
}
