/*
 * Holds the one default look for the whole program, made as the classic look on first request.
 * Install, reached through SetDefaultManager, deletes the old manager before taking the new one,
 * and DestroyInstance (also through BCGCBProCleanUp) frees it, so a pointer from an earlier
 * GetInstance must not outlive either. The classic look takes its colours from system colours; the
 * 2003 look returns fixed RGB values. Swapping the manager repaints nothing by itself; RedrawAll
 * asks the user-interface services to redraw every window.
 */
#include "platform/dockkit/core/BCGPVisualManager.h"

#include "platform/ui/UiServices.h"

namespace {

// The look lives on the user-interface thread, like every window.
CBCGPVisualManager* g_pManager = nullptr;

} // namespace

CBCGPVisualManager* CBCGPVisualManager::GetInstance() {
    // Made lazily, so a look exists even when none was installed.
    if (!g_pManager)
        g_pManager = new CBCGPVisualManager;
    return g_pManager;
}

void CBCGPVisualManager::Install(CBCGPVisualManager* pManager) {
    delete g_pManager;
    g_pManager = pManager;
}

void CBCGPVisualManager::DestroyInstance() {
    delete g_pManager;
    // Nulled so a later GetInstance makes a fresh classic manager.
    g_pManager = nullptr;
}

void CBCGPVisualManager::RedrawAll() {
    GetUiServices().RedrawAll();
}

COLORREF CBCGPVisualManager::GetBarFaceColor() const {
    return GetSysColor(COLOR_BTNFACE);
}

COLORREF CBCGPVisualManager::GetBarShadowColor() const {
    return GetSysColor(COLOR_BTNSHADOW);
}

COLORREF CBCGPVisualManager::GetCaptionColor(bool bActive) const {
    return bActive ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNSHADOW);
}

COLORREF CBCGPVisualManager::GetCaptionTextColor(bool) const {
    // White in both states; only the 2003 look varies caption text with activity.
    return RGB(255, 255, 255);
}

COLORREF CBCGPVisualManager::GetTabColor(bool bActive) const {
    return bActive ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
}

COLORREF CBCGPVisualManager::GetPropListGroupColor() const {
    return GetSysColor(COLOR_BTNFACE);
}

COLORREF CBCGPVisualManager::GetPropListGroupTextColor() const {
    return RGB(0, 0, 0);
}

COLORREF CBCGPVisualManager::GetPropListLineColor() const {
    return GetSysColor(COLOR_BTNFACE);
}

COLORREF CBCGPVisualManager2003::GetBarFaceColor() const {
    return RGB(196, 218, 250);
}

COLORREF CBCGPVisualManager2003::GetBarShadowColor() const {
    return RGB(101, 147, 207);
}

COLORREF CBCGPVisualManager2003::GetCaptionColor(bool bActive) const {
    return bActive ? RGB(89, 135, 214) : RGB(129, 169, 226);
}

COLORREF CBCGPVisualManager2003::GetCaptionTextColor(bool bActive) const {
    return bActive ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

COLORREF CBCGPVisualManager2003::GetTabColor(bool bActive) const {
    return bActive ? RGB(255, 255, 255) : RGB(221, 236, 254);
}

COLORREF CBCGPVisualManager2003::GetPropListGroupColor() const {
    return RGB(221, 236, 254);
}

COLORREF CBCGPVisualManager2003::GetPropListGroupTextColor() const {
    return RGB(0, 45, 150);
}

COLORREF CBCGPVisualManager2003::GetPropListLineColor() const {
    return RGB(221, 236, 254);
}

void BCGCBProCleanUp() {
    CBCGPVisualManager::DestroyInstance();
}
