#include "platform/dockkit/wx/BCGPTabWnd.h"

#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPEvents.h"
#include "platform/text/ShownText.h"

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
    FixTabStripHeight();
    return true;
}

void CBCGPTabWnd::FixTabStripHeight() {
    wxAuiTabArt* art = GetArtProvider();
    if (!art)
        return;
    wxAuiNotebookPageArray sample;
    wxAuiNotebookPage page;
    page.window = nullptr;
    page.caption = "Xg";
    page.active = true;
    page.hover = false;
    if (!m_images.empty())
        page.bitmap = m_images.front();
    sample.Add(page);
    SetTabCtrlHeight(art->GetBestTabCtrlSize(this, sample, wxDefaultSize));
}

bool CBCGPTabWnd::SetImageList(const wxBitmap& strip, int cx, COLORREF clrTransp) {
    if (!strip.IsOk() || cx <= 0 || strip.GetWidth() < cx)
        return false;
    wxImage image = strip.ConvertToImage();
    image.SetMaskColour(GetRValue(clrTransp), GetGValue(clrTransp), GetBValue(clrTransp));
    m_images.clear();
    for (int x = 0; x + cx <= image.GetWidth(); x += cx)
        m_images.emplace_back(image.GetSubImage(wxRect(x, 0, cx, image.GetHeight())));
    FixTabStripHeight();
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
    const bool bKnown = m_tabInfo.count(pTabWnd) != 0;
    Forget(pTabWnd);
    m_tabInfo[pTabWnd] = CTabInfo{uiImageId, strTabLabel};
    ++m_tabsWithImage[uiImageId];
    const wxString caption = wxString::FromUTF8(ShownText(strTabLabel, kMaxShownLabelBytes));
    wxWindow* active = GetCurrentPage();
    wxAuiTabCtrl* strip = active ? GetActiveTabCtrl() : nullptr;
    if (!strip || bKnown) {
        AddPage(pTabWnd, caption, false, ImageOf(uiImageId));
        return;
    }
    // What AddPage does for a tab that does not become active, without its passes over every
    // tab (sizing each page, showing or hiding each): the new page takes the active page's
    // place and stays hidden. With thousands of tabs those passes made adding them cost the
    // square of their number.
    wxAuiNotebookPage info;
    info.window = pTabWnd;
    info.caption = caption;
    info.bitmap = ImageOf(uiImageId);
    info.active = false;
    info.hover = false;
    pTabWnd->Hide();
    pTabWnd->SetSize(active->GetRect());
    m_tabs.InsertPage(pTabWnd, info, m_tabs.GetPageCount());
    strip->AddPage(pTabWnd, info);
    strip->Refresh(false);
}

void CBCGPTabWnd::Forget(wxWindow* page) {
    const auto it = m_tabInfo.find(page);
    if (it == m_tabInfo.end())
        return;
    --m_tabsWithImage[it->second.uiImage];
    m_tabInfo.erase(it);
}

int CBCGPTabWnd::GetTabsWithIcon(UINT uiIcon) const {
    const auto it = m_tabsWithImage.find(uiIcon);
    return it == m_tabsWithImage.end() ? 0 : it->second;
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
    wxWindow* page = GetTabWnd(iTab);
    const auto it = page ? m_tabInfo.find(page) : m_tabInfo.end();
    if (it == m_tabInfo.end())
        return false;
    strLabel = it->second.strLabel;
    return true;
}

bool CBCGPTabWnd::SetTabLabel(int iTab, const std::string& strLabel) {
    wxWindow* page = GetTabWnd(iTab);
    const auto it = page ? m_tabInfo.find(page) : m_tabInfo.end();
    if (it == m_tabInfo.end())
        return false;
    it->second.strLabel = strLabel;
    return SetPageText(static_cast<size_t>(iTab),
                       wxString::FromUTF8(ShownText(strLabel, kMaxShownLabelBytes)));
}

UINT CBCGPTabWnd::GetTabIcon(int iTab) const {
    wxWindow* page = GetTabWnd(iTab);
    const auto it = page ? m_tabInfo.find(page) : m_tabInfo.end();
    return it == m_tabInfo.end() ? static_cast<UINT>(-1) : it->second.uiImage;
}

bool CBCGPTabWnd::SetTabIcon(int iTab, UINT uiIcon) {
    wxWindow* page = GetTabWnd(iTab);
    const auto it = page ? m_tabInfo.find(page) : m_tabInfo.end();
    if (it == m_tabInfo.end())
        return false;
    if (it->second.uiImage == uiIcon)
        return true;
    --m_tabsWithImage[it->second.uiImage];
    ++m_tabsWithImage[uiIcon];
    it->second.uiImage = uiIcon;
    // What SetPageBitmap does, but the strip is repainted when the toolkit next paints rather
    // than at once: a repaint measures every tab, and many tabs changing their images one
    // after another made that cost the square of their number.
    const wxBitmap image = ImageOf(uiIcon);
    m_tabs.GetPage(static_cast<size_t>(iTab)).bitmap = image;
    wxAuiTabCtrl* strip = nullptr;
    int index = 0;
    if (FindTab(page, &strip, &index)) {
        strip->GetPage(static_cast<size_t>(index)).bitmap = image;
        strip->Refresh(false);
    }
    return true;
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
    Forget(page);
    return true;
}

void CBCGPTabWnd::RemoveAllTabs() {
    while (GetPageCount() > 0) {
        wxWindow* page = GetPage(GetPageCount() - 1);
        RemovePage(GetPageCount() - 1);
        page->Hide();
    }
    m_tabInfo.clear();
    m_tabsWithImage.clear();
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
