/*
 * Links the worker's engine driver to an engine reached through a locator, which finds a running
 * engine or starts one and wraps the connection in an IEngineDispatch. Connect makes the first
 * link, and the worker brackets its passes with BeginPass and EndPass: a timeout or disconnect
 * marks the link lost, and the next pass reconnects. Repeated starts that never complete a pass
 * are spaced out by a doubling pause. The first owner to connect also receives engine notices
 * through one process-wide subscriber, which its destructor removes.
 */
#include "portfolio/EngineDriver.h"

#include "platform/engine/EngineNoticeSubscriber.h"
#include "platform/ui/UiServices.h"
#include "platform/win/WinKernel.h"
#include "portfolio/WinThreadvekClient.h"
#include "quotes/EngineRequestBatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

// The client that receives engine notices; set by compare-exchange so only one owner holds it at a
// time, and cleared only by that owner's destructor.
std::atomic<CWinThreadvekClient*> g_pEngineMsgTarget{nullptr};

namespace {

// The installed notice hook; set by the first successful Connect, removed by the target.
std::mutex g_hookLock;
std::unique_ptr<CEngineNoticeSubscriber> g_hEngineMsgHook;

// Forwards each call unchanged to the owned connection.
class CBusEngineDispatch : public IEngineDispatch {
public:
    explicit CBusEngineDispatch(std::unique_ptr<CEngineConnection> pConnection)
        : m_pConnection(std::move(pConnection)) {}
    HRESULT CheckEngine(double& dAlive, CEngineErrorInfo* pError) override {
        return m_pConnection->CheckEngine(dAlive, pError);
    }
    HRESULT RegisterClient(const std::string& strClient, std::string& strText, double& dValue,
                           SHORT& nResult, CEngineErrorInfo* pError) override {
        return m_pConnection->RegisterClient(strClient, strText, dValue, nResult, pError);
    }
    HRESULT RequestData(SAFEARRAY** ppsaBatch, CEngineErrorInfo* pError) override {
        return m_pConnection->RequestData(ppsaBatch, pError);
    }

private:
    std::unique_ptr<CEngineConnection> m_pConnection;
};

// Within one locator, a Create's started process is kept until EndStartedEngine ends it or a later
// Create replaces it.
class CBusEngineLocator : public IEngineLocator {
public:
    HRESULT Find(std::unique_ptr<IEngineDispatch>& pDispatch) override {
        std::unique_ptr<CEngineConnection> connection;
        HRESULT hr = CEngineConnection::Find(connection);
        if (SUCCEEDED(hr))
            pDispatch = std::make_unique<CBusEngineDispatch>(std::move(connection));
        return hr;
    }
    HRESULT Create(std::unique_ptr<IEngineDispatch>& pDispatch) override {
        std::unique_ptr<CEngineConnection> connection;
        HRESULT hr = CEngineConnection::Create(connection, &m_pUnnamed);
        if (SUCCEEDED(hr))
            pDispatch = std::make_unique<CBusEngineDispatch>(std::move(connection));
        return hr;
    }
    void EndStartedEngine() override {
        if (m_pUnnamed)
            m_pUnnamed->End();
        m_pUnnamed.reset();
    }
    std::unique_ptr<CEngineNoticeSubscriber>
    SubscribeNotices(std::function<void(int nCode)> onNotice) override {
        auto subscriber = std::make_unique<CEngineNoticeSubscriber>();
        HRESULT hr =
            subscriber->Subscribe(GetUiServices().GetNoticeContext(),
                                  [onNotice](int nCode, const std::string&) { onNotice(nCode); });
        if (FAILED(hr))
            return nullptr;
        return subscriber;
    }

private:
    // Only the worker connects, so one record is enough.
    std::unique_ptr<CEngineStartedProcess> m_pUnnamed;
};

// A locator set through SetEngineLocator replaces the bus locator for every later Connect and
// Reconnect; null restores it.
std::atomic<IEngineLocator*> g_pLocator{nullptr};

IEngineLocator& Locator() {
    IEngineLocator* locator = g_pLocator.load();
    return locator ? *locator : GetBusEngineLocator();
}

// At most ten find-or-start rounds with 100 ms between them, followed by one last try.
constexpr int kConnectAttempts = 10;
constexpr DWORD kAttemptPauseMs = 100;

} // namespace

IEngineLocator& GetBusEngineLocator() {
    static CBusEngineLocator locator;
    return locator;
}

void SetEngineLocator(IEngineLocator* pLocator) {
    g_pLocator.store(pLocator);
}

void ShowEngineMessageBox(const std::string& strText) {
    GetUiServices().ShowMessageBox(strText, std::string(), 0);
}

CVEKEngineDriver::~CVEKEngineDriver() {
    m_pDispatch.reset();
}

bool CVEKEngineDriver::Connect(CWinThreadvekClient* pOwner) {
    m_pOwner = pOwner;
    m_bLost = false;
    IEngineLocator& locator = Locator();
    HRESULT hr = E_FAIL;
    // Once a started engine failed to take its place, later attempts only look for it (it
    // may still take it): a program that never does must not be started again and again.
    bool started = false;
    // A CO_E_SERVER_EXEC_FAILURE start sets started, after which the loop and the final try only
    // call Find.
    const auto create = [&](std::unique_ptr<IEngineDispatch>& dispatch) {
        hr = StartEngine(locator, dispatch);
        if (hr == CO_E_SERVER_EXEC_FAILURE)
            started = true;
        return SUCCEEDED(hr) && dispatch;
    };
    for (int attempt = 0; attempt < kConnectAttempts && !m_pDispatch; ++attempt) {
        std::unique_ptr<IEngineDispatch> dispatch;
        if (SUCCEEDED(locator.Find(dispatch)) && dispatch) {
            m_pDispatch = std::move(dispatch);
            break;
        }
        dispatch.reset();
        if (!started && create(dispatch)) {
            m_pDispatch = std::move(dispatch);
            break;
        }
        Sleep(kAttemptPauseMs);
    }
    if (!m_pDispatch) {
        std::unique_ptr<IEngineDispatch> dispatch;
        // The final try repeats the last kind of attempt: a Find when a start failed to take its
        // place, otherwise one more start.
        const bool ok = started ? SUCCEEDED(locator.Find(dispatch)) && dispatch : create(dispatch);
        if (!ok) {
            if (started)
                locator.EndStartedEngine();
            char text[64];
            // hr is the last start's result; when only finds were made it is still E_FAIL.
            std::snprintf(text, sizeof text, "VEKD Unable to create -> %x\n",
                          static_cast<unsigned>(hr));
            ShowEngineMessageBox(text);
            // As an engine lost on the way: the worker's passes look for it again, and until
            // one is reached no call is made and no answer is taken.
            m_bLost = true;
            return false;
        }
        m_pDispatch = std::move(dispatch);
    }

    // A CheckEngine that fails with a timeout or disconnect sets m_bLost, so m_bReached stays
    // unset and the next pass reconnects.
    const double alive = CheckEngine();
    if (!m_bLost)
        m_bReached = true;
    // The engine answered not alive: the link is kept but m_bConnected and the hook are not set.
    if (alive == 0.0)
        return false;
    m_bConnected = true;
    InstallHook(locator, false);
    return true;
}

void CVEKEngineDriver::InstallHook(IEngineLocator& locator, bool bRenew) {
    CWinThreadvekClient* expected = nullptr;
    // Goes on when no client holds the target, or on a renewal by the client that already holds
    // it; any other driver returns without subscribing.
    if (!g_pEngineMsgTarget.compare_exchange_strong(expected, m_pOwner) &&
        !(bRenew && expected == m_pOwner))
        return;
    auto hook = locator.SubscribeNotices([](int nCode) {
        if (CWinThreadvekClient* target = g_pEngineMsgTarget.load())
            target->OnEngineMessage(static_cast<short>(nCode), std::string());
    });
    std::unique_ptr<CEngineNoticeSubscriber> old;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        // A failed subscription leaves the slot empty while the target stays set.
        old = std::move(g_hEngineMsgHook);
        g_hEngineMsgHook = std::move(hook);
    }
    // Unsubscribing waits for a callback running on the other thread: not under the lock.
    old.reset();
}

void CVEKEngineDriver::NoteFailure(HRESULT hr) {
    if (hr == RPC_E_TIMEOUT || hr == RPC_E_DISCONNECTED)
        m_bLost = true;
}

void CVEKEngineDriver::BeginPass() {
    if (m_bLost)
        Reconnect();
}

// A pass that ended with a live link proves the last starts, so the next start needs no pause.
void CVEKEngineDriver::EndPass() {
    if (!m_bLost && m_pDispatch)
        m_nUnprovenStarts = 0;
}

DWORD CVEKEngineDriver::RestartPauseMs(int nUnprovenStarts) {
    if (nUnprovenStarts <= 0)
        return 0;
    DWORD pause = FIRST_RESTART_PAUSE_MS;
    // Doubles once per extra start and stops doubling at the cap, so the value cannot overflow;
    // three unproven starts give four times FIRST_RESTART_PAUSE_MS unless the cap is lower.
    for (int n = 1; n < nUnprovenStarts && pause < LONGEST_RESTART_PAUSE_MS; ++n)
        pause *= 2;
    return std::min(pause, LONGEST_RESTART_PAUSE_MS);
}

std::uint64_t CVEKEngineDriver::NowMs() const {
    // A clock set in m_fnNowMs replaces the steady clock.
    if (m_fnNowMs)
        return m_fnNowMs();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

bool CVEKEngineDriver::MayStartEngine() const {
    // Both values are unsigned, so a clock reading earlier than the last start wraps to a large
    // difference and allows the start.
    return m_nUnprovenStarts == 0 || NowMs() - m_nLastStartMs >= GetRestartPauseMs();
}

HRESULT CVEKEngineDriver::StartEngine(IEngineLocator& locator,
                                      std::unique_ptr<IEngineDispatch>& pDispatch) {
    const HRESULT hr = locator.Create(pDispatch);
    // Without a program nothing was started, and nothing keeps failing.
    if (hr == REGDB_E_CLASSNOTREG) {
        m_nUnprovenStarts = 0;
    } else {
        // A start that succeeds counts too; only EndPass resets the count once a pass proves the
        // engine.
        ++m_nUnprovenStarts;
        m_nLastStartMs = NowMs();
    }
    return hr;
}

bool CVEKEngineDriver::IsAlive() {
    if (m_bLost)
        return false;
    const double alive = CheckEngine();
    // CheckEngine can itself mark the link lost, so m_bLost is read again after it.
    return alive != 0.0 && !m_bLost;
}

void CVEKEngineDriver::Reconnect() {
    IEngineLocator& locator = Locator();
    std::unique_ptr<IEngineDispatch> dispatch;
    HRESULT hr = locator.Find(dispatch);
    if (FAILED(hr) || !dispatch) {
        dispatch.reset();
        // A program whose last starts came to nothing waits out its pause (its output, and
        // the start's cost, would come every few seconds); the passes meanwhile only look.
        if (!MayStartEngine())
            return;
        hr = StartEngine(locator, dispatch);
        if (FAILED(hr) || !dispatch) {
            // The engine was started but did not take its place; the locator's record of it is
            // used to end it.
            if (hr == CO_E_SERVER_EXEC_FAILURE)
                locator.EndStartedEngine();
            // The old link is kept as it is; the next pass looks again.
            return;
        }
    }
    // The new link is made before the old one goes, so an engine that ends with its last
    // client never sees none.
    m_pDispatch = std::move(dispatch);
    m_bLost = false;
    const double alive = CheckEngine();
    // The new link failed at once; m_bLost stays set for the next pass.
    if (m_bLost)
        return;
    m_bReached = true;
    m_bConnected = alive != 0.0;
    if (m_bRegistered)
        RegisterClient(m_strClient, nullptr, nullptr);
    if (m_bConnected && !m_bLost)
        InstallHook(locator, true);
}

void CVEKEngineDriver::Disconnect() {
    // Without a connection the dispatch is kept, so a lost or never-alive link is not released
    // here.
    if (m_bConnected)
        m_pDispatch.reset();
    m_bConnected = false;
}

double CVEKEngineDriver::CheckEngine() {
    if (!m_pDispatch)
        return 0.0;
    double alive = 0.0;
    CEngineErrorInfo error;
    // Every failure returns 0.0, the same as an engine that answers not alive.
    if (const HRESULT hr = m_pDispatch->CheckEngine(alive, &error); FAILED(hr)) {
        NoteFailure(hr);
        return 0.0;
    }
    return alive;
}

void CVEKEngineDriver::ReportError(const CEngineErrorInfo& error) {
    // Only an error the engine raised is shown; a lost or silent engine just leaves the
    // batch unanswered.
    if (error.m_scode != DISP_E_EXCEPTION)
        return;
    const std::string text = error.GetMessageText();
    if (m_bDeferErrors) {
        // Deferred texts are kept once each, in the order they first came.
        if (std::find(m_deferredErrors.begin(), m_deferredErrors.end(), text) ==
            m_deferredErrors.end())
            m_deferredErrors.push_back(text);
        return;
    }
    ShowEngineMessageBox(text);
}

void CVEKEngineDriver::ShowDeferredErrors() {
    m_bDeferErrors = false;
    std::vector<std::string> errors;
    // Swapping empties the stored list before any box is shown, and deferral is already off, so
    // errors raised meanwhile are shown at once.
    errors.swap(m_deferredErrors);
    for (const std::string& text : errors)
        ShowEngineMessageBox(text);
}

SHORT CVEKEngineDriver::RegisterClient(const std::string& strClient, std::string* pText,
                                       double* pValue) {
    // Recorded before the link is checked, so Reconnect registers this client as soon as an engine
    // is reached.
    m_bRegistered = true;
    m_strClient = strClient;
    // Without a usable link the result is 0 and the outputs are left unchanged.
    if (!m_pDispatch || m_bLost)
        return 0;
    std::string text = pText ? *pText : std::string();
    double value = 0.0;
    SHORT result = 0;
    CEngineErrorInfo error;
    if (const HRESULT hr = m_pDispatch->RegisterClient(strClient, text, value, result, &error);
        FAILED(hr)) {
        NoteFailure(hr);
        ReportError(error);
        return 0;
    }
    // Text and value are copied back only when the engine returns result 0.
    if (result == 0) {
        if (pText)
            *pText = text;
        if (pValue)
            *pValue = value;
    }
    return result;
}

void CVEKEngineDriver::RequestData(CEngineRequestBatch& batch) {
    // Status 0 is set first, so a batch that is not sent, or whose call fails, still carries
    // status 0.
    batch.SetStatus(0);
    if (!m_pDispatch || m_bLost)
        return;
    CEngineErrorInfo error;
    if (const HRESULT hr = m_pDispatch->RequestData(&batch.BatchArray(), &error); FAILED(hr)) {
        NoteFailure(hr);
        ReportError(error);
    }
}

CWinThreadvekClient::~CWinThreadvekClient() {
    CWinThreadvekClient* self = this;
    // Only the client that holds the target clears it and removes the subscriber; clearing it
    // first means new notices find no target.
    if (g_pEngineMsgTarget.compare_exchange_strong(self, nullptr)) {
        std::unique_ptr<CEngineNoticeSubscriber> hook;
        {
            std::lock_guard<std::mutex> lock(g_hookLock);
            hook = std::move(g_hEngineMsgHook);
        }
        // Released outside the lock, because removing the subscriber waits for a callback running
        // on another thread.
        hook.reset();
    }
    m_Engine.Disconnect();
}

void CWinThreadvekClient::OnEngineMessage(short, const std::string&) {}
