// The kit's look: the colours of bars, captions, tabs and property lists. One manager is the
// default at a time; the program's user interface services redraw every window when it
// changes (platform/ui/UiServices.h; dockkit/wx: RedrawFramesInLook).
#pragma once

#include "platform/dockkit/core/BCGPTypes.h"

#include <string>

class CBCGPVisualManager {
public:
    CBCGPVisualManager() = default;
    virtual ~CBCGPVisualManager() = default;
    CBCGPVisualManager(const CBCGPVisualManager&) = delete;
    CBCGPVisualManager& operator=(const CBCGPVisualManager&) = delete;

    // The default manager, made (the classic look) on first use.
    static CBCGPVisualManager* GetInstance();
    // Replaces the default manager by a new T.
    template <class T> static void SetDefaultManager() { Install(new T); }
    static void DestroyInstance();
    // Redraws every window of the program in the current look.
    static void RedrawAll();

    void SetLook2000(bool bLook2000 = true) { m_bLook2000 = bLook2000; }
    bool IsLook2000() const { return m_bLook2000; }

    virtual std::string GetName() const { return "Classic"; }
    virtual COLORREF GetBarFaceColor() const;
    virtual COLORREF GetBarShadowColor() const;
    virtual COLORREF GetCaptionColor(bool bActive) const;
    virtual COLORREF GetCaptionTextColor(bool bActive) const;
    virtual COLORREF GetTabColor(bool bActive) const;
    virtual COLORREF GetPropListGroupColor() const;
    virtual COLORREF GetPropListGroupTextColor() const;
    virtual COLORREF GetPropListLineColor() const;

private:
    static void Install(CBCGPVisualManager* pManager);

    bool m_bLook2000 = false;
};

// The Office 2003 look: blue bars and captions.
class CBCGPVisualManager2003 : public CBCGPVisualManager {
public:
    std::string GetName() const override { return "Office 2003"; }
    COLORREF GetBarFaceColor() const override;
    COLORREF GetBarShadowColor() const override;
    COLORREF GetCaptionColor(bool bActive) const override;
    COLORREF GetCaptionTextColor(bool bActive) const override;
    COLORREF GetTabColor(bool bActive) const override;
    COLORREF GetPropListGroupColor() const override;
    COLORREF GetPropListGroupTextColor() const override;
    COLORREF GetPropListLineColor() const override;
};

// Frees what the kit keeps for the whole program (the visual manager).
void BCGCBProCleanUp();
