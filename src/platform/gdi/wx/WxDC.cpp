#include "platform/gdi/wx/WxDC.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Caches live on the user-interface thread, the only one that draws.
std::map<unsigned long, wxFont>& FontCache() {
    static std::map<unsigned long, wxFont> cache;
    return cache;
}

// Texts drawn aligned right or centred need their extent; a grid shows the same texts page
// after page. Kept per font; emptied when it grows past a bound, which a screenful of texts
// never reaches.
struct CMeasuredKey {
    unsigned long font;
    int ppi;
    double scale;
    std::string text;
    bool operator==(const CMeasuredKey&) const = default;
};
struct CMeasuredHash {
    size_t operator()(const CMeasuredKey& k) const {
        return std::hash<std::string_view>()(k.text) ^ (k.font * 0x9E3779B97F4A7C15ull) ^
               static_cast<size_t>(k.ppi);
    }
};
constexpr size_t MAX_MEASURED = 50000;

std::map<std::pair<unsigned long, COLORREF>, wxBitmap>& BitmapCache() {
    static std::map<std::pair<unsigned long, COLORREF>, wxBitmap> cache;
    return cache;
}

} // namespace

CWxDC::CWxDC(wxDC& dc, const wxFont& defaultFont)
    : m_dc(dc), m_defaultFont(defaultFont.IsOk() ? defaultFont : *wxNORMAL_FONT),
      m_nPpi(dc.GetPPI().y) {
    // The default font is the window's, which may differ from one DC to the next; it is
    // told apart from the descriptions' own ids by the top bit.
    m_nDefaultFontKey =
        std::hash<std::string>()(m_defaultFont.GetNativeFontInfoDesc().utf8_string()) |
        (1ul << (sizeof(unsigned long) * 8 - 1));
}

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

void CWxDC::UseBrush(COLORREF color) {
    auto it = m_brushes.find(color);
    if (it == m_brushes.end())
        it = m_brushes.emplace(color, wxBrush(ToColour(color))).first;
    if (!(m_dc.GetBrush() == it->second))
        m_dc.SetBrush(it->second);
}

void CWxDC::UsePen(const wxPen& pen) {
    if (!(m_dc.GetPen() == pen))
        m_dc.SetPen(pen);
}

void CWxDC::UseFont(const wxFont& font) {
    if (!(m_dc.GetFont() == font))
        m_dc.SetFont(font);
}

void CWxDC::FillSolidRect(const RECT& rc, COLORREF color) {
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    UsePen(*wxTRANSPARENT_PEN);
    UseBrush(color);
    m_dc.DrawRectangle(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

void CWxDC::DrawLine(int x1, int y1, int x2, int y2, const CPen& pen) {
    if (pen.m_nStyle == PS_NULL)
        return;
    // A thin solid line along an axis covers whole pixels from the start up to the end point
    // left out: a filled run of them, which the toolkit draws much faster than a stroke and
    // without the half-covered pixels a stroke leaves at its ends.
    if (pen.m_nStyle == PS_SOLID && pen.m_nWidth <= 1 && (x1 == x2 || y1 == y2)) {
        if (x1 == x2 && y1 == y2)
            return;
        const int left = x1 == x2 ? x1 : x1 < x2 ? x1 : x2 + 1;
        const int top = y1 == y2 ? y1 : y1 < y2 ? y1 : y2 + 1;
        const int width = x1 == x2 ? 1 : std::abs(x2 - x1);
        const int height = y1 == y2 ? 1 : std::abs(y2 - y1);
        FillSolidRect(CRect(left, top, left + width, top + height), pen.m_color);
        return;
    }
    auto key = std::make_tuple(pen.m_color, pen.m_nWidth, pen.m_nStyle);
    auto it = m_pens.find(key);
    if (it == m_pens.end()) {
        wxPenStyle style = pen.m_nStyle == PS_DOT    ? wxPENSTYLE_DOT
                           : pen.m_nStyle == PS_DASH ? wxPENSTYLE_SHORT_DASH
                                                     : wxPENSTYLE_SOLID;
        it = m_pens.emplace(key, wxPen(ToColour(pen.m_color), pen.m_nWidth, style)).first;
    }
    UsePen(it->second);
    m_dc.DrawLine(x1, y1, x2, y2);
}

CWxDC::Measured& CWxDC::Measure(const std::string& text, const CFont* font) {
    static std::unordered_map<CMeasuredKey, Measured, CMeasuredHash> s_cache;
    // Extents depend on the device too: a printer measures otherwise than the screen.
    double scaleX = 1, scaleY = 1;
    m_dc.GetUserScale(&scaleX, &scaleY);
    CMeasuredKey key{font ? font->GetId() : m_nDefaultFontKey, m_nPpi, scaleY, text};
    auto it = s_cache.find(key);
    if (it != s_cache.end())
        return it->second;
    if (s_cache.size() >= MAX_MEASURED)
        s_cache.clear();
    // Measured when first needed: a text that surely fits on the left is never measured.
    Measured m{wxString::FromUTF8(text), -1, 0};
    return s_cache.emplace(std::move(key), std::move(m)).first->second;
}

void CWxDC::MeasureExtent(Measured& measured, const CFont* font) {
    if (measured.width < 0)
        m_dc.GetTextExtent(measured.text, &measured.width, &measured.height, nullptr, nullptr,
                           &FontFor(font));
}

const CWxDC::Metrics& CWxDC::MetricsFor(const CFont* font) {
    const unsigned long key = font ? font->GetId() : 0;
    auto it = m_metrics.find(key);
    if (it != m_metrics.end())
        return it->second;
    // Every paint makes its own DCs: the measures are kept across them, per font and device.
    static std::map<std::tuple<unsigned long, int, double>, Metrics> s_known;
    double scaleX = 1, scaleY = 1;
    m_dc.GetUserScale(&scaleX, &scaleY);
    const auto knownKey = std::make_tuple(font ? font->GetId() : m_nDefaultFontKey, m_nPpi, scaleY);
    auto known = s_known.find(knownKey);
    if (known == s_known.end()) {
        const wxFont& f = FontFor(font);
        Metrics m{0, 0};
        for (const char* wide : {"W", "M", "@", "%", "Ag"}) {
            wxCoord w = 0, h = 0;
            m_dc.GetTextExtent(wide, &w, &h, nullptr, nullptr, &f);
            m.widest = std::max<int>(m.widest, wide[1] ? 0 : w);
            m.height = std::max<int>(m.height, h);
        }
        known = s_known.emplace(knownKey, m).first;
    }
    return m_metrics.emplace(key, known->second).first->second;
}

void CWxDC::DrawText(const std::string& text, const RECT& rc, UINT nFormat, const CFont* font,
                     COLORREF color) {
    if (text.empty() || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    Measured& measured = Measure(text, font);
    UseFont(FontFor(font));
    const wxString* pText = &measured.text;
    wxString ellipsized;
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    const Metrics& metrics = MetricsFor(font);
    // Every byte of a UTF-8 text is at most one character.
    const bool surelyFits = !(nFormat & (DT_RIGHT | DT_CENTER)) &&
                            static_cast<long>(text.size()) * metrics.widest <= width;
    if (nFormat & DT_END_ELLIPSIS) {
        MeasureExtent(measured, font);
        if (measured.width > width) {
            ellipsized = wxControl::Ellipsize(measured.text, m_dc, wxELLIPSIZE_END, width);
            pText = &ellipsized;
        }
    }
    wxCoord w = 0, h = metrics.height;
    if (!surelyFits && pText == &ellipsized) {
        m_dc.GetTextExtent(ellipsized, &w, &h);
    } else if (!surelyFits) {
        MeasureExtent(measured, font);
        w = measured.width;
        h = measured.height;
    }
    const wxString& s = *pText;
    // Screens only: pages are drawn to scale through the DC.
    double scaleX = 1, scaleY = 1;
    m_dc.GetUserScale(&scaleX, &scaleY);
    wxGraphicsContext* gc = scaleX == 1 && scaleY == 1 ? m_dc.GetGraphicsContext() : nullptr;
    if (!gc) {
        const wxColour colour = ToColour(color);
        if (m_dc.GetTextForeground() != colour)
            m_dc.SetTextForeground(colour);
        if (m_dc.GetBackgroundMode() != wxBRUSHSTYLE_TRANSPARENT)
            m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    }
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
    std::optional<wxDCClipper> clip;
    if (w > width || h > height) {
        clip.emplace(m_dc, wxRect(rc.left, rc.top, width, height));
        x = std::max<int>(x, rc.left);
    }
    if (gc) {
        // Straight to the graphics context: a DC over one measures every text it draws
        // again to track the area drawn, which nothing here asks for.
        gc->SetFont(GraphicsFontFor(*gc, font, color));
        gc->DrawText(s, x, y);
    } else {
        m_dc.DrawText(s, x, y);
    }
}

const wxGraphicsFont& CWxDC::GraphicsFontFor(wxGraphicsContext& gc, const CFont* font,
                                             COLORREF color) {
    const auto key = std::make_pair(font ? font->GetId() : m_nDefaultFontKey, color);
    auto it = m_graphicsFonts.find(key);
    if (it == m_graphicsFonts.end())
        it = m_graphicsFonts.emplace(key, gc.CreateFont(FontFor(font), ToColour(color))).first;
    return it->second;
}

CSize CWxDC::GetTextExtent(const std::string& text, const CFont* font) {
    wxCoord w = 0, h = 0;
    m_dc.GetTextExtent(wxString::FromUTF8(text), &w, &h, nullptr, nullptr, &FontFor(font));
    return CSize(w, h);
}

wxImage CWxDC::ToImage(const CBitmap& bmp, COLORREF transparent) {
    wxImage image(bmp.GetWidth(), bmp.GetHeight());
    for (int by = 0; by < bmp.GetHeight(); ++by)
        for (int bx = 0; bx < bmp.GetWidth(); ++bx) {
            COLORREF c = bmp.GetPixel(bx, by);
            image.SetRGB(bx, by, GetRValue(c), GetGValue(c), GetBValue(c));
        }
    image.SetMaskColour(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    return image;
}

void CWxDC::DrawTransparent(const CBitmap& bmp, int x, int y, COLORREF transparent) {
    if (!bmp.GetSafeHandle())
        return;
    auto& cache = BitmapCache();
    auto key = std::make_pair(bmp.GetId(), transparent);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, wxBitmap(ToImage(bmp, transparent))).first;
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
