// The portfolio document and its file (.pwk): the root element "vekPallwickDataFile" holding
// one "Grid" per saved tab, with the tab's title. The document owns the open document's tabs
// (title, grid id, layout as read, column layout, row order, row set) from New or Open until
// the next one. It reads the file (leniently, in any of the encodings a document was written
// in) and makes its tabs from it; the view builds a grid for each tab, which shows the tab's
// rows and changes them and the tab's column layout in place; a write takes every tab from
// here alone.
// What a Grid holds (layout and rows) is read and written by the row code. Headless: reading
// and writing need no window.
//
// Who owns a row: the document, through its tabs. A tab's row set (portfolio/PalGridData.h),
// which holds the tab's rows, is made by the tab on its first row and kept by it until the tab
// goes (New, Open, the document's end). The refresh worker is handed each row set for its
// passes (portfolio/PalDataThread.h) and holds a share of it only so that no row is freed
// under a pass: the rows of a tab that has gone are freed when the last share goes, the
// worker's before its next pass, never while a pass may still work on them.
#pragma once

#include "portfolio/PortfolioTab.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class COXParser;
class COXParserElement;

class CPortfolioDocument {
public:
    static constexpr const char* ROOT_NAME = "vekPallwickDataFile";
    static constexpr const char* GRID_NAME = "Grid";
    static constexpr const char* TITLE_NAME = "Title";
    static constexpr const char* EXTENSION = ".pwk";
    static constexpr const char* FILTER = "vekPallwick Files (*.pwk)|*.pwk|";
    static constexpr const char* INVALID_FILE_TEXT = "File is invalid or does not exist";
    static constexpr const char* SAVE_FAILED_TEXT = "The file could not be saved:";

    // A Grid element found by the reader, in document order; owned by the parser.
    struct GridEntry {
        std::string strTitle;
        COXParserElement* pElement;
    };

    CPortfolioDocument();
    ~CPortfolioDocument();
    CPortfolioDocument(const CPortfolioDocument&) = delete;
    CPortfolioDocument& operator=(const CPortfolioDocument&) = delete;

    // Told the text of each parse error as it is met, while Read runs (the program shows it in
    // a box). Without one the errors are only counted in HadParseError.
    void SetParseErrorHandler(std::function<void(const std::string& strText)> handler) {
        m_onParseError = std::move(handler);
    }

    // Reads the file's Grid elements (GetTabs), which AddReadTabs makes the document's tabs
    // of. False when the file gave nothing to read
    // (missing, unreadable, larger than a document may be, empty, no root element): GetTabs
    // is then empty and Tabs is left as it was. A file with a parse error gives what was read
    // before it.
    bool Read(const std::string& strPath);
    // The tabs the last Read gave, in file order; their elements stay the document's until
    // the next Read or Clear.
    const std::vector<GridEntry>& GetTabs() const { return m_tabs; }
    // Whether the last Read met a parse error.
    bool HadParseError() const { return m_bParseError; }
    // After a Read that said false: the file's size when it was larger than a document may
    // be, else 0.
    unsigned long long TooLargeSize() const { return m_nTooLargeSize; }
    // After a Read that said false: the errno of the failed read, 0 when the file was read and
    // held no document.
    int ReadError() const { return m_nReadError; }
    // Lets go of what the last Read gave.
    void Clear();

    // Writing: a new document text, one tab at a time (a tab's element is the document's from
    // then on), and the file written at once (the old file is replaced only by a complete
    // new one). Write ends the text, written or not.
    void BeginWrite();
    void AddTab(COXParserElement* pGrid, const std::string& strTitle);
    bool Write(const std::string& strPath);
    // After a Write (or WriteTabs) that said false, why: what COXParser::WriteFile gives.
    int WriteError() const { return m_nWriteError; }

    // ---- The open document's tabs, in tab order.
    using TabList = std::vector<std::unique_ptr<CPortfolioTab>>;
    const TabList& Tabs() const { return m_sessionTabs; }
    // The tab of that grid id (one of Tabs), or null.
    CPortfolioTab* FindTab(int nGridId) const;
    // A new tab after the others, without rows.
    CPortfolioTab& AppendTab(const std::string& strTitle, int nGridId);
    // After a Read: each Grid read becomes a tab after the others, with the grid id nextGridId
    // gives; on its first row makeRowSet is handed the tab, which it may give a row set
    // (CPortfolioTab::MakeRowSet); the rows of a tab left without one are skipped. The file's
    // tree goes.
    void AddReadTabs(const std::function<int()>& nextGridId,
                     const std::function<void(CPortfolioTab& tab)>& makeRowSet);
    // New and Open start the new document's tabs with this. The tabs until now are put aside
    // and stay valid until ReleaseOldTabs, so the grids that show them can go first.
    void BeginTabs();
    // The tabs put aside go, each handed to retire first (its row set leaves the worker).
    void ReleaseOldTabs(const std::function<void(const CPortfolioTab&)>& retire);
    // ---- Edits of the open document's rows: the tab's edits (CPortfolioTab), each followed by
    // the modified notification when it changed the document.

    // Told that the document changed and must be saved (the program marks its document
    // modified). Called on the thread that made the edit.
    void SetModifiedHandler(std::function<void()> handler) { m_onModified = std::move(handler); }
    // Tells the modified handler, for a change made outside the edits below (a tab renamed,
    // its columns changed, its rows sorted).
    void MarkModified() const {
        if (m_onModified)
            m_onModified();
    }
    // The row set a tab gets on its first row: makeRowSet is handed the tab (it may call
    // CPortfolioTab::MakeRowSet, and hand the set to the worker). Without one a tab gets a row
    // set reading the options' defaults.
    void SetRowSetMaker(std::function<void(CPortfolioTab&)> makeRowSet) {
        m_makeRowSet = std::move(makeRowSet);
    }
    // A new row with the symbol at the end of the tab, under the tab's next row id.
    const CRowInfo* AddRow(CPortfolioTab& tab, const std::string& strSymbol);
    // The same under a row id already taken from the tab (CPortfolioTab::TakeRowId).
    const CRowInfo* AddRow(CPortfolioTab& tab, int nRowId, const std::string& strSymbol);
    // The text typed into the row's field; false, with why, for a text the field refuses.
    bool SetFieldFromText(CPortfolioTab& tab, CPalData& row, int nFieldId,
                          const std::string& strText, ERefusedEdit* pWhy = nullptr);
    bool DeleteRow(CPortfolioTab& tab, int nRowId);
    // The row moved to the end of target with every field the document keeps, under target's
    // next row id; null when nothing moved.
    const CRowInfo* MoveRow(CPortfolioTab& from, int nRowId, CPortfolioTab& target);

    // Writes every tab with rows, in tab order, with its title and its column layout; an empty
    // tab is not written. What Write says.
    bool WriteTabs(const std::string& strPath);

    // Gives the parser's root its one "vekPallwickDataFile" element and returns it.
    static COXParserElement* AddRoot(COXParser& parser);
    // Titles the grid element and appends it to the root element, which owns it from then on.
    static void AddGrid(COXParserElement* pRoot, COXParserElement* pGrid,
                        const std::string& strTitle);

    // Reads the file into the parser. A UTF-8 text is taken as it is; in any other text, the
    // well-formed UTF-8 sequences stay and each other byte is read as Windows-1252 (so a file
    // written with an 8-bit code page reads whole as Windows-1252). False when the file cannot be
    // read or is larger than the parser takes; the parser reports parse errors through its
    // callback.
    // *pnTooLargeSize, when given, is the file's size when it is larger than the parser takes,
    // and 0 otherwise.
    // *pnError, when given, is the errno of a failed read, and 0 otherwise.
    static bool ReadFile(const std::string& strPath, COXParser& parser,
                         unsigned long long* pnTooLargeSize = nullptr, int* pnError = nullptr);
    // Every "Grid" of every "vekPallwickDataFile" (names in any case), with its title.
    static std::vector<GridEntry> FindGrids(const COXParser& parser);
    // Whether the parser built a root element the document can be read from.
    static bool HasRoot(const COXParser& parser);

    // The text of the box of a file larger than the parser takes: its size and the limit.
    static std::string FormatTooLargeText(const std::string& strPath, unsigned long long nSize);
    // The text of the box of a file that could not be opened: the file, and the system's
    // reason when it could not be read (nError, an errno; 0 for a file read that held no
    // document).
    static std::string FormatInvalidFileText(const std::string& strPath, int nError);
    // The text of the box of a failed save: the file, and why (nError, as WriteError gives it).
    static std::string FormatSaveFailedText(const std::string& strPath, int nError);
    // The text of the parse-error box.
    static std::string FormatParseError(int nCode, const char* pszMessage, int nLine, int nColumn);

    static bool IsValidUtf8(std::string_view text);
    // The text in UTF-8: its well-formed UTF-8 sequences as they are, and each byte that
    // starts none read as a Windows-1252 character.
    static std::string DecodeMixedText(std::string_view text);

private:
    static int OnParseError(int nCode, const char* pszMessage, int nLine, int nColumn,
                            void* pContext);
    std::unique_ptr<COXParser> NewParser();

    std::function<void(const std::string&)> m_onParseError;
    std::unique_ptr<COXParser> m_pParser;
    std::vector<GridEntry> m_tabs;
    bool m_bParseError = false;
    unsigned long long m_nTooLargeSize = 0;
    int m_nReadError = 0;
    int m_nWriteError = 0;
    COXParserElement* m_pWriteRoot = nullptr;
    void MakeRowSet(CPortfolioTab& tab) const;

    std::function<void()> m_onModified;
    std::function<void(CPortfolioTab&)> m_makeRowSet;
    TabList m_sessionTabs;
    TabList m_oldTabs;
};
