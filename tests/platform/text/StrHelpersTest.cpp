/*
 * Tests the text helpers: encoding code points as UTF-8 and trimming blanks. Encoding is checked
 * at the edges between the one-, two-, three- and four-byte forms. Trimming is checked with both
 * the default blank set and an explicit one.
 */
#include "platform/text/StrHelpers.h"

#include <gtest/gtest.h>

namespace {

// The pairs 0x7F/0x80, 0x7FF/0x800 and 0xFFFF/0x10000 sit on each side of a length change, and
// 0x10FFFF is the largest code point that still encodes.
TEST(StrHelpers, EncodesCodePointsAtEveryLengthBoundary) {
    const struct {
        char32_t cp;
        const char* utf8;
    } cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8FromCodePoint(c.cp), c.utf8) << std::hex << static_cast<unsigned>(c.cp);
    // 0x110000 is one past the Unicode range and yields an empty string rather than bytes.
    EXPECT_EQ(Utf8FromCodePoint(0x110000), "") << "beyond Unicode: nothing";
    std::string out = "x";
    // AppendUtf8 adds to the end of the string, so the existing "x" stays in front.
    AppendUtf8(out, 0xE9);
    EXPECT_EQ(out, "x\xC3\xA9");
}

TEST(StrHelpers, TrimsTheGivenBlanksAtBothEndsOnly) {
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(Trim("\v\fab\f"), "ab") << "the C locale's blanks by default";
    EXPECT_EQ(Trim(" \t \n"), "");
    EXPECT_EQ(Trim(""), "");
    // With the set " \t", the leading " \t " is removed, but the trailing "\r" is not in the set,
    // so trimming stops there and leaves "x \r".
    EXPECT_EQ(TrimView(" \t x \r", " \t"), "x \r") << "only the blanks asked for";
    EXPECT_EQ(TrimView("\r\nx", " \t\r\n"), "x");
}

} // namespace
