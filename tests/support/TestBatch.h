// A request batch as the engine link builds it (header row, one row per request, empty
// rows after), for tests and benchmarks of the engine transport and the stand-in engine.
#pragma once

#include "platform/ole/OleTypes.h"

#include <cmath>
#include <optional>
#include <string>

namespace testsupport {

class CTestBatch {
public:
    CTestBatch(int nKind, const char* pszSymbol, const char* pszSource, ULONG nCapacity = 23) {
        SAFEARRAYBOUND bounds[2] = {{6, 0}, {nCapacity, 0}};
        m_psa = SafeArrayCreate(VT_VARIANT, 2, bounds);
        Cell(0, 0).vt = VT_I4;
        Cell(0, 0).lVal = nKind;
        SetText(Cell(1, 0), pszSymbol);
        SetText(Cell(2, 0), pszSource);
        Cell(3, 0).vt = VT_I2;
        Cell(3, 0).iVal = 0;
    }
    ~CTestBatch() { SafeArrayDestroy(m_psa); }
    CTestBatch(const CTestBatch&) = delete;
    CTestBatch& operator=(const CTestBatch&) = delete;

    // Writes the next row with the id in column 0, an integer 0 in the result column 1 and the
    // four parameters in columns 2 to 5. m_nNext must stay below Rows(), since nothing here checks
    // it.
    void Add(int nId, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0) {
        const int values[6] = {nId, 0, p1, p2, p3, p4};
        for (ULONG c = 0; c < 6; ++c) {
            Cell(c, m_nNext).vt = VT_I4;
            Cell(c, m_nNext).lVal = values[c];
        }
        ++m_nNext;
    }

    // The 96 quote fields in the order of a live batch.
    void AddFullQuoteSet() {
        auto range = [this](int from, int to) {
            for (int id = from; id <= to; ++id)
                Add(id);
        };
        range(100, 105);
        range(107, 113);
        Add(106);
        range(114, 118);
        Add(120);
        Add(119);
        range(121, 135);
        range(138, 197);
    }

    // The result cell of a request, or nullptr when the batch does not hold it.
    const VARIANT* Result(int nId, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0) const {
        // The key is compared with columns 0, 2, 3, 4 and 5; column 1 is the result and is
        // skipped.
        const int key[5] = {nId, p1, p2, p3, p4};
        for (ULONG row = 1; row < Rows(); ++row) {
            bool match = true;
            for (ULONG k = 0; k < 5 && match; ++k) {
                const VARIANT& v = Cell(k == 0 ? 0 : k + 1, row);
                // Rows never added hold no integer in column 0, so they never match. The first
                // matching row wins.
                match = v.vt == VT_I4 && v.lVal == key[k];
            }
            if (match)
                return &Cell(1, row);
        }
        return nullptr;
    }
    bool Answered(int nId, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0) const {
        const VARIANT* v = Result(nId, p1, p2, p3, p4);
        // A result still holding the integer 0 that Add put there counts as unanswered.
        return v && (v->vt == VT_R8 || v->vt == VT_BSTR);
    }
    std::optional<double> Number(int nId, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0) const {
        const VARIANT* v = Result(nId, p1, p2, p3, p4);
        if (v && v->vt == VT_R8)
            return v->dblVal;
        return std::nullopt;
    }
    std::optional<std::string> Text(int nId) const {
        const VARIANT* v = Result(nId);
        if (v && v->vt == VT_BSTR)
            return BstrToString(v->bstrVal);
        return std::nullopt;
    }
    int AnsweredCount() const {
        int n = 0;
        // Counts only rows whose result is now a double or a string.
        for (ULONG row = 1; row < Rows(); ++row)
            n += Cell(1, row).vt == VT_R8 || Cell(1, row).vt == VT_BSTR;
        return n;
    }

    // Returned by reference so a callee can replace the array; the destructor then destroys
    // whatever pointer this holds.
    SAFEARRAY*& Array() { return m_psa; }
    ULONG Rows() const { return m_psa->rgsabound[1].cElements; }
    // Elements lie row by row, six per row: cell (2, 3) is element 3 * 6 + 2 = 20.
    VARIANT& Cell(ULONG nCol, ULONG nRow) const { return m_psa->pvData[nRow * 6 + nCol]; }

private:
    static void SetText(VARIANT& v, const char* psz) {
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(psz);
    }

    SAFEARRAY* m_psa = nullptr;
    ULONG m_nNext = 1;
};

} // namespace testsupport
