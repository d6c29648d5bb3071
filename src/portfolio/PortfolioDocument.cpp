/*
 * Reads and writes the portfolio document file through one owned parser, and holds the session's
 * tabs. Read parses the file and records each grid element under a root element, with its title.
 * AddReadTabs then turns those entries into session tabs and drops the parser, so the entries'
 * element pointers are used only between these two calls. Writing runs BeginWrite, then AddTab for
 * each grid, then Write, which writes the tree and clears it. BeginTabs sets the current tabs
 * aside until ReleaseOldTabs hands each one to a retire callback. Edits go to the tab and mark the
 * document modified only when the tab accepts them.
 */
#include "portfolio/PortfolioDocument.h"

#include "platform/file/FileIO.h"
#include "platform/text/TextEncoding.h"
#include "platform/xmlkit/OXParser.h"
#include "platform/xmlkit/OXParserElement.h"
#include "portfolio/PalData.h"
#include "quotes/TextHelpers.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

// True only for an element object whose name matches, ignoring case; null and non-element objects
// give false.
bool IsElementNamed(const COXParserObject* pObject, const char* pszName) {
    return pObject && pObject->GetType() == COXParserObject::ELEMENT &&
           OXEqualNoCase(static_cast<const COXParserElement*>(pObject)->GetName(), pszName);
}

} // namespace

CPortfolioDocument::CPortfolioDocument() = default;
CPortfolioDocument::~CPortfolioDocument() = default;

std::unique_ptr<COXParser> CPortfolioDocument::NewParser() {
    auto parser = std::make_unique<COXParser>();
    // The document is the callback context, so parse errors reach OnParseError with this pointer;
    // the document owns the parser.
    parser->SetErrorCallback(&CPortfolioDocument::OnParseError, this);
    return parser;
}

// Records that a parse error happened and passes the formatted text to the handler when one is
// set; returns 0 in every case, and with no context does nothing else.
int CPortfolioDocument::OnParseError(int nCode, const char* pszMessage, int nLine, int nColumn,
                                     void* pContext) {
    auto* pDocument = static_cast<CPortfolioDocument*>(pContext);
    if (!pDocument)
        return 0;
    pDocument->m_bParseError = true;
    if (pDocument->m_onParseError)
        pDocument->m_onParseError(FormatParseError(nCode, pszMessage, nLine, nColumn));
    return 0;
}

// Clears first, so a failed read leaves no parser and no entries; the too-large size and error
// code stay as ReadFile left them. On success the parser is kept, because the grid entries point
// into its tree.
bool CPortfolioDocument::Read(const std::string& strPath) {
    Clear();
    m_bParseError = false;
    m_pParser = NewParser();
    // A file with no portfolio element (foreign XML, an empty file) is not a document.
    if (!ReadFile(strPath, *m_pParser, &m_nTooLargeSize, &m_nReadError) || !HasRoot(*m_pParser)) {
        m_pParser.reset();
        return false;
    }
    m_tabs = FindGrids(*m_pParser);
    return true;
}

// Drops read entries, write root and parser; session and old tabs are untouched.
void CPortfolioDocument::Clear() {
    m_tabs.clear();
    m_pWriteRoot = nullptr;
    m_pParser.reset();
}

void CPortfolioDocument::BeginWrite() {
    Clear();
    m_pParser = NewParser();
    m_pWriteRoot = AddRoot(*m_pParser);
}

void CPortfolioDocument::AddTab(COXParserElement* pGrid, const std::string& strTitle) {
    // An AddTab without BeginWrite starts a fresh tree first.
    if (!m_pWriteRoot)
        BeginWrite();
    AddGrid(m_pWriteRoot, pGrid, strTitle);
}

bool CPortfolioDocument::Write(const std::string& strPath) {
    // With nothing added this writes a tree holding only the empty root element; the tree is
    // cleared whether or not the write succeeded.
    if (!m_pWriteRoot)
        BeginWrite();
    const bool bWritten = m_pParser->WriteFile(strPath, &m_nWriteError);
    Clear();
    return bWritten;
}

// Searches only the session tabs, and returns the first with that id or null; tabs set aside by
// BeginTabs are not found.
CPortfolioTab* CPortfolioDocument::FindTab(int nGridId) const {
    for (const auto& tab : m_sessionTabs)
        if (tab->nGridId == nGridId)
            return tab.get();
    return nullptr;
}

CPortfolioTab& CPortfolioDocument::AppendTab(const std::string& strTitle, int nGridId) {
    auto tab = std::make_unique<CPortfolioTab>();
    tab->strTitle = strTitle;
    tab->nGridId = nGridId;
    m_sessionTabs.push_back(std::move(tab));
    return *m_sessionTabs.back();
}

// One session tab per read grid, in file order, each with an id from nextGridId; the tab's ReadXml
// decides when to run the row-set callback. Clear then frees the parser the entries pointed into.
void CPortfolioDocument::AddReadTabs(const std::function<int()>& nextGridId,
                                     const std::function<void(CPortfolioTab&)>& makeRowSet) {
    for (const GridEntry& entry : m_tabs) {
        CPortfolioTab& tab = AppendTab(entry.strTitle, nextGridId());
        tab.ReadXml(entry.pElement, [&] {
            if (makeRowSet)
                makeRowSet(tab);
        });
    }
    Clear();
}

// Old tabs stay alive until ReleaseOldTabs, and calling this twice adds to those already set
// aside.
void CPortfolioDocument::BeginTabs() {
    for (auto& tab : m_sessionTabs)
        m_oldTabs.push_back(std::move(tab));
    m_sessionTabs.clear();
}

// Every old tab is passed to retire before any of them is freed; without a callback they are only
// freed.
void CPortfolioDocument::ReleaseOldTabs(const std::function<void(const CPortfolioTab&)>& retire) {
    if (retire)
        for (const auto& tab : m_oldTabs)
            retire(*tab);
    m_oldTabs.clear();
}

// Starts from a fresh tree, so nothing from an earlier write carries over.
bool CPortfolioDocument::WriteTabs(const std::string& strPath) {
    BeginWrite();
    for (const auto& tab : m_sessionTabs) {
        // An empty tab is not saved.
        if (COXParserElement* pGrid = tab->MakeXml())
            AddTab(pGrid, tab->strTitle);
    }
    return Write(strPath);
}

COXParserElement* CPortfolioDocument::AddRoot(COXParser& parser) {
    return parser.GetRoot()->AddElement(ROOT_NAME);
}

void CPortfolioDocument::AddGrid(COXParserElement* pRoot, COXParserElement* pGrid,
                                 const std::string& strTitle) {
    // FindGrids reverses this with MarksToQuotes when the title is read back.
    pGrid->AddAttribute(TITLE_NAME, QuotesToMarks(strTitle));
    pRoot->AddChild(pGrid);
}

bool CPortfolioDocument::ReadFile(const std::string& strPath, COXParser& parser,
                                  unsigned long long* pnTooLargeSize, int* pnError) {
    // The outputs are zeroed first, so after success the caller sees 0 in both.
    parser.Clear();
    if (pnTooLargeSize)
        *pnTooLargeSize = 0;
    if (pnError)
        *pnError = 0;
    // Read once, a FIFO without a writer refused without waiting, a file larger than the
    // parser takes refused unread.
    pwkfile::SFileBuffer text;
    struct stat st {};
    const int err = pwkfile::ReadWholeFile(strPath, text, COXParser::MAX_FILE_BYTES, &st);
    if (err != 0) {
        if (pnError)
            *pnError = err;
        // The size is reported only for a regular file whose stat size is above the limit;
        // otherwise only the error code tells the caller why.
        if (err == EFBIG && pnTooLargeSize && S_ISREG(st.st_mode) &&
            static_cast<unsigned long long>(st.st_size) > COXParser::MAX_FILE_BYTES)
            *pnTooLargeSize = static_cast<unsigned long long>(st.st_size);
        return false;
    }
    // Returns true even when parsing failed; parse errors arrive through the callback, and Read
    // then checks for a root element.
    if (IsValidUtf8(text.View())) {
        // The parser takes the text over as it is: its tree points into it. It says false for
        // a parse error too (reported through the callback).
        parser.ParseBuffer(std::move(text.pData), text.nSize);
    } else {
        // A text that is not UTF-8 throughout is converted first.
        const std::string utf8 = DecodeUtf8Or1252(text.View());
        parser.Parse(utf8.data(), utf8.size());
    }
    return true;
}

// Only grid elements that sit directly under a root element at the top level count, and grids from
// several root elements are all collected in order.
std::vector<CPortfolioDocument::GridEntry> CPortfolioDocument::FindGrids(const COXParser& parser) {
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
            grids.push_back(
                {MarksToQuotes(CPalData::ReadAttribute(TITLE_NAME, pGridElement)), pGridElement});
        }
    }
    return grids;
}

bool CPortfolioDocument::HasRoot(const COXParser& parser) {
    const COXParserElement* pTop = parser.GetRoot();
    for (int i = 0; i < pTop->GetChildCount(); ++i)
        if (IsElementNamed(pTop->GetChild(i), ROOT_NAME))
            return true;
    return false;
}

std::string CPortfolioDocument::FormatInvalidFileText(const std::string& strPath, int nError) {
    std::string text = std::string(INVALID_FILE_TEXT) + "\n\n" + strPath;
    // Error text is added only for positive error numbers; zero adds nothing.
    if (nError > 0)
        text += "\n\n" + pwkfile::ErrorText(nError);
    return text;
}

std::string CPortfolioDocument::FormatSaveFailedText(const std::string& strPath, int nError) {
    std::string text = std::string(SAVE_FAILED_TEXT) + "\n" + strPath;
    if (nError > 0)
        text += "\n\n" + pwkfile::ErrorText(nError);
    else if (nError == COXParser::UNWRITABLE_TREE)
        text += "\n\nThe document holds text a document file cannot hold (a NUL character, or "
                "both kinds of quotation mark in one value).";
    return text;
}

std::string CPortfolioDocument::FormatTooLargeText(const std::string& strPath,
                                                   unsigned long long nSize) {
    // Sizes in megabytes (of 2^20 bytes), with one decimal unless whole.
    constexpr unsigned long long kMB = 1ull << 20;
    const unsigned long long nLimit = COXParser::MAX_FILE_BYTES;
    auto megabytes = [&](unsigned long long n) {
        char buf[64];
        // Whole megabytes print without a decimal: 3145728 bytes gives "3 MB", and 3670016 gives
        // "3.5 MB".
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

std::string CPortfolioDocument::FormatParseError(int nCode, const char* pszMessage, int nLine,
                                                 int nColumn) {
    const char* pszFormat = "Error parsing file.\n\nLine %d, Column %d. Error %d: %s\n\n%s";
    const char* pszMsg = pszMessage ? pszMessage : "";
    const char* pszText = COXParser::GetErrorText(nCode);
    // The first call measures the text and the second writes it; the extra byte it may write is
    // the string's own terminating NUL. A negative length gives an empty string.
    int n = std::snprintf(nullptr, 0, pszFormat, nLine, nColumn, nCode, pszText, pszMsg);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, pszFormat, nLine, nColumn, nCode, pszText, pszMsg);
    return text;
}

bool CPortfolioDocument::IsValidUtf8(std::string_view text) {
    return ::IsValidUtf8(text);
}

std::string CPortfolioDocument::DecodeMixedText(std::string_view text) {
    return DecodeUtf8Or1252(text);
}

// ---- Edits

void CPortfolioDocument::MakeRowSet(CPortfolioTab& tab) const {
    // The factory, when set, decides how a tab's row set is made; otherwise the tab is given
    // nullptr.
    if (m_makeRowSet)
        m_makeRowSet(tab);
    else
        tab.MakeRowSet(nullptr);
}

const CRowInfo* CPortfolioDocument::AddRow(CPortfolioTab& tab, const std::string& strSymbol) {
    // The new row takes the tab's next row id.
    return AddRow(tab, tab.TakeRowId(), strSymbol);
}

const CRowInfo* CPortfolioDocument::AddRow(CPortfolioTab& tab, int nRowId,
                                           const std::string& strSymbol) {
    // Row-set creation is handed to the tab as a callback; the document counts as modified only
    // when a row link comes back.
    const CRowInfo* link = tab.AddRow(nRowId, strSymbol, [&] { MakeRowSet(tab); });
    if (link)
        MarkModified();
    return link;
}

bool CPortfolioDocument::SetFieldFromText(CPortfolioTab& tab, CPalData& row, int nFieldId,
                                          const std::string& strText, ERefusedEdit* pWhy) {
    if (!tab.SetFieldFromText(row, nFieldId, strText, pWhy))
        return false;
    MarkModified();
    return true;
}

bool CPortfolioDocument::DeleteRow(CPortfolioTab& tab, int nRowId) {
    if (!tab.DeleteRow(nRowId))
        return false;
    MarkModified();
    return true;
}

const CRowInfo* CPortfolioDocument::MoveRow(CPortfolioTab& from, int nRowId,
                                            CPortfolioTab& target) {
    // The target tab's row set is made on demand, not the source's.
    const CRowInfo* link = from.MoveRowTo(nRowId, target, [&] { MakeRowSet(target); });
    if (link)
        MarkModified();
    return link;
}
