// The document file's outer levels: the exact text written, the lenient reading, the
// parse-error text, failed writes and 8-bit files; the document's tabs read and written back.
#include "portfolio/PortfolioDocument.h"
#include "platform/xmlkit/OXParser.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioTab.h"
#include "portfolio/RowFieldTable.h"
#include "quotes/FieldIds.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

// A Grid element as the portfolio grid builds it: layout strings in hex, then the rows.
COXParserElement* MakeGrid(const std::string& strPlacementHex, const std::string& strWidthsHex) {
    // Both layout children are added even when their value is empty, so the written text carries a
    // ColumnSettings line and a ColumnWidths line in that order. The element is returned to the
    // caller, who passes it on to AddGrid or AddTab.
    auto* pGrid = new COXParserElement(CPortfolioDocument::GRID_NAME);
    pGrid->AddElement("ColumnSettings")->AddAttribute("Value", strPlacementHex);
    pGrid->AddElement("ColumnWidths")->AddAttribute("Value", strWidthsHex);
    return pGrid;
}

// Each test gets its own temporary folder, parser and error list. The error list is never cleared,
// so codes from several Read calls in one test add up.
class PortfolioFileTest : public testing::Test {
protected:
    // Parses a document text through a file, as opening does; the errors are collected.
    void Read(const std::string& text) {
        // The text goes through a real file, in.pwk, and each call overwrites it, so ReadFile's
        // size check and byte decoding run just as they do when a document is opened.
        WriteAll(dir / "in.pwk", text);
        // A lambda without captures is turned into the plain callback pointer, and the error
        // vector travels as the context pointer. It is registered again on each Read, which does
        // no harm because the target is always the same vector.
        parser.SetErrorCallback(
            [](int code, const char*, int, int, void* ctx) {
                static_cast<std::vector<int>*>(ctx)->push_back(code);
                return 0;
            },
            &errors);
        // A fatal failure here ends only this helper, not the calling test, so the checks after a
        // failed Read still run against whatever the parser holds.
        ASSERT_TRUE(CPortfolioDocument::ReadFile((dir / "in.pwk").string(), parser));
    }

    testsupport::TempDir tmp{"file"};
    std::filesystem::path dir = tmp.Path();
    COXParser parser;
    std::vector<int> errors;
};

TEST_F(PortfolioFileTest, OneRowDocumentIsSevenExactLines) {
    COXParser out;
    // AddRoot creates the vekPallwickDataFile element in the output parser and returns it, so
    // grids can be hung under it.
    COXParserElement* pRoot = CPortfolioDocument::AddRoot(out);
    COXParserElement* pGrid = MakeGrid("303B31", "");
    CPalData row;
    row.SetSymbol("IBM");
    row.SetSource("YAHOO");
    row.SetQuantity(100);
    row.SetPrice(81.25);
    row.SetShort("1");
    // SaveToXml appends a Data element that carries every attribute in a fixed order, zero numbers
    // and empty strings included, as the expected text shows.
    row.SaveToXml(pGrid);
    // The title mixes a double quote with <, &, > and an apostrophe. The expected text shows that
    // only the quote is rewritten, as [/034], and the other characters are written raw.
    CPortfolioDocument::AddGrid(pRoot, pGrid, "Main \"A\" <&>'");
    ASSERT_TRUE(out.WriteFile((dir / "one.pwk").string()));

    const std::string expected =
        "<vekPallwickDataFile>\r\n"
        "   <Grid Title=\"Main [/034]A[/034] <&>'\">\r\n"
        "      <ColumnSettings Value=\"303B31\"/>\r\n"
        "      <ColumnWidths Value=\"\"/>\r\n"
        "      <Data Symbol=\"IBM\" Source=\"YAHOO\" Quantity=\"100\" Price=\"81.25\" "
        "Fees=\"0\" Date=\"0\" SellPrice=\"0\" SellFees=\"0\" SellDate=\"0\" AlertHigh=\"0\" "
        "AlertLow=\"0\" AlertTrailingStop=\"0\" HistoricSymbol=\"\" HistoricSource=\"\" "
        "CustomText1=\"\" CustomValue1=\"0\" Short=\"1\"/>\r\n"
        "   </Grid>\r\n"
        "</vekPallwickDataFile>\r\n";
    // The whole file is compared byte for byte. That pins CRLF line ends, three spaces of indent
    // per level and the self-closing form for elements without children.
    EXPECT_EQ(ReadAll(dir / "one.pwk"), expected);

    // And it reads back: the title with its quote and the other characters unchanged.
    Read(expected);
    // Reading the exact text back must raise no parse error, so the raw <, & and ' inside the
    // attribute are accepted on input.
    EXPECT_TRUE(errors.empty());
    auto grids = CPortfolioDocument::FindGrids(parser);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].strTitle, "Main \"A\" <&>'");
    // Three children: the two layout elements and the single Data row.
    EXPECT_EQ(grids[0].pElement->GetChildCount(), 3);
}

TEST_F(PortfolioFileTest, DocumentWithoutSavedTabsIsTheRootAlone) {
    COXParser out;
    CPortfolioDocument::AddRoot(out);
    ASSERT_TRUE(out.WriteFile((dir / "empty.pwk").string()));
    // A root with no children is written as a single self-closing element.
    EXPECT_EQ(ReadAll(dir / "empty.pwk"), "<vekPallwickDataFile/>\r\n");

    Read(ReadAll(dir / "empty.pwk"));
    // HasRoot and FindGrids answer separately: a file may have the root and still hold no tab.
    EXPECT_TRUE(CPortfolioDocument::HasRoot(parser));
    EXPECT_TRUE(CPortfolioDocument::FindGrids(parser).empty());
}

TEST_F(PortfolioFileTest, ReadingIsLenient) {
    // Covers an XML declaration, a comment, stray text, element and attribute names in any case,
    // an unknown sibling, a Grid with no Title, a Grid with two Titles, a Grid inside a foreign
    // root, and a second root after the first.
    Read("<?xml version=\"1.0\"?>\n"
         "<!-- written by hand -->\n"
         "<VEKPALLWICKDATAFILE>\n"
         "  some text\n"
         "  <grid tItLe=\"Say [/034]hi[/034]\"><data Symbol=\"A\"/></grid>\n"
         "  <Other Title=\"skipped\"/>\n"
         "  <Grid/>\n"
         "  <Grid Title=\"[/034][/034]\" Title=\"second\"/>\n"
         "</VEKPALLWICKDATAFILE>\n"
         "<Foreign><Grid Title=\"not read\"/></Foreign>\n"
         "<vekpallwickdatafile><GRID Title=\"Next file\"/></vekpallwickdatafile>\n");
    EXPECT_TRUE(errors.empty());
    auto grids = CPortfolioDocument::FindGrids(parser);
    // Four grids: the lowercase grid, the bare Grid, the one with two Titles, and the GRID in the
    // second root. The one under Foreign and the Other element are not counted.
    ASSERT_EQ(grids.size(), 4u);
    EXPECT_EQ(grids[0].strTitle, "Say \"hi\"");
    EXPECT_EQ(grids[0].pElement->GetChildCount(), 1);
    // A Grid without any Title attribute gives an empty title rather than being skipped.
    EXPECT_EQ(grids[1].strTitle, "");
    // When Title appears twice, the first one wins: [/034][/034] gives two quotes and "second" is
    // dropped.
    EXPECT_EQ(grids[2].strTitle, "\"\"");
    EXPECT_EQ(grids[3].strTitle, "Next file");
}

TEST_F(PortfolioFileTest, ForeignOrEmptyFilesHaveNoRoot) {
    // Empty text, whitespace only, a foreign root, and a Grid with no root around it. None of
    // these gives a root, and none gives grids.
    for (const char* text : {"", "   \r\n", "<html><body/></html>", "<Grid Title=\"x\"/>"}) {
        Read(text);
        EXPECT_FALSE(CPortfolioDocument::HasRoot(parser)) << text;
        EXPECT_TRUE(CPortfolioDocument::FindGrids(parser).empty()) << text;
    }
    // A missing path and a folder both make ReadFile itself return false, unlike the texts above,
    // which are read but hold no document.
    EXPECT_FALSE(CPortfolioDocument::ReadFile((dir / "missing.pwk").string(), parser));
    EXPECT_FALSE(CPortfolioDocument::ReadFile(dir.string(), parser)); // a folder
    EXPECT_FALSE(CPortfolioDocument::HasRoot(parser));
}

TEST_F(PortfolioFileTest, ParseErrorKeepsWhatWasReadAndSaysWhere) {
    // The last Grid's Title value is never closed, so the parser fails at the end of the text.
    Read("<vekPallwickDataFile>\r\n"
         "   <Grid Title=\"Kept\">\r\n"
         "   </Grid>\r\n"
         "   <Grid Title=\"Cut\r\n");
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(CPortfolioDocument::HasRoot(parser));
    auto grids = CPortfolioDocument::FindGrids(parser);
    // Only a lower bound is checked, so the test holds whether or not the cut Grid is kept as
    // well. The tree built before the error stays in the parser.
    ASSERT_GE(grids.size(), 1u);
    EXPECT_EQ(grids[0].strTitle, "Kept");

    // Arguments are the error code, the text, the line and the column. Code 107 has the name
    // "Missing end tag", and the text follows after a blank line.
    EXPECT_EQ(CPortfolioDocument::FormatParseError(107, "no </Grid>", 4, 9),
              "Error parsing file.\n\nLine 4, Column 9. Error 107: Missing end tag\n\nno </Grid>");
    // A code with no name gives "Unknown Error", and an empty text still leaves the two trailing
    // newlines.
    EXPECT_EQ(CPortfolioDocument::FormatParseError(999, "", 1, 1),
              "Error parsing file.\n\nLine 1, Column 1. Error 999: Unknown Error\n\n");
}

TEST_F(PortfolioFileTest, FailedWriteLeavesTheOldFileByteIdentical) {
    const std::string old = "<vekPallwickDataFile>\r\n   <Grid Title=\"Old\">\r\n"
                            "   </Grid>\r\n</vekPallwickDataFile>\r\n";
    // The old file is written raw, so the check below compares against these exact bytes.
    WriteAll(dir / "keep.pwk", old);
    // A tree that cannot be written so that it reads back (a NUL in a title).
    COXParser out;
    COXParserElement* pRoot = CPortfolioDocument::AddRoot(out);
    // The string is built with an explicit length of 9, so the NUL survives into the title instead
    // of ending it at "bad".
    CPortfolioDocument::AddGrid(pRoot, MakeGrid("", ""), std::string("bad\0title", 9));
    // WriteFile refuses this tree and returns false. The file at the target path must keep its old
    // contents.
    EXPECT_FALSE(out.WriteFile((dir / "keep.pwk").string()));
    EXPECT_EQ(ReadAll(dir / "keep.pwk"), old);
    // A folder that does not exist.
    COXParser good;
    CPortfolioDocument::AddRoot(good);
    // WriteFile creates no parent folders, so a path in a missing folder fails and leaves no
    // folder behind.
    EXPECT_FALSE(good.WriteFile((dir / "no" / "such.pwk").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    // Nothing but the old file is left behind (no temporary).
    int files = 0;
    // Read is not called in this test, so in.pwk does not exist and keep.pwk should be the only
    // entry.
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(PortfolioFileTest, EightBitFilesAreReadAsWindows1252) {
    // "Caf\xe9 \x80" is "Café €" in Windows-1252, and no UTF-8 text.
    Read("<vekPallwickDataFile><Grid Title=\"Caf\xe9 \x80\x92\"><Data Symbol=\"M\xfcnchen\"/>"
         "</Grid></vekPallwickDataFile>");
    auto grids = CPortfolioDocument::FindGrids(parser);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].strTitle, "Caf\u00e9 \u20ac\u2019");
    // The cast is safe only because the grid's only child is the Data element.
    auto* pData = static_cast<COXParserElement*>(grids[0].pElement->GetChild(0));
    EXPECT_EQ(pData->FindAttribute("Symbol")->GetValue(), "M\u00fcnchen");

    // A UTF-8 file is taken as it is.
    Read("<vekPallwickDataFile><Grid Title=\"Caf\u00e9 \u20ac\"/></vekPallwickDataFile>");
    EXPECT_EQ(CPortfolioDocument::FindGrids(parser).at(0).strTitle, "Caf\u00e9 \u20ac");
}

TEST_F(PortfolioFileTest, OneStrayByteLeavesTheUtf8TextAsItIs) {
    // A UTF-8 document with one byte that is no part of a sequence: the rest stays UTF-8 and
    // comes back the same from the next save.
    Read("<vekPallwickDataFile><Grid Title=\"Caf\u00e9 \u20ac\xa0\"><Data Symbol=\"M\u00fcller "
         "\u20ac\"/></Grid></vekPallwickDataFile>");
    EXPECT_TRUE(errors.empty());
    auto grids = CPortfolioDocument::FindGrids(parser);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].strTitle, "Caf\u00e9 \u20ac\u00a0");
    auto* pData = static_cast<COXParserElement*>(grids[0].pElement->GetChild(0));
    EXPECT_EQ(pData->FindAttribute("Symbol")->GetValue(), "M\u00fcller \u20ac");
    // The tree is written back from the parser as read. The decoded text is saved as UTF-8, so the
    // stray byte is now a proper two-byte sequence.
    ASSERT_TRUE(parser.WriteFile((dir / "out.pwk").string()));
    const std::string saved = ReadAll(dir / "out.pwk");
    EXPECT_NE(saved.find("Title=\"Caf\u00e9 \u20ac\u00a0\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Symbol=\"M\u00fcller \u20ac\""), std::string::npos) << saved;
}

TEST_F(PortfolioFileTest, AFileOverTheLimitIsRefusedWithItsSize) {
    // Sparse: the size is all that is looked at.
    const std::filesystem::path big = dir / "big.pwk";
    // resize_file pads the file with zero bytes and may leave it sparse. ReadFile refuses on size
    // alone, so the padding is never parsed for the oversize cases.
    WriteAll(big, "<vekPallwickDataFile/>");
    // Two sizes are tried: one byte over MAX_FILE_BYTES, and 300 MiB.
    for (unsigned long long size : {COXParser::MAX_FILE_BYTES + 1ull, 300ull << 20}) {
        std::filesystem::resize_file(big, size);
        // The value starts at 1, so the 0 expected later shows that ReadFile wrote it and did not
        // just leave it alone.
        unsigned long long tooLarge = 1;
        EXPECT_FALSE(CPortfolioDocument::ReadFile(big.string(), parser, &tooLarge));
        EXPECT_EQ(tooLarge, size);
    }
    // At the limit, or missing: no size to tell of.
    std::filesystem::resize_file(big, COXParser::MAX_FILE_BYTES);
    unsigned long long tooLarge = 1;
    // Exactly MAX_FILE_BYTES is still accepted, so the limit is inclusive.
    EXPECT_TRUE(CPortfolioDocument::ReadFile(big.string(), parser, &tooLarge));
    EXPECT_EQ(tooLarge, 0u);
    tooLarge = 1;
    // A missing file fails for a reason other than size, so the out value is set to 0.
    EXPECT_FALSE(CPortfolioDocument::ReadFile((dir / "none.pwk").string(), parser, &tooLarge));
    EXPECT_EQ(tooLarge, 0u);

    // MB here means 2^20 bytes. 300<<20 divides evenly and is printed as "300 MB", with no
    // decimal.
    EXPECT_EQ(CPortfolioDocument::FormatTooLargeText("/d/big.pwk", 300ull << 20),
              "The file /d/big.pwk is too large to open.\n\nIt is 300 MB; a document may be at "
              "most 64 MB.");
    // 100000000 / 1048576 is about 95.37, which is shown with one decimal as 95.4.
    EXPECT_EQ(CPortfolioDocument::FormatTooLargeText("/d/big.pwk", 100000000),
              "The file /d/big.pwk is too large to open.\n\nIt is 95.4 MB; a document may be at "
              "most 64 MB.");
    // One byte over 64 MiB is shown as a plain byte count, 67108865, not in MB.
    EXPECT_EQ(CPortfolioDocument::FormatTooLargeText("/d/big.pwk", (64ull << 20) + 1),
              "The file /d/big.pwk is too large to open.\n\nIt is 67108865 bytes; a document "
              "may be at most 64 MB.");
}

TEST_F(PortfolioFileTest, LargeFilesAreCheckedWhereverTheReadsSplitThem) {
    // The file is read in blocks of a power of two: the euro signs stand across those edges,
    // and the 8-bit byte of the second file comes long after the first block.
    const std::string head = "<vekPallwickDataFile><Grid Title=\"";
    const std::string tail = "\"/></vekPallwickDataFile>";
    std::string title;
    // Each pass counts the title built so far, so every € again starts one byte before its edge:
    // at 65535, then at 131071.
    for (size_t edge : {4096u, 65536u, 131072u}) {
        title.append(edge - 1 - head.size() - title.size(), 'x');
        title += "\u20ac";
    }
    // No error and an unchanged title show that a sequence split between two reads is still seen
    // as valid UTF-8.
    Read(head + title + tail);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(CPortfolioDocument::FindGrids(parser).at(0).strTitle, title);

    // The 0xE9 comes in the first block and the 0x80 more than 200000 bytes later. Both are
    // mapped, so the decision is taken over the whole file and not block by block.
    Read(head + "Caf\xe9" + std::string(200000, 'x') + "\x80" + tail);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(CPortfolioDocument::FindGrids(parser).at(0).strTitle,
              "Caf\u00e9" + std::string(200000, 'x') + "\u20ac")
        << "the whole text is read as Windows-1252, the part before the 8-bit byte too";
}

TEST_F(PortfolioFileTest, SampleDocumentHoldsThreeTabsOfTheEngineSymbols) {
    // The sample and the quotes file are found through PWK_SOURCE_DIR. Without it the test fails
    // at the next line and does not skip.
    const char* src = std::getenv("PWK_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const std::filesystem::path root(src);
    // The sample goes through the same file path as every other Read in this fixture.
    Read(ReadAll(root / "res" / "sample.pwk"));
    EXPECT_TRUE(errors.empty());
    auto grids = CPortfolioDocument::FindGrids(parser);
    ASSERT_EQ(grids.size(), 3u);
    EXPECT_EQ(grids[0].strTitle, "Growth");
    EXPECT_EQ(grids[1].strTitle, "Income");
    EXPECT_EQ(grids[2].strTitle, "Watch");
    // The quotes CSV is searched as plain text for the symbols the sample's rows use.
    const std::string quotes = ReadAll(root / "engine" / "data" / "quotes.csv");
    int sold = 0, alerts = 0;
    for (const auto& grid : grids) {
        for (int i = 0; i < grid.pElement->GetChildCount(); ++i) {
            auto* pData = static_cast<COXParserElement*>(grid.pElement->GetChild(i));
            // Children other than Data, such as the layout elements, are skipped.
            if (pData->GetName() != "Data")
                continue;
            CPalData row;
            // LoadFromXml takes the symbol, read separately, along with the element that holds the
            // other attributes.
            row.LoadFromXml(CPalData::ReadAttribute("Symbol", pData), pData);
            // The pattern is a newline, the symbol, then a comma, so it matches only at the start
            // of a line after the first. A symbol on the CSV's first line would not be found.
            EXPECT_NE(quotes.find("\n" + row.GetSymbol() + ","), std::string::npos)
                << row.GetSymbol() << " is not a symbol of the stand-in engine";
            // Each comparison adds 1 or 0. sold counts rows with a sell date, and alerts counts
            // rows with either alert above zero.
            sold += row.GetSellDate() > 0;
            alerts += CPalData::ReadAttributeNumber("AlertHigh", pData) > 0 ||
                      CPalData::ReadAttributeNumber("AlertLow", pData) > 0;
        }
    }
    // Exactly one sold row and at least two rows with alerts are required of the sample.
    EXPECT_EQ(sold, 1);
    EXPECT_GE(alerts, 2);
}

TEST(PortfolioFileUtf8, ValidityCheck) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {{"plain", true},
                 {"\u00e9\u20ac\U0001F600", true},
                 {"\xe9", false},
                 {"\xc3", false},             // cut short
                 {"\xc0\xaf", false},         // overlong
                 {"\xed\xa0\x80", false},     // surrogate
                 {"\xf4\x90\x80\x80", false}, // past U+10FFFF
                 {"\x80", false},
                 // Long ASCII runs, with what follows them on and off an eight-byte step.
                 {std::string(16, 'a') + "\u00e9" + std::string(9, 'b'), true},
                 {std::string(13, 'a') + "\xe9" + "bcd", false},
                 {std::string(8, 'a') + "\xc3", false},
                 {std::string(23, 'a') + "\xf0\x9f\x98\x80", true}};
    for (const Case& c : cases)
        EXPECT_EQ(CPortfolioDocument::IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(PortfolioFileUtf8, DecodingKeepsEveryWellFormedSequence) {
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        // Bytes that start no sequence, each read as Windows-1252.
        {"a\x81\xa0\xff", "a\u0081\u00a0\u00ff"},
        {"Caf\xe9 \x80", "Caf\u00e9 \u20ac"},
        // One stray byte among UTF-8 text: only that byte changes.
        {"Caf\u00e9 \u20ac\xa0M\u00fcller \u20ac", "Caf\u00e9 \u20ac\u00a0M\u00fcller \u20ac"},
        {"\U0001F600\x92\u00e9", "\U0001F600\u2019\u00e9"},
        // Sequences cut short, by the end of the text or by another byte.
        {"x\xe2\x82", "x\u00e2\u201a"},
        {"\xc3 \xe2\x82x", "\u00c3 \u00e2\u201ax"},
        // Malformed: overlong, surrogate, past U+10FFFF, a lone continuation byte.
        {"\xc0\xaf", "\u00c0\u00af"},
        {"\xed\xa0\x80", "\u00ed\u00a0\u20ac"},
        {"\xf4\x90\x80\x80", "\u00f4\u0090\u20ac\u20ac"},
        {"\xbf", "\u00bf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPortfolioDocument::DecodeMixedText(c.text), c.expected) << c.text;
        // Whatever the input, the decoded output must itself pass the UTF-8 check.
        EXPECT_TRUE(CPortfolioDocument::IsValidUtf8(CPortfolioDocument::DecodeMixedText(c.text)));
    }
}

} // namespace

// ---- The document: its tabs read from a file and written back.

namespace {

class PortfolioDocumentTest : public testing::Test {
protected:
    // Returns the written path as a string, ready for document.Read.
    std::string Write(const std::string& name, const std::string& text) {
        WriteAll(dir / name, text);
        return (dir / name).string();
    }

    testsupport::TempDir tmp{"document"};
    std::filesystem::path dir = tmp.Path();
    CPortfolioDocument document;
};

// The first tab has both layout elements, an empty ColumnWidths included, and three rows, one with
// an empty Symbol. The second, in lowercase, has only ColumnWidths and one row.
const char kTwoTabs[] = "<vekPallwickDataFile>\r\n"
                        "   <Grid Title=\"Core [/034]A[/034]\">\r\n"
                        "      <ColumnSettings Value=\"0A0B\"/>\r\n"
                        "      <ColumnWidths Value=\"\"/>\r\n"
                        "      <Data Symbol=\"IBM\" Quantity=\"10\"/>\r\n"
                        "      <Data Symbol=\"\" Quantity=\"1\"/>\r\n"
                        "      <Data Symbol=\"MSFT\" Quantity=\"5\"/>\r\n"
                        "   </Grid>\r\n"
                        "   <grid Title=\"Watch\">\r\n"
                        "      <ColumnWidths Value=\"0C\"/>\r\n"
                        "      <Data Symbol=\"AAPL\"/>\r\n"
                        "   </grid>\r\n"
                        "</vekPallwickDataFile>\r\n";

} // namespace

TEST_F(PortfolioDocumentTest, ReadGivesTheTabsWithTitlesLayoutAndRowsInFileOrder) {
    // Read returns true only when a document was found, and records its own parse-error and
    // too-large states.
    ASSERT_TRUE(document.Read(Write("two.pwk", kTwoTabs)));
    EXPECT_FALSE(document.HadParseError());
    EXPECT_EQ(document.TooLargeSize(), 0u);
    const auto& tabs = document.GetTabs();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].strTitle, "Core \"A\"");
    EXPECT_EQ(tabs[1].strTitle, "Watch");

    // A tab's element gives its layout and its rows, as a tab not yet shown reads them.
    struct Expected {
        std::vector<std::pair<bool, std::string>> layout;
        std::vector<std::string> symbols;
    } expected[] = {{{{true, "0A0B"}}, {"IBM", "MSFT"}}, {{{false, "0C"}}, {"AAPL"}}};
    for (size_t t = 0; t < tabs.size(); ++t) {
        CPortfolioTab tab;
        // The grid id is set before ReadXml because the tab hands out row ids from it, for example
        // 300100 for grid 300000 in the edit tests below.
        tab.nGridId = 100000;
        // ReadXml calls the given function to make the tab's row set when the first row needs one,
        // so pGridData is set after it returns.
        tab.ReadXml(tabs[t].pElement, [&] { tab.MakeRowSet(nullptr); });
        ASSERT_NE(tab.pGridData, nullptr);
        const CPalGridData& rows = *tab.pGridData;
        std::vector<std::pair<bool, std::string>> layout;
        for (const auto& item : tab.layout)
            layout.emplace_back(item.bSettings, item.strValue);
        EXPECT_EQ(layout, expected[t].layout) << t;
        std::vector<std::string> symbols;
        for (const auto& info : tab.lstRows)
            symbols.push_back(
                rows.m_mapRows.at(static_cast<std::uint32_t>(info->m_nRowId))->GetSymbol());
        EXPECT_EQ(symbols, expected[t].symbols) << t;
    }

    // Clear drops the read tabs.
    document.Clear();
    EXPECT_TRUE(document.GetTabs().empty());
}

TEST_F(PortfolioDocumentTest, TheSampleIsWrittenBackByteForByte) {
    const char* src = std::getenv("PWK_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const std::filesystem::path sample = std::filesystem::path(src) / "res" / "sample.pwk";
    ASSERT_TRUE(document.Read(sample.string()));
    // Each tab's content handed to a second document in a new element, as the view hands
    // its grids' state back before a write.
    CPortfolioDocument copy;
    // BeginWrite starts an empty text for the second document; AddTab then adds each Grid under
    // its root.
    copy.BeginWrite();
    for (const auto& tab : document.GetTabs()) {
        auto* pGrid = new COXParserElement(CPortfolioDocument::GRID_NAME);
        // Child 0 is taken every time because detaching shifts the rest down. This keeps the
        // original order and ends when the element is empty.
        while (tab.pElement->GetChildCount() > 0) {
            COXParserObject* pChild = tab.pElement->GetChild(0);
            // Each child is detached from the read tree and added to the new Grid, so every child
            // sits in exactly one tree.
            ASSERT_TRUE(tab.pElement->DetachChild(pChild));
            ASSERT_TRUE(pGrid->AddChild(pChild));
        }
        copy.AddTab(pGrid, tab.strTitle);
    }
    ASSERT_TRUE(copy.Write((dir / "sample.pwk").string()));
    // The output equals the sample byte for byte, so the sample must already be in the writer's
    // exact form: CRLF, indents, and attribute order.
    EXPECT_EQ(ReadAll(dir / "sample.pwk"), ReadAll(sample));
    // After Write, GetTabs is empty again, so another write needs a new BeginWrite and new AddTab
    // calls.
    EXPECT_TRUE(copy.GetTabs().empty()) << "a write ends the text";
}

TEST_F(PortfolioDocumentTest, WriteGivesTheExactTextAndAnEmptyDocumentIsTheRootAlone) {
    auto* pGrid = new COXParserElement(CPortfolioDocument::GRID_NAME);
    pGrid->AddElement("ColumnSettings")->AddAttribute("Value", "0A");
    pGrid->AddElement("Data")->AddAttribute("Symbol", "IBM");
    document.BeginWrite();
    document.AddTab(pGrid, "My \"Tab\"");
    ASSERT_TRUE(document.Write((dir / "one.pwk").string()));
    // The written Grid has no ColumnWidths line because the element built here has none. AddTab
    // writes the element's children as given and adds only the Title.
    EXPECT_EQ(ReadAll(dir / "one.pwk"), "<vekPallwickDataFile>\r\n"
                                        "   <Grid Title=\"My [/034]Tab[/034]\">\r\n"
                                        "      <ColumnSettings Value=\"0A\"/>\r\n"
                                        "      <Data Symbol=\"IBM\"/>\r\n"
                                        "   </Grid>\r\n"
                                        "</vekPallwickDataFile>\r\n");
    // Read back, the title is the one written.
    ASSERT_TRUE(document.Read((dir / "one.pwk").string()));
    ASSERT_EQ(document.GetTabs().size(), 1u);
    EXPECT_EQ(document.GetTabs()[0].strTitle, "My \"Tab\"");

    // BeginWrite with no AddTab writes the root alone, and reading that file succeeds with no
    // tabs.
    document.BeginWrite();
    ASSERT_TRUE(document.Write((dir / "empty.pwk").string()));
    CPortfolioDocument reader;
    ASSERT_TRUE(reader.Read((dir / "empty.pwk").string()));
    EXPECT_TRUE(reader.GetTabs().empty());
}

TEST_F(PortfolioDocumentTest, ADamagedFileGivesWhatWasReadAndTellsTheError) {
    std::vector<std::string> told;
    // The handler receives the same text that FormatParseError builds, once for each error
    // reported.
    document.SetParseErrorHandler([&](const std::string& text) { told.push_back(text); });
    // Read still returns true when the root was found before the error, so a damaged file opens
    // with whatever was parsed.
    ASSERT_TRUE(document.Read(Write("cut.pwk", "<vekPallwickDataFile>\r\n"
                                               "   <Grid Title=\"Kept\">\r\n"
                                               "   </Grid>\r\n"
                                               "   <Grid Title=\"Cut\r\n")));
    EXPECT_TRUE(document.HadParseError());
    ASSERT_FALSE(told.empty());
    // rfind with position 0 checks only that the text starts with this prefix. The line and column
    // depend on where the parser stopped.
    EXPECT_EQ(told[0].rfind("Error parsing file.\n\nLine ", 0), 0u) << told[0];
    ASSERT_GE(document.GetTabs().size(), 1u);
    EXPECT_EQ(document.GetTabs()[0].strTitle, "Kept");

    // The next read starts clean.
    ASSERT_TRUE(document.Read(Write("two.pwk", kTwoTabs)));
    EXPECT_FALSE(document.HadParseError());
    EXPECT_EQ(document.GetTabs().size(), 2u);
}

TEST_F(PortfolioDocumentTest, WhatIsNoDocumentGivesNoTabs) {
    // A folder named like a document, so Read meets EISDIR and not ENOENT.
    std::filesystem::create_directory(dir / "folder.pwk");
    struct Case {
        const char* name;
        const char* text; // null: no such file
        int error;        // why it could not be read; 0 when read
    } cases[] = {
        {"missing.pwk", nullptr, ENOENT},
        {"folder.pwk", nullptr, EISDIR},
        {"empty.pwk", "", 0},
        {"foreign.xml", "<html><body/></html>", 0},
    };
    for (const Case& c : cases) {
        // A good read comes before each case, so the checks show that a failed read also drops the
        // tabs held before it.
        ASSERT_TRUE(document.Read(Write("two.pwk", kTwoTabs)));
        // A null text means the file is not written, so the path names either nothing or the
        // folder.
        const std::string path = c.text ? Write(c.name, c.text) : (dir / c.name).string();
        EXPECT_FALSE(document.Read(path)) << c.name;
        EXPECT_TRUE(document.GetTabs().empty()) << c.name;
        EXPECT_EQ(document.TooLargeSize(), 0u) << c.name;
        // ReadError holds the errno of a file that could not be read. It is 0 when the file was
        // read but held no document, as with the empty and foreign files.
        EXPECT_EQ(document.ReadError(), c.error) << c.name;
    }
}

TEST_F(PortfolioDocumentTest, TheBoxesOfAFailedOpenOrSaveNameTheFileAndTheReason) {
    // A nonzero error adds the system's message for that number after a blank line.
    EXPECT_EQ(CPortfolioDocument::FormatInvalidFileText("/d/gone.pwk", ENOENT),
              "File is invalid or does not exist\n\n/d/gone.pwk\n\nNo such file or directory");
    // An error of 0 gives no reason line, and the text ends at the path.
    EXPECT_EQ(CPortfolioDocument::FormatInvalidFileText("/d/empty.pwk", 0),
              "File is invalid or does not exist\n\n/d/empty.pwk");
    EXPECT_EQ(CPortfolioDocument::FormatSaveFailedText("/d/x.pwk", ENOSPC),
              "The file could not be saved:\n/d/x.pwk\n\nNo space left on device");
    EXPECT_EQ(CPortfolioDocument::FormatSaveFailedText("/d/x.pwk", EACCES),
              "The file could not be saved:\n/d/x.pwk\n\nPermission denied");
    // UNWRITABLE_TREE is not an errno and has its own message. Only its start is checked here.
    EXPECT_EQ(CPortfolioDocument::FormatSaveFailedText("/d/x.pwk", COXParser::UNWRITABLE_TREE)
                  .rfind("The file could not be saved:\n/d/x.pwk\n\nThe document holds text ", 0),
              0u);
}

TEST_F(PortfolioDocumentTest, AnOversizeFileIsRefusedWithItsSize) {
    const std::string path = Write("big.pwk", kTwoTabs);
    // The size is just one byte over the limit.
    std::filesystem::resize_file(path, COXParser::MAX_FILE_BYTES + 1ull);
    EXPECT_FALSE(document.Read(path));
    // TooLargeSize gives the refused file's size for the message, and the tabs from before are
    // gone.
    EXPECT_EQ(document.TooLargeSize(), COXParser::MAX_FILE_BYTES + 1ull);
    EXPECT_TRUE(document.GetTabs().empty());
    ASSERT_TRUE(document.Read(Write("two.pwk", kTwoTabs)));
    // A later good read sets the size back to 0.
    EXPECT_EQ(document.TooLargeSize(), 0u);
}

TEST_F(PortfolioDocumentTest, TitlesAreReadInEitherEncoding) {
    struct Case {
        std::string bytes, title;
    } cases[] = {
        {"Caf\xc3\xa9 \xe2\x82\xac", "Caf\u00e9 \u20ac"}, // UTF-8
        {"Caf\xe9 \x80", "Caf\u00e9 \u20ac"},             // Windows-1252
    };
    // Both byte forms must give the same decoded title.
    for (const Case& c : cases) {
        ASSERT_TRUE(document.Read(
            Write("enc.pwk", "<vekPallwickDataFile><Grid Title=\"" + c.bytes +
                                 "\"><Data Symbol=\"X\"/></Grid></vekPallwickDataFile>")));
        ASSERT_EQ(document.GetTabs().size(), 1u);
        EXPECT_EQ(document.GetTabs()[0].strTitle, c.title);
    }
}

TEST_F(PortfolioDocumentTest, AFailedWriteSaysSoAndWhyAndLeavesNoFile) {
    document.BeginWrite();
    document.AddTab(new COXParserElement(CPortfolioDocument::GRID_NAME), "T");
    EXPECT_FALSE(document.Write((dir / "no" / "such.pwk").string()));
    // WriteError keeps the errno of the failed write.
    EXPECT_EQ(document.WriteError(), ENOENT);
    // As with WriteFile, no folder is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    // A title the file cannot hold.
    document.BeginWrite();
    // The title is built with an explicit length so the NUL stays inside it.
    document.AddTab(new COXParserElement(CPortfolioDocument::GRID_NAME), std::string("a\0b", 3));
    EXPECT_FALSE(document.Write((dir / "nul.pwk").string()));
    EXPECT_EQ(document.WriteError(), COXParser::UNWRITABLE_TREE);
    document.BeginWrite();
    document.AddTab(new COXParserElement(CPortfolioDocument::GRID_NAME), "T");
    EXPECT_TRUE(document.Write((dir / "ok.pwk").string()));
    // A successful write sets WriteError back to 0.
    EXPECT_EQ(document.WriteError(), 0);
}

// The document's own tabs: made from what was read, kept until the next document, written from
// where they are, in tab order.
class PortfolioDocumentTabsTest : public PortfolioDocumentTest {
protected:
    // Makes a tab's row set, as the view does on the tab's first row; kept by grid id.
    void MakeRowSet(CPortfolioTab& tab) { rowSets[tab.nGridId] = tab.MakeRowSet(nullptr).get(); }
    // Symbols are looked up in the row map by each listed row id, so the result follows the tab's
    // row order.
    std::vector<std::string> Symbols(const CPortfolioTab& tab) {
        std::vector<std::string> symbols;
        for (const auto& info : tab.lstRows)
            symbols.push_back(
                tab.pGridData->m_mapRows.at(static_cast<std::uint32_t>(info->m_nRowId))
                    ->GetSymbol());
        return symbols;
    }
    // The layout a tab was read with, as a grid that shows it would write it back.
    static std::pair<std::string, std::string> ReadLayout(const CPortfolioTab& tab) {
        std::pair<std::string, std::string> layout;
        for (const auto& item : tab.layout)
            (item.bSettings ? layout.first : layout.second) = item.strValue;
        return layout;
    }
    // The ASSERT inside ends only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test when the read fails.
    void ReadTabs(const std::string& path) {
        ASSERT_TRUE(document.Read(path));
        // The += returns the new value, so the tabs get ids 100000, 200000 and so on, in file
        // order.
        document.AddReadTabs([this] { return nextId += 100000; },
                             [this](CPortfolioTab& tab) { MakeRowSet(tab); });
    }

    std::map<int, CPalGridData*> rowSets;
    int nextId = 0;
};

TEST_F(PortfolioDocumentTabsTest, ReadTabsHoldTitlesIdsLayoutAndRowsAndTheFileTreeGoes) {
    ASSERT_NO_FATAL_FAILURE(ReadTabs(Write("two.pwk", kTwoTabs)));
    // AddReadTabs moves the read content into tabs, so the text from Read is empty afterwards.
    EXPECT_TRUE(document.GetTabs().empty()) << "the tabs hold what was read";
    const auto& tabs = document.Tabs();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0]->strTitle, "Core \"A\"");
    EXPECT_EQ(tabs[1]->strTitle, "Watch");
    EXPECT_EQ(tabs[0]->nGridId, 100000);
    EXPECT_EQ(tabs[1]->nGridId, 200000);
    // The tab's row set is the very one the maker made for grid 100000.
    EXPECT_EQ(tabs[0]->pGridData.get(), rowSets.at(100000));
    EXPECT_EQ(Symbols(*tabs[0]), (std::vector<std::string>{"IBM", "MSFT"}));
    EXPECT_EQ(Symbols(*tabs[1]), (std::vector<std::string>{"AAPL"}));
    // The first tab's ColumnWidths was empty, so that half of its layout is empty.
    EXPECT_EQ(ReadLayout(*tabs[0]), (std::pair<std::string, std::string>{"0A0B", ""}));
    EXPECT_EQ(document.FindTab(200000), tabs[1].get());
    // FindTab returns null for an id no tab has.
    EXPECT_EQ(document.FindTab(300000), nullptr);
}

TEST_F(PortfolioDocumentTabsTest, TheSampleIsWrittenBackByteForByteFromTheTabs) {
    const char* src = std::getenv("PWK_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const std::filesystem::path sample = std::filesystem::path(src) / "res" / "sample.pwk";
    ASSERT_NO_FATAL_FAILURE(ReadTabs(sample.string()));
    ASSERT_FALSE(document.Tabs().empty());
    for (const auto& tab : document.Tabs())
        tab->columnLayout = ReadLayout(*tab);
    ASSERT_TRUE(document.WriteTabs((dir / "sample.pwk").string()));
    EXPECT_EQ(ReadAll(dir / "sample.pwk"), ReadAll(sample));
    // Unlike Write, WriteTabs leaves the tabs in place.
    EXPECT_FALSE(document.Tabs().empty()) << "a write keeps the tabs";
}

TEST_F(PortfolioDocumentTabsTest, WrittenInTabOrderWithTheirTitlesAndWithoutEmptyTabs) {
    ASSERT_NO_FATAL_FAILURE(ReadTabs(Write("two.pwk", kTwoTabs)));
    // A tab added after them, with no rows, and a renamed one.
    document.AppendTab("Empty", 900000);
    document.Tabs()[1]->strTitle = "Renamed";
    // A row moved to the end of the first tab's order.
    auto& rows = document.Tabs()[0]->lstRows;
    // splice moves the first list node to the end without copying it, so the order becomes MSFT,
    // IBM.
    rows.splice(rows.end(), rows, rows.begin());
    for (const auto& tab : document.Tabs())
        tab->columnLayout = ReadLayout(*tab);
    // Tab index 2 is the new Empty tab. Its layout is set only to show that a tab left out takes
    // its layout with it.
    document.Tabs()[2]->columnLayout = {"0D", "0E"};
    ASSERT_TRUE(document.WriteTabs((dir / "out.pwk").string()));
    const std::string text = ReadAll(dir / "out.pwk");
    const size_t msft = text.find("Symbol=\"MSFT\"");
    const size_t ibm = text.find("Symbol=\"IBM\"");
    const size_t renamed = text.find("<Grid Title=\"Renamed\">");
    ASSERT_NE(msft, std::string::npos);
    ASSERT_NE(ibm, std::string::npos);
    ASSERT_NE(renamed, std::string::npos);
    // Rows are written in list order, not in row-id order.
    EXPECT_LT(msft, ibm);
    EXPECT_LT(ibm, renamed);
    EXPECT_LT(renamed, text.find("Symbol=\"AAPL\""));
    // Tabs are written by their current title, so the old name "Watch" no longer appears.
    EXPECT_EQ(text.find("Watch"), std::string::npos);
    EXPECT_EQ(text.find("Empty"), std::string::npos);
    EXPECT_EQ(text.find("0D"), std::string::npos) << "nor its layout";
    // The first Grid in the file is Core, with its two layout lines right after its opening tag.
    EXPECT_EQ(text.find("<Grid Title=\"Core [/034]A[/034]\">\r\n"
                        "      <ColumnSettings Value=\"0A0B\"/>\r\n"
                        "      <ColumnWidths Value=\"\"/>\r\n"),
              text.find("<Grid"));
}

TEST_F(PortfolioDocumentTabsTest, EachTabIsWrittenWithTheColumnLayoutItHoldsWithoutAView) {
    // Tabs read, and one made after them, with rows; no view, no grid: each holds its layout.
    ASSERT_NO_FATAL_FAILURE(ReadTabs(Write("two.pwk", kTwoTabs)));
    // AppendTab returns a reference to the tab now held by the document, so the edits below reach
    // the tab that gets written.
    CPortfolioTab& made = document.AppendTab("Made", 300000);
    COXParserElement element("Grid");
    element.AddElement("Data")->AddAttribute("Symbol", "ZZ");
    // The row set is made through the fixture, so rowSets also gets an entry for 300000.
    made.ReadXml(&element, [&] { MakeRowSet(made); });
    document.Tabs()[0]->columnLayout = {"58313030302C31303033", "313030333B3737"};
    made.columnLayout = {"5831303030", ""};
    const std::string path = (dir / "out.pwk").string();
    ASSERT_TRUE(document.WriteTabs(path));
    std::string text = ReadAll(path);
    // Returns the text from the line after the Grid's opening tag up to its first Data element.
    // That includes the Data line's six-space indent, as the expected strings show.
    const auto layoutOf = [&](const std::string& title) {
        const size_t grid = text.find("<Grid Title=\"" + title + "\">\r\n");
        if (grid == std::string::npos)
            return std::string("no tab");
        // The layout starts on the line after the Grid's opening tag.
        const size_t start = text.find('\n', grid) + 1;
        return text.substr(start, text.find("<Data", start) - start);
    };
    struct Expected {
        const char* title;
        const char* layout;
    } expected[] = {
        {"Core [/034]A[/034]", "      <ColumnSettings Value=\"58313030302C31303033\"/>\r\n"
                               "      <ColumnWidths Value=\"313030333B3737\"/>\r\n      "},
        // A tab that was given no layout is written with empty ones, as a tab read without.
        {"Watch",
         "      <ColumnSettings Value=\"\"/>\r\n      <ColumnWidths Value=\"\"/>\r\n      "},
        {"Made", "      <ColumnSettings Value=\"5831303030\"/>\r\n"
                 "      <ColumnWidths Value=\"\"/>\r\n      "},
    };
    // Watch read a ColumnWidths of 0C but was never given a columnLayout, and it is written with
    // both values empty. The written layout comes only from columnLayout.
    for (const Expected& e : expected)
        EXPECT_EQ(layoutOf(e.title), e.layout) << e.title;

    // A layout changed in the tab (as its grid does when its columns change) is what the next
    // write takes; read back, the tab's elements are the ones written.
    made.columnLayout = {"58313030302C313132", "3131323B3630"};
    // A second WriteTabs to the same path replaces the first file.
    ASSERT_TRUE(document.WriteTabs(path));
    text = ReadAll(path);
    EXPECT_EQ(layoutOf("Made"), "      <ColumnSettings Value=\"58313030302C313132\"/>\r\n"
                                "      <ColumnWidths Value=\"3131323B3630\"/>\r\n      ");
    CPortfolioDocument reader;
    ASSERT_TRUE(reader.Read(path));
    ASSERT_EQ(reader.GetTabs().size(), 3u);
    CPortfolioTab tab;
    tab.ReadXml(reader.GetTabs()[2].pElement, [&] { tab.MakeRowSet(nullptr); });
    // Read back through ReadXml, the layout equals the pair that was written, so write and read
    // agree.
    EXPECT_EQ(ReadLayout(tab), made.columnLayout.Get());
}

TEST_F(PortfolioDocumentTabsTest, ANewDocumentsTabsReplaceTheOldOnesOnlyWhenReleased) {
    ASSERT_NO_FATAL_FAILURE(ReadTabs(Write("two.pwk", kTwoTabs)));
    CPortfolioTab* pOld = document.Tabs()[0].get();
    // BeginTabs puts the current tabs aside and starts an empty list. Later AppendTab calls fill
    // the new list.
    document.BeginTabs();
    EXPECT_TRUE(document.Tabs().empty());
    CPortfolioTab& fresh = document.AppendTab("Portfolio 1", 300000);
    // The old tabs stay whole while their grids go.
    EXPECT_EQ(Symbols(*pOld), (std::vector<std::string>{"IBM", "MSFT"}));
    // FindTab searches only the current list, so a tab put aside can no longer be found.
    EXPECT_EQ(document.FindTab(100000), nullptr);
    std::vector<int> retired;
    // ReleaseOldTabs calls the function for each tab put aside, in their old order, and then drops
    // them.
    document.ReleaseOldTabs([&](const CPortfolioTab& tab) { retired.push_back(tab.nGridId); });
    EXPECT_EQ(retired, (std::vector<int>{100000, 200000}));
    ASSERT_EQ(document.Tabs().size(), 1u);
    EXPECT_EQ(document.Tabs()[0].get(), &fresh);
    retired.clear();
    document.ReleaseOldTabs([&](const CPortfolioTab& tab) { retired.push_back(tab.nGridId); });
    // A second release finds nothing left to release.
    EXPECT_TRUE(retired.empty()) << "released once";
}

// A tab's rows are the document's: a tab has no row set until its first row, keeps the one it
// made, and its rows go with it unless something still holds a share (as the worker does).
TEST_F(PortfolioDocumentTabsTest, ATabsRowSetLivesWithTheTab) {
    // ReadTabs makes row sets for both read tabs through the fixture's maker.
    ASSERT_NO_FATAL_FAILURE(ReadTabs(Write("two.pwk", kTwoTabs)));
    CPortfolioTab& added = document.AppendTab("Empty", 300000);
    // AppendTab alone makes no row set. One is made only for a first row.
    EXPECT_EQ(added.pGridData, nullptr) << "no row yet, no row set";
    const auto& tabs = document.Tabs();
    ASSERT_EQ(tabs.size(), 3u);
    ASSERT_NE(tabs[0]->pGridData, nullptr);
    // A row set's id is the grid id of its tab.
    EXPECT_EQ(tabs[0]->pGridData->GetId(), 100000u);
    EXPECT_EQ(tabs[1]->pGridData->GetId(), 200000u);
    // Two rows, because the row with an empty Symbol is not kept.
    EXPECT_EQ(tabs[0]->pGridData->GetRowCount(), 2u);
    // The weak pointer shows when the first tab's row set is freed. The shared pointer holds the
    // second tab's row set past the release.
    const std::weak_ptr<CPalGridData> first = tabs[0]->pGridData;
    const std::shared_ptr<CPalGridData> shared = tabs[1]->pGridData;

    // Reading more rows into a tab adds them to the row set it has.
    CPalGridData* before = tabs[0]->pGridData.get();
    COXParserElement more("Grid");
    more.AddElement("Data")->AddAttribute("Symbol", "ORCL");
    int made = 0;
    // The tab already has a row set, so the maker function is not called, and the ORCL row joins
    // the existing set.
    tabs[0]->ReadXml(&more, [&] { ++made; });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(tabs[0]->pGridData.get(), before);
    EXPECT_EQ(before->GetRowCount(), 3u);

    document.BeginTabs();
    EXPECT_FALSE(first.expired()) << "a tab put aside keeps its rows";
    // A null function is accepted, and the tabs are dropped without being reported.
    document.ReleaseOldTabs(nullptr);
    EXPECT_TRUE(first.expired()) << "the rows went with their tab";
    // Only the outside share keeps the second row set alive once its tab is gone.
    EXPECT_EQ(shared->GetRowCount(), 1u) << "a share outlives the tab";
}

// ---- The document's edits of its rows: add, set from typed text, delete, move to another tab.

namespace {

class PortfolioEditsTest : public testing::Test {
protected:
    void SetUp() override {
        // Counts each time the document reports a change, so each edit can be checked for a single
        // report, or none on refusal.
        document.SetModifiedHandler([this] { ++modified; });
        // The document calls the maker when a tab needs its first row set. The count shows it
        // happens once for each tab.
        document.SetRowSetMaker([this](CPortfolioTab& tab) {
            ++rowSetsMade;
            tab.MakeRowSet(nullptr);
        });
    }
    static std::vector<std::string> Symbols(const CPortfolioTab& tab) {
        std::vector<std::string> symbols;
        for (const auto& info : tab.lstRows)
            symbols.push_back(info->m_pData->GetSymbol());
        return symbols;
    }
    CPalData& Add(CPortfolioTab& tab, const std::string& symbol) {
        // AddRow returns the row's link in the tab's order, or null when no row was added.
        const CRowInfo* link = document.AddRow(tab, symbol);
        EXPECT_NE(link, nullptr);
        return *link->m_pData;
    }

    CPortfolioDocument document;
    int modified = 0;
    int rowSetsMade = 0;
};

} // namespace

TEST_F(PortfolioEditsTest, AddedRowsTakeTheTabsNextIdsAndItsRowSetIsMadeOnTheFirst) {
    CPortfolioTab& tab = document.AppendTab("A", 300000);
    EXPECT_EQ(tab.pGridData, nullptr);
    const CRowInfo* first = document.AddRow(tab, "IBM");
    ASSERT_NE(first, nullptr);
    // The first row id is the grid id plus 100: 300000 gives 300100.
    EXPECT_EQ(first->m_nRowId, 300100);
    EXPECT_EQ(rowSetsMade, 1);
    ASSERT_NE(tab.pGridData, nullptr);
    EXPECT_EQ(tab.pGridData->m_mapRows.at(300100), first->m_pData);
    EXPECT_EQ(modified, 1);

    // TakeRowId hands out the next id itself, so the next AddRow gets 300102 and leaves a gap at
    // 300101.
    EXPECT_EQ(tab.TakeRowId(), 300101) << "an id once taken is used up";
    const CRowInfo* second = document.AddRow(tab, "MSFT");
    EXPECT_EQ(second->m_nRowId, 300102);
    EXPECT_EQ(rowSetsMade, 1);
    EXPECT_EQ(Symbols(tab), (std::vector<std::string>{"IBM", "MSFT"}));
    EXPECT_EQ(tab.FindRow(300102), second);
    // An id that was taken but never used finds no row.
    EXPECT_EQ(tab.FindRow(300101), nullptr);
    EXPECT_EQ(modified, 2);

    // A tab left without a row set keeps no row and says nothing changed.
    document.SetRowSetMaker([](CPortfolioTab&) {});
    CPortfolioTab& none = document.AppendTab("B", 400000);
    // Without a row set, AddRow adds nothing, returns null and reports no change.
    EXPECT_EQ(document.AddRow(none, "X"), nullptr);
    EXPECT_TRUE(none.lstRows.empty());
    EXPECT_EQ(modified, 2);
}

TEST_F(PortfolioEditsTest, ATypedTextIsStoredOrRefusedWithTheReasonTheStatusBarShows) {
    CPortfolioTab& tab = document.AppendTab("A", 100000);
    CPalData& row = Add(tab, "IBM");
    // These two calls set quantity and price before the cases run, so the cost check at the end
    // has both values.
    ASSERT_TRUE(document.SetFieldFromText(tab, row, FID_BUY_QTY, "10"));
    ASSERT_TRUE(document.SetFieldFromText(tab, row, FID_PURCHASE_PRICE, "2"));
    const double march5 = 39146; // 05-Mar-07
    struct Case {
        int id;
        const char* text;
        bool accepted;
        double number;      // the field's value after the edit (number fields)
        const char* stored; // the field's text after the edit (text fields)
        ERefusedEdit why;
    } cases[] = {
        {FID_BUY_QTY, "150", true, 150, nullptr, {}},
        {FID_BUY_QTY, "-5", false, 150, nullptr, ERefusedEdit::BelowZero},
        {FID_BUY_QTY, "3.5e38", false, 150, nullptr, ERefusedEdit::TooLarge},
        {FID_PURCHASE_PRICE, "1,234.5", true, 1234.5, nullptr, {}},
        {FID_PURCHASE_PRICE, "abc", false, 1234.5, nullptr, ERefusedEdit::NotANumber},
        {FID_PURCHASE_PRICE, "(53.00)", false, 1234.5, nullptr, ERefusedEdit::BelowZero},
        {FID_ALERT_LOW, "-1", true, -1, nullptr, {}},
        {FID_PURCHASE_DATE, "05-Mar-07", true, march5, nullptr, {}},
        {FID_SELL_DATE, "31-Feb-07", false, 0, nullptr, ERefusedEdit::NotADate},
        {FID_CUSTOM_TEXT1, "say \"hi\"", true, 0, "say \"hi\"", {}},
        {FID_SYMBOL, "MSFT", true, 0, "MSFT", {}},
        // Chosen from a list, never typed: left as it was.
        {FID_SOURCE, "typed", true, 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " \"" + c.text + "\"");
        const int before = modified;
        // For a refused case, the reason starts as a different one, so the check sees that the
        // refusal wrote its own.
        ERefusedEdit why = ERefusedEdit::NotANumber;
        // Set to another reason first, so a refusal is seen to say its own.
        if (!c.accepted) {
            why = c.why == ERefusedEdit::NotANumber ? ERefusedEdit::TooLarge
                                                    : ERefusedEdit::NotANumber;
        }
        // Accepted and refused cases both go through the same call and check the change count: one
        // change when accepted, none when refused.
        EXPECT_EQ(document.SetFieldFromText(tab, row, c.id, c.text, &why), c.accepted);
        EXPECT_EQ(modified, before + (c.accepted ? 1 : 0));
        if (!c.accepted) {
            EXPECT_EQ(why, c.why);
        }
        const CRowField* field = CRowFieldTable::Find(c.id);
        ASSERT_NE(field, nullptr);
        if (c.stored) {
            // Text fields are read back through the field table's getter, number fields through
            // its number getter.
            EXPECT_EQ(field->pfnGetText(row), c.stored);
        } else {
            EXPECT_DOUBLE_EQ(field->pfnGetNumber(row), c.number);
        }
    }
    // The setter recalculates the row.
    EXPECT_DOUBLE_EQ(row.GetPrice(), 1234.5);
    // The cost is quantity times price, 150 * 1234.5 = 185175, computed when the fields were set.
    EXPECT_DOUBLE_EQ(CRowFieldTable::Find(FID_COST)->pfnGetNumber(row), 150 * 1234.5);
}

TEST_F(PortfolioEditsTest, ADeletedRowLeavesTheOrderAndIsMarkedForTheWorker) {
    CPortfolioTab& tab = document.AppendTab("A", 100000);
    Add(tab, "A");
    // The second row added gets id 100101, because the ids go 100100, 100101 and 100102.
    CPalData& doomed = Add(tab, "B");
    Add(tab, "C");
    const int before = modified;
    // An id the tab never gave out is refused, and no change is reported.
    EXPECT_FALSE(document.DeleteRow(tab, 100999));
    EXPECT_EQ(modified, before);
    ASSERT_TRUE(document.DeleteRow(tab, 100101));
    EXPECT_EQ(modified, before + 1);
    EXPECT_EQ(Symbols(tab), (std::vector<std::string>{"A", "C"}));
    // The row has left the order, so a second delete of the same id finds nothing.
    EXPECT_FALSE(document.DeleteRow(tab, 100101)) << "once only";
    // The row set keeps the row until the worker's next pass drops it.
    ASSERT_EQ(tab.pGridData->m_mapRows.at(100101), &doomed);
    // CalculateTotals drops rows marked as deleted, which leaves two.
    tab.pGridData->CalculateTotals(nullptr);
    EXPECT_EQ(tab.pGridData->m_mapRows.count(100101), 0u);
    EXPECT_EQ(tab.pGridData->GetRowCount(), 2u);
}

TEST_F(PortfolioEditsTest, AMovedRowKeepsEveryFieldTakesTheTargetsIdAndLeavesTheSourcesOrder) {
    CPortfolioTab& from = document.AppendTab("From", 100000);
    CPortfolioTab& to = document.AppendTab("To", 200000);
    Add(from, "A");
    CPalData& moving = Add(from, "B");
    Add(from, "C");
    Add(to, "X");
    // Sets every field the document keeps to a value other than its default, so each one that the
    // move failed to carry would show.
    for (auto [id, text] :
         std::initializer_list<std::pair<int, const char*>>{{FID_PURCHASE_PRICE, "12.5"},
                                                            {FID_BUY_QTY, "100"},
                                                            {FID_BUY_FEES, "9.95"},
                                                            {FID_PURCHASE_DATE, "05-Mar-07"},
                                                            {FID_SELL_PRICE, "22.4"},
                                                            {FID_SELL_DATE, "06-Mar-07"},
                                                            {FID_SELL_FEES, "1.5"},
                                                            {FID_ALERT_LOW, "11"},
                                                            {FID_ALERT_HIGH, "30"},
                                                            {FID_ALERT_TS_PCT, "-5"},
                                                            {FID_HIST_SYMBOL, "B.X"},
                                                            {FID_CUSTOM_TEXT1, "say \"hi\" & <so>"},
                                                            {FID_CUSTOM_VALUE1, "1.23456789"}})
        ASSERT_TRUE(document.SetFieldFromText(from, moving, id, text)) << id;
    {
        const CRowField* source = CRowFieldTable::Find(FID_SOURCE);
        // Source, historic source and the long/short flag are set through the field table's text
        // setters, not the document. These calls do not change the modified count.
        source->pfnSetText(moving, "SRC");
        CRowFieldTable::Find(FID_HIST_SOURCE)->pfnSetText(moving, "HSRC");
        CRowFieldTable::Find(FID_LONG_SHORT)->pfnSetText(moving, "1");
    }
    const int modifiedBefore = modified;
    // A move fails on an unknown row id and on a target that is the same tab. Neither failure
    // reports a change.
    EXPECT_EQ(document.MoveRow(from, 100999, to), nullptr) << "no such row";
    EXPECT_EQ(document.MoveRow(from, 100101, from), nullptr) << "not into its own tab";
    EXPECT_EQ(modified, modifiedBefore);
    const CRowInfo* moved = document.MoveRow(from, 100101, to);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(modified, modifiedBefore + 1);
    // The target already has X at 200100, so the moved row takes the next id, 200101.
    EXPECT_EQ(moved->m_nRowId, 200101) << "the target's next id";
    EXPECT_EQ(Symbols(from), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Symbols(to), (std::vector<std::string>{"X", "B"}));
    // The moved link's data is the object in the target's row set under its new id.
    EXPECT_EQ(to.pGridData->m_mapRows.at(200101), moved->m_pData);

    // Every field the document keeps, as it was.
    for (const CRowField& field : CRowFieldTable::Fields()) {
        // Fields with no XML name are not kept in the document, so they are not compared. Derived
        // values such as cost are checked on their own below.
        if (!field.pszXmlName)
            continue;
        if (field.kind == ERowFieldKind::Text) {
            EXPECT_EQ(field.pfnGetText(*moved->m_pData), field.pfnGetText(moving))
                << field.pszXmlName;
        } else {
            EXPECT_EQ(field.pfnGetNumber(*moved->m_pData), field.pfnGetNumber(moving))
                << field.pszXmlName;
        }
    }
    EXPECT_EQ(moved->m_pData->GetCustomText1(), "say \"hi\" & <so>");
    EXPECT_DOUBLE_EQ(CRowFieldTable::Find(FID_COST)->pfnGetNumber(*moved->m_pData),
                     CRowFieldTable::Find(FID_COST)->pfnGetNumber(moving))
        << "recalculated";

    // The source's row is gone at its next pass.
    from.pGridData->CalculateTotals(nullptr);
    EXPECT_EQ(from.pGridData->m_mapRows.count(100101), 0u);

    // Into a tab that had no row: its row set is made for it.
    CPortfolioTab& empty = document.AppendTab("Empty", 300000);
    // The empty tab gets its row set from the maker, and the moved row takes that tab's first id,
    // 300100.
    const CRowInfo* again = document.MoveRow(to, 200101, empty);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_nRowId, 300100);
    EXPECT_EQ(Symbols(to), (std::vector<std::string>{"X"}));
    EXPECT_EQ(Symbols(empty), (std::vector<std::string>{"B"}));

    // A target left without a row set: nothing moves.
    document.SetRowSetMaker([](CPortfolioTab&) {});
    CPortfolioTab& nowhere = document.AppendTab("Nowhere", 400000);
    EXPECT_EQ(document.MoveRow(empty, 300100, nowhere), nullptr);
    EXPECT_EQ(Symbols(empty), (std::vector<std::string>{"B"}));
}
