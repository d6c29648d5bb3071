// The platform's CDC over any wxDC (window, memory, printer), for both kits. Every text is
// drawn with an explicit font, which PostScript device contexts need; a text that does not
// fit ends in "..." when DT_END_ELLIPSIS asks for it.
#pragma once

#include "platform/gdi/Gdi.h"

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <map>
#include <tuple>

class CWxDC : public CDC {
public:
    // defaultFont: for cells without a font of their own.
    CWxDC(wxDC& dc, const wxFont& defaultFont);

    void FillSolidRect(const RECT& rc, COLORREF color) override;
    void DrawLine(int x1, int y1, int x2, int y2, const CPen& pen) override;
    void DrawText(const std::string& text, const RECT& rc, UINT nFormat, const CFont* font,
                  COLORREF color) override;
    CSize GetTextExtent(const std::string& text, const CFont* font) override;
    void DrawTransparent(const CBitmap& bmp, int x, int y, COLORREF transparent) override;
    void FillPolygon(const POINT* pts, int count, COLORREF color) override;
    void DrawFocusRect(const RECT& rc) override;
    CSize GetPageSize() override;
    int GetPixelsPerInch() override;
    void SetDrawScale(double scale) override;

    static wxColour ToColour(COLORREF c) {
        return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    // The bitmap as a toolkit image whose mask is exactly the pixels of the transparent
    // colour.
    static wxImage ToImage(const CBitmap& bmp, COLORREF transparent);
    // The toolkit font for a description (cached by the description's id).
    static const wxFont& ToFont(const CFont& font);

private:
    // Line height and the widest advance of a font, measured once per DC: a left-aligned
    // text whose bytes times the widest advance fit needs no measuring and no clipping.
    struct Metrics {
        int height;
        int widest;
    };
    const wxFont& FontFor(const CFont* font) const;
    const Metrics& MetricsFor(const CFont* font);
    // A text in the toolkit's form with its extent (width -1 until measured), made once per
    // text, font and device.
    struct Measured {
        wxString text;
        wxCoord width;
        wxCoord height;
    };
    Measured& Measure(const std::string& text, const CFont* font);
    void MeasureExtent(Measured& measured, const CFont* font);
    // The toolkit rebuilds its drawing objects on every change of pen, brush, font or
    // colour, so those are set only when they differ from the ones in use.
    void UseBrush(COLORREF color);
    void UsePen(const wxPen& pen);
    void UseFont(const wxFont& font);
    const wxGraphicsFont& GraphicsFontFor(wxGraphicsContext& gc, const CFont* font, COLORREF color);

    wxDC& m_dc;
    wxFont m_defaultFont;
    std::map<unsigned long, Metrics> m_metrics;
    int m_nPpi;
    unsigned long m_nDefaultFontKey = 0;
    std::map<COLORREF, wxBrush> m_brushes;
    std::map<std::tuple<COLORREF, int, int>, wxPen> m_pens;
    std::map<std::pair<unsigned long, COLORREF>, wxGraphicsFont> m_graphicsFonts;
};
