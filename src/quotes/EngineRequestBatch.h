// The request table handed to the quote engine and read back: a header row saying what is
// asked about (a live quote or historic values of one symbol from one source) and one row
// per requested value, each found again by its key "id|p1|p2|p3|p4".
#pragma once

#include "platform/ole/OleTypes.h"

#include <string>
#include <vector>

constexpr int REQUEST_QUOTE = 2;
constexpr int REQUEST_HISTORIC = 3;

// Columns of a request row.
constexpr int BATCH_COLUMNS = 6;

class CEngineRequestBatch {
public:
    CEngineRequestBatch(int nKind, const std::string& strSymbol, const std::string& strSource);
    ~CEngineRequestBatch();
    CEngineRequestBatch(const CEngineRequestBatch&) = delete;
    CEngineRequestBatch& operator=(const CEngineRequestBatch&) = delete;

    // Adds one request unless its key is already there; grows the array by 10 rows when only
    // one free row is left (checked on every call).
    void AddRequest(int nFieldId, int p1, int p2, int p3, int p4);
    // The 96 quote fields with four zero parameters.
    void AddFullQuoteSet();
    // The header's status cell, as VT_I2.
    void SetStatus(short nStatus);

    // VT_R8 as is, VT_I4 converted; anything else (no such request, no answer) 0.0.
    double GetDoubleResult(int nFieldId, int p1, int p2, int p3, int p4) const;
    // Whether the engine answered the request with a finite number: VT_R8, or VT_I4 other than
    // the 0 a request starts with. What GetDoubleResult reads as 0 is then a true 0.
    bool HasNumberResult(int nFieldId, int p1, int p2, int p3, int p4) const;
    // The text answer of the request (id, 0, 0, 0, 0); "" for anything but VT_BSTR.
    std::string GetStringResult(int nFieldId) const;
    // A copy of the result cell under the key (the caller clears it); VT_EMPTY when the key
    // is not in the batch.
    VARIANT GetResult(const std::string& strKey) const;

    static std::string MakeKey(int nFieldId, int p1, int p2, int p3, int p4);

    // The engine reads the batch in place and may put a new array in its place.
    SAFEARRAY*& BatchArray() { return m_psaBatch; }
    int GetCapacity() const { return m_nCapacity; }
    int GetNextRow() const { return m_nNextRow; }

private:
    struct Key {
        int id, p1, p2, p3, p4;
        bool operator==(const Key&) const = default;
    };
    struct Slot {
        Key key;
        long row; // 0: free
    };

    void SetHeader(const std::string& strSymbol, const std::string& strSource);
    void PutCell(int nColumn, long nRow, VARTYPE vt, long nValue, double dValue = 0.0,
                 const std::string* pText = nullptr);
    long FindRow(const Key& key) const;
    void InsertKey(const Key& key, long row);
    const VARIANT* ResultCell(const Key& key) const;

    int m_nCapacity;
    int m_nNextRow;
    // Open-addressing table from key to row; sized for about a hundred keys.
    std::vector<Slot> m_mapKeyToRow;
    int m_nKeys = 0;
    SAFEARRAY* m_psaBatch;
};
