#include "platform/dockkit/wx/BCGPTabWnd.h"

#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPEvents.h"

#include <wx/image.h>

wxDEFINE_EVENT(BCGM_CHANGING_ACTIVE_TAB, wxCommandEvent);

bool CBCGPTabWnd::Create(Style style, const CRect& rect, wxWindow* pParentWnd, UINT nID,
                         Location location, bool bCloseBtn) {
    if (!pParentWnd || GetHandle())
        return false;
    long flags =
        wxAUI_NB_SCROLL_BUTTONS | (location == LOCATION_TOP ? wxAUI_NB_TOP : wxAUI_NB_BOTTOM);
    if (bCloseBtn)
        flags |= wxAUI_NB_CLOSE_ON_ACTIVE_TAB;
    if (!wxAuiNotebook::Create(pParentWnd, BCGPWindowId(nID), wxPoint(rect.left, rect.top),
                               wxSize(rect.Width(), rect.Height()), flags))
        return false;
    if (style == STYLE_FLAT || style == STYLE_FLAT_SHARED_HORZ_SCROLL)
        SetArtProvider(new wxAuiSimpleTabArt);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &CBCGPTabWnd::OnPageChanging, this);
    return true;
}

bool CBCGPTabWnd::SetImageList(const wxBitmap& strip, int cx, COLORREF clrTransp) {
    if (!strip.IsOk() || cx <= 0 || strip.GetWidth() < cx)
        return false;
    wxImage image = strip.ConvertToImage();
    image.SetMaskColour(GetRValue(clrTransp), GetGValue(clrTransp), GetBValue(clrTransp));
    m_images.clear();
    for (int x = 0; x + cx <= image.GetWidth(); x += cx)
        m_images.emplace_back(image.GetSubImage(wxRect(x, 0, cx, image.GetHeight())));
    for (size_t i = 0; i < GetPageCount(); ++i)
        SetPageBitmap(i, ImageOf(GetTabIcon(static_cast<int>(i))));
    return true;
}

wxBitmap CBCGPTabWnd::ImageOf(UINT uiImage) const {
    if (uiImage == static_cast<UINT>(-1) || uiImage >= m_images.size())
        return wxNullBitmap;
    return m_images[uiImage];
}

void CBCGPTabWnd::AddTab(wxWindow* pTabWnd, const std::string& strTabLabel, UINT uiImageId, bool) {
    if (!pTabWnd)
        return;
    if (pTabWnd->GetParent() != this)
        pTabWnd->Reparent(this);
    m_tabImages[pTabWnd] = uiImageId;
    AddPage(pTabWnd, wxString::FromUTF8(strTabLabel), false, ImageOf(uiImageId));
}

wxWindow* CBCGPTabWnd::GetTabWnd(int iTab) const {
    if (iTab < 0 || iTab >= GetTabsNum())
        return nullptr;
    return GetPage(static_cast<size_t>(iTab));
}

bool CBCGPTabWnd::SetActiveTab(int iTab) {
    if (iTab < 0 || iTab >= GetTabsNum())
        return false;
    if (GetSelection() != iTab)
        SetSelection(static_cast<size_t>(iTab));
    return GetSelection() == iTab;
}

bool CBCGPTabWnd::GetTabLabel(int iTab, std::string& strLabel) const {
    if (iTab < 0 || iTab >= GetTabsNum())
        return false;
    strLabel = GetPageText(static_cast<size_t>(iTab)).utf8_string();
    return true;
}

bool CBCGPTabWnd::SetTabLabel(int iTab, const std::string& strLabel) {
    if (iTab < 0 || iTab >= GetTabsNum())
        return false;
    return SetPageText(static_cast<size_t>(iTab), wxString::FromUTF8(strLabel));
}

UINT CBCGPTabWnd::GetTabIcon(int iTab) const {
    wxWindow* page = GetTabWnd(iTab);
    auto it = page ? m_tabImages.find(page) : m_tabImages.end();
    return it == m_tabImages.end() ? static_cast<UINT>(-1) : it->second;
}

bool CBCGPTabWnd::SetTabIcon(int iTab, UINT uiIcon) {
    wxWindow* page = GetTabWnd(iTab);
    if (!page)
        return false;
    m_tabImages[page] = uiIcon;
    return SetPageBitmap(static_cast<size_t>(iTab), ImageOf(uiIcon));
}

void CBCGPTabWnd::InvalidateTab(int iTab) {
    if (iTab >= 0 && iTab < GetTabsNum())
        Refresh(false);
}

bool CBCGPTabWnd::RemoveTab(int iTab) {
    wxWindow* page = GetTabWnd(iTab);
    if (!page || !RemovePage(static_cast<size_t>(iTab)))
        return false;
    page->Hide();
    m_tabImages.erase(page);
    return true;
}

void CBCGPTabWnd::RemoveAllTabs() {
    while (GetPageCount() > 0) {
        wxWindow* page = GetPage(GetPageCount() - 1);
        RemovePage(GetPageCount() - 1);
        page->Hide();
    }
    m_tabImages.clear();
}

void CBCGPTabWnd::OnPageChanging(wxAuiNotebookEvent& event) {
    event.Skip();
    // The tab strip's own notice of a click travels up here too; the notebook's is the one.
    if (event.GetEventObject() != this || !event.IsAllowed())
        return;
    wxCommandEvent notice(BCGM_CHANGING_ACTIVE_TAB, GetId());
    notice.SetEventObject(this);
    notice.SetInt(event.GetSelection());
    ProcessWindowEvent(notice);
}
