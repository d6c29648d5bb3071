/*
 * Checks the packed batch format in both directions. PackBatch turns a two-dimensional VARIANT
 * array of six columns into bytes, and UnpackBatch builds a new array from bytes, or returns null
 * and writes a reason. The helpers make arrays whose first bound counts columns, with cells stored
 * row by row. Bytes writes hand-made little-endian buffers: the four-letter magic, the row count,
 * the column count, then one type byte per cell followed by that cell's payload. The last tests
 * tie the engine message names to their codes and check the text CEngineErrorInfo builds from a
 * source and a description.
 */
#include "platform/engine/wire/BatchCodec.h"
#include "platform/engine/EngineConnection.h"
#include "platform/engine/wire/EngineNames.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

struct ArrayDeleter {
    // Lets ArrayPtr release arrays built here and arrays returned by UnpackBatch the same way,
    // cells included.
    void operator()(SAFEARRAY* psa) const { SafeArrayDestroy(psa); }
};
using ArrayPtr = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

// The column bound comes first: MakeArray(6, 3) holds 6 columns by 3 rows, with both lower bounds
// set to lbound.
ArrayPtr MakeArray(ULONG cols, ULONG rows, LONG lbound = 0) {
    SAFEARRAYBOUND bounds[2] = {{cols, lbound}, {rows, lbound}};
    return ArrayPtr(SafeArrayCreate(VT_VARIANT, 2, bounds));
}

// Cells are laid out row after row, with the column index moving fastest. In a six-column array,
// column 1 of row 1 is index 1 * 6 + 1 = 7. The EngineBus tests read an answer's cells with the
// same formula.
VARIANT& At(SAFEARRAY* psa, ULONG col, ULONG row) {
    return psa->pvData[row * psa->rgsabound[0].cElements + col];
}

// Little-endian byte builder for hand-made packed batches.
struct Bytes {
    std::vector<BYTE> v;
    // Takes ints so that character literals and small numbers can be mixed in one list. Each value
    // is cut to its low byte.
    Bytes& Raw(std::initializer_list<int> bytes) {
        for (int b : bytes)
            v.push_back(static_cast<BYTE>(b));
        return *this;
    }
    // Least significant byte first: U32(0x01020304) appends 04 03 02 01.
    Bytes& U32(std::uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<BYTE>(x >> (8 * i)));
        return *this;
    }
    // Twelve bytes in all: the four magic characters, then rows and cols as 32-bit counts. Each
    // case that breaks the header changes exactly one of these.
    Bytes& Header(std::uint32_t rows, std::uint32_t cols = 6) {
        Raw({'V', 'K', 'B', '1'});
        return U32(rows).U32(cols);
    }
    // A VT_EMPTY cell is its type byte alone, with no payload, so n empties add exactly n bytes.
    Bytes& Empties(int n) {
        for (int i = 0; i < n; ++i)
            v.push_back(VT_EMPTY);
        return *this;
    }
};

// Fills three rows with the extreme and awkward value of each supported type. Cells left unset
// stay VT_EMPTY, so the empty type is covered too.
TEST(BatchCodec, RoundTripKeepsEveryCellTypeAndValue) {
    ArrayPtr a = MakeArray(6, 3);
    SAFEARRAY* psa = a.get();
    At(psa, 0, 0).vt = VT_I4;
    At(psa, 0, 0).lVal = -2147483647 - 1;
    At(psa, 1, 0).vt = VT_BSTR;
    At(psa, 1, 0).bstrVal = SysAllocStringLen("A\0B", 3); // a NUL inside survives
    At(psa, 2, 0).vt = VT_BSTR;
    At(psa, 2, 0).bstrVal = SysAllocString("");
    At(psa, 3, 0).vt = VT_I2;
    At(psa, 3, 0).iVal = -32768;
    At(psa, 1, 1).vt = VT_R8;
    At(psa, 1, 1).dblVal = -0.0;
    At(psa, 2, 1).vt = VT_R8;
    At(psa, 2, 1).dblVal = std::numeric_limits<double>::infinity();
    At(psa, 3, 1).vt = VT_R8;
    At(psa, 3, 1).dblVal = 1234.5678e-300;
    At(psa, 4, 1).vt = VT_BSTR;
    At(psa, 4, 1).bstrVal = nullptr; // a null BSTR travels as an empty text

    std::vector<BYTE> packed;
    ASSERT_EQ(PackBatch(psa, packed), S_OK);
    std::string why;
    ArrayPtr back(UnpackBatch(packed.data(), packed.size(), &why));
    ASSERT_TRUE(back) << why;
    ASSERT_EQ(back->cDims, 2);
    EXPECT_EQ(back->rgsabound[0].cElements, 6u);
    EXPECT_EQ(back->rgsabound[1].cElements, 3u);
    EXPECT_EQ(back->rgsabound[0].lLbound, 0);

    for (ULONG row = 0; row < 3; ++row) {
        for (ULONG col = 0; col < 6; ++col) {
            const VARIANT& x = At(psa, col, row);
            const VARIANT& y = At(back.get(), col, row);
            SCOPED_TRACE(testing::Message() << "cell " << col << "," << row);
            ASSERT_EQ(y.vt, x.vt);
            switch (x.vt) {
            case VT_I2:
                EXPECT_EQ(y.iVal, x.iVal);
                break;
            case VT_I4:
                EXPECT_EQ(y.lVal, x.lVal);
                break;
            case VT_R8:
                // Compares the bit patterns. EXPECT_EQ on doubles would count -0.0 equal to +0.0
                // and would not notice a lost sign.
                EXPECT_EQ(std::bit_cast<std::uint64_t>(y.dblVal),
                          std::bit_cast<std::uint64_t>(x.dblVal));
                break;
            case VT_BSTR:
                // Both sides go through BstrToString, so the null BSTR at column 4, row 1 has to
                // match the empty text it comes back as.
                EXPECT_EQ(BstrToString(y.bstrVal), BstrToString(x.bstrVal));
                break;
            }
        }
    }
    // Re-packing the copy gives the same bytes: the form is canonical.
    std::vector<BYTE> again;
    // Unpacking and then packing again must give exactly the same bytes, null BSTR included.
    ASSERT_EQ(PackBatch(back.get(), again), S_OK);
    EXPECT_EQ(again, packed);
}

// Traced cell by cell: the header is 'VKB1', rows 1,0,0,0 and cols 6,0,0,0. VT_I4 is type 3 with
// value 2,0,0,0. VT_BSTR is type 8 with length 2,0,0,0 and then the text 'I','B'. Column 2 is a
// lone 0 (VT_EMPTY). VT_I2 is type 2 with 0x0102 stored as 2,1. The last two empty cells are 0,0.
// That gives 30 bytes.
TEST(BatchCodec, PackedLayoutIsTheFixedOne) {
    ArrayPtr a = MakeArray(6, 1);
    At(a.get(), 0, 0).vt = VT_I4;
    At(a.get(), 0, 0).lVal = 2;
    At(a.get(), 1, 0).vt = VT_BSTR;
    At(a.get(), 1, 0).bstrVal = SysAllocString("IB");
    At(a.get(), 3, 0).vt = VT_I2;
    At(a.get(), 3, 0).iVal = 0x0102;
    std::vector<BYTE> packed;
    ASSERT_EQ(PackBatch(a.get(), packed), S_OK);
    const std::vector<BYTE> expected = {'V', 'K', 'B', '1', 1, 0, 0, 0,   6,   0, 0, 0, 3, 2, 0,
                                        0,   0,   8,   2,   0, 0, 0, 'I', 'B', 0, 2, 2, 1, 0, 0};
    EXPECT_EQ(packed, expected);
}

TEST(BatchCodec, PackTakesAnyLowerBounds) {
    ArrayPtr a = MakeArray(6, 2, 1);
    std::vector<BYTE> packed;
    EXPECT_EQ(PackBatch(a.get(), packed), S_OK);
    // 12 header bytes plus 2 rows of 6 empty cells at one byte each. Lower bounds of 1 are
    // accepted and leave no mark in the bytes.
    EXPECT_EQ(packed.size(), 12u + 12u);
}

TEST(BatchCodec, PackRefusesWhatIsNotABatch) {
    std::vector<BYTE> packed{1, 2, 3};
    // On refusal the output is cleared, even when it held bytes beforehand.
    EXPECT_EQ(PackBatch(nullptr, packed), E_INVALIDARG);
    EXPECT_TRUE(packed.empty());

    ArrayPtr five = MakeArray(5, 3);
    EXPECT_EQ(PackBatch(five.get(), packed), E_INVALIDARG);

    SAFEARRAYBOUND one[1] = {{6, 0}};
    ArrayPtr flat(SafeArrayCreate(VT_VARIANT, 1, one));
    EXPECT_EQ(PackBatch(flat.get(), packed), E_INVALIDARG);

    // A type the packed form does not carry spoils the whole batch.
    const VARTYPE unsupported[] = {VT_DATE, VT_NULL, static_cast<VARTYPE>(VT_ARRAY | VT_VARIANT)};
    for (VARTYPE vt : unsupported) {
        ArrayPtr a = MakeArray(6, 2);
        At(a.get(), 0, 0).vt = VT_I4;
        VARIANT& bad = At(a.get(), 5, 1);
        bad.vt = vt;
        // Puts a payload into the union, so the refusal cannot depend on the cell being all zero.
        bad.date = 1.0;
        if (vt == (VT_ARRAY | VT_VARIANT))
            bad.parray = nullptr;
        // Refilled on each pass, so that the check below shows that this refusal also clears the
        // output.
        packed = {9};
        EXPECT_EQ(PackBatch(a.get(), packed), E_INVALIDARG) << vt;
        EXPECT_TRUE(packed.empty());
        // Leaves the cell empty again before the array is destroyed at the end of the loop body.
        bad.vt = VT_EMPTY;
    }
}

struct RejectCase {
    const char* name;
    std::vector<BYTE> bytes;
};

// Each case changes a single thing in a one-row, six-cell buffer. Wherever it fits, the broken
// cell is the sixth one, so five good cells have already been read when the flaw is met.
std::vector<RejectCase> RejectCases() {
    const std::vector<BYTE> good = Bytes().Header(1).Empties(6).v;
    std::vector<RejectCase> cases = {
        {"empty buffer", {}},
        {"header cut short", Bytes().Raw({'V', 'K', 'B', '1', 1, 0, 0}).v},
        {"wrong magic", Bytes().Raw({'V', 'K', 'B', '2'}).U32(1).U32(6).Empties(6).v},
        {"five columns", Bytes().Header(1, 5).Empties(5).v},
        {"seven columns", Bytes().Header(1, 7).Empties(7).v},
        {"no rows", Bytes().Header(0).v},
        {"absurd row count", Bytes().Header(0xFFFFFFFFu).Empties(6).v},
        {"row count just over the bound", Bytes().Header(VEK_BATCH_MAX_ROWS + 1).Empties(6).v},
        {"fewer cells than rows", Bytes().Header(2).Empties(6).v},
        {"cell cut in its type byte", Bytes().Header(1).Empties(5).v},
        {"VT_I2 cut short", Bytes().Header(1).Empties(5).Raw({VT_I2, 1}).v},
        {"VT_I4 cut short", Bytes().Header(1).Empties(5).Raw({VT_I4, 1, 2, 3}).v},
        {"VT_R8 cut short", Bytes().Header(1).Empties(5).Raw({VT_R8, 1, 2, 3, 4, 5, 6, 7}).v},
        {"VT_BSTR length cut short", Bytes().Header(1).Empties(5).Raw({VT_BSTR, 3, 0}).v},
        {"VT_BSTR text cut short", Bytes().Header(1).Empties(5).Raw({VT_BSTR}).U32(4).Raw({'a'}).v},
        {"VT_BSTR length beyond the buffer",
         Bytes().Header(1).Empties(5).Raw({VT_BSTR}).U32(0xFFFFFFFFu).v},
        {"VT_DATE", Bytes().Header(1).Empties(5).Raw({VT_DATE, 0, 0, 0, 0, 0, 0, 0, 0}).v},
        {"VT_NULL", Bytes().Header(1).Empties(5).Raw({VT_NULL}).v},
        {"unknown type 200", Bytes().Header(1).Empties(5).Raw({200}).v},
        {"one byte too many", Bytes().Header(1).Empties(7).v},
    };
    // The good buffer with a bad type in its last cell only: the first cells were fine.
    std::vector<BYTE> lateBad = good;
    // The last byte of good is the sixth cell's VT_EMPTY type byte. It becomes type 4, which the
    // test expects to be refused.
    lateBad.back() = 4;
    cases.push_back({"bad type in the last cell", lateBad});
    return cases;
}

TEST(BatchCodec, UnpackRejectsTheWholeBufferOnAnyFlaw) {
    const std::vector<BYTE> good = Bytes().Header(1).Empties(6).v;
    // The unbroken buffer is accepted first, so each refusal below comes from its own flaw. It
    // also shows that the reason pointer may be left out.
    ArrayPtr ok(UnpackBatch(good.data(), good.size()));
    ASSERT_TRUE(ok);
    for (const RejectCase& c : RejectCases()) {
        std::string why;
        ArrayPtr got(UnpackBatch(c.bytes.data(), c.bytes.size(), &why));
        EXPECT_FALSE(got) << c.name;
        // Each refusal must also come with a reason.
        EXPECT_FALSE(why.empty()) << c.name;
    }
    // A null pointer is refused even though it claims 12 bytes.
    EXPECT_EQ(UnpackBatch(nullptr, 12), nullptr);
}

TEST(BatchCodec, UnpackReadsTheLargestAllowedBatch) {
    Bytes b;
    // Exactly VEK_BATCH_MAX_ROWS rows: one row fewer than the case refused above.
    b.Header(VEK_BATCH_MAX_ROWS).Empties(static_cast<int>(VEK_BATCH_MAX_ROWS * 6));
    ArrayPtr got(UnpackBatch(b.v.data(), b.v.size()));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->rgsabound[1].cElements, VEK_BATCH_MAX_ROWS);
}

// Codes run from 0 to 4, and lookup by name is exact: the RELOADRGISTRY spelling maps to 4, while
// RELOADREGISTRY, lower case, an empty name and a trailing space all give -1.
TEST(EngineNames, NamesAndCodesMatchBothWays) {
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"VEKMESSAGE_HAVENEWDAYDATA", 0},   {"VEKMESSAGE_HAVENEWHISTDATA", 1},
        {"VEKMESSAGE_HISTUPTODATE", 2},     {"VEKMESSAGE_EXCELNOTICE", 3},
        {"VEKMESSAGE_RELOADRGISTRY", 4},    {"VEKMESSAGE_RELOADREGISTRY", -1},
        {"vekmessage_havenewdaydata", -1},  {"", -1},
        {"VEKMESSAGE_HAVENEWDAYDATA ", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EngineMessageCodeFromName(c.name), c.code) << c.name;
        // The reverse lookup is checked only for real codes, so that each name comes back the same
        // from its code.
        if (c.code >= 0) {
            EXPECT_STREQ(EngineMessageNameFromCode(c.code), c.name);
        }
    }
    EXPECT_EQ(EngineMessageNameFromCode(-1), nullptr);
    // 5 is one past the last code, and -1 is below the first. Neither has a name.
    EXPECT_EQ(EngineMessageNameFromCode(5), nullptr);
}

// Source and description are joined with " - ". An empty source is left out, and an empty
// description becomes "unknown error", including when both parts are empty.
TEST(EngineErrorInfo, MessageTextJoinsSourceAndDescription) {
    const struct {
        const char* source;
        const char* description;
        const char* text;
    } cases[] = {
        {"org.freedesktop.DBus.Error.InvalidArgs", "bad batch",
         "org.freedesktop.DBus.Error.InvalidArgs - bad batch"},
        {"", "bad batch", "bad batch"},
        {"com.torvan.VekEngine1.Error", "", "com.torvan.VekEngine1.Error - unknown error"},
        {"", "", "unknown error"},
    };
    for (const auto& c : cases) {
        CEngineErrorInfo info;
        info.m_strSource = c.source;
        info.m_strDescription = c.description;
        EXPECT_EQ(info.GetMessageText(), c.text);
    }
}

} // namespace

// Places the size limit exactly: a buffer of VEK_BATCH_MAX_BYTES is accepted and one byte more is
// refused. The refusal comes with the reason that the EngineBus test also expects from the engine.
TEST(BatchCodec, UnpackRefusesABufferOverTheSizeLimitBeforeReadingIt) {
    // One live request whose symbol cell is as long as the buffer allows, and one byte more.
    const auto batchOf = [](size_t total) {
        Bytes b;
        // 12 header bytes, then a VT_I4 cell of 5 bytes, then the type byte of the symbol cell: 18
        // bytes before its length.
        b.Header(1).Raw({VT_I4, 2, 0, 0, 0, VT_BSTR});
        // Adds the 4-byte text length and the 4 empty cells that close the row, so the text takes
        // total - 26 bytes and the buffer ends at exactly total.
        const size_t fixed = b.v.size() + 4 + 4;
        b.U32(static_cast<std::uint32_t>(total - fixed));
        // Fills the text with 'A' up to where the four trailing empties start.
        b.v.resize(total - 4, 'A');
        return b.Empties(4).v;
    };
    const std::vector<BYTE> atLimit = batchOf(VEK_BATCH_MAX_BYTES);
    ASSERT_EQ(atLimit.size(), VEK_BATCH_MAX_BYTES);
    ArrayPtr ok(UnpackBatch(atLimit.data(), atLimit.size()));
    ASSERT_TRUE(ok);

    const std::vector<BYTE> over = batchOf(VEK_BATCH_MAX_BYTES + 1);
    std::string why;
    ArrayPtr refused(UnpackBatch(over.data(), over.size(), &why));
    EXPECT_FALSE(refused);
    EXPECT_EQ(why, "batch larger than 4 MB");
}
