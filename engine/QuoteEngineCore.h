// The stand-in engine's request handling, free of any transport: answers the requests of a
// batch from the data folder. The D-Bus service calls it; tests and the fuzzer call it
// directly.
//
// A batch is the 6-column array of the engine link: header row (kind VT_I4, symbol VT_BSTR,
// source VT_BSTR, status VT_I2), then one row per request (field id, result, p1..p4).
// Answers go into the result cells as VT_R8 (numbers, OLE dates) or VT_BSTR (texts); a
// request that cannot be served keeps its cell as it came.
//
//   kind 2 (live quote): every quote field that the live file and the history give, with
//     p1..p4 all 0.
//   kind 3 (historic): 300..307 with p1 = -1 (the last session: close, open, high, low,
//     volume, date, change, change %); 321, 322, 334..339, 344..347 over the sessions from
//     day p1 to day p2 (OLE dates, whole days; p2 = 0: to the last session), p3 = p4 = 0.
#pragma once

#include "QuoteStore.h"

#include <mutex>
#include <random>

constexpr int REQUEST_KIND_QUOTE = 2;
constexpr int REQUEST_KIND_HISTORIC = 3;

class CQuoteEngineCore {
public:
    explicit CQuoteEngineCore(std::string strDataDir, EngineWarningSink warn = {});

    // Answers in place; returns the number of answers written. Never fails: what it cannot
    // read is left unanswered.
    int AnswerBatch(SAFEARRAY* psa);

    // The whole round of one D-Bus request: unpack, answer, pack. False (and why) when
    // the bytes are not a well-formed batch. Safe to call from several threads at once,
    // beside the simulation.
    bool AnswerPacked(const BYTE* pData, size_t cbData, std::vector<BYTE>& reply,
                      std::string& strWhy);

    // Moves every live last price one step of a random walk that stays within 10 % of the
    // previous close, as a trading day would. True when any price moved.
    bool SimulateStep(std::mt19937& rng, DATE dtNow);

    // Whether packed bytes start a batch of more than nRows rows or are more than cbBytes
    // long (but within VEK_BATCH_MAX_BYTES, beyond which a batch is refused unread): such a
    // batch, of any kind, may take long to answer and its answer long to send, so the
    // service answers it aside.
    static bool IsLargeBatch(const BYTE* pData, size_t cbData, ULONG nRows, size_t cbBytes);

    CQuoteStore& GetStore() { return m_store; }

private:
    struct CSimulated {
        double dLast, dHigh, dLow, dVolume;
        DATE dtTime;
    };

    int AnswerLive(SAFEARRAY* psa, ULONG nRows, const std::string& strSymbol,
                   const std::string& strSource);
    int AnswerHistoric(SAFEARRAY* psa, ULONG nRows, const std::string& strSymbol,
                       const std::string& strSource);
    void SyncSimulation(const CLiveFile& live);

    CQuoteStore m_store;
    std::mutex m_simulationMutex;                  // over the two below
    std::map<std::string, CSimulated> m_simulated; // by symbol, over the live file
    unsigned m_nSimulatedGeneration = 0;
};

// The current local time as an OLE date.
DATE EngineNow();
