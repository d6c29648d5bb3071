// The packed form of a request batch, as it travels over the bus in both directions.
// All integers little-endian: "VKB1", u32 row count, u32 column count (always 6), then every
// cell row by row, the header row first. A cell is its VT code in one byte followed by its
// payload: VT_EMPTY none, VT_I2 i16, VT_I4 i32, VT_R8 f64, VT_BSTR u32 length and the bytes.
#pragma once

#include "platform/ole/OleTypes.h"

#include <cstddef>
#include <string>
#include <vector>

constexpr char VEK_BATCH_MAGIC[4] = {'V', 'K', 'B', '1'};
constexpr ULONG VEK_BATCH_COLUMNS = 6;
// Real batches hold about a hundred rows; anything far beyond is not a batch.
constexpr ULONG VEK_BATCH_MAX_ROWS = 65536;
// Real batches are a few KB; a larger buffer is refused before anything is unpacked, so
// that no client can make the engine hold many copies of a huge one.
constexpr size_t VEK_BATCH_MAX_BYTES = 4u << 20;

// Packs a two-dimensional VT_VARIANT array whose first dimension has 6 elements (the
// columns) and whose second holds the rows. Returns S_OK, or E_INVALIDARG (out emptied)
// for anything else, including a cell of a type the packed form does not carry.
HRESULT PackBatch(const SAFEARRAY* psa, std::vector<BYTE>& out);

// Reads a packed batch into a new 6 x rows array with lower bounds 0, owned by the caller.
// Any flaw, or a buffer over VEK_BATCH_MAX_BYTES, rejects the whole buffer: nullptr, and *pstrError
// (when given) says why.
SAFEARRAY* UnpackBatch(const BYTE* pData, size_t cbData, std::string* pstrError = nullptr);
