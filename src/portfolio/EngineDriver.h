// The link to the quote engine: find or start it, check that it lives, register as a
// client, hand it request batches, and catch its notices on the user interface thread.
#pragma once

#include "platform/engine/EngineConnection.h"

#include <atomic>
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
    // for it, and it is ended when it never takes its place.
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
    // again.
    bool IsEngineLost() const { return m_bLost; }
    void BeginPass();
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
    // Makes the owner the notice target when there is none; renews the hook when it is.
    void InstallHook(IEngineLocator& locator, bool bRenew);

    std::unique_ptr<IEngineDispatch> m_pDispatch;
    bool m_bLost = false;
    bool m_bRegistered = false; // RegisterClient was called, with m_strClient
    std::string m_strClient;
    bool m_bDeferErrors = false;
    std::vector<std::string> m_deferredErrors;
};

// The process-wide state of the notice path.
extern std::atomic<CWinThreadvekClient*> g_pEngineMsgTarget;
