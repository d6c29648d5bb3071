// The reader's one pass over the parser's own copy of a document (COXParseRun, in
// OXParseRun.cpp): markup, tags, attributes and texts into the parser's tree.
#pragma once

#include <cstddef>

class COXParser;

namespace oxkit {

class CArena;

// The text ends at pBuffer[nLength], where a NUL byte stands; bCutAtNul when the document
// went on after a NUL byte there. Errors go to the parser's callback; false after one.
bool ReadDocument(COXParser& parser, char* pBuffer, size_t nLength, bool bCutAtNul, CArena& arena);

} // namespace oxkit
