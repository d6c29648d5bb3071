// The application's print without a dialog: the File menu's direct print and a print from the
// command line (the engine asked once about the active portfolio, then the pages handed to a
// printer or a PostScript file).
#include "app/AppPaths.h"
#include "app/DGridPFolio.h"
#include "app/MainFramevekPallwick.h"
#include "app/Resource.h"
#include "app/WxUiServices.h"
#include "app/vekPallwickApp.h"
#include "app/vekPallwickView.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"

#include <wx/docview.h>
#include <wx/generic/printps.h>
#include <wx/generic/prntdlgg.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/utils.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#endif

namespace {

// A printer name that stands for a file: "file:PATH", or a path ending in ".ps".
bool IsFilePrinter(const std::string& name, std::string& path) {
    if (name.rfind("file:", 0) == 0) {
        path = name.substr(5);
        if (path.rfind("//", 0) == 0)
            path = path.substr(2);
        return !path.empty();
    }
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".ps") == 0) {
        path = name;
        return true;
    }
    return false;
}

// What a printer name names: a PostScript file, a PDF file (not written), or a printer.
bool IsPdfName(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".pdf";
}

#ifdef __WXGTK__
// One look through the desktop's print system for a printer; the struct outlives a look that
// was given up, until GTK lets it go.
struct CPrinterLook {
    std::string want;
    std::string found;
    bool done = false;
    bool abandoned = false;
};

gboolean OnPrinterListed(GtkPrinter* printer, gpointer data) {
    auto* look = static_cast<CPrinterLook*>(data);
    if (look->abandoned)
        return TRUE;
    const char* name = gtk_printer_get_name(printer);
    const bool match = look->want.empty()
                           ? gtk_printer_is_default(printer) && !gtk_printer_is_virtual(printer)
                           : name && look->want == name;
    if (match && name)
        look->found = name;
    return match ? TRUE : FALSE;
}

void OnPrinterListDone(gpointer data) {
    auto* look = static_cast<CPrinterLook*>(data);
    if (look->abandoned)
        delete look;
    else
        look->done = true;
}
#endif

// Whether the print system has the printer (the default one for an empty name). Without a
// print service GTK's print operation waits for the printer for ever: the look is given up
// after a few seconds.
bool FindPrinter(const std::string& strPrinter, int nMilliseconds) {
#ifdef __WXGTK__
    auto* look = new CPrinterLook;
    look->want = strPrinter;
    gtk_enumerate_printers(OnPrinterListed, look, OnPrinterListDone, FALSE);
    const wxLongLong end = wxGetLocalTimeMillis() + nMilliseconds;
    while (look->found.empty() && !look->done && wxGetLocalTimeMillis() < end) {
        if (!g_main_context_iteration(nullptr, FALSE))
            wxMilliSleep(20);
    }
    const bool found = !look->found.empty();
    if (look->done)
        delete look;
    else
        look->abandoned = true;
    return found;
#else
    (void)strPrinter;
    (void)nMilliseconds;
    return true;
#endif
}

constexpr int kPrinterLookMs = 5000;
// A print handed to a printer that was found and then never ends.
constexpr int kPrintRunLimitMs = 60000;

// Ends the process when a print run outlasts its limit: the print system's wait cannot be
// cut short from inside.
class CPrintWatchdog {
public:
    explicit CPrintWatchdog(int nMilliseconds)
        : m_thread([this, nMilliseconds] {
              std::unique_lock<std::mutex> lock(m_lock);
              if (!m_done.wait_for(lock, std::chrono::milliseconds(nMilliseconds),
                                   [this] { return m_bDone; })) {
                  std::fputs("vekPallwick: the printer did not take the pages in time\n", stderr);
                  std::_Exit(1);
              }
          }) {}
    ~CPrintWatchdog() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bDone = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_bDone = false;
    std::thread m_thread;
};

// The print data of a print to a PostScript file, with the settings of from. wx measures the
// text of such a print with the metrics of the PostScript fonts (cmake/FontMetrics.cmake),
// which it finds through its own PostScript print data only; the desktop's print data (GTK's)
// names no metrics folder, and wx then guesses every width and says so on the standard error.
// bOwnRun: the print is the whole run (a print from the command line), so the toolkit's print
// factory, which makes the desktop's print data and is used for nothing else in such a run,
// may give way to wx's PostScript one.
wxPrintData PostScriptPrintData(const wxPrintData& from, bool bOwnRun) {
    // A C++ cast: wxDynamicCast casts down before it checks the class.
    auto postScript = [](const wxPrintData& data) {
        return dynamic_cast<wxPostScriptPrintNativeData*>(data.GetNativeData());
    };
    if (bOwnRun && !postScript(wxPrintData()))
        wxPrintFactory::SetPrintFactory(new wxNativePrintFactory);
    wxPrintData data;
    wxPostScriptPrintNativeData* pNative = postScript(data);
    if (!pNative)
        return from;
    pNative->SetFontMetricPath(wxString::FromUTF8(FindDataFile("afm")));
    data.SetPrinterName(from.GetPrinterName());
    data.SetNoCopies(from.GetNoCopies());
    data.SetCollate(from.GetCollate());
    data.SetOrientation(from.GetOrientation());
    data.SetOrientationReversed(from.IsOrientationReversed());
    data.SetColour(from.GetColour());
    data.SetDuplex(from.GetDuplex());
    data.SetPaperId(from.GetPaperId());
    data.SetPaperSize(from.GetPaperSize());
    data.SetQuality(from.GetQuality());
    data.SetBin(from.GetBin());
    data.SetMedia(from.GetMedia());
    return data;
}

// Without a dialog nobody chooses pages: the printers take the range as it stands, and an
// empty one prints nothing.
wxPrintDialogData EveryPage(const wxPrintData& data) {
    wxPrintDialogData dialogData(data);
    dialogData.SetAllPages(true);
    dialogData.SetFromPage(1);
    dialogData.SetToPage(32000);
    return dialogData;
}

} // namespace

bool CvekPallwickApp::PrintDirect(const std::string& strPrinter) {
    wxView* view = FirstView();
    if (!view)
        return false;
    wxPrintout* printout = view->OnCreatePrintout();
    if (!printout)
        return false;
    wxPrintData data = m_pDocManager->GetPageSetupDialogData().GetPrintData();
    std::string path;
    bool ok = false;
    std::string error = "printing failed";
    if (IsPdfName(strPrinter)) {
        error = "'" + strPrinter +
                "': a PDF file is not written; name a file ending in .ps (PostScript) or a printer";
    } else if (IsFilePrinter(strPrinter, path)) {
        wxPrintData fileData = PostScriptPrintData(data, m_bHidden);
        fileData.SetPrintMode(wxPRINT_MODE_FILE);
        fileData.SetFilename(wxString::FromUTF8(path));
        wxPrintDialogData dialogData = EveryPage(fileData);
        wxPostScriptPrinter printer(&dialogData);
        ok = printer.Print(m_pMainWnd, printout, false);
    } else if (!FindPrinter(strPrinter, kPrinterLookMs)) {
        error =
            strPrinter.empty()
                ? "no default printer was found (is a print service running? $PRINTER "
                  "or --print-to name a printer or a .ps file)"
                : "no printer named '" + strPrinter + "' was found (is a print service running?)";
    } else {
        if (!strPrinter.empty())
            data.SetPrinterName(wxString::FromUTF8(strPrinter));
        wxPrintDialogData dialogData = EveryPage(data);
        wxPrinter printer(&dialogData);
        CPrintWatchdog watchdog(kPrintRunLimitMs);
        ok = printer.Print(m_pMainWnd, printout, false);
    }
    delete printout;
    if (!ok) {
        std::fprintf(stderr, "vekPallwick: %s\n", error.c_str());
        if (!m_bHidden)
            wxMessageBox(wxString::FromUTF8(error), PWK_APP_NAME, wxOK | wxICON_EXCLAMATION,
                         m_pMainWnd);
    }
    return ok;
}

void CvekPallwickApp::FetchActivePortfolio(CvekPallwickView* pView) {
    CDGridPFolio* pGrid = pView ? pView->GetActiveGrid() : nullptr;
    CPalGridData* pData = pGrid ? pGrid->GetGridData() : nullptr;
    if (!pData || !m_pDataThread)
        return;
    // Nobody may be there to answer a box: the engine's complaints go to standard error.
    m_pUiServices->SetBoxesToStandardError(true);
    // The worker never runs in a print: its engine link is used here, on this thread.
    if (m_pDataThread->ConnectEngine()) {
        std::string text;
        double value = 0.0;
        m_pDataThread->m_Engine.RegisterClient(CPalDataThread::CLIENT_NAME, &text, &value);
        // No alert is posted: a print has no window to show it in.
        pData->CalculateTotals(&m_pDataThread->m_Engine);
        if (m_pDataThread->m_Engine.IsEngineLost())
            std::fputs("vekPallwick: the quote engine stopped answering; rows it did not answer "
                       "are printed without prices\n",
                       stderr);
    } else {
        std::fputs("vekPallwick: the quote engine cannot be reached; printed without prices\n",
                   stderr);
    }
    m_pUiServices->SetBoxesToStandardError(false);
    pGrid->RefreshFromData();
}