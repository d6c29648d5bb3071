// Stored form of the column layout strings: hexadecimal, two upper-case digits per byte.
#pragma once

#include <string>

constexpr int CODEC_HEX = 1;

// The stored form of the text, or "" for another mode or a text that would not come back
// unchanged (one holding a zero byte).
std::string EncodeString(std::string strText, int nMode);
// The text a stored form holds, up to its first zero byte; "" for another mode.
std::string DecodeString(std::string strText, int nMode);
