// The kit's CDC over a wxDC: the grid kit's, with texts that end in "..." when they do not
// fit and DT_END_ELLIPSIS asks for it.
#pragma once

#include "platform/dockkit/core/BCGPTypes.h"
#include "platform/gridkit/wx/UGWxDC.h"

class CBCGPWxDC : public CUGWxDC {
public:
    CBCGPWxDC(wxDC& dc, const wxFont& defaultFont);
    void DrawText(const std::string& text, const RECT& rc, UINT nFormat, const CFont* font,
                  COLORREF color) override;

private:
    wxDC& m_wxdc;
    wxFont m_font;
};
