// The reader's handling of characters: blanks, entity and character references, integer
// values, and names and bytes as its error messages show them (OXChars.cpp).
#pragma once

#include <string>
#include <string_view>

namespace oxkit {

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Decodes one character reference body ("#65", "#x41") or named entity ("amp") onto out;
// false when it is neither.
bool DecodeEntity(std::string_view body, std::string& out);

// A decimal integer with an optional sign that fits an int.
bool ParseInt(std::string_view text, int& nValue);

// A name in quotes, cut after its first 64 bytes.
std::string QuotedName(std::string_view name);
std::string QuotedName(const char* a, const char* b);
// A character in quotes, or "byte 0x.." for a control or non-ASCII byte.
std::string QuotedChar(char c);

} // namespace oxkit
