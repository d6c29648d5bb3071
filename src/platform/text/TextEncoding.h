// Telling UTF-8 text from text in the older single-byte encoding, and converting the latter.
#pragma once

#include <string>
#include <string_view>

// Whether the text is well-formed UTF-8 throughout: no stray continuation byte, no sequence cut
// short, no overlong form, no surrogate, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The text in UTF-8: its well-formed UTF-8 sequences as they are, and each byte that starts none
// read as a Windows-1252 character (the five bytes that encoding leaves undefined keep their C1
// control code points).
std::string DecodeUtf8Or1252(std::string_view text);
