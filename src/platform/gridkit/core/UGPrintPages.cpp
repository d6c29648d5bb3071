/*
 * Splits a range of columns and rows into print pages. Columns and rows are each packed greedily
 * into bands that fit the printable width and height, and each pair of bands becomes a page, all
 * the row bands of the first column band coming first. Margins in millimetres become device
 * pixels, then layout pixels by the scale.
 */
#include "platform/gridkit/core/UGPrintPages.h"

#include <algorithm>
#include <utility>

namespace {

// Consecutive runs of lines whose sizes, after the heading, fit into avail.
template <class Index, class SizeOf>
std::vector<std::pair<Index, Index>> Bands(Index first, Index last, int heading, int avail,
                                           const SizeOf& sizeOf) {
    std::vector<std::pair<Index, Index>> bands;
    Index bandStart = first;
    int pos = heading;
    for (Index i = first; i <= last; ++i) {
        const int size = sizeOf(i);
        // A line starts a new band only when the band already holds a line, so an oversized line
        // still gets a page. With heading 20, avail 100 and sizes 30, 30, 30, pos runs 50, 80,
        // then 110 > 100 closes band 0..1.
        if (pos + size > avail && i > bandStart) {
            bands.push_back({bandStart, i - 1});
            bandStart = i;
            pos = heading;
        }
        pos += size;
    }
    bands.push_back({bandStart, last});
    return bands;
}

} // namespace

CUGPagination PaginateForPrint(const CUGPageSetup& setup, int startCol, int endCol, long startRow,
                               long endRow, const std::function<int(int)>& columnWidth,
                               const std::function<int(long)>& rowHeight) {
    CUGPagination result;
    const int ppi = std::max(1, setup.ppi);
    result.scale = ppi / 96.0;
    // 10 mm at 300 ppi gives 118 device pixels; with scale 3.125 the left edge becomes 37 layout
    // pixels.
    auto mm = [ppi](long v) { return static_cast<int>(v * ppi / 25.4); };
    const int lm = mm(setup.margins[0]);
    const int tm = mm(setup.margins[1]);
    const int rm = mm(setup.margins[2]);
    const int bm = mm(setup.margins[3]);
    result.left = static_cast<int>(lm / result.scale);
    result.top = static_cast<int>(tm / result.scale);
    const int availW = static_cast<int>((setup.page.cx - lm - rm) / result.scale);
    const int availH = static_cast<int>((setup.page.cy - tm - bm) / result.scale);
    const auto colBands =
        Bands(startCol, endCol, setup.headingWidth + setup.lockedWidth, availW, columnWidth);
    const auto rowBands = Bands(startRow, endRow, setup.headingHeight, availH, rowHeight);
    for (const auto& cb : colBands)
        for (const auto& rb : rowBands)
            result.pages.push_back({cb.first, rb.first, cb.second, rb.second});
    return result;
}
