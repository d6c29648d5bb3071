// Drawing objects and the device context. Pens, brushes, fonts and bitmaps are plain
// descriptions; a CDC draws them. The wx half supplies a CDC over a toolkit device context
// (gdi/wx/WxDC.h); the raster CDC below draws into memory so that drawing can be checked
// without a display.
#pragma once

#include "platform/gdi/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

using COLORREF = std::uint32_t;

// Colours are 0x00BBGGRR: red in the low byte.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// Text drawing flags.
enum : UINT {
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_SINGLELINE = 0x0020,
    DT_NOPREFIX = 0x0800,
    DT_END_ELLIPSIS = 0x8000, // a text that does not fit ends in "..."
};

// Pen styles.
enum : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_NULL = 5,
};

// Font weights.
enum : int {
    FW_NORMAL = 400,
    FW_BOLD = 700,
};

// System colours, with the classic desktop values so that results do not depend on a theme.
enum : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
};
COLORREF GetSysColor(int index);

class CPen {
public:
    CPen() = default;
    CPen(int nStyle, int nWidth, COLORREF color) { CreatePen(nStyle, nWidth, color); }
    bool CreatePen(int nStyle, int nWidth, COLORREF color);
    bool GetSafeHandle() const { return m_bCreated; }
    void DeleteObject() { m_bCreated = false; }

    int m_nStyle = PS_SOLID;
    int m_nWidth = 1;
    COLORREF m_color = 0;
    bool m_bCreated = false;
};

// A font description in the terms of a logical font: a negative height is the character
// height in pixels, a positive one the cell height.
class CFont {
public:
    CFont();
    bool CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                    LPCTSTR lpszFacename);
    // Height in tenths of a point at 96 pixels per inch.
    bool CreatePointFont(int nPointSize, LPCTSTR lpszFaceName);
    // Character height in pixels.
    int GetPixelHeight() const;
    // Identifies this description; a copy or a change gets a new one (for toolkit caches).
    unsigned long GetId() const { return m_nId; }

    std::string m_strFace;
    int m_nHeight = 0;
    int m_nWeight = FW_NORMAL;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    bool m_bStrikeOut = false;

private:
    unsigned long m_nId;
};

// A solid fill colour.
class CBrush {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    bool CreateSolidBrush(COLORREF color) {
        m_color = color;
        m_bCreated = true;
        return true;
    }
    bool GetSafeHandle() const { return m_bCreated; }
    void DeleteObject() { m_bCreated = false; }

    COLORREF m_color = 0;
    bool m_bCreated = false;
};

// An RGB image, top row first.
class CBitmap {
public:
    CBitmap();
    CBitmap(const CBitmap& other);
    CBitmap& operator=(const CBitmap& other);

    bool Create(int nWidth, int nHeight, COLORREF fill = 0);
    void SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    bool GetSafeHandle() const { return m_nWidth > 0 && m_nHeight > 0; }
    void DeleteObject();
    // Changes whenever the pixels change (for toolkit caches).
    unsigned long GetId() const { return m_nId; }

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<COLORREF> m_pixels;
    unsigned long m_nId;
};

class CDC {
public:
    virtual ~CDC() = default;

    virtual void FillSolidRect(const RECT& rc, COLORREF color) = 0;
    // The end point is not drawn, as GDI lines go.
    virtual void DrawLine(int x1, int y1, int x2, int y2, const CPen& pen) = 0;
    // One line of text inside rc (DT_ flags), clipped to rc. A null font is the default.
    virtual void DrawText(const std::string& text, const RECT& rc, UINT nFormat, const CFont* font,
                          COLORREF color) = 0;
    virtual CSize GetTextExtent(const std::string& text, const CFont* font) = 0;
    // Draws every pixel of the bitmap except those of the transparent colour at (x, y).
    virtual void DrawTransparent(const CBitmap& bmp, int x, int y, COLORREF transparent) = 0;
    virtual void FillPolygon(const POINT* pts, int count, COLORREF color) = 0;
    virtual void DrawFocusRect(const RECT& rc) = 0;

    // Printing: the device size in pixels and its resolution; the drawing scale maps the
    // caller's units to device pixels.
    virtual CSize GetPageSize() { return CSize(0, 0); }
    virtual int GetPixelsPerInch() { return 96; }
    virtual void SetDrawScale(double) {}

    void FrameRect(const RECT& rc, const CPen& pen);
    void FillRect(const RECT& rc, const CBrush& brush) { FillSolidRect(rc, brush.m_color); }

    // A painter that has just filled the whole area it paints with one colour, and then
    // draws pieces that do not overlap, says so here: a piece whose background is that
    // colour need not fill it again.
    void SetPlainFill(COLORREF color) {
        m_plainFill = color;
        m_bPlainFill = true;
    }
    void ClearPlainFill() { m_bPlainFill = false; }
    bool HoldsPlainFill(COLORREF color) const { return m_bPlainFill && m_plainFill == color; }

private:
    COLORREF m_plainFill = 0;
    bool m_bPlainFill = false;
};

// A CDC over an image in memory. Text is not rendered: each DrawText call is kept with its
// arguments; the extent of a text is 7 pixels per byte by 13.
class CRasterDC : public CDC {
public:
    struct TextOut {
        std::string text;
        CRect rect;
        UINT format;
        const CFont* font;
        COLORREF color;
    };

    CRasterDC(int width, int height, COLORREF fill = RGB(255, 255, 255));

    COLORREF GetPixel(int x, int y) const;
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::vector<TextOut>& GetTexts() const { return m_texts; }
    int GetFocusRectCount() const { return m_focusRects; }
    const std::vector<CRect>& GetFocusRects() const { return m_focusRectList; }
    double GetDrawScale() const { return m_scale; }
    void SetPageSize(CSize size, int ppi) { m_page = size, m_ppi = ppi; }

    void FillSolidRect(const RECT& rc, COLORREF color) override;
    void DrawLine(int x1, int y1, int x2, int y2, const CPen& pen) override;
    void DrawText(const std::string& text, const RECT& rc, UINT nFormat, const CFont* font,
                  COLORREF color) override;
    CSize GetTextExtent(const std::string& text, const CFont* font) override;
    void DrawTransparent(const CBitmap& bmp, int x, int y, COLORREF transparent) override;
    void FillPolygon(const POINT* pts, int count, COLORREF color) override;
    void DrawFocusRect(const RECT& rc) override;
    CSize GetPageSize() override { return m_page; }
    int GetPixelsPerInch() override { return m_ppi; }
    void SetDrawScale(double scale) override { m_scale = scale; }

private:
    void Plot(int x, int y, COLORREF color);

    int m_width;
    int m_height;
    std::vector<COLORREF> m_pixels;
    std::vector<TextOut> m_texts;
    int m_focusRects = 0;
    std::vector<CRect> m_focusRectList;
    CSize m_page;
    int m_ppi = 96;
    double m_scale = 1.0;
};
