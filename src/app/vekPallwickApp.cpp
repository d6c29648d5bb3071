#include "app/vekPallwickApp.h"

#include "app/AppPaths.h"
#include "app/AppPrompts.h"
#include "app/DGridPFolio.h"
#include "app/DialogDecor.h"
#include "app/MainFramevekPallwick.h"
#include "app/Resource.h"
#include "app/ShellFileTypes.h"
#include "app/WxUiServices.h"
#include "app/vekPallwickDoc.h"
#include "app/vekPallwickDocManager.h"
#include "app/vekPallwickView.h"
#include "platform/dockkit/core/BCGPVisualManager.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "platform/registry/Registry.h"
#include "platform/win/SingleInstanceMutex.h"
#include "portfolio/PalDataOptions.h"
#include "portfolio/PalDataThread.h"
#include "quotes/GlobalOptions.h"

#include <wx/aboutdlg.h>
#include <wx/bookctrl.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/sysopt.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// With PWK_STARTUP_PROBE set, the first paint of a portfolio grid after start-up is
// reported on standard output ("first grid painted"); with PWK_STARTUP_PROBE=exit the
// program then ends. The start-up benchmark reads it.
class CStartupProbe : public wxEventFilter {
public:
    explicit CStartupProbe(bool bExit) : m_bExit(bExit) { wxEvtHandler::AddFilter(this); }
    ~CStartupProbe() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (m_bDone || !m_bArmed || event.GetEventType() != wxEVT_PAINT)
            return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        auto* grid = window ? dynamic_cast<CUGWxView*>(window->GetParent()) : nullptr;
        if (!grid || grid->GetGridWindow() != window)
            return Event_Skip;
        m_bDone = true;
        // After the paint handler has run.
        wxTheApp->CallAfter([this] {
            std::fputs("first grid painted\n", stdout);
            std::fflush(stdout);
            if (m_bExit)
                if (wxWindow* top = wxTheApp->GetTopWindow())
                    top->Close(true);
        });
        return Event_Skip;
    }
    // Paints from now on count: the document named at start-up is loaded.
    void Arm() { m_bArmed = true; }

private:
    bool m_bExit;
    bool m_bArmed = false;
    bool m_bDone = false;
};

namespace {

// Gives the pages of every notebook in the window the size of their notebook and lays them
// out.
void LayOutBookPages(wxWindow* pWindow) {
    for (wxWindow* pChild : pWindow->GetChildren()) {
        if (auto* pBook = dynamic_cast<wxBookCtrlBase*>(pChild)) {
            const wxSize area = pBook->GetClientSize();
            for (size_t i = 0; i < pBook->GetPageCount(); ++i) {
                wxWindow* pPage = pBook->GetPage(i);
                pPage->SetSize(area);
                pPage->Layout();
            }
        }
        LayOutBookPages(pChild);
    }
}

// wx's help window, laid out before it is first shown. GTK gives a notebook's pages their
// size only as it shows the notebook, and a page is laid out only then: the pages behind the
// first one reached GTK with their controls at the sizes they were made with, a list of 42 x 63
// pixels too small for its scroll bars, which GTK reported on the standard error each time the
// help opened.
class CHelpController : public wxHtmlHelpController {
public:
    using wxHtmlHelpController::wxHtmlHelpController;

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* pData) override {
        wxHtmlHelpFrame* pFrame = wxHtmlHelpController::CreateHelpFrame(pData);
        pFrame->SendSizeEvent();
        LayOutBookPages(pFrame);
        return pFrame;
    }
};

} // namespace

int CvekPallwickApp::s_nStartExitCode = -1;

CvekPallwickApp::CvekPallwickApp() : CBCGPWorkspace(false) {
    SetAppName(PWK_APP_NAME);
    SetAppDisplayName(PWK_APP_NAME);
}

CvekPallwickApp::~CvekPallwickApp() = default;

CvekPallwickApp* CvekPallwickApp::Get() {
    return dynamic_cast<CvekPallwickApp*>(wxTheApp);
}

bool CvekPallwickApp::OnInit() {
    // The services every part asks of the user interface, once for the program's life.
    m_pUiServices = std::make_unique<CWxUiServices>();
    m_pOldUiServices = InstallUiServices(m_pUiServices.get());
    if (InitInstance())
        return true;
    // wx does not call OnExit after a failed start; the clean-up is the same.
    ExitInstance();
    s_nStartExitCode = m_nStartExitCode;
    return false;
}

int CvekPallwickApp::OnExit() {
    return ExitInstance();
}

bool CvekPallwickApp::InitInstance() {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i].utf8_string());
    CCommandLineInfo cmdInfo;
    const bool understood = ParseCommandLine(args, cmdInfo);
    const std::string program = wxFileName(argv[0]).GetFullName().utf8_string();
    if (cmdInfo.m_bShowHelp) {
        std::fputs(CommandLineUsage(program).c_str(), stdout);
        m_nStartExitCode = 0;
        return false;
    }
    if (!understood) {
        std::fprintf(stderr, "%s: %s (try --help)\n", program.c_str(), cmdInfo.m_strError.c_str());
        m_nStartExitCode = 2;
        return false;
    }

    // 1. Another copy runs: end without a word, and hand it nothing. A print asked for is then
    // not made, which the one who asked is told.
    if (m_pInstanceGuard && m_pInstanceGuard->IsAnotherInstanceRunning()) {
        const bool bPrint = cmdInfo.m_nShellCommand == CCommandLineInfo::FilePrint ||
                            cmdInfo.m_nShellCommand == CCommandLineInfo::FilePrintTo;
        if (bPrint)
            std::fprintf(stderr,
                         "%s: %s was not printed: another copy of %s is running; print when it "
                         "has ended\n",
                         program.c_str(), cmdInfo.m_strFileName.c_str(), PWK_APP_NAME);
        m_nStartExitCode = bPrint ? 1 : 0;
        return false;
    }
    m_nStartExitCode = 1;

    // 2. The toolkit's common parts; numbers and dates as the user reads them.
    wxInitAllImageHandlers();
    wxUILocale::UseDefault();
    // The help book's pages are HTML by their extension, whatever the desktop's MIME
    // database (which a user's own types can shadow) says.
    wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
    InstallDialogDecorations();
    // A folder standing where the settings go is told in a box too, not only on the standard
    // error that a desktop start shows nobody; the box waits for the event loop.
    SetSettingsProblemHandler([](const std::string& strText) {
        if (wxTheApp)
            wxTheApp->CallAfter([strText] { PwkMessageBox(strText, wxOK | wxICON_EXCLAMATION); });
    });

    // 4.-6. The program's registry key, the kit's workspace, four recent files.
    SetProgramKey(std::string(PROGRAM_KEY_PATH).substr(0, std::strlen(PROGRAM_KEY_PATH) - 1));
    SetRegistryBase("Settings");
    InitContextMenuManager();
    InitKeyboardManager();
    InitSkinManager(nullptr);

    // 9. (before 6, which fills its file history) The document template.
    auto* pDocManager = new CvekPallwickDocManager;
    pDocManager->AddPortfolioTemplate();
    m_pDocManager = pDocManager;
    LoadRecentFiles();

    // 7. The options' first read; 8. the sources this program adds.
    theGlobalOptions.Reload();
    theGlobalOptions.m_QuoteSources.Add("IQFEED", "Q");
    theGlobalOptions.m_HistSources.Add("IQFEED", "Q");
    theGlobalOptions.m_QuoteSources.Add("IB", "B");
    theGlobalOptions.m_HistSources.Add("IB", "B");

    // 9. The file type, at every start (the register switch does it on its own).
    if (cmdInfo.m_nShellCommand != CCommandLineInfo::AppRegister &&
        cmdInfo.m_nShellCommand != CCommandLineInfo::AppUnregister) {
        CShellFileTypes types(XdgDataHome(), GetProgramPath(),
                              FindDataFile("icons/vekPallwick.png"));
        types.Register();
    }

    // 10. The command line.
    if (!ProcessShellCommand(cmdInfo))
        return false;

    // 11. The kit's own state.
    LoadCustomState();

    // 12. The main window, shown whatever the start asked for.
    m_pMainWnd->Show(true);
    m_pMainWnd->Update();
    m_pMainWnd->DragAcceptFiles(true);
    m_pMainWnd->Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& event) {
        if (event.GetNumberOfFiles() > 0)
            OpenDocumentFile(event.GetFiles()[0].utf8_string());
    });

    // 13.-15. The view, and the worker, created suspended, given the view's window and run.
    m_pPortfolioView = dynamic_cast<CvekPallwickView*>(FirstView());
    const HWND hViewWnd = m_pPortfolioView ? m_pPortfolioView->GetSafeHwnd() : nullptr;
    if (!m_pDataThread)
        StartWorker(hViewWnd);
    if (m_pPortfolioView)
        m_pPortfolioView->SetWorker(m_pDataThread);
    // 16. The Fields pane tells the view about its edits.
    m_pMainWnd->m_wndFieldList.SetNotifyWnd(hViewWnd);

    // 17. The file named on the command line, now that the worker runs.
    if (!m_strDeferredOpenFile.empty()) {
        OpenDocumentFile(m_strDeferredOpenFile);
        m_strDeferredOpenFile.clear();
    }

    if (const char* probe = std::getenv("PWK_STARTUP_PROBE")) {
        m_pStartupProbe = std::make_unique<CStartupProbe>(std::strcmp(probe, "exit") == 0);
        m_pStartupProbe->Arm();
    }

    // 18. The help book beside the program or in the installed data folder.
    m_strHelpFilePath = FindDataFile(std::string("help/") + PWK_HELP_BOOK);

    for (UINT id : {ID_APP_ABOUT, ID_HELP_INDEX, ID_FILE_PRINT_DIRECT})
        Bind(wxEVT_MENU, &CvekPallwickApp::OnCommand, this, BCGPToWxId(id));
    m_nStartExitCode = 0;
    return true;
}

bool CvekPallwickApp::CreateMainFrame() {
    if (m_pMainWnd)
        return true;
    auto* frame = new CMainFramevekPallwick;
    if (!frame->Create(m_pDocManager, nullptr, wxID_ANY, PWK_APP_NAME, wxDefaultPosition,
                       wxSize(1100, 720)))
        return false;
    m_pMainWnd = frame;
    frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame)
            m_pMainWnd = nullptr;
        event.Skip();
    });
    SetTopWindow(frame);
    return true;
}

bool CvekPallwickApp::NewDocument() {
    if (!CreateMainFrame())
        return false;
    m_pDocManager->CreateNewDocument();
    return m_pMainWnd != nullptr;
}

bool CvekPallwickApp::ProcessShellCommand(CCommandLineInfo& cmdInfo) {
    switch (cmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
    case CCommandLineInfo::FileDDE:
        return NewDocument();
    case CCommandLineInfo::FileOpen:
        if (!NewDocument())
            return false;
        m_strDeferredOpenFile = cmdInfo.m_strFileName;
        return true;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        m_bHidden = true;
        // As on a normal start: the one view, then the worker it hands the row sets of its
        // grids from, both before the file is read. The worker is not let run: one pass over
        // the active portfolio is made here, and no pass changes the rows while it prints.
        if (!NewDocument())
            return false;
        auto* pView = dynamic_cast<CvekPallwickView*>(FirstView());
        if (!pView || !StartWorker(nullptr, false))
            return false;
        pView->SetWorker(m_pDataThread);
        if (OpenDocumentFile(cmdInfo.m_strFileName)) {
            FetchActivePortfolio(pView);
            const char* envPrinter = std::getenv("PRINTER");
            const std::string printer = cmdInfo.m_nShellCommand == CCommandLineInfo::FilePrintTo
                                            ? cmdInfo.m_strPrinterName
                                        : envPrinter ? envPrinter
                                                     : std::string();
            m_nStartExitCode = PrintDirect(printer) ? 0 : 1;
            // A print changes nothing of the user's (a file read with an error opens
            // modified): nothing to ask about as the run ends.
            if (wxDocument* pDoc = m_pDocManager->GetCurrentDocument())
                pDoc->Modify(false);
        } else {
            std::fprintf(stderr, "vekPallwick: cannot open %s\n", cmdInfo.m_strFileName.c_str());
            m_nStartExitCode = 1;
        }
        return false;
    }
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister: {
        CShellFileTypes types(XdgDataHome(), GetProgramPath(),
                              FindDataFile("icons/vekPallwick.png"));
        const bool ok = cmdInfo.m_nShellCommand == CCommandLineInfo::AppRegister
                            ? types.Register()
                            : types.Unregister();
        if (!ok)
            std::fprintf(stderr, "vekPallwick: %s\n", types.m_strError.c_str());
        m_nStartExitCode = ok ? 0 : 1;
        return false;
    }
    default:
        return true;
    }
}

bool CvekPallwickApp::OpenDocumentFile(const std::string& strFile) {
    if (!m_pDocManager)
        return false;
    wxDocument* doc = m_pDocManager->CreateDocument(wxString::FromUTF8(strFile), wxDOC_SILENT);
    return doc != nullptr;
}

wxView* CvekPallwickApp::FirstView() const {
    if (!m_pDocManager)
        return nullptr;
    if (wxView* view = m_pDocManager->GetCurrentView())
        return view;
    const wxList& docs = m_pDocManager->GetDocuments();
    if (docs.empty())
        return nullptr;
    auto* doc = static_cast<wxDocument*>(docs.GetFirst()->GetData());
    return doc ? doc->GetFirstView() : nullptr;
}

bool CvekPallwickApp::StartWorker(HWND hNotifyWnd, bool bRun) {
    if (m_pDataThread)
        return true;
    m_pDataThread =
        AfxBeginThread<CPalDataThread>(THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
    if (!m_pDataThread)
        return false;
    // The application deletes the worker once its thread has ended.
    m_pDataThread->m_bAutoDelete = false;
    m_pDataThread->SetNotifyWnd(hNotifyWnd);
    // The rows read the options the worker is handed; an engine's settings notice reads the
    // program's options again on the worker's side.
    m_pDataThread->Options().Set(CPalDataOptions::From(theGlobalOptions));
    m_pDataThread->SetOptionsReload([] { return CPalDataOptions::Reload(theGlobalOptions); });
    m_bWorkerResumed = bRun;
    if (bRun)
        m_pDataThread->ResumeThread();
    return true;
}

void CvekPallwickApp::OptionsChanged() {
    if (m_pDataThread)
        m_pDataThread->Options().Set(CPalDataOptions::From(theGlobalOptions));
}

void CvekPallwickApp::StopWorker() {
    // A worker waiting for a box would never see the stop.
    if (m_pUiServices)
        m_pUiServices->CloseBoxes();
    if (m_pDataThread)
        m_pDataThread->Stop();
    // A worker never let run is let go now: told to stop first, it ends after its start.
    if (m_pDataThread && !m_bWorkerResumed) {
        m_bWorkerResumed = true;
        m_pDataThread->ResumeThread();
    }
    while (m_pDataThread) {
        wxMilliSleep(150);
        DWORD code = 0;
        if (GetExitCodeThread(m_pDataThread->m_hThread, &code) && code != STILL_ACTIVE) {
            delete m_pDataThread;
            m_pDataThread = nullptr;
        }
    }
}

int CvekPallwickApp::ExitInstance() {
    m_pStartupProbe.reset();
    SetSettingsProblemHandler(nullptr);
    // The worker lets go of the rows it still holds as it ends, so what shows rows goes
    // first, as when the window is closed: the document with its view and grids, then the
    // window with its panes (which paints the grids while it comes down). A start that ends
    // early (printing) still has them here.
    if (m_pDocManager) {
        SaveRecentFiles();
        m_pDocManager->Clear(true);
    }
    m_pPortfolioView = nullptr;
    CloseHelp();
    if (m_pMainWnd) {
        wxWindow* frame = m_pMainWnd;
        m_pMainWnd = nullptr;
        delete frame;
    }
    StopWorker();
    delete m_pDocManager;
    m_pDocManager = nullptr;
    // The kit's clean-up.
    CBCGPVisualManager::DestroyInstance();
    if (m_pUiServices) {
        InstallUiServices(m_pOldUiServices);
        m_pOldUiServices = nullptr;
        m_pUiServices.reset();
    }
    return wxApp::OnExit();
}

void CvekPallwickApp::LoadRecentFiles() {
    if (auto* pManager = dynamic_cast<CvekPallwickDocManager*>(m_pDocManager))
        pManager->LoadRecentFiles();
}

void CvekPallwickApp::SaveRecentFiles() {
    if (auto* pManager = dynamic_cast<CvekPallwickDocManager*>(m_pDocManager))
        pManager->SaveRecentFiles();
}

void CvekPallwickApp::OnCommand(wxCommandEvent& event) {
    switch (BCGPFromWxId(event.GetId())) {
    case ID_APP_ABOUT:
        OnAppAbout();
        break;
    case ID_HELP_INDEX:
        OnHelpTopics();
        break;
    case ID_FILE_PRINT_DIRECT:
        PrintDirect();
        break;
    default:
        event.Skip();
        break;
    }
}

void CvekPallwickApp::OnAppAbout() {
    wxAboutDialogInfo info;
    info.SetName(PWK_APP_NAME);
    info.SetVersion("1.0");
    info.SetDescription("Portfolios of security positions, with live and historic prices from "
                        "the vekPallwick quote engine.");
    info.SetCopyright("Copyright (C) Torvan");
    wxGenericAboutBox(info, m_pMainWnd);
}

void CvekPallwickApp::OnHelpTopics() {
    HtmlHelp(std::string(), HH_DISPLAY_TOC);
    HtmlHelp(PWK_HELP_TOPIC, HH_DISPLAY_TOPIC);
}

// A help window still open when the main window goes would be closed by the toolkit from the
// main window's destructor, which deletes it at once while it walks the list of top-level
// windows (the help window does not keep the program running) and then reads the freed entry:
// an exit with the help open crashed now and then. Closing it first leaves nothing to walk.
void CvekPallwickApp::OnClosingMainFrame(CBCGPFrameImpl* pFrameImpl) {
    CloseHelp();
    CBCGPWorkspace::OnClosingMainFrame(pFrameImpl);
}

void CvekPallwickApp::CloseHelp() {
    delete m_pHelp;
    m_pHelp = nullptr;
}

void CvekPallwickApp::HtmlHelp(const std::string& strTopic, UINT nCmd) {
    if (!m_pHelp) {
        if (m_strHelpFilePath.empty())
            m_strHelpFilePath = FindDataFile(std::string("help/") + PWK_HELP_BOOK);
        auto* help = new CHelpController(wxHF_DEFAULT_STYLE, m_pMainWnd);
        if (!help->AddBook(wxFileName(wxString::FromUTF8(m_strHelpFilePath)), false)) {
            delete help;
            wxMessageBox("The help book " + wxString::FromUTF8(m_strHelpFilePath) +
                             " cannot be opened.",
                         PWK_APP_NAME, wxOK | wxICON_EXCLAMATION, m_pMainWnd);
            return;
        }
        m_pHelp = help;
    }
    if (nCmd == HH_DISPLAY_TOC)
        m_pHelp->DisplayContents();
    else if (nCmd == HH_DISPLAY_TOPIC)
        m_pHelp->Display(wxString::FromUTF8(strTopic));
}

void CvekPallwickApp::ApplyVisualLook(int nLook) {
    m_nAppLook = nLook;
    CBCGPVisualManager::DestroyInstance();
    if (nLook == 132)
        CBCGPVisualManager::SetDefaultManager<CBCGPVisualManager2003>();
    CBCGPVisualManager::GetInstance()->SetLook2000(true);
    CBCGPVisualManager::RedrawAll();
}

void CvekPallwickApp::ApplyStoredLook() {
    ApplyVisualLook(m_nAppLook);
}
