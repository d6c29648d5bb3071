/*
 * Checks the batch that carries one symbol's requests to the engine as a two-dimensional VARIANT
 * safe array, addressed by column and then row. Row 0 is a header. Each later row holds a request
 * id in column 0, the answer in column 1 and the four other key values in columns 2 to 5. The
 * tests cover the layout a live quote batch starts with, growth of a historic batch, identical
 * keys sharing a row, how each VARIANT answer type reads back, and reads after the engine replaces
 * the array.
 */
#include "quotes/EngineRequestBatch.h"

#include "support/QuoteTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

TEST(EngineRequestBatch, LiveBatchLayout) {
    // The symbol and the source are stored trimmed and upper-cased.
    CEngineRequestBatch b(REQUEST_QUOTE, " ibm ", "yahoo-rt");
    // The live batch is prefilled with 96 request rows after the header, so 101 rows leave rows 97
    // to 100 empty and 97 as the next free row.
    EXPECT_EQ(b.GetCapacity(), 101);
    EXPECT_EQ(b.GetNextRow(), 97);
    EXPECT_EQ(Cell(b, 0, 0)->vt, VT_I4);
    EXPECT_EQ(Cell(b, 0, 0)->lVal, 2);
    EXPECT_EQ(BstrToString(Cell(b, 1, 0)->bstrVal), "IBM");
    EXPECT_EQ(BstrToString(Cell(b, 2, 0)->bstrVal), "YAHOO-RT");
    EXPECT_EQ(Cell(b, 3, 0)->vt, VT_I2);
    EXPECT_EQ(Cell(b, 3, 0)->iVal, 0);
    EXPECT_EQ(Cell(b, 4, 0)->vt, VT_EMPTY);

    // The prefilled ids run 100 to 197 in the order built here: 106 moves after 113, 119 and 120
    // are swapped, and 136 and 137 are left out. That gives 6+7+1+5+2+15+60 = 96 rows.
    std::vector<int> expected;
    for (int id = 100; id <= 105; ++id)
        expected.push_back(id);
    for (int id = 107; id <= 113; ++id)
        expected.push_back(id);
    expected.push_back(106);
    for (int id = 114; id <= 118; ++id)
        expected.push_back(id);
    expected.push_back(120);
    expected.push_back(119);
    for (int id = 121; id <= 135; ++id)
        expected.push_back(id);
    for (int id = 138; id <= 197; ++id)
        expected.push_back(id);
    ASSERT_EQ(expected.size(), 96u);
    for (int row = 1; row <= 96; ++row) {
        EXPECT_EQ(Cell(b, 0, row)->lVal, expected[row - 1]) << row;
        // Column 1 starts as a VT_I4 0, which later reads as unanswered. The four key columns
        // start at 0.
        EXPECT_EQ(Cell(b, 1, row)->vt, VT_I4);
        EXPECT_EQ(Cell(b, 1, row)->lVal, 0);
        for (int c = 2; c < 6; ++c)
            EXPECT_EQ(Cell(b, c, row)->lVal, 0);
    }
    for (int row = 97; row <= 100; ++row)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(Cell(b, c, row)->vt, VT_EMPTY);
}

TEST(EngineRequestBatch, HistoricBatchGrowsBeforeTheLastRowIsUsed) {
    CEngineRequestBatch b(REQUEST_HISTORIC, "ibm", "msn");
    EXPECT_EQ(b.GetCapacity(), 23);
    EXPECT_EQ(b.GetNextRow(), 1);
    for (int i = 0; i < 21; ++i)
        b.AddRequest(321 + i, 39000, 0, 0, 0);
    EXPECT_EQ(b.GetNextRow(), 22);
    EXPECT_EQ(b.GetCapacity(), 23);
    // Only one free row is left: even a key that is already there grows the array first.
    b.AddRequest(321, 39000, 0, 0, 0);
    // Growth adds ten rows, so 23 becomes 33 and the upper bound of dimension 2 is 32. The
    // duplicate key still takes no new row, so the next row stays 22.
    EXPECT_EQ(b.GetCapacity(), 33);
    EXPECT_EQ(b.GetNextRow(), 22);
    LONG ub = 0;
    SafeArrayGetUBound(b.BatchArray(), 2, &ub);
    EXPECT_EQ(ub, 32);
    // Cells written before the growth are kept.
    EXPECT_EQ(Cell(b, 0, 21)->lVal, 341);
    EXPECT_EQ(Cell(b, 2, 21)->lVal, 39000);
    EXPECT_EQ(Cell(b, 0, 22)->vt, VT_EMPTY);
}

TEST(EngineRequestBatch, DuplicateRequestsShareOneRow) {
    CEngineRequestBatch b(REQUEST_HISTORIC, "X", "Y");
    b.AddRequest(300, -1, 0, 0, 0);
    b.AddRequest(300, -1, 0, 0, 0);
    b.AddRequest(300, 0, 0, 0, 0);
    // All five values form the key. The two identical keys share row 1, and 300 with 0 in place of
    // -1 takes row 2.
    EXPECT_EQ(b.GetNextRow(), 3);
    EXPECT_EQ(Cell(b, 0, 1)->lVal, 300);
    EXPECT_EQ(Cell(b, 2, 1)->lVal, -1);
    AnswerDouble(b, 300, 12.5, -1);
    EXPECT_EQ(b.GetDoubleResult(300, -1, 0, 0, 0), 12.5);
    // Key 300|0|0|0|0 has its own row, which stays unanswered and so reads 0.
    EXPECT_EQ(b.GetDoubleResult(300, 0, 0, 0, 0), 0.0);
    VARIANT r = b.GetResult("300|-1|0|0|0");
    EXPECT_EQ(r.vt, VT_R8);
    EXPECT_EQ(r.dblVal, 12.5);
    VariantClear(&r);
    EXPECT_EQ(CEngineRequestBatch::MakeKey(100, 0, 0, 0, 0), "100|0|0|0|0");
}

TEST(EngineRequestBatch, ResultTypes) {
    CEngineRequestBatch b(REQUEST_QUOTE, "IBM", "YAHOO");
    AnswerI4(b, 100, 7);
    AnswerDouble(b, 101, 1.5);
    AnswerText(b, 112, "Intl Business");
    // 102 stays at its initial VT_I4 0: unanswered.
    EXPECT_EQ(b.GetDoubleResult(100, 0, 0, 0, 0), 7.0);
    EXPECT_EQ(b.GetDoubleResult(101, 0, 0, 0, 0), 1.5);
    EXPECT_EQ(b.GetDoubleResult(112, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(b.GetStringResult(112), "Intl Business");
    EXPECT_EQ(b.GetStringResult(101), "");
    EXPECT_EQ(b.GetDoubleResult(102, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(b.GetStringResult(102), "");
    EXPECT_EQ(b.GetDoubleResult(999, 0, 0, 0, 0), 0.0);
    VARIANT i2;
    VariantInit(&i2);
    i2.vt = VT_I2;
    i2.iVal = 3;
    // A VT_I2 answer written straight into the result cell is not converted, so it reads as 0.0.
    VariantCopy(Cell(b, 1, RowOf(b, 103)), &i2);
    EXPECT_EQ(b.GetDoubleResult(103, 0, 0, 0, 0), 0.0);

    // Whether a number came: the VT_I4 0 every request starts with is none; an answered 0
    // is one; a NaN or an infinity is no number the engine could have meant.
    AnswerDouble(b, 104, 0.0);
    AnswerDouble(b, 105, std::nan(""));
    AnswerDouble(b, 107, -HUGE_VAL);
    const struct {
        int id;
        bool answered;
    } numbers[] = {{100, true},  {101, true},  {104, true},  {102, false}, {103, false},
                   {112, false}, {105, false}, {107, false}, {999, false}};
    for (const auto& c : numbers)
        EXPECT_EQ(b.HasNumberResult(c.id, 0, 0, 0, 0), c.answered) << c.id;
    EXPECT_FALSE(b.HasNumberResult(100, 1, 0, 0, 0)) << "another key";

    // GetResult finds only a key in MakeKey's exact form. An empty text, too few or too many
    // parts, a zero written as 00, or a non-numeric id all give VT_EMPTY.
    for (const char* key : {"", "100", "100|0|0|0", "100|0|0|0|0|0", "100|00|0|0|0", "x|0|0|0|0"}) {
        VARIANT r = b.GetResult(key);
        EXPECT_EQ(r.vt, VT_EMPTY) << key;
    }
}

TEST(EngineRequestBatch, ReadsFromAReplacedArray) {
    CEngineRequestBatch b(REQUEST_HISTORIC, "X", "Y");
    b.AddRequest(300, -1, 0, 0, 0);
    // The engine may answer into a new, shorter array: rows beyond it read as unanswered.
    SAFEARRAYBOUND bounds[2] = {{6, 0}, {1, 0}};
    SafeArrayDestroy(b.BatchArray());
    b.BatchArray() = SafeArrayCreate(VT_VARIANT, 2, bounds);
    EXPECT_EQ(b.GetDoubleResult(300, -1, 0, 0, 0), 0.0);
    SafeArrayDestroy(b.BatchArray());
    // With no array at all, AddRequest, SetStatus and the getters still run, and every read comes
    // back empty.
    b.BatchArray() = nullptr;
    b.AddRequest(321, 1, 2, 0, 0);
    b.SetStatus(0);
    EXPECT_EQ(b.GetDoubleResult(321, 1, 2, 0, 0), 0.0);
    EXPECT_EQ(b.GetStringResult(300), "");
}
