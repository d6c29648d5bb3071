// Syntax rules shared by the reader and the writer, so that whatever the writer accepts
// reads back the same.
#pragma once

namespace oxkit {

// Name characters: the lenient reader takes letters, digits, "_-.:" and every byte of a
// multibyte character, in any position.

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

// The '>' that ends a document type declaration whose body starts at p: the first one
// outside quotes and outside the internal subset's brackets; null when there is none.
inline const char* FindDoctypeEnd(const char* p, const char* pEnd) {
    int nBrackets = 0;
    char quote = 0;
    for (; p < pEnd; ++p) {
        char c = *p;
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++nBrackets;
        } else if (c == ']') {
            if (nBrackets > 0)
                --nBrackets;
        } else if (c == '>' && nBrackets == 0) {
            return p;
        }
    }
    return nullptr;
}

} // namespace oxkit
