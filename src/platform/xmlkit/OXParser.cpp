#include "platform/xmlkit/OXParser.h"

#include "platform/file/FileIO.h"
#include "platform/xmlkit/OXArena.h"
#include "platform/xmlkit/OXParseRun.h"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>

COXParser::COXParser() {
    m_root.m_bRoot = true;
}

COXParser::~COXParser() {
    Clear();
}

void COXParser::Clear() {
    m_root.RemoveAll();
    if (m_pArena != nullptr) {
        m_pArena->Release();
        m_pArena = nullptr;
    }
}

void COXParser::ReportError(int nError, std::string_view message, int nLine, int nColumn) {
    if (m_pfnError == nullptr)
        return;
    char szMessage[MAX_MESSAGE + 1];
    size_t n = message.size() < MAX_MESSAGE ? message.size() : MAX_MESSAGE;
    // Cut at a character boundary, not inside a multibyte character.
    if (n < message.size()) {
        while (n > 0 && (static_cast<unsigned char>(message[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(szMessage, message.data(), n);
    szMessage[n] = '\0';
    m_pfnError(nError, szMessage, nLine, nColumn, m_pErrorContext);
}

bool COXParser::Parse(const char* pszBuffer) {
    if (pszBuffer == nullptr)
        return Parse(nullptr, 0);
    return Parse(pszBuffer, std::strlen(pszBuffer));
}

bool COXParser::Parse(const char* pBuffer, size_t nLength) {
    Clear();
    if (pBuffer == nullptr) {
        ReportError(ERROR_NULL_BUFFER, "No buffer to parse", 0, 0);
        return false;
    }
    // A NUL byte ends what can be read; reaching it is reported as an illegal character.
    // Nothing after it is needed.
    const void* pNul = std::memchr(pBuffer, '\0', nLength);
    const size_t nText =
        pNul != nullptr ? static_cast<size_t>(static_cast<const char*>(pNul) - pBuffer) : nLength;
    std::unique_ptr<char[]> pText;
    try {
        pText = std::make_unique_for_overwrite<char[]>(nText + 1);
    } catch (const std::bad_alloc&) {
        ReportError(ERROR_OUT_OF_MEMORY, "Not enough memory for the document", 1, 1);
        return false;
    }
    if (nText > 0)
        std::memcpy(pText.get(), pBuffer, nText);
    pText[nText] = '\0';
    return ParseText(std::move(pText), nText, pNul != nullptr);
}

bool COXParser::ParseText(std::unique_ptr<char[]> pText, size_t nText, bool bCutAtNul) {
    char* pBuffer = pText.get();
    try {
        m_pArena = oxkit::CArena::Create();
    } catch (const std::bad_alloc&) {
        ReportError(ERROR_OUT_OF_MEMORY, "Not enough memory for the document", 1, 1);
        return false;
    }
    m_pArena->AdoptDocument(std::move(pText));
    return oxkit::ReadDocument(*this, pBuffer, nText, bCutAtNul, *m_pArena);
}

bool COXParser::ParseFile(const std::string& strPath) {
    Clear();
    pwkfile::SFileBuffer text;
    // Read once into the buffer the tree will point into. The parse fails at the first NUL
    // whatever follows it, so the read stops there; what comes before it still decides which
    // error is reported.
    if (pwkfile::ReadWholeFile(strPath, text, MAX_FILE_BYTES, nullptr, true) != 0)
        return false;
    return ParseText(std::move(text.pData), text.nSize, text.bCutAtNul);
}

bool COXParser::ParseBuffer(std::unique_ptr<char[]> pText, size_t nText) {
    Clear();
    if (!pText) {
        ReportError(ERROR_NULL_BUFFER, "No buffer to parse", 0, 0);
        return false;
    }
    // A NUL byte ends what can be read; reaching it is reported as an illegal character.
    const void* pNul = std::memchr(pText.get(), '\0', nText);
    if (pNul != nullptr)
        nText = static_cast<size_t>(static_cast<const char*>(pNul) - pText.get());
    return ParseText(std::move(pText), nText, pNul != nullptr);
}

const char* COXParser::GetErrorText(int nError) {
    switch (nError) {
    case ERROR_NULL_BUFFER:
        return "NULL buffer passed in";
    case ERROR_END_OF_BUFFER:
        return "Unexpected end of buffer";
    case ERROR_OUT_OF_MEMORY:
        return "Out of memory";
    case ERROR_NO_TOKEN:
        return "Unable to retrieve a token";
    case ERROR_ILLEGAL_CHARS:
        return "Illegal characters encountered in token";
    case ERROR_UNEXPECTED_TOKEN:
        return "Unexpected token type";
    case ERROR_MISSING_END_TAG:
        return "Missing end tag";
    case ERROR_BAD_ENTITY:
        return "Bad entity string";
    case ERROR_BAD_INTEGER:
        return "Bad integer value";
    case ERROR_MISSING_END_BRACKET:
        return "Missing end bracket in tag";
    case ERROR_UNEXPECTED_END_TAG:
        return "Unexpected end tag";
    default:
        return "Unknown Error";
    }
}
