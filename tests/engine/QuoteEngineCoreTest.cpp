/*
 * Runs CQuoteEngineCore against the fixture data folder, ENGINE_TEST_DATA. Live and historic
 * batches are built with CTestBatch, then either answered directly through AnswerBatch or packed
 * with PackBatch and answered through AnswerPacked. Each answered cell is checked against numbers
 * worked out from the fixture files. The fixture's warning sink keeps every line the core reports,
 * so tests can count reports over repeated reads. ScratchDataTest copies the fixture into a
 * temporary folder for tests that rewrite files, and the threaded tests run SimulateStep beside
 * answering to check that shared prices are read whole.
 */
#include "engine/QuoteEngineCore.h"
#include "platform/engine/wire/BatchCodec.h"
#include "quotes/FieldIds.h"

#include "support/ChildProcess.h"
#include "support/TestBatch.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

using testsupport::CTestBatch;

namespace {

namespace fs = std::filesystem;

// OLE dates of the fixture's sessions (tests/engine/data/history/TEST.csv).
constexpr int kJan2 = 45293, kJan3 = 45294, kJan4 = 45295, kJan5 = 45296, kJan6 = 45297,
              kJan7 = 45298, kJan8 = 45299, kJan9 = 45300, kJan10 = 45301, kJan11 = 45302;

class QuoteEngineCoreTest : public testing::Test {
protected:
    // The lambda captures this and appends to m_warnings. That member is declared after m_core, so
    // it is built after the core.
    QuoteEngineCoreTest()
        : m_core(ENGINE_TEST_DATA,
                 [this](const std::string& line) { m_warnings.push_back(line); }) {}

    CQuoteEngineCore m_core;
    std::vector<std::string> m_warnings;
};

TEST_F(QuoteEngineCoreTest, LiveBatchGetsTheQuoteAndWhatHistoryAdds) {
    CTestBatch batch(REQUEST_KIND_QUOTE, "TEST", "YAHOO", 101);
    batch.AddFullQuoteSet();
    // AnswerBatch returns the number of cells it filled. The full quote set asks many fields, and
    // more than 30 of them are answered from TEST's files.
    EXPECT_GT(m_core.AnswerBatch(batch.Array()), 30);

    // Several entries are derived from other rows. 101 is 100 minus 114 (11.70 - 11.10 = 0.60),
    // 115 is 101 over 114 in percent (about 5.41), and 148 is the percent by which 105 exceeds 109
    // (5000 over about 1557.14, minus one, about 221.1).
    const struct {
        int id;
        double value;
    } numbers[] = {
        {100, 11.70},
        {101, 0.60},
        {102, 11.20},
        {103, 11.80},
        {104, 11.15},
        {105, 5000},
        {106, kJan11 + 10.5 / 24},
        {107, 11.69},
        {108, 11.71},
        {109, 10900.0 / 7}, // average of the history's volumes
        {110, 9.50},        // 52-week low from history
        {111, 11.80},       // today's high beats the history's 11.60
        {114, 11.10},
        {115, 0.60 / 11.10 * 100},
        {116, 10.0}, // 11.70 / 1.17
        {117, 2.0},  // 0.234 / 11.70
        {118, 1.17},
        {120, 2e9},
        {126, 0.234},
        {138, 0.65},
        {140, 0.02},
        {148, (5000 / (10900.0 / 7) - 1) * 100},
        {149, 0.50},
        {158, 900}, // the last session's volume
        {162, kJan11},
        {163, kJan5},
        {160, 11.80},
        {161, 9.50},
    };
    for (const auto& n : numbers) {
        // The ASSERT stops the loop at the first missing id, so the dereference below never reads
        // an empty optional.
        ASSERT_TRUE(batch.Number(n.id).has_value()) << n.id;
        EXPECT_NEAR(*batch.Number(n.id), n.value, 1e-9) << n.id;
    }
    EXPECT_EQ(batch.Text(112), "Test Co, Sample");
    EXPECT_EQ(batch.Text(113), "TSTX");
    EXPECT_EQ(batch.Text(119), "23.40B");
    EXPECT_EQ(batch.Text(127), "23.40B");
    EXPECT_EQ(batch.Text(166), "Stock");
    EXPECT_EQ(batch.Text(187), "USD");
    // Not in the file and not derivable: left as the batch was built.
    for (int id : {121, 125, 130, 131, 174}) {
        // A cell the engine did not write must still exist and read VT_I4 0.
        ASSERT_NE(batch.Result(id), nullptr);
        EXPECT_EQ(batch.Result(id)->vt, VT_I4) << id;
        EXPECT_EQ(batch.Result(id)->lVal, 0) << id;
    }
    // The empty rows after the requests stay empty.
    EXPECT_EQ(batch.Cell(1, 97).vt, VT_EMPTY);
}

TEST_F(QuoteEngineCoreTest, LiveBatchAnswersOnlyWhatTheFileGives) {
    // A symbol with a last price only and no history: the price and the file's time.
    CTestBatch batch(REQUEST_KIND_QUOTE, "bare", "", 101);
    batch.AddFullQuoteSet();
    // A count of exactly 2 pins that nothing is derived without history: no ranges, averages or
    // ratios.
    EXPECT_EQ(m_core.AnswerBatch(batch.Array()), 2);
    EXPECT_EQ(batch.Number(100), 5.00);
    EXPECT_TRUE(batch.Answered(135));
}

TEST_F(QuoteEngineCoreTest, WithoutHistoryTodaysSessionMakesTheRanges) {
    // ZERO has a trade date and today's high and low, but no history file.
    CTestBatch batch(REQUEST_KIND_QUOTE, "ZERO", "", 23);
    for (int id : {110, 111, 162, 163, 109, 158})
        batch.Add(id);
    m_core.AnswerBatch(batch.Array());
    EXPECT_EQ(batch.Number(110), 1.90);
    EXPECT_EQ(batch.Number(111), 2.10);
    // Both range days are the trade date, since today's session is the only day known.
    EXPECT_EQ(batch.Number(162), kJan11);
    EXPECT_EQ(batch.Number(163), kJan11);
    // The volume figures 109 and 158 need past sessions, so they stay unanswered here.
    EXPECT_FALSE(batch.Answered(109));
    EXPECT_FALSE(batch.Answered(158));

    // Neither history nor a trade date: no day to give, so no range at all.
    CTestBatch undated(REQUEST_KIND_QUOTE, "UNDATED", "", 23);
    for (int id : {100, 111, 162, 164})
        undated.Add(id);
    // Only the price comes back, because 111, 162 and 164 all need a day.
    EXPECT_EQ(m_core.AnswerBatch(undated.Array()), 1);
    EXPECT_EQ(undated.Number(100), 3.00);
}

TEST_F(QuoteEngineCoreTest, RequestsThatCannotBeServedStayUnanswered) {
    const struct {
        const char* name;
        int kind;
        const char* symbol;
    } cases[] = {
        {"unknown symbol", REQUEST_KIND_QUOTE, "ZZZ"},
        {"unknown symbol, historic", REQUEST_KIND_HISTORIC, "ZZZ"},
        {"symbol leaving the folder", REQUEST_KIND_HISTORIC, "../history/TEST"},
        {"symbol with a slash", REQUEST_KIND_QUOTE, "history/TEST"},
        {"unknown kind", 5, "TEST"},
        {"empty symbol", REQUEST_KIND_QUOTE, ""},
    };
    // Each case asks one live field (100) and two historic ones with valid parameters (300 with
    // -1, 321 from kJan2). A zero count therefore means the whole batch was refused, not just the
    // fields of the other kind.
    for (const auto& c : cases) {
        CTestBatch batch(c.kind, c.symbol, "", 23);
        batch.Add(100);
        batch.Add(300, -1);
        batch.Add(321, kJan2);
        EXPECT_EQ(m_core.AnswerBatch(batch.Array()), 0) << c.name;
        EXPECT_EQ(batch.AnsweredCount(), 0) << c.name;
    }
    // A live field with parameters, and a live field asked in a historic batch.
    CTestBatch live(REQUEST_KIND_QUOTE, "TEST", "", 23);
    // Both 100 requests carry a parameter a live field does not take, the first in the first slot
    // and the second in the fifth. So only the plain 112 is answered.
    live.Add(100, 1);
    live.Add(100, 0, 0, 0, 7);
    live.Add(112);
    EXPECT_EQ(m_core.AnswerBatch(live.Array()), 1);
    EXPECT_TRUE(live.Answered(112));
    CTestBatch hist(REQUEST_KIND_HISTORIC, "TEST", "", 23);
    // Field 100 is live-only, so a historic batch leaves it unanswered.
    hist.Add(100);
    EXPECT_EQ(m_core.AnswerBatch(hist.Array()), 0);
}

TEST_F(QuoteEngineCoreTest, HeaderOfTheWrongTypesIsNotRead) {
    CTestBatch batch(REQUEST_KIND_HISTORIC, "TEST", "", 23);
    batch.Add(300, -1);
    // VariantClear frees the symbol's BSTR before the type is changed, so the header cell becomes
    // a number with nothing left behind.
    VariantClear(&batch.Cell(1, 0));
    batch.Cell(1, 0).vt = VT_I4; // symbol as a number
    EXPECT_EQ(m_core.AnswerBatch(batch.Array()), 0);
    // A null array is refused with a zero count.
    EXPECT_EQ(m_core.AnswerBatch(nullptr), 0);
}

TEST_F(QuoteEngineCoreTest, HistoricBatchAnswersLastCloseAndHoldingPeriod) {
    CTestBatch batch(REQUEST_KIND_HISTORIC, "TEST", "YAHOO", 23);
    batch.Add(300, -1);
    const int ids[] = {321, 322, 334, 335, 336, 337, 338, 339, 344, 345, 346, 347};
    for (int id : ids)
        batch.Add(id, kJan2, 0);
    // Thirteen answers: 300 plus the twelve range fields, each taken from kJan2 to the last
    // session.
    EXPECT_EQ(m_core.AnswerBatch(batch.Array()), 13);
    // Entries pair with ids by position, so 321 gives 11.40, 336 gives kJan10 and 344 gives 3000.
    const double expected[] = {11.40, 9.70,  11.60, 9.50, kJan10, kJan5,
                               kJan9, kJan5, 3000,  800,  kJan9,  kJan4};
    EXPECT_DOUBLE_EQ(*batch.Number(300, -1), 11.10);
    for (size_t i = 0; i < std::size(ids); ++i)
        EXPECT_DOUBLE_EQ(*batch.Number(ids[i], kJan2, 0), expected[i]) << ids[i];
}

TEST_F(QuoteEngineCoreTest, HoldingPeriodFollowsPurchaseAndSellDays) {
    const struct {
        const char* name;
        int from, to;
        bool answered;
        double highestClose, highestCloseDay, lowestClose, lowestCloseDay;
    } cases[] = {
        {"purchase to the last session", kJan8, 0, true, 11.40, kJan9, 10.30, kJan8},
        {"purchase to sell, inclusive", kJan3, kJan5, true, 10.90, kJan3, 9.70, kJan5},
        {"a single session", kJan4, kJan4, true, 10.60, kJan4, 10.60, kJan4},
        {"purchase before the history", 45000, 0, true, 11.40, kJan9, 9.70, kJan5},
        {"weekend without sessions", kJan6, kJan7, false, 0, 0, 0, 0},
        {"purchase after the last session", kJan11, 0, false, 0, 0, 0, 0},
        {"sell before purchase", kJan5, kJan3, false, 0, 0, 0, 0},
        {"negative purchase day", -1, kJan5, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CTestBatch batch(REQUEST_KIND_HISTORIC, "TEST", "", 23);
        for (int id : {321, 338, 322, 339})
            batch.Add(id, c.from, c.to);
        m_core.AnswerBatch(batch.Array());
        EXPECT_EQ(batch.AnsweredCount(), c.answered ? 4 : 0) << c.name;
        if (!c.answered)
            continue;
        EXPECT_DOUBLE_EQ(*batch.Number(321, c.from, c.to), c.highestClose) << c.name;
        EXPECT_DOUBLE_EQ(*batch.Number(338, c.from, c.to), c.highestCloseDay) << c.name;
        EXPECT_DOUBLE_EQ(*batch.Number(322, c.from, c.to), c.lowestClose) << c.name;
        EXPECT_DOUBLE_EQ(*batch.Number(339, c.from, c.to), c.lowestCloseDay) << c.name;
    }
}

TEST_F(QuoteEngineCoreTest, UnknownParametersGetNoAnswer) {
    CTestBatch batch(REQUEST_KIND_HISTORIC, "TEST", "", 23);
    // Each of the first five requests has one parameter the engine does not accept. These are 300
    // with -2 or 0, 300 with a second parameter, and 321 with a third or a fourth.
    batch.Add(300, -2);
    batch.Add(300, 0);
    batch.Add(300, -1, 5);
    batch.Add(321, kJan2, 0, 1);
    batch.Add(321, kJan2, 0, 0, 1);
    batch.Add(323, kJan2, 0); // a daily field the engine does not work out
    batch.Add(305, -1);       // but the last session's date it does
    // Only 305 is answered, with the last session's day.
    EXPECT_EQ(m_core.AnswerBatch(batch.Array()), 1);
    EXPECT_DOUBLE_EQ(*batch.Number(305, -1), kJan10);
}

TEST_F(QuoteEngineCoreTest, EqualExtremesGiveTheFirstDay) {
    CTestBatch batch(REQUEST_KIND_HISTORIC, "TIE", "", 23);
    // Purchase day 1 lies before any session, so the range covers all of TIE's history, where the
    // extremes repeat. Each day field must name the earliest of the equal days, feb1.
    for (int id : {338, 336, 337, 346, 347})
        batch.Add(id, 1, 0);
    m_core.AnswerBatch(batch.Array());
    const int feb1 = 45323;
    for (int id : {338, 336, 337, 346, 347})
        EXPECT_DOUBLE_EQ(*batch.Number(id, 1, 0), feb1) << id;
}

TEST_F(QuoteEngineCoreTest, SourceFileWinsAndOtherSourcesFallBack) {
    const struct {
        const char* source;
        double lastClose;
    } cases[] = {{"MSN", 20.00}, {"msn", 20.00}, {"YAHOO", 11.10}, {"", 11.10}};
    for (const auto& c : cases) {
        CTestBatch batch(REQUEST_KIND_HISTORIC, "TEST", c.source, 23);
        batch.Add(300, -1);
        m_core.AnswerBatch(batch.Array());
        EXPECT_DOUBLE_EQ(*batch.Number(300, -1), c.lastClose) << c.source;
    }
    // A source that would reach outside the history folder refuses the whole batch.
    CTestBatch traversal(REQUEST_KIND_HISTORIC, "TEST", "../history", 23);
    traversal.Add(300, -1);
    EXPECT_EQ(m_core.AnswerBatch(traversal.Array()), 0);
}

TEST_F(QuoteEngineCoreTest, MalformedLinesAreReportedOncePerFileVersion) {
    // All three rounds read the same unchanged BAD file, so its bad lines must be reported only on
    // the first read.
    for (int round = 0; round < 3; ++round) {
        CTestBatch batch(REQUEST_KIND_HISTORIC, "BAD", "", 23);
        batch.Add(300, -1);
        batch.Add(344, 1, 0);
        m_core.AnswerBatch(batch.Array());
        EXPECT_DOUBLE_EQ(*batch.Number(300, -1), 1.75);
        EXPECT_DOUBLE_EQ(*batch.Number(344, 1, 0), 20);
    }
    ASSERT_EQ(m_warnings.size(), 5u);
    for (const char* line : {":3:", ":4:", ":5:", ":6:", ":7:"})
        EXPECT_NE(std::find_if(m_warnings.begin(), m_warnings.end(),
                               [&](const std::string& w) {
                                   // Each warning names the file and line as BAD.csv:N:, so the
                                   // search includes the colons on both sides.
                                   return w.find(std::string("BAD.csv") + line) !=
                                          std::string::npos;
                               }),
                  m_warnings.end())
            << line;

    // The live file's malformed line, once as well.
    m_warnings.clear();
    for (int round = 0; round < 2; ++round) {
        CTestBatch batch(REQUEST_KIND_QUOTE, "TEST", "", 23);
        batch.Add(100);
        m_core.AnswerBatch(batch.Array());
    }
    // The live file is also parsed once for both rounds, so its one bad line is reported once.
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_NE(m_warnings[0].find("quotes.csv:5:"), std::string::npos) << m_warnings[0];
}

TEST_F(QuoteEngineCoreTest, PackedRequestsAreAnsweredAndGarbageIsRefused) {
    CTestBatch batch(REQUEST_KIND_HISTORIC, "TEST", "", 23);
    batch.Add(300, -1);
    std::vector<BYTE> packed, reply;
    ASSERT_EQ(PackBatch(batch.Array(), packed), S_OK);
    std::string why;
    ASSERT_TRUE(m_core.AnswerPacked(packed.data(), packed.size(), reply, why)) << why;
    SAFEARRAY* answered = UnpackBatch(reply.data(), reply.size());
    ASSERT_NE(answered, nullptr);
    // rgsabound[1] counts the rows, all 23 of them. pvData holds six cells per row, so 6 + 1 is
    // row 1's answer cell.
    EXPECT_EQ(answered->rgsabound[1].cElements, 23u);
    EXPECT_EQ(answered->pvData[6 + 1].vt, VT_R8);
    EXPECT_DOUBLE_EQ(answered->pvData[6 + 1].dblVal, 11.10);
    SafeArrayDestroy(answered);

    // Dropping the last byte makes the packed data incomplete, and the call must fail with a
    // reason in why.
    packed.pop_back();
    reply.assign({1, 2, 3});
    EXPECT_FALSE(m_core.AnswerPacked(packed.data(), packed.size(), reply, why));
    EXPECT_FALSE(why.empty());
}

TEST(QuoteEngineCoreBatchSize, BatchesOfManyRowsOrManyBytesAreLarge) {
    const auto packed = [](int kind, ULONG rows, size_t textBytes = 0) {
        CTestBatch batch(kind, "TEST", "", rows);
        // The long text replaces the BSTR in pvData[1], freeing the old one first. This grows the
        // packed size without adding rows.
        if (textBytes) {
            SysFreeString(batch.Array()->pvData[1].bstrVal);
            const std::string text(textBytes, 'A');
            batch.Array()->pvData[1].bstrVal =
                SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        }
        std::vector<BYTE> out;
        EXPECT_EQ(PackBatch(batch.Array(), out), S_OK);
        return out;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        bool large;
    };
    // Every case passes a row limit of 256 and a byte limit of 65536. A batch of any kind is large
    // when it exceeds either limit. A batch over the largest accepted size, one cut short, and one
    // that is not a batch all read as not large.
    const std::vector<Case> cases = {
        {"historic over the row limit", packed(REQUEST_KIND_HISTORIC, 257), true},
        {"historic at the row limit", packed(REQUEST_KIND_HISTORIC, 256), false},
        {"live over the row limit", packed(REQUEST_KIND_QUOTE, 5000), true},
        {"live of a row's size", packed(REQUEST_KIND_QUOTE, 101), false},
        {"unknown kind over the row limit", packed(7, 5000), true},
        {"few rows, many bytes", packed(REQUEST_KIND_QUOTE, 3, 70000), true},
        {"few rows, bytes at the limit", packed(REQUEST_KIND_QUOTE, 3, 1000), false},
        {"over the largest batch (refused unread)", packed(REQUEST_KIND_QUOTE, 3, 5u << 20), false},
        {"cut short", {'V', 'K', 'B', '1', 0, 1, 0}, false},
        {"not a batch", {'X', 'K', 'B', '1', 0, 1, 0, 0, 6, 0, 0, 0, VT_I4, 3, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQuoteEngineCore::IsLargeBatch(c.bytes.data(), c.bytes.size(), 256, 65536),
                  c.large)
            << c.what;
    // No bytes at all are not large.
    EXPECT_FALSE(CQuoteEngineCore::IsLargeBatch(nullptr, 0, 256, 65536));
}

TEST_F(QuoteEngineCoreTest, HistoricBatchesAnswerBesideLiveOnesAndTheSimulation) {
    // A historic batch on another thread while this one answers live batches and moves the
    // prices: every answer is whole (ThreadSanitizer checks the sharing).
    CTestBatch hist(REQUEST_KIND_HISTORIC, "TEST", "", 2001);
    // Row i starts the range i days before kJan2, so all 2000 requests are distinct ranges ending
    // at the last session.
    for (int i = 0; i < 2000; ++i)
        hist.Add(321, kJan2 - i, 0);
    std::vector<BYTE> packed;
    ASSERT_EQ(PackBatch(hist.Array(), packed), S_OK);
    std::vector<BYTE> reply;
    std::string why;
    bool ok = false;
    // The worker answers the same packed batch 20 times. Only the last round's ok and reply
    // survive, and both are read only after join.
    std::thread worker([&] {
        for (int round = 0; round < 20; ++round)
            ok = m_core.AnswerPacked(packed.data(), packed.size(), reply, why);
    });
    std::mt19937 rng(7);
    int liveAnswers = 0;
    for (int round = 0; round < 200; ++round) {
        CTestBatch live(REQUEST_KIND_QUOTE, "TEST", "", 3);
        live.Add(100);
        liveAnswers += m_core.AnswerBatch(live.Array());
        // Each step moves TEST's live prices while the worker reads the historic data.
        m_core.SimulateStep(rng, kJan5);
    }
    worker.join();
    EXPECT_EQ(liveAnswers, 200);
    ASSERT_TRUE(ok) << why;
    SAFEARRAY* answered = UnpackBatch(reply.data(), reply.size());
    ASSERT_NE(answered, nullptr);
    int count = 0;
    // Row 0 is the header. Each later row's answer sits at row * 6 + 1 and must be a number for
    // all 2000 requests.
    for (ULONG row = 1; row < answered->rgsabound[1].cElements; ++row)
        count += answered->pvData[row * 6 + 1].vt == VT_R8;
    EXPECT_EQ(count, 2000);
    SafeArrayDestroy(answered);
}

TEST_F(QuoteEngineCoreTest, LiveBatchesAnswerOnSeveralThreadsBesideTheSimulation) {
    // Large live batches go to the service's workers too: two threads answer them while this
    // one moves the prices. Every answer is whole and a price the walk gave (ThreadSanitizer
    // checks the sharing).
    CTestBatch live(REQUEST_KIND_QUOTE, "TEST", "", 1001);
    for (int i = 0; i < 1000; ++i)
        live.Add(FID_LAST_PRICE);
    std::vector<BYTE> packed;
    ASSERT_EQ(PackBatch(live.Array(), packed), S_OK);
    std::vector<BYTE> replies[2];
    bool ok[2] = {false, false};
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w)
        workers.emplace_back([&, w] {
            std::string why;
            for (int round = 0; round < 20; ++round)
                ok[w] = m_core.AnswerPacked(packed.data(), packed.size(), replies[w], why);
        });
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round)
        m_core.SimulateStep(rng, kJan5);
    for (std::thread& t : workers)
        t.join();
    for (int w = 0; w < 2; ++w) {
        ASSERT_TRUE(ok[w]);
        SAFEARRAY* answered = UnpackBatch(replies[w].data(), replies[w].size());
        ASSERT_NE(answered, nullptr);
        int count = 0;
        // Every one of the 1000 answers must be a positive number.
        for (ULONG row = 1; row < answered->rgsabound[1].cElements; ++row)
            count += answered->pvData[row * 6 + 1].vt == VT_R8 &&
                     answered->pvData[row * 6 + 1].dblVal > 0;
        EXPECT_EQ(count, 1000);
        SafeArrayDestroy(answered);
    }
}

// A copy of the fixture folder that a test may change.
class ScratchDataTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.Made());
        // The recursive copy gives each test its own folder, so rewriting files never touches
        // ENGINE_TEST_DATA.
        fs::copy(ENGINE_TEST_DATA, m_dir, fs::copy_options::recursive);
    }

    void Write(const std::string& relative, const std::string& text) {
        // Replace, as editors and downloads do: a new file under the old name.
        const fs::path target = m_dir / relative;
        const fs::path temp = target.string() + ".tmp";
        std::ofstream(temp) << text;
        // The rename puts a different file under the same name, and the core must take that as a
        // change.
        fs::rename(temp, target);
    }

    testsupport::TempDir m_tmp{"engine-core"};
    fs::path m_dir = m_tmp.Path();
};

TEST_F(ScratchDataTest, ChangedFilesAreReadAgain) {
    // This core gets no warning sink.
    CQuoteEngineCore core(m_dir.string());
    auto lastClose = [&] {
        CTestBatch batch(REQUEST_KIND_HISTORIC, "TEST", "", 23);
        batch.Add(300, -1);
        core.AnswerBatch(batch.Array());
        return batch.Number(300, -1);
    };
    auto last = [&] {
        CTestBatch batch(REQUEST_KIND_QUOTE, "TEST", "", 23);
        batch.Add(100);
        core.AnswerBatch(batch.Array());
        return batch.Number(100);
    };
    EXPECT_EQ(lastClose(), 11.10);
    EXPECT_EQ(last(), 11.70);
    Write("history/TEST.csv", "Date,Open,High,Low,Close,Volume\n2024-03-01,1,2,1,1.5,10\n");
    Write("quotes.csv", "Symbol,Last\nTEST,12.25\n");
    // The rewritten files are read on the next answer, without a new core.
    EXPECT_EQ(lastClose(), 1.5);
    EXPECT_EQ(last(), 12.25);
    fs::remove(m_dir / "history/TEST.csv");
    fs::remove(m_dir / "quotes.csv");
    // With the files gone nothing is answered, so the optionals come back empty.
    EXPECT_EQ(lastClose(), std::nullopt);
    EXPECT_EQ(last(), std::nullopt);
}

TEST_F(ScratchDataTest, SimulationMovesPricesWithinItsBounds) {
    CQuoteEngineCore core(m_dir.string());
    std::mt19937 rng(7);
    bool moved = false;
    double low = 1e9, high = 0;
    for (int i = 0; i < 2000; ++i) {
        // SimulateStep returns whether it moved a price. Its second argument becomes the trade
        // time that field 106 reports.
        moved |= core.SimulateStep(rng, 45400.5);
        CTestBatch batch(REQUEST_KIND_QUOTE, "TEST", "", 23);
        batch.Add(100);
        batch.Add(103);
        batch.Add(104);
        batch.Add(106);
        core.AnswerBatch(batch.Array());
        const double last = *batch.Number(100);
        low = std::min(low, last);
        high = std::max(high, last);
        // The walk keeps the last price within 10% of 11.10, field 114 in the fixture. The checks
        // below also keep 103 at or above it and 104 at or below it.
        ASSERT_GE(last, 11.10 * 0.9 - 1e-9);
        ASSERT_LE(last, 11.10 * 1.1 + 1e-9);
        ASSERT_GE(*batch.Number(103), last);
        ASSERT_LE(*batch.Number(104), last);
        ASSERT_DOUBLE_EQ(*batch.Number(106), 45400.5);
    }
    EXPECT_TRUE(moved);
    EXPECT_LT(low, high);

    // A new live file starts from its own prices again.
    Write("quotes.csv", "Symbol,Last,PrevClose\nTEST,50,50\n");
    CTestBatch batch(REQUEST_KIND_QUOTE, "TEST", "", 23);
    batch.Add(100);
    core.AnswerBatch(batch.Array());
    EXPECT_DOUBLE_EQ(*batch.Number(100), 50);
}

TEST_F(ScratchDataTest, LongTextsAreAnsweredOnlyAsFarAsTheAnswerStaysWithinTheLargestBatch) {
    // A 1 MB company name asked in every row of a large live batch.
    const std::string name(1u << 20, 'N');
    Write("quotes.csv", "Symbol,Name,Last\nTEST," + name + ",5\n");
    CQuoteEngineCore core(m_dir.string());
    CTestBatch batch(REQUEST_KIND_QUOTE, "TEST", "", 5001);
    // 4000 names of 1 MB each could never fit in one answer. The engine writes as many as fit,
    // three here, yet still answers all 1000 prices.
    for (int i = 0; i < 4000; ++i)
        batch.Add(FID_NAME);
    for (int i = 0; i < 1000; ++i)
        batch.Add(FID_LAST_PRICE);
    std::vector<BYTE> packed, reply;
    ASSERT_EQ(PackBatch(batch.Array(), packed), S_OK);
    std::string why;
    ASSERT_TRUE(core.AnswerPacked(packed.data(), packed.size(), reply, why)) << why;
    // The reply never exceeds VEK_BATCH_MAX_BYTES, however many long texts were asked.
    EXPECT_LE(reply.size(), VEK_BATCH_MAX_BYTES);
    SAFEARRAY* answered = UnpackBatch(reply.data(), reply.size(), &why);
    ASSERT_NE(answered, nullptr) << why;
    int names = 0, prices = 0;
    for (ULONG row = 1; row < answered->rgsabound[1].cElements; ++row) {
        const VARIANT& v = answered->pvData[row * 6 + 1];
        if (v.vt == VT_BSTR) {
            EXPECT_EQ(BstrToString(v.bstrVal), name);
            ++names;
        }
        prices += v.vt == VT_R8 && v.dblVal == 5;
    }
    EXPECT_EQ(names, 3) << "as many names as fit";
    EXPECT_EQ(prices, 1000) << "the numbers are all answered";
    SafeArrayDestroy(answered);
}

} // namespace

TEST_F(QuoteEngineCoreTest, EveryDistinctRangeOfTheLargestBatchIsFoundInConstantTime) {
    // 65,535 ranges once took seconds (a search of the earlier ranges per row), long enough
    // for another client's liveness call to time out.
    const ULONG rows = VEK_BATCH_MAX_ROWS;
    // RunLimited returns the lambda's code, or fails the run if the limit given last is passed.
    // The codes 1 and 2 tell a wrong count from a wrong value.
    const int rc = testsupport::RunLimited(
        [&] {
            CTestBatch batch(REQUEST_KIND_HISTORIC, "TEST", "", rows);
            // Row i asks a purchase day i / 2 before kJan2 and a sell day of kJan4 or kJan5 by i's
            // parity, so each pair is distinct. For example, i = 3 gives (kJan2 - 1, kJan5).
            for (ULONG i = 0; i + 1 < rows; ++i)
                batch.Add(321, kJan2 - static_cast<int>(i / 2), kJan4 + static_cast<int>(i % 2));
            if (m_core.AnswerBatch(batch.Array()) != static_cast<int>(rows - 1))
                return 1;
            // The highest close of 2 to 4 January, whichever range starts before it.
            return batch.Number(321, kJan2, kJan4) == 10.90 &&
                           batch.Number(321, kJan2 - 32767, kJan4) == 10.90 &&
                           batch.Number(321, kJan2 - 32766, kJan5) == 10.90
                       ? 0
                       : 2;
        },
        2);
    EXPECT_EQ(rc, 0);
}
