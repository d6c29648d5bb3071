// The tab window: one window per tab, a label and an optional small image per tab (from an
// image strip). Before another tab becomes active, BCGM_CHANGING_ACTIVE_TAB goes to the
// parent with the index of that tab.
#pragma once

#include "platform/dockkit/core/BCGPTypes.h"

#include <wx/aui/auibook.h>
#include <wx/bitmap.h>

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

    bool Create(Style style, const CRect& rect, wxWindow* pParentWnd, UINT nID,
                Location location = LOCATION_BOTTOM, bool bCloseBtn = false);
    // The tab images: a strip of images cx pixels wide; the transparent colour is masked.
    bool SetImageList(const wxBitmap& strip, int cx = 15, COLORREF clrTransp = RGB(255, 0, 255));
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
    // The label as given, whole; the tab shows at most kMaxShownLabelBytes of it.
    bool GetTabLabel(int iTab, std::string& strLabel) const;
    bool SetTabLabel(int iTab, const std::string& strLabel);
    static constexpr size_t kMaxShownLabelBytes = 256;
    // (UINT)-1 when the tab has no image or there is no such tab.
    UINT GetTabIcon(int iTab) const;
    bool SetTabIcon(int iTab, UINT uiIcon);
    // How many tabs show that image, without a pass over the tabs.
    int GetTabsWithIcon(UINT uiIcon) const;
    void InvalidateTab(int iTab);
    // Takes the tab out; its window stays, hidden, for its owner to destroy. Taking out the
    // active tab makes another one active.
    bool RemoveTab(int iTab);
    // Takes every tab out; the windows stay, hidden, for their owners to destroy.
    void RemoveAllTabs();

private:
    struct CTabInfo {
        UINT uiImage;
        std::string strLabel;
    };

    wxBitmap ImageOf(UINT uiImage) const;
    void OnPageChanging(wxAuiNotebookEvent& event);
    // Fixes the height of the tab strip to what one tab with an image needs, so that adding
    // a tab or changing its image does not measure every other tab again.
    void FixTabStripHeight();
    void Forget(wxWindow* page);

    std::vector<wxBitmap> m_images;
    std::unordered_map<wxWindow*, CTabInfo> m_tabInfo;
    std::unordered_map<UINT, int> m_tabsWithImage;
};
