#include "platform/dockkit/wx/BCGPTabWnd.h"

#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPEvents.h"
#include "platform/dockkit/wx/BCGPTabArt.h"
#include "platform/text/ShownText.h"

#include <wx/app.h>
#include <wx/image.h>

#include <unordered_set>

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
        SetArtProvider(new CMeasuredTabArt<wxAuiSimpleTabArt>);
    else
        SetArtProvider(new CMeasuredTabArt<wxAuiDefaultTabArt>);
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

wxString CBCGPTabWnd::ShownLabel(const std::string& strLabel) {
    return wxString::FromUTF8(ShownChars(strLabel, kMaxShownLabelChars));
}

wxString CBCGPTabWnd::LabelTip(const std::string& strLabel) {
    if (ShownChars(strLabel, kMaxShownLabelChars).size() == strLabel.size())
        return wxString();
    return wxString::FromUTF8(ShownText(strLabel, kMaxTabTipBytes));
}

void CBCGPTabWnd::AddTab(wxWindow* pTabWnd, const std::string& strTabLabel, UINT uiImageId, bool) {
    if (!pTabWnd)
        return;
    m_bIndexStale = true;
    // A stand-in has no parent: the toolkit never makes it.
    if (pTabWnd->GetParent() != this && !IsDeferredTab(pTabWnd))
        pTabWnd->Reparent(this);
    const bool bKnown = m_tabInfo.count(pTabWnd) != 0;
    Forget(pTabWnd);
    m_tabInfo[pTabWnd] = CTabInfo{uiImageId, strTabLabel};
    ++m_tabsWithImage[uiImageId];
    const wxString caption = ShownLabel(strTabLabel);
    const wxString tip = LabelTip(strTabLabel);
    wxWindow* active = GetCurrentPage();
    wxAuiTabCtrl* strip = active ? TheTabStrip() : nullptr;
    if (!strip || bKnown) {
        AddPage(pTabWnd, caption, false, ImageOf(uiImageId));
        if (!tip.empty())
            SetPageToolTip(GetPageCount() - 1, tip);
        WatchTabStrip();
        return;
    }
    // What AddPage does for a tab that does not become active, without its passes over every
    // tab (sizing each page, showing or hiding each): the new page takes the active page's
    // place and stays hidden. With thousands of tabs those passes made adding them cost the
    // square of their number.
    wxAuiNotebookPage info;
    info.window = pTabWnd;
    info.caption = caption;
    info.tooltip = tip;
    info.bitmap = ImageOf(uiImageId);
    info.active = false;
    info.hover = false;
    pTabWnd->Hide();
    pTabWnd->SetSize(active->GetRect());
    m_tabs.InsertPage(pTabWnd, info, m_tabs.GetPageCount());
    strip->AddPage(pTabWnd, info);
    strip->Refresh(false);
}

wxWindow* CBCGPTabWnd::AddDeferredTab(const std::string& strTabLabel, TabMaker maker,
                                      UINT uiImageId) {
    // Without an active tab the first tab is made at once: it becomes the active one.
    if (!GetCurrentPage() || !TheTabStrip()) {
        wxWindow* pWnd = maker ? maker() : nullptr;
        if (pWnd)
            AddTab(pWnd, strTabLabel, uiImageId, false);
        return pWnd;
    }
    wxWindow* standIn = TakeStandIn();
    m_deferred[standIn] = std::move(maker);
    AddTab(standIn, strTabLabel, uiImageId, false);
    return standIn;
}

namespace {

// The page of a tab whose window is not made yet: a window object the toolkit never creates.
// The notebook only sizes, shows and hides its pages, and a stand-in just keeps what it is
// told, so that thousands of deferred tabs cost no toolkit window each.
class CTabStandIn : public wxWindow {
public:
    CTabStandIn() { wxWindowBase::Show(false); }
    bool Show(bool show = true) override { return wxWindowBase::Show(show); }
    bool IsShownOnScreen() const override { return false; }

protected:
    void DoSetSize(int x, int y, int width, int height, int) override {
        if (x != wxDefaultCoord)
            m_rect.x = x;
        if (y != wxDefaultCoord)
            m_rect.y = y;
        if (width >= 0)
            m_rect.width = width;
        if (height >= 0)
            m_rect.height = height;
    }
    void DoGetSize(int* width, int* height) const override {
        if (width)
            *width = m_rect.width;
        if (height)
            *height = m_rect.height;
    }
    void DoGetClientSize(int* width, int* height) const override { DoGetSize(width, height); }
    void DoGetPosition(int* x, int* y) const override {
        if (x)
            *x = m_rect.x;
        if (y)
            *y = m_rect.y;
    }

private:
    wxRect m_rect;
};

} // namespace

// The handler of the input to a tab strip, ahead of the strip's own: the strip is frozen
// while the input is handled. For one click the strip's handlers repaint it at once up to
// four times (the pointer over a button or tab, the button down, up, and its action) and the
// notebook sizes and repaints it again when the active tab changes; every repaint measures
// and draws all of its tabs. Frozen, the strip is repainted once, when the toolkit next
// paints. The notebook skips sizing the pages then: every page has the size of the page area
// already (a page is sized as it comes, and every page whenever the tab window's size
// changes).
class CStripInput : public wxEvtHandler {
public:
    explicit CStripInput(wxAuiTabCtrl* strip) : m_strip(strip) { strip->PushEventHandler(this); }
    wxAuiTabCtrl* Strip() const { return m_strip; }
    void Detach() {
        if (m_strip)
            m_strip->RemoveEventHandler(this);
        m_strip = nullptr;
    }
    bool ProcessEvent(wxEvent& event) override {
        if (!m_strip)
            return wxEvtHandler::ProcessEvent(event);
        // A strip must have no handler of another left when it goes.
        if (event.GetEventType() == wxEVT_DESTROY && event.GetEventObject() == m_strip) {
            const bool bProcessed = wxEvtHandler::ProcessEvent(event);
            Detach();
            return bProcessed;
        }
        if (event.GetEventCategory() != wxEVT_CATEGORY_USER_INPUT)
            return wxEvtHandler::ProcessEvent(event);
        wxWeakRef<wxAuiTabCtrl> strip(m_strip);
        strip->Freeze();
        const bool bProcessed = wxEvtHandler::ProcessEvent(event);
        if (strip)
            strip->Thaw();
        return bProcessed;
    }

private:
    wxAuiTabCtrl* m_strip;
};

void CBCGPTabWnd::WatchTabStrip() {
    wxAuiTabCtrl* strip = TheTabStrip();
    if (!strip)
        return;
    for (const auto& input : m_stripInputs)
        if (static_cast<CStripInput*>(input.get())->Strip() == strip)
            return;
    // Those of strips gone go now.
    std::erase_if(m_stripInputs, [](const std::unique_ptr<wxEvtHandler>& input) {
        return !static_cast<CStripInput*>(input.get())->Strip();
    });
    m_stripInputs.push_back(std::make_unique<CStripInput>(strip));
}

CBCGPTabWnd::~CBCGPTabWnd() {
    for (auto& input : m_stripInputs)
        static_cast<CStripInput*>(input.get())->Detach();
    // The notebook takes out its pages one by one as it goes, for as long as it has any, and
    // it refuses a page that no tab strip shows: such a page leaves its list first. Its window
    // goes with the other children; a stand-in goes with the pool.
    std::unordered_set<const wxWindow*> shown;
    if (wxAuiTabCtrl* strip = TheTabStrip())
        for (size_t i = 0; i < strip->GetPageCount(); ++i)
            shown.insert(strip->GetWindowFromIdx(i));
    for (size_t i = GetPageCount(); i-- > 0;) {
        wxWindow* page = GetPage(i);
        if (shown.count(page) != 0)
            continue;
        m_tabs.GetPages().RemoveAt(i);
        ReleaseStandIn(page);
        if (m_curPage == static_cast<int>(i))
            m_curPage = wxNOT_FOUND;
        else if (m_curPage > static_cast<int>(i))
            --m_curPage;
    }
    // The notebook destroys the pages it still has: stand-ins among them are its to delete.
    for (auto& standIn : m_standIns)
        if (m_deferred.count(standIn.get()) != 0)
            static_cast<void>(standIn.release());
}

wxAuiTabCtrl* CBCGPTabWnd::TheTabStrip() const {
    // A strip the notebook emptied is let go but stays a child until the toolkit's next idle
    // pass deletes it: a tab put there would leave the screen with it.
    const auto live = [](wxAuiTabCtrl* strip) {
        return strip && !(wxTheApp && wxTheApp->IsScheduledForDestruction(strip));
    };
    if (live(m_strip))
        return m_strip;
    m_strip = nullptr;
    for (wxWindow* child : GetChildren())
        if (auto* strip = dynamic_cast<wxAuiTabCtrl*>(child); live(strip)) {
            m_strip = strip;
            break;
        }
    return m_strip;
}

wxWindow* CBCGPTabWnd::TakeStandIn() {
    if (!m_freeStandIns.empty()) {
        wxWindow* standIn = m_freeStandIns.back();
        m_freeStandIns.pop_back();
        return standIn;
    }
    m_standIns.push_back(std::make_unique<CTabStandIn>());
    return m_standIns.back().get();
}

int CBCGPTabWnd::FindTabIndex(const wxWindow* page) const {
    if (!page)
        return -1;
    if (m_bIndexStale) {
        m_indexOfPage.clear();
        for (size_t i = 0; i < GetPageCount(); ++i)
            m_indexOfPage[GetPage(i)] = static_cast<int>(i);
        m_bIndexStale = false;
    }
    const auto it = m_indexOfPage.find(page);
    return it == m_indexOfPage.end() ? -1 : it->second;
}

void CBCGPTabWnd::ReleaseStandIn(wxWindow* page) {
    if (m_deferred.erase(page) != 0)
        m_freeStandIns.push_back(page);
}

wxWindow* CBCGPTabWnd::RealizeTab(int iTab) {
    wxWindow* page = GetTabWnd(iTab);
    const auto it = page ? m_deferred.find(page) : m_deferred.end();
    if (it == m_deferred.end())
        return page;
    // The maker may add or realize other tabs: it is taken out before it runs.
    TabMaker maker = std::move(it->second);
    m_deferred.erase(it);
    wxWindow* pWnd = maker ? maker() : nullptr;
    if (!pWnd) {
        m_deferred[page] = std::move(maker);
        return nullptr;
    }
    // The made window takes the stand-in's place in the notebook's page list and in its tab
    // strip's, hidden and sized as the stand-in was.
    if (pWnd->GetParent() != this)
        pWnd->Reparent(this);
    pWnd->Hide();
    pWnd->SetSize(page->GetRect());
    m_tabs.GetPage(static_cast<size_t>(iTab)).window = pWnd;
    m_bIndexStale = true;
    wxAuiTabCtrl* strip = nullptr;
    int index = 0;
    if (FindTab(page, &strip, &index))
        strip->GetPage(static_cast<size_t>(index)).window = pWnd;
    const auto info = m_tabInfo.find(page);
    if (info != m_tabInfo.end()) {
        const CTabInfo moved = info->second;
        m_tabInfo.erase(info);
        m_tabInfo[pWnd] = moved;
    }
    m_freeStandIns.push_back(page);
    return pWnd;
}

int CBCGPTabWnd::SetSelection(size_t newPage) {
    RealizeTab(static_cast<int>(newPage));
    return wxAuiNotebook::SetSelection(newPage);
}

int CBCGPTabWnd::ChangeSelection(size_t newPage) {
    RealizeTab(static_cast<int>(newPage));
    return wxAuiNotebook::ChangeSelection(newPage);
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
    SetPageToolTip(static_cast<size_t>(iTab), LabelTip(strLabel));
    return SetPageText(static_cast<size_t>(iTab), ShownLabel(strLabel));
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
    wxAuiTabCtrl* strip = TheTabStrip();
    int index = iTab;
    // The one tab strip lists the pages in the notebook's order; otherwise the page is looked
    // for.
    if (!strip || strip->GetWindowFromIdx(static_cast<size_t>(iTab)) != page)
        if (!FindTab(page, &strip, &index))
            strip = nullptr;
    if (strip) {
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
    m_bIndexStale = true;
    wxWindow* page = GetTabWnd(iTab);
    if (!page || !RemovePage(static_cast<size_t>(iTab)))
        return false;
    page->Hide();
    Forget(page);
    ReleaseStandIn(page);
    return true;
}

void CBCGPTabWnd::RemoveTabs(int iFirst, int nCount) {
    if (iFirst < 0 || nCount <= 0 || iFirst + nCount > GetTabsNum())
        return;
    const int active = GetSelection();
    if (active >= iFirst && active < iFirst + nCount) {
        for (int i = iFirst + nCount - 1; i >= iFirst; --i)
            RemoveTab(i);
        return;
    }
    // What RemovePage does for each, without its new selection of the active tab after
    // every page (which shows, hides and measures every tab): the pages leave the
    // notebook's list and the tab strip's in one step each.
    m_bIndexStale = true;
    std::unordered_set<const wxWindow*> gone;
    for (int i = iFirst; i < iFirst + nCount; ++i) {
        wxWindow* page = GetPage(static_cast<size_t>(i));
        gone.insert(page);
        page->Hide();
        Forget(page);
        ReleaseStandIn(page);
    }
    m_tabs.GetPages().RemoveAt(static_cast<size_t>(iFirst), static_cast<size_t>(nCount));
    if (wxAuiTabCtrl* strip = TheTabStrip()) {
        wxAuiNotebookPageArray& pages = strip->GetPages();
        for (size_t j = pages.GetCount(); j > 0;) {
            // The run of gone pages that ends at j - 1.
            size_t start = j;
            while (start > 0 && gone.count(pages.Item(start - 1).window) != 0)
                --start;
            if (start < j) {
                pages.RemoveAt(start, j - start);
                j = start;
            } else {
                --j;
            }
        }
        if (strip->GetTabOffset() >= strip->GetPageCount())
            strip->SetTabOffset(0);
        strip->Refresh(false);
    }
    if (m_curPage > iFirst)
        m_curPage -= nCount;
}

void CBCGPTabWnd::RemoveAllTabs() {
    m_bIndexStale = true;
    // The active tab goes last, alone: all others go in one step.
    const int active = GetSelection();
    if (active >= 0) {
        RemoveTabs(active + 1, GetTabsNum() - active - 1);
        RemoveTabs(0, active);
    }
    while (GetPageCount() > 0) {
        const size_t last = GetPageCount() - 1;
        wxWindow* page = GetPage(last);
        // The notebook refuses a page that no tab strip shows; it goes from the notebook's
        // own list then, so that every turn takes one page out.
        if (!RemovePage(last)) {
            m_tabs.GetPages().RemoveAt(last);
            if (m_curPage >= static_cast<int>(last))
                m_curPage = wxNOT_FOUND;
        }
        page->Hide();
        ReleaseStandIn(page);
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
