/*
 * Exercises the BSTR, VARIANT and SAFEARRAY calls from OleTypes.h. Text is checked for its length
 * with an embedded zero. Variants are checked for copying and clearing. Two-dimensional variant
 * arrays are checked for bounds, element layout, resizing and deep copying, and the create call is
 * checked for refusing a VT_I4 array and one with zero dimensions. MakeGrid and PutI4 give the
 * array tests a common shape to start from, with every index array written as {column, row}.
 */
#include "platform/ole/OleTypes.h"

#include <gtest/gtest.h>

namespace {

// The first bound is the column count with its lower bound and the second is the rows. Whatever
// SafeArrayCreate returns is passed straight back, so a refused shape reaches the caller as null.
SAFEARRAY* MakeGrid(ULONG cols, LONG colLb, ULONG rows, LONG rowLb) {
    SAFEARRAYBOUND b[2] = {{cols, colLb}, {rows, rowLb}};
    return SafeArrayCreate(VT_VARIANT, 2, b);
}

// A failing ASSERT_EQ in a void helper returns only from this helper, so the calling test goes on
// after a store that failed.
void PutI4(SAFEARRAY* psa, LONG c, LONG r, LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    LONG idx[2] = {c, r};
    ASSERT_EQ(SafeArrayPutElement(psa, idx, &v), S_OK);
}

} // namespace

// SysAllocStringLen takes an explicit length, so the zero inside "a\0b" is kept: the length is 3
// and BstrToString returns all three bytes. A null BSTR counts as empty text, and freeing it is
// accepted.
TEST(Bstr, KeepsLengthAndEmbeddedNul) {
    BSTR b = SysAllocStringLen("a\0b", 3);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(BstrToString(b), std::string("a\0b", 3));
    SysFreeString(b);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(BstrToString(nullptr), "");
    SysFreeString(nullptr);
}

// The copy must own its own text: after a is cleared and drops back to VT_EMPTY, b still reads the
// same three letters from a different pointer.
TEST(Variant, CopyDuplicatesTextAndClearFreesIt) {
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString("IBM");
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_EQ(BstrToString(b.bstrVal), "IBM");
    VariantClear(&a);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(BstrToString(b.bstrVal), "IBM");
    // Copying over a variant that holds a text frees the old text (checked under ASan).
    VARIANT n;
    VariantInit(&n);
    n.vt = VT_R8;
    n.dblVal = 2.5;
    // b held text before this copy, so this exercises replacing an owning variant with a plain
    // number.
    VariantCopy(&b, &n);
    EXPECT_EQ(b.vt, VT_R8);
    EXPECT_EQ(b.dblVal, 2.5);
}

// Column bound {1,0} and row bound {5,-1}: the rows run from -1 to -1 + 5 - 1 = 3.
TEST(SafeArray, LowerBoundsAndBadIndices) {
    SAFEARRAY* psa = MakeGrid(1, 0, 5, -1);
    ASSERT_NE(psa, nullptr);
    LONG lb = 0, ub = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, 2, &lb), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, 2, &ub), S_OK);
    EXPECT_EQ(lb, -1);
    EXPECT_EQ(ub, 3);
    // Dimensions are numbered from 1, so dimension 3 of a two-dimensional array is out of range.
    EXPECT_EQ(SafeArrayGetLBound(psa, 3, &lb), DISP_E_BADINDEX);
    PutI4(psa, 0, -1, 4);
    VARIANT out;
    LONG idx[2] = {0, -1};
    ASSERT_EQ(SafeArrayGetElement(psa, idx, &out), S_OK);
    EXPECT_EQ(out.vt, VT_I4);
    EXPECT_EQ(out.lVal, 4);
    // Each pair misses by one: column 1 lies past the single column, row -2 is below -1, row 4 is
    // above 3, and column -1 is below 0.
    struct Bad {
        LONG c, r;
    } bad[] = {{1, 0}, {0, -2}, {0, 4}, {-1, 0}};
    for (auto b : bad) {
        LONG i[2] = {b.c, b.r};
        void* p = nullptr;
        EXPECT_EQ(SafeArrayPtrOfIndex(psa, i, &p), DISP_E_BADINDEX) << b.c << "," << b.r;
    }
    SafeArrayDestroy(psa);
}

TEST(SafeArray, FirstDimensionIsContiguous) {
    SAFEARRAY* psa = MakeGrid(6, 0, 3, 0);
    void* a = nullptr;
    void* b = nullptr;
    LONG i0[2] = {0, 1}, i1[2] = {1, 1};
    SafeArrayPtrOfIndex(psa, i0, &a);
    SafeArrayPtrOfIndex(psa, i1, &b);
    // Cells that differ only in the first index are adjacent, one VARIANT apart, so the first
    // dimension varies fastest in memory.
    EXPECT_EQ(static_cast<VARIANT*>(a) + 1, static_cast<VARIANT*>(b));
    SafeArrayDestroy(psa);
}

// SafeArrayRedim changes only the last dimension, the rows here. Growing from 2 to 12 rows keeps
// cell {5,1} with 42 and leaves the new cells VT_EMPTY. Shrinking to 1 row puts row 1 out of
// range.
TEST(SafeArray, RedimLastDimensionKeepsCells) {
    SAFEARRAY* psa = MakeGrid(6, 0, 2, 0);
    PutI4(psa, 5, 1, 42);
    VARIANT t;
    VariantInit(&t);
    t.vt = VT_BSTR;
    t.bstrVal = SysAllocString("x");
    LONG idx[2] = {0, 1};
    // A text cell is stored as well, so the resize has to carry a cell that owns memory.
    SafeArrayPutElement(psa, idx, &t);
    VariantClear(&t);

    // Only one bound is passed; it replaces the row bound and leaves the 6 columns as they are.
    SAFEARRAYBOUND grown{12, 0};
    ASSERT_EQ(SafeArrayRedim(psa, &grown), S_OK);
    VARIANT out;
    LONG keep[2] = {5, 1};
    SafeArrayGetElement(psa, keep, &out);
    EXPECT_EQ(out.lVal, 42);
    LONG fresh[2] = {3, 11};
    SafeArrayGetElement(psa, fresh, &out);
    EXPECT_EQ(out.vt, VT_EMPTY);

    SAFEARRAYBOUND shrunk{1, 0};
    ASSERT_EQ(SafeArrayRedim(psa, &shrunk), S_OK);
    void* p = nullptr;
    EXPECT_EQ(SafeArrayPtrOfIndex(psa, keep, &p), DISP_E_BADINDEX);
    SafeArrayDestroy(psa);
}

// The source is destroyed before the copy is read, so "deep" can only come back if SafeArrayCopy
// duplicated the text.
TEST(SafeArray, CopyIsDeep) {
    SAFEARRAY* psa = MakeGrid(2, 0, 1, 0);
    VARIANT t;
    VariantInit(&t);
    t.vt = VT_BSTR;
    t.bstrVal = SysAllocString("deep");
    LONG idx[2] = {1, 0};
    SafeArrayPutElement(psa, idx, &t);
    VariantClear(&t);
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
    // From here on only the copy is alive.
    SafeArrayDestroy(psa);
    VARIANT out;
    SafeArrayGetElement(copy, idx, &out);
    EXPECT_EQ(BstrToString(out.bstrVal), "deep");
    VariantClear(&out);
    SafeArrayDestroy(copy);
}

// Each refused shape returns null instead of an array.
TEST(SafeArray, RefusesUnsupportedShapes) {
    SAFEARRAYBOUND b{3, 0};
    EXPECT_EQ(SafeArrayCreate(VT_I4, 1, &b), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 0, &b), nullptr);
}
