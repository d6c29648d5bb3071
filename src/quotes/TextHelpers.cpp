/*
 * Uppercases ASCII letters and swaps double quotes for the "[/034]" mark and back, so that text
 * can sit inside a quoted attribute value.
 */
#include "quotes/TextHelpers.h"

#include <cctype>

std::string ToUpper(std::string text) {
    // Only a to z change; bytes above 127 stay as they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

namespace {
constexpr const char kQuoteMark[] = "[/034]";
constexpr size_t kQuoteMarkLength = sizeof kQuoteMark - 1;
} // namespace

std::string QuotesToMarks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '"')
            out += kQuoteMark;
        else
            out += c;
    }
    return out;
}

std::string MarksToQuotes(std::string text) {
    // The mark holds no quote, so a replacement never forms a new mark.
    for (size_t at = text.find(kQuoteMark); at != std::string::npos; at = text.find(kQuoteMark))
        text = text.substr(0, at) + '"' + text.substr(at + kQuoteMarkLength);
    return text;
}
