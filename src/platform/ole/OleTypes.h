// VARIANT, BSTR and SAFEARRAY: the automation value types the quote batches and quote
// records are made of. Texts are 8-bit (UTF-8) strings; a BSTR carries its length in front
// of the characters, so it may hold NUL bytes.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>

using VARTYPE = std::uint16_t;
using DATE = double;
using BSTR = char*;

enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_VARIANT = 12,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

struct SAFEARRAY;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1, wReserved2, wReserved3;
    union {
        SHORT iVal;
        LONG lVal;
        double dblVal;
        DATE date;
        BSTR bstrVal;
        SAFEARRAY* parray;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
    };
};

BSTR SysAllocString(const char* psz);
BSTR SysAllocStringLen(const char* pch, UINT cch);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);

void VariantInit(VARIANT* pvarg);
// Frees what the variant owns (a BSTR, an array) and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANT* pvarg);
// Deep copy: the destination is cleared first, texts and arrays are duplicated.
HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc);

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

constexpr USHORT SAFEARRAY_MAX_DIMS = 4;

// Elements are stored with the first dimension varying fastest; only VT_VARIANT elements.
struct SAFEARRAY {
    USHORT cDims;
    ULONG cbElements;
    VARTYPE vt;
    VARIANT* pvData;
    SAFEARRAYBOUND rgsabound[SAFEARRAY_MAX_DIMS];
};

// Bounds and indices are given in dimension order: rgsabound[0] / rgIndices[0] is the first.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound);
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
UINT SafeArrayGetDim(const SAFEARRAY* psa);
// nDim counts from 1.
HRESULT SafeArrayGetLBound(const SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* psa, UINT nDim, LONG* plUbound);
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData);
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv);
// Re-dimensions the last dimension; existing cells keep their values, new cells are empty.
HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* psaboundNew);
HRESULT SafeArrayCopy(const SAFEARRAY* psa, SAFEARRAY** ppsaOut);
// Total number of elements.
ULONG SafeArrayElementCount(const SAFEARRAY* psa);

// Small conveniences for code that builds variants.
inline VARIANT MakeEmptyVariant() {
    VARIANT v;
    VariantInit(&v);
    return v;
}
inline VARIANT MakeDoubleVariant(double d) {
    VARIANT v = MakeEmptyVariant();
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
}
inline VARIANT MakeDateVariant(DATE date) {
    VARIANT v = MakeEmptyVariant();
    v.vt = VT_DATE;
    v.date = date;
    return v;
}
// The variant owns a copy of the text; the caller clears it.
inline VARIANT MakeTextVariant(std::string_view text) {
    VARIANT v = MakeEmptyVariant();
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return v;
}
std::string BstrToString(BSTR bstr);
