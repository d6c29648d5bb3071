// The application: start-up in its fixed order (single instance, options, sources, the
// document template, the command line, the main window, the worker, the deferred open),
// About and Help Topics, printing from the command line, and the orderly stop of the worker
// at exit. The engine link's message boxes are shown here, on the user interface thread.
#pragma once

#include "app/CommandLine.h"
#include "app/WxUiServices.h"
#include "platform/dockkit/core/BCGPWorkspace.h"
#include "platform/win/MsgTarget.h"

#include <wx/app.h>

#include <memory>
#include <string>

class CMainFramevekPallwick;
class CPalDataThread;
class CStartupProbe;
class CSingleInstanceMutex;
class CvekPallwickView;
class wxDocManager;
class wxHtmlHelpController;
class wxView;

// HTML Help commands.
constexpr UINT HH_DISPLAY_TOPIC = 0;
constexpr UINT HH_DISPLAY_TOC = 1;

class CvekPallwickApp : public wxApp, public CBCGPWorkspace {
public:
    CvekPallwickApp();
    ~CvekPallwickApp() override;

    // The running application, or null (in a test program with a plain wxApp).
    static CvekPallwickApp* Get();

    bool OnInit() override;
    int OnExit() override;
    // wx's own parsing is replaced by ParseCommandLine.
    void OnInitCmdLine(wxCmdLineParser&) override {}
    bool OnCmdLineParsed(wxCmdLineParser&) override { return true; }

    bool InitInstance();
    int ExitInstance();
    bool ProcessShellCommand(CCommandLineInfo& cmdInfo);
    // Opens a document in the one document there is; false when it could not be read.
    bool OpenDocumentFile(const std::string& strFile);
    // Prints the active portfolio without a dialog: on the given printer (a name ending in
    // ".ps" or starting with "file:" is a PostScript file written instead), or on the
    // default one ($PRINTER when set).
    bool PrintDirect(const std::string& strPrinter = std::string());

    void OnAppAbout();
    void OnHelpTopics();
    // HTML Help: HH_DISPLAY_TOC shows the contents, HH_DISPLAY_TOPIC the topic named.
    void HtmlHelp(const std::string& strTopic, UINT nCmd);
    // The help window goes before the main window that is its parent.
    void OnClosingMainFrame(CBCGPFrameImpl* pFrameImpl) override;
    void CloseHelp();
    void ApplyVisualLook(int nLook);
    // The program's options changed (Preferences): the worker's rows get their new values.
    void OptionsChanged();
    void ApplyStoredLook() override;
    // The frame builds the same layout at every start: no workspace state is read or stored.
    bool LoadState(const char* /*lpszSectionName*/ = nullptr,
                   CBCGPFrameImpl* /*pFrameImpl*/ = nullptr) override {
        return true;
    }
    bool SaveState(const char* /*lpszSectionName*/ = nullptr,
                   CBCGPFrameImpl* /*pFrameImpl*/ = nullptr) override {
        return true;
    }

    CMainFramevekPallwick* GetMainFrame() const { return m_pMainWnd; }
    wxDocManager* GetDocManager() const { return m_pDocManager; }
    wxHtmlHelpController* GetHelpController() const { return m_pHelp; }
    // The user interface services the program installed at start.
    CWxUiServices* GetUiServices() const { return m_pUiServices.get(); }
    // The code the program ends with when start-up ends it (help, print, registration).
    int GetStartExitCode() const { return m_nStartExitCode; }
    // The same, kept after the application object is gone.
    static int s_nStartExitCode;

    // Set by main before the application starts.
    CSingleInstanceMutex* m_pInstanceGuard = nullptr;

    std::string m_strDeferredOpenFile;
    int m_nAppLook = 132;
    CPalDataThread* m_pDataThread = nullptr;
    CvekPallwickView* m_pPortfolioView = nullptr;
    std::string m_strHelpFilePath;

private:
    bool CreateMainFrame();
    bool NewDocument();
    // Creates the worker suspended, gives it the notice window, then lets it run.
    bool StartWorker(HWND hNotifyWnd, bool bRun = true);
    void StopWorker();
    // A print from the command line: the engine is asked once about every row of the active
    // portfolio (each call bounded by the engine's time-out) before the page is printed.
    void FetchActivePortfolio(CvekPallwickView* pView);
    void LoadRecentFiles();
    void SaveRecentFiles();
    wxView* FirstView() const;
    void OnCommand(wxCommandEvent& event);

    CMainFramevekPallwick* m_pMainWnd = nullptr;
    wxDocManager* m_pDocManager = nullptr;
    wxHtmlHelpController* m_pHelp = nullptr;
    std::unique_ptr<CWxUiServices> m_pUiServices;
    CUiServices* m_pOldUiServices = nullptr;
    std::unique_ptr<CStartupProbe> m_pStartupProbe;
    int m_nStartExitCode = 0;
    bool m_bHidden = false;
    bool m_bWorkerResumed = false;
};
