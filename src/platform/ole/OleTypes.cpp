/*
 * Implements BSTR, VARIANT and SAFEARRAY storage on the C heap. A BSTR is one malloc block holding
 * a 32-bit length, the characters and a NUL, and callers get a pointer to the characters. A
 * VARIANT owns at most one BSTR or one SAFEARRAY; VariantClear releases what it owns and
 * VariantCopy duplicates it. A SAFEARRAY keeps its VARIANT cells in one flat calloc block with the
 * first dimension varying fastest. Destroying, copying or shrinking an array therefore goes cell
 * by cell through VariantClear and VariantCopy, which recurse into nested arrays.
 */
#include "platform/ole/OleTypes.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A BSTR points just past a 4-byte length; the characters are followed by a NUL.
constexpr size_t kPrefix = sizeof(std::uint32_t);

// Steps back over the length prefix, so bstr must come from SysAllocStringLen.
std::uint32_t* PrefixOf(BSTR bstr) {
    return reinterpret_cast<std::uint32_t*>(bstr - kPrefix);
}

} // namespace

BSTR SysAllocStringLen(const char* pch, UINT cch) {
    // For "abc" this allocates 4 + 3 + 1 = 8 bytes: prefix, characters and terminator.
    auto* block = static_cast<char*>(std::malloc(kPrefix + static_cast<size_t>(cch) + 1));
    if (!block)
        return nullptr;
    std::uint32_t len = cch;
    std::memcpy(block, &len, kPrefix);
    char* text = block + kPrefix;
    // A null pch with nonzero cch gives cch zero bytes for the caller to fill. A zero cch still
    // gives a non-null empty string.
    if (pch && cch)
        std::memcpy(text, pch, cch);
    else if (cch)
        std::memset(text, 0, cch);
    // The terminator lets the text be read as a C string, but SysStringLen reports the stored
    // length, not the position of the first NUL.
    text[cch] = '\0';
    return text;
}

BSTR SysAllocString(const char* psz) {
    if (!psz)
        return nullptr;
    return SysAllocStringLen(psz, static_cast<UINT>(std::strlen(psz)));
}

void SysFreeString(BSTR bstr) {
    if (bstr)
        std::free(bstr - kPrefix);
}

UINT SysStringLen(BSTR bstr) {
    // A null BSTR counts as length 0, so null and empty texts read alike.
    return bstr ? *PrefixOf(bstr) : 0;
}

std::string BstrToString(BSTR bstr) {
    // Copies by length, so embedded NUL bytes survive.
    return bstr ? std::string(bstr, SysStringLen(bstr)) : std::string();
}

void VariantInit(VARIANT* pvarg) {
    // Zeroing the whole struct also clears the union, so a later VariantClear finds no stale
    // pointer.
    std::memset(pvarg, 0, sizeof(VARIANT));
    pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* pvarg) {
    if (!pvarg)
        return E_INVALIDARG;
    // Only these two kinds own memory; every other type is just reset.
    if (pvarg->vt == VT_BSTR)
        SysFreeString(pvarg->bstrVal);
    else if (pvarg->vt == (VT_ARRAY | VT_VARIANT))
        SafeArrayDestroy(pvarg->parray);
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc) {
    if (!pvargDest || !pvargSrc)
        return E_INVALIDARG;
    // Without this early return, clearing the destination would free the source's text before it
    // could be duplicated.
    if (pvargDest == pvargSrc)
        return S_OK;
    // The copy is built in tmp, so a failed allocation leaves the destination untouched.
    VARIANT tmp;
    VariantInit(&tmp);
    tmp.vt = pvargSrc->vt;
    if (pvargSrc->vt == VT_BSTR) {
        if (pvargSrc->bstrVal) {
            tmp.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
            if (!tmp.bstrVal)
                return E_OUTOFMEMORY;
        }
    } else if (pvargSrc->vt == (VT_ARRAY | VT_VARIANT)) {
        if (pvargSrc->parray) {
            HRESULT hr = SafeArrayCopy(pvargSrc->parray, &tmp.parray);
            if (FAILED(hr))
                return hr;
        }
    } else {
        // All other types are copied bitwise.
        std::memcpy(&tmp, pvargSrc, sizeof(VARIANT));
    }
    // The destination's old text or array is released only after the copy has succeeded.
    VariantClear(pvargDest);
    std::memcpy(pvargDest, &tmp, sizeof(VARIANT));
    return S_OK;
}

ULONG SafeArrayElementCount(const SAFEARRAY* psa) {
    if (!psa)
        return 0;
    ULONG n = 1;
    for (USHORT d = 0; d < psa->cDims; ++d)
        n *= psa->rgsabound[d].cElements;
    return n;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) {
    // Only arrays of VARIANT with one to four dimensions are accepted; anything else gives null.
    if (vt != VT_VARIANT || cDims == 0 || cDims > SAFEARRAY_MAX_DIMS || !rgsabound)
        return nullptr;
    auto* psa = new (std::nothrow) SAFEARRAY{};
    if (!psa)
        return nullptr;
    psa->cDims = static_cast<USHORT>(cDims);
    psa->cbElements = sizeof(VARIANT);
    psa->vt = vt;
    unsigned long long count = 1;
    for (UINT d = 0; d < cDims; ++d) {
        psa->rgsabound[d] = rgsabound[d];
        count *= rgsabound[d].cElements;
    }
    // Capped at 2^28 cells. The product is computed in 64 bits so that four 32-bit lengths cannot
    // wrap before this check.
    if (count > (1ull << 28)) {
        delete psa;
        return nullptr;
    }
    psa->pvData = nullptr;
    if (count) {
        psa->pvData = static_cast<VARIANT*>(std::calloc(count, sizeof(VARIANT)));
        if (!psa->pvData) {
            delete psa;
            return nullptr;
        }
    }
    // VT_EMPTY is 0, so calloc already left every cell empty.
    return psa;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    if (!psa)
        return S_OK;
    // Each cell is cleared first, so the BSTRs and nested arrays it holds are freed as well.
    ULONG n = SafeArrayElementCount(psa);
    for (ULONG i = 0; i < n; ++i)
        VariantClear(&psa->pvData[i]);
    std::free(psa->pvData);
    delete psa;
    return S_OK;
}

UINT SafeArrayGetDim(const SAFEARRAY* psa) {
    return psa ? psa->cDims : 0;
}

HRESULT SafeArrayGetLBound(const SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
    if (!psa || !plLbound)
        return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    *plLbound = psa->rgsabound[nDim - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
    if (!psa || !plUbound)
        return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = psa->rgsabound[nDim - 1];
    *plUbound = static_cast<LONG>(b.lLbound + static_cast<long long>(b.cElements) - 1);
    return S_OK;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData) {
    if (!psa || !rgIndices || !ppvData)
        return E_INVALIDARG;
    unsigned long long offset = 0;
    unsigned long long stride = 1;
    // Builds a flat offset with the first dimension varying fastest. Bounds {3 from 0, 2 from 1}
    // with indices {1, 2} give 1 + (2-1)*3 = 4.
    for (USHORT d = 0; d < psa->cDims; ++d) {
        const SAFEARRAYBOUND& b = psa->rgsabound[d];
        long long rel = static_cast<long long>(rgIndices[d]) - b.lLbound;
        if (rel < 0 || rel >= static_cast<long long>(b.cElements))
            return DISP_E_BADINDEX;
        offset += static_cast<unsigned long long>(rel) * stride;
        stride *= b.cElements;
    }
    *ppvData = &psa->pvData[offset];
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
    void* cell = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &cell);
    if (FAILED(hr))
        return hr;
    auto* out = static_cast<VARIANT*>(pv);
    // The caller's variant is overwritten without being cleared before the deep copy.
    VariantInit(out);
    return VariantCopy(out, static_cast<VARIANT*>(cell));
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv) {
    void* cell = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &cell);
    if (FAILED(hr))
        return hr;
    // The cell's previous content is released by VariantCopy; the caller keeps ownership of pv.
    return VariantCopy(static_cast<VARIANT*>(cell), static_cast<const VARIANT*>(pv));
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* psaboundNew) {
    if (!psa || !psaboundNew || psa->cDims == 0)
        return E_INVALIDARG;
    const USHORT last = psa->cDims - 1;
    // inner is the size of one slice of the last dimension. Bounds {3},{4} give inner 3 and 12
    // cells; a new last length of 2 gives 6, so cells 6 to 11 are cleared.
    ULONG inner = 1;
    for (USHORT d = 0; d < last; ++d)
        inner *= psa->rgsabound[d].cElements;
    const ULONG oldCount = inner * psa->rgsabound[last].cElements;
    const unsigned long long newCount =
        static_cast<unsigned long long>(inner) * psaboundNew->cElements;
    if (newCount > (1ull << 28))
        return E_OUTOFMEMORY;
    // The last dimension varies slowest, so its cells form one contiguous block.
    for (ULONG i = static_cast<ULONG>(newCount); i < oldCount; ++i)
        VariantClear(&psa->pvData[i]);
    // Cells past newCount are cleared before realloc, because shrinking the block would otherwise
    // drop their BSTRs and arrays without freeing them.
    VARIANT* data = nullptr;
    if (newCount) {
        data = static_cast<VARIANT*>(std::realloc(psa->pvData, newCount * sizeof(VARIANT)));
        if (!data)
            return E_OUTOFMEMORY;
        // The grown tail is zero-filled, which makes each new cell VT_EMPTY.
        if (newCount > oldCount)
            std::memset(static_cast<void*>(data + oldCount), 0,
                        (newCount - oldCount) * sizeof(VARIANT));
    } else {
        std::free(psa->pvData);
    }
    psa->pvData = data;
    // The whole last bound is replaced, lower bound included.
    psa->rgsabound[last] = *psaboundNew;
    return S_OK;
}

HRESULT SafeArrayCopy(const SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
    if (!ppsaOut)
        return E_INVALIDARG;
    *ppsaOut = nullptr;
    // A null source copies to a null array and still succeeds.
    if (!psa)
        return S_OK;
    SAFEARRAY* copy = SafeArrayCreate(psa->vt, psa->cDims, psa->rgsabound);
    if (!copy)
        return E_OUTOFMEMORY;
    ULONG n = SafeArrayElementCount(psa);
    for (ULONG i = 0; i < n; ++i) {
        HRESULT hr = VariantCopy(&copy->pvData[i], &psa->pvData[i]);
        // A partly filled copy is destroyed so it cannot escape.
        if (FAILED(hr)) {
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}
