#include "app/vekPallwickView.h"

#include "app/MainFramevekPallwick.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

wxIMPLEMENT_DYNAMIC_CLASS(CvekPallwickView, wxView);

bool CvekPallwickView::OnCreate(wxDocument* pDoc, long nFlags) {
    if (!wxView::OnCreate(pDoc, nFlags))
        return false;
    auto* frame = dynamic_cast<CMainFramevekPallwick*>(wxTheApp->GetTopWindow());
    if (!frame)
        return false;
    SetFrame(frame);
    if (!m_pWnd) {
        m_pWnd = new wxPanel(frame);
        m_pWnd->SetBackgroundColour(*wxWHITE);
        frame->SetViewWindow(m_pWnd);
    }
    Activate(true);
    return true;
}

bool CvekPallwickView::OnClose(bool bDeleteWindow) {
    return wxView::OnClose(bDeleteWindow);
}

void CvekPallwickView::FillMoveRowToTabMenu(CBCGPPopupMenu* pMenu) {
    pMenu->RemoveAllItems();
}

void CvekPallwickView::MoveRowToTab(UINT) {}

void CvekPallwickView::OnChangeFilename() {
    wxDocument* doc = GetDocument();
    if (auto* frame = dynamic_cast<wxFrame*>(GetFrame()); frame && doc)
        frame->SetTitle(doc->GetDocumentManager()->MakeFrameTitle(doc));
}
