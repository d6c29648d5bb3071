// One portfolio row: the user's inputs for one position, its quote record and the historic
// values the engine supplied, and everything worked out from them. A row is only used under
// the lock of the row set that owns it.
#pragma once

#include <memory>
#include <string>

class CFieldCatalog;
class CBaseQuote;
class COXParserElement;
class CEngineRequestBatch;
class CVEKEngineDriver;
class CPalDataOptionsHolder;
struct CPalDataOptions;

// What one row asks the engine in a refresh pass. The worker takes it from the row under the
// row set's lock, asks the engine without the lock (the user interface can meanwhile read,
// edit, delete and add rows), and hands the answers back under the lock; answers to a
// request the row no longer makes are dropped.
struct CPalDataRequest {
    CPalDataRequest();
    ~CPalDataRequest();
    CPalDataRequest(CPalDataRequest&&) noexcept;
    CPalDataRequest& operator=(CPalDataRequest&&) noexcept;

    // Whether both describe the same two requests.
    bool SameAs(const CPalDataRequest& other) const;
    // Builds the live and the historic batch and hands them to the engine in turn.
    void Ask(CVEKEngineDriver& engine);

    std::string m_strSymbol;     // the live request's symbol
    std::string m_strSource;     // the quote source name, the default one for an empty source
    std::string m_strHistSymbol; // the historic request's symbol
    std::string m_strHistSource; // the historic source name, likewise
    bool m_bRange = false;       // a purchase date: the holding-period values are asked too
    int m_nPurchase = 0;         // purchase and sell date in whole days
    int m_nSell = 0;
    std::unique_ptr<CEngineRequestBatch> m_pLive;
    std::unique_ptr<CEngineRequestBatch> m_pHist;
};

class CPalData {
public:
    // The row reads its options from the holder at every calculation; without one it uses the
    // options' defaults. The holder outlives the row.
    explicit CPalData(const CPalDataOptionsHolder* pOptions = nullptr);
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

    // The whole calculation; with an engine the fetch asks it first.
    // True when anything that counts as a change happened.
    bool Recalculate(CVEKEngineDriver* pEngine);
    // Makes sure the quote record matches the source; with an engine also asks it.
    void FetchData(CVEKEngineDriver* pEngine);
    // The worker's pass in two halves: the request the row makes now (false for a row
    // without a symbol, which asks nothing), and the whole calculation with the engine's
    // answers to it. Answers to another request than the row makes now are not taken: the
    // row is then recalculated without the engine.
    bool MakeRequest(CPalDataRequest& request) const;
    bool RecalculateWith(const CPalDataRequest& answered);
    // False for a sold row; otherwise whether any alert is hit.
    bool HasAlert() const;
    bool GetAndClearChanged();
    void MarkDeleted() { m_bDeleted = true; }

    // The row's "Data" element, appended to the parent.
    bool SaveToXml(COXParserElement* pParent) const;
    // Fills a new row from its "Data" element, then recalculates it without the engine.
    void LoadFromXml(const std::string& strSymbol, COXParserElement* pElement);
    // Takes every field the document keeps from the other row, as LoadFromXml takes them from
    // its element, then recalculates without the engine.
    void CopyFieldsFrom(const CPalData& other);
    // The symbol of a "Data" element, the key its row is read by (LoadFromXml's strSymbol).
    static std::string ReadSymbol(const COXParserElement* pElement);
    // The document's one attribute reader: the value of the attribute named so, in any case;
    // empty without the attribute or without an element.
    static std::string ReadAttribute(const char* pszName, const COXParserElement* pElement);
    // An attribute's number as the document writes it, or as a shown amount; 0 for neither.
    static double ReadAttributeNumber(const char* pszName, const COXParserElement* pElement);

    // The user's inputs; the setters above change them.
    const std::string& GetSymbol() const { return m_strSymbol; }
    const std::string& GetSource() const { return m_strSource; }
    double GetDate() const { return m_dDate; }
    double GetPrice() const { return m_dPrice; }
    float GetQuantity() const { return m_fQuantity; }
    double GetFees() const { return m_dFees; }
    double GetSellDate() const { return m_dSellDate; }
    double GetSellPrice() const { return m_dSellPrice; }
    double GetSellFees() const { return m_dSellFees; }
    double GetAlertHigh() const { return m_dAlertHigh; }
    double GetAlertLow() const { return m_dAlertLow; }
    double GetAlertTrailingStop() const { return m_dAlertTrailingStop; }
    const std::string& GetHistoricSymbol() const { return m_strHistoricSymbol; }
    const std::string& GetHistoricSource() const { return m_strHistoricSource; }
    const std::string& GetCustomText1() const { return m_strCustomText1; }
    double GetCustomValue1() const { return m_dCustomValue1; }
    bool IsShort() const { return m_bShort; }

    const CBaseQuote* GetQuote() const { return m_pQuote.get(); }
    const CFieldCatalog* GetFieldTable() const { return m_pFieldTable; }

    bool m_bFetchChanged = false;
    // The engine could not be reached at the row's last pass: its quote values are the last
    // ones the engine gave, none when m_bAnswered is false.
    bool m_bStale = false;
    // The engine answered the row at least once.
    bool m_bAnswered = false;
    // The engine's last answer to the row's live request held a last price, and its last
    // answer to the historic one a last close (kept while the engine cannot be reached). A
    // missing answer is not a price of 0: without a last price the quote values, the market
    // value and the gains are missing, and without a last close the historic values are.
    bool m_bHasPrice = false;
    bool m_bHasHistory = false;
    // False when the field's value rests on an answer the row does not have (above).
    bool HasAnswerFor(int nFieldId) const;
    // The worker's pass when the engine gave no answer: the row keeps what it has.
    bool RecalculateUnanswered();
    // Read-only and the same for every row: one catalogue serves them all.
    const CFieldCatalog* m_pFieldTable;
    std::unique_ptr<CBaseQuote> m_pQuote;
    bool m_bDeleted = false;
    bool m_bChanged = false;
    double m_dCost = 0.0;
    double m_dValue = 0.0;
    double m_dGain = 0.0;
    double m_dGainPercent = 0.0;
    double m_dRealizedValue = 0.0;
    double m_dRealizedGain = 0.0;
    double m_dRealizedPercent = 0.0;
    double m_dHighestClose = 0.0;
    double m_dLastClose = 0.0;
    double m_dTrailingDrawdown = 0.0;
    int m_nTickDirection = 0; // 0 none yet, 1 down, 2 up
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
    bool m_bAlertHighHit = false;
    bool m_bAlertLowHit = false;
    bool m_bAlertTrailingStopHit = false;

private:
    // The table reads and stores the inputs for the grid, the panes and the document.
    friend class CRowFieldTable;

    std::string m_strSymbol;
    std::string m_strSource;
    double m_dDate = 0.0;
    double m_dPrice = 0.0;
    float m_fQuantity = 0.0f;
    double m_dFees = 0.0;
    double m_dSellDate = 0.0;
    double m_dSellPrice = 0.0;
    double m_dSellFees = 0.0;
    double m_dAlertHigh = 0.0;
    double m_dAlertLow = 0.0;
    double m_dAlertTrailingStop = 0.0;
    std::string m_strHistoricSymbol;
    std::string m_strHistoricSource;
    std::string m_strCustomText1;
    double m_dCustomValue1 = 0.0;
    bool m_bShort = false;
    const CPalDataOptionsHolder* m_pOptions;

    std::shared_ptr<const CPalDataOptions> Options() const;
    bool MakeRequest(CPalDataRequest& request, const CPalDataOptions& options) const;
    // The quote record step of the fetch; returns the record's last price before the engine
    // is asked.
    double PrepareQuote(const std::string& strSource, const CPalDataOptions& options);
    // The engine half of the fetch: takes the answers of both requests into the row.
    void TakeAnswers(const CPalDataRequest& answered, double dPreviousLast);
    // Everything after the fetch.
    bool Calculate();
    void ClearLastUpdate();
    // The row has no answer of the engine any more.
    void ForgetAnswers();
    bool IsSold() const { return m_dSellDate > 0; }
};
