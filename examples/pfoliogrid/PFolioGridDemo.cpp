// A look at one portfolio grid with live prices: the worker and the stand-in engine (its
// sample data, prices moving every two seconds) feed a grid of a few positions, one of them
// with an alert hit and one sold. Until the program's own window exists this is the way to
// watch the grid work. VEK_ENGINE points at the engine program (default: beside this one).
#include "app/DGridPFolio.h"
#include "app/PFolioGridHost.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "platform/win/MsgQueue.h"
#include "platform/xmlkit/OXParserElement.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PortfolioDocument.h"
#include "portfolio/PortfolioMessages.h"
#include "quotes/GlobalOptions.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>

namespace {

class DemoApp : public wxApp, public CPFolioGridHost {
public:
    bool OnInit() override {
        // Set first, so every tab the grid makes has its row set registered with the worker
        // through MakeRowSet.
        m_document.SetRowSetMaker([this](CPortfolioTab& tab) { MakeRowSet(tab); });
        // Defaults only: values already in the environment are kept.
        if (!wxGetEnv("VEK_ENGINE", nullptr))
            wxSetEnv("VEK_ENGINE", PWK_ENGINE_PROGRAM);
        if (!wxGetEnv("VEK_ENGINE_ARGS", nullptr))
            wxSetEnv("VEK_ENGINE_ARGS", "--simulate 2 --seed 3");
        // Reloaded after the environment defaults are in place.
        theGlobalOptions.Reload();
        m_queue.SetHandler([this](const MSG& m) {
            // Only data-ready messages are used; the grid pointer is null after the frame closes,
            // so a late message is ignored.
            if (m.message == WM_PFOLIO_DATAREADY && m_grid)
                m_grid->RefreshFromData();
        });
        // The worker has to exist before the grid loads its rows, because MakeRowSet and
        // WakeWorker use it.
        m_worker = new CPalDataThread;
        m_worker->SetNotifyWnd(m_queue.GetSafeHwnd());
        m_worker->CreateThread(CREATE_SUSPENDED);
        m_worker->ResumeThread();

        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "Portfolio grid", wxPoint(0, 0), wxSize(1280, 400));
        m_grid = new CDGridPFolio;
        CUGWxParent parent(frame);
        m_grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 400), &parent, 1);
        m_grid->InitGrid();
        m_grid->SetOwner(this, 100000);
        COXParserElement element("Grid");
        // Each call adds one Data element and returns it, so a caller can add extra attributes
        // such as an alert, a sale or custom text.
        auto row = [&](const char* symbol, const char* qty, const char* price, const char* date) {
            COXParserElement* data = element.AddElement("Data");
            data->AddAttribute("Symbol", symbol);
            data->AddAttribute("Quantity", qty);
            data->AddAttribute("Price", price);
            data->AddAttribute("Fees", "9.95");
            data->AddAttribute("Date", date);
            return data;
        };
        row("ACME", "200", "24.10", "45200");
        row("BLUE", "1000", "11.35", "45310")->AddAttribute("AlertHigh", "9.5");
        row("CRNR", "50", "120.00", "45010");
        row("DYNX", "300", "41.20", "45400");
        COXParserElement* sold = row("ELMR", "150", "18.75", "44900");
        sold->AddAttribute("SellDate", "45600");
        sold->AddAttribute("SellPrice", "22.40");
        row("FRST", "80", "63.00", "45500")->AddAttribute("CustomText1", "watch");
        m_grid->LoadXml(&element);
        // Asks the worker for a first pass over the loaded rows.
        m_worker->WakeUp();

        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(static_cast<CUGWxView*>(m_grid->GetView()), 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
            // The timer stops first, so no Pump delivers a message during teardown; the grid is
            // deleted before the worker it feeds from, and Skip lets the frame close as usual.
            m_timer.Stop();
            m_worker->Stop();
            m_worker->WaitForExit(5000);
            delete m_grid;
            m_grid = nullptr;
            delete m_worker;
            m_worker = nullptr;
            e.Skip();
        });
        // Every 50 ms the queue is pumped on the GUI thread, which delivers the worker's messages
        // to the handler above.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_queue.Pump(); });
        m_timer.Start(50);
        frame->Show();
        return true;
    }

    CPortfolioDocument& Portfolio() override { return m_document; }
    CPalGridData* MakeRowSet(CPortfolioTab& tab) override {
        // The row set stays owned by the tab; the worker gets it and the caller gets a borrowed
        // pointer.
        m_worker->AddGridData(tab.MakeRowSet(&m_worker->Options()));
        return tab.pGridData.get();
    }
    void WakeWorker() override { m_worker->WakeUp(); }
    // There is no Fields pane in this demo, so both are empty.
    void ShowFieldsRow(CPalData*, CPalGridData*) override {}
    void EndPendingFieldEdits() override {}

private:
    CMsgQueue m_queue;
    CPortfolioDocument m_document;
    CPalDataThread* m_worker = nullptr;
    CDGridPFolio* m_grid = nullptr;
    wxTimer m_timer;
};

} // namespace

wxIMPLEMENT_APP(DemoApp);
