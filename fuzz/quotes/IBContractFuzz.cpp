// Contract texts of any shape parse into a full text of the form SYMBOL[EXCHANGE,TYPE,CUR].
#include "quotes/BaseQuote.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CIBContract contract = CIBContract::Parse(text);
    const std::string full = contract.GetFullText();
    if (full.empty() || full.back() != ']' || full.find('[') == std::string::npos)
        std::abort();
    return 0;
}
