// The tab window: one window per tab, a label and an optional small image per tab (from an
// image strip). Before another tab becomes active, BCGM_CHANGING_ACTIVE_TAB goes to the
// parent with the index of that tab.
#pragma once

#include "platform/dockkit/core/BCGPTypes.h"

#include <wx/aui/auibook.h>
#include <wx/bitmap.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CBCGPTabWnd : public wxAuiNotebook {
public:
    enum Style {
        STYLE_3D = 0,
        STYLE_FLAT = 1,
        STYLE_FLAT_SHARED_HORZ_SCROLL = 2,
        STYLE_3D_SCROLLED = 3,
        STYLE_3D_ONENOTE = 4,
        STYLE_3D_VS2005 = 5,
    };
    enum Location { LOCATION_BOTTOM = 0, LOCATION_TOP = 1 };

    CBCGPTabWnd() = default;
    ~CBCGPTabWnd() override;

    bool Create(Style style, const CRect& rect, wxWindow* pParentWnd, UINT nID,
                Location location = LOCATION_BOTTOM, bool bCloseBtn = false);
    // The tab images: a strip of images cx pixels wide; the transparent colour is masked.
    bool SetImageList(const wxBitmap& strip, int cx = 15, COLORREF clrTransp = RGB(255, 0, 255));
    using wxAuiNotebook::SetImageList;
    int GetImageCount() const { return static_cast<int>(m_images.size()); }

    // uiImageId: index in the image list, or (UINT)-1 for none. The first tab becomes
    // active; a later one does not.
    void AddTab(wxWindow* pTabWnd, const std::string& strTabLabel, UINT uiImageId = (UINT)-1,
                bool bDetachable = true);
    int GetTabsNum() const { return static_cast<int>(GetPageCount()); }
    wxWindow* GetTabWnd(int iTab) const;
    // -1 when there is no tab.
    int GetActiveTab() const { return GetSelection(); }
    bool SetActiveTab(int iTab);
    // The label as given, whole. The tab shows at most kMaxShownLabelChars characters of it,
    // then an ellipsis, so that a long label does not fill the strip; the tab of a label cut
    // so has the label as its tooltip (at most kMaxTabTipBytes of it).
    bool GetTabLabel(int iTab, std::string& strLabel) const;
    bool SetTabLabel(int iTab, const std::string& strLabel);
    static constexpr size_t kMaxShownLabelChars = 24;
    static constexpr size_t kMaxTabTipBytes = 16 * 1024;
    // (UINT)-1 when the tab has no image or there is no such tab.
    UINT GetTabIcon(int iTab) const;
    bool SetTabIcon(int iTab, UINT uiIcon);
    // How many tabs show that image, without a pass over the tabs.
    int GetTabsWithIcon(UINT uiIcon) const;
    void InvalidateTab(int iTab);
    // Takes the tab out; its window stays, hidden, for its owner to destroy. Taking out the
    // active tab makes another one active.
    bool RemoveTab(int iTab);
    // Takes nCount tabs out from iFirst on, in time that grows with the number of tabs,
    // not with its square; the active tab stays active (when it is among them, they go one
    // by one as RemoveTab takes them). The windows stay, hidden, for their owners to destroy.
    void RemoveTabs(int iFirst, int nCount);
    // Takes every tab out; the windows stay, hidden, for their owners to destroy.
    void RemoveAllTabs();

    // A tab whose window is made only when it is first needed: when it becomes active, or
    // when RealizeTab asks for it. Until then a small hidden stand-in holds its place, so
    // that thousands of tabs cost no window each. The maker returns the tab's window (a
    // hidden child of this tab window), or null to leave the stand-in for now.
    using TabMaker = std::function<wxWindow*()>;
    // Returns the tab's page: the stand-in, or the window made at once when no tab is active.
    wxWindow* AddDeferredTab(const std::string& strTabLabel, TabMaker maker,
                             UINT uiImageId = (UINT)-1);
    // The tab's window, made now if it was deferred; null when there is no such tab or its
    // maker declined.
    wxWindow* RealizeTab(int iTab);
    // The tab that shows the window, or -1.
    int GetTabIndex(const wxWindow* pPage) const { return FindTabIndex(pPage); }
    // Whether the window is the stand-in of a deferred tab not made yet.
    bool IsDeferredTab(const wxWindow* pPage) const { return m_deferred.count(pPage) != 0; }

    // A deferred tab's window is made before its tab becomes active.
    int SetSelection(size_t newPage) override;
    int ChangeSelection(size_t newPage) override;

private:
    struct CTabInfo {
        UINT uiImage;
        std::string strLabel;
    };

    wxBitmap ImageOf(UINT uiImage) const;
    // What the tab of a label shows, and its tooltip (empty when the label shows whole).
    static wxString ShownLabel(const std::string& strLabel);
    static wxString LabelTip(const std::string& strLabel);
    void OnPageChanging(wxAuiNotebookEvent& event);
    // Fixes the height of the tab strip to what one tab with an image needs, so that adding
    // a tab or changing its image does not measure every other tab again.
    void FixTabStripHeight();
    void Forget(wxWindow* page);
    // The tab strip (this tab window never splits its tabs among several), found without a
    // pass over the tabs; null before the first tab and while only an emptied strip, waiting
    // for its deletion, is left.
    wxAuiTabCtrl* TheTabStrip() const;
    mutable wxWeakRef<wxAuiTabCtrl> m_strip;
    // Input to the tab strip is handled with the strip frozen, so that it repaints once per
    // click: each strip the tab window has gets a handler for that.
    void WatchTabStrip();
    std::vector<std::unique_ptr<wxEvtHandler>> m_stripInputs;
    // A stand-in is returned to the pool when its tab goes.
    void ReleaseStandIn(wxWindow* page);
    wxWindow* TakeStandIn();

    std::vector<wxBitmap> m_images;
    std::unordered_map<wxWindow*, CTabInfo> m_tabInfo;
    std::unordered_map<UINT, int> m_tabsWithImage;
    // The stand-ins of deferred tabs with their makers, and those free for the next deferred
    // tab. A stand-in is a window object the toolkit never makes: the toolkit makes and
    // removes children of one parent in time that grows with their number.
    std::unordered_map<const wxWindow*, TabMaker> m_deferred;
    std::vector<std::unique_ptr<wxWindow>> m_standIns;
    std::vector<wxWindow*> m_freeStandIns;
    // The notebook's index of a page, rebuilt after tabs come or go: an alert for each of
    // thousands of tabs finds its tab without a pass over them.
    int FindTabIndex(const wxWindow* page) const;
    mutable std::unordered_map<const wxWindow*, int> m_indexOfPage;
    mutable bool m_bIndexStale = true;
};
