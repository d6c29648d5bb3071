// The portfolio grid on the kit's headless core with a fake owner: its columns, the trailing
// row, edits, keys, cell-type notices, the Fields pane and the refresh after a pass.
#include "support/PFolioGridTestSupport.h"

#include "platform/ole/OleDateTime.h"
#include "quotes/BaseQuote.h"
#include "quotes/GlobalOptions.h"
#include "quotes/RegValueStore.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <cmath>

#include <set>

using namespace testsupport;

namespace {

// Heading reads the cell at row -1 of a field's column, where the grid keeps its top heading, so a
// test can check a heading by field id instead of by column number.
struct PFolioGrid : PFolioGridFixture {
    std::string Heading(int field) {
        CUGCell cell;
        grid->ReadCell(Col(field), -1, &cell);
        return cell.GetText();
    }
};

// Field ids of the default columns in shown order; the first test checks both the count of 29 and
// that column i holds kShown[i], with Symbol (1000) first.
const int kShown[] = {1000, 1001, 112,  113,  1002, 1003, 1004, 1005, 1006, 100,
                      1007, 1008, 1009, 1020, 1019, 1021, 1016, 1015, 1026, 300,
                      1010, 1011, 1018, 1012, 1013, 1014, 1024, 1025, 1027};

} // namespace

TEST_F(PFolioGrid, DefaultLayoutShowsTheTwentyNineColumnsWithSymbolLockedFirst) {
    // The set knows all 133 fields, while only the 29 placed ones become grid columns.
    EXPECT_EQ(grid->m_columns.GetColumnCount(), 133);
    EXPECT_EQ(grid->GetNumberCols(), 29);
    // The placement text is "X" and then the ids joined by commas; the comma is skipped only for
    // the first id, because the text is still one character long then, giving
    // "X1000,1001,112,...".
    std::string expected = "X";
    for (int id : kShown)
        expected += (expected.size() > 1 ? "," : "") + std::to_string(id);
    EXPECT_EQ(grid->m_columns.FormatPlacement(), expected);
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(grid->GetColumnField(i), kShown[i]) << i;
    EXPECT_EQ(grid->GetLockedColumns(), 1);
    EXPECT_EQ(grid->m_columns.GetLockedColumns(), 1);
    // Widths are kept as "id;width" pairs for five fields only, and two of them (106 and 135) are
    // not in kShown, so a hidden column keeps its width too.
    EXPECT_EQ(grid->m_columns.FormatWidths(), "112;140,1024;140,1027;40,106;140,135;140");
    EXPECT_EQ(Heading(1000), "Symbol");
    EXPECT_EQ(Heading(1003), "Purchase @");
    // The top heading, a top margin of 10 and a left margin of 25 are the print defaults a new
    // grid starts with.
    EXPECT_EQ(grid->GetPrintOption(UG_PRINT_TOPHEADING), 1);
    EXPECT_EQ(grid->GetPrintOption(UG_PRINT_TOPMARGIN), 10);
    EXPECT_EQ(grid->GetPrintOption(UG_PRINT_LEFTMARGIN), 25);
    EXPECT_TRUE(grid->IsPopupMenuEnabled());
}

TEST_F(PFolioGrid, OptionalColumnsEditableSetFormatsAndCellTypes) {
    const CGridColumnSet& set = grid->m_columns;
    int optional = 0;
    std::set<int> ids;
    // Every column in the set is visited, hidden ones included, so each check below covers all 133
    // fields.
    for (int i = 0; i < set.GetColumnCount(); ++i) {
        const CGridColumn* c = set.GetColumn(i);
        ids.insert(c->GetFieldId());
        if (c->IsOptional()) {
            ++optional;
            // An optional column starts with position -1, which keeps it out of the default
            // layout.
            EXPECT_EQ(c->GetPosition(), -1) << c->GetFieldId();
        }
    }
    // 104 optional plus the 29 shown make up the 133 columns.
    EXPECT_EQ(optional, 104);
    // The ids go into a std::set, so a size of 133 proves no field appears twice.
    EXPECT_EQ(ids.size(), 133u) << "every field once";
    // Index 29 is the first slot after the 29 default columns and index 132 the last, so these two
    // ids pin where the optional columns start and end in the set.
    EXPECT_EQ(set.GetColumn(29)->GetFieldId(), 107);
    EXPECT_EQ(set.GetColumn(132)->GetFieldId(), 197);

    // 1022 is editable but not shown by default; the typed-values test places it before it edits
    // it.
    const std::set<int> editable = {1000, 1002, 1003, 1004, 1005, 1010, 1011, 1018,
                                    1019, 1020, 1021, 1022, 1024, 1025, 1027};
    for (int i = 0; i < set.GetColumnCount(); ++i) {
        const int id = set.GetColumn(i)->GetFieldId();
        // Each column is checked both ways: the listed ones must be editable and every other one
        // must not be.
        EXPECT_EQ(set.IsColumnEditable(id), editable.count(id) == 1) << id;
    }

    struct FormatCase {
        int id;
        const CUGCellFormat* format;
    };
    const FormatCase formats[] = {
        {1008, &grid->m_fmtBracketRed},
        {1013, &grid->m_fmtBracketRed},
        {1009, &grid->m_fmtPercentRed},
        {1014, &grid->m_fmtPercentRed},
        {115, &grid->m_fmtPercentRed},
        {101, &grid->m_fmtBracketRed},
        {124, &grid->m_fmtBracketRed},
        {134, &grid->m_fmtBracketRed},
        {1003, nullptr},
        {130, nullptr},
    };
    // The formats are compared as pointers, so these columns must share the grid's own format
    // objects; nullptr means the column has none.
    for (const auto& c : formats)
        EXPECT_EQ(set.FindColumn(c.id)->GetFormat(), c.format) << c.id;

    struct TypeCase {
        int id;
        int type;
    };
    const TypeCase types[] = {
        {1002, 1},
        {1010, 1},
        {100, grid->m_nArrowIndex},
        {1019, grid->m_nAlertIndex},
        {1020, grid->m_nAlertIndex},
        {1021, grid->m_nAlertIndex},
        {1001, -1},
        {1027, -1},
    };
    // 1001 and 1027 carry -1 on the column, yet a data cell reads back as a drop list and a check
    // box in the prepared-cells test, so those two types are given per cell when it is read.
    for (const auto& c : types)
        EXPECT_EQ(set.FindColumn(c.id)->GetCellType(), c.type) << c.id;
    // The arrow and alert types must get different indexes, or the two kinds of column would draw
    // the same way.
    EXPECT_NE(grid->m_nArrowIndex, grid->m_nAlertIndex);
    EXPECT_TRUE(grid->m_datePicker.m_bRowCheck);
}

TEST_F(PFolioGrid, GridFontFollowsTheAlternateFontOption) {
    auto fontOf = [](CDGridPFolio& g) { return g.GetFont(g.m_nGridFont); };
    CFont* font = fontOf(*grid);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->m_strFace, "Arial");
    EXPECT_EQ(font->m_nHeight, -11);
    EXPECT_EQ(font->m_nWeight, 200);
    // Headings use the same font index as the cells, so a font option changes both together.
    EXPECT_EQ(grid->m_nHeadingFont, grid->m_nGridFont);

    // The option goes into the registry and the global options are reloaded, so only a grid made
    // after that sees the alternate font.
    CRegValueStore engine;
    ASSERT_TRUE(engine.SetKey(ENGINE_SETTINGS_KEY, true));
    ASSERT_TRUE(engine.WriteDword("USEALTERNATEFONT", 1));
    theGlobalOptions.Reload();
    auto alternate = MakeGrid(&host, 200000);
    EXPECT_EQ(fontOf(*alternate)->m_nHeight, -12);
    EXPECT_EQ(fontOf(*alternate)->m_nWeight, 600);
    // The option is set back to 0 and reloaded again so that later tests build grids with the
    // default font.
    engine.WriteDword("USEALTERNATEFONT", 0);
    theGlobalOptions.Reload();
}

TEST_F(PFolioGrid, NewGridHasOnlyTheTrailingRowAndKeepsThePane) {
    EXPECT_EQ(grid->GetNumberRows(), 1);
    // The only row is the trailing one, which has no data behind it.
    EXPECT_EQ(grid->GetRowData(0), nullptr);
    grid->OnCurrentRowChanged(0, 0);
    // Moving onto row 0 here must not call the host's show, because that row has no data.
    EXPECT_EQ(host.showCalls, 0) << "a grid without data rows leaves the pane alone";
}

TEST_F(PFolioGrid, TypedSymbolCreatesARowAndANewTrailingRow) {
    // Typing a symbol into the trailing row (row 0 here) turns it into a data row and adds a new
    // trailing row after it.
    EXPECT_EQ(EditCell(*grid, FID_SYMBOL, 0, "IBM"), UG_SUCCESS);
    EXPECT_EQ(grid->GetNumberRows(), 2);
    CPalData* ibm = grid->GetRowData(0);
    ASSERT_NE(ibm, nullptr);
    EXPECT_EQ(ibm->GetSymbol(), "IBM");
    // Row ids begin at the grid id plus 100 and go up by one for each new row, so MSFT gets
    // kGridId + 101 below.
    EXPECT_EQ(grid->FindRowLink(0)->m_nRowId, kGridId + 100);
    // The host's set for this grid maps that row id to the same data object the grid row holds.
    EXPECT_EQ(host.sets[kGridId]->m_mapRows.at(kGridId + 100), ibm);
    ASSERT_EQ(grid->GetRowList().size(), 1u);
    EXPECT_EQ(grid->GetRowList().front()->m_pData, ibm);
    // One edit counts as one modification and wakes the host once.
    EXPECT_EQ(host.modified, 1);
    EXPECT_EQ(host.wakes, 1);
    EXPECT_EQ(grid->FindRowLink(1), nullptr) << "the new trailing row has no link";

    AddSymbol(*grid, "MSFT");
    EXPECT_EQ(grid->FindRowLink(1)->m_nRowId, kGridId + 101);
    EXPECT_EQ(grid->GetNumberRows(), 3);
}

TEST_F(PFolioGrid, NonFiniteValuesShowBlankCells) {
    AddSymbol(*grid, "IBM");
    CPalData* row = grid->GetRowData(0);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetQuote(), nullptr);
    auto text = [&](int field) {
        CUGCell cell;
        grid->ReadCell(Col(field), 0, &cell);
        return cell.GetText();
    };
    // Values from the engine's answers, as a pass leaves them.
    row->m_bHasPrice = true;
    // NaN and both infinities are tried, each written to Last and to the three values made from
    // it.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        row->m_pQuote->SetDouble(100, bad); // Last, from the engine
        row->m_dValue = bad;                // and the values made from it
        row->m_dGain = bad;
        row->m_dGainPercent = bad;
        for (int field : {100, 1007, 1008, 1009})
            EXPECT_EQ(text(field), "") << field << " " << bad;
    }
    // Finite values, a negative gain among them, show text again, so the blanks above did not come
    // from some leftover state.
    row->m_pQuote->SetDouble(100, 12.5);
    row->m_dGain = -3;
    EXPECT_NE(text(100), "");
    EXPECT_NE(text(1008), "");
}

TEST_F(PFolioGrid, EmptySymbolInTheTrailingRowUsesUpAnIdOnly) {
    // An empty symbol in the trailing row adds no row but still counts as a modification.
    EXPECT_EQ(EditCell(*grid, FID_SYMBOL, 0, ""), UG_SUCCESS);
    EXPECT_EQ(grid->GetNumberRows(), 1);
    EXPECT_TRUE(grid->GetRowList().empty());
    EXPECT_EQ(host.modified, 1);
    AddSymbol(*grid, "IBM");
    // That empty edit used up id 100, so IBM gets kGridId + 101.
    EXPECT_EQ(grid->GetRowList().front()->m_nRowId, kGridId + 101);
}

TEST_F(PFolioGrid, TrailingRowEditsOnlyItsSymbol) {
    // The counter is cleared so the check below sees only the end-edit calls made by the symbol
    // StartEdit.
    host.endEdits = 0;
    // In the trailing row only the Symbol column opens an edit; Purchase @ is refused there.
    EXPECT_EQ(grid->StartEdit(Col(1003), 0, 0), UG_REFUSED);
    EXPECT_EQ(grid->StartEdit(Col(1000), 0, 0), UG_SUCCESS);
    EXPECT_GE(host.endEdits, 1) << "the Fields pane drops its edit first";
    // The open symbol edit is closed before IBM is added, so AddSymbol starts from a grid that is
    // not editing.
    grid->EndEdit(true);
    AddSymbol(*grid, "IBM");
    // On a data row an edit still needs an editable column; Cost (1006) is not in the editable
    // set.
    EXPECT_EQ(grid->StartEdit(Col(1006), 0, 0), UG_REFUSED) << "Cost is not editable";
    EXPECT_EQ(grid->StartEdit(Col(1003), 0, 0), UG_SUCCESS);
    grid->EndEdit(true);
}

TEST_F(PFolioGrid, TypedValuesGoIntoTheRowByField) {
    CPalData* row = AddSymbol(*grid, "IBM");
    ASSERT_NE(row, nullptr);
    COleDateTime march5(2007, 3, 5, 0, 0, 0);
    struct Case {
        int field;
        const char* text;
        std::function<double()> value;
        double expected;
    };
    // The cases show what the parser takes: a thousands separator ("1,250" is 1250), a dollar
    // sign, parentheses as a minus ("(3)" is -3), a fractional quantity, and two date forms for
    // the same day; an empty text stores 0 for both numbers and dates.
    const Case cases[] = {
        {1003, "12.5", [&] { return row->GetPrice(); }, 12.5},
        {1003, "1,250", [&] { return row->GetPrice(); }, 1250},
        {1004, "100.5", [&] { return double(row->GetQuantity()); }, 100.5},
        {1005, "$9.95", [&] { return row->GetFees(); }, 9.95},
        {1011, "15", [&] { return row->GetSellPrice(); }, 15},
        {1018, "2", [&] { return row->GetSellFees(); }, 2},
        {1019, "20", [&] { return row->GetAlertHigh(); }, 20},
        {1020, "10", [&] { return row->GetAlertLow(); }, 10},
        {1021, "7", [&] { return row->GetAlertTrailingStop(); }, 7},
        {1025, "(3)", [&] { return row->GetCustomValue1(); }, -3},
        {1025, "", [&] { return row->GetCustomValue1(); }, 0},
        {1002, "05-Mar-07", [&] { return row->GetDate(); }, march5.m_dt},
        {1002, "", [&] { return row->GetDate(); }, 0},
        {1010, "2007-03-05", [&] { return row->GetSellDate(); }, march5.m_dt},
    };
    for (const auto& c : cases) {
        // Each edit must raise the host's modified count by exactly one.
        const int before = host.modified;
        EXPECT_EQ(EditCell(*grid, c.field, 0, c.text), UG_SUCCESS) << c.field << " " << c.text;
        EXPECT_DOUBLE_EQ(c.value(), c.expected) << c.field << " " << c.text;
        EXPECT_EQ(host.modified, before + 1);
    }
    // 1022 is optional, so it is added to the placement text and the rows are refilled before its
    // cell can be edited.
    grid->m_columns.ParsePlacement(grid->m_columns.FormatPlacement() + ",1022");
    grid->RefillRows();
    EditCell(*grid, 1022, 0, "IBM.L");
    EditCell(*grid, 1024, 0, "broker A");
    // Retyping a data row's symbol changes the symbol in place rather than making a new row.
    EditCell(*grid, 1000, 0, "IBM2");
    EXPECT_EQ(row->GetHistoricSymbol(), "IBM.L");
    EXPECT_EQ(row->GetCustomText1(), "broker A");
    EXPECT_EQ(row->GetSymbol(), "IBM2");
    EXPECT_EQ(grid->GetNumberRows(), 2) << "a data row's symbol change adds no row";
}

TEST_F(PFolioGrid, TextsThatAreNoNumberOrNoDateAreRefusedAndTheEditStaysOpen) {
    CPalData* row = AddSymbol(*grid, "IBM");
    // A known price of 12 and a known date are set first, so every refused case below can be
    // checked against them.
    EditCell(*grid, 1003, 0, "12");
    EditCell(*grid, 1002, 0, "05-Mar-07");
    const double date = row->GetDate();
    struct Case {
        int field;
        const char* text;
    };
    // Refused numbers include NaN, infinity, an overflow (1e999), trailing letters and a misplaced
    // separator ("1,25"); refused dates include one that does not exist, 31 February.
    const Case cases[] = {{1003, "abc"}, {1003, "nan"},  {1003, "inf"},     {1003, "1e999"},
                          {1003, "12x"}, {1003, "1,25"}, {1002, "no date"}, {1002, "31-Feb-07"}};
    for (const auto& c : cases) {
        const int before = host.modified;
        // A refused text returns UG_REFUSED and leaves the edit open, yet the modified count still
        // goes up by one.
        EXPECT_EQ(EditCell(*grid, c.field, 0, c.text), UG_REFUSED) << c.text;
        EXPECT_TRUE(grid->IsEditing()) << c.text;
        EXPECT_EQ(host.modified, before + 1) << "still marked modified, as every edit";
        EXPECT_DOUBLE_EQ(row->GetPrice(), 12) << c.text;
        EXPECT_DOUBLE_EQ(row->GetDate(), date) << c.text;
        // Each case closes its edit before the next one, and the check below confirms that nothing
        // is left open.
        grid->EndEdit(true);
        EXPECT_FALSE(grid->IsEditing());
    }
}

TEST_F(PFolioGrid, ANumberOutsideItsFieldsRangeIsRefusedWithItsReasonAndTheTotalsStay) {
    CPalData* row = AddSymbol(*grid, "IBM");
    EditCell(*grid, 1004, 0, "100");
    EditCell(*grid, 1003, 0, "12");
    EditCell(*grid, 1005, 0, "5");
    EditCell(*grid, 1011, 0, "20");
    EditCell(*grid, 1018, 0, "4");
    // The pass works out cost from the typed values: 100 times 12 plus 5 in fees gives the 1205
    // checked below.
    host.Pass();
    CPalGridData* set = host.sets[kGridId].get();
    const auto values = [&] {
        return std::vector<double>{row->GetQuantity(),  row->GetPrice(),    row->GetFees(),
                                   row->GetSellPrice(), row->GetSellFees(), row->m_dCost};
    };
    const std::vector<double> before = values();
    ASSERT_EQ(before.back(), 1205.0);
    const double totalCost = set->m_dTotalCost;
    struct Case {
        int field;
        const char* text;
        // The refusal text must begin with the column heading, the typed text in quotes and the
        // reason.
        const char* said; // "" when taken
    } cases[] = {
        {1003, "-53", "Purchase @: \"-53\" is below zero"},
        {1003, "(53.00)", "Purchase @: \"(53.00)\" is below zero"},
        {1005, "-1", "Buy Fees: \"-1\" is below zero"},
        {1011, "-20", "Sell Price: \"-20\" is below zero"},
        {1018, "-0.01", "Sell Fees: \"-0.01\" is below zero"},
        {1004, "-5", "Buy Qty: \"-5\" is below zero"},
        {1004, "3.5e38", "Buy Qty: \"3.5e38\" is too large"},
        {1004, "1e39", "Buy Qty: \"1e39\" is too large"},
        {1004, "-1e39", "Buy Qty: \"-1e39\" is below zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " " + c.text);
        EXPECT_EQ(EditCell(*grid, c.field, 0, c.text), UG_REFUSED);
        EXPECT_TRUE(grid->IsEditing());
        // rfind with a start of 0 succeeds only when the refusal text begins with the expected
        // words.
        EXPECT_EQ(host.refusal.rfind(c.said, 0), 0u) << host.refusal;
        EXPECT_NE(host.refusal.find("press Escape"), std::string::npos) << host.refusal;
        grid->EndEdit(true);
        // Closing the edit also clears the refusal text the host was holding.
        EXPECT_EQ(host.refusal, "");
        // A pass after each refusal must leave every input, the row's cost and the set's total
        // cost as they were.
        host.Pass();
        EXPECT_EQ(values(), before);
        EXPECT_EQ(set->m_dTotalCost, totalCost);
    }
    // Zero and up, up to the largest float for a quantity, are taken.
    const std::pair<int, const char*> taken[] = {{1003, "0"}, {1005, "0"},      {1011, "0"},
                                                 {1018, "0"}, {1004, "3.4e38"}, {1020, "-1"}};
    for (const auto& [field, text] : taken) {
        EXPECT_EQ(EditCell(*grid, field, 0, text), UG_SUCCESS) << field << " " << text;
        EXPECT_EQ(host.refusal, "");
    }
    // The quantity is kept as a float, hence the comparison with 3.4e38f.
    EXPECT_EQ(row->GetQuantity(), 3.4e38f);
    EXPECT_EQ(row->GetAlertLow(), -1.0);
}

TEST_F(PFolioGrid, EscapeStoresNothing) {
    CPalData* row = AddSymbol(*grid, "IBM");
    EditCell(*grid, 1003, 0, "12");
    const int before = host.modified;
    // The last argument ends the edit with Escape: the call succeeds but the price stays at 12.
    EXPECT_EQ(EditCell(*grid, 1003, 0, "99", true), UG_SUCCESS);
    EXPECT_DOUBLE_EQ(row->GetPrice(), 12);
    // Even text that is not a date is dropped without a refusal when the edit ends with Escape.
    EXPECT_EQ(EditCell(*grid, 1002, 0, "not a date", true), UG_SUCCESS);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(EditCell(*grid, FID_SYMBOL, 1, "MSFT", true), UG_SUCCESS);
    EXPECT_EQ(grid->GetNumberRows(), 2) << "no row from a cancelled symbol";
    // Edits ended with Escape leave the modified count alone, unlike the refused ones above, which
    // raise it.
    EXPECT_EQ(host.modified, before);
}

TEST_F(PFolioGrid, EmptiedSymbolDeletesTheDataRow) {
    AddSymbol(*grid, "IBM");
    CPalData* msft = AddSymbol(*grid, "MSFT");
    AddSymbol(*grid, "ORCL");
    // Emptying MSFT's symbol marks its data deleted and removes its grid row and its row-list
    // entry at once.
    EXPECT_EQ(EditCell(*grid, FID_SYMBOL, 1, ""), UG_SUCCESS);
    EXPECT_TRUE(msft->m_bDeleted);
    EXPECT_EQ(grid->GetNumberRows(), 3);
    EXPECT_EQ(grid->GetRowData(1)->GetSymbol(), "ORCL");
    ASSERT_EQ(grid->GetRowList().size(), 2u);
    for (const auto& entry : grid->GetRowList())
        EXPECT_NE(entry->m_pData, msft);
    // Removing it from the host's set waits for the pass: only after it does the set hold two
    // rows.
    host.Pass();
    EXPECT_EQ(host.sets[kGridId]->GetRowCount(), 2u);
}

// Each way a row leaves the grid, with the Fields pane showing it: after the worker frees
// the row, nothing that reads the pane may reach it (AddressSanitizer reports any such read).
TEST_F(PFolioGrid, EveryDeletionLetsThePaneGoOfTheRowFirst) {
    // The second grid receives the row on the cut path.
    auto other = MakeGrid(&host, 200000);
    const char* const paths[] = {"emptied symbol", "delete command", "cut"};
    for (const char* path : paths) {
        // Each round adds KEEP and GONE, so GONE is the row just above the trailing row.
        AddSymbol(*grid, "KEEP");
        CPalData* doomed = AddSymbol(*grid, "GONE");
        const long row = grid->GetNumberRows() - 2;
        // Moving to row 0 first makes the move to GONE a real change of current row, so the pane
        // shows it.
        grid->GotoRow(0);
        grid->GotoRow(row);
        ASSERT_EQ(host.shown, doomed) << path;
        if (std::string(path) == "emptied symbol") {
            EditCell(*grid, FID_SYMBOL, row, "");
        } else if (std::string(path) == "delete command") {
            grid->DeleteCurrentRow();
        } else {
            grid->MoveCurrentRowTo(*other);
        }
        // On each path the pane must already have let go of the row before the pass below frees
        // it.
        EXPECT_NE(host.shown, doomed) << path;
        // The pass frees the row; then the pane is read and the grid refreshed, and neither may
        // touch the freed data.
        host.Pass();
        host.ReadShownRow();
        grid->RefreshFromData();
        for (const auto& entry : grid->GetRowList())
            EXPECT_NE(entry->m_pData, doomed) << path;
    }
    // Only the cut path moved GONE to the second grid, so it holds exactly one row.
    ASSERT_EQ(other->GetRowList().size(), 1u);
    EXPECT_EQ(other->GetRowData(0)->GetSymbol(), "GONE");
}

TEST_F(PFolioGrid, KeysMoveAsTheirTableSays) {
    AddSymbol(*grid, "A");
    AddSymbol(*grid, "B");
    const int lastCol = grid->GetNumberCols() - 1;
    // The last row is the trailing row, so End and Ctrl+Down land on it.
    const long lastRow = grid->GetNumberRows() - 1;
    struct Case {
        UINT key;
        bool shift, control;
        int fromCol;
        long fromRow;
        int toCol;
        long toRow;
    };
    // Tab and Shift+Tab wrap within the same row at either end; Home and End first go to the first
    // or last column and only from there to the top or bottom; Ctrl with an arrow jumps to that
    // edge; a plain Down moves one row.
    const Case cases[] = {
        {VK_TAB, false, false, 3, 1, 4, 1},
        {VK_TAB, false, false, lastCol, 1, 0, 1},
        {VK_TAB, true, false, 0, 1, lastCol, 1},
        {VK_TAB, true, false, 3, 1, 2, 1},
        {VK_END, false, false, lastCol, 0, lastCol, lastRow},
        {VK_END, false, false, 3, 0, lastCol, 0},
        {VK_HOME, false, false, 0, 2, 0, 0},
        {VK_HOME, false, false, 3, 2, 0, 2},
        {VK_LEFT, false, true, 5, 1, 0, 1},
        {VK_RIGHT, false, true, 5, 1, lastCol, 1},
        {VK_UP, false, true, 5, 2, 5, 0},
        {VK_DOWN, false, true, 5, 0, 5, lastRow},
        {VK_DOWN, false, false, 5, 0, 5, 1},
    };
    for (const auto& c : cases) {
        grid->GotoCell(c.fromCol, c.fromRow);
        const UINT flags = (c.shift ? UINT(MK_SHIFT) : 0u) | (c.control ? UINT(MK_CONTROL) : 0u);
        // Keys go to the inner grid window, which is where the grid handles them.
        grid->m_CUGGrid->OnKeyDown(c.key, flags);
        EXPECT_EQ(grid->GetCurrentCol(), c.toCol) << c.key << " from " << c.fromCol;
        EXPECT_EQ(grid->GetCurrentRow(), c.toRow) << c.key << " from " << c.fromCol;
    }
    // Home twice: the first column, then the top; End twice: the last column, then the bottom.
    grid->GotoCell(4, 1);
    grid->m_CUGGrid->OnKeyDown(VK_HOME, 0);
    grid->m_CUGGrid->OnKeyDown(VK_HOME, 0);
    EXPECT_EQ(grid->GetCurrentCol(), 0);
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    grid->m_CUGGrid->OnKeyDown(VK_END, 0);
    grid->m_CUGGrid->OnKeyDown(VK_END, 0);
    EXPECT_EQ(grid->GetCurrentCol(), lastCol);
    EXPECT_EQ(grid->GetCurrentRow(), lastRow);
}

TEST_F(PFolioGrid, DeleteKeyStartsAnEditOnEditableColumnsOnly) {
    AddSymbol(*grid, "A");
    grid->GotoCell(Col(1003), 0);
    // Delete opens an edit on Purchase @ but not on Cost, which is not editable.
    grid->m_CUGGrid->OnKeyDown(VK_DELETE, 0);
    EXPECT_TRUE(grid->IsEditing());
    grid->EndEdit(true);
    grid->GotoCell(Col(1006), 0);
    grid->m_CUGGrid->OnKeyDown(VK_DELETE, 0);
    EXPECT_FALSE(grid->IsEditing());
}

TEST_F(PFolioGrid, FieldsPaneFollowsTheCurrentRow) {
    CPalData* a = AddSymbol(*grid, "A");
    CPalData* b = AddSymbol(*grid, "B");
    grid->GotoRow(0);
    EXPECT_EQ(host.shown, a);
    grid->GotoRow(1);
    EXPECT_EQ(host.shown, b);
    grid->GotoRow(2);
    // The trailing row gives the pane nullptr, its blank.
    EXPECT_EQ(host.shown, nullptr) << "the trailing row shows the blank";
}

TEST_F(PFolioGrid, CellTypeNoticesStoreIntoDataRowsOnly) {
    CPalData* row = AddSymbol(*grid, "A");
    const long trailing = grid->GetNumberRows() - 1;
    UGDateTimePickerNotify picked;
    picked.m_date = COleDateTime(2007, 3, 5, 0, 0, 0).m_dt;
    const int before = host.modified;

    // A picked date on the trailing row is refused with false and counts no modification.
    EXPECT_FALSE(grid->OnCellTypeEvent(grid->m_nDatePickerIndex, Col(1002), trailing,
                                       UGCT_DATETIMEPICKED, reinterpret_cast<LONG_PTR>(&picked)));
    EXPECT_EQ(host.modified, before);

    // On a data row the date is stored, and the notice gets the date back as text in the grid's
    // date form.
    EXPECT_TRUE(grid->OnCellTypeEvent(grid->m_nDatePickerIndex, Col(1010), 0, UGCT_DATETIMEPICKED,
                                      reinterpret_cast<LONG_PTR>(&picked)));
    EXPECT_DOUBLE_EQ(row->GetSellDate(), picked.m_date);
    EXPECT_EQ(picked.m_strText, "05-Mar-07");

    std::string source = "YAHOO";
    // The drop-list notice passes a pointer to the chosen name as its parameter.
    EXPECT_TRUE(grid->OnCellTypeEvent(UGCT_DROPLIST, Col(1001), 0, UGCT_DROPLISTSELECT,
                                      reinterpret_cast<LONG_PTR>(&source)));
    EXPECT_EQ(row->GetSource(), "YAHOO");
    // The check-box notice passes 1 or 0 as its parameter, setting or clearing the short flag.
    EXPECT_TRUE(grid->OnCellTypeEvent(UGCT_CHECKBOX, Col(1027), 0, UGCT_CHECKBOXSET, 1));
    EXPECT_TRUE(row->IsShort());
    EXPECT_TRUE(grid->OnCellTypeEvent(UGCT_CHECKBOX, Col(1027), 0, UGCT_CHECKBOXSET, 0));
    EXPECT_FALSE(row->IsShort());
    // The four stores count as four modifications; each also wakes the host, so the two counts
    // stay equal.
    EXPECT_EQ(host.modified, before + 4);
    EXPECT_EQ(host.wakes, host.modified);
}

TEST_F(PFolioGrid, PreparedCellsCarryTheListsTheCheckBoxAndCustomHeadings) {
    AddSymbol(*grid, "A");
    CUGCell cell;
    grid->ReadCell(Col(1001), 0, &cell);
    EXPECT_EQ(cell.GetCellType(), UGCT_DROPLIST);
    EXPECT_EQ(cell.GetCellTypeEx(), UGCT_HIDEBUTTON);
    // The list offered in the source cell is the global list of quote source names.
    EXPECT_EQ(cell.GetLabelText(), theGlobalOptions.m_QuoteSources.GetNameList());
    grid->ReadCell(Col(1027), 0, &cell);
    EXPECT_EQ(cell.GetCellType(), UGCT_CHECKBOX);
    EXPECT_EQ(cell.GetCellTypeEx(), 4352);
    grid->ReadCell(Col(1001), 1, &cell);
    EXPECT_NE(cell.GetCellType(), UGCT_DROPLIST) << "the trailing row has no list";
    // The trailing row shows what its columns give an empty cell: a formatted column its
    // format's zero, any other nothing.
    const std::pair<int, const char*> trailing[] = {
        {1008, "0.00"}, {1009, "0.00%"}, {1013, "0.00"}, {1014, "0.00%"}, {1003, ""},
        {1004, ""},     {1006, ""},      {1007, ""},     {100, ""},       {1020, ""},
    };
    for (const auto& [field, shown] : trailing) {
        grid->ReadCell(Col(field), 1, &cell);
        EXPECT_EQ(cell.GetText(), shown) << "in the trailing row, field " << field;
        EXPECT_EQ(cell.GetTextColor(), 0u) << field;
    }

    // Custom headings are read from the global options when a heading is read, so setting an
    // option changes it without rebuilding the grid.
    EXPECT_EQ(Heading(1024), "Custom Text1");
    theGlobalOptions.SetString(OPTID_HEADER_CUSTOMTEXT1, "Broker");
    theGlobalOptions.SetString(OPTID_HEADER_CUSTOMVALUE1, "Target");
    EXPECT_EQ(Heading(1024), "Broker");
    EXPECT_EQ(Heading(1025), "Target");
    // Both options are cleared again so that the default headings come back for later tests.
    theGlobalOptions.SetString(OPTID_HEADER_CUSTOMTEXT1, "");
    theGlobalOptions.SetString(OPTID_HEADER_CUSTOMVALUE1, "");
    EXPECT_EQ(Heading(1024), "Custom Text1");
}

TEST_F(PFolioGrid, RefreshRepaintsOnlyTheRowsThatChanged) {
    std::vector<CPalData*> rows;
    for (const char* s : {"A", "B", "C", "D"})
        rows.push_back(AddSymbol(*grid, s));
    // Row 2 is made current so the refreshes below have a current row that the test leaves
    // unchanged.
    grid->GotoRow(2);
    grid->RefreshFromData();
    // The first refresh and the clearing of every changed flag give a starting point where no row
    // is changed.
    for (CPalData* r : rows)
        r->GetAndClearChanged();
    grid->RefreshFromData();
    // With no flag set, a refresh repaints no row.
    EXPECT_EQ(grid->GetLastRefreshCount(), 0);
    rows[1]->m_bChanged = true;
    rows[3]->m_bChanged = true;
    const int showsBefore = host.showCalls;
    grid->RefreshFromData();
    // Only the two flagged rows are repainted, and the refresh clears each flag it acts on.
    EXPECT_EQ(grid->GetLastRefreshCount(), 2);
    EXPECT_FALSE(rows[1]->m_bChanged);
    // The pane is shown the current row again on every refresh, even though row 2 itself did not
    // change.
    EXPECT_EQ(host.showCalls, showsBefore + 1) << "the current row again, changed or not";
    EXPECT_EQ(host.shown, rows[2]);
    EXPECT_EQ(grid->GetQueuedRedrawCount(), 0);
}
