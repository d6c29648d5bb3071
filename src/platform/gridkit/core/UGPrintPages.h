// The grid kit's page split for printing, apart from any control so that it can be checked
// directly: a range of columns and rows into pages (row bands within column bands) that fit
// the printable area of a device. CUGCtrl::BeginPrint uses it; PrintPage draws the pages.
#pragma once

#include "platform/gdi/Geometry.h"

#include <functional>
#include <vector>

struct CUGPrintPageRange {
    int startCol;
    long startRow;
    int endCol;
    long endRow;
};

struct CUGPageSetup {
    CSize page;                     // device pixels
    int ppi = 96;                   // device pixels per inch
    long margins[4] = {0, 0, 0, 0}; // left, top, right, bottom, in millimetres
    int headingWidth = 0;           // the side heading's, when it is printed
    int headingHeight = 0;          // the top heading's, when it is printed
    int lockedWidth = 0;            // the columns repeated at the left of every page
};

struct CUGPagination {
    // Device pixels per layout pixel (layout is in screen pixels, 96 per inch).
    double scale = 1.0;
    // The printable area's top left corner, in layout pixels.
    int left = 0;
    int top = 0;
    std::vector<CUGPrintPageRange> pages;
};

// Pages for columns startCol..endCol and rows startRow..endRow (a non-empty range). A column
// or row wider than a page gets a page of its own. Every page leaves room for the locked
// columns at its left (lockedWidth), which are not in the range.
CUGPagination PaginateForPrint(const CUGPageSetup& setup, int startCol, int endCol, long startRow,
                               long endRow, const std::function<int(int)>& columnWidth,
                               const std::function<int(long)>& rowHeight);
