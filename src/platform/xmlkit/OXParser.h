// Reads and writes the program's XML documents through an element tree.
//
// The reader is lenient: names in any case, attributes in any order, attribute values taken
// unchanged up to the closing quote (no entity decoded), an unquoted number read as an
// integer attribute. It stops at the first error, reports it through the error callback and
// keeps the tree built up to that point.
//
// The writer produces the program's own text form: no declaration, one element per line,
// three blanks per indentation level, attribute values unchanged in double quotes, lines
// ending with CR LF.
//
// The reading pass is in OXParseRun.cpp, its character and entity handling in OXChars.cpp,
// the writer in OXParserWrite.cpp.
#pragma once

#include "platform/xmlkit/OXParserElement.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// Error callback: (code, message of at most 511 bytes, line, column, context). Lines and
// columns count from 1 (columns in bytes); the result is ignored.
using OXParserErrorCallback = int (*)(int nError, const char* pszMessage, int nLine, int nColumn,
                                      void* pContext);

class COXParser {
public:
    enum ErrorCode {
        ERROR_NULL_BUFFER = 101,
        ERROR_END_OF_BUFFER = 102,
        ERROR_OUT_OF_MEMORY = 103, // also: elements nested deeper than MAX_DEPTH
        ERROR_NO_TOKEN = 104,
        ERROR_ILLEGAL_CHARS = 105,
        ERROR_UNEXPECTED_TOKEN = 106,
        ERROR_MISSING_END_TAG = 107,
        ERROR_BAD_ENTITY = 108,
        ERROR_BAD_INTEGER = 109,
        ERROR_MISSING_END_BRACKET = 110,
        ERROR_UNEXPECTED_END_TAG = 201,
    };

    // Deeper nesting is refused so that no reader of the tree, and no written file (whose
    // indentation grows with the depth), can be blown up by a hostile document.
    static constexpr int MAX_DEPTH = 1024;
    static constexpr size_t MAX_MESSAGE = 511;
    // ParseFile refuses larger files unread: a portfolio of 10,000 rows is about 3 MB, so
    // this is twenty times the largest real document.
    static constexpr size_t MAX_FILE_BYTES = 64u << 20;

    COXParser();
    COXParser(const COXParser&) = delete;
    COXParser& operator=(const COXParser&) = delete;
    ~COXParser();

    // The nameless root; its children are the document's top-level objects.
    COXParserElement* GetRoot() { return &m_root; }
    const COXParserElement* GetRoot() const { return &m_root; }
    // Frees the tree. Objects taken out of it stay valid until they are deleted.
    void Clear();

    void SetErrorCallback(OXParserErrorCallback pfnCallback, void* pContext) {
        m_pfnError = pfnCallback;
        m_pErrorContext = pContext;
    }

    // Each parse starts from an empty tree. True when no error was found. A null buffer is
    // reported as ERROR_NULL_BUFFER.
    bool Parse(const char* pszBuffer);
    bool Parse(const char* pBuffer, size_t nLength);
    // Reads the whole file and parses it. An unreadable file (anything but a regular file,
    // or one over MAX_FILE_BYTES) leaves the tree empty and is not reported: false. Reading
    // stops at a NUL byte, where every document ends in error, so a file of zeros costs
    // one block however large it claims to be.
    bool ParseFile(const std::string& strPath);
    // Parses a text read elsewhere, taking over its buffer (the tree points into it); a NUL
    // byte must stand at pText[nText]. As Parse otherwise.
    bool ParseBuffer(std::unique_ptr<char[]> pText, size_t nText);

    // The text form of the tree. False, leaving strOut empty, when something cannot be
    // written so that it reads back the same: an empty or malformed name, a value holding
    // both kinds of quote or a NUL byte, a comment, CDATA section or processing instruction
    // holding its own end marker, elements nested deeper than MAX_DEPTH.
    bool Write(std::string& strOut) const;
    // Writes the tree to the file, replacing it. False when the root has no children or the
    // tree cannot be written (see Write). The file is replaced as a whole: the text goes to a
    // temporary file in the same folder, is flushed to disk and renamed over the target, which
    // keeps its permissions; on any failure the old file stays as it was and the result is false.
    // *pnError, when given, says why: 0 when written, the errno of the failed file operation,
    // or UNWRITABLE_TREE.
    bool WriteFile(const std::string& strPath, int* pnError = nullptr) const;
    // What WriteFile gives as its error for a tree that cannot be written (or no tree).
    static constexpr int UNWRITABLE_TREE = -1;

    // The fixed text of an error code; "Unknown Error" for any other code.
    static const char* GetErrorText(int nError);

private:
    friend class COXParseRun;
    void ReportError(int nError, std::string_view message, int nLine, int nColumn);
    // Parses text the parser takes over; a NUL byte stands at pText[nText].
    bool ParseText(std::unique_ptr<char[]> pText, size_t nText, bool bCutAtNul);

    COXParserElement m_root;
    oxkit::CArena* m_pArena = nullptr; // the parsed tree's memory
    OXParserErrorCallback m_pfnError = nullptr;
    void* m_pErrorContext = nullptr;
};
