/*
 * Tests the quote store's reading of data files. ParseHistoryCsv turns daily CSV text into bars
 * sorted by day, and ParseLiveCsv turns live CSV text into quotes found by symbol. Both send each
 * skipped line's number and reason to a CsvLineSink. NormalizeSymbol and NormalizeSource decide
 * which names may become file names, ReadDataFile reads only regular files, and
 * ComputeHistoryStats derives ranges and volume figures from bars. Collect and LineNumbers gather
 * the sink's reports so tests can compare lists of line numbers.
 */
#include "engine/QuoteStore.h"
#include "support/ChildProcess.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using BadLines = std::vector<std::pair<size_t, std::string>>;

CsvLineSink Collect(BadLines& bad) {
    // The sink holds bad by reference, so the vector must outlive every parse given this sink.
    return [&bad](size_t line, const std::string& why) { bad.emplace_back(line, why); };
}

std::vector<size_t> LineNumbers(const BadLines& bad) {
    std::vector<size_t> lines;
    for (const auto& [line, why] : bad)
        lines.push_back(line);
    return lines;
}

constexpr int kOleJan2 = 45293; // 2024-01-02 as an OLE date

TEST(HistoryCsv, ReadsSessionsSortedWithTheLaterLineWinningADay) {
    BadLines bad;
    // The comment, the blank line and the CR line ends are skipped. Of the two 3 January lines the
    // later one stays (close 2.75, volume 300), and the bars come out sorted by day.
    const auto bars = ParseHistoryCsv("# comment\r\n"
                                      "Date,Open,High,Low,Close,Volume\r\n"
                                      "\r\n"
                                      "2024-01-03,2,3,1,2.5,200\r\n"
                                      "2024-01-02,1,2,0.5,1.5,100\r\n"
                                      "2024-01-03,2,3,1,2.75,300\r\n",
                                      Collect(bad));
    EXPECT_TRUE(bad.empty());
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].nDay, kOleJan2);
    EXPECT_DOUBLE_EQ(bars[0].dClose, 1.5);
    EXPECT_EQ(bars[1].nDay, kOleJan2 + 1);
    EXPECT_DOUBLE_EQ(bars[1].dClose, 2.75);
    EXPECT_DOUBLE_EQ(bars[1].dVolume, 300);
}

TEST(HistoryCsv, HeaderChoosesTheColumns) {
    BadLines bad;
    // Another order and an extra column, as quote services write them.
    const auto bars = ParseHistoryCsv("date,Adj Close,VOLUME,Close,Low,High,Open\n"
                                      "2024-01-02,9,100,1.5,0.5,2,1\n",
                                      Collect(bad));
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_DOUBLE_EQ(bars[0].dOpen, 1);
    EXPECT_DOUBLE_EQ(bars[0].dHigh, 2);
    EXPECT_DOUBLE_EQ(bars[0].dLow, 0.5);
    EXPECT_DOUBLE_EQ(bars[0].dClose, 1.5);
    EXPECT_DOUBLE_EQ(bars[0].dVolume, 100);

    // Without a header the fixed order applies.
    const auto plain = ParseHistoryCsv("2024-01-02,1,2,0.5,1.5,100\n", Collect(bad));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_DOUBLE_EQ(plain[0].dClose, 1.5);
    EXPECT_TRUE(bad.empty());
}

TEST(HistoryCsv, HeaderWithoutAPriceColumnMakesTheFileUnusable) {
    BadLines bad;
    const auto bars =
        ParseHistoryCsv("Date,Open,High,Low,Volume\n2024-01-02,1,2,0.5,100\n", Collect(bad));
    EXPECT_TRUE(bars.empty());
    EXPECT_EQ(LineNumbers(bad), std::vector<size_t>{1});
}

TEST(HistoryCsv, MalformedLinesAreSkippedWithTheirNumbers) {
    BadLines bad;
    const auto bars = ParseHistoryCsv("Date,Open,High,Low,Close,Volume\n"
                                      "2024-01-02,1,2,0.5,1.5,10\n"   // 2 good
                                      "2024-01-03,1,2,0.5\n"          // 3 too few fields
                                      "2024-13-01,1,2,0.5,1.5,10\n"   // 4 no such month
                                      "2024-01-04,1,abc,0.5,1.5,10\n" // 5 not a number
                                      "2024-01-05,1,2,0.5,1.5,-3\n"   // 6 negative volume
                                      "\"2024-01-08,1,2,0.5,1.5,10\n" // 7 open quote
                                      "24-01-08,1,2,0.5,1.5,10\n"     // 8 two-digit year
                                      "2024-01-08,1,2,0.5,nan,10\n"   // 9 not finite
                                      "2024-01-08,1,2,0.5,1e999,10\n" // 10 overflow
                                      "2024-01-09,1,2,0.5,1.75,20\n", // 11 good
                                      Collect(bad));
    EXPECT_EQ(LineNumbers(bad), (std::vector<size_t>{3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_DOUBLE_EQ(bars[1].dClose, 1.75);
}

TEST(LiveCsv, ReadsQuotedTextsAndLeavesEmptyCellsWithoutValue) {
    BadLines bad;
    // The symbol is trimmed and upper-cased, and doubled quotes inside a quoted field become one
    // quote. The empty PrevClose gets no value, and the Unknown column is ignored.
    const auto quotes =
        ParseLiveCsv("Symbol,Name,Last,PrevClose,Date,Time,Unknown\n"
                     " acme ,\"Acme, \"\"Sample\"\" Co\",12.5,,2024-01-11,10:30,x\n",
                     Collect(bad));
    EXPECT_TRUE(bad.empty());
    ASSERT_EQ(quotes.count("ACME"), 1u);
    const CLiveQuote q = quotes.at("ACME");
    EXPECT_EQ(q.Name(), "Acme, \"Sample\" Co");
    EXPECT_DOUBLE_EQ(q.Value(LIVE_LAST), 12.5);
    EXPECT_FALSE(HasValue(q.Value(LIVE_PREVCLOSE)));
    EXPECT_FALSE(HasValue(q.Value(LIVE_EPS)));
    // Date and time combine into one value: 2024-01-11 is kOleJan2 + 9, and 10:30 adds 10.5 / 24
    // of a day.
    EXPECT_DOUBLE_EQ(q.Value(LIVE_TRADETIME), kOleJan2 + 9 + 10.5 / 24.0);
}

TEST(LiveCsv, TheLaterLineOfASymbolWinsAndQuotesAreFoundBySymbol) {
    BadLines bad;
    const auto quotes = ParseLiveCsv("Symbol,Name,Exchange,Currency,Type,Last,Bid\n"
                                     "ZED,Zed,X,USD,Stock,1,\n"
                                     "ACME,Old,X,USD,Stock,2,1.5\n"
                                     "MID,,,,,,\n"
                                     "acme,New,Y,EUR,Fund,3,\n",
                                     Collect(bad));
    EXPECT_TRUE(bad.empty());
    // The two ACME lines make one quote, and the quotes are indexed in symbol order, not file
    // order.
    ASSERT_EQ(quotes.size(), 3u);
    EXPECT_EQ(quotes[0].Symbol(), "ACME");
    EXPECT_EQ(quotes[1].Symbol(), "MID");
    EXPECT_EQ(quotes[2].Symbol(), "ZED");
    const CLiveQuote acme = quotes.at("ACME");
    EXPECT_EQ(acme.Name(), "New");
    EXPECT_EQ(acme.Exchange(), "Y");
    EXPECT_EQ(acme.Currency(), "EUR");
    EXPECT_EQ(acme.Type(), "Fund");
    EXPECT_DOUBLE_EQ(acme.Value(LIVE_LAST), 3);
    EXPECT_FALSE(HasValue(acme.Value(LIVE_BID))) << "nothing of the earlier line is kept";
    EXPECT_FALSE(HasValue(quotes.at("MID").Value(LIVE_LAST)));
    EXPECT_EQ(quotes.at("MID").Name(), "");
    EXPECT_DOUBLE_EQ(quotes.at("ZED").Value(LIVE_LAST), 1);
    // Find matches whole symbols only, not prefixes or longer names, and at throws
    // std::out_of_range for a symbol that is not there.
    EXPECT_FALSE(quotes.Find("ACM"));
    EXPECT_FALSE(quotes.Find("ACMEE"));
    EXPECT_THROW(quotes.at("NONE"), std::out_of_range);
    // A long text keeps its length whole.
    const std::string name(100000, 'n');
    const auto longName = ParseLiveCsv("Symbol,Name,Last\nL," + name + ",4\n", Collect(bad));
    EXPECT_EQ(longName.at("L").Name(), name);
    EXPECT_DOUBLE_EQ(longName.at("L").Value(LIVE_LAST), 4);
}

TEST(LiveCsv, TheQuotesTakeASmallMultipleOfTheFile) {
    // Millions of short lines once took 35 times the file in memory.
    std::string text = "Symbol,Last\n";
    // About 16 MiB of lines from S0000000 on, each 12 bytes long, which gives well over a million
    // quotes.
    for (int i = 0; text.size() < (16u << 20); ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "S%07d,1.5\n", i);
        text += line;
    }
    BadLines bad;
    const int rc = testsupport::RunLimited(
        [&] {
            const auto quotes = ParseLiveCsv(text, Collect(bad));
            if (quotes.size() < 1000000 || quotes.at("S0000007").Value(LIVE_LAST) != 1.5)
                return 1;
            return quotes.MemoryBytes() <= 3 * text.size() ? 0 : 2;
        },
        60, testsupport::kAddressLimitWorks ? 160u << 20 : 0);
    EXPECT_EQ(rc, 0);
}

TEST(LiveCsv, MalformedLinesAreSkipped) {
    BadLines bad;
    const auto quotes = ParseLiveCsv("Symbol,Last,Date,Time\n"
                                     "GOOD,1.5,,\n"
                                     "SHORT,1.5\n"
                                     "NUM,one,,\n"
                                     "../X,1.5,,\n"
                                     "DAY,1.5,2024-02-30,\n"
                                     "TIME,1.5,2024-02-01,25:00\n",
                                     Collect(bad));
    // The short line, the word for a number, the symbol with a path, 30 February and hour 25 each
    // cost their line.
    EXPECT_EQ(LineNumbers(bad), (std::vector<size_t>{3, 4, 5, 6, 7}));
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].Symbol(), "GOOD");

    bad.clear();
    EXPECT_TRUE(ParseLiveCsv("Name,Last\nX,1\n", Collect(bad)).empty());
    EXPECT_EQ(LineNumbers(bad), std::vector<size_t>{1});
}

TEST(SymbolNames, OnlyNamesThatCannotLeaveTheDataFolder) {
    const struct {
        const char* text;
        // Names are trimmed and upper-cased, and dots inside, ^, = and & pass. Empty names, a
        // leading dot, slashes, backslashes, spaces, newlines and a 33-character name are refused.
        const char* symbol; // nullptr: refused
    } cases[] = {
        {" ibm ", "IBM"},     {"brk.b", "BRK.B"},
        {"^gspc", "^GSPC"},   {"eurusd=x", "EURUSD=X"},
        {"m&m.ns", "M&M.NS"}, {"", nullptr},
        {"..", nullptr},      {".hidden", nullptr},
        {"../etc", nullptr},  {"a/b", nullptr},
        {"a\\b", nullptr},    {"a b", nullptr},
        {"x\ny", nullptr},    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", nullptr},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(NormalizeSymbol(c.text, out), c.symbol != nullptr) << c.text;
        if (c.symbol) {
            EXPECT_EQ(out, c.symbol);
        }
    }
    std::string source;
    // The empty source is accepted and stays empty.
    EXPECT_TRUE(NormalizeSource("", source));
    EXPECT_EQ(source, "");
    EXPECT_TRUE(NormalizeSource("yahoo-rt", source));
    EXPECT_EQ(source, "YAHOO-RT");
    EXPECT_FALSE(NormalizeSource("../MSN", source));

    // A NUL byte anywhere, which a C-string check would take for the end of its list.
    using namespace std::string_view_literals;
    for (std::string_view text : {"AC\0ME"sv, "\0"sv, "ACME\0"sv}) {
        EXPECT_FALSE(NormalizeSymbol(text, source)) << text.size();
        EXPECT_FALSE(NormalizeSource(text, source)) << text.size();
    }
    BadLines bad;
    const auto quotes = ParseLiveCsv("Symbol,Last\nAC\0ME,1\nTEST,2\n"sv, Collect(bad));
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].Symbol(), "TEST");
    EXPECT_EQ(LineNumbers(bad), std::vector<size_t>{2});
}

TEST(Csv, AByteOrderMarkAtTheStartIsSkipped) {
    // What spreadsheet programs save as "CSV UTF-8".
    BadLines bad;
    const auto quotes = ParseLiveCsv("\xEF\xBB\xBFSymbol,Last\r\nACME,12.5\r\n", Collect(bad));
    EXPECT_TRUE(bad.empty());
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_DOUBLE_EQ(quotes.at("ACME").Value(LIVE_LAST), 12.5);

    const auto bars =
        ParseHistoryCsv("\xEF\xBB\xBF"
                        "Date,Open,High,Low,Close,Volume\n2024-01-02,1,2,0.5,1.5,100\n",
                        Collect(bad));
    EXPECT_TRUE(bad.empty());
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].nDay, kOleJan2);

    // Only at the start: elsewhere it is part of a field.
    ParseLiveCsv("Symbol,Last\n\xEF\xBB\xBF"
                 "ACME,1\n",
                 Collect(bad));
    EXPECT_EQ(LineNumbers(bad), std::vector<size_t>{2});
}

TEST(Csv, BadFieldsAreShownCut) {
    const std::string huge(1 << 20, 'x');
    BadLines bad;
    ParseLiveCsv("Symbol,Last\n" + huge + ",1\nOK," + huge + "\n", Collect(bad));
    ParseHistoryCsv("Date,Open,High,Low,Close,Volume\n2024-01-02," + huge + ",2,1,1,1\n",
                    Collect(bad));
    ASSERT_EQ(bad.size(), 3u);
    for (const auto& [line, why] : bad) {
        EXPECT_LT(why.size(), 120u) << line;
        // Each report shows a short prefix, an ellipsis and the field's full byte count, all in
        // under 120 bytes.
        EXPECT_NE(why.find("xxxx... (1048576 bytes)"), std::string::npos) << why.substr(0, 120);
    }
    // Short fields are shown whole.
    bad.clear();
    ParseLiveCsv("Symbol,Last\nOK,one\n", Collect(bad));
    ASSERT_EQ(bad.size(), 1u);
    // A short field appears whole in the reason.
    EXPECT_EQ(bad[0].second, "field 'one' is not a number");
}

TEST(DataFiles, OnlyRegularFilesAreReadAndNothingBlocks) {
    const testsupport::TempDir tmp("engine-files");
    ASSERT_TRUE(tmp.Made());
    const std::string dir = tmp.Path().string();
    const std::string fifo = dir + "/quotes.csv", plain = dir + "/plain.csv";
    // The FIFO takes the name quotes.csv, so the store below reads it as the live file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    { std::ofstream(plain) << "Symbol,Last\nTEST,1\n"; }
    std::string text, why;
    // A FIFO without a writer would block an ordinary open for ever.
    EXPECT_FALSE(ReadDataFile(fifo, text, why));
    EXPECT_EQ(why, "not a regular file");
    // A directory is not a regular file either.
    EXPECT_FALSE(ReadDataFile(dir, text, why));
    EXPECT_FALSE(ReadDataFile(dir + "/missing.csv", text, why));
    EXPECT_EQ(why, "cannot be read");
    ASSERT_TRUE(ReadDataFile(plain, text, why)) << why;
    EXPECT_EQ(text, "Symbol,Last\nTEST,1\n");

    // The store serves nothing from the FIFO, and does not hang on it.
    CQuoteStore store(dir);
    // The store built on the folder finds the FIFO unusable and serves no quotes.
    EXPECT_TRUE(store.GetLive()->quotes.empty());
}

TEST(HistoryStats, WindowsReachBackFromTheLastSession) {
    std::vector<CDailyBar> bars;
    // 400 daily sessions with the close rising by one a day, high = close + 1.
    for (int i = 0; i < 400; ++i)
        bars.push_back({kOleJan2 + i, 10.0 + i, 11.0 + i, 9.0 + i, 10.0 + i, 100.0 + i});
    const CHistoryStats s = ComputeHistoryStats(bars);
    const int last = kOleJan2 + 399;
    EXPECT_DOUBLE_EQ(s.week52.dHigh, 11.0 + 399);
    EXPECT_EQ(s.week52.nHighDay, last);
    // Closes and lows rise, so each window's low falls on its earliest session: 364 days back for
    // 52 weeks, 90 for 13 and 181 for 26.
    EXPECT_EQ(s.week52.nLowDay, last - 364);
    EXPECT_EQ(s.week13.nLowDay, last - 90);
    EXPECT_EQ(s.week26.nLowDay, last - 181);
    // The last session is 2025-02-04: the calendar year starts on 1 January 2025.
    EXPECT_EQ(s.calendarYear.nLowDay, 45658);
    EXPECT_DOUBLE_EQ(s.dPrevVolume, 100.0 + 399);
    // Volumes rise by one each session, so the average over the recent window sits 31 below the
    // last volume.
    EXPECT_DOUBLE_EQ(s.dAverageVolume, 100.0 + 399 - 31);
    EXPECT_TRUE(HasValue(s.dHistoricVolatility));
    // With no bars there is no average volume.
    EXPECT_FALSE(HasValue(ComputeHistoryStats({}).dAverageVolume));
}

} // namespace
