#include "portfolio/PalDataThread.h"

#include "platform/engine/wire/EngineNames.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioMessages.h"

#include <vector>

CPalDataThread::CPalDataThread() = default;

CPalDataThread::~CPalDataThread() {
    // The owner stops the thread and waits before deleting it; should it not have, the loop
    // must end before the shares of the row sets and the event go.
    DWORD code = 0;
    if (GetExitCode(&code) && code == STILL_ACTIVE) {
        Stop();
        WaitForExit();
    }
    // Shares left by a thread that never ran.
    LetGoOfRowSets();
}

void CPalDataThread::AddGridData(std::shared_ptr<CPalGridData> pRowSet) {
    if (!pRowSet)
        return;
    const std::uint32_t nGridId = pRowSet->GetId();
    std::lock_guard<std::mutex> lock(m_MapLock);
    std::shared_ptr<CPalGridData>& entry = m_mapGridData[nGridId];
    if (entry && entry != pRowSet)
        m_retired.push_back(std::move(entry));
    entry = std::move(pRowSet);
}

void CPalDataThread::RemoveGridData(std::uint32_t nGridId) {
    std::lock_guard<std::mutex> lock(m_MapLock);
    auto it = m_mapGridData.find(nGridId);
    if (it == m_mapGridData.end())
        return;
    m_retired.push_back(std::move(it->second));
    m_mapGridData.erase(it);
}

bool CPalDataThread::HasGridData(std::uint32_t nGridId) {
    std::lock_guard<std::mutex> lock(m_MapLock);
    return m_mapGridData.count(nGridId) != 0;
}

void CPalDataThread::FreeRetired() {
    std::vector<std::shared_ptr<CPalGridData>> retired;
    {
        std::lock_guard<std::mutex> lock(m_MapLock);
        retired.swap(m_retired);
    }
    // Freed here, without the lock, unless the owner still holds it.
    retired.clear();
}

void CPalDataThread::Stop() {
    m_bRunning = false;
    WakeUp();
}

void CPalDataThread::OnEngineMessage(short nCode, const std::string&) {
    // New data, a history brought up to date, a spreadsheet's notice: a pass.
    if (nCode >= ENGINE_NOTICE_NEW_DAY_DATA && nCode <= ENGINE_NOTICE_EXCEL)
        WakeUp();
    else if (nCode == ENGINE_NOTICE_RELOAD_SETTINGS && m_fnReloadOptions)
        m_Options.Set(m_fnReloadOptions());
}

bool CPalDataThread::InitInstance() {
    // Told to stop before it ever ran (a print from the command line): no engine to meet.
    if (IsStopping())
        return true;
    ConnectEngine();
    std::string text;
    double value = 0.0;
    m_Engine.RegisterClient(CLIENT_NAME, &text, &value);
    return true;
}

void CPalDataThread::RunPass() {
    FreeRetired();
    // Before any row set's lock is taken: finding or starting the engine again may take a
    // while.
    m_Engine.BeginPass();
    // The pass's own shares: a row set that leaves the passes, or whose owner lets go of it,
    // meanwhile is freed only once the pass is over.
    std::vector<std::shared_ptr<CPalGridData>> rowSets;
    {
        std::lock_guard<std::mutex> lock(m_MapLock);
        rowSets.reserve(m_mapGridData.size());
        for (auto& entry : m_mapGridData)
            rowSets.push_back(entry.second);
    }
    const auto stopping = [this] { return IsStopping(); };
    for (const std::shared_ptr<CPalGridData>& rowSet : rowSets) {
        // Exit has begun: the rows not yet asked about keep what they show.
        if (IsStopping())
            break;
        // Engine error boxes wait until the row set's pass is over.
        m_Engine.BeginDeferErrors();
        if (rowSet->CalculateTotals(&m_Engine, stopping)) {
            bool bAnyAlert = false;
            {
                auto lock = rowSet->Lock();
                bAnyAlert = rowSet->m_bAnyAlert;
            }
            PostMessage(m_hNotifyWnd, WM_PFOLIO_ALERTCHANGED, rowSet->GetId(), bAnyAlert ? 1 : 0);
        }
        m_Engine.ShowDeferredErrors();
    }
    m_Engine.EndPass();
    PostMessage(m_hNotifyWnd, WM_PFOLIO_DATAREADY, 0, 0);
}

void CPalDataThread::ReportEngineState() {
    UINT state = ENGINE_STATE_REACHED;
    LPARAM pause = 0;
    if (m_Engine.IsEngineFailing()) {
        state = ENGINE_STATE_FAILING;
        pause = static_cast<LPARAM>((m_Engine.GetRestartPauseMs() + 999) / 1000);
    } else if (m_Engine.IsEngineLost()) {
        state = m_Engine.HasBeenReached() ? ENGINE_STATE_LOST : ENGINE_STATE_NOT_REACHED;
    }
    if (state == m_nReportedState && pause == m_nReportedPause)
        return;
    m_nReportedState = state;
    m_nReportedPause = pause;
    PostMessage(m_hNotifyWnd, WM_PFOLIO_ENGINESTATE, state, pause);
}

int CPalDataThread::Run() {
    m_bAutoDelete = false;
    while (m_bRunning) {
        const bool lost = m_Engine.IsEngineLost();
        const DWORD wait = lost                     ? m_dwLostRetryMs
                           : m_Engine.IsConnected() ? LIVENESS_CHECK_MS
                                                    : INFINITE;
        const bool woken = m_evWake.Lock(wait);
        if (!m_bRunning)
            break;
        // Nothing asked for a pass: an engine that died sends no notices, so it is asked
        // whether it lives; a lost one is looked for again by a pass.
        if (!woken && !lost && m_Engine.IsAlive())
            continue;
        ReportEngineState();
        RunPass();
        ReportEngineState();
    }
    return ExitInstance();
}

void CPalDataThread::LetGoOfRowSets() {
    {
        std::lock_guard<std::mutex> lock(m_MapLock);
        for (auto& entry : m_mapGridData)
            m_retired.push_back(std::move(entry.second));
        m_mapGridData.clear();
    }
    FreeRetired();
}

int CPalDataThread::ExitInstance() {
    LetGoOfRowSets();
    return CWinThreadvekClient::ExitInstance();
}
