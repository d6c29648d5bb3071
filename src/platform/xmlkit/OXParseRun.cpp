/*
 * Builds the parser's element tree from a NUL-ended copy of the document in a single forward pass.
 * ReadDocument creates a COXParseRun, and its Run loop hands each position either to ReadMarkup or
 * to ReadText. ReadMarkup then branches to comments, CDATA sections, processing instructions, the
 * document type, end tags, or start tags with their attributes. All readers share three pieces of
 * state that must move together: the cursor m_p, the current element m_pCurrent, and the stack of
 * start-tag positions m_openTags. A start tag pushes and descends; an end tag pops and climbs. The
 * first error is reported with a line and column and ends the pass, and an allocation failure
 * anywhere in it is caught in Run.
 */
#include "platform/xmlkit/OXParseRun.h"

#include "platform/xmlkit/OXArena.h"
#include "platform/xmlkit/OXChars.h"
#include "platform/xmlkit/OXParser.h"
#include "platform/xmlkit/OXSyntax.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

using oxkit::IsBlank;
using oxkit::IsNameChar;
using oxkit::QuotedChar;
using oxkit::QuotedName;

// One pass over the parser's own copy of the document. The open elements are the chain from
// the current element up to the root, so nesting costs no stack; every construct is scanned
// once, so the work is linear in the input. Names, values and texts that need no change
// stay where they are in the copy; the objects are taken from the parser's arena.
class COXParseRun {
public:
    // The text ends at pBuffer[nLength], where a NUL byte stands; bCutAtNul when the
    // document went on after a NUL byte there.
    COXParseRun(COXParser& parser, char* pBuffer, size_t nLength, bool bCutAtNul,
                oxkit::CArena& arena)
        : m_parser(parser), m_arena(arena), m_pBuffer(pBuffer), m_pBegin(pBuffer),
          m_pEnd(pBuffer + nLength), m_bCutAtNul(bCutAtNul), m_pCurrent(&parser.m_root) {
        // The cursor starts at the first byte; Run may move it past a byte order mark before
        // reading.
        m_p = m_pBegin;
    }

    bool Run() {
        // A UTF-8 byte order mark is skipped, so it is not read as text. Columns on the first line
        // still count its three bytes, because Position counts from m_pBegin.
        if (m_pEnd - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        try {
            while (m_p < m_pEnd) {
                // Every reader either returns false or leaves m_p further on than it found it, so
                // the loop ends.
                if (!(*m_p == '<' ? ReadMarkup() : ReadText()))
                    return false;
            }
            // The NUL check comes before the open-element check. A document cut short by a NUL
            // usually also leaves elements open, and the NUL is the cause worth reporting.
            if (m_bCutAtNul)
                return Fail(COXParser::ERROR_ILLEGAL_CHARS, m_pEnd, "NUL byte in the document");
            // m_pCurrent is below the root only after a start tag pushed onto m_openTags, so
            // back() exists here.
            if (m_pCurrent != &m_parser.m_root) {
                return Fail(COXParser::ERROR_MISSING_END_TAG, m_pEnd,
                            "Element " + QuotedName(m_pCurrent->GetName()) + " opened on line " +
                                std::to_string(LineOf(m_openTags.back())) + " is not closed");
            }
        } catch (const std::bad_alloc&) {
            // Reported without allocating anything more.
            int nLine = 0, nColumn = 0;
            // Position only reads the buffer and cannot throw again. The message is a literal that
            // ReportError copies into a fixed buffer.
            Position(m_p, nLine, nColumn);
            m_parser.ReportError(COXParser::ERROR_OUT_OF_MEMORY,
                                 "Not enough memory for the document", nLine, nColumn);
            return false;
        }
        return true;
    }

private:
    void Position(const char* pAt, int& nLine, int& nColumn) const {
        long long line = 1;
        const char* pLineStart = m_pBegin;
        // The byte at m_pEnd is a NUL, so p[1] is always there to look at.
        for (const char* p = m_pBegin; p < pAt; ++p) {
            if (*p == '\n' || (*p == '\r' && p[1] != '\n')) {
                ++line;
                pLineStart = p + 1;
            }
        }
        // Columns are counted in bytes from the start of the line, so a multibyte character counts
        // more than once.
        long long column = pAt - pLineStart + 1;
        // Both values are clamped to INT_MAX so that a huge document cannot overflow the
        // callback's int arguments.
        nLine = static_cast<int>(line > INT_MAX ? INT_MAX : line);
        nColumn = static_cast<int>(column > INT_MAX ? INT_MAX : column);
    }
    int LineOf(const char* pAt) const {
        int nLine = 0, nColumn = 0;
        Position(pAt, nLine, nColumn);
        return nLine;
    }

    // Always returns false, so a reader can end with return Fail(...).
    bool Fail(int nError, const char* pAt, const std::string& strMessage) {
        int nLine = 0, nColumn = 0;
        Position(pAt, nLine, nColumn);
        m_parser.ReportError(nError, strMessage, nLine, nColumn);
        return false;
    }

    // The input ran out inside a construct; a NUL byte that cut it short is the real cause.
    bool FailEnd(const std::string& strInside) {
        if (m_bCutAtNul)
            return Fail(COXParser::ERROR_ILLEGAL_CHARS, m_pEnd, "NUL byte in " + strInside);
        return Fail(COXParser::ERROR_END_OF_BUFFER, m_pEnd,
                    "The document ends inside " + strInside);
    }

    // The remaining length is checked first, so memcmp never reads past m_pEnd.
    bool StartsWith(const char* p, std::string_view lit) const {
        return static_cast<size_t>(m_pEnd - p) >= lit.size() &&
               std::memcmp(p, lit.data(), lit.size()) == 0;
    }
    // True when what is left of the input is a proper beginning of lit: cut off mid-way.
    bool IsCutPrefix(const char* p, std::string_view lit) const {
        // For example, when the input ends with "<!-": three bytes are left, which is fewer than
        // the four of "<!--", and they match. The tag was therefore cut off, not unknown.
        size_t left = static_cast<size_t>(m_pEnd - p);
        return left < lit.size() && std::memcmp(p, lit.data(), left) == 0;
    }
    // The search never goes past m_pEnd. It returns nullptr when lit does not occur.
    const char* Find(const char* p, std::string_view lit) const {
        std::string_view rest(p, static_cast<size_t>(m_pEnd - p));
        size_t at = rest.find(lit);
        return at == std::string_view::npos ? nullptr : p + at;
    }
    const char* SkipBlanks(const char* p) const {
        while (p < m_pEnd && IsBlank(*p))
            ++p;
        return p;
    }
    const char* ScanName(const char* p) const {
        while (p < m_pEnd && IsNameChar(*p))
            ++p;
        return p;
    }

    // The object is built in arena memory. m_pArena is set so that deleting it later takes the
    // arena path of COXParserObject's destroying delete instead of freeing it as heap memory.
    template <class T, class... Args> T* Make(Args&&... args) {
        T* pObject = new (m_arena.Allocate(sizeof(T))) T(std::forward<Args>(args)...);
        pObject->m_pArena = &m_arena;
        return pObject;
    }

    // The text is given by pointer and length. Nothing is written into the buffer, so it needs no
    // terminating NUL.
    void AddText(int nType, const char* a, const char* b) {
        m_pCurrent->TakeChild(
            Make<COXParserText>(COXParserText::CView{}, nType, a, static_cast<size_t>(b - a)));
    }

    bool ReadText() {
        // A text runs up to the next '<' or to the end of the input.
        const void* pLt = std::memchr(m_p, '<', static_cast<size_t>(m_pEnd - m_p));
        const char* pStop = pLt != nullptr ? static_cast<const char*>(pLt) : m_pEnd;
        const char* a = m_p;
        const char* b = pStop;
        // Blanks are trimmed from both ends. A text made only of blanks adds no object, but m_p
        // still moves to pStop.
        while (a < b && IsBlank(*a))
            ++a;
        while (b > a && IsBlank(b[-1]))
            --b;
        const void* pFirstAmp = a < b ? std::memchr(a, '&', static_cast<size_t>(b - a)) : nullptr;
        if (a < b && pFirstAmp == nullptr) {
            // Nothing to decode: the text stays where it stands.
            AddText(COXParserObject::TEXT, a, b);
        } else if (a < b) {
            // m_decoded is reused from text to text, so its capacity carries over.
            std::string& text = m_decoded;
            text.clear();
            const char* p = a;
            while (p < b) {
                const void* pAmp = std::memchr(p, '&', static_cast<size_t>(b - p));
                if (pAmp == nullptr) {
                    text.append(p, b);
                    break;
                }
                const char* amp = static_cast<const char*>(pAmp);
                text.append(p, amp);
                // The longest reference is "&#x10FFFF;".
                const char* semi = amp + 1;
                // The search for ';' gives up after about ten bytes, so a stray '&' with no ';'
                // near it costs bounded work.
                while (semi < b && semi - amp <= 10 && *semi != ';')
                    ++semi;
                // For "a &amp; b", amp is at offset 2 and semi at offset 6, so DecodeEntity
                // receives "amp" and appends its decoded form. A missing ';' or a name
                // DecodeEntity refuses ends the pass.
                if (semi >= b || *semi != ';' ||
                    !oxkit::DecodeEntity(
                        std::string_view(amp + 1, static_cast<size_t>(semi - amp - 1)), text)) {
                    // The quoted reference includes the ';' only when one was found.
                    const char* pShow = semi < b && *semi == ';' ? semi + 1 : semi;
                    return Fail(COXParser::ERROR_BAD_ENTITY, amp,
                                "Bad entity " + QuotedName(amp, pShow) + " in text");
                }
                // Reading resumes right after the ';'.
                p = semi + 1;
            }
            // A decoded reference may itself be a blank at either end.
            std::string_view decoded = text;
            // For example, "&#32;x" decodes to " x" and is trimmed to "x". A text that decodes to
            // blanks only is dropped.
            const size_t nFirst = decoded.find_first_not_of(" \t\r\n");
            if (nFirst != std::string_view::npos) {
                decoded = decoded.substr(nFirst, decoded.find_last_not_of(" \t\r\n") + 1 - nFirst);
                // The decoded text is not in the document buffer, so it is copied into the arena,
                // which lives as long as the tree.
                const char* pCopy = m_arena.CopyText(decoded.data(), decoded.size());
                AddText(COXParserObject::TEXT, pCopy, pCopy + decoded.size());
            }
        }
        m_p = pStop;
        return true;
    }

    bool ReadMarkup() {
        const char* lt = m_p;
        // This catches a lone '<' as the last byte of the input.
        if (m_pEnd - lt < 2)
            return FailEnd("a tag");
        switch (lt[1]) {
        case '!':
            return ReadBang(lt);
        case '?':
            return ReadDelimited(lt, 2, "?>", COXParserObject::PROCINSTR,
                                 "a processing instruction");
        case '/':
            return ReadEndTag(lt);
        default:
            return ReadStartTag(lt);
        }
    }

    bool ReadDelimited(const char* lt, size_t nOpen, std::string_view close, int nType,
                       const char* pszWhat) {
        // For "<?pi x?>", nOpen is 2, so "pi x" is stored without either marker. The search starts
        // after the opener, so the opener's own bytes cannot form the closer.
        const char* pClose = Find(lt + nOpen, close);
        if (pClose == nullptr)
            return FailEnd(pszWhat);
        AddText(nType, lt + nOpen, pClose);
        // Reading continues after the closing marker.
        m_p = pClose + close.size();
        return true;
    }

    bool ReadBang(const char* lt) {
        if (StartsWith(lt, "<!--"))
            return ReadDelimited(lt, 4, "-->", COXParserObject::COMMENT, "a comment");
        if (StartsWith(lt, "<![CDATA["))
            return ReadDelimited(lt, 9, "]]>", COXParserObject::CDATA, "a CDATA section");
        // A cut-off "<!-" or "<![CD" at the end reports the end of input instead of unknown
        // markup.
        if (IsCutPrefix(lt, "<!--") || IsCutPrefix(lt, "<![CDATA["))
            return FailEnd("a tag");
        static constexpr std::string_view doctype = "<!DOCTYPE";
        size_t left = static_cast<size_t>(m_pEnd - lt);
        // Only as many bytes as remain are compared, case-insensitively. So "<!doc" at the very
        // end matches five bytes and is reported as a cut-off declaration.
        size_t n = left < doctype.size() ? left : doctype.size();
        if (OXEqualNoCase(std::string_view(lt, n), doctype.substr(0, n))) {
            if (n < doctype.size())
                return FailEnd("a document type declaration");
            return ReadDoctype(lt + doctype.size());
        }
        return Fail(COXParser::ERROR_NO_TOKEN, lt, "Unknown markup after '<!'");
    }

    // Kept, so that text on both sides of it stays two texts when written and read back.
    bool ReadDoctype(const char* pBody) {
        // FindDoctypeEnd receives the bytes after "<!DOCTYPE". m_p moves one byte past the
        // position it returns.
        const char* pClose = oxkit::FindDoctypeEnd(pBody, m_pEnd);
        if (pClose == nullptr)
            return FailEnd("a document type declaration");
        AddText(COXParserObject::DOCTYPE, pBody, pClose);
        m_p = pClose + 1;
        return true;
    }

    bool ReadEndTag(const char* lt) {
        const char* pName = lt + 2;
        // The name starts right after "</".
        const char* pNameEnd = ScanName(pName);
        if (pNameEnd == pName) {
            // "</" as the last two bytes of the input.
            if (pName >= m_pEnd)
                return FailEnd("an end tag");
            return Fail(COXParser::ERROR_NO_TOKEN, pName,
                        "Expected a name after '</', found " + QuotedChar(*pName));
        }
        std::string_view name(pName, static_cast<size_t>(pNameEnd - pName));
        // The name must be followed by a blank, '>' or '<'. A '<' passes this check and is then
        // refused below as a missing '>'.
        if (pNameEnd < m_pEnd && !IsBlank(*pNameEnd) && *pNameEnd != '>' && *pNameEnd != '<') {
            return Fail(COXParser::ERROR_ILLEGAL_CHARS, pNameEnd,
                        "Illegal " + QuotedChar(*pNameEnd) + " in end tag " + QuotedName(name));
        }
        const char* p = SkipBlanks(pNameEnd);
        if (p >= m_pEnd)
            return FailEnd("end tag " + QuotedName(name));
        if (*p != '>') {
            return Fail(COXParser::ERROR_MISSING_END_BRACKET, p,
                        "Expected '>' to close end tag " + QuotedName(name));
        }
        // At the root no element is open, so no end tag can match.
        if (m_pCurrent == &m_parser.m_root) {
            return Fail(COXParser::ERROR_UNEXPECTED_END_TAG, lt,
                        "End tag " + QuotedName(name) + " has no open element");
        }
        // Lenient like the attribute lookups: the end tag may differ in case.
        const std::string_view open = m_pCurrent->GetName();
        // For example, <Item> is closed by </ITEM>.
        if (!OXEqualNoCase(open, name)) {
            return Fail(COXParser::ERROR_UNEXPECTED_END_TAG, lt,
                        "End tag " + QuotedName(name) + " does not match the open element " +
                            QuotedName(open));
        }
        // Climbing to the parent and popping m_openTags together keeps the stack's size equal to
        // the current depth.
        m_pCurrent = m_pCurrent->GetParent();
        m_openTags.pop_back();
        m_p = p + 1;
        return true;
    }

    bool ReadStartTag(const char* lt) {
        const char* pName = lt + 1;
        const char* pNameEnd = ScanName(pName);
        if (pNameEnd == pName) {
            // ReadMarkup guaranteed a byte at lt + 1, so *pName can be read here even at the end
            // of the input.
            return Fail(COXParser::ERROR_NO_TOKEN, pName,
                        "Expected a name after '<', found " + QuotedChar(*pName));
        }
        if (pNameEnd < m_pEnd && !IsBlank(*pNameEnd) && *pNameEnd != '>' && *pNameEnd != '/' &&
            *pNameEnd != '<') {
            return Fail(COXParser::ERROR_ILLEGAL_CHARS, pNameEnd,
                        "Illegal " + QuotedChar(*pNameEnd) + " in the name of element " +
                            QuotedName(pName, pNameEnd));
        }
        // m_openTags.size() is the current depth. With 1024 elements open, the next start tag is
        // refused before anything is created.
        if (m_openTags.size() >= static_cast<size_t>(COXParser::MAX_DEPTH)) {
            return Fail(COXParser::ERROR_OUT_OF_MEMORY, lt,
                        "Elements are nested deeper than " + std::to_string(COXParser::MAX_DEPTH) +
                            " levels");
        }
        // Added at once, so that an error inside the tag keeps what was read of it.
        auto* pElement = Make<COXParserElement>(COXParserElement::CView{}, pName,
                                                static_cast<size_t>(pNameEnd - pName));
        m_pCurrent->TakeChild(pElement);
        m_attributes.clear();
        // The attributes are adopted even when ReadAttributes failed, so those read before the
        // error stay on the element.
        bool bOk = ReadAttributes(pElement, lt);
        AdoptAttributes(pElement);
        return bOk;
    }

    // The tag's attributes, side by side in the arena.
    void AdoptAttributes(COXParserElement* pElement) {
        if (m_attributes.empty())
            return;
        // All of the tag's attributes are constructed in place in one arena block. FreeAttributes
        // only destroys them and never frees this memory.
        auto* pBlock = static_cast<COXAttribute*>(
            m_arena.Allocate(m_attributes.size() * sizeof(COXAttribute)));
        for (size_t i = 0; i < m_attributes.size(); ++i) {
            const CReadAttribute& a = m_attributes[i];
            new (pBlock + i) COXAttribute(COXAttribute::CView{}, a.pName, a.nName, a.pszValue,
                                          a.nValue, a.nInt, a.nType);
        }
        pElement->m_pRead = pBlock;
        pElement->m_nRead = static_cast<uint32_t>(m_attributes.size());
    }

    // Reads the attributes into m_attributes up to the end of the tag.
    bool ReadAttributes(COXParserElement* pElement, const char* lt) {
        const std::string_view tag = pElement->GetName();
        // The element's name is a view into the buffer at lt + 1, so this is the first byte after
        // the name.
        const char* p = lt + 1 + tag.size();
        for (;;) {
            p = SkipBlanks(p);
            if (p >= m_pEnd)
                return FailEnd("tag " + QuotedName(tag));
            char c = *p;
            if (c == '>') {
                // Only a plain '>' opens the element. Its start position is kept so that an
                // unclosed element can be reported with its line.
                m_openTags.push_back(lt);
                m_pCurrent = pElement;
                m_p = p + 1;
                return true;
            }
            if (c == '/') {
                if (p + 1 >= m_pEnd)
                    return FailEnd("tag " + QuotedName(tag));
                if (p[1] != '>') {
                    return Fail(COXParser::ERROR_MISSING_END_BRACKET, p + 1,
                                "Expected '>' after '/' in tag " + QuotedName(tag));
                }
                // A self-closing tag such as "<br/>" adds the element but leaves m_pCurrent and
                // m_openTags unchanged.
                m_p = p + 2;
                return true;
            }
            // A '<' here means another tag begins before this one was closed.
            if (c == '<') {
                return Fail(COXParser::ERROR_MISSING_END_BRACKET, p,
                            "Missing '>' at the end of tag " + QuotedName(tag));
            }
            // On success ReadAttribute has moved p past the attribute, and the loop goes on with
            // what follows it.
            if (!ReadAttribute(tag, p))
                return false;
        }
    }

    // Reads one attribute at p and moves p past it.
    bool ReadAttribute(std::string_view tag, const char*& p) {
        const char* pName = p;
        const char* pNameEnd = ScanName(pName);
        if (pNameEnd == pName) {
            // For example, "<a =1>" fails here because '=' starts no name.
            return Fail(COXParser::ERROR_UNEXPECTED_TOKEN, p,
                        "Unexpected " + QuotedChar(*p) + " in tag " + QuotedName(tag));
        }
        if (pNameEnd < m_pEnd && !IsBlank(*pNameEnd) && *pNameEnd != '=' && *pNameEnd != '>' &&
            *pNameEnd != '/' && *pNameEnd != '<') {
            return Fail(COXParser::ERROR_ILLEGAL_CHARS, pNameEnd,
                        "Illegal " + QuotedChar(*pNameEnd) + " in attribute name " +
                            QuotedName(pName, pNameEnd) + " of tag " + QuotedName(tag));
        }
        const char* q = SkipBlanks(pNameEnd);
        if (q >= m_pEnd)
            return FailEnd("tag " + QuotedName(tag));
        // A bare name such as "<a checked>" is refused; every attribute needs '=' and a value.
        if (*q != '=') {
            return Fail(COXParser::ERROR_UNEXPECTED_TOKEN, q,
                        "Attribute " + QuotedName(pName, pNameEnd) + " of tag " + QuotedName(tag) +
                            " has no value");
        }
        q = SkipBlanks(q + 1);
        if (q >= m_pEnd)
            return FailEnd("tag " + QuotedName(tag));
        char c = *q;
        if (c == '"' || c == '\'') {
            // Taken as it stands up to the closing quote: the format writes values unescaped.
            const void* pClose = std::memchr(q + 1, c, static_cast<size_t>(m_pEnd - (q + 1)));
            if (pClose == nullptr)
                return FailEnd("the value of attribute " + QuotedName(pName, pNameEnd));
            const char* pValueEnd = static_cast<const char*>(pClose);
            // This throw is caught in Run and reported as out of memory.
            if (m_attributes.size() >= UINT32_MAX)
                throw std::bad_alloc();
            // The closing quote is done with: a NUL there ends the value for GetStringValue.
            m_pBuffer[pValueEnd - m_pBuffer] = '\0';
            m_attributes.push_back({pName, Length32(pNameEnd - pName), q + 1,
                                    Length32(pValueEnd - (q + 1)), 0, COXAttribute::ATTR_STRING});
            p = pValueEnd + 1;
            return true;
        }
        // "a=>" or "a=/" leaves the attribute without a value.
        if (c == '>' || c == '/' || c == '<') {
            return Fail(COXParser::ERROR_UNEXPECTED_TOKEN, q,
                        "Attribute " + QuotedName(pName, pNameEnd) + " of tag " + QuotedName(tag) +
                            " has no value");
        }
        const char* pValueEnd = q;
        // An unquoted value ends at a blank, '>', '/', '<' or a quote.
        while (pValueEnd < m_pEnd && !IsBlank(*pValueEnd) && *pValueEnd != '>' &&
               *pValueEnd != '/' && *pValueEnd != '<' && *pValueEnd != '"' && *pValueEnd != '\'')
            ++pValueEnd;
        int nValue = 0;
        // ParseInt decides which spellings are accepted. A refusal is reported at the first byte
        // of the value.
        if (!oxkit::ParseInt(std::string_view(q, static_cast<size_t>(pValueEnd - q)), nValue)) {
            return Fail(COXParser::ERROR_BAD_INTEGER, q,
                        "Bad integer value " + QuotedName(q, pValueEnd) + " of attribute " +
                            QuotedName(pName, pNameEnd));
        }
        // The value reads back in its plain decimal form, as an integer attribute gives it.
        char digits[16];
        // For example, 42 gives "42" with nDigits 2. Sixteen bytes hold the sign and digits of any
        // int.
        const auto result = std::to_chars(digits, digits + sizeof digits, nValue);
        const size_t nDigits = static_cast<size_t>(result.ptr - digits);
        if (m_attributes.size() >= UINT32_MAX)
            throw std::bad_alloc();
        // The digits sit in a local array, so they are copied into the arena before they are
        // referenced.
        m_attributes.push_back({pName, Length32(pNameEnd - pName),
                                m_arena.CopyText(digits, nDigits), static_cast<uint32_t>(nDigits),
                                nValue, COXAttribute::ATTR_INTEGER});
        // p stays on the delimiter, and ReadAttributes' loop decides what it means.
        p = pValueEnd;
        return true;
    }

    // Texts longer than an attribute can hold are beyond any memory the parse could have.
    static uint32_t Length32(ptrdiff_t n) {
        // The caller always passes an end minus a start, so n is never negative. The throw is
        // caught in Run.
        if (static_cast<size_t>(n) > UINT32_MAX)
            throw std::bad_alloc();
        return static_cast<uint32_t>(n);
    }

    // Holds the values that AdoptAttributes later passes to COXAttribute's view constructor, in
    // the same order.
    struct CReadAttribute {
        const char* pName;
        uint32_t nName;
        const char* pszValue;
        uint32_t nValue;
        int nInt;
        int nType;
    };

    COXParser& m_parser;
    oxkit::CArena& m_arena;
    // Writable, so that ReadAttribute can put a NUL over closing quotes. All reading goes through
    // the const pointers.
    char* m_pBuffer;
    const char* m_pBegin;
    const char* m_pEnd; // first NUL byte, or the end (where a NUL stands too)
    bool m_bCutAtNul;
    // The read position that all readers share. It moves only forward.
    const char* m_p;
    // Starts at the parser's root, and is back there once every element has been closed.
    COXParserElement* m_pCurrent;
    std::vector<const char*> m_openTags;      // where each open element's start tag begins
    std::vector<CReadAttribute> m_attributes; // of the tag being read; reused
    std::string m_decoded;                    // a text with references, decoded; reused
};

bool oxkit::ReadDocument(COXParser& parser, char* pBuffer, size_t nLength, bool bCutAtNul,
                         CArena& arena) {
    // The run lives only for this call. What it builds stays in the parser's tree and arena.
    COXParseRun run(parser, pBuffer, nLength, bCutAtNul, arena);
    return run.Run();
}
