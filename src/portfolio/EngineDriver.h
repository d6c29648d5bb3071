// The link to the quote engine: find or start it, check that it lives, register as a
// client, hand it request batches, and catch its notices on the user interface thread.
#pragma once

#include "platform/engine/EngineConnection.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CEngineRequestBatch;
class CEngineNoticeSubscriber;
class CWinThreadvekClient;

// The engine's three calls as the link makes them. The program's is the D-Bus connection;
// tests put an engine of their own behind it.
class IEngineDispatch {
public:
    virtual ~IEngineDispatch() = default;
    virtual HRESULT CheckEngine(double& dAlive, CEngineErrorInfo* pError) = 0;
    virtual HRESULT RegisterClient(const std::string& strClient, std::string& strText,
                                   double& dValue, SHORT& nResult, CEngineErrorInfo* pError) = 0;
    virtual HRESULT RequestData(SAFEARRAY** ppsaBatch, CEngineErrorInfo* pError) = 0;
};

// How the link reaches an engine: a running one, or one it starts. Also where its notices
// come from.
class IEngineLocator {
public:
    virtual ~IEngineLocator() = default;
    virtual HRESULT Find(std::unique_ptr<IEngineDispatch>& pDispatch) = 0;
    // CO_E_SERVER_EXEC_FAILURE means a process was started that did not take the engine's
    // place in time: it may still do so (Find then reaches it), or EndStartedEngine ends it.
    virtual HRESULT Create(std::unique_ptr<IEngineDispatch>& pDispatch) = 0;
    // Ends the engine process the last Create started and that never took its place.
    virtual void EndStartedEngine() {}
    // Starts delivering notice codes 0 to 4 on the user interface thread; null when notices
    // cannot be had. The returned object stops the delivery when destroyed.
    virtual std::unique_ptr<CEngineNoticeSubscriber>
    SubscribeNotices(std::function<void(int nCode)> onNotice) = 0;
};

// The program's locator: the engine on the session bus.
IEngineLocator& GetBusEngineLocator();
// Replaces the locator every link uses (tests); null restores the bus.
void SetEngineLocator(IEngineLocator* pLocator);

// Shows a message box for the worker and returns when the user closed it: the user interface
// services' box (platform/ui/UiServices.h), which the program hands to the user interface
// thread.
void ShowEngineMessageBox(const std::string& strText);

class CVEKEngineDriver {
public:
    CVEKEngineDriver() = default;
    virtual ~CVEKEngineDriver();
    CVEKEngineDriver(const CVEKEngineDriver&) = delete;
    CVEKEngineDriver& operator=(const CVEKEngineDriver&) = delete;

    // Finds or starts the engine, checks that it is alive and, for the first client,
    // installs the notice hook. False without an engine or when the liveness call says 0.
    // At most one engine process is started: once one was, the later attempts only look
    // for it, and it is ended when it never takes its place. An engine that could be neither
    // found nor started leaves the link lost: the worker's passes look for it again.
    bool Connect(CWinThreadvekClient* pOwner);
    void Disconnect();
    // Client registration; 0 without an engine or after an error.
    SHORT RegisterClient(const std::string& strClient, std::string* pText, double* pValue);
    // Hands the batch to the engine, which answers in place. Without an engine the batch
    // stays as built.
    void RequestData(CEngineRequestBatch& batch);

    bool IsConnected() const { return m_bConnected; }
    bool HasDispatch() const { return m_pDispatch != nullptr; }

    // Once a call times out or finds the engine gone, the link makes no more calls (each
    // would wait its full time-out): the rest of the pass gets what no engine gives. The worker
    // calls BeginPass before each pass; after a loss it looks for the engine again (find, else one
    // start), registers the client again and renews the notice hook, so a restarted engine serves
    // again. EndPass after each pass: an engine that served it has proved that it works.
    bool IsEngineLost() const { return m_bLost; }
    void BeginPass();
    void EndPass();
    // The engine answered this link at least once.
    bool HasBeenReached() const { return m_bReached; }

    // An engine program that fails at its start (or before it served a pass) is started again
    // only after a pause that grows with every such start; looking for a running engine costs
    // nothing and is done at every pass. Starts since the engine last served a pass:
    int GetUnprovenStarts() const { return m_nUnprovenStarts; }
    // Lost after two or more starts in a row that came to nothing.
    bool IsEngineFailing() const { return m_bLost && m_nUnprovenStarts >= 2; }
    // The pause after the last start before the next one may be made.
    DWORD GetRestartPauseMs() const { return RestartPauseMs(m_nUnprovenStarts); }
    // The pause after n starts that came to nothing: none before the first, then
    // FIRST_RESTART_PAUSE_MS, doubled with every further start up to LONGEST_RESTART_PAUSE_MS.
    static DWORD RestartPauseMs(int nUnprovenStarts);
    static constexpr DWORD FIRST_RESTART_PAUSE_MS = 3000;
    static constexpr DWORD LONGEST_RESTART_PAUSE_MS = 60000;
    // Milliseconds on a steady clock; tests set a clock of their own before the link is used.
    void SetClock(std::function<std::uint64_t()> fnNowMs) { m_fnNowMs = std::move(fnNowMs); }
    // Asks the engine whether it lives; a call that finds it gone marks it lost.
    bool IsAlive();

    // While deferring (a row set's pass), engine error boxes are collected instead of shown,
    // so that an engine failing every row shows its text once, not once per row;
    // ShowDeferredErrors shows each different text once.
    void BeginDeferErrors() { m_bDeferErrors = true; }
    void ShowDeferredErrors();

    bool m_bConnected = false;
    CWinThreadvekClient* m_pOwner = nullptr;

private:
    double CheckEngine();
    void ReportError(const CEngineErrorInfo& error);
    void NoteFailure(HRESULT hr);
    void Reconnect();
    // One start of the engine program through the locator; counts it unless there was no
    // program to start.
    HRESULT StartEngine(IEngineLocator& locator, std::unique_ptr<IEngineDispatch>& pDispatch);
    bool MayStartEngine() const;
    std::uint64_t NowMs() const;
    // Makes the owner the notice target when there is none; renews the hook when it is.
    void InstallHook(IEngineLocator& locator, bool bRenew);

    std::unique_ptr<IEngineDispatch> m_pDispatch;
    bool m_bLost = false;
    bool m_bReached = false;
    int m_nUnprovenStarts = 0;
    std::uint64_t m_nLastStartMs = 0;
    std::function<std::uint64_t()> m_fnNowMs;
    bool m_bRegistered = false; // RegisterClient was called, with m_strClient
    std::string m_strClient;
    bool m_bDeferErrors = false;
    std::vector<std::string> m_deferredErrors;
};

// The process-wide state of the notice path.
extern std::atomic<CWinThreadvekClient*> g_pEngineMsgTarget;
