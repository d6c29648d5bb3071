/*
 * Converts between a two-dimensional VT_VARIANT array of six columns and the packed byte form that
 * crosses the bus. PackBatch walks the cells twice: once to add up the exact size, then, after one
 * resize, to write the header and each cell. UnpackBatch checks the byte limit, the header and the
 * counts before it allocates. It then reads every cell through ReadCell and a CReader, whose reads
 * all stop at the buffer's end. Any failure destroys the partly filled array and returns nullptr
 * with the reason set by Fail.
 */
#include "platform/engine/wire/BatchCodec.h"

#include <bit>
#include <cstring>

namespace {

// Reads little-endian values from a bounded buffer; every read reports running short.
class CReader {
public:
    CReader(const BYTE* p, size_t n) : m_p(p), m_n(n) {}

    bool Bytes(size_t n, const BYTE*& p) {
        // Written as m_n - m_pos < n rather than m_pos + n > m_n, so a huge n cannot wrap around;
        // m_pos never passes m_n.
        if (m_n - m_pos < n)
            return false;
        p = m_p + m_pos;
        m_pos += n;
        return true;
    }
    template <typename T> bool Uint(T& v) {
        const BYTE* p = nullptr;
        if (!Bytes(sizeof(T), p))
            return false;
        v = 0;
        // Low byte first: the bytes 0x34 0x12 give the uint16 value 0x1234. Casting each byte to T
        // before the shift lets a 64-bit value take shifts of up to 56 bits.
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
        return true;
    }
    size_t Remaining() const { return m_n - m_pos; }

private:
    const BYTE* m_p;
    size_t m_n;
    size_t m_pos = 0;
};

bool Fail(std::string* pstrError, const char* why) {
    if (pstrError)
        *pstrError = why;
    return false;
}

bool ReadCell(CReader& in, VARIANT& cell, std::string* pstrError) {
    std::uint8_t vt = 0;
    if (!in.Uint(vt))
        return Fail(pstrError, "batch ends inside a cell");
    switch (vt) {
    case VT_EMPTY:
        return true;
    case VT_I2: {
        std::uint16_t v = 0;
        if (!in.Uint(v))
            return Fail(pstrError, "batch ends inside a VT_I2 cell");
        cell.vt = VT_I2;
        // The stored bits are read back as signed, so 0xFFFF becomes -1.
        cell.iVal = static_cast<SHORT>(v);
        return true;
    }
    case VT_I4: {
        std::uint32_t v = 0;
        if (!in.Uint(v))
            return Fail(pstrError, "batch ends inside a VT_I4 cell");
        cell.vt = VT_I4;
        cell.lVal = static_cast<LONG>(v);
        return true;
    }
    case VT_R8: {
        std::uint64_t v = 0;
        if (!in.Uint(v))
            return Fail(pstrError, "batch ends inside a VT_R8 cell");
        cell.vt = VT_R8;
        cell.dblVal = std::bit_cast<double>(v);
        return true;
    }
    case VT_BSTR: {
        std::uint32_t len = 0;
        const BYTE* p = nullptr;
        // The byte read only runs once the length has been read. A length beyond the remaining
        // bytes fails inside Bytes, before any string is allocated.
        if (!in.Uint(len) || !in.Bytes(len, p))
            return Fail(pstrError, "batch ends inside a VT_BSTR cell");
        BSTR text = SysAllocStringLen(reinterpret_cast<const char*>(p), len);
        if (!text)
            return Fail(pstrError, "out of memory");
        cell.vt = VT_BSTR;
        cell.bstrVal = text;
        return true;
    }
    default:
        return Fail(pstrError, "batch holds a cell type other than EMPTY, I2, I4, R8, BSTR");
    }
}

SAFEARRAY* Reject(std::string* pstrError, const char* why) {
    Fail(pstrError, why);
    return nullptr;
}

} // namespace

HRESULT PackBatch(const SAFEARRAY* psa, std::vector<BYTE>& out) {
    out.clear();
    // The first bound is the column count and the second is the row count.
    if (!psa || psa->cDims != 2 || psa->vt != VT_VARIANT ||
        psa->rgsabound[0].cElements != VEK_BATCH_COLUMNS)
        return E_INVALIDARG;
    const ULONG rows = psa->rgsabound[1].cElements;
    if (rows == 0 || rows > VEK_BATCH_MAX_ROWS || !psa->pvData)
        return E_INVALIDARG;

    // Size first, then write in place: a batch is packed twice per row of a refresh pass.
    const ULONG cells = rows * VEK_BATCH_COLUMNS;
    // The 12 bytes are the header: 4 magic bytes, the u32 row count and the u32 column count. One
    // row of six VT_I4 cells packs to 12 + 6 × 5 = 42 bytes.
    size_t size = 12;
    for (ULONG i = 0; i < cells; ++i) {
        // Cells are stored contiguously with the column varying fastest, so cell i is column i % 6
        // of row i / 6. This is the row-by-row order of the packed form.
        const VARIANT& cell = psa->pvData[i];
        switch (cell.vt) {
        case VT_EMPTY:
            size += 1;
            break;
        case VT_I2:
            size += 3;
            break;
        case VT_I4:
            size += 5;
            break;
        case VT_R8:
            size += 9;
            break;
        case VT_BSTR:
            // The 5 bytes are the type byte plus the u32 length; the string's bytes follow.
            size += 5 + SysStringLen(cell.bstrVal);
            break;
        default:
            return E_INVALIDARG;
        }
    }
    out.resize(size);
    BYTE* p = out.data();
    auto put = [&p](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            *p++ = static_cast<BYTE>(v >> (8 * i));
    };
    std::memcpy(p, VEK_BATCH_MAGIC, 4);
    p += 4;
    put(rows, 4);
    put(VEK_BATCH_COLUMNS, 4);
    for (ULONG i = 0; i < cells; ++i) {
        const VARIANT& cell = psa->pvData[i];
        *p++ = static_cast<BYTE>(cell.vt);
        switch (cell.vt) {
        case VT_I2:
            put(static_cast<std::uint16_t>(cell.iVal), 2);
            break;
        case VT_I4:
            put(static_cast<std::uint32_t>(cell.lVal), 4);
            break;
        case VT_R8:
            put(std::bit_cast<std::uint64_t>(cell.dblVal), 8);
            break;
        case VT_BSTR: {
            const UINT len = SysStringLen(cell.bstrVal);
            put(len, 4);
            // When the length is zero, nothing is copied.
            if (len)
                std::memcpy(p, cell.bstrVal, len);
            p += len;
            break;
        }
        default:
            break;
        }
    }
    return S_OK;
}

SAFEARRAY* UnpackBatch(const BYTE* pData, size_t cbData, std::string* pstrError) {
    // A null pointer with a zero length passes this check and is then refused as shorter than the
    // header.
    if (!pData && cbData)
        return Reject(pstrError, "no data");
    if (cbData > VEK_BATCH_MAX_BYTES)
        return Reject(pstrError, "batch larger than 4 MB");
    CReader in(pData, cbData);
    const BYTE* magic = nullptr;
    std::uint32_t rows = 0, cols = 0;
    if (!in.Bytes(4, magic) || !in.Uint(rows) || !in.Uint(cols))
        return Reject(pstrError, "batch shorter than its header");
    if (std::memcmp(magic, VEK_BATCH_MAGIC, 4) != 0)
        return Reject(pstrError, "batch does not start with VKB1");
    if (cols != VEK_BATCH_COLUMNS)
        return Reject(pstrError, "batch column count is not 6");
    if (rows == 0 || rows > VEK_BATCH_MAX_ROWS)
        return Reject(pstrError, "batch row count out of range");
    // Every cell takes at least its type byte: a count the buffer cannot hold is refused
    // before anything is allocated for it.
    if (static_cast<size_t>(rows) * VEK_BATCH_COLUMNS > in.Remaining())
        return Reject(pstrError, "batch shorter than its row count");

    // Columns come first here, as in PackBatch, so cell i lands where the packed order puts it.
    SAFEARRAYBOUND bounds[2] = {{VEK_BATCH_COLUMNS, 0}, {rows, 0}};
    SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 2, bounds);
    if (!psa)
        return Reject(pstrError, "out of memory");
    const ULONG cells = rows * VEK_BATCH_COLUMNS;
    for (ULONG i = 0; i < cells; ++i) {
        // ReadCell has already recorded the reason.
        if (!ReadCell(in, psa->pvData[i], pstrError)) {
            SafeArrayDestroy(psa);
            return nullptr;
        }
    }
    // Trailing bytes are refused, so a buffer is accepted only if it holds the batch and nothing
    // else.
    if (in.Remaining() != 0) {
        SafeArrayDestroy(psa);
        return Reject(pstrError, "bytes left over after the last cell");
    }
    return psa;
}
