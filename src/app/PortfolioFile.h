// The outer levels of the portfolio document file (.pwk): the root element
// "vekPallwickDataFile" holding one "Grid" per saved tab, with the tab's title. What a Grid
// holds is the portfolio grid's own business. Headless: reading and writing need no window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class COXParser;
class COXParserElement;

class CPortfolioFile {
public:
    static constexpr const char* ROOT_NAME = "vekPallwickDataFile";
    static constexpr const char* GRID_NAME = "Grid";
    static constexpr const char* TITLE_NAME = "Title";
    static constexpr const char* EXTENSION = ".pwk";
    static constexpr const char* FILTER = "vekPallwick Files (*.pwk)|*.pwk|";

    // A Grid element found by the reader, in document order; owned by the parser.
    struct GridEntry {
        std::string strTitle;
        COXParserElement* pElement;
    };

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
    static bool ReadFile(const std::string& strPath, COXParser& parser,
                         unsigned long long* pnTooLargeSize = nullptr);
    // Every "Grid" of every "vekPallwickDataFile" (names in any case), with its title.
    static std::vector<GridEntry> FindGrids(const COXParser& parser);
    // Whether the parser built a root element the document can be read from.
    static bool HasRoot(const COXParser& parser);

    // The text of the box of a file larger than the parser takes: its size and the limit.
    static std::string FormatTooLargeText(const std::string& strPath, unsigned long long nSize);
    // The text of the parse-error box.
    static std::string FormatParseError(int nCode, const char* pszMessage, int nLine, int nColumn);

    static bool IsValidUtf8(std::string_view text);
    // The text in UTF-8: its well-formed UTF-8 sequences as they are, and each byte that
    // starts none read as a Windows-1252 character.
    static std::string DecodeMixedText(std::string_view text);
};
