// The refresh worker: owns every portfolio's row set, sleeps on an event until an engine
// notice, an edit or the request to stop wakes it, and then runs one refresh pass over all
// row sets and posts WM_PFOLIO_DATAREADY to the view.
#pragma once

#include "platform/win/Event.h"
#include "platform/win/MsgTarget.h"
#include "portfolio/PalDataOptions.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/WinThreadvekClient.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

class CPalGridData;

class CPalDataThread : public CWinThreadvekClient {
public:
    CPalDataThread();
    ~CPalDataThread() override;

    // The window that receives the worker's messages; set before the thread runs.
    void SetNotifyWnd(HWND hWnd) { m_hNotifyWnd = hWnd; }
    HWND GetNotifyWnd() const { return m_hNotifyWnd; }

    // The options every row set and row of this worker reads; the owner replaces them when the
    // program's options change.
    CPalDataOptionsHolder& Options() { return m_Options; }
    // What an engine's settings notice does: reads the program's options again and returns
    // the values the rows use. Set before the thread runs.
    void SetOptionsReload(std::function<CPalDataOptions()> reload) {
        m_fnReloadOptions = std::move(reload);
    }

    // Any thread: asks for one more pass.
    void WakeUp() { m_evWake.SetEvent(); }
    // The row set of a grid, made on first use; valid until the worker ends.
    CPalGridData* GetGridData(std::uint32_t nGridId);
    // The row set of a grid that is gone leaves the passes at once. It is freed before the
    // worker's next pass, never under a pass that may still be using it.
    void RetireGridData(std::uint32_t nGridId);
    bool HasGridData(std::uint32_t nGridId);
    // Ends the loop: a pass under way stops after the few rows it is asking about.
    void Stop();
    bool IsStopping() const { return !m_bRunning; }

    void OnEngineMessage(short nCode, const std::string& strText) override;

    bool InitInstance() override;
    int Run() override;
    int ExitInstance() override;

    // One refresh pass over every row set, then WM_PFOLIO_DATAREADY.
    void RunPass();

    static constexpr const char* CLIENT_NAME = "vekpallwick";
    // While the engine cannot be reached a pass is tried again this often (it looks for the
    // engine, else starts one unless its program keeps failing and waits out its pause); while
    // it can, its liveness is checked this often, so that an engine that died is noticed
    // without a notice or an edit.
    static constexpr DWORD LOST_RETRY_MS = 3000;
    static constexpr DWORD LIVENESS_CHECK_MS = 3000;
    // Another time between the passes that look for a lost engine (tests: INFINITE, so that
    // only their wake-ups make passes). Set before the thread runs.
    void SetLostRetryMs(DWORD dwMs) { m_dwLostRetryMs = dwMs; }

private:
    // Tells the view when the engine is lost, keeps failing or is reached again.
    void ReportEngineState();

    HWND m_hNotifyWnd = nullptr;
    CPalDataOptionsHolder m_Options;
    std::function<CPalDataOptions()> m_fnReloadOptions;
    CEvent m_evWake;
    DWORD m_dwLostRetryMs = LOST_RETRY_MS;
    UINT m_nReportedState = ENGINE_STATE_REACHED;
    LPARAM m_nReportedPause = 0;
    void FreeRetired();

    std::unordered_map<std::uint32_t, CPalGridData*> m_mapGridData;
    std::vector<CPalGridData*> m_retired;
    std::atomic<bool> m_bRunning{true};
    std::mutex m_MapLock;
};
