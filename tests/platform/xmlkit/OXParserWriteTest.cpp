/*
 * Exercises COXParser's writing side. Write renders the tree under GetRoot as text with CRLF line
 * ends and three spaces of indent per level, and WriteFile puts that text on disk. The tests pin
 * the exact text, check that trees the reader could not read back are refused with empty output
 * and no file, and check that a round trip through Parse keeps both text and tree. The file tests
 * cover replacing a document while keeping its mode, writing through symbolic links, error codes
 * given through an optional pointer, and failures that must leave the old document and no
 * temporary behind. Some run in a forked child so that permissions and a file size limit apply to
 * that child alone.
 */
#include "platform/xmlkit/OXParser.h"

#include "support/XmlTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using testsupport::Dump;
using testsupport::ReadAll;
using testsupport::WriteAll;

namespace {

// A document in the program's shape: one tab with one row.
void BuildOneRowDocument(COXParser& parser) {
    // AddElement returns the new child, so calls chain down the tree.
    COXParserElement* pFile = parser.GetRoot()->AddElement("vekPallwickDataFile");
    COXParserElement* pGrid = pFile->AddElement("Grid");
    // Title holds '<', '&', '>' and single quotes. ONE_ROW_TEXT shows them written unescaped
    // inside double quotes, matching the reader, which keeps attribute values as they stand.
    pGrid->AddAttribute("Title", "Tech <&> 'fun'");
    pGrid->AddElement("ColumnSettings")->AddAttribute("Value", "313B323B33");
    // An empty value is still written out, as Value="".
    pGrid->AddElement("ColumnWidths")->AddAttribute("Value", "");
    COXParserElement* pData = pGrid->AddElement("Data");
    pData->AddAttribute("Symbol", "A[/034]B");
    pData->AddAttribute("Price", "12.5");
    pData->AddAttribute("Short", "1");
}

const char* const ONE_ROW_TEXT = "<vekPallwickDataFile>\r\n"
                                 "   <Grid Title=\"Tech <&> 'fun'\">\r\n"
                                 "      <ColumnSettings Value=\"313B323B33\"/>\r\n"
                                 "      <ColumnWidths Value=\"\"/>\r\n"
                                 "      <Data Symbol=\"A[/034]B\" Price=\"12.5\" Short=\"1\"/>\r\n"
                                 "   </Grid>\r\n"
                                 "</vekPallwickDataFile>\r\n";

// The output is seeded with other text, and ExactTextForm expects exactly ONE_ROW_TEXT back, so
// Write must replace the string's contents rather than append to them.
std::string WriteText(const COXParser& parser) {
    std::string text = "unchanged";
    EXPECT_TRUE(parser.Write(text));
    return text;
}

// Runs fn in a child process, without root's rights when the tests run as root, so that
// file permissions apply; gives fn's result.
bool InChild(const std::function<bool()>& fn, bool bUnprivileged) {
    // The child leaves through _exit, so it never returns into the test runner or runs its exit
    // handlers. Exit code 2 is kept for a failed privilege drop, while 0 and 1 carry fn's result.
    pid_t pid = ::fork();
    if (pid == 0) {
        if (bUnprivileged && ::geteuid() == 0) {
            // The group is changed first, because after setuid gives up root, setgid would no
            // longer be permitted.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
        }
        ::_exit(fn() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal counts as failure, since WIFEXITED is then false.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not drop privileges";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Only the permission, setuid, setgid and sticky bits are kept. If stat fails, the zeroed
    // struct gives 0.
    return st.st_mode & 07777;
}

} // namespace

TEST(XmlWrite, ExactTextForm) {
    COXParser parser;
    BuildOneRowDocument(parser);
    // The expected bytes have CRLF after every line, childless elements closed as "<name/>", and
    // three spaces per level.
    EXPECT_EQ(WriteText(parser), ONE_ROW_TEXT);
}

// Each build fills a fresh root. A null text selects the long-name comparison in the loop.
TEST(XmlWrite, TextFormCases) {
    struct Case {
        std::function<void(COXParserElement&)> build;
        const char* text;
    } cases[] = {
        {[](COXParserElement& r) { r.AddElement("vekPallwickDataFile"); },
         "<vekPallwickDataFile/>\r\n"},
        {[](COXParserElement& r) {
             r.AddElement("a");
             // Two top-level elements are each written on a line of their own, with no wrapper.
             r.AddElement("b")->AddAttribute("x", "1");
         },
         "<a/>\r\n<b x=\"1\"/>\r\n"},
        {[](COXParserElement& r) { r.AddElement("a")->AddElement("b")->AddElement("c"); },
         "<a>\r\n   <b>\r\n      <c/>\r\n   </b>\r\n</a>\r\n"},
        // Integer attributes go out in their decimal form.
        {[](COXParserElement& r) { r.AddElement("a")->AddAttribute("n", "")->SetIntValue(-7); },
         "<a n=\"-7\"/>\r\n"},
        // A double quote that a caller forgot to substitute: single quotes keep it readable.
        {[](COXParserElement& r) { r.AddElement("a")->AddAttribute("t", "say \"hi\""); },
         "<a t='say \"hi\"'/>\r\n"},
        // Long names and values are written in full.
        {[](COXParserElement& r) {
             // Nothing is cut: unlike error messages, written names and values keep their full
             // length.
             r.AddElement(std::string(600, 'n'))->AddAttribute("v", std::string(7000, 'v'));
         },
         nullptr},
        {[](COXParserElement& r) {
             COXParserElement* pA = r.AddElement("a");
             // Text nodes of each kind show their rules. TEXT has '<', '&' and '>' escaped, while
             // comment, CDATA, processing instruction and document type contents go out verbatim
             // between their delimiters.
             pA->AddChild(new COXParserText(COXParserObject::TEXT, "x < y & z > w"));
             pA->AddChild(new COXParserText(COXParserObject::COMMENT, " note "));
             pA->AddChild(new COXParserText(COXParserObject::CDATA, "<raw&>"));
             r.AddChild(new COXParserText(COXParserObject::PROCINSTR, "pi data"));
             // The stored document type text starts with its own blank, so "<!DOCTYPE" is followed
             // directly by it. The '>' inside the quoted entity value does not end it.
             r.AddChild(new COXParserText(COXParserObject::DOCTYPE, " d [<!ENTITY e '>'>]"));
         },
         "<a>\r\n   x &lt; y &amp; z &gt; w\r\n   <!-- note -->\r\n   <![CDATA[<raw&>]]>\r\n"
         "</a>\r\n<?pi data?>\r\n<!DOCTYPE d [<!ENTITY e '>'>]>\r\n"},
        // A byte order mark that would start the file is written as a reference.
        {[](COXParserElement& r) {
             // Only the leading mark becomes "&#xFEFF;" and the one after x stays raw. Only a mark
             // at the very start would be skipped when the text is read back.
             r.AddChild(new COXParserText(COXParserObject::TEXT, "\xEF\xBB\xBFx\xEF\xBB\xBF"));
         },
         "&#xFEFF;x\xEF\xBB\xBF\r\n"},
    };
    for (const Case& c : cases) {
        COXParser parser;
        c.build(*parser.GetRoot());
        std::string text = WriteText(parser);
        if (c.text != nullptr) {
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_EQ(text,
                      "<" + std::string(600, 'n') + " v=\"" + std::string(7000, 'v') + "\"/>\r\n");
        }
    }
}

// Each tree holds something the reader would reject or read differently. Write must fail and leave
// the output empty, and WriteFile must fail without creating any file, a temporary included.
TEST(XmlWrite, RefusesWhatWouldNotReadBack) {
    struct Case {
        const char* what;
        std::function<void(COXParserElement&)> build;
    } cases[] = {
        {"nameless element", [](COXParserElement& r) { r.AddElement("a")->AddElement(""); }},
        {"blank in a name", [](COXParserElement& r) { r.AddElement("a b"); }},
        {"bracket in a name", [](COXParserElement& r) { r.AddElement("a>"); }},
        {"bad attribute name",
         [](COXParserElement& r) { r.AddElement("a")->AddAttribute("x=", "1"); }},
        {"empty attribute name",
         [](COXParserElement& r) { r.AddElement("a")->AddAttribute("", "1"); }},
        {"both quotes", [](COXParserElement& r) { r.AddElement("a")->AddAttribute("t", "'\""); }},
        {"NUL in a value",
         [](COXParserElement& r) { r.AddElement("a")->AddAttribute("t", std::string("x\0y", 3)); }},
        {"comment end in a comment",
         [](COXParserElement& r) {
             r.AddChild(new COXParserText(COXParserObject::COMMENT, "a-->b"));
         }},
        {"CDATA end in CDATA",
         [](COXParserElement& r) { r.AddChild(new COXParserText(COXParserObject::CDATA, "]]>")); }},
        {"processing instruction end in one",
         [](COXParserElement& r) {
             r.AddChild(new COXParserText(COXParserObject::PROCINSTR, "?>"));
         }},
        {"document type that ends early",
         [](COXParserElement& r) {
             r.AddChild(new COXParserText(COXParserObject::DOCTYPE, "a>b"));
         }},
        {"document type that does not end",
         [](COXParserElement& r) {
             r.AddChild(new COXParserText(COXParserObject::DOCTYPE, "a \"b"));
         }},
        {"too deep",
         [](COXParserElement& r) {
             COXParserElement* p = &r;
             // i runs from 0 to MAX_DEPTH inclusive, so MAX_DEPTH + 1 nested elements are built,
             // one more than the reader accepts.
             for (int i = 0; i <= COXParser::MAX_DEPTH; ++i)
                 p = p->AddElement("e");
         }},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        COXParser parser;
        c.build(*parser.GetRoot());
        // The output is seeded with "x" so the check below shows that a failed Write clears it.
        std::string text = "x";
        EXPECT_FALSE(parser.Write(text)) << c.what;
        EXPECT_TRUE(text.empty()) << c.what;
        EXPECT_FALSE(parser.WriteFile(dir / "doc.pwk")) << c.what;
    }
    // After all cases the folder must still be empty.
    EXPECT_TRUE(dir.Names().empty());
}

TEST(XmlWrite, RoundTripKeepsTheTreeAndTheText) {
    // The text is already in the writer's form, so parsing it and writing it back must give
    // identical bytes. The "&amp;" in Title stays raw, q"q keeps its single quotes, "1 &lt; 2" is
    // decoded on read and escaped again on write, and a document type inside an element keeps its
    // place.
    const std::string text = "<?pi x?>\r\n"
                             "<vekPallwickDataFile>\r\n"
                             "   <!-- saved -->\r\n"
                             "   <Grid Title=\"a &amp; b's\">\r\n"
                             "      <ColumnSettings Value=\"3130\"/>\r\n"
                             "      <Data Symbol=\"IBM\" Quantity=\"100\" Note='q\"q'/>\r\n"
                             "      <Note>\r\n"
                             "         1 &lt; 2\r\n"
                             "         <![CDATA[<&>]]>\r\n"
                             "         x\r\n"
                             "         <!DOCTYPE n>\r\n"
                             "         y\r\n"
                             "      </Note>\r\n"
                             "   </Grid>\r\n"
                             "   <Grid Title=\"\"/>\r\n"
                             "</vekPallwickDataFile>\r\n";
    COXParser first;
    ASSERT_TRUE(first.Parse(text.c_str()));
    EXPECT_EQ(WriteText(first), text);

    // Written again from a lenient file, the tree stays the same.
    COXParser lenient, again;
    // The input is lenient: blanks around '=', single quotes, an unquoted integer, an end tag in
    // another case and padded text.
    ASSERT_TRUE(lenient.Parse("<A b = 'x' c=5><B/>  t  </a>"));
    ASSERT_TRUE(again.Parse(WriteText(lenient).c_str()));
    // Parsing the writer's output must rebuild the same tree as the lenient parse did.
    EXPECT_EQ(Dump(*again.GetRoot()), Dump(*lenient.GetRoot()));
    // The written form is normalised: double quotes, the integer as "5", the end tag spelled like
    // the start tag "A", and the text trimmed to "t" on its own line.
    EXPECT_EQ(WriteText(again), "<A b=\"x\" c=\"5\">\r\n   <B/>\r\n   t\r\n</A>\r\n");
}

class XmlWriteFile : public ::testing::Test {
protected:
    XmlWriteFile() {
        BuildOneRowDocument(m_parser);
        m_target = m_dir / "doc.pwk";
    }

    // An old document the failed write must leave alone, byte for byte.
    void PutOldDocument() { WriteAll(m_target, m_old); }
    void ExpectOldDocumentUntouched() {
        EXPECT_EQ(ReadAll(m_target), m_old);
        // Besides the bytes, the folder must hold only doc.pwk, so a failed write may not leave
        // its temporary.
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"doc.pwk"}) << "no temporary left";
    }

    testsupport::TempDir m_dir;
    COXParser m_parser;
    std::string m_target;
    // m_old differs from ONE_ROW_TEXT, so a partial or completed replacement would show.
    const std::string m_old = "<vekPallwickDataFile>\r\n   <Grid Title=\"old\"/>\r\n"
                              "</vekPallwickDataFile>\r\n";
};

TEST_F(XmlWriteFile, CreatesTheFile) {
    ASSERT_TRUE(m_parser.WriteFile(m_target));
    EXPECT_EQ(ReadAll(m_target), ONE_ROW_TEXT);
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"doc.pwk"});
    // umask can only be read by setting it, so it is set to 0 and restored at once. A new file
    // gets 0666 minus the mask, for example 0644 under a mask of 022.
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(m_target), 0666 & ~mask);

    COXParser reread;
    // The written file must read back into the same tree.
    ASSERT_TRUE(reread.ParseFile(m_target));
    EXPECT_EQ(Dump(*reread.GetRoot()), Dump(*m_parser.GetRoot()));
}

TEST_F(XmlWriteFile, ReplacesTheFileAndKeepsItsMode) {
    PutOldDocument();
    ::chmod(m_target.c_str(), 0640);
    ASSERT_TRUE(m_parser.WriteFile(m_target));
    EXPECT_EQ(ReadAll(m_target), ONE_ROW_TEXT);
    // The replacement keeps the old file's 0640 instead of taking the mode the umask would give.
    EXPECT_EQ(ModeOf(m_target), 0640u);
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"doc.pwk"});
}

TEST_F(XmlWriteFile, WritesThroughASymbolicLinkAndKeepsIt) {
    PutOldDocument();
    std::string link = m_dir / "link.pwk";
    // The link's target "doc.pwk" is relative, so it resolves against the folder holding the link.
    ASSERT_EQ(::symlink("doc.pwk", link.c_str()), 0);
    ASSERT_TRUE(m_parser.WriteFile(link));
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    // link.pwk is still a link after the write, so the content went into doc.pwk rather than
    // replacing the link with a regular file.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadAll(m_target), ONE_ROW_TEXT);
}

TEST_F(XmlWriteFile, ADanglingLinkIsWrittenThroughToItsTarget) {
    // A chain of two links, the last one pointing at a document not written yet, in a
    // folder of its own given relative to the link.
    std::filesystem::create_directory(m_dir / "sub");
    const std::string first = m_dir / "first.pwk";
    const std::string second = m_dir / "sub/second.pwk";
    ASSERT_EQ(::symlink("sub/second.pwk", first.c_str()), 0);
    // "../new.pwk" resolves against sub, the folder holding second.pwk. The chain therefore ends
    // at new.pwk in the test folder, which does not exist yet.
    ASSERT_EQ(::symlink("../new.pwk", second.c_str()), 0);
    ASSERT_TRUE(m_parser.WriteFile(first));
    for (const std::string& link : {first, second}) {
        struct stat st {};
        ASSERT_EQ(::lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " is still a link";
    }
    // The new document lands at the end of the chain and reads back through the first link.
    EXPECT_EQ(ReadAll(m_dir / "new.pwk"), ONE_ROW_TEXT);
    EXPECT_EQ(ReadAll(first), ONE_ROW_TEXT);

    // A loop of links names no file: nothing is written, the links stay.
    const std::string a = m_dir / "a.pwk";
    const std::string b = m_dir / "b.pwk";
    ASSERT_EQ(::symlink("b.pwk", a.c_str()), 0);
    ASSERT_EQ(::symlink("a.pwk", b.c_str()), 0);
    // a.pwk and b.pwk point at each other, so resolving them never reaches a file and WriteFile
    // fails.
    EXPECT_FALSE(m_parser.WriteFile(a));
    struct stat st {};
    ASSERT_EQ(::lstat(a.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(XmlWriteFile, EmptyTreeWritesNothing) {
    PutOldDocument();
    COXParser empty;
    // A tree with no elements gives false, and the existing document and the folder stay as they
    // were.
    EXPECT_FALSE(empty.WriteFile(m_target));
    ExpectOldDocumentUntouched();
}

TEST_F(XmlWriteFile, MissingFolderFails) {
    EXPECT_FALSE(m_parser.WriteFile(m_dir / "no/such/folder/doc.pwk"));
    // An empty path fails as well, and neither call may create anything in the test folder.
    EXPECT_FALSE(m_parser.WriteFile(""));
    EXPECT_TRUE(m_dir.Names().empty());
}

// WriteFile's optional pointer receives 0 on success, the errno of a system failure, or
// COXParser::UNWRITABLE_TREE when the tree itself cannot be written.
TEST_F(XmlWriteFile, AFailedWriteSaysWhy) {
    const std::string loop = m_dir / "loop.pwk";
    // A link that points at itself makes resolution fail with ELOOP.
    ASSERT_EQ(::symlink("loop.pwk", loop.c_str()), 0);
    ASSERT_EQ(::mkdir((m_dir / "folder.pwk").c_str(), 0755), 0);
    COXParser empty, unwritable;
    // The value holds a NUL, which the writer refuses.
    unwritable.GetRoot()->AddElement("a")->AddAttribute("v", std::string("nul\0", 4));
    const struct {
        const char* what;
        const COXParser& parser;
        std::string path;
        int error;
    } cases[] = {
        {"written", m_parser, m_target, 0},
        {"a missing folder", m_parser, m_dir / "no/such/folder/doc.pwk", ENOENT},
        {"no name", m_parser, "", EINVAL},
        {"a folder in the way", m_parser, m_dir / "folder.pwk", EISDIR},
        {"links that go round", m_parser, loop, ELOOP},
        {"a path through a file", m_parser, m_target + "/doc.pwk", ENOTDIR},
        {"no tree", empty, m_target, COXParser::UNWRITABLE_TREE},
        {"a value the file cannot hold", unwritable, m_target, COXParser::UNWRITABLE_TREE},
    };
    // The "written" case runs first and creates m_target. The "a path through a file" case needs
    // that file to sit where a folder is expected, giving ENOTDIR.
    for (const auto& c : cases) {
        // 12345 is a sentinel that every case must overwrite, with 0 on success too.
        int error = 12345;
        // The result must be true exactly when no error is expected.
        EXPECT_EQ(c.parser.WriteFile(c.path, &error), c.error == 0) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST_F(XmlWriteFile, TargetThatIsAFolderIsLeftAlone) {
    ASSERT_EQ(::mkdir(m_target.c_str(), 0755), 0);
    WriteAll(m_dir / "doc.pwk/inside", "keep");
    // A folder at the target path is neither replaced nor emptied, and no temporary is left beside
    // it.
    EXPECT_FALSE(m_parser.WriteFile(m_target));
    EXPECT_EQ(ReadAll(m_dir / "doc.pwk/inside"), "keep");
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"doc.pwk"});
}

TEST_F(XmlWriteFile, FolderNotWritableLeavesTheOldFile) {
    PutOldDocument();
    ::chmod(m_dir.Path().c_str(), 0555);
    // The folder allows no new entries, so no temporary can be created. The child gives up root's
    // rights, since root would be let through anyway.
    EXPECT_FALSE(InChild([&] { return m_parser.WriteFile(m_target); }, true));
    ::chmod(m_dir.Path().c_str(), 0755);
    ExpectOldDocumentUntouched();
}

TEST_F(XmlWriteFile, ReadOnlyDocumentIsNotReplaced) {
    PutOldDocument();
    ::chmod(m_target.c_str(), 0444);
    ::chmod(m_dir.Path().c_str(), 0777); // the folder would allow a rename
    EXPECT_FALSE(InChild([&] { return m_parser.WriteFile(m_target); }, true));
    ExpectOldDocumentUntouched();
    EXPECT_EQ(ModeOf(m_target), 0444u);
}

TEST_F(XmlWriteFile, FailureWhileWritingLeavesTheOldFile) {
    PutOldDocument();
    // A bigger document than the file size limit lets through: the write fails part-way,
    // as on a full disk.
    COXParserElement* pGrid =
        static_cast<COXParserElement*>(m_parser.GetRoot()->GetChild(0))->AddElement("Grid");
    // 200 extra rows push the text past the 1024-byte limit set in the child.
    for (int i = 0; i < 200; ++i)
        pGrid->AddElement("Data")->AddAttribute("Symbol", "SYMBOL" + std::to_string(i));
    bool bWritten = InChild(
        [&] {
            // Going past RLIMIT_FSIZE raises SIGXFSZ, which would end the child. With the signal
            // ignored, the write fails with an error instead, and WriteFile must handle that.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered, and only in the child. The child keeps its rights
            // (false below) since only the size limit matters here.
            limit.rlim_cur = 1024;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return m_parser.WriteFile(m_target);
        },
        false);
    EXPECT_FALSE(bWritten);
    ExpectOldDocumentUntouched();
}

TEST_F(XmlWriteFile, RemovesItsOwnTemporaryFilesThatKilledSavesLeft) {
    PutOldDocument();
    const auto age = [](const std::string& path, int seconds) {
        // age sets both the access and modification times to the given number of seconds in the
        // past.
        const timespec when{::time(nullptr) - seconds, 0};
        const timespec times[2] = {when, when};
        return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
    };
    // Left by killed saves of this document, by a save still running, of another
    // document, and a file that only looks alike.
    const std::vector<std::pair<std::string, int>> files = {{".doc.pwk.tmp4242-0", 120},
                                                            {".doc.pwk.tmp17-3", 3600},
                                                            {".doc.pwk.tmp99-1", 5},
                                                            {".other.pwk.tmp4242-0", 120},
                                                            {".doc.pwk.tmpnotes", 120}};
    for (const auto& [name, seconds] : files) {
        WriteAll(m_dir / name, "<part");
        ASSERT_TRUE(age(m_dir / name, seconds)) << name;
    }
    // Going by the expected names, the save removes the two doc.pwk temporaries aged 120 and 3600
    // seconds and keeps the 5-second one. It leaves alone another document's temporary and a name
    // whose suffix is not digits, a dash and digits.
    ASSERT_TRUE(m_parser.WriteFile(m_target));
    std::vector<std::string> names = m_dir.Names();
    // Directory order is not fixed, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".doc.pwk.tmp99-1", ".doc.pwk.tmpnotes",
                                               ".other.pwk.tmp4242-0", "doc.pwk"}));
    EXPECT_EQ(ReadAll(m_target), ONE_ROW_TEXT);
}
