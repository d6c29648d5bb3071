/*
 * Backs the drawing objects and the in-memory CRasterDC. Font and bitmap ids come from one
 * process-wide counter, and each CreateFont, bitmap Create, SetPixel or DeleteObject takes a fresh
 * id, so caches keyed by id see the change; a copied bitmap keeps its source's id because its
 * pixels are the same. GetKeyState reads two file-wide flags that SetMessageKeyState writes.
 * CRasterDC keeps a row-major pixel buffer, and its pixel writes are bounds-checked, so drawing
 * beyond the image is dropped. Text and focus rectangles are recorded, not rendered.
 */
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Keys.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {

// Atomic, so ids stay distinct across threads; the post-increment makes the first id 1.
unsigned long NextId() {
    static std::atomic<unsigned long> next{1};
    return next++;
}

} // namespace

// Indices not listed, COLOR_WINDOWTEXT and COLOR_BTNTEXT among them, fall to black.
COLORREF GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_BTNHIGHLIGHT:
        return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT:
        return RGB(49, 106, 197);
    case COLOR_BTNFACE:
        return RGB(236, 233, 216);
    case COLOR_BTNSHADOW:
        return RGB(172, 168, 153);
    case COLOR_GRAYTEXT:
        return RGB(172, 168, 153);
    case COLOR_3DDKSHADOW:
        return RGB(113, 111, 100);
    default:
        return RGB(0, 0, 0);
    }
}

namespace {
bool g_shiftDown = false;
bool g_controlDown = false;
} // namespace

short GetKeyState(int nVirtKey) {
    if (nVirtKey == VK_SHIFT)
        return g_shiftDown ? -128 : 0;
    if (nVirtKey == VK_CONTROL)
        return g_controlDown ? -128 : 0;
    return 0;
}

// The flags are process-wide, not per window, and the last call wins.
void SetMessageKeyState(bool shift, bool control) {
    g_shiftDown = shift;
    g_controlDown = control;
}

bool CPen::CreatePen(int nStyle, int nWidth, COLORREF color) {
    m_nStyle = nStyle;
    // A width of 0 or less becomes 1, so the raster DC still plots one pixel per step.
    m_nWidth = nWidth < 1 ? 1 : nWidth;
    m_color = color;
    m_bCreated = true;
    return true;
}

CFont::CFont() : m_nId(NextId()) {}

bool CFont::CreateFont(int nHeight, int, int, int, int nWeight, BYTE bItalic, BYTE bUnderline,
                       BYTE cStrikeOut, BYTE, BYTE, BYTE, BYTE, BYTE, LPCTSTR lpszFacename) {
    // The unnamed parameters are ignored, and a null face becomes an empty string.
    m_strFace = lpszFacename ? lpszFacename : "";
    m_nHeight = nHeight;
    // Weight 0 is the default weight.
    m_nWeight = nWeight == 0 ? FW_NORMAL : nWeight;
    m_bItalic = bItalic != 0;
    m_bUnderline = bUnderline != 0;
    m_bStrikeOut = cStrikeOut != 0;
    m_nId = NextId();
    return true;
}

bool CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName) {
    // Example: 100 tenths is 10 points, times 96/72 gives 13.33, rounded to 13; the height is -13,
    // a character height.
    const int pixels = static_cast<int>(std::lround(nPointSize / 10.0 * 96.0 / 72.0));
    return CreateFont(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, lpszFaceName);
}

int CFont::GetPixelHeight() const {
    if (m_nHeight < 0)
        return -m_nHeight;
    // Example: a cell height of 20 gives 16, and a cell height of 1 gives 0, which max raises to
    // 1.
    if (m_nHeight == 0)
        return 12;
    // A cell height includes the internal leading, about a fifth of it.
    return std::max(1, m_nHeight * 4 / 5);
}

CBitmap::CBitmap() : m_nId(NextId()) {}

// The id is copied because the pixels are, so a cache entry made for the source also serves the
// copy.
CBitmap::CBitmap(const CBitmap& other)
    : m_nWidth(other.m_nWidth), m_nHeight(other.m_nHeight), m_pixels(other.m_pixels),
      m_nId(other.m_nId) {}

CBitmap& CBitmap::operator=(const CBitmap& other) {
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_pixels = other.m_pixels;
    m_nId = other.m_nId;
    return *this;
}

bool CBitmap::Create(int nWidth, int nHeight, COLORREF fill) {
    // Non-positive sizes leave the bitmap as it was.
    if (nWidth <= 0 || nHeight <= 0)
        return false;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // The multiplication is done in size_t, so a large image does not overflow int.
    m_pixels.assign(static_cast<size_t>(nWidth) * nHeight, fill);
    m_nId = NextId();
    return true;
}

void CBitmap::SetPixel(int x, int y, COLORREF color) {
    // A write outside the image changes nothing, not even the id; a write inside always takes a
    // new id, even when the colour is unchanged.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    m_pixels[static_cast<size_t>(y) * m_nWidth + x] = color;
    m_nId = NextId();
}

COLORREF CBitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    return m_pixels[static_cast<size_t>(y) * m_nWidth + x];
}

void CBitmap::DeleteObject() {
    // GetSafeHandle is false afterwards.
    m_nWidth = m_nHeight = 0;
    m_pixels.clear();
    m_nId = NextId();
}

void CDC::FrameRect(const RECT& rc, const CPen& pen) {
    // The right and bottom edges are exclusive, hence the -1. Each line leaves out its end point,
    // which is the next line's start. For (0,0,4,3) this plots the 10 border pixels once each.
    DrawLine(rc.left, rc.top, rc.right - 1, rc.top, pen);
    DrawLine(rc.right - 1, rc.top, rc.right - 1, rc.bottom - 1, pen);
    DrawLine(rc.right - 1, rc.bottom - 1, rc.left, rc.bottom - 1, pen);
    DrawLine(rc.left, rc.bottom - 1, rc.left, rc.top, pen);
}

CRasterDC::CRasterDC(int width, int height, COLORREF fill)
    : m_width(width), m_height(height),
      m_pixels(static_cast<size_t>(std::max(0, width)) * std::max(0, height), fill),
      m_page(width, height) {}

void CRasterDC::Plot(int x, int y, COLORREF color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[static_cast<size_t>(y) * m_width + x] = color;
}

COLORREF CRasterDC::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[static_cast<size_t>(y) * m_width + x];
}

void CRasterDC::FillSolidRect(const RECT& rc, COLORREF color) {
    // The loops are clamped to the image, so an empty or inverted rc fills nothing.
    for (int y = std::max<int>(0, rc.top); y < std::min<int>(m_height, rc.bottom); ++y)
        for (int x = std::max<int>(0, rc.left); x < std::min<int>(m_width, rc.right); ++x)
            m_pixels[static_cast<size_t>(y) * m_width + x] = color;
}

void CRasterDC::DrawLine(int x1, int y1, int x2, int y2, const CPen& pen) {
    if (pen.m_nStyle == PS_NULL)
        return;
    // Bresenham, leaving out the end point.
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    // A zero-length line plots nothing. Example (0,0)-(3,1): it plots (0,0), (1,0) and (2,1), and
    // stops on (3,1) without drawing it.
    while (x != x2 || y != y2) {
        // Extra width goes to one side only: downward for mostly horizontal lines, rightward for
        // mostly vertical ones.
        for (int w = 0; w < pen.m_nWidth; ++w)
            Plot(dx >= -dy ? x : x + w, dx >= -dy ? y + w : y, pen.m_color);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void CRasterDC::DrawText(const std::string& text, const RECT& rc, UINT nFormat, const CFont* font,
                         COLORREF color) {
    // The font pointer is kept as given, so the font must outlive any reading of GetTexts.
    m_texts.push_back({text, CRect(rc), nFormat, font, color});
}

CSize CRasterDC::GetTextExtent(const std::string& text, const CFont*) {
    // The font is ignored, and each byte counts as one character: "abc" is 21 by 13.
    return CSize(static_cast<int>(text.size()) * 7, 13);
}

void CRasterDC::DrawTransparent(const CBitmap& bmp, int x, int y, COLORREF transparent) {
    for (int by = 0; by < bmp.GetHeight(); ++by)
        for (int bx = 0; bx < bmp.GetWidth(); ++bx) {
            COLORREF c = bmp.GetPixel(bx, by);
            // Pixels that land outside the image are dropped by Plot.
            if (c != transparent)
                Plot(x + bx, y + by, c);
        }
}

void CRasterDC::FillPolygon(const POINT* pts, int count, COLORREF color) {
    if (count < 3)
        return;
    // Only the points' bounding box is tested, each pixel against every edge.
    int minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min<int>(minX, pts[i].x);
        maxX = std::max<int>(maxX, pts[i].x);
        minY = std::min<int>(minY, pts[i].y);
        maxY = std::max<int>(maxY, pts[i].y);
    }
    // Even-odd test at pixel centres.
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            double px = x + 0.5, py = y + 0.5;
            bool inside = false;
            for (int i = 0, j = count - 1; i < count; j = i++) {
                double xi = pts[i].x, yi = pts[i].y, xj = pts[j].x, yj = pts[j].y;
                // The half-open comparison on y counts a vertex shared by two edges once. It also
                // makes yi and yj differ, so the division never divides by zero.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                    inside = !inside;
            }
            if (inside)
                Plot(x, y, color);
        }
}

void CRasterDC::DrawFocusRect(const RECT& rc) {
    // Nothing is drawn; the count and the list let a caller check focus painting.
    ++m_focusRects;
    m_focusRectList.push_back(CRect(rc));
}
