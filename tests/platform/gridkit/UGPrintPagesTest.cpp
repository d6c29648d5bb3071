#include "platform/gridkit/core/UGPrintPages.h"

#include <gtest/gtest.h>

namespace {

std::vector<CUGPrintPageRange> Pages(const CUGPageSetup& setup, int cols, long rows,
                                     const std::function<int(int)>& width,
                                     const std::function<int(long)>& height) {
    return PaginateForPrint(setup, 0, cols - 1, 0, rows - 1, width, height).pages;
}

CUGPageSetup Page(int cx, int cy, int ppi = 96) {
    CUGPageSetup s;
    s.page = CSize(cx, cy);
    s.ppi = ppi;
    return s;
}

TEST(UGPrintPages, SplitsColumnsIntoBandsAndRowsWithinEachBand) {
    // 10 columns of 100 on a 500-wide page: two bands; 30 rows of 20 on a 200-high page:
    // three bands; pages run down each column band first.
    const auto pages = Pages(
        Page(500, 200), 10, 30, [](int) { return 100; }, [](long) { return 20; });
    ASSERT_EQ(pages.size(), 6u);
    EXPECT_EQ(pages[0].startCol, 0);
    EXPECT_EQ(pages[0].endCol, 4);
    EXPECT_EQ(pages[0].startRow, 0);
    EXPECT_EQ(pages[0].endRow, 9);
    EXPECT_EQ(pages[2].startRow, 20);
    EXPECT_EQ(pages[2].endRow, 29);
    EXPECT_EQ(pages[3].startCol, 5);
    EXPECT_EQ(pages[3].endCol, 9);
    EXPECT_EQ(pages[3].startRow, 0);
}

TEST(UGPrintPages, PrintedHeadingsAndMarginsTakeTheirRoom) {
    CUGPageSetup setup = Page(500, 200);
    setup.headingWidth = 50;  // 450 left: four columns of 100 a band
    setup.headingHeight = 40; // 160 left: eight rows of 20 a band
    auto pages = Pages(
        setup, 8, 16, [](int) { return 100; }, [](long) { return 20; });
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].endCol, 3);
    EXPECT_EQ(pages[0].endRow, 7);

    // 300 dots per inch: layout pixels are 1/96 inch, so the page is 1920 x 960 of them;
    // 10 mm margins on each side leave 1920 - 2 * 37.8 = 1844 wide.
    CUGPageSetup fine = Page(6000, 3000, 300);
    for (long& m : fine.margins)
        m = 10;
    const CUGPagination p = PaginateForPrint(
        fine, 0, 99, 0, 0, [](int) { return 100; }, [](long) { return 20; });
    EXPECT_DOUBLE_EQ(p.scale, 300 / 96.0);
    EXPECT_EQ(p.left, 37);
    EXPECT_EQ(p.top, 37);
    ASSERT_FALSE(p.pages.empty());
    EXPECT_EQ(p.pages[0].endCol, 17) << "18 columns of 100 fit in 1844";
}

TEST(UGPrintPages, ALineLargerThanThePageGetsAPageOfItsOwn) {
    const int widths[] = {50, 900, 50, 50};
    const auto pages = Pages(
        Page(300, 300), 4, 1, [&](int c) { return widths[c]; }, [](long) { return 20; });
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].endCol, 0);
    EXPECT_EQ(pages[1].startCol, 1);
    EXPECT_EQ(pages[1].endCol, 1);
    EXPECT_EQ(pages[2].startCol, 2);
    EXPECT_EQ(pages[2].endCol, 3);
}

} // namespace
