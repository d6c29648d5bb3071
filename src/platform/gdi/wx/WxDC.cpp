#include "platform/gdi/wx/WxDC.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/image.h>

#include <map>
#include <vector>

namespace {

// Caches live on the user-interface thread, the only one that draws.
std::map<unsigned long, wxFont>& FontCache() {
    static std::map<unsigned long, wxFont> cache;
    return cache;
}

std::map<std::pair<unsigned long, COLORREF>, wxBitmap>& BitmapCache() {
    static std::map<std::pair<unsigned long, COLORREF>, wxBitmap> cache;
    return cache;
}

} // namespace

CWxDC::CWxDC(wxDC& dc, const wxFont& defaultFont)
    : m_dc(dc), m_defaultFont(defaultFont.IsOk() ? defaultFont : *wxNORMAL_FONT) {}

const wxFont& CWxDC::ToFont(const CFont& font) {
    auto& cache = FontCache();
    auto it = cache.find(font.GetId());
    if (it != cache.end())
        return it->second;
    // The faces the system was designed with have no lighter weights than regular.
    int weight = std::clamp(font.m_nWeight, 400, 1000);
    wxFontInfo info(wxSize(0, font.GetPixelHeight()));
    if (!font.m_strFace.empty())
        info.FaceName(wxString::FromUTF8(font.m_strFace));
    info.Weight(weight)
        .Italic(font.m_bItalic)
        .Underlined(font.m_bUnderline)
        .Strikethrough(font.m_bStrikeOut);
    return cache.emplace(font.GetId(), wxFont(info)).first->second;
}

const wxFont& CWxDC::FontFor(const CFont* font) const {
    return font ? ToFont(*font) : m_defaultFont;
}

void CWxDC::FillSolidRect(const RECT& rc, COLORREF color) {
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.SetBrush(wxBrush(ToColour(color)));
    m_dc.DrawRectangle(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

void CWxDC::DrawLine(int x1, int y1, int x2, int y2, const CPen& pen) {
    if (pen.m_nStyle == PS_NULL)
        return;
    wxPenStyle style = pen.m_nStyle == PS_DOT    ? wxPENSTYLE_DOT
                       : pen.m_nStyle == PS_DASH ? wxPENSTYLE_SHORT_DASH
                                                 : wxPENSTYLE_SOLID;
    m_dc.SetPen(wxPen(ToColour(pen.m_color), pen.m_nWidth, style));
    m_dc.DrawLine(x1, y1, x2, y2);
}

const CWxDC::Metrics& CWxDC::MetricsFor(const CFont* font) {
    const unsigned long key = font ? font->GetId() : 0;
    auto it = m_metrics.find(key);
    if (it != m_metrics.end())
        return it->second;
    const wxFont& f = FontFor(font);
    Metrics m{0, 0};
    for (const char* wide : {"W", "M", "@", "%", "Ag"}) {
        wxCoord w = 0, h = 0;
        m_dc.GetTextExtent(wide, &w, &h, nullptr, nullptr, &f);
        m.widest = std::max<int>(m.widest, wide[1] ? 0 : w);
        m.height = std::max<int>(m.height, h);
    }
    return m_metrics.emplace(key, m).first->second;
}

void CWxDC::DrawText(const std::string& text, const RECT& rc, UINT nFormat, const CFont* font,
                     COLORREF color) {
    if (text.empty() || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    wxString s = wxString::FromUTF8(text);
    m_dc.SetFont(FontFor(font));
    if ((nFormat & DT_END_ELLIPSIS) && m_dc.GetTextExtent(s).x > rc.right - rc.left)
        s = wxControl::Ellipsize(s, m_dc, wxELLIPSIZE_END, rc.right - rc.left);
    m_dc.SetTextForeground(ToColour(color));
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    const Metrics& metrics = MetricsFor(font);
    wxCoord w = 0, h = metrics.height;
    // Every byte of a UTF-8 text is at most one character.
    const bool surelyFits = !(nFormat & (DT_RIGHT | DT_CENTER)) &&
                            static_cast<long>(text.size()) * metrics.widest <= width;
    if (!surelyFits)
        m_dc.GetTextExtent(s, &w, &h);
    int x = rc.left;
    if (nFormat & DT_RIGHT)
        x = rc.right - w;
    else if (nFormat & DT_CENTER)
        x = rc.left + (width - w) / 2;
    int y = rc.top;
    if (nFormat & DT_BOTTOM)
        y = rc.bottom - h;
    else if (nFormat & DT_VCENTER)
        y = rc.top + (height - h) / 2;
    if (w > width || h > height) {
        wxDCClipper clip(m_dc, wxRect(rc.left, rc.top, width, height));
        m_dc.DrawText(s, std::max<int>(x, rc.left), y);
    } else {
        m_dc.DrawText(s, x, y);
    }
}

CSize CWxDC::GetTextExtent(const std::string& text, const CFont* font) {
    wxCoord w = 0, h = 0;
    m_dc.GetTextExtent(wxString::FromUTF8(text), &w, &h, nullptr, nullptr, &FontFor(font));
    return CSize(w, h);
}

void CWxDC::DrawTransparent(const CBitmap& bmp, int x, int y, COLORREF transparent) {
    if (!bmp.GetSafeHandle())
        return;
    auto& cache = BitmapCache();
    auto key = std::make_pair(bmp.GetId(), transparent);
    auto it = cache.find(key);
    if (it == cache.end()) {
        wxImage image(bmp.GetWidth(), bmp.GetHeight());
        for (int by = 0; by < bmp.GetHeight(); ++by)
            for (int bx = 0; bx < bmp.GetWidth(); ++bx) {
                COLORREF c = bmp.GetPixel(bx, by);
                image.SetRGB(bx, by, GetRValue(c), GetGValue(c), GetBValue(c));
            }
        image.SetMaskColour(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
        it = cache.emplace(key, wxBitmap(image)).first;
    }
    m_dc.DrawBitmap(it->second, x, y, true);
}

void CWxDC::FillPolygon(const POINT* pts, int count, COLORREF color) {
    if (count < 3)
        return;
    std::vector<wxPoint> points;
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        points.emplace_back(pts[i].x, pts[i].y);
    m_dc.SetPen(wxPen(ToColour(color)));
    m_dc.SetBrush(wxBrush(ToColour(color)));
    m_dc.DrawPolygon(count, points.data());
}

void CWxDC::DrawFocusRect(const RECT& rc) {
    m_dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
    m_dc.DrawRectangle(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

CSize CWxDC::GetPageSize() {
    wxSize s = m_dc.GetSize();
    return CSize(s.x, s.y);
}

int CWxDC::GetPixelsPerInch() {
    return m_dc.GetPPI().y;
}

void CWxDC::SetDrawScale(double scale) {
    m_dc.SetUserScale(scale, scale);
}
