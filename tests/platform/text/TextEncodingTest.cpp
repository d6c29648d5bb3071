/*
 * Tests UTF-8 validation, the UTF-8-or-Windows-1252 decoder and ASCII lowercasing. Validation
 * cases put bad sequences behind long ASCII runs, so errors are checked after the fast ASCII path
 * as well as at the start. The decoder must keep well-formed UTF-8 and convert each stray byte.
 */
#include "platform/text/TextEncoding.h"
#include "platform/text/StrHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextEncoding, TellsWellFormedUtf8AcrossTheFastAsciiPath) {
    // Forty bytes is five runs of eight, so each multibyte sequence starts right after whole
    // fast-path chunks.
    const std::string ascii(40, 'a');
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {ascii + "\xC3\xA9" + ascii, true},
        {ascii + "\xF0\x9F\x98\x80", true},
        {ascii + "\xE9" + ascii, false}, // a Windows-1252 byte after eight-byte runs
        {ascii + "\xC3", false},         // cut short at the end
        {"\xC0\xAF", false},             // overlong
        {"\xED\xA0\x80", false},         // surrogate
        {"\xF4\x90\x80\x80", false},     // past U+10FFFF
        {std::string("a\0b", 3), true},  // a NUL is ASCII
    };
    // Streaming c.text names the failing input in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(TextEncoding, DecodesStrayBytesAsWindows1252) {
    // The well-formed pair passes through unchanged, while each lone byte is re-encoded, so one
    // byte can become two or three.
    EXPECT_EQ(DecodeUtf8Or1252("caf\xE9 \x80 \xC3\xA9 \x81"),
              "caf\xC3\xA9 \xE2\x82\xAC \xC3\xA9 \xC2\x81");
    EXPECT_EQ(DecodeUtf8Or1252("plain"), "plain");
}

TEST(StrHelpers, AsciiLowerChangesOnlyAsciiCapitals) {
    EXPECT_EQ(AsciiLower("Print-To"), "print-to");
    // Bytes at or above 0x80 pass through untouched, so only the ASCII "AM" is lowered.
    EXPECT_EQ(AsciiLower("\xC3\x89t\xC3\xA9 AM"), "\xC3\x89t\xC3\xA9 am");
    EXPECT_EQ(AsciiLower(""), "");
}

} // namespace
