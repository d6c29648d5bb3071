// Texts shown where the room is bounded (a grid cell, a property's value, a tab's label) are
// cut to a prefix: a text of any length from outside (an engine, a document) must not make
// every paint measure and draw all of it. The stored text stays whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// At most this many bytes of a text are shown in a cell or a property.
constexpr size_t kMaxShownTextBytes = 1024;

// The text itself when it has at most nMaxBytes bytes; else its longest prefix of whole UTF-8
// sequences within nMaxBytes, followed by an ellipsis.
inline std::string ShownText(std::string_view text, size_t nMaxBytes = kMaxShownTextBytes) {
    if (text.size() <= nMaxBytes)
        return std::string(text);
    size_t cut = nMaxBytes;
    // Back to the start of the sequence the cut falls in (continuation bytes are 10xxxxxx).
    for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i)
        --cut;
    std::string shown(text.substr(0, cut));
    shown += "\xE2\x80\xA6"; // U+2026
    return shown;
}

// The text itself when it has at most nMaxChars characters (UTF-8 sequences); else its first
// nMaxChars characters, followed by an ellipsis.
inline std::string ShownChars(std::string_view text, size_t nMaxChars) {
    size_t nChars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (nChars++ == nMaxChars) {
            std::string shown(text.substr(0, i));
            shown += "\xE2\x80\xA6"; // U+2026
            return shown;
        }
    }
    return std::string(text);
}
