// The refresh worker: is handed the row set of every portfolio tab (whose they are:
// portfolio/PortfolioDocument.h), sleeps on an event until an engine notice, an edit or the
// request to stop wakes it, and then runs one refresh pass over those row sets and posts
// WM_PFOLIO_DATAREADY to the view, and WM_PFOLIO_ALERTCHANGED for a row set whose any-alert
// flag changed.
#pragma once

#include "platform/win/Event.h"
#include "platform/win/MsgTarget.h"
#include "portfolio/PalDataOptions.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/WinThreadvekClient.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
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
    // Any thread: the row set joins the passes under its id (replacing one of that id). The
    // worker keeps a share of it while it is in the passes, and every pass keeps a share of
    // each row set it works on, so its owner may let go of it at any time.
    void AddGridData(std::shared_ptr<CPalGridData> pRowSet);
    // Any thread: the row set of that id leaves the passes at once. The worker lets go of its
    // share before its next pass, on its own thread: a large document's rows are not freed
    // on the user interface's.
    void RemoveGridData(std::uint32_t nGridId);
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
    // Lets go of the shares of the row sets that left the passes.
    void FreeRetired();
    // Lets go of every share, as the worker ends.
    void LetGoOfRowSets();

    std::unordered_map<std::uint32_t, std::shared_ptr<CPalGridData>> m_mapGridData;
    std::vector<std::shared_ptr<CPalGridData>> m_retired;
    std::atomic<bool> m_bRunning{true};
    std::mutex m_MapLock;
};
