// The demo: a 10,000-row portfolio-like grid in a 1280 x 800 window, for a look at the grid
// kit with the system's formats, cell types and headings.
#include "gridkit/GridKitDemoGrid.h"
#include "platform/gridkit/wx/UGWxView.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

namespace {

class DemoApp : public wxApp {
public:
    bool OnInit() override {
        // The user's locale, as the program sets it: plain number cells group by it.
        wxUILocale::UseDefault();
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "Grid kit demo", wxPoint(0, 0), wxSize(1280, 800));
        m_grid = new CDemoGrid(10000);
        CUGWxParent parent(frame);
        m_grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 800), &parent, 1);
        m_grid->Setup();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(GetGridWxWindow(*m_grid), 1, wxEXPAND);
        frame->SetSizer(sizer);
        // A selection and a current cell, so that the highlighting shows.
        m_grid->GotoCell(CDemoGrid::COL_DATE, 3);
        m_grid->SelectRange(CDemoGrid::COL_DATE, 3, CDemoGrid::COL_QTY, 5);
        frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
            delete m_grid;
            m_grid = nullptr;
            e.Skip();
        });
        frame->Show();
        // GRIDKIT_DEMO_OPEN=calendar or =list opens a pop-up at start, for a look at it.
        wxString open;
        if (wxGetEnv("GRIDKIT_DEMO_OPEN", &open))
            CallAfter([this, open] {
                if (open == "calendar")
                    m_grid->m_datePicker.DropCalendar(CDemoGrid::COL_DATE, 3);
                else if (open == "list")
                    static_cast<CUGDropListType*>(m_grid->GetCellTypeObject(UGCT_DROPLIST))
                        ->DropList(CDemoGrid::COL_SOURCE, 3);
            });
        return true;
    }

private:
    CDemoGrid* m_grid = nullptr;
};

} // namespace

wxIMPLEMENT_APP(DemoApp);
