/*
 * Builds the grid's small bitmaps at run time from character tables. LoadGridBitmap picks a table
 * by id, Build sizes the bitmap from the first row's length and the given height, and ColourOf
 * turns each character into a pixel colour.
 */
#include "grid/GridBitmaps.h"

#include <cstring>

namespace {

// Top row first; '.' white, 'G' green, 'R' red, 'Y' yellow.
const char* const kArrowUp[] = {"...G...", "..GGG..", ".GGGGG.", "GGGGGGG", "..GGG..",
                                "..GGG..", "..GGG..", "..GGG..", "..GGG.."};
const char* const kArrowDown[] = {"..RRR..", "..RRR..", "..RRR..", "..RRR..", "..RRR..",
                                  "RRRRRRR", ".RRRRR.", "..RRR..", "...R..."};
const char* const kAlert[] = {"..RRRRR..", ".RRRYRRR.", "RRRRYRRRR", "RRRRYRRRR", "RRRRYRRRR",
                              "RRRRYRRRR", "RRRRRRRRR", ".RRRYRRR.", "..RRRRR.."};

COLORREF ColourOf(char c) {
    switch (c) {
    case 'G':
        return RGB(0, 255, 0);
    case 'R':
        return RGB(255, 0, 0);
    case 'Y':
        return RGB(255, 255, 0);
    // Any character outside the legend, '.' included, gives white.
    default:
        return RGB(255, 255, 255);
    }
}

void Build(const char* const* rows, int height, CBitmap& bmp) {
    // The width is taken from the first row alone, so every row must be at least that long: 7 for
    // the arrows, 9 for the alert.
    const int width = static_cast<int>(std::strlen(rows[0]));
    bmp.Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bmp.SetPixel(x, y, ColourOf(rows[y][x]));
}

} // namespace

bool LoadGridBitmap(UINT id, CBitmap& bmp) {
    switch (id) {
    case IDB_ARROWUP:
        Build(kArrowUp, 9, bmp);
        return true;
    case IDB_ARROWDOWN:
        Build(kArrowDown, 9, bmp);
        return true;
    case IDB_ALERT:
        Build(kAlert, 9, bmp);
        return true;
    default:
        return false;
    }
}
