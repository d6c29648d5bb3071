// The quote record of a portfolio row: one row of variants whose columns stand for field
// ids by a fixed map; how many columns a record has depends on its source's code.
#pragma once

#include "platform/ole/OleTypes.h"

#include <string>

class CFieldCatalog;
class CEngineRequestBatch;

class CBaseQuote {
public:
    CBaseQuote() = default;
    virtual ~CBaseQuote();
    CBaseQuote(const CBaseQuote&) = delete;
    CBaseQuote& operator=(const CBaseQuote&) = delete;

    // The catalogue that tells text fields from numbers; not owned.
    void SetFieldTable(const CFieldCatalog* pFieldTable) { m_pFieldTable = pFieldTable; }
    const CFieldCatalog* GetFieldTable() const { return m_pFieldTable; }
    // Creates the row for the symbol and source code; called once, on a new record.
    virtual void Init(const std::string& strSymbol, const std::string& strCode);

    // "" or 0.0 for an id without a column here, or a column of another type.
    std::string GetString(int nFieldId) const;
    double GetDouble(int nFieldId) const;
    // Ignored for an id without a column here.
    void SetString(int nFieldId, const std::string& strText);
    void SetDouble(int nFieldId, double dValue);

    // Takes every column from 3 on from the answered live batch; true when any changed.
    bool Refresh(const CEngineRequestBatch& batch);

    // N from the count cell; -1 without a row.
    int GetColumnCount() const;
    void SetColumnCount(int nCount);

    static int ColumnFromFieldId(int nFieldId);
    static int FieldIdFromColumn(int nColumn);
    static constexpr int MAX_COLUMNS = 101;

protected:
    SAFEARRAY* m_psaRow = nullptr;
    const CFieldCatalog* m_pFieldTable = nullptr;

private:
    VARIANT* Cell(int nColumn) const;
    VARIANT* FieldCell(int nFieldId) const;
    void PutCell(int nColumn, VARTYPE vt, const std::string* pText, long nValue, double dValue);
    void UpdateString(int nFieldId, const std::string& strText, bool& bChanged);
};

// The record class portfolio rows create. The "2" is the system's own name for this second,
// derived record class; it adds nothing to CBaseQuote here.
class CBaseQuote2 : public CBaseQuote {
public:
    CBaseQuote2() = default;
    ~CBaseQuote2() override = default;
};

// A contract of the Interactive Brokers source: SYMBOL[EXCHANGE,TYPE,CURRENCY].
class CIBContract {
public:
    static CIBContract Parse(const std::string& strText);

    std::string GetSymbol() const { return m_strSymbol; }
    std::string GetFullText() const { return m_strFullText; }
    std::string GetExchange() const { return m_strExchange; }
    std::string GetSecurityType() const { return m_strSecurityType; }
    std::string GetCurrency() const { return m_strCurrency; }
    // Trims and upper-cases the five parts.
    void Normalize();

private:
    std::string m_strSymbol;
    std::string m_strFullText;
    std::string m_strCurrency = "USD";
    std::string m_strExchange = "SMART";
    std::string m_strSecurityType = "STK";
};
