/*
 * Reads a portfolio file into the XML parser and builds the root and Grid elements when a document
 * is written. Reading runs ReadFile, then HasRoot, then FindGrids over the parsed tree. Writing
 * runs AddRoot once, then AddGrid for each tab. Tab titles go through QuotesToMarks when written
 * and MarksToQuotes when read. It also formats the texts of the too-large and parse-error boxes.
 */
#include "app/PortfolioFile.h"

#include "platform/file/FileIO.h"
#include "platform/text/TextEncoding.h"
#include "platform/xmlkit/OXParser.h"
#include "quotes/TextHelpers.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

// Matches only element nodes, with the name compared in any case; a null object never matches.
bool IsElementNamed(const COXParserObject* pObject, const char* pszName) {
    return pObject && pObject->GetType() == COXParserObject::ELEMENT &&
           OXEqualNoCase(static_cast<const COXParserElement*>(pObject)->GetName(), pszName);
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
    // Cleared first, so that a failed read leaves no tree from an earlier file behind.
    parser.Clear();
    if (pnTooLargeSize)
        *pnTooLargeSize = 0;
    // Read once, a FIFO without a writer refused without waiting, a file larger than the
    // parser takes refused unread.
    pwkfile::SFileBuffer text;
    // st starts zeroed, so if the read leaves it unfilled, S_ISREG is false and no size is
    // reported.
    struct stat st {};
    const int err = pwkfile::ReadWholeFile(strPath, text, COXParser::MAX_FILE_BYTES, &st);
    if (err != 0) {
        // Only a regular file over the limit reports its size. EFBIG in any other case, and any
        // other error, just returns false with *pnTooLargeSize left at 0.
        if (err == EFBIG && pnTooLargeSize && S_ISREG(st.st_mode) &&
            static_cast<unsigned long long>(st.st_size) > COXParser::MAX_FILE_BYTES)
            *pnTooLargeSize = static_cast<unsigned long long>(st.st_size);
        return false;
    }
    if (IsValidUtf8(text.View())) {
        // The parser takes the text over as it is: its tree points into it. It says false for
        // a parse error too (reported through the callback).
        parser.ParseBuffer(std::move(text.pData), text.nSize);
    } else {
        // A text that is not UTF-8 throughout is converted first.
        const std::string utf8 = DecodeUtf8Or1252(text.View());
        parser.Parse(utf8.data(), utf8.size());
    }
    // True once the text has reached the parser, whatever the parse gave; HasRoot tells whether a
    // usable tree came out.
    return true;
}

std::vector<CPortfolioFile::GridEntry> CPortfolioFile::FindGrids(const COXParser& parser) {
    std::vector<GridEntry> grids;
    const COXParserElement* pTop = parser.GetRoot();
    // Only direct children of the top are searched for root elements, and only their direct
    // children for Grids; nodes with other names are skipped.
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
            // A Grid without a Title attribute gets an empty title.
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
        // For example, 16777216 bytes gives "16 MB" and 1572864 bytes gives "1.5 MB".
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
    // The first call only measures the text. The second writes into the string, using the slot for
    // the terminating null that follows size(). A negative length gives an empty text.
    int n = std::snprintf(nullptr, 0, pszFormat, nLine, nColumn, nCode, pszText, pszMsg);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, pszFormat, nLine, nColumn, nCode, pszText, pszMsg);
    return text;
}

bool CPortfolioFile::IsValidUtf8(std::string_view text) {
    // The leading :: calls the free function of that name, not this member again.
    return ::IsValidUtf8(text);
}

std::string CPortfolioFile::DecodeMixedText(std::string_view text) {
    return DecodeUtf8Or1252(text);
}
