// The tab window's tab art: the toolkit's own, keeping the size of every tab it has measured.
// The tab strip measures every tab at every paint, and again and again when it looks for a
// tab's place (a click on a tab, a scroll by its arrows): with thousands of tabs that took a
// large part of a second per click. A tab's size follows from its text, its image's size, its
// close button and whether it is the active one, and from the art's fonts, flags and (with
// fixed-width tabs) the strip's width: a change of those forgets every size kept.
#pragma once

#include <wx/aui/tabart.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

static_assert(wxUSE_UNICODE_WCHAR, "a tab's text is read in place as wide characters");

// What a tab's size is looked up by: a 128-bit print of what it depends on, two independent
// 64-bit hashes, so that a lookup reads no stored text (two different tabs with the same print
// are as good as impossible).
struct STabPrint {
    uint64_t a;
    uint64_t b;
    bool operator==(const STabPrint&) const = default;

    static STabPrint Of(std::wstring_view text, const wxSize& image, bool bActive,
                        bool bCloseButton) {
        uint64_t a = 0xcbf29ce484222325ULL;
        uint64_t b = 0x9e3779b97f4a7c15ULL;
        const auto add = [&](uint64_t v) {
            a = (a ^ v) * 0x100000001b3ULL;
            b = (b + v) * 0xff51afd7ed558ccdULL;
            b ^= b >> 31;
        };
        for (wchar_t c : text)
            add(static_cast<uint32_t>(c));
        add(text.size());
        add(static_cast<uint32_t>(image.x));
        add(static_cast<uint32_t>(image.y));
        add((bActive ? 2U : 0U) | (bCloseButton ? 1U : 0U));
        a ^= a >> 33;
        a *= 0xc4ceb9fe1a85ec53ULL;
        a ^= a >> 29;
        return STabPrint{a, b};
    }
};

// Tab sizes by print, in one flat table: a lookup is a probe or two, not a walk through
// separately allocated nodes.
class CTabSizeTable {
public:
    struct SSize {
        wxSize size;
        int extent;
    };

    const SSize* Find(const STabPrint& print) const {
        if (m_slots.empty())
            return nullptr;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = print.a & mask; m_slots[i].bUsed; i = (i + 1) & mask)
            if (m_slots[i].print == print)
                return &m_slots[i].size;
        return nullptr;
    }
    const SSize& Add(const STabPrint& print, const SSize& size) {
        if ((m_nCount + 1) * 2 > m_slots.size())
            Grow();
        const size_t mask = m_slots.size() - 1;
        size_t i = print.a & mask;
        while (m_slots[i].bUsed && !(m_slots[i].print == print))
            i = (i + 1) & mask;
        if (!m_slots[i].bUsed)
            ++m_nCount;
        m_slots[i] = SSlot{print, size, true};
        return m_slots[i].size;
    }
    void Clear() {
        m_slots.clear();
        m_nCount = 0;
    }
    size_t Count() const { return m_nCount; }

private:
    struct SSlot {
        STabPrint print{0, 0};
        SSize size{};
        bool bUsed = false;
    };
    void Grow() {
        std::vector<SSlot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, SSlot{});
        m_nCount = 0;
        for (const SSlot& slot : old)
            if (slot.bUsed)
                Add(slot.print, slot.size);
    }

    std::vector<SSlot> m_slots;
    size_t m_nCount = 0;
};

// The sizes a strip asked for in its last passes over the tabs, in the order it asked: a strip
// goes over its tabs in the same order at every paint, so the next size is mostly the one
// after the last, read from one array in order rather than from anywhere in a table. An entry
// answers for the same caption object (its place in the strip's list of tabs) with the same
// text, image size, active state and close button.
class CTabSizeOrder {
public:
    using SSize = CTabSizeTable::SSize;

protected:
    const SSize* Recall(const wxString& caption, const wxSize& image, uint8_t flags) {
        const std::wstring_view text(caption.wx_str(), caption.length());
        const auto same = [&](const SSeen& seen) {
            return seen.pCaption == &caption && seen.flags == flags && seen.image == image &&
                   seen.text == text;
        };
        if (m_nNext < m_seen.size() && same(m_seen[m_nNext]))
            return &m_seen[m_nNext++].size;
        const auto at = m_at.find(&caption);
        if (at == m_at.end() || !same(m_seen[at->second]))
            return nullptr;
        m_nNext = at->second + 1;
        return &m_seen[at->second].size;
    }
    void Remember(const wxString& caption, const wxSize& image, uint8_t flags, const SSize& size,
                  size_t nTabs) {
        if (m_seen.size() > 2 * nTabs + 64)
            Forget();
        SSeen seen{&caption, std::wstring(caption.wx_str(), caption.length()), image, flags, size};
        const auto at = m_at.find(&caption);
        if (at != m_at.end()) {
            m_seen[at->second] = std::move(seen);
            m_nNext = at->second + 1;
            return;
        }
        m_at.emplace(&caption, m_seen.size());
        m_seen.push_back(std::move(seen));
        m_nNext = m_seen.size();
    }
    void Forget() {
        m_seen.clear();
        m_at.clear();
        m_nNext = 0;
    }

private:
    struct SSeen {
        const wxString* pCaption;
        std::wstring text;
        wxSize image;
        uint8_t flags;
        SSize size;
    };
    std::vector<SSeen> m_seen;
    std::unordered_map<const wxString*, size_t> m_at;
    size_t m_nNext = 0;
};

template <class Art> class CMeasuredTabArt : public Art, public CTabSizeOrder {
public:
    wxAuiTabArt* Clone() override { return new CMeasuredTabArt(*this); }

    void SetFlags(unsigned int flags) override {
        if (flags != this->m_flags)
            ForgetAll();
        Art::SetFlags(flags);
    }
    void SetSizingInfo(const wxSize& tabCtrlSize, size_t tabCount,
                       wxWindow* wnd = nullptr) override {
        const int fixedWidth = this->m_fixedTabWidth;
        Art::SetSizingInfo(tabCtrlSize, tabCount, wnd);
        if (fixedWidth != this->m_fixedTabWidth && (this->m_flags & wxAUI_NB_TAB_FIXED_WIDTH))
            ForgetAll();
        m_nTabs = tabCount;
    }
    void SetNormalFont(const wxFont& font) override {
        if (font != this->m_normalFont)
            ForgetAll();
        Art::SetNormalFont(font);
    }
    void SetSelectedFont(const wxFont& font) override {
        if (font != this->m_selectedFont)
            ForgetAll();
        Art::SetSelectedFont(font);
    }
    void SetMeasuringFont(const wxFont& font) override {
        if (font != this->m_measuringFont)
            ForgetAll();
        Art::SetMeasuringFont(font);
    }

    wxSize GetTabSize(wxDC& dc, wxWindow* wnd, const wxString& caption,
                      const wxBitmapBundle& bitmap, bool active, int closeButtonState,
                      int* xExtent) override {
        const wxSize image = bitmap.IsOk() ? bitmap.GetDefaultSize() : wxSize();
        const bool bCloseButton = closeButtonState != wxAUI_BUTTON_STATE_HIDDEN;
        const uint8_t flags = (active ? 2 : 0) | (bCloseButton ? 1 : 0);
        const SSize* kept = Recall(caption, image, flags);
        if (!kept) {
            const STabPrint print = STabPrint::Of(
                std::wstring_view(caption.wx_str(), caption.length()), image, active, bCloseButton);
            kept = m_sizes.Find(print);
            if (!kept) {
                // The sizes of texts no tab shows any more are let go now and then.
                if (m_sizes.Count() > 2 * m_nTabs + 64)
                    m_sizes.Clear();
                int extent = 0;
                const wxSize size =
                    Art::GetTabSize(dc, wnd, caption, bitmap, active, closeButtonState, &extent);
                kept = &m_sizes.Add(print, SSize{size, extent});
            }
            Remember(caption, image, flags, *kept, m_nTabs);
        }
        if (xExtent)
            *xExtent = kept->extent;
        return kept->size;
    }

private:
    void ForgetAll() {
        m_sizes.Clear();
        Forget();
    }

    CTabSizeTable m_sizes;
    size_t m_nTabs = 0;
};
