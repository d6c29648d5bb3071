// Prints a portfolio grid through the toolkit's printing and print preview: the grid kit
// splits every column and every row (the trailing empty row too) into pages for the device,
// with the column headings on every page.
#pragma once

#include <wx/print.h>

#include <memory>

class CDGridPFolio;
class CWxDC;
class CvekPallwickView;

class CGridPrintout : public wxPrintout {
public:
    CGridPrintout(CvekPallwickView* pView, CDGridPFolio* pGrid);
    ~CGridPrintout() override;

    void OnPreparePrinting() override;
    void OnBeginPrinting() override;
    void OnEndPrinting() override;
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

    int GetPageCount() const { return m_nPages; }

private:
    CWxDC& KitDC(wxDC& dc);

    CvekPallwickView* m_pView;
    CDGridPFolio* m_pGrid;
    std::unique_ptr<CWxDC> m_pDC;
    wxDC* m_pDCFor = nullptr;
    int m_nPages = 0;
};

// The print preview of a grid. Its Print button's tip goes while the print dialog it opens is
// up: the toolkit would leave it shown over the dialog, the pointer still being on the button.
class CGridPrintPreview : public wxPrintPreview {
public:
    using wxPrintPreview::wxPrintPreview;
    bool Print(bool interactive) override;
};
