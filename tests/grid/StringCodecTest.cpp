/*
 * Tests the hex codec that stores layout strings. Encoding writes each byte as two upper-case hex
 * digits, and text holding a zero byte encodes to nothing. Decoding accepts lower case, skips
 * stray characters and stops at a zero byte. Modes other than CODEC_HEX give empty strings both
 * ways.
 */
#include "grid/StringCodec.h"

#include <gtest/gtest.h>

TEST(StringCodec, HexRoundTrip) {
    struct Case {
        std::string text, stored;
    } cases[] = {{"", ""},
                 {"X1", "5831"},
                 {",", "2C"},
                 {"\xff\x80", "FF80"},
                 {"0,1,2,-1;80,120", "302C312C322C2D313B38302C313230"}};
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeString(c.text, CODEC_HEX), c.stored) << c.text;
        EXPECT_EQ(DecodeString(c.stored, CODEC_HEX), c.text) << c.stored;
    }
    // 5000 bytes check that long text survives the round trip intact.
    const std::string longText(5000, 'q');
    EXPECT_EQ(DecodeString(EncodeString(longText, CODEC_HEX), CODEC_HEX), longText);
}

TEST(StringCodec, DecodingIsLenient) {
    EXPECT_EQ(DecodeString("2c", CODEC_HEX), ",");
    EXPECT_EQ(DecodeString("410042", CODEC_HEX), "A") << "a zero byte ends the text";
    // Whatever the decoder makes of stray characters is returned; no crash, no throw.
    EXPECT_NO_THROW(DecodeString("zz4\n1 ", CODEC_HEX));
    EXPECT_EQ(DecodeString("4 1", CODEC_HEX), "A");
}

TEST(StringCodec, ZeroBytesCannotBeStored) {
    // The whole string is refused, not just the part after the zero byte.
    EXPECT_EQ(EncodeString(std::string("A\0B", 3), CODEC_HEX), "");
}

TEST(StringCodec, OtherModesGiveNothing) {
    for (int mode : {0, 2, -1, 100}) {
        EXPECT_EQ(EncodeString("X1", mode), "") << mode;
        EXPECT_EQ(DecodeString("5831", mode), "") << mode;
    }
}
