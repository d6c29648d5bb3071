/*
 * Converts the column layout strings to and from upper-case hexadecimal text with Crypto++
 * filters, and handles the CODEC_HEX mode alone. Encoding decodes its own output once more and
 * returns "" when that does not give back the input.
 */
#include "grid/StringCodec.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>

#include <cstring>

namespace {

// Runs the whole input through a self-contained filter and takes everything out.
std::string RunFilter(CryptoPP::BufferedTransformation& filter, const std::string& input) {
    filter.Put(reinterpret_cast<const CryptoPP::byte*>(input.data()), input.size());
    filter.MessageEnd();
    // After MessageEnd the filter holds all of its output, so MaxRetrievable is the full length to
    // read out.
    std::string output(static_cast<size_t>(filter.MaxRetrievable()), '\0');
    if (!output.empty())
        filter.Get(reinterpret_cast<CryptoPP::byte*>(output.data()), output.size());
    return output;
}

std::string UpToFirstZero(const std::string& bytes) {
    // strnlen stops at the string's size, so text that holds no zero byte is kept whole.
    return std::string(bytes.c_str(), ::strnlen(bytes.c_str(), bytes.size()));
}

std::string HexDecode(const std::string& text) {
    CryptoPP::HexDecoder decoder;
    return UpToFirstZero(RunFilter(decoder, text));
}

} // namespace

std::string EncodeString(std::string strText, int nMode) {
    if (nMode != CODEC_HEX)
        return std::string();
    // No attached sink, upper-case digits, and a group size of 0, so no separators are written.
    CryptoPP::HexEncoder encoder(nullptr, true, 0);
    const std::string encoded = RunFilter(encoder, strText);
    // For example, "a\0b" encodes to "610062", but decoding cuts at the zero byte and gives "a",
    // so the result is "".
    return HexDecode(encoded) == strText ? encoded : std::string();
}

std::string DecodeString(std::string strText, int nMode) {
    if (nMode != CODEC_HEX)
        return std::string();
    return HexDecode(strText);
}
