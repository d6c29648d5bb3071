#include "app/PortfolioFile.h"

#include "platform/text/StrHelpers.h"
#include "platform/xmlkit/OXParser.h"
#include "quotes/TextHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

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

} // namespace

COXParserElement* CPortfolioFile::AddRoot(COXParser& parser) {
    return parser.GetRoot()->AddElement(ROOT_NAME);
}

void CPortfolioFile::AddGrid(COXParserElement* pRoot, COXParserElement* pGrid,
                             const std::string& strTitle) {
    pGrid->AddAttribute(TITLE_NAME, QuotesToMarks(strTitle));
    pRoot->AddChild(pGrid);
}

bool CPortfolioFile::ReadFile(const std::string& strPath, COXParser& parser) {
    parser.Clear();
    // Non-blocking, so that a FIFO without a writer cannot hang the open; it is refused below.
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    // The parser's own bound: larger files are refused unread.
    bool bOk = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
               static_cast<unsigned long long>(st.st_size) <= COXParser::MAX_FILE_BYTES;
    // One read of the size seen, into memory nobody fills first; a file that grew since is
    // read on to its end, within the bound.
    std::unique_ptr<char[]> pText;
    size_t nSize = 0;
    size_t nCapacity = bOk ? static_cast<size_t>(st.st_size) + 1 : 0;
    try {
        if (bOk)
            pText = std::make_unique_for_overwrite<char[]>(nCapacity);
        while (bOk) {
            if (nSize == nCapacity) {
                if (nCapacity > COXParser::MAX_FILE_BYTES) {
                    bOk = false;
                    break;
                }
                const size_t nNew = std::min(2 * nCapacity, COXParser::MAX_FILE_BYTES + 1);
                auto pLarger = std::make_unique_for_overwrite<char[]>(nNew);
                std::memcpy(pLarger.get(), pText.get(), nSize);
                pText = std::move(pLarger);
                nCapacity = nNew;
            }
            const ssize_t n = ::read(fd, pText.get() + nSize, nCapacity - nSize);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                bOk = n == 0;
                break;
            }
            nSize += static_cast<size_t>(n);
        }
    } catch (const std::bad_alloc&) {
        bOk = false;
    }
    ::close(fd);
    if (!bOk)
        return false;
    const std::string_view text(pText.get(), nSize);
    if (IsValidUtf8(text)) {
        parser.Parse(text.data(), text.size());
    } else {
        const std::string utf8 = Windows1252ToUtf8(text);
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
    size_t i = 0;
    while (i < text.size()) {
        // A document is mostly ASCII: eight bytes at a time while no byte has its top bit.
        while (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= text.size())
            break;
        auto c = static_cast<unsigned char>(text[i]);
        size_t len;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > text.size())
            return false;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += len;
    }
    return true;
}

std::string CPortfolioFile::Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            AppendUtf8(out, kHigh1252[c - 0x80]);
        else
            AppendUtf8(out, static_cast<char32_t>(c));
    }
    return out;
}
