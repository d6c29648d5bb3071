// Random bytes as a RequestData call to the stand-in engine, answered from the test
// fixture's data folder: the engine must refuse or answer, never crash, and an answer must
// be a well-formed batch of the request's shape.
#include "engine/QuoteEngineCore.h"
#include "platform/engine/wire/BatchCodec.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CQuoteEngineCore core(ENGINE_TEST_DATA);
    static std::mt19937 rng(1);
    std::vector<BYTE> reply;
    std::string why;
    if (size > 0 && data[0] == 0xFF)
        core.SimulateStep(rng, 45400.5);
    if (!core.AnswerPacked(data, size, reply, why))
        return 0;
    SAFEARRAY* request = UnpackBatch(data, size);
    SAFEARRAY* answer = UnpackBatch(reply.data(), reply.size());
    if (!request || !answer || request->rgsabound[1].cElements != answer->rgsabound[1].cElements)
        __builtin_trap();
    // A symbol holding a NUL byte names no file: nothing is answered for it.
    const VARIANT& symbol = request->pvData[1];
    if (symbol.vt == VT_BSTR && BstrToString(symbol.bstrVal).find('\0') != std::string::npos &&
        (reply.size() != size || std::memcmp(reply.data(), data, size) != 0))
        __builtin_trap();
    SafeArrayDestroy(request);
    SafeArrayDestroy(answer);
    return 0;
}
