// One portfolio's rows, keyed by row id, with its fifteen totals and its any-alert flag.
// One lock per row set serialises the worker's totals pass against every single operation
// the user interface makes on the rows or the totals.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

class CPalData;
class CPalDataOptionsHolder;
class COXParserElement;
struct CRowInfo;
class CVEKEngineDriver;

class CPalGridData {
public:
    CPalGridData() = default;
    ~CPalGridData();
    CPalGridData(const CPalGridData&) = delete;
    CPalGridData& operator=(const CPalGridData&) = delete;

    void SetId(std::uint32_t nId) { m_nId = nId; }
    std::uint32_t GetId() const { return m_nId; }
    // The options the rows made from now on read; none: the options' defaults. The holder
    // outlives the row set.
    void SetOptions(const CPalDataOptionsHolder* pOptions) { m_pOptions = pOptions; }

    // Creates a row (from its "Data" element when given, else with the symbol), keys it
    // under the link's row id and stores it into the link. Takes the lock.
    CPalData* AddRow(CRowInfo* pRowInfo, const std::string& strSymbol, COXParserElement* pElement);

    // The totals pass: drops rows marked deleted, recalculates the others (asking the engine
    // link when given one), sums them and stores the any-alert flag. With an engine the lock is
    // let go while it answers, a few rows at a time, so the user interface waits for a few
    // rows' own work at most; once stop says true the rows not yet asked about keep what they
    // show. The totals are summed and stored under one taking of the lock. True when the
    // any-alert flag changed: the caller tells the view.
    bool CalculateTotals(CVEKEngineDriver* pEngine, const std::function<bool()>& stop = {});

    // The lock, for the user interface's single operations on rows and totals. It may be
    // taken again by the thread that holds it.
    std::unique_lock<std::recursive_mutex> Lock() const {
        return std::unique_lock<std::recursive_mutex>(m_Lock);
    }

    std::size_t GetRowCount() const { return m_mapRows.size(); }

    std::unordered_map<std::uint32_t, CPalData*> m_mapRows;
    double m_dTotalCost = 0.0;
    double m_dTotalValue = 0.0;
    double m_dTotalGain = 0.0;
    double m_dTotalGainPercent = 0.0;
    double m_dSoldCost = 0.0;
    double m_dSoldValue = 0.0;
    double m_dSoldGain = 0.0;
    double m_dSoldGainPercent = 0.0;
    double m_dRealizedValue = 0.0;
    double m_dRealizedGain = 0.0;
    double m_dRealizedGainPercent = 0.0;
    double m_dUnsoldCost = 0.0;
    double m_dUnsoldValue = 0.0;
    double m_dUnsoldGain = 0.0;
    double m_dUnsoldGainPercent = 0.0;
    bool m_bAnyAlert = false;
    std::uint32_t m_nId = 0;

private:
    void DropDeletedRows();
    // Asks the engine for the rows there are now, in turns; called and left with the lock
    // held.
    void RefreshRows(CVEKEngineDriver& engine, const std::function<bool()>& stop,
                     std::unique_lock<std::recursive_mutex>& lock);

    mutable std::recursive_mutex m_Lock;
    const CPalDataOptionsHolder* m_pOptions = nullptr;
};
