/*
 * Builds one engine request as a SAFEARRAY of VARIANTs: row 0 is a header with kind, symbol,
 * source and status in columns 0 to 3, and each later row is one request of six cells, the field
 * id, its result and four parameters. AddRequest appends rows, growing the array by 10 rows as
 * needed, and records each key in an open-addressing table so a repeated request is dropped and
 * results can be found by key. The engine fills column 1, which the Get and Has methods read back.
 */
#include "quotes/EngineRequestBatch.h"

#include "quotes/TextHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLiveCapacity = 101;
constexpr int kHistoricCapacity = 23;
constexpr int kGrowth = 10;

size_t HashKey(int id, int p1, int p2, int p3, int p4) {
    size_t h = static_cast<size_t>(static_cast<unsigned>(id)) * 0x9E3779B1u;
    for (int p : {p1, p2, p3, p4})
        h = (h ^ static_cast<unsigned>(p)) * 0x85EBCA77u + (h >> 13);
    return h;
}

} // namespace

// A quote batch starts with 101 rows and the full quote set, any other kind with 23 rows and none;
// rows start at 1 after the header, which lets row 0 mark an empty slot in the 256-slot table, a
// power of two for the probing mask.
CEngineRequestBatch::CEngineRequestBatch(int nKind, const std::string& strSymbol,
                                         const std::string& strSource)
    : m_nCapacity(nKind == REQUEST_QUOTE ? kLiveCapacity : kHistoricCapacity), m_nNextRow(1),
      m_mapKeyToRow(256, Slot{{0, 0, 0, 0, 0}, 0}) {
    SAFEARRAYBOUND bounds[2] = {{BATCH_COLUMNS, 0}, {static_cast<ULONG>(m_nCapacity), 0}};
    m_psaBatch = SafeArrayCreate(VT_VARIANT, 2, bounds);
    PutCell(0, 0, VT_I4, nKind);
    SetHeader(strSymbol, strSource);
    if (nKind == REQUEST_QUOTE)
        AddFullQuoteSet();
}

CEngineRequestBatch::~CEngineRequestBatch() {
    SafeArrayDestroy(m_psaBatch);
}

// E.g. "112|0|0|0|0"; five ints of at most 11 characters plus four bars need 59, within the
// 64-byte buffer.
std::string CEngineRequestBatch::MakeKey(int nFieldId, int p1, int p2, int p3, int p4) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%d|%d|%d|%d|%d", nFieldId, p1, p2, p3, p4);
    return std::string(buf, static_cast<size_t>(n));
}

void CEngineRequestBatch::SetHeader(const std::string& strSymbol, const std::string& strSource) {
    const std::string symbol = TrimUpper(strSymbol);
    const std::string source = TrimUpper(strSource);
    PutCell(1, 0, VT_BSTR, 0, 0.0, &symbol);
    PutCell(2, 0, VT_BSTR, 0, 0.0, &source);
    PutCell(3, 0, VT_I2, 0);
}

void CEngineRequestBatch::SetStatus(short nStatus) {
    PutCell(3, 0, VT_I2, nStatus);
}

// An unhandled type leaves the cell VT_EMPTY; a VT_BSTR without text becomes an empty string.
void CEngineRequestBatch::PutCell(int nColumn, long nRow, VARTYPE vt, long nValue, double dValue,
                                  const std::string* pText) {
    if (!m_psaBatch)
        return;
    LONG index[2] = {nColumn, static_cast<LONG>(nRow)};
    void* cell = nullptr;
    if (FAILED(SafeArrayPtrOfIndex(m_psaBatch, index, &cell)))
        return;
    auto* v = static_cast<VARIANT*>(cell);
    VariantClear(v);
    v->vt = vt;
    switch (vt) {
    case VT_I2:
        v->iVal = static_cast<SHORT>(nValue);
        break;
    case VT_I4:
        v->lVal = static_cast<LONG>(nValue);
        break;
    case VT_R8:
        v->dblVal = dValue;
        break;
    case VT_BSTR:
        v->bstrVal = SysAllocStringLen(pText ? pText->data() : "",
                                       pText ? static_cast<UINT>(pText->size()) : 0);
        break;
    default:
        v->vt = VT_EMPTY;
        break;
    }
}

// Linear probing: an empty slot ends the search with 0, never a request row, and the table is kept
// at most half full so one is always reached.
long CEngineRequestBatch::FindRow(const Key& key) const {
    const size_t mask = m_mapKeyToRow.size() - 1;
    for (size_t i = HashKey(key.id, key.p1, key.p2, key.p3, key.p4) & mask;; i = (i + 1) & mask) {
        const Slot& s = m_mapKeyToRow[i];
        if (s.row == 0)
            return 0;
        if (s.key == key)
            return s.row;
    }
}

void CEngineRequestBatch::InsertKey(const Key& key, long row) {
    // With 256 slots the 129th key doubles the table to 512 first; every old key is re-inserted
    // and m_nKeys recounted.
    if ((m_nKeys + 1) * 2 > static_cast<int>(m_mapKeyToRow.size())) {
        std::vector<Slot> old(m_mapKeyToRow.size() * 2, Slot{{0, 0, 0, 0, 0}, 0});
        old.swap(m_mapKeyToRow);
        m_nKeys = 0;
        for (const Slot& s : old)
            if (s.row)
                InsertKey(s.key, s.row);
    }
    const size_t mask = m_mapKeyToRow.size() - 1;
    size_t i = HashKey(key.id, key.p1, key.p2, key.p3, key.p4) & mask;
    while (m_mapKeyToRow[i].row != 0)
        i = (i + 1) & mask;
    m_mapKeyToRow[i] = Slot{key, row};
    ++m_nKeys;
}

void CEngineRequestBatch::AddRequest(int nFieldId, int p1, int p2, int p3, int p4) {
    // Grows before the duplicate check when the next row is the last: a quote batch of 101 rows
    // becomes 111 as row 100 is added.
    if (m_nNextRow == m_nCapacity - 1) {
        m_nCapacity += kGrowth;
        if (m_psaBatch) {
            SAFEARRAYBOUND rows{static_cast<ULONG>(m_nCapacity), 0};
            SafeArrayRedim(m_psaBatch, &rows);
        }
    }
    const Key key{nFieldId, p1, p2, p3, p4};
    if (FindRow(key))
        return;
    const long row = m_nNextRow++;
    InsertKey(key, row);
    if (!m_psaBatch)
        return;
    // The six cells of a row are adjacent, and a new row's cells are still empty.
    LONG index[2] = {0, static_cast<LONG>(row)};
    void* first = nullptr;
    if (FAILED(SafeArrayPtrOfIndex(m_psaBatch, index, &first)))
        return;
    auto* cells = static_cast<VARIANT*>(first);
    // The result cell starts as VT_I4 0, which is why HasNumberResult reads an integer 0 as no
    // answer.
    const int values[BATCH_COLUMNS] = {nFieldId, 0, p1, p2, p3, p4};
    for (int c = 0; c < BATCH_COLUMNS; ++c) {
        VariantClear(&cells[c]);
        cells[c].vt = VT_I4;
        cells[c].lVal = values[c];
    }
}

// Ids 100 to 197 except 136 and 137, 96 rows, so the quote batch stays below its first growth at
// row 100.
void CEngineRequestBatch::AddFullQuoteSet() {
    auto range = [this](int first, int last) {
        for (int id = first; id <= last; ++id)
            AddRequest(id, 0, 0, 0, 0);
    };
    range(100, 105);
    range(107, 113);
    range(106, 106);
    range(114, 118);
    range(120, 120);
    range(119, 119);
    range(121, 135);
    range(138, 197);
}

const VARIANT* CEngineRequestBatch::ResultCell(const Key& key) const {
    const long row = FindRow(key);
    if (!row || !m_psaBatch)
        return nullptr;
    LONG index[2] = {1, static_cast<LONG>(row)};
    void* cell = nullptr;
    if (FAILED(SafeArrayPtrOfIndex(m_psaBatch, index, &cell)))
        return nullptr;
    return static_cast<const VARIANT*>(cell);
}

// A missing or unanswered request reads 0.0; HasNumberResult tells a real 0 from no answer.
double CEngineRequestBatch::GetDoubleResult(int nFieldId, int p1, int p2, int p3, int p4) const {
    const VARIANT* v = ResultCell(Key{nFieldId, p1, p2, p3, p4});
    if (!v)
        return 0.0;
    if (v->vt == VT_R8)
        return v->dblVal;
    if (v->vt == VT_I4)
        return static_cast<double>(v->lVal);
    return 0.0;
}

bool CEngineRequestBatch::HasNumberResult(int nFieldId, int p1, int p2, int p3, int p4) const {
    const VARIANT* v = ResultCell(Key{nFieldId, p1, p2, p3, p4});
    if (!v)
        return false;
    if (v->vt == VT_R8)
        return std::isfinite(v->dblVal);
    return v->vt == VT_I4 && v->lVal != 0;
}

std::string CEngineRequestBatch::GetStringResult(int nFieldId) const {
    const VARIANT* v = ResultCell(Key{nFieldId, 0, 0, 0, 0});
    if (!v || v->vt != VT_BSTR)
        return std::string();
    return BstrToString(v->bstrVal);
}

// Returns a VariantCopy of the result, which the caller must clear; a malformed or unknown key
// gives VT_EMPTY.
VARIANT CEngineRequestBatch::GetResult(const std::string& strKey) const {
    VARIANT out;
    VariantInit(&out);
    int k[5];
    const char* p = strKey.c_str();
    for (int i = 0; i < 5; ++i) {
        char* end = nullptr;
        // strtol accepts leading spaces, a plus sign and leading zeros, so " 112|0|0|0|0" parses
        // here; the rebuilt-key comparison below refuses it and trailing text.
        long value = std::strtol(p, &end, 10);
        if (end == p || value < INT32_MIN || value > INT32_MAX)
            return out;
        k[i] = static_cast<int>(value);
        p = end;
        if (i < 4) {
            if (*p != '|')
                return out;
            ++p;
        }
    }
    // Only the canonical form of a key names a request.
    if (*p || MakeKey(k[0], k[1], k[2], k[3], k[4]) != strKey)
        return out;
    if (const VARIANT* v = ResultCell(Key{k[0], k[1], k[2], k[3], k[4]}))
        VariantCopy(&out, v);
    return out;
}
