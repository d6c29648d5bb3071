// The demo: a 10,000-row portfolio-like grid in a 1280 x 800 window, for a look at the grid
// kit with the system's formats, cell types and headings.
#include "gui/GridKitDemoGrid.h"
#include "platform/gridkit/wx/UGWxView.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

namespace {

class DemoApp : public wxApp {
public:
    bool OnInit() override {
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
        return true;
    }

private:
    CDemoGrid* m_grid = nullptr;
};

} // namespace

wxIMPLEMENT_APP(DemoApp);
