// One home for the small text helpers every layer needs: a code point as UTF-8, trimming and
// lower case.
// Texts are UTF-8 std::string throughout; blanks are ASCII.
#pragma once

#include <string>
#include <string_view>

// What std::isspace counts as blank in the C locale.
constexpr std::string_view kBlanks = " \t\n\v\f\r";

// Appends the UTF-8 form of a code point; one beyond U+10FFFF appends nothing.
void AppendUtf8(std::string& out, char32_t cp);
std::string Utf8FromCodePoint(char32_t cp);

// The text without the given blanks at either end.
std::string_view TrimView(std::string_view text, std::string_view blanks = kBlanks);
inline std::string Trim(std::string_view text, std::string_view blanks = kBlanks) {
    return std::string(TrimView(text, blanks));
}

// The text with the ASCII capitals A to Z made small; every other byte as it is.
std::string AsciiLower(std::string_view text);
