/*
 * Draws text ending in an ellipsis on a wxDC. Text that fits the rectangle, is empty or asks for
 * no ellipsis goes to the base drawing unchanged. Wider text is first shortened to the rectangle's
 * width.
 */
#include "platform/dockkit/wx/BCGPWxDC.h"

#include <wx/control.h>

CBCGPWxDC::CBCGPWxDC(wxDC& dc, const wxFont& defaultFont)
    : CUGWxDC(dc, defaultFont), m_wxdc(dc),
      m_font(defaultFont.IsOk() ? defaultFont : *wxNORMAL_FONT) {}

void CBCGPWxDC::DrawText(const std::string& text, const RECT& rc, UINT nFormat, const CFont* font,
                         COLORREF color) {
    const int width = rc.right - rc.left;
    if (!(nFormat & DT_END_ELLIPSIS) || text.empty() || width <= 0) {
        CUGWxDC::DrawText(text, rc, nFormat, font, color);
        return;
    }
    // The font is set before measuring because GetTextExtent and Ellipsize measure with the DC's
    // current font.
    const wxFont& f = font ? ToFont(*font) : m_font;
    m_wxdc.SetFont(f);
    const wxString s = wxString::FromUTF8(text);
    if (m_wxdc.GetTextExtent(s).x <= width) {
        CUGWxDC::DrawText(text, rc, nFormat, font, color);
        return;
    }
    const wxString shortened = wxControl::Ellipsize(s, m_wxdc, wxELLIPSIZE_END, width);
    CUGWxDC::DrawText(shortened.utf8_string(), rc, nFormat, font, color);
}
