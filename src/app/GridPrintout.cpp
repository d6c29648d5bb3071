#include "app/GridPrintout.h"

#include "app/DGridPFolio.h"
#include "app/vekPallwickView.h"
#include "platform/gdi/wx/WxDC.h"
#include "platform/gridkit/wx/UGWxView.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace {

// The device as the printout describes it: the page and resolution of the printer, also
// while a preview draws into a smaller bitmap, which is scaled down to match.
class CPrintoutDC : public CWxDC {
public:
    CPrintoutDC(wxDC& dc, const wxFont& font, wxPrintout& printout)
        : CWxDC(dc, font), m_dc(dc), m_printout(printout) {}

    CSize GetPageSize() override {
        int w = 0, h = 0;
        m_printout.GetPageSizePixels(&w, &h);
        return CSize(w, h);
    }
    int GetPixelsPerInch() override {
        int x = 0, y = 0;
        m_printout.GetPPIPrinter(&x, &y);
        return y > 0 ? y : 96;
    }
    void SetDrawScale(double scale) override {
        int w = 0, h = 0;
        m_printout.GetPageSizePixels(&w, &h);
        const wxSize device = m_dc.GetSize();
        const double fit = w > 0 && device.x > 0 ? static_cast<double>(device.x) / w : 1.0;
        m_dc.SetUserScale(scale * fit, scale * fit);
    }

private:
    wxDC& m_dc;
    wxPrintout& m_printout;
};

} // namespace

CGridPrintout::CGridPrintout(CvekPallwickView* pView, CDGridPFolio* pGrid)
    : wxPrintout("vekPallwick"), m_pView(pView), m_pGrid(pGrid) {}

CGridPrintout::~CGridPrintout() = default;

CWxDC& CGridPrintout::KitDC(wxDC& dc) {
    // The toolkit may hand over another device context between the steps (preview pages).
    if (!m_pDC || m_pDCFor != &dc) {
        wxWindow* pWnd = GetGridWxWindow(*m_pGrid);
        wxFont font = pWnd ? pWnd->GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        m_pDC = std::make_unique<CPrintoutDC>(dc, font, *this);
        m_pDCFor = &dc;
    }
    return *m_pDC;
}

void CGridPrintout::OnPreparePrinting() {
    // A preview asks before it has a device context; the split needs only the page's size
    // and resolution, which the printout knows.
    wxMemoryDC measure;
    wxDC& dc = GetDC() ? *GetDC() : static_cast<wxDC&>(measure);
    // Every column and every row of a position: the trailing empty row, where a new position
    // is typed, is the screen's only (a portfolio without positions prints it under its
    // headings).
    const long rows = m_pGrid->GetNumberRows();
    const long lastRow = rows > 1 && !m_pGrid->GetRowData(rows - 1) ? rows - 2 : rows - 1;
    m_nPages =
        m_pGrid->BeginPrint(&KitDC(dc), nullptr, 0, 0, m_pGrid->GetNumberCols() - 1, lastRow);
    m_pDC.reset();
    m_pDCFor = nullptr;
    if (m_nPages < 0)
        m_nPages = 0;
}

void CGridPrintout::OnBeginPrinting() {
    m_pView->m_bPrinting = true;
}

void CGridPrintout::OnEndPrinting() {
    m_pView->m_bPrinting = false;
}

bool CGridPrintout::OnPrintPage(int page) {
    if (!GetDC() || !HasPage(page))
        return false;
    m_pView->m_nPrintPage = page;
    return m_pGrid->PrintPage(&KitDC(*GetDC()), page) == 0;
}

bool CGridPrintout::HasPage(int page) {
    return page >= 1 && page <= m_nPages;
}

void CGridPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = 1;
    *maxPage = m_nPages;
    *pageFrom = 1;
    *pageTo = m_nPages;
}

bool CGridPrintPreview::Print(bool interactive) {
    wxWindow* button = GetFrame() ? GetFrame()->FindWindow(wxID_PREVIEW_PRINT) : nullptr;
    const wxString tip = button ? button->GetToolTipText() : wxString();
    if (button)
        button->UnsetToolTip();
    const bool printed = wxPrintPreview::Print(interactive);
    if (button && !tip.empty())
        button->SetToolTip(tip);
    return printed;
}
