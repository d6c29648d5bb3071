// Text trimming and case helpers for 8-bit texts (ASCII rules, as the system's names and
// symbols are).
#pragma once

#include "platform/text/StrHelpers.h"

#include <string>

std::string ToUpper(std::string text);
inline std::string TrimUpper(const std::string& text) {
    return ToUpper(Trim(text));
}

// A double quote never stands in a document attribute value: it travels as "[/034]".
std::string QuotesToMarks(const std::string& text);
// Turns every "[/034]" back into a double quote, searching again from the start after each
// replacement until none is left.
std::string MarksToQuotes(std::string text);
