/*
 * Exercises COXParser's reading side. Parse on in-memory text and ParseFile on paths build a tree
 * under GetRoot, and testsupport::Dump flattens that tree to one line per node so whole trees
 * compare as strings. Errors go to a callback that CErrorLog::Attach registers, and each test
 * checks the reported code, line, column and message together with the partial tree the parser
 * keeps. The cases cover lenient syntax, integer attributes, entities, nesting and size limits,
 * and files that are missing, unreadable, oversized or full of NUL bytes. Each Parse starts over
 * from an empty root, so one parser serves many cases.
 */
#include "platform/xmlkit/OXParser.h"

#include "support/ChildProcess.h"
#include "support/XmlTestUtil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::CErrorLog;
using testsupport::Dump;

namespace {

// One parser and one error log are reused across all cases of a test, so loops that count reports
// clear m_log.errors themselves.
class XmlRead : public ::testing::Test {
protected:
    // Attaching in the constructor makes every Parse in a test report into m_log, with m_log as
    // the context pointer the reports carry.
    XmlRead() { m_log.Attach(m_parser); }

    // The length is passed with the data so that bytes after an embedded NUL still reach the
    // parser, as in the std::string cases built with an explicit size.
    bool Parse(const std::string& text) { return m_parser.Parse(text.data(), text.size()); }
    // Going by the expected strings, each element is written as "<name attr=value ...>", indented
    // two spaces per level. Lines starting T:, C:, P:, Y: and D: stand for text, comment,
    // processing instruction, document type and CDATA nodes.
    std::string Tree() const { return Dump(*m_parser.GetRoot()); }

    COXParser m_parser;
    CErrorLog m_log;
};

} // namespace

TEST_F(XmlRead, ReadsTheDocumentFileForm) {
    // This is the saved-file shape with CRLF line ends. The Title and CustomText1 values hold raw
    // '<', '>' and '&' and an entity, and the read must leave all of them alone.
    const std::string text = "<vekPallwickDataFile>\r\n"
                             "   <Grid Title=\"Tech &amp; <more>\">\r\n"
                             "      <ColumnSettings Value=\"3130\"/>\r\n"
                             "      <ColumnWidths Value=\"\"/>\r\n"
                             "      <Data Symbol=\"A[/034]B\" Source=\"\" Quantity=\"100\" "
                             "Price=\"12.5\" CustomText1=\"it's > 5 & < 6\" Short=\"1\"/>\r\n"
                             "   </Grid>\r\n"
                             "</vekPallwickDataFile>\r\n";
    EXPECT_TRUE(Parse(text));
    EXPECT_TRUE(m_log.errors.empty());
    // Attribute values come back exactly as they stood, entities and all.
    EXPECT_EQ(Tree(), "<vekPallwickDataFile>\n"
                      "  <Grid Title=Tech &amp; <more>>\n"
                      "    <ColumnSettings Value=3130>\n"
                      "    <ColumnWidths Value=>\n"
                      "    <Data Symbol=A[/034]B Source= Quantity=100 Price=12.5 "
                      "CustomText1=it's > 5 & < 6 Short=1>\n");
    // The root's first child is the document element and its first child is Grid. The blanks
    // between tags give no text node, since text that is empty after trimming is dropped.
    const auto* pGrid = static_cast<COXParserElement*>(
        static_cast<COXParserElement*>(m_parser.GetRoot()->GetChild(0))->GetChild(0));
    // The lookup uses "title" while the file spells it "Title", so FindAttribute matches names
    // regardless of case. The value still holds the undecoded "&amp;".
    EXPECT_STREQ(pGrid->FindAttribute("title")->GetStringValue(), "Tech &amp; <more>");
}

TEST_F(XmlRead, IsLenientAboutCaseOrderAndLayout) {
    // Each case pairs an input with the Dump the parser must give. Every input must parse without
    // a single report.
    struct Case {
        const char* text;
        const char* tree;
    } cases[] = {
        // Names keep their case; an end tag may differ in case.
        {"<GRID title='x'></grid>", "<GRID title=x>\n"},
        // Blanks, tabs and line breaks anywhere between the pieces of a tag.
        {"<a\r\n\tb =\n 'x'  c= \"y\"\t/>", "<a b=x c=y>\n"},
        {"<a b=\"1\"c=\"2\"/>", "<a b=1 c=2>\n"},
        {"<a b=\"x\" ></a >", "<a b=x>\n"},
        // Single quotes hold a double quote, double quotes a single one.
        {"<a b='say \"hi\"' c=\"it's\"/>", "<a b=say \"hi\" c=it's>\n"},
        // Duplicates are kept in document order.
        {"<a b=\"1\" B=\"2\"/>", "<a b=1 B=2>\n"},
        // Several top-level elements, a byte order mark, a declaration, a comment.
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c -->\n<a/><b/>",
         "P:xml version=\"1.0\"\nC: c \n<a>\n<b>\n"},
        // The document type is kept as it stands, internal subset included.
        {"<!DOCTYPE a [<!ELEMENT a (#PCDATA)> <!ATTLIST a b CDATA \">\">]><a/>",
         "Y: a [<!ELEMENT a (#PCDATA)> <!ATTLIST a b CDATA \">\">]\n<a>\n"},
        {"<!doctype a><a/>", "Y: a\n<a>\n"},
        // Text is trimmed and its entities decoded; CDATA is taken unchanged.
        {"<a>\n  x &lt;&gt;&amp;&quot;&apos; &#65;&#x42;&#xe9; y \n</a>",
         "<a>\n  T:x <>&\"' AB\xC3\xA9 y\n"},
        {"<a>  &#32;  </a>", "<a>\n"},
        {"<a><![CDATA[ <b>&amp; ]]></a>", "<a>\n  D: <b>&amp; \n"},
        {"<a>x<b/>y</a>", "<a>\n  T:x\n  <b>\n  T:y\n"},
        // Names with digits, dots, dashes, colons and multibyte characters.
        {"<x:a-b.c d1=\"\"/><\xC3\xA9t\xC3\xA9/>", "<x:a-b.c d1=>\n<\xC3\xA9t\xC3\xA9>\n"},
        {"", ""},
        {" \r\n\t ", ""},
    };
    // The input is streamed after each check so that a failing case names itself. m_log is checked
    // only once after the loop, so a report from any case fails the test.
    for (const Case& c : cases) {
        EXPECT_TRUE(Parse(c.text)) << c.text;
        EXPECT_EQ(Tree(), c.tree) << c.text;
    }
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(XmlRead, UnquotedNumbersBecomeIntegerAttributes) {
    // Unquoted values are read as signed 32-bit integers. "-007" becomes -7 and "+5" loses its
    // sign. Both ends of the int range are accepted, while 2147483648 is rejected with code 109 in
    // the error test.
    ASSERT_TRUE(Parse("<a n=42 m=-007 p=+5 big=2147483647 small=-2147483648/>"));
    const auto* pA = static_cast<COXParserElement*>(m_parser.GetRoot()->GetChild(0));
    struct Case {
        const char* name;
        int value;
        const char* text;
    } cases[] = {{"n", 42, "42"},
                 {"m", -7, "-7"},
                 {"p", 5, "5"},
                 {"big", 2147483647, "2147483647"},
                 {"small", -2147483647 - 1, "-2147483648"}};
    for (const Case& c : cases) {
        const COXAttribute* pAttr = pA->FindAttribute(c.name);
        ASSERT_NE(pAttr, nullptr) << c.name;
        EXPECT_EQ(pAttr->GetAttributeType(), COXAttribute::ATTR_INTEGER);
        EXPECT_EQ(pAttr->GetIntValue(), c.value);
        // The string form of an integer attribute is rebuilt from the number, so "-007" reads back
        // as "-7", not as the bytes in the file.
        EXPECT_STREQ(pAttr->GetStringValue(), c.text);
    }
    // A quoted number stays a string attribute; only the unquoted form is parsed as an integer.
    // This Parse also replaces the earlier tree, so child 0 is the new element a.
    ASSERT_TRUE(Parse("<a n=\"42\"/>"));
    EXPECT_EQ(static_cast<COXParserElement*>(m_parser.GetRoot()->GetChild(0))
                  ->GetAttribute(0)
                  ->GetAttributeType(),
              COXAttribute::ATTR_STRING);
}

TEST_F(XmlRead, ReportsEachErrorWithCodePositionAndKeepsThePartialTree) {
    struct Case {
        std::string text;
        int code;
        int line;
        int column;
        const char* tree; // what is kept
    } cases[] = {
        {"<a", 102, 1, 3, "<a>\n"},
        {"<", 102, 1, 2, ""},
        {"<a b=\"x", 102, 1, 8, "<a>\n"},
        {"<a><!-- x", 102, 1, 10, "<a>\n"},
        {"<a><![CDATA[x", 102, 1, 14, "<a>\n"},
        {"<?xml", 102, 1, 6, ""},
        {"<!-", 102, 1, 4, ""},
        {"<a/><!DOCT", 102, 1, 11, "<a>\n"},
        {"<!DOCTYPE a [>", 102, 1, 15, ""},
        {"<a></a", 102, 1, 7, "<a>\n"},
        {"<a>", 107, 1, 4, "<a>\n"},
        {"<a>\n<b c=\"1\">\ntext", 107, 3, 5, "<a>\n  <b c=1>\n    T:text\n"},
        {"< a/>", 104, 1, 2, ""},
        {"<>", 104, 1, 2, ""},
        {"<a></ a>", 104, 1, 6, "<a>\n"},
        {"<!FOO>", 104, 1, 1, ""},
        {"<a$/>", 105, 1, 3, ""},
        {"<a b$=\"1\"/>", 105, 1, 5, "<a>\n"},
        {"<a></a$>", 105, 1, 7, "<a>\n"},
        {std::string("<a><b/>\0</a>", 12), 105, 1, 8, "<a>\n  <b>\n"},
        {std::string("<a b=\"x\0y\"/>", 12), 105, 1, 8, "<a>\n"},
        {"<a b/>", 106, 1, 5, "<a>\n"},
        {"<a b c=\"1\"/>", 106, 1, 6, "<a>\n"},
        {"<a b=/>", 106, 1, 6, "<a>\n"},
        {"<a c=\"1\" =\"2\"/>", 106, 1, 10, "<a c=1>\n"},
        {"<a>x &foo; y</a>", 108, 1, 6, "<a>\n"},
        {"<a>AT&T</a>", 108, 1, 6, "<a>\n"},
        {"<a>&#0;</a>", 108, 1, 4, "<a>\n"},
        {"<a>&#xD800;</a>", 108, 1, 4, "<a>\n"},
        {"<a>&#x110000;</a>", 108, 1, 4, "<a>\n"},
        {"<a b=12x/>", 109, 1, 6, "<a>\n"},
        {"<a b=abc/>", 109, 1, 6, "<a>\n"},
        {"<a b=2147483648/>", 109, 1, 6, "<a>\n"},
        {"<a b=-/>", 109, 1, 6, "<a>\n"},
        {"<a b=\"1\" <c/>", 110, 1, 10, "<a b=1>\n"},
        {"<a/ >", 110, 1, 4, "<a>\n"},
        {"<a></a b>", 110, 1, 8, "<a>\n"},
        {"</a>", 201, 1, 1, ""},
        {"<a>\r\n  <b>\r\n  </c>\r\n</a>", 201, 3, 3, "<a>\n  <b>\n"},
        {"<a/>\r</a>", 201, 2, 1, "<a>\n"},
    };
    for (const Case& c : cases) {
        // The fixture's log keeps reports from earlier cases, so it is emptied per case to make
        // the count of one meaningful.
        m_log.errors.clear();
        EXPECT_FALSE(Parse(c.text)) << c.text;
        ASSERT_EQ(m_log.errors.size(), 1u) << c.text;
        const testsupport::CError& e = m_log.errors[0];
        EXPECT_EQ(e.nCode, c.code) << c.text << ": " << e.strMessage;
        EXPECT_EQ(e.nLine, c.line) << c.text;
        EXPECT_EQ(e.nColumn, c.column) << c.text;
        // The callback hands back the context given at Attach, which CErrorLog records as
        // pContext.
        EXPECT_EQ(e.pContext, &m_log);
        EXPECT_FALSE(e.strMessage.empty());
        // The partial tree survives the failure. For "<a b=\"1\" <c/>" the element a with b=1
        // stays, and c is never added.
        EXPECT_EQ(Tree(), c.tree) << c.text;
    }
}

// Messages quote the element, tag, attribute or entity involved. The message for an unclosed
// element also names the line where it was opened.
TEST_F(XmlRead, MessagesNameWhatWentWrong) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"<Grid>", "Element 'Grid' opened on line 1 is not closed"},
        {"<Grid></Data>", "End tag 'Data' does not match the open element 'Grid'"},
        {"<Data Price/>", "Attribute 'Price' of tag 'Data' has no value"},
        {"<Data Price=x1/>", "Bad integer value 'x1' of attribute 'Price'"},
        {"<a>&nbsp;</a>", "Bad entity '&nbsp;' in text"},
    };
    for (const Case& c : cases) {
        m_log.errors.clear();
        // The result is ignored here; only the text of the single report is compared.
        Parse(c.text);
        ASSERT_EQ(m_log.errors.size(), 1u) << c.text;
        EXPECT_EQ(m_log.errors[0].strMessage, c.message);
    }
}

TEST_F(XmlRead, KeepsEverythingBeforeAnErrorInARealDocument) {
    // The input stops right after "Fees=", so the buffer ends where a value should be. The report
    // is ERROR_END_OF_BUFFER, and the second Data row keeps Symbol and Price but not Fees.
    EXPECT_FALSE(Parse("<vekPallwickDataFile>\r\n"
                       "   <Grid Title=\"One\">\r\n"
                       "      <Data Symbol=\"IBM\" Price=\"10\"/>\r\n"
                       "      <Data Symbol=\"MSFT\" Price=\"20\" Fees=\r\n"));
    ASSERT_EQ(m_log.errors.size(), 1u);
    EXPECT_EQ(m_log.errors[0].nCode, COXParser::ERROR_END_OF_BUFFER);
    EXPECT_EQ(Tree(), "<vekPallwickDataFile>\n"
                      "  <Grid Title=One>\n"
                      "    <Data Symbol=IBM Price=10>\n"
                      "    <Data Symbol=MSFT Price=20>\n");
}

TEST_F(XmlRead, LimitsTheNestingDepth) {
    // ok nests exactly MAX_DEPTH elements and closes them, which must parse cleanly. deep opens a
    // million elements and never closes them.
    std::string ok, deep;
    for (int i = 0; i < COXParser::MAX_DEPTH; ++i)
        ok += "<e>";
    for (int i = 0; i < COXParser::MAX_DEPTH; ++i)
        ok += "</e>";
    EXPECT_TRUE(Parse(ok));
    EXPECT_TRUE(m_log.errors.empty());

    // A hostile file a million levels deep ends with a report, not a crash.
    for (int i = 0; i < 1000000; ++i)
        deep += "<e>";
    EXPECT_FALSE(Parse(deep));
    ASSERT_EQ(m_log.errors.size(), 1u);
    // Going past the depth limit is reported as ERROR_OUT_OF_MEMORY, not as a missing end tag.
    EXPECT_EQ(m_log.errors[0].nCode, COXParser::ERROR_OUT_OF_MEMORY);
    // Each "<e>" is three bytes, so the element one past the limit starts at column MAX_DEPTH * 3
    // + 1. With a limit of 2, "<e><e><e>" would report column 7.
    EXPECT_EQ(m_log.errors[0].nColumn, COXParser::MAX_DEPTH * 3 + 1);
    // Walks down first children to count the levels built before parsing stopped; the chain must
    // be exactly MAX_DEPTH long.
    int depth = 0;
    for (COXParserObject* p = m_parser.GetRoot()->GetChild(0); p != nullptr;
         p = static_cast<COXParserElement*>(p)->GetChild(0))
        ++depth;
    EXPECT_EQ(depth, COXParser::MAX_DEPTH);
}

TEST_F(XmlRead, LongNamesAreCutInTheMessageNotInTheTree) {
    // An unclosed 10000-byte name gives a report whose message is capped at MAX_MESSAGE bytes,
    // while the element's name in the tree stays whole.
    std::string name(10000, 'n');
    Parse("<" + name + ">");
    ASSERT_EQ(m_log.errors.size(), 1u);
    EXPECT_LE(m_log.errors[0].strMessage.size(), COXParser::MAX_MESSAGE);
    EXPECT_EQ(static_cast<COXParserElement*>(m_parser.GetRoot()->GetChild(0))->GetName(), name);

    // A message cut at its limit never ends inside a multibyte character.
    std::string wide;
    // 400 copies of a two-byte sequence make 800 bytes. The first parse puts them inside an
    // entity, giving a bad-entity report. The second puts them in a tag name followed by an
    // illegal '$'.
    for (int i = 0; i < 400; ++i)
        wide += "\xC3\xA9";
    // The log is cleared so the two reports land at indexes 0 and 1.
    m_log.errors.clear();
    Parse("<a>&" + wide + ";</a>");
    ASSERT_EQ(m_log.errors.size(), 1u);
    Parse("<" + wide + "$/>");
    ASSERT_EQ(m_log.errors.size(), 2u);
    const std::string& msg = m_log.errors[1].strMessage;
    ASSERT_FALSE(msg.empty());
    // 0xC3 is the lead byte of every sequence here. A message ending on it would have been cut
    // between the two bytes of a character.
    EXPECT_NE(static_cast<unsigned char>(msg.back()), 0xC3);
}

TEST_F(XmlRead, NullBufferIsReported) {
    // The node added before the call must be gone afterwards: a null buffer still empties the
    // tree, and the failure is reported as ERROR_NULL_BUFFER.
    m_parser.GetRoot()->AddElement("old");
    EXPECT_FALSE(m_parser.Parse(nullptr));
    ASSERT_EQ(m_log.errors.size(), 1u);
    EXPECT_EQ(m_log.errors[0].nCode, COXParser::ERROR_NULL_BUFFER);
    EXPECT_EQ(m_parser.GetRoot()->GetChildCount(), 0);
}

TEST_F(XmlRead, EachParseStartsFromAnEmptyTree) {
    ASSERT_TRUE(Parse("<a/>"));
    // This call uses the const char* overload, and the earlier <a> must not survive it.
    ASSERT_TRUE(m_parser.Parse("<b/>"));
    EXPECT_EQ(Tree(), "<b>\n");
}

TEST(XmlReadNoCallback, ErrorsWithoutACallbackAreQuiet) {
    COXParser parser;
    // With no callback attached, Parse still returns false for the unclosed elements and keeps
    // both of them in the tree.
    EXPECT_FALSE(parser.Parse("<a><b>"));
    EXPECT_EQ(Dump(*parser.GetRoot()), "<a>\n  <b>\n");
}

// GetErrorText is static and maps codes 101 to 110 and code 201 to fixed texts. Codes next to and
// between those ranges, zero and negative codes all give "Unknown Error".
TEST(XmlErrorText, FixedTextPerCode) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {101, "NULL buffer passed in"},
        {102, "Unexpected end of buffer"},
        {103, "Out of memory"},
        {104, "Unable to retrieve a token"},
        {105, "Illegal characters encountered in token"},
        {106, "Unexpected token type"},
        {107, "Missing end tag"},
        {108, "Bad entity string"},
        {109, "Bad integer value"},
        {110, "Missing end bracket in tag"},
        {201, "Unexpected end tag"},
        {0, "Unknown Error"},
        {100, "Unknown Error"},
        {111, "Unknown Error"},
        {200, "Unknown Error"},
        {202, "Unknown Error"},
        {-101, "Unknown Error"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(COXParser::GetErrorText(c.code), c.text) << c.code;
}

// After a real file, the test tries a missing path, a directory and a FIFO. Each of those three
// returns false, clears the tree and logs nothing. An empty file counts as success with an empty
// tree.
TEST(XmlReadFile, ReadsAFileAndTreatsAnUnreadableOneAsEmpty) {
    testsupport::TempDir dir;
    testsupport::WriteAll(dir / "doc.pwk", "<vekPallwickDataFile>\r\n   <Grid Title=\"T\"/>\r\n"
                                           "</vekPallwickDataFile>\r\n");
    ::mkfifo((dir / "fifo").c_str(), 0600);

    COXParser parser;
    CErrorLog log;
    log.Attach(parser);
    ASSERT_TRUE(parser.ParseFile(dir / "doc.pwk"));
    EXPECT_EQ(Dump(*parser.GetRoot()), "<vekPallwickDataFile>\n  <Grid Title=T>\n");

    for (const std::string& path : {dir / "missing.pwk", dir.Path().string(), dir / "fifo"}) {
        // Seeding "old" before every attempt shows that each failed ParseFile clears the tree by
        // itself.
        parser.GetRoot()->AddElement("old");
        EXPECT_FALSE(parser.ParseFile(path)) << path;
        EXPECT_EQ(parser.GetRoot()->GetChildCount(), 0) << path;
    }
    EXPECT_TRUE(log.errors.empty());

    // An empty file is no error, just an empty tree.
    testsupport::WriteAll(dir / "empty.pwk", "");
    EXPECT_TRUE(parser.ParseFile(dir / "empty.pwk"));
    EXPECT_EQ(parser.GetRoot()->GetChildCount(), 0);
    EXPECT_TRUE(log.errors.empty());
}

namespace {

// A file of the given size that holds text at its start and zeros after it, without
// taking the room on disk.
bool MakeSparseFile(const std::string& path, const std::string& text, off_t size) {
    // O_TRUNC makes a second call on the same path start over with the new text. The mode gives
    // the owner read and write only.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    // ftruncate past the written bytes extends the file with zero bytes, which read back as NULs
    // up to the requested size.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                    ::ftruncate(fd, size) == 0;
    // close runs even if an earlier step failed, and its result counts too.
    return ::close(fd) == 0 && ok;
}

} // namespace

TEST(XmlReadFile, AFileOverTheSizeLimitIsRefusedUnread) {
    testsupport::TempDir dir;
    const std::string path = dir / "huge.pwk";
    // The file is one byte over MAX_FILE_BYTES. ParseFile must refuse it unread, clear the tree
    // seeded with "old" and log nothing, just as for an unreadable file.
    ASSERT_TRUE(MakeSparseFile(path, "<vekPallwickDataFile/>",
                               static_cast<off_t>(COXParser::MAX_FILE_BYTES) + 1));
    COXParser parser;
    CErrorLog log;
    log.Attach(parser);
    parser.GetRoot()->AddElement("old");
    EXPECT_FALSE(parser.ParseFile(path));
    EXPECT_EQ(parser.GetRoot()->GetChildCount(), 0);
    EXPECT_TRUE(log.errors.empty()) << "refused as unreadable, without a report";

    // At the limit it is still read.
    ASSERT_TRUE(MakeSparseFile(path, "<vekPallwickDataFile/>",
                               static_cast<off_t>(COXParser::MAX_FILE_BYTES)));
    EXPECT_FALSE(parser.ParseFile(path));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].nCode, COXParser::ERROR_ILLEGAL_CHARS);
}

TEST(XmlReadFile, ReadingStopsAtTheFirstNulByteWithTheErrorOfTheWholeFile) {
    testsupport::TempDir dir;
    const std::string path = dir / "zeros.pwk";
    const std::string head = "<vekPallwickDataFile>\r\n   <Grid Title=\"T\"/>\r\n";
    // 60 << 20 is 60 MiB (62914560 bytes): the head text followed by NULs.
    const off_t size = 60 << 20;
    ASSERT_TRUE(MakeSparseFile(path, head, size));

    // Parsing the same bytes from memory gives the reference report and tree that the file read
    // must match.
    std::string whole(static_cast<size_t>(size), '\0');
    whole.replace(0, head.size(), head);
    COXParser inMemory;
    CErrorLog expected;
    expected.Attach(inMemory);
    EXPECT_FALSE(inMemory.Parse(whole.data(), whole.size()));
    // The 60 MiB buffer is replaced with an empty string before the limited run.
    whole = std::string();
    ASSERT_EQ(expected.errors.size(), 1u);

    // Without room for the whole file the same error comes, from the first block alone.
    const int rc = testsupport::RunLimited(
        [&] {
            COXParser parser;
            CErrorLog log;
            log.Attach(parser);
            // The nonzero returns each name a failed check: 1 for the result or the report count,
            // 2 for the report fields, 3 for the tree.
            if (parser.ParseFile(path) || log.errors.size() != 1)
                return 1;
            const testsupport::CError& e = log.errors[0];
            const testsupport::CError& want = expected.errors[0];
            if (e.nCode != want.nCode || e.strMessage != want.strMessage || e.nLine != want.nLine ||
                e.nColumn != want.nColumn)
                return 2;
            // The kept tree must equal the in-memory one, so reading the file must stop at the
            // same point.
            return Dump(*parser.GetRoot()) == Dump(*inMemory.GetRoot()) ? 0 : 3;
        },
        30, testsupport::kAddressLimitWorks ? 16u << 20 : 0);
    // RunLimited's last argument is 16u << 20, which is 16 MiB, when kAddressLimitWorks. That is
    // below the 60 MiB file, so a ParseFile holding the whole file at once could not reach this
    // result. An rc of zero means every check in the lambda passed.
    EXPECT_EQ(rc, 0);
}
