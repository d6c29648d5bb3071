// Printing by pages: print options, the page split (UGPrintPages.h) and drawing a page.
#include "platform/gridkit/core/UGCtrl.h"

#include <algorithm>
#include <vector>

// ---- Printing

int CUGCtrl::SetPrintOption(int option, long value) {
    // Only indexes from UG_PRINT_TOPHEADING through UG_PRINT_BOTTOMMARGIN address m_printOptions;
    // any other index is refused before it can reach the array.
    if (option < UG_PRINT_TOPHEADING || option > UG_PRINT_BOTTOMMARGIN)
        return UG_ERROR;
    // The options from UG_PRINT_LEFTMARGIN on are the four margins that BeginPrint reads in
    // millimetres, so they may not be negative; the heading flags take any value.
    if (option >= UG_PRINT_LEFTMARGIN && value < 0)
        return UG_ERROR;
    m_pGI->m_printOptions[option] = value;
    return UG_SUCCESS;
}

long CUGCtrl::GetPrintOption(int option) const {
    // An unknown option reads as 0, the same as a heading that is turned off.
    if (option < UG_PRINT_TOPHEADING || option > UG_PRINT_BOTTOMMARGIN)
        return 0;
    return m_pGI->m_printOptions[option];
}

int CUGCtrl::BeginPrint(CDC* dc, CPrintDialog*, int startCol, long startRow, int endCol,
                        long endRow) {
    // Cleared first so that every early return below leaves no pages from an earlier print.
    m_printPages.clear();
    const CUGGridInfo& gi = *m_pGI;
    if (!dc || gi.m_numberCols == 0 || gi.m_numberRows == 0)
        return 0;
    // The range is clamped into the sheet, so endCol 50 on a 10-column grid prints through column
    // 9. A range that is still reversed after clamping prints nothing.
    startCol = std::clamp(startCol, 0, gi.m_numberCols - 1);
    endCol = std::clamp(endCol, 0, gi.m_numberCols - 1);
    startRow = std::clamp(startRow, 0L, gi.m_numberRows - 1);
    endRow = std::clamp(endRow, 0L, gi.m_numberRows - 1);
    if (startCol > endCol || startRow > endRow)
        return 0;
    CUGPageSetup setup;
    setup.page = dc->GetPageSize();
    setup.ppi = dc->GetPixelsPerInch();
    // margins[0] and margins[2] are the horizontal ones, used below for the usable width.
    for (int i = 0; i < 4; ++i)
        setup.margins[i] = gi.m_printOptions[UG_PRINT_LEFTMARGIN + i];
    setup.headingWidth = gi.m_printOptions[UG_PRINT_SIDEHEADING] ? gi.m_sideHdgWidth : 0;
    setup.headingHeight = gi.m_printOptions[UG_PRINT_TOPHEADING] ? gi.m_topHdgHeight : 0;
    // The locked columns at the start of the range go on every page, as the screen keeps them
    // in view: the rest is split. Locked columns that leave no room for others on a page are
    // split like the rest.
    m_printLockedCols = 0;
    // Only a range that starts at column 0 and reaches past the locked columns can repeat them.
    if (startCol == 0 && gi.m_numLockCols > 0 && gi.m_numLockCols <= endCol) {
        const int locked = gi.m_numLockCols;
        int width = 0;
        for (int c = 0; c < locked; ++c)
            width += std::max(0, GetColumnWidth(c));
        // ppi is kept at least 1 so that scale is never zero; scale turns printer pixels into
        // 96-per-inch grid units.
        const int ppi = std::max(1, setup.ppi);
        const double scale = ppi / 96.0;
        auto mm = [ppi](long v) { return static_cast<int>(v * ppi / 25.4); };
        const int availW =
            static_cast<int>((setup.page.cx - mm(setup.margins[0]) - mm(setup.margins[2])) / scale);
        // Example: at 600 ppi on a 5100-pixel page with 10 mm side margins, mm(10) is 236 and
        // availW is (5100-472)/6.25, which is 740. The locked columns repeat only while the
        // heading plus their width is under 370.
        if (setup.headingWidth + width < availW / 2) {
            m_printLockedCols = locked;
            setup.lockedWidth = width;
            // Pagination then splits only the columns after the locked ones, and PrintPage puts
            // the locked ones back on each page.
            startCol = locked;
        }
    }
    // Widths and heights are read now; a later resize does not change the pages already made.
    CUGPagination pagination = PaginateForPrint(
        setup, startCol, endCol, startRow, endRow, [this](int c) { return GetColumnWidth(c); },
        [this](long r) { return GetRowHeight(r); });
    // The scale and origin are kept for PrintPage and apply to every page.
    m_printScale = pagination.scale;
    m_printLeft = pagination.left;
    m_printTop = pagination.top;
    m_printPages = std::move(pagination.pages);
    return static_cast<int>(m_printPages.size());
}

CUGCtrl::PrintPageRange CUGCtrl::GetPrintPageRange(int page) const {
    // A page out of range gives the fixed range {0, 0, -1, -1} rather than an error.
    if (page < 1 || page > GetPrintPageCount())
        return {0, 0, -1, -1};
    return m_printPages[static_cast<size_t>(page - 1)];
}

int CUGCtrl::PrintPage(CDC* dc, int page) {
    if (!dc || page < 1 || page > GetPrintPageCount())
        return UG_ERROR;
    const CUGGridInfo& gi = *m_pGI;
    const PrintPageRange& p = m_printPages[static_cast<size_t>(page - 1)];
    // Both the printing flag and the draw scale are reset before returning.
    m_bPrintingPage = true;
    dc->SetDrawScale(m_printScale);
    // The locked columns, then the page's band.
    std::vector<int> cols;
    for (int c = 0; c < m_printLockedCols; ++c)
        cols.push_back(c);
    for (int c = p.startCol; c <= p.endCol; ++c)
        cols.push_back(c);
    const bool top = gi.m_printOptions[UG_PRINT_TOPHEADING] != 0;
    const bool side = gi.m_printOptions[UG_PRINT_SIDEHEADING] != 0;
    // x0 and y0 are where the cells start, past the headings only when those are printed.
    const int x0 = m_printLeft + (side ? gi.m_sideHdgWidth : 0);
    const int y0 = m_printTop + (top ? gi.m_topHdgHeight : 0);
    // The corner box exists only where both headings print.
    if (top && side)
        PaintCell(dc, -1, -1, CRect(m_printLeft, m_printTop, x0, y0));
    int x = x0;
    for (int c : cols) {
        int w = GetColumnWidth(c);
        // Only columns of positive width are painted, but x still advances by w so that later
        // columns keep their place.
        if (w > 0 && top)
            PaintCell(dc, c, -1, CRect(x, m_printTop, x + w, y0));
        x += w;
    }
    int y = y0;
    // Each row lays out the same column list as the heading, locked columns first, so the cells
    // line up under their headings.
    for (long r = p.startRow; r <= p.endRow; ++r) {
        int h = GetRowHeight(r);
        if (h > 0) {
            if (side)
                PaintCell(dc, -1, r, CRect(m_printLeft, y, x0, y + h));
            int cx = x0;
            for (int c : cols) {
                int w = GetColumnWidth(c);
                if (w > 0)
                    PaintCell(dc, c, r, CRect(cx, y, cx + w, y + h));
                cx += w;
            }
        }
        y += h;
    }
    // The scale is set back to 1.0 so that later painting is not drawn at the printer scale.
    dc->SetDrawScale(1.0);
    m_bPrintingPage = false;
    return UG_SUCCESS;
}
