// The built program started as a user starts it (ProgramFixture.h): printing from the command
// line (to a file, onto pages, on a damaged file, to a printer that cannot be reached, beside a
// running copy) and the print preview.
#include "support/ProgramFixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace testsupport {
namespace {

TEST_F(ProgramTest, APrintThatARunningCopyStopsSaysSoAndEndsWithAnError) {
    CProgram first;
    ASSERT_TRUE(first.Start(m_home, {}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w));
    const size_t windows = VisibleWindows().size();
    const std::string doc = (SourceDir() / "res" / "sample.pwk").string();
    const fs::path out = m_home.Dir() / "not-printed.ps";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
    } prints[] = {
        {"--print-to", {"--print-to", doc, out.string()}, {}},
        {"--print", {"--print", doc}, {{"PRINTER", out.string()}}},
    };
    for (const auto& print : prints) {
        SCOPED_TRACE(print.what);
        CProgram second;
        ASSERT_TRUE(second.Start(m_home, print.args, print.env, false));
        EXPECT_EQ(second.Wait(kProgramEnds), 1);
        const std::string said = second.Errors();
        EXPECT_NE(said.find(doc + " was not printed: another copy of vekPallwick is running"),
                  std::string::npos)
            << said;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(VisibleWindows().size(), windows);
    }
    EXPECT_TRUE(first.IsRunning());
    EXPECT_EQ(ExitFromMenu(first, w), 0);
}

TEST_F(ProgramTest, CtrlPOpensThePrintPreviewItsMenuItemShows) {
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w));
    Keys(w, "ctrl+p");
    CWindow preview;
    ASSERT_TRUE(WaitForWindowNamed("Print Preview", preview)) << program.Errors();
    Screenshot("program-preview");
    // Its Close button.
    SlowKeys(preview, "alt+c");
    EXPECT_EQ(ExitFromMenu(program, w), 0);
}

// Whether the printed text has each of the texts as a string of its own.
testing::AssertionResult ShowsEvery(const std::vector<std::string>& shown,
                                    const std::vector<std::string>& texts) {
    std::string missing;
    for (const std::string& text : texts)
        if (std::find(shown.begin(), shown.end(), text) == shown.end())
            missing += " " + text;
    if (missing.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "not printed:" << missing;
}

TEST_F(ProgramTest, PrintToAFileWritesEveryRowOfTheActivePortfolio) {
    const fs::path out = m_home.Dir() / "printed.ps";
    CProgram program;
    ASSERT_TRUE(program.Start(
        m_home, {"--print-to", (SourceDir() / "res" / "sample.pwk").string(), out.string()}));
    EXPECT_EQ(program.Wait(kProgramEnds), 0) << program.Errors();
    ASSERT_TRUE(fs::exists(out));
    const std::string ps = ReadAll(out);
    EXPECT_EQ(ps.rfind("%!PS", 0), 0u);
    EXPECT_GT(PostScriptPageCount(ps), 0);
    // The first tab ("Growth") with its three rows and their values as the file holds them:
    // symbol, source, purchase date and price, shares, fees, cost, the custom text.
    const std::vector<std::string> shown = PostScriptStrings(ps);
    EXPECT_TRUE(ShowsEvery(shown, {"Symbol", "Buy Qty", "Cost", "Custom Text1"}));
    EXPECT_TRUE(ShowsEvery(
        shown, {"ACME", "YAHOO", "15-Mar-24", "24.100", "200", "9.95", "4829.95", "Core"}));
    EXPECT_TRUE(ShowsEvery(shown, {"DYNX", "03-Jun-24", "48.000", "50", "2409.95", "60.000"}));
    EXPECT_TRUE(ShowsEvery(shown, {"KSTL", "10-Jan-25", "40.500", "100", "4050.00", "Hedge"}));
    // The engine (the sample data, prices kept still) was asked before the page was printed:
    // names, exchange, last prices, values and gains as the window shows them.
    EXPECT_TRUE(ShowsEvery(
        shown, {"Acme Widgets Sample Corp", "SMPX", "29.300", "5860.00", "1,030.05", "21.33%"}));
    EXPECT_TRUE(ShowsEvery(shown, {"Dynamix Robotics Sample Inc", "56.280", "2814.00"}));
    EXPECT_TRUE(ShowsEvery(shown, {"Kestrel Aero Sample Holdings", "37.720", "6.86%"}));
    EXPECT_FALSE(ShowsEvery(shown, {"-100.00%"}));
    // The other tabs are not printed.
    EXPECT_FALSE(ShowsEvery(shown, {"CRNR"}));
    EXPECT_FALSE(ShowsEvery(shown, {"HRBR"}));
    if (const char* dir = std::getenv("PWK_SCREENSHOT_DIR"))
        Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r60 -sOutputFile=" +
              std::string(dir) + "/printed-%d.png " + out.string());

    // --print goes to the default printer, which $PRINTER names.
    const fs::path out2 = m_home.Dir() / "default.ps";
    CProgram print;
    ASSERT_TRUE(print.Start(m_home, {"--print", (SourceDir() / "res" / "sample.pwk").string()},
                            {{"PRINTER", out2.string()}}));
    EXPECT_EQ(print.Wait(kProgramEnds), 0) << print.Errors();
    ASSERT_TRUE(fs::exists(out2));
    EXPECT_TRUE(ShowsEvery(PostScriptStrings(ReadAll(out2)), {"ACME", "DYNX", "KSTL"}));
}

// One printed page rendered by ghostscript at 72 dots per inch.
struct CRenderedPage {
    int width = 0;
    int height = 0;
    std::string rgb; // 3 bytes a pixel, rows from the top
    const unsigned char* At(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(rgb.data()) + (y * width + x) * 3;
    }
    bool IsWhite(int x, int y) const {
        const unsigned char* p = At(x, y);
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
};

CRenderedPage RenderPage(const fs::path& ps, int page, const fs::path& out) {
    Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -dFirstPage=" +
          std::to_string(page) + " -dLastPage=" + std::to_string(page) + " -sOutputFile='" +
          out.string() + "' '" + ps.string() + "'");
    CRenderedPage image;
    std::istringstream in(ReadAll(out));
    std::string magic, word;
    in >> magic;
    std::vector<int> numbers;
    while (numbers.size() < 3 && in >> word) {
        if (word[0] == '#') {
            std::getline(in, word);
            continue;
        }
        numbers.push_back(std::stoi(word));
    }
    if (magic != "P6" || numbers.size() < 3)
        return image;
    in.get();
    image.width = numbers[0];
    image.height = numbers[1];
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    in.read(image.rgb.data(), static_cast<std::streamsize>(image.rgb.size()));
    return image;
}

TEST_F(ProgramTest, PrintedPagesRepeatTheSymbolColumnAndShowNoSelectionNorTheEmptyRow) {
    if (Shell("command -v gs").empty())
        GTEST_SKIP() << "ghostscript is not installed";
    const fs::path out = m_home.Dir() / "pages.ps";
    CProgram program;
    ASSERT_TRUE(program.Start(
        m_home, {"--print-to", (SourceDir() / "res" / "sample.pwk").string(), out.string()}));
    ASSERT_EQ(program.Wait(kProgramEnds), 0) << program.Errors();
    const std::string ps = ReadAll(out);
    const int pages = PostScriptPageCount(ps);
    // The columns take more than one page across.
    ASSERT_GE(pages, 2);
    // The locked Symbol column on every page: its heading and each row's symbol once a page.
    const std::vector<std::string> shown = PostScriptStrings(ps);
    for (const char* text : {"Symbol", "ACME", "DYNX", "KSTL"})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), text), pages) << text;

    for (int page = 1; page <= pages; ++page) {
        const CRenderedPage image = RenderPage(out, page, m_home.Dir() / "page.ppm");
        ASSERT_GT(image.width, 0);
        // The heading band: the first rows of pixels filled across the table's width.
        std::vector<int> filled(static_cast<size_t>(image.height), 0);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (!image.IsWhite(x, y))
                    ++filled[static_cast<size_t>(y)];
        const int tableWidth = *std::max_element(filled.begin(), filled.end());
        int headingTop = -1, headingBottom = -1, bottom = -1;
        bool selectedColour = false;
        for (int y = 0; y < image.height; ++y) {
            if (filled[static_cast<size_t>(y)] > 0)
                bottom = y;
            if (filled[static_cast<size_t>(y)] > tableWidth * 8 / 10 &&
                (headingBottom < 0 || headingBottom == y - 1)) {
                if (headingTop < 0)
                    headingTop = y;
                headingBottom = y;
            }
            // No heading or cell in the selection's blue.
            for (int x = 0; x < image.width; ++x) {
                const unsigned char* p = image.At(x, y);
                if (p[2] > 200 && p[2] - p[0] > 40)
                    selectedColour = true;
            }
        }
        EXPECT_FALSE(selectedColour) << "page " << page;
        ASSERT_GE(headingTop, 0) << "page " << page;
        // The heading and the three positions, each as high as the heading: no empty row below.
        const double lines = static_cast<double>(bottom - headingTop + 1) /
                             static_cast<double>(headingBottom - headingTop + 1);
        EXPECT_NEAR(lines, 4.0, 0.5) << "page " << page;
    }
}

TEST_F(ProgramTest, APortfolioLongerThanAPagePrintsOnSeveralPagesWithEveryRow) {
    // 120 rows on the first tab, a second tab that is not printed.
    const fs::path doc = m_home.Docs() / "long.pwk";
    std::vector<std::string> symbols;
    {
        std::ofstream out(doc);
        out << "<vekPallwickDataFile>\n   <Grid Title=\"Long\">\n"
               "      <ColumnSettings Value=\"\"/>\n      <ColumnWidths Value=\"\"/>\n";
        for (int i = 0; i < 120; ++i) {
            symbols.push_back("S" + std::to_string(1000 + i));
            out << "      <Data Symbol=\"" << symbols.back() << "\" Source=\"YAHOO\" Quantity=\""
                << i + 1 << "\" Price=\"10\" Fees=\"0\" Date=\"45366\"/>\n";
        }
        out << "   </Grid>\n   <Grid Title=\"Other\">\n      <Data Symbol=\"OTHR\"/>\n"
               "   </Grid>\n</vekPallwickDataFile>\n";
    }
    const fs::path sampleOut = m_home.Dir() / "sample.ps";
    const fs::path out = m_home.Dir() / "long.ps";
    CProgram sample, program;
    ASSERT_TRUE(sample.Start(
        m_home, {"--print-to", (SourceDir() / "res" / "sample.pwk").string(), sampleOut.string()}));
    EXPECT_EQ(sample.Wait(kProgramEnds), 0) << sample.Errors();
    // The "file:" form of a file printer.
    ASSERT_TRUE(program.Start(m_home, {"/pt", doc.string(), "file:" + out.string()}));
    EXPECT_EQ(program.Wait(kProgramEnds), 0) << program.Errors();
    const std::string ps = ReadAll(out);
    // The same columns over more rows: more pages than three rows take.
    const int samplePages = PostScriptPageCount(ReadAll(sampleOut));
    EXPECT_GT(samplePages, 0);
    EXPECT_GE(PostScriptPageCount(ps), 2 * samplePages);
    const std::vector<std::string> shown = PostScriptStrings(ps);
    EXPECT_TRUE(ShowsEvery(shown, symbols));
    // Each symbol once a band of columns (the locked Symbol column is on every page): the rows
    // are split into pages, not repeated.
    for (const char* symbol : {"S1000", "S1059", "S1119"})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), symbol), samplePages) << symbol;
    EXPECT_TRUE(ShowsEvery(shown, {"120"}));
    EXPECT_FALSE(ShowsEvery(shown, {"OTHR"}));
    if (const char* dir = std::getenv("PWK_SCREENSHOT_DIR"))
        Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r60 -sOutputFile=" +
              std::string(dir) + "/printed-long-%d.png " + out.string());
}

// The text with every run of white space (and HTML line breaks of the help book) as one space.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (space && (out.empty() || out.back() == ' '))
            continue;
        out += space ? ' ' : c;
    }
    return out;
}

TEST_F(ProgramTest, APrintThatCannotBeDoneEndsWithinSecondsWithAMessage) {
    const std::string doc = (SourceDir() / "res" / "sample.pwk").string();
    // No print service can be reached.
    const std::map<std::string, std::string> noService = {
        {"CUPS_SERVER", (m_home.Dir() / "no-cups.sock").string()}};
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string message;
    } const cases[] = {
        {{"--print-to", doc, (m_home.Dir() / "out.pdf").string()}, noService, "PDF"},
        {{"--print-to", doc, (m_home.Dir() / "OUT.PDF").string()}, noService, "PDF"},
        {{"--print-to", doc, "NoSuchPrinter"}, noService, "no printer named 'NoSuchPrinter'"},
        {{"/pt", doc, "NoSuchPrinter"}, noService, "no printer named 'NoSuchPrinter'"},
    };
    for (const Case& c : cases) {
        CProgram program;
        ASSERT_TRUE(program.Start(m_home, c.args, c.env));
        const int code = program.Wait(30000);
        EXPECT_NE(code, -1) << c.args.back() << ": still running";
        EXPECT_NE(code, 0) << c.args.back();
        EXPECT_NE(program.Errors().find(c.message), std::string::npos)
            << c.args.back() << ": " << program.Errors();
        EXPECT_FALSE(fs::exists(m_home.Dir() / "out.pdf"));
        EXPECT_TRUE(VisibleWindows().empty());
    }

    // The usage, the README and the help book say the same about what is written where.
    CProgram help;
    ASSERT_TRUE(help.Start(m_home, {"--help"}, {}, false));
    ASSERT_EQ(help.Wait(kProgramEnds), 0);
    for (const std::string& text :
         {OneLine(help.Output()), OneLine(ReadAll(SourceDir() / "README.md")),
          OneLine(ReadAll(SourceDir() / "res" / "help" / "Pallwick.htm"))}) {
        EXPECT_NE(text.find(".ps"), std::string::npos) << text;
        EXPECT_NE(text.find("PDF file is not written"), std::string::npos) << text;
        EXPECT_NE(text.find(".pdf"), std::string::npos) << text;
        EXPECT_NE(text.find("is refused"), std::string::npos) << text;
        EXPECT_NE(text.find("exit code 1"), std::string::npos) << text;
    }
}

TEST_F(ProgramTest, PrintingADamagedFileTellsOfTheErrorAndAsksNothingAtItsEnd) {
    // Two rows, then the file breaks off.
    const fs::path doc = m_home.Docs() / "damaged.pwk";
    {
        std::ofstream out(doc);
        out << "<vekPallwickDataFile>\n   <Grid Title=\"Cut\">\n"
               "      <Data Symbol=\"ACME\" Quantity=\"5\"/>\n"
               "      <Data Symbol=\"DYNX\" Quantity=\"7\"/>\n      <Data Sym";
    }
    const fs::path out = m_home.Dir() / "damaged.ps";
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {"--print-to", doc.string(), out.string()}));
    // The parse error's box: answered, the rows read so far are printed and the run ends
    // without a question about saving them.
    CWindow box;
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] {
        const auto windows = VisibleWindows();
        if (windows.empty())
            return false;
        box = windows.front();
        return true;
    })) << program.Errors();
    Screenshot("program-print-damaged");
    // The box stands alone: the main window of a print run is never shown.
    EXPECT_EQ(VisibleWindows().size(), 1u);
    EXPECT_LT(box.width, 800) << box.name;
    Keys(box, "Return");
    EXPECT_EQ(program.Wait(kProgramEnds), 0)
        << "still running: " << VisibleWindows().size() << " windows open";
    const std::vector<std::string> shown = PostScriptStrings(ReadAll(out));
    EXPECT_TRUE(ShowsEvery(shown, {"ACME", "DYNX"}));
}

} // namespace
} // namespace testsupport
