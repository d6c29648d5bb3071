// A window's pixels kept in a buffer on the display's side, so that a scroll can move the
// pixels drawn rather than draw them again. The GTK port (cairo) in WxPixelBuffer.cpp; where
// the port keeps no such buffer, Prepare and IsReady answer false and the window paints as
// usual.
#pragma once

#include <functional>

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

struct _cairo_surface;

class CWxPixelBuffer {
public:
    CWxPixelBuffer() = default;
    CWxPixelBuffer(const CWxPixelBuffer&) = delete;
    CWxPixelBuffer& operator=(const CWxPixelBuffer&) = delete;
    ~CWxPixelBuffer() { Drop(); }

    // Readies the buffer for a paint through screen (the window's paint DC) at size. fresh is
    // set when the buffer held till now was given up (a new one holds no drawing yet). False
    // when there is no buffer to paint through.
    bool Prepare(wxDC& screen, const wxSize& size, bool& fresh);
    // Whether the buffer holds the pixels of a window of this size.
    bool IsReady(const wxSize& size) const;
    // Draws into the buffer through a DC with font.
    void Draw(const wxFont& font, const std::function<void(wxDC&)>& draw);
    // Puts the buffer on screen.
    void Show(wxDC& screen);
    // Moves the pixels of area by (dx, dy), keeping them within area.
    void Move(const wxRect& area, int dx, int dy);
    void Drop();

private:
    _cairo_surface* m_surface = nullptr;
    wxSize m_size;
};
