/*
 * Makes a wxStatusBar the frame's status bar and lays its panes out from a list of command ids.
 * The separator id becomes the stretching message pane, and the Caps, Num and Scroll lock ids
 * become indicators. A timer started in Create reads those key states four times a second. An
 * indicator shows its text while its key is on and an empty text while it is off. Texts set by
 * SetIndicatorText replace the built-in ones, and the pane widths are measured when SetIndicators
 * runs.
 */
#include "platform/dockkit/wx/BCGPStatusBar.h"

#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPFrameWnd.h"

#include <wx/frame.h>
#include <wx/utils.h>

namespace {

// An id that is not a lock indicator gives 0, and UpdateIndicators skips it.
int KeyOf(UINT nID) {
    switch (nID) {
    case ID_INDICATOR_CAPS:
        return WXK_CAPITAL;
    case ID_INDICATOR_NUM:
        return WXK_NUMLOCK;
    case ID_INDICATOR_SCRL:
        return WXK_SCROLL;
    default:
        return 0;
    }
}

} // namespace

CBCGPStatusBar::~CBCGPStatusBar() {
    // The timer is stopped first so no tick reaches a bar being destroyed. The frame's pointer is
    // cleared only while it still names this bar.
    m_timer.Stop();
    DetachFromFrame();
    if (auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(this)))
        if (frame->GetStatusBar() == this)
            frame->SetStatusBar(nullptr);
}

bool CBCGPStatusBar::Create(wxWindow* pParentWnd, DWORD dwStyle, UINT nID) {
    auto* frame = pParentWnd ? dynamic_cast<wxFrame*>(wxGetTopLevelParent(pParentWnd)) : nullptr;
    // Fails when no frame is found up the parent chain, or when the bar is already created.
    if (!frame || GetHandle())
        return false;
    if (!wxStatusBar::Create(frame, BCGPWindowId(nID), wxSTB_DEFAULT_STYLE))
        return false;
    frame->SetStatusBar(this);
    AttachToFrame(dynamic_cast<CBCGPFrameWnd*>(frame), nID, dwStyle);
    m_timer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdateIndicators(); });
    m_timer.Start(250);
    return true;
}

std::string CBCGPStatusBar::IndicatorText(UINT nID) const {
    // Texts set by SetIndicatorText come before the defaults.
    for (const auto& [id, text] : m_texts)
        if (id == nID)
            return text;
    switch (nID) {
    case ID_INDICATOR_CAPS:
        return "CAP";
    case ID_INDICATOR_NUM:
        return "NUM";
    case ID_INDICATOR_SCRL:
        return "SCRL";
    default:
        return std::string();
    }
}

void CBCGPStatusBar::SetIndicatorText(UINT nID, const std::string& strText) {
    // A second text for the same id replaces the first.
    for (auto& entry : m_texts)
        if (entry.first == nID) {
            entry.second = strText;
            return;
        }
    m_texts.emplace_back(nID, strText);
}

bool CBCGPStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    if (!lpIDArray || nIDCount <= 0)
        return false;
    m_ids.assign(lpIDArray, lpIDArray + nIDCount);
    std::vector<int> widths;
    for (UINT id : m_ids)
        widths.push_back(
            id == ID_SEPARATOR ? -1 : GetTextExtent(wxString::FromUTF8(IndicatorText(id))).x + 16);
    SetFieldsCount(nIDCount, widths.data());
    for (int i = 0; i < nIDCount; ++i)
        SetStatusText(wxEmptyString, i);
    UpdateIndicators();
    return true;
}

int CBCGPStatusBar::CommandToIndex(UINT nID) const {
    // Returns the first pane with that id, in the order given, or -1.
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == nID)
            return static_cast<int>(i);
    return -1;
}

bool CBCGPStatusBar::SetPaneText(int nIndex, const std::string& strText) {
    if (nIndex < 0 || nIndex >= GetFieldsCount())
        return false;
    SetStatusText(wxString::FromUTF8(strText), nIndex);
    return true;
}

std::string CBCGPStatusBar::GetPaneText(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetFieldsCount())
        return std::string();
    return GetStatusText(nIndex).utf8_string();
}

void CBCGPStatusBar::UpdateIndicators() {
    for (size_t i = 0; i < m_ids.size(); ++i) {
        const int key = KeyOf(m_ids[i]);
        if (!key)
            continue;
        const wxString text = wxGetKeyState(static_cast<wxKeyCode>(key))
                                  ? wxString::FromUTF8(IndicatorText(m_ids[i]))
                                  : wxString();
        // Only a changed text is set, so an unchanged indicator is not redrawn at each tick.
        if (GetStatusText(static_cast<int>(i)) != text)
            SetStatusText(text, static_cast<int>(i));
    }
}

void CBCGPStatusBar::ShowControlBar(bool bShow, bool bDelay, bool) {
    Show(bShow);
    // Unless delayed, the frame lays itself out again at once so its client area takes up or gives
    // back the bar's space.
    if (!bDelay)
        if (auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(this)))
            frame->SendSizeEvent();
}
