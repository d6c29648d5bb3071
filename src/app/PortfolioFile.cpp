#include "app/PortfolioFile.h"

#include "platform/text/StrHelpers.h"
#include "platform/xmlkit/OXParser.h"
#include "quotes/TextHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

namespace {

bool IsElementNamed(const COXParserObject* pObject, const char* pszName) {
    return pObject && pObject->GetType() == COXParserObject::ELEMENT &&
           OXEqualNoCase(static_cast<const COXParserElement*>(pObject)->GetName(), pszName);
}

// Unicode code points of bytes 0x80 to 0x9F in Windows-1252; the five undefined bytes keep
// their C1 control code points, as the platform's own conversion does.
constexpr char32_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The length of the well-formed UTF-8 sequence of two to four bytes that starts at text[i], or
// 0 when none does there (a stray continuation byte, a sequence cut short, an overlong form,
// a surrogate or a value past U+10FFFF).
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (text.size() - i < len)
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return len;
}

// Checks a text handed over in pieces as UTF-8; a sequence may be split between pieces.
class CUtf8Check {
public:
    // False once the text is known not to be UTF-8.
    bool Add(std::string_view piece);
    // Everything added is UTF-8, its last sequence complete.
    bool IsValid() const { return m_bValid && m_nNeed == 0; }

private:
    bool m_bValid = true;
    int m_nLen = 0;  // the length of the sequence being read
    int m_nNeed = 0; // its continuation bytes still to come
    char32_t m_cp = 0;
};

bool CUtf8Check::Add(std::string_view piece) {
    size_t i = 0;
    const size_t n = piece.size();
    while (m_bValid && i < n) {
        if (m_nNeed == 0) {
            // A document is mostly ASCII: eight bytes at a time while no byte has its top bit.
            while (i + 8 <= n) {
                std::uint64_t word;
                std::memcpy(&word, piece.data() + i, 8);
                if (word & 0x8080808080808080ull)
                    break;
                i += 8;
            }
            if (i >= n)
                break;
            const auto c = static_cast<unsigned char>(piece[i++]);
            if (c < 0x80)
                continue;
            if ((c & 0xE0) == 0xC0) {
                m_nLen = 2;
                m_cp = c & 0x1F;
            } else if ((c & 0xF0) == 0xE0) {
                m_nLen = 3;
                m_cp = c & 0x0F;
            } else if ((c & 0xF8) == 0xF0) {
                m_nLen = 4;
                m_cp = c & 0x07;
            } else {
                m_bValid = false;
                break;
            }
            m_nNeed = m_nLen - 1;
            continue;
        }
        const auto cc = static_cast<unsigned char>(piece[i++]);
        if ((cc & 0xC0) != 0x80) {
            m_bValid = false;
            break;
        }
        m_cp = (m_cp << 6) | (cc & 0x3F);
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (--m_nNeed == 0 &&
            (m_cp < kMin[m_nLen] || (m_cp >= 0xD800 && m_cp <= 0xDFFF) || m_cp > 0x10FFFF))
            m_bValid = false;
    }
    return m_bValid;
}

// Reads the file on to its end, a block at a time, while take wants more. False on a read
// error, or when the file is larger than the parser takes.
template <class FTake> bool ReadBlocks(int fd, std::span<char> block, FTake take) {
    size_t nSize = 0;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        nSize += static_cast<size_t>(n);
        if (nSize > COXParser::MAX_FILE_BYTES)
            return false;
        if (!take(std::string_view(block.data(), static_cast<size_t>(n))))
            return true;
    }
}

} // namespace

COXParserElement* CPortfolioFile::AddRoot(COXParser& parser) {
    return parser.GetRoot()->AddElement(ROOT_NAME);
}

void CPortfolioFile::AddGrid(COXParserElement* pRoot, COXParserElement* pGrid,
                             const std::string& strTitle) {
    pGrid->AddAttribute(TITLE_NAME, QuotesToMarks(strTitle));
    pRoot->AddChild(pGrid);
}

bool CPortfolioFile::ReadFile(const std::string& strPath, COXParser& parser,
                              unsigned long long* pnTooLargeSize) {
    parser.Clear();
    if (pnTooLargeSize)
        *pnTooLargeSize = 0;
    // Non-blocking, so that a FIFO without a writer cannot hang the open; it is refused below.
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    // The parser's own bound: larger files are refused unread.
    bool bOk = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
               static_cast<unsigned long long>(st.st_size) <= COXParser::MAX_FILE_BYTES;
    if (!bOk && pnTooLargeSize && S_ISREG(st.st_mode) &&
        static_cast<unsigned long long>(st.st_size) > COXParser::MAX_FILE_BYTES)
        *pnTooLargeSize = static_cast<unsigned long long>(st.st_size);
    // The text streams through a small buffer on the stack to be checked as UTF-8 ...
    std::array<char, 32 * 1024> block;
    CUtf8Check check;
    bOk = bOk && ReadBlocks(fd, block, [&](std::string_view piece) { return check.Add(piece); });
    std::string text;
    if (bOk && !check.IsValid()) {
        // ... and a text that is not UTF-8 throughout is read again as a whole, to be converted.
        text.reserve(static_cast<size_t>(st.st_size));
        bOk = ::lseek(fd, 0, SEEK_SET) == 0 && ReadBlocks(fd, block, [&](std::string_view piece) {
                  text.append(piece);
                  return true;
              });
    }
    ::close(fd);
    if (!bOk)
        return false;
    if (check.IsValid()) {
        // The parser reads a UTF-8 file itself, into the one buffer its tree points into. It
        // says false for a parse error too (reported through the callback); a file gone
        // meanwhile leaves the tree empty, as an empty file does.
        parser.ParseFile(strPath);
    } else {
        const std::string utf8 = DecodeMixedText(text);
        parser.Parse(utf8.data(), utf8.size());
    }
    return true;
}

std::vector<CPortfolioFile::GridEntry> CPortfolioFile::FindGrids(const COXParser& parser) {
    std::vector<GridEntry> grids;
    const COXParserElement* pTop = parser.GetRoot();
    for (int i = 0; i < pTop->GetChildCount(); ++i) {
        const COXParserObject* pFile = pTop->GetChild(i);
        if (!IsElementNamed(pFile, ROOT_NAME))
            continue;
        const auto* pFileElement = static_cast<const COXParserElement*>(pFile);
        for (int g = 0; g < pFileElement->GetChildCount(); ++g) {
            COXParserObject* pGrid = pFileElement->GetChild(g);
            if (!IsElementNamed(pGrid, GRID_NAME))
                continue;
            auto* pGridElement = static_cast<COXParserElement*>(pGrid);
            const COXAttribute* pTitle = pGridElement->FindAttribute(TITLE_NAME, false);
            grids.push_back(
                {pTitle ? MarksToQuotes(pTitle->GetStringValue()) : std::string(), pGridElement});
        }
    }
    return grids;
}

bool CPortfolioFile::HasRoot(const COXParser& parser) {
    const COXParserElement* pTop = parser.GetRoot();
    for (int i = 0; i < pTop->GetChildCount(); ++i)
        if (IsElementNamed(pTop->GetChild(i), ROOT_NAME))
            return true;
    return false;
}

std::string CPortfolioFile::FormatTooLargeText(const std::string& strPath,
                                               unsigned long long nSize) {
    // Sizes in megabytes (of 2^20 bytes), with one decimal unless whole.
    constexpr unsigned long long kMB = 1ull << 20;
    const unsigned long long nLimit = COXParser::MAX_FILE_BYTES;
    auto megabytes = [&](unsigned long long n) {
        char buf[64];
        if (n % kMB == 0)
            std::snprintf(buf, sizeof buf, "%llu MB", n / kMB);
        else
            std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(n) / kMB);
        return std::string(buf);
    };
    // A size that would read as no more than the limit is given in bytes.
    const bool bNearLimit = nSize * 10 / kMB <= nLimit * 10 / kMB;
    const std::string size = bNearLimit ? std::to_string(nSize) + " bytes" : megabytes(nSize);
    return "The file " + strPath + " is too large to open.\n\nIt is " + size +
           "; a document may be at most " + megabytes(nLimit) + ".";
}

std::string CPortfolioFile::FormatParseError(int nCode, const char* pszMessage, int nLine,
                                             int nColumn) {
    const char* pszFormat = "Error parsing file.\n\nLine %d, Column %d. Error %d: %s\n\n%s";
    const char* pszMsg = pszMessage ? pszMessage : "";
    const char* pszText = COXParser::GetErrorText(nCode);
    int n = std::snprintf(nullptr, 0, pszFormat, nLine, nColumn, nCode, pszText, pszMsg);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, pszFormat, nLine, nColumn, nCode, pszText, pszMsg);
    return text;
}

bool CPortfolioFile::IsValidUtf8(std::string_view text) {
    CUtf8Check check;
    check.Add(text);
    return check.IsValid();
}

std::string CPortfolioFile::DecodeMixedText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += text[i++];
            continue;
        }
        if (const size_t len = Utf8SequenceLength(text, i)) {
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        // A byte that starts no whole UTF-8 sequence is one Windows-1252 character.
        AppendUtf8(out, c < 0xA0 ? kHigh1252[c - 0x80] : static_cast<char32_t>(c));
        ++i;
    }
    return out;
}
