// One portfolio row: the user's inputs for one position, its quote record and the historic
// values the engine supplied, and everything worked out from them. A row is only used under
// the lock of the row set that owns it.
#pragma once

#include <memory>
#include <string>

class CFieldCatalog;
class CBaseQuote;
class CPalDataThread;
class COXParserElement;

class CPalData {
public:
    CPalData();
    ~CPalData();
    CPalData(const CPalData&) = delete;
    CPalData& operator=(const CPalData&) = delete;

    // Setters store the value and recalculate the row without the engine.
    void SetSymbol(const std::string& strSymbol);
    void SetSource(const std::string& strSource);
    void SetQuantity(float fQuantity);
    void SetCustomText1(const std::string& strText);
    void SetCustomValue1(double dValue);
    // Short when the text is exactly "1".
    void SetShort(const std::string& strShort);
    void SetAlertHigh(double dValue);
    void SetAlertLow(double dValue);
    void SetAlertTrailingStop(double dValue);
    void SetHistoricSymbol(const std::string& strSymbol);
    void SetHistoricSource(const std::string& strSource);
    void SetPrice(double dValue);
    void SetFees(double dValue);
    void SetSellFees(double dValue);
    // Negative dates are stored as 0.
    void SetDate(double dDate);
    void SetSellPrice(double dValue);
    void SetSellDate(double dDate);

    // The whole calculation; with the worker thread the fetch asks the engine first.
    // True when anything that counts as a change happened.
    bool Recalculate(CPalDataThread* pThread);
    // Makes sure the quote record matches the source; with a thread also asks the engine.
    void FetchData(CPalDataThread* pThread);
    // False for a sold row; otherwise whether any alert is hit.
    bool HasAlert() const;
    bool GetAndClearChanged();
    void MarkDeleted() { m_bDeleted = true; }

    // The row's "Data" element, appended to the parent.
    bool SaveToXml(COXParserElement* pParent) const;
    // Fills a new row from its "Data" element, then recalculates it without the engine.
    void LoadFromXml(const std::string& strSymbol, COXParserElement* pElement);
    static std::string ReadAttribute(const char* pszName, COXParserElement* pElement);
    static double ReadAttributeNumber(const char* pszName, COXParserElement* pElement);

    const CBaseQuote* GetQuote() const { return m_pQuote.get(); }
    const CFieldCatalog* GetFieldTable() const { return m_pFieldTable; }

    bool m_bFetchChanged = false;
    // Read-only and the same for every row: one catalogue serves them all.
    const CFieldCatalog* m_pFieldTable;
    std::unique_ptr<CBaseQuote> m_pQuote;
    bool m_bDeleted = false;
    bool m_bChanged = false;
    std::string m_strSymbol;
    std::string m_strSource;
    double m_dDate = 0.0;
    double m_dPrice = 0.0;
    float m_fQuantity = 0.0f;
    double m_dFees = 0.0;
    double m_dCost = 0.0;
    double m_dValue = 0.0;
    double m_dGain = 0.0;
    double m_dGainPercent = 0.0;
    double m_dSellDate = 0.0;
    double m_dSellPrice = 0.0;
    double m_dRealizedValue = 0.0;
    double m_dSellFees = 0.0;
    double m_dRealizedGain = 0.0;
    double m_dRealizedPercent = 0.0;
    double m_dHighestClose = 0.0;
    double m_dLastClose = 0.0;
    double m_dTrailingDrawdown = 0.0;
    int m_nTickDirection = 0; // 0 none yet, 1 down, 2 up
    std::string m_strCustomText1;
    double m_dCustomValue1 = 0.0;
    bool m_bShort = false;
    double m_dLowestClose = 0.0;
    double m_dHighestHigh = 0.0;
    double m_dLowestLow = 0.0;
    double m_dHighestHighDate = 0.0;
    double m_dLowestLowDate = 0.0;
    double m_dHighestCloseDate = 0.0;
    double m_dLowestCloseDate = 0.0;
    double m_dHighestVolume = 0.0;
    double m_dHighestVolumeDate = 0.0;
    double m_dLowestVolume = 0.0;
    double m_dLowestVolumeDate = 0.0;
    double m_dAlertHigh = 0.0;
    double m_dAlertLow = 0.0;
    double m_dAlertTrailingStop = 0.0;
    bool m_bAlertHighHit = false;
    bool m_bAlertLowHit = false;
    bool m_bAlertTrailingStopHit = false;
    std::string m_strHistoricSymbol;
    std::string m_strHistoricSource;

private:
    // The engine half of the fetch: live and historic requests through the worker's link.
    void FetchFromEngine(CPalDataThread* pThread, const std::string& strSource,
                         const std::string& strHistSource, double dPreviousLast);
    void ClearLastUpdate();
    bool IsSold() const { return m_dSellDate > 0; }
};
