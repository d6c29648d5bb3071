// Helpers for tests that answer request batches as the engine would.
#pragma once

#include "quotes/EngineRequestBatch.h"

#include <string>

namespace testsupport {

inline VARIANT* Cell(CEngineRequestBatch& batch, int column, int row) {
    LONG index[2] = {column, row};
    void* cell = nullptr;
    if (FAILED(SafeArrayPtrOfIndex(batch.BatchArray(), index, &cell)))
        return nullptr;
    return static_cast<VARIANT*>(cell);
}

// Finds the row of a request by scanning column 0 and the parameters, as the engine does.
inline int RowOf(CEngineRequestBatch& batch, int id, int p1 = 0, int p2 = 0) {
    for (int row = 1; row < batch.GetNextRow(); ++row) {
        VARIANT* c0 = Cell(batch, 0, row);
        if (c0->vt == VT_I4 && c0->lVal == id && Cell(batch, 2, row)->lVal == p1 &&
            Cell(batch, 3, row)->lVal == p2)
            return row;
    }
    return -1;
}

inline void AnswerDouble(CEngineRequestBatch& batch, int id, double value, int p1 = 0, int p2 = 0) {
    VARIANT* v = Cell(batch, 1, RowOf(batch, id, p1, p2));
    VariantClear(v);
    v->vt = VT_R8;
    v->dblVal = value;
}

inline void AnswerI4(CEngineRequestBatch& batch, int id, long value, int p1 = 0, int p2 = 0) {
    VARIANT* v = Cell(batch, 1, RowOf(batch, id, p1, p2));
    VariantClear(v);
    v->vt = VT_I4;
    v->lVal = value;
}

inline void AnswerText(CEngineRequestBatch& batch, int id, const std::string& text) {
    VARIANT* v = Cell(batch, 1, RowOf(batch, id));
    VariantClear(v);
    v->vt = VT_BSTR;
    v->bstrVal = SysAllocString(text.c_str());
}

} // namespace testsupport
