// The portfolio grid's row order and transfer: sorting and UnSort, moves, deletion, cut and
// paste between grids, and the grid's element of the document.
#include "support/PFolioGridTestSupport.h"

#include "grid/StringCodec.h"
#include "platform/win/Event.h"
#include "platform/xmlkit/OXParserElement.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PortfolioTab.h"
#include "support/FakeEngine.h"
#include "support/TestUiServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace testsupport;

namespace {

struct PFolioOrder : PFolioGridFixture {
    // The symbols of the data rows, in grid order, "|" between.
    std::string GridOrder() const {
        std::string out;
        // GetNumberRows() counts the trailing empty row, so stopping one short reads only data
        // rows; "?" marks a row with no data.
        for (long r = 0; r < grid->GetNumberRows() - 1; ++r) {
            const CPalData* d = grid->GetRowData(r);
            out += (r ? "|" : "") + (d ? d->GetSymbol() : std::string("?"));
        }
        return out;
    }
    // The row list keeps the saved order, which sorting leaves alone, so comparing it with
    // GridOrder shows whether a change reached the document.
    std::string ListOrder() const {
        std::string out;
        for (const auto& entry : grid->GetRowList())
            out += (out.empty() ? "" : "|") + entry->m_pData->GetSymbol();
        return out;
    }
    // The sort arrow style of every heading that carries the arrow, "col:style".
    std::string Arrows() const {
        std::string out;
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            CUGCell cell;
            grid->GetCell(c, -1, &cell);
            // Headings are row -1. The first sort of a column gives style 32 and the second gives
            // 16, which is the ascending and descending pair the later cases rely on.
            if (cell.GetCellType() == grid->m_nSortArrowIndex)
                out += std::to_string(c) + ":" + std::to_string(cell.GetCellTypeEx()) + " ";
        }
        return out;
    }
    void AddRows(std::initializer_list<const char*> symbols) {
        for (const char* s : symbols)
            AddSymbol(*grid, s);
    }
    // The grid always ends with one row that has no link to data. Every reorder must keep it last.
    bool TrailingRowIsEmpty() const {
        return grid->FindRowLink(grid->GetNumberRows() - 1) == nullptr;
    }
};

} // namespace

// Field 1000 is the symbol column, and it stays first in any loaded layout.
TEST_F(PFolioOrder, HeadingDoubleClickSortsAndTogglesWithTheArrowOnItsColumnOnly) {
    AddRows({"MSFT", "IBM", "ORCL"});
    const int modified = host.modified;
    // The first double click sorts ascending and marks the document once.
    grid->OnTopHeadingDblClick(Col(1000), -1, nullptr, nullptr, false);
    EXPECT_TRUE(grid->IsSorted());
    EXPECT_EQ(grid->GetSortField(), 1000);
    EXPECT_EQ(GridOrder(), "IBM|MSFT|ORCL");
    // Only the sorted column's heading carries the arrow, so Arrows() lists exactly one
    // "col:style" entry.
    EXPECT_EQ(Arrows(), std::to_string(Col(1000)) + ":32 ");
    EXPECT_TRUE(TrailingRowIsEmpty());
    EXPECT_EQ(grid->GetNumberRows(), 4);
    EXPECT_EQ(host.modified, modified + 1);

    // A second double click on the same heading reverses the order and flips the style from 32 to
    // 16.
    grid->OnTopHeadingDblClick(Col(1000), -1, nullptr, nullptr, false);
    EXPECT_EQ(GridOrder(), "ORCL|MSFT|IBM");
    EXPECT_EQ(Arrows(), std::to_string(Col(1000)) + ":16 ");
    EXPECT_TRUE(TrailingRowIsEmpty());

    // Another column takes the arrow; so does the last column, and gives it back.
    const int last = grid->GetNumberCols() - 1;
    grid->SortByColumn(last, 0, false);
    EXPECT_EQ(Arrows(), std::to_string(last) + ":32 ");
    grid->SortByColumn(Col(1003), 0, false);
    EXPECT_EQ(Arrows(), std::to_string(Col(1003)) + ":32 ");
    grid->SortByColumn(Col(1003), 2, false);
    EXPECT_EQ(Arrows(), std::to_string(Col(1003)) + ":16 ") << "a second sort toggles";
    // The grid rows were reordered four times, but the list still holds the order in which the
    // rows were added.
    EXPECT_EQ(ListOrder(), "MSFT|IBM|ORCL") << "sorting leaves the saved order";
}

// Field 1003 holds the price and 1024 the first custom text, as the transfer test shows.
TEST_F(PFolioOrder, NumbersSortByValueAndEmptyTextsComeLastAscendingFirstDescending) {
    AddRows({"A", "B", "C", "D"});
    EditCell(*grid, 1003, 0, "10");
    EditCell(*grid, 1003, 1, "9.5");
    EditCell(*grid, 1003, 2, "100");
    EditCell(*grid, 1024, 0, "beta");
    EditCell(*grid, 1024, 2, "Alpha");
    EditCell(*grid, 1024, 3, "alpha");

    // Trace: A=10, B=9.5, C=100, D empty=0, so ascending gives D(0), B(9.5), A(10), C(100).
    grid->SortByColumn(Col(1003), 0, false);
    EXPECT_EQ(GridOrder(), "D|B|A|C") << "an empty number counts as 0";
    grid->SortByColumn(Col(1003), 0, false);
    EXPECT_EQ(GridOrder(), "C|A|B|D");

    // Byte order puts "Alpha" (C) before "alpha" (D) before "beta" (A), and the empty B comes
    // last.
    grid->SortByColumn(Col(1024), 0, false);
    EXPECT_EQ(GridOrder(), "C|D|A|B") << "byte order, case counts, empty last";
    grid->SortByColumn(Col(1024), 0, false);
    EXPECT_EQ(GridOrder(), "B|A|D|C") << "empty first when descending";
    EXPECT_TRUE(TrailingRowIsEmpty());
}

// With no data rows the sort still sets the sorted flag and the arrow, and it marks the document
// once.
TEST_F(PFolioOrder, SortingOnlyTheTrailingRowChangesOnlyTheFlagsAndTheArrow) {
    grid->SortByColumn(Col(1003), 0, false);
    EXPECT_EQ(grid->GetNumberRows(), 1);
    EXPECT_TRUE(grid->IsSorted());
    EXPECT_EQ(Arrows(), std::to_string(Col(1003)) + ":32 ");
    EXPECT_EQ(host.modified, 1);
}

// Ascending, a missing cell sorts after a present one, and two missing cells compare equal.
TEST_F(PFolioOrder, OrderCellsForSortAnswersForMissingCells) {
    CUGCell cell;
    EXPECT_EQ(grid->OrderCellsForSort(nullptr, nullptr, UG_SORT_ASCENDING), 0);
    EXPECT_EQ(grid->OrderCellsForSort(nullptr, &cell, UG_SORT_ASCENDING), 1);
    EXPECT_EQ(grid->OrderCellsForSort(&cell, nullptr, UG_SORT_ASCENDING), -1);
}

TEST_F(PFolioOrder, MovesWhileSortedChangeOnlyTheGridAndUnSortRestoresTheSavedOrder) {
    AddRows({"C", "A", "B"});
    grid->SortByColumn(Col(1000), 0, false);
    ASSERT_EQ(GridOrder(), "A|B|C");
    // Mode 1 moves the current row up. B at row 1 goes above A, and the current row follows it to
    // row 0.
    grid->GotoRow(1);
    grid->MoveRow(1);
    EXPECT_EQ(GridOrder(), "B|A|C");
    EXPECT_EQ(grid->GetCurrentRow(), 0) << "the current cell stays on the moved row";
    // While sorted, a move changes only what the grid shows; the saved list is untouched.
    EXPECT_EQ(ListOrder(), "C|A|B");

    // UnSort rebuilds the grid from the saved list and clears the flag and the arrow.
    grid->OnPopupCommand(0, 0, UG_GRID, ID_GRID_UNSORT);
    EXPECT_FALSE(grid->IsSorted());
    EXPECT_EQ(GridOrder(), "C|A|B");
    EXPECT_EQ(Arrows(), "");
    EXPECT_TRUE(TrailingRowIsEmpty());

    // Unsorted, a move is saved.
    const int modified = host.modified;
    grid->GotoRow(0);
    // Mode 0 moves the row down. Unsorted, C drops below A, and the list and the modified count
    // change too.
    grid->MoveRow(0);
    EXPECT_EQ(GridOrder(), "A|C|B");
    EXPECT_EQ(ListOrder(), "A|C|B");
    EXPECT_EQ(host.modified, modified + 1);
}

TEST_F(PFolioOrder, AMoveThatBreaksTheSortedOrderTakesTheArrowAwayAndOneThatKeepsItLeavesIt) {
    struct SCase {
        const char* what;
        int field; // sorted by
        int sorts; // double clicks on its heading: 1 ascending, 2 descending
        long row;  // the row moved
        int direction;
        const char* order; // the grid's order after the move
        bool arrow;        // the heading keeps its arrow
    };
    // Symbol quantities are C=9, A=5, B=5. Moving B up in ascending A|B|C, or C down in descending
    // C|B|A, breaks the order. Swapping A and B, whose quantities are equal, keeps it.
    const SCase cases[] = {
        {"ascending, a row moved above a smaller one", 1000, 1, 1, 1, "B|A|C", false},
        {"descending, a row moved below a smaller one", 1000, 2, 0, 0, "B|C|A", false},
        {"two equal quantities change places", 1004, 1, 0, 0, "B|A|C", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh grid for each case, so no sort flag, arrow or row order carries over from the
        // case before.
        grid.reset();
        grid = MakeGrid(&host, kGridId);
        AddRows({"C", "A", "B"});
        EditCell(*grid, 1004, 0, "9");
        EditCell(*grid, 1004, 1, "5");
        EditCell(*grid, 1004, 2, "5");
        for (int i = 0; i < c.sorts; ++i)
            grid->SortByColumn(Col(c.field), 0, false);
        const std::string arrow = std::to_string(Col(c.field)) + (c.sorts == 1 ? ":32 " : ":16 ");
        ASSERT_EQ(Arrows(), arrow);
        grid->GotoRow(c.row);
        grid->MoveRow(c.direction);
        EXPECT_EQ(GridOrder(), c.order);
        EXPECT_EQ(Arrows(), c.arrow ? arrow : "");
        EXPECT_TRUE(grid->IsSorted()) << "UnSort still brings the saved order back";
        EXPECT_EQ(ListOrder(), "C|A|B");
    }
}

// The popup for the grid area holds three items, with UnSort last.
TEST_F(PFolioOrder, UnSortIsOnThePopupMenu) {
    grid->OnPopupOpening(0, 0, UG_GRID);
    CMenu* menu = grid->GetPopupMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 3);
    EXPECT_EQ(menu->GetMenuItemID(2), ID_GRID_UNSORT);
    EXPECT_EQ(menu->GetMenuString(2), "UnSort");
}

// RefillRows rebuilds from the saved list and drops the sort, so the move after it lands in the
// list.
TEST_F(PFolioOrder, RefillClearsTheSortSoLaterMovesAreSaved) {
    AddRows({"B", "A"});
    grid->SortByColumn(Col(1000), 0, false);
    ASSERT_EQ(GridOrder(), "A|B");
    grid->RefillRows();
    EXPECT_FALSE(grid->IsSorted());
    EXPECT_EQ(Arrows(), "");
    EXPECT_EQ(GridOrder(), "B|A");
    grid->GotoRow(0);
    grid->MoveRow(0);
    EXPECT_EQ(ListOrder(), "A|B");
}

// Row 3 is the trailing row and is refused in every mode. Mode 0 (down) refuses the last data row
// and mode 1 (up) refuses the first. Modes outside 0 to 2 are always refused.
TEST_F(PFolioOrder, CanMoveRowByModeAndPosition) {
    AddRows({"A", "B", "C"});
    struct Case {
        long row;
        int mode;
        bool allowed;
    };
    const Case cases[] = {
        {0, 0, true}, {0, 1, false}, {0, 2, true},  {1, 0, true},  {1, 1, true},  {2, 0, false},
        {2, 1, true}, {3, 0, false}, {3, 1, false}, {3, 2, false}, {1, 3, false}, {1, -1, false},
    };
    for (const auto& c : cases) {
        grid->GotoRow(c.row);
        EXPECT_EQ(grid->CanMoveRow(c.mode), c.allowed) << c.row << " mode " << c.mode;
    }
    // Refused moves change nothing, the trailing row included.
    grid->GotoRow(2);
    grid->MoveRow(0);
    grid->GotoRow(3);
    grid->MoveRow(1);
    grid->GotoRow(0);
    grid->MoveRow(1);
    EXPECT_EQ(GridOrder(), "A|B|C");
    EXPECT_TRUE(TrailingRowIsEmpty());
}

// Deleting on the trailing row does nothing and does not mark the document.
TEST_F(PFolioOrder, DeleteCurrentRowSkipsTheTrailingRow) {
    AddRows({"A", "B"});
    grid->GotoRow(2);
    const int modified = host.modified;
    grid->DeleteCurrentRow();
    EXPECT_EQ(host.modified, modified);
    EXPECT_EQ(GridOrder(), "A|B");
    grid->GotoRow(0);
    CPalData* a = grid->GetRowData(0);
    grid->DeleteCurrentRow();
    // The deleted row's data stays reachable through the pointer and carries m_bDeleted, while the
    // row leaves both the grid and the saved list.
    EXPECT_TRUE(a->m_bDeleted);
    EXPECT_EQ(GridOrder(), "B");
    EXPECT_EQ(ListOrder(), "B");
    EXPECT_EQ(host.shown, nullptr);
    EXPECT_EQ(host.modified, modified + 1);
}

// Price, quantity, text with quotes, date and alert low (fields 1003, 1004, 1024, 1002, 1020) must
// all survive the move.
TEST_F(PFolioOrder, RowMovedToAnotherGridKeepsItsInputsWithANewRowId) {
    auto other = MakeGrid(&host, 200000);
    AddSymbol(*other, "X");
    AddRows({"A", "B"});
    EditCell(*grid, 1003, 1, "12.5");
    EditCell(*grid, 1004, 1, "100");
    EditCell(*grid, 1024, 1, "say \"hi\"");
    EditCell(*grid, 1002, 1, "05-Mar-07");
    EditCell(*grid, 1020, 1, "11");
    const double date = grid->GetRowData(1)->GetDate();

    grid->GotoRow(2);
    // The trailing row is refused, and the target grid keeps its single row.
    EXPECT_FALSE(grid->MoveCurrentRowTo(*other)) << "never the trailing row";
    EXPECT_EQ(other->GetRowList().size(), 1u);
    grid->GotoRow(1);
    const int modified = host.modified;
    ASSERT_TRUE(grid->MoveCurrentRowTo(*other));
    EXPECT_EQ(GridOrder(), "A");
    EXPECT_EQ(host.modified, modified + 1) << "the move marks the document once";

    ASSERT_EQ(other->GetRowList().size(), 2u);
    const CRowInfo& pasted = *other->GetRowList().back();
    // Row ids are the grid id plus 100 plus the row's index. B becomes the second row of grid
    // 200000, so its id is 200101.
    EXPECT_EQ(pasted.m_nRowId, 200000 + 101);
    const CPalData* row = pasted.m_pData;
    EXPECT_EQ(row->GetSymbol(), "B");
    EXPECT_DOUBLE_EQ(row->GetPrice(), 12.5);
    EXPECT_FLOAT_EQ(row->GetQuantity(), 100);
    EXPECT_EQ(row->GetCustomText1(), "say \"hi\"");
    EXPECT_DOUBLE_EQ(row->GetDate(), date);
    EXPECT_DOUBLE_EQ(row->GetAlertLow(), 11);
    EXPECT_EQ(other->GetRowData(1), row);
    EXPECT_TRUE(other->FindRowLink(2) == nullptr);
}

TEST_F(PFolioOrder, SaveAndLoadRoundTripRowsAndLayout) {
    // C is moved above A, so the saved order is B "q" | C | A, and A keeps its price of 7.
    AddRows({"B \"q\"", "A", "C"});
    EditCell(*grid, 1003, 1, "7");
    grid->GotoRow(2);
    grid->MoveRow(1);
    grid->m_columns.ParsePlacement("X1000,1003,112,1004");
    int width = 88;
    grid->m_columns.RecordColumnWidth(1, &width);
    grid->RefillRows();

    std::unique_ptr<COXParserElement> saved(grid->SaveXml());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetName(), "Grid");
    // That is two layout children plus one Data element for each of the three rows.
    ASSERT_EQ(saved->GetChildCount(), 5);
    auto child = [&](int i) { return static_cast<COXParserElement*>(saved->GetChild(i)); };
    EXPECT_EQ(child(0)->GetName(), "ColumnSettings");
    // The placement value is stored hex encoded, so it is decoded before comparing.
    EXPECT_EQ(DecodeString(CPalData::ReadAttribute("value", child(0)), CODEC_HEX),
              "X1000,1003,112,1004");
    EXPECT_EQ(child(1)->GetName(), "ColumnWidths");
    EXPECT_EQ(child(2)->GetName(), "Data");

    // A second host and grid id check that ids are renumbered from the new grid (300100) and that
    // loading marks and wakes nothing there.
    FakeGridHost host2;
    auto loaded = MakeGrid(&host2, 300000);
    loaded->LoadXml(saved.get());
    EXPECT_EQ(loaded->GetNumberCols(), 4);
    EXPECT_EQ(loaded->GetColumnField(1), 1003);
    EXPECT_EQ(loaded->GetColumnWidth(1), 88);
    ASSERT_EQ(loaded->GetNumberRows(), 4);
    EXPECT_EQ(loaded->GetRowData(0)->GetSymbol(), "B \"q\"");
    EXPECT_EQ(loaded->GetRowData(1)->GetSymbol(), "C");
    EXPECT_EQ(loaded->GetRowData(2)->GetSymbol(), "A");
    EXPECT_DOUBLE_EQ(loaded->GetRowData(2)->GetPrice(), 7);
    EXPECT_EQ(loaded->FindRowLink(0)->m_nRowId, 300100);
    EXPECT_EQ(host2.modified, 0) << "loading marks nothing";
    EXPECT_EQ(host2.wakes, 0);
}

// A row whose symbol was cleared counts as no data, so the grid still saves nothing.
TEST_F(PFolioOrder, GridsWithoutDataRowsAreNotSaved) {
    EXPECT_EQ(grid->SaveXml(), nullptr);
    AddRows({"A"});
    EditCell(*grid, FID_SYMBOL, 0, "");
    EXPECT_EQ(grid->SaveXml(), nullptr);
}

// Element and attribute names match without regard to case. Data elements with an empty or missing
// symbol are skipped, unknown elements are ignored, and a layout element after the data still
// applies. The new row is appended after OLD with id kGridId+101.
TEST_F(PFolioOrder, LoadTakesLayoutAnywhereSkipsEmptySymbolsAndAddsToExistingRows) {
    AddRows({"OLD"});
    COXParserElement element("grid");
    element.AddElement("DATA")->AddAttribute("symbol", "N[/034]1");
    element.AddElement("Data")->AddAttribute("Symbol", "");
    element.AddElement("Data");
    element.AddElement("Other")->AddAttribute("Value", "x");
    element.AddElement("COLUMNSETTINGS")
        ->AddAttribute("Value", EncodeString("X1000,1003", CODEC_HEX));
    element.AddElement("ColumnWidths")->AddAttribute("Value", "");
    grid->LoadXml(&element);
    EXPECT_EQ(grid->GetNumberCols(), 2);
    EXPECT_EQ(GridOrder(), "OLD|N\"1");
    EXPECT_EQ(grid->FindRowLink(1)->m_nRowId, kGridId + 101);
}

// A placement without field 1000 gets the symbol column put back in front.
TEST_F(PFolioOrder, LoadedLayoutKeepsTheSymbolColumnFirst) {
    COXParserElement element("Grid");
    element.AddElement("ColumnSettings")
        ->AddAttribute("Value", EncodeString("X1003,1004", CODEC_HEX));
    element.AddElement("Data")->AddAttribute("Symbol", "A");
    grid->LoadXml(&element);
    EXPECT_EQ(grid->GetColumnField(0), 1000);
    EXPECT_EQ(grid->GetColumnField(1), 1003);
    EXPECT_EQ(grid->GetColumnField(2), 1004);
    EXPECT_EQ(GridOrder(), "A");
}

// For each case, the layout the tab's stored items format to must equal what a grid that shows the
// tab reports. Unreadable hex falls back to the defaults, and a later placement overrides an
// earlier one.
TEST_F(PFolioOrder, ATabNeverShownHasTheLayoutItsGridWouldShow) {
    const auto hex = [](const std::string& text) { return EncodeString(text, CODEC_HEX); };
    struct Case {
        const char* what;
        std::vector<CPortfolioTab::SLayoutItem> layout;
        // The placement the grid shows (decoded), the one check beyond the grid's own layout.
        const char* placement;
    };
    const std::string defaults = DecodeString(grid->FormatLayout().first, CODEC_HEX);
    const Case cases[] = {
        {"none", {}, defaults.c_str()},
        {"placement and widths",
         {{true, hex("X1000,1003,112,1004")}, {false, hex("1002;100,1003;60")}},
         "X1000,1003,112,1004"},
        {"Symbol moved", {{true, hex("X1003,1004,1000")}}, "X1000,1003,1004"},
        {"later over earlier",
         {{false, hex("1003;77")}, {true, hex("X1000,1001")}, {true, hex("X1000,1003,1004")}},
         "X1000,1003,1004"},
        {"not hex", {{true, "ZZ12"}, {false, "58313"}}, defaults.c_str()},
        {"a default width taken away and widths out of range",
         {{false, hex("112;-1,1024;5000,1003;-7,1027;0,1004;4096")}},
         defaults.c_str()},
        {"optional columns",
         {{true, hex("X1000,127,135,1022")}, {false, hex("135;200,106;-1")}},
         "X1000,127,135,1022"},
    };
    for (const Case& c : cases) {
        // The tab outlives the grid that shows it.
        CPortfolioTab tab;
        tab.layout = c.layout;
        const auto layout = CDGridPFolio::FormatTabLayout(tab.layout);
        auto shown = MakeGrid(&host, 300000);
        shown->ShowTab(tab);
        EXPECT_EQ(layout, shown->FormatLayout()) << c.what;
        EXPECT_EQ(tab.columnLayout.Get(), layout) << c.what << ": the grid keeps it in the tab";
        EXPECT_EQ(DecodeString(layout.first, CODEC_HEX), c.placement) << c.what;
    }
}

// The tab's columnLayout must follow every change the grid makes: a dragged width, a customise,
// and a loaded element.
TEST_F(PFolioOrder, TheTabHoldsTheLayoutTheGridShowsAfterEveryChange) {
    CPortfolioTab tab;
    tab.layout = {{true, EncodeString("X1000,1003,1004", CODEC_HEX)}};
    grid->ShowTab(tab);
    const auto decoded = [&] {
        return DecodeString(tab.columnLayout.Get().first, CODEC_HEX) + " | " +
               DecodeString(tab.columnLayout.Get().second, CODEC_HEX);
    };
    // The placement is followed by the default widths, 140 for most fields and 40 for 1027.
    EXPECT_EQ(decoded(), "X1000,1003,1004 | 112;140,1024;140,1027;40,106;140,135;140");

    // A width the user drags, as the heading reports it.
    const int modified = host.modified;
    grid->SetColumnWidth(Col(1003), 77);
    // A dragged width is added to the width list and marks the document once.
    EXPECT_EQ(decoded(), "X1000,1003,1004 | 112;140,1003;77,1024;140,1027;40,106;140,135;140");
    EXPECT_EQ(host.modified, modified + 1);

    // Customize: the last column hidden.
    SetTestColumnDialog([](CStringList* hidden, CStringList* shown, CStringList*) {
        hidden->push_back(shown->back());
        shown->pop_back();
        return true;
    });
    grid->OnPopupCommand(0, 0, 0, ID_GRID_CUSTOMIZE);
    SetTestColumnDialog(nullptr);
    ASSERT_EQ(grid->GetNumberCols(), 2);
    // Hiding a column leaves the widths alone, so 1003;77 stays.
    EXPECT_EQ(decoded(), "X1000,1003 | 112;140,1003;77,1024;140,1027;40,106;140,135;140");

    // A grid's element loaded with a layout of its own.
    COXParserElement element("Grid");
    element.AddElement("ColumnSettings")
        ->AddAttribute("Value", EncodeString("X1000,1004", CODEC_HEX));
    element.AddElement("Data")->AddAttribute("Symbol", "A");
    grid->LoadXml(&element);
    // A loaded placement replaces the one the tab holds, while the width list stays as it was.
    EXPECT_EQ(decoded(), "X1000,1004 | 112;140,1003;77,1024;140,1027;40,106;140,135;140");
    EXPECT_EQ(tab.columnLayout.Get(), grid->FormatLayout());
}

// The worker's pass asks the engine without the row set's lock: the user moves a row and
// moves another to a second grid meanwhile, and every row still gets its own price.
TEST_F(PFolioOrder, RowsMovedWhileThePassAsksTheEngineGetTheirOwnAnswers) {
    testsupport::FakeEngine engine;
    testsupport::FakeLocator locator(&engine);
    testsupport::ScopedLocator scoped(&locator);
    CPalDataThread worker;
    ASSERT_TRUE(worker.ConnectEngine());
    engine.quotes["A"].last = 1;
    engine.quotes["B"].last = 2;
    engine.quotes["C"].last = 3;
    AddRows({"A", "B", "C"});
    auto other = MakeGrid(&host, kGridId + 100000);

    CEvent entered, release{false, true};
    std::atomic<bool> armed{true};
    // Only the first engine request blocks, because armed is cleared atomically. It signals
    // entered and then waits up to 10 s for release.
    engine.onRequest = [&] {
        if (armed.exchange(false)) {
            entered.SetEvent();
            release.Lock(10000);
        }
    };
    CPalGridData* rows = host.sets[kGridId].get();
    // The pass runs on its own thread over the grid's row set and stalls inside the first engine
    // request.
    std::thread pass([&] { rows->CalculateTotals(&worker.m_Engine); });
    // The moves below start only once the pass is inside the engine.
    ASSERT_TRUE(entered.Lock(5000));
    const auto start = std::chrono::steady_clock::now();
    // A moves down (B|A|C), then C, now at row 2, is cut to the other grid, both while the pass is
    // blocked.
    grid->GotoRow(0);
    grid->MoveRow(0);
    grid->GotoRow(2);
    grid->MoveCurrentRowTo(*other);
    const auto took = std::chrono::steady_clock::now() - start;
    release.SetEvent();
    pass.join();
    engine.onRequest = nullptr;
    // If the moves had waited on the pass, they would have stalled until release, which would take
    // well over 3 s.
    EXPECT_LT(took, std::chrono::seconds(3)) << "the moves waited for the engine";

    auto shown = [](CDGridPFolio& g) {
        std::string out;
        for (long r = 0; r < g.GetNumberRows() - 1; ++r) {
            CUGCell symbol, last;
            g.ReadCell(g.FindFieldColumn(1000), r, &symbol);
            g.ReadCell(g.FindFieldColumn(100), r, &last);
            out += (r ? "|" : "") + symbol.GetText() + ":" +
                   std::to_string(std::atof(last.GetText().c_str())).substr(0, 4);
        }
        return out;
    };
    // Each remaining row shows its own quote. substr(0, 4) of std::to_string(2.0) gives "2.00".
    EXPECT_EQ(shown(*grid), "B:2.00|A:1.00");
    EXPECT_EQ(rows->GetRowCount(), 2u) << "the row cut away went in the pass";
    // The other grid's row set never ran a pass, so its totals are computed here before C's price
    // is read.
    host.sets[kGridId + 100000]->CalculateTotals(&worker.m_Engine);
    EXPECT_EQ(shown(*other), "C:3.00");
}
