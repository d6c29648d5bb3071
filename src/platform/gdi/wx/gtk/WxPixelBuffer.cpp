#include "platform/gdi/wx/gtk/WxPixelBuffer.h"

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#ifdef __WXGTK3__
#include <cairo.h>

namespace {

// A graphics context made over a cairo context knows no size, and a DC over it takes its
// size to bound what it draws once a clipping region is removed: it is given the buffer's.
struct CGraphicsSize : wxGraphicsContext {
    static void Set(wxGraphicsContext* gc, const wxSize& size) {
        gc->*(&CGraphicsSize::m_width) = size.x;
        gc->*(&CGraphicsSize::m_height) = size.y;
    }
};

cairo_t* CairoOf(wxDC& dc) {
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    return gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
}

} // namespace

bool CWxPixelBuffer::Prepare(wxDC& screen, const wxSize& size, bool& fresh) {
    fresh = false;
    cairo_t* cr = CairoOf(screen);
    if (!cr || size.x <= 0 || size.y <= 0)
        return false;
    if (m_surface && size == m_size)
        return true;
    fresh = true;
    Drop();
    m_surface =
        cairo_surface_create_similar(cairo_get_target(cr), CAIRO_CONTENT_COLOR, size.x, size.y);
    m_size = size;
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
        Drop();
        return false;
    }
    return true;
}

bool CWxPixelBuffer::IsReady(const wxSize& size) const {
    return m_surface && size == m_size;
}

void CWxPixelBuffer::Draw(const wxFont& font, const std::function<void(wxDC&)>& draw) {
    if (!m_surface)
        return;
    cairo_t* cr = cairo_create(m_surface);
    {
        wxGraphicsContext* gc =
            wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
        CGraphicsSize::Set(gc, m_size);
        gc->EnableOffset(true);
        wxGCDC dc(gc);
        dc.SetFont(font);
        draw(dc);
    }
    cairo_destroy(cr);
}

void CWxPixelBuffer::Show(wxDC& screen) {
    cairo_t* cr = CairoOf(screen);
    if (!cr || !m_surface)
        return;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void CWxPixelBuffer::Move(const wxRect& area, int dx, int dy) {
    if (!m_surface)
        return;
    const wxRect& a = area;
    // Cairo does not promise a copy of a surface onto itself: through a second one.
    cairo_surface_t* copy =
        cairo_surface_create_similar(m_surface, CAIRO_CONTENT_COLOR, a.width, a.height);
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_surface, -a.x, -a.y);
    cairo_paint(cr);
    cairo_destroy(cr);
    cr = cairo_create(m_surface);
    cairo_rectangle(cr, a.x, a.y, a.width, a.height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, copy, a.x + dx, a.y + dy);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(copy);
}

void CWxPixelBuffer::Drop() {
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_surface = nullptr;
}

#else // no buffer on the display's side: the window paints as usual

bool CWxPixelBuffer::Prepare(wxDC&, const wxSize&, bool& fresh) {
    fresh = false;
    return false;
}
bool CWxPixelBuffer::IsReady(const wxSize&) const {
    return false;
}
void CWxPixelBuffer::Draw(const wxFont&, const std::function<void(wxDC&)>&) {}
void CWxPixelBuffer::Show(wxDC&) {}
void CWxPixelBuffer::Move(const wxRect&, int, int) {}
void CWxPixelBuffer::Drop() {}

#endif
