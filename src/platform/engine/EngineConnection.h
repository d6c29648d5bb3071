// The client end of the engine transport: the D-Bus counterpart of an automation server's
// dispatch interface. A connection is bound to the engine instance that owned the bus name
// when it was found or started, as a dispatch pointer is bound to one server object: when
// that instance goes away, calls fail instead of reaching a newer one.
//
// Calls are synchronous and may be made from any one thread at a time (the worker); no main
// loop needs to run for them.
#pragma once

#include "platform/ole/OleTypes.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;

// Status codes of the automation counterparts of the transport's failures.
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);    // engine raised an error
constexpr HRESULT MK_E_UNAVAILABLE = static_cast<HRESULT>(0x800401E3u);    // no engine running
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u); // no engine program
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005u); // start failed
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108u);       // engine gone
constexpr HRESULT RPC_E_TIMEOUT = static_cast<HRESULT>(0x8001011Fu);            // no answer in time
constexpr HRESULT RPC_E_INVALID_DATA = static_cast<HRESULT>(0x8001000Fu);       // malformed reply

// What an engine call reports when it fails: the counterpart of an automation exception.
// For an error the engine (or the bus) replied with, the source is the D-Bus error name
// and the description its message.
struct CEngineErrorInfo {
    HRESULT m_scode = S_OK;
    std::string m_strSource;
    std::string m_strDescription;

    // "source - description"; only the description without a source; "unknown error" in
    // place of a missing description.
    std::string GetMessageText() const;
};

// How to start the engine program.
struct CEngineLaunch {
    std::string m_strProgram; // a path, or a name looked up on PATH
    std::vector<std::string> m_args;
    int m_nStartTimeoutMs = 5000; // bounded wait for the engine's bus name

    // VEK_ENGINE names the program when set (VEK_ENGINE_ARGS adds arguments, shell-quoted);
    // otherwise "vekengine" beside this executable, otherwise "vekengine" on PATH.
    static CEngineLaunch FromEnvironment();
};

// An engine process that was started but has not taken the bus name: the caller may keep
// looking for it on the bus, and ends it when it gives up. Destroying the object leaves the
// process alone.
class CEngineStartedProcess {
public:
    CEngineStartedProcess(int nPid, std::shared_ptr<std::atomic<bool>> pExited)
        : m_nPid(nPid), m_pExited(std::move(pExited)) {}

    int GetProcessId() const { return m_nPid; }
    bool HasExited() const { return m_pExited->load(); }
    // SIGTERM, and SIGKILL when it has not ended after nGraceMs; returns once it has ended
    // (or after as long again).
    void End(int nGraceMs = 1000);

private:
    int m_nPid;
    std::shared_ptr<std::atomic<bool>> m_pExited;
};

class CEngineConnection {
public:
    static constexpr int DEFAULT_CALL_TIMEOUT_MS = 10000;

    ~CEngineConnection();
    CEngineConnection(const CEngineConnection&) = delete;
    CEngineConnection& operator=(const CEngineConnection&) = delete;

    // A running engine (GetActiveObject): S_OK, or MK_E_UNAVAILABLE at once when the bus
    // name has no owner or there is no session bus.
    static HRESULT Find(std::unique_ptr<CEngineConnection>& pConnection);

    // Starts the engine program and waits for its bus name (CreateDispatch). An engine that
    // already runs is used as it is. REGDB_E_CLASSNOTREG when no program is found,
    // CO_E_SERVER_EXEC_FAILURE when it cannot be started, exits early or does not take the
    // name within the launch's wait. A started engine that is still running without the
    // name is handed to *ppUnnamed when given (so the caller can keep looking for it, and end
    // it), else ended (SIGTERM, then SIGKILL). The engine is started with "--auto-exit": it
    // ends once its last client has left the bus.
    static HRESULT Create(std::unique_ptr<CEngineConnection>& pConnection,
                          std::unique_ptr<CEngineStartedProcess>* ppUnnamed = nullptr);
    static HRESULT Create(std::unique_ptr<CEngineConnection>& pConnection,
                          const CEngineLaunch& launch,
                          std::unique_ptr<CEngineStartedProcess>* ppUnnamed = nullptr);

    // CheckEngine() -> (d alive).
    HRESULT CheckEngine(double& dAlive, CEngineErrorInfo* pError = nullptr);

    // RegisterClient(s client, s text) -> (n result, s text, d value). On S_OK the text and
    // the value hold what the engine returned, whatever the result; on failure they are
    // left alone.
    HRESULT RegisterClient(const std::string& strClient, std::string& strText, double& dValue,
                           SHORT& nResult, CEngineErrorInfo* pError = nullptr);

    // RequestData(ay batch) -> (ay batch). The batch is packed and sent; the answer is
    // unpacked into a new array that replaces *ppsaBatch (the old one is destroyed). On any
    // failure, a malformed reply included, *ppsaBatch is left as it was.
    HRESULT RequestData(SAFEARRAY** ppsaBatch, CEngineErrorInfo* pError = nullptr);

    // The unique bus name of the engine instance this connection is bound to.
    const std::string& GetEngineBusName() const { return m_strOwner; }
    // The engine's process id as the bus knows it; 0 when it cannot be told.
    DWORD GetEngineProcessId() const;

    void SetCallTimeout(int nMilliseconds) { m_nCallTimeoutMs = nMilliseconds; }

private:
    CEngineConnection(GDBusConnection* pBus, std::string strOwner);

    GDBusConnection* m_pBus;
    std::string m_strOwner;
    int m_nCallTimeoutMs = DEFAULT_CALL_TIMEOUT_MS;
};
