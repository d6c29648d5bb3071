// Name characters shared by the reader and the writer, so that whatever the writer accepts
// as a name reads back as that name. The lenient reader takes letters, digits, "_-.:" and
// every byte of a multibyte character, in any position.
#pragma once

namespace oxkit {

struct CNameTable {
    bool bName[256] = {};
    constexpr CNameTable() {
        for (int c = 0; c < 256; ++c) {
            bName[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.' || c == ':' || c >= 0x80;
        }
    }
};
inline constexpr CNameTable g_nameTable;

inline bool IsNameChar(char c) {
    return g_nameTable.bName[static_cast<unsigned char>(c)];
}

} // namespace oxkit
