/*
 * Tests how a column set built over a field catalogue keeps its columns: which are shown and in
 * what order, the placement and widths strings that store this, the hex-coded stored layout, the
 * customize dialog's heading lists, and how a grid takes the layout over. Each test adds the same
 * columns in the same order, five plain and then two optional, and then reads or edits a placement
 * with ParsePlacement, FormatPlacement and the position queries. A placement string comes in two
 * forms: an X followed by the shown ids in order, or id;position pairs. Any layout that does not
 * give each shown column exactly one place from 0 upward falls back to the default. Locked columns
 * stay at the left whatever a layout says.
 */
#include "grid/GridColumnSet.h"

#include "grid/StringCodec.h"
#include "quotes/FieldCatalog.h"
#include "support/TestBaseGrid.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using testsupport::TestBaseGrid;

namespace {

// Symbol, Source, Buy Qty, Purchase Date, Name; optional Market Cap, Last Price.
class ColumnSet : public testing::Test {
protected:
    // The catalogue is set before any column is added, because a set without one adds nothing (see
    // bare below). Locked is how many leftmost columns stay fixed. The empty placement string at
    // the end gives the default layout: every non-optional column, in the order it was added.
    void Build(int locked = 0) {
        set.SetCatalog(&catalog);
        set.SetLockedColumns(locked);
        for (int id : {1000, 1001, 1004, 1002, 112})
            ASSERT_NE(set.AddColumn(id, nullptr, -1), nullptr);
        // Optional columns exist but start hidden, so they take no position until a placement
        // names them.
        ASSERT_NE(set.AddOptionalColumn(127, nullptr, -1), nullptr);
        ASSERT_NE(set.AddOptionalColumn(100, nullptr, -1), nullptr);
        set.ParsePlacement("");
    }

    CFieldCatalog catalog;
    CGridColumnSet set;
};

// This is what FormatPlacement gives for the default layout: an X, then the shown ids in creation
// order. The optional 127 and 100 are absent.
constexpr const char* kDefault = "X1000,1001,1004,1002,112";

TEST_F(ColumnSet, ANewSetShowsItsNonOptionalColumnsInCreationOrder) {
    Build();
    EXPECT_EQ(set.FormatPlacement(), kDefault);
    EXPECT_EQ(set.GetShownCount(), 5);
    // Positions count shown columns from 0 in display order, so 1004, added third, is at 2. A
    // hidden column reports -1.
    EXPECT_EQ(set.GetFieldPosition(1004), 2);
    EXPECT_EQ(set.GetFieldPosition(127), -1);
    EXPECT_EQ(set.GetFieldAtPosition(4), 112);
    // Five columns are shown, so positions stop at 4, and 5 is past the end.
    EXPECT_EQ(set.GetFieldAtPosition(5), -1);
    const CGridColumn* column = set.FindColumn(1004);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetHeading(), "Buy Qty");
    EXPECT_EQ(column->GetStyle(), 2);
    EXPECT_EQ(column->GetDecimals(), 0);
    // FindColumn finds hidden columns too, even though the position queries give -1 for them.
    EXPECT_TRUE(set.FindColumn(127)->IsOptional());
}

TEST_F(ColumnSet, QueriesAnswerForFieldsWithoutAColumn) {
    Build();
    set.SetColumnEditable(1004);
    set.SetColumnEditable(555); // no column: ignored
    set.SetColumnCellType(1002, 1);
    set.SetColumnCellType(555, 9);
    EXPECT_TRUE(set.IsColumnEditable(1004));
    EXPECT_FALSE(set.IsColumnEditable(1001));
    EXPECT_FALSE(set.IsColumnEditable(555));
    EXPECT_FALSE(set.IsColumnEditable(-1));
    // A field with no column gives -1 for its display style rather than failing.
    EXPECT_EQ(set.GetFieldDisplayStyle(1002), 4);
    EXPECT_EQ(set.GetFieldDisplayStyle(555), -1);
    EXPECT_EQ(set.GetFieldPosition(555), -1);
    EXPECT_EQ(set.GetFieldAtPosition(-1), -1);
    EXPECT_EQ(set.FindColumn(1002)->GetCellType(), 1);
    // A column whose cell type was never set reports -1.
    EXPECT_EQ(set.FindColumn(1001)->GetCellType(), -1);
    // Fields the catalogue lacks, a second column for one field, or no catalogue: nothing.
    EXPECT_EQ(set.AddColumn(99999, nullptr, -1), nullptr);
    EXPECT_EQ(set.AddColumn(1000, nullptr, -1), nullptr);
    CGridColumnSet bare;
    EXPECT_EQ(bare.AddColumn(1000, nullptr, -1), nullptr);
    // The count holds all seven columns, hidden ones included, and none of the refused adds.
    EXPECT_EQ(set.GetColumnCount(), 7);
}

TEST_F(ColumnSet, PlacementStringsAreReadInBothForms) {
    struct Case {
        const char* text;
        const char* placement;
    };
    const Case cases[] = {
        // The X form: listed ids in order, everything else hidden; unknown ids use no place.
        {"X1000,114,1004", "X1000,1004"},
        {"X112,127,1000", "X112,127,1000"},
        {"X100", "X100"},
        // The pair form: listed columns move, others keep their places.
        {"1000;0,1001;2,1004;1", "X1000,1004,1001,1002,112"},
        {"1002;4,112;3", "X1000,1001,1004,112,1002"},
        {"1000;0,1001;1,1004;2,1002;3,112;4,127;5", "X1000,1001,1004,1002,112,127"},
        {"", kDefault},
        // Inconsistent layouts: the default layout.
        {"X1000,1000", kDefault},
        {"X", kDefault},
        {"X,,,", kDefault},
        {"1000;0,1001;7", kDefault}, // gap
        {"1000;1", kDefault},        // repeat
        {"1000;-2", kDefault},       // below -1
        {"1000;-2147483648", kDefault},
        {"1000;2147483647", kDefault}, // far beyond the columns
        {"1000;99999999999999999999", kDefault},
        {"1000;-1,1001;-1,1004;-1,1002;-1,112;-1", kDefault}, // nothing shown
    };
    // Each case starts from a fresh set with no earlier placement, so one case's layout cannot
    // leak into the next. No columns are locked here.
    for (const Case& c : cases) {
        CGridColumnSet fresh;
        fresh.SetCatalog(&catalog);
        for (int id : {1000, 1001, 1004, 1002, 112})
            fresh.AddColumn(id, nullptr, -1);
        fresh.AddOptionalColumn(127, nullptr, -1);
        fresh.AddOptionalColumn(100, nullptr, -1);
        fresh.ParsePlacement(c.text);
        // The input text is streamed with any failure, since several cases share one expected
        // string.
        EXPECT_EQ(fresh.FormatPlacement(), c.placement) << c.text;
        // Whatever was read, the shown columns sit at 0..k-1, each once.
        for (int p = 0; p < fresh.GetShownCount(); ++p)
            EXPECT_EQ(fresh.GetFieldPosition(fresh.GetFieldAtPosition(p)), p) << c.text;
    }
}

TEST_F(ColumnSet, APlacementComesBackThroughItsString) {
    Build();
    // Two optional ids and a reordered subset, so the round trip covers hidden plain columns and
    // shown optional ones.
    set.ParsePlacement("X112,1004,100,1000");
    const std::string text = set.FormatPlacement();
    EXPECT_EQ(text, "X112,1004,100,1000");
    CGridColumnSet other;
    other.SetCatalog(&catalog);
    for (int id : {1000, 1001, 1004, 1002, 112})
        other.AddColumn(id, nullptr, -1);
    other.AddOptionalColumn(127, nullptr, -1);
    other.AddOptionalColumn(100, nullptr, -1);
    // A second set, built the same way but never given the default placement, reads the string
    // into the same layout, so the text alone carries it.
    other.ParsePlacement(text);
    EXPECT_EQ(other.FormatPlacement(), text);
    for (int id : {1000, 1001, 1004, 1002, 112, 127, 100})
        EXPECT_EQ(other.GetFieldPosition(id), set.GetFieldPosition(id)) << id;
}

TEST_F(ColumnSet, LockedColumnsStayAtTheLeftWhateverTheDocumentSays) {
    // One locked column, so 1000 is pinned at position 0.
    Build(1);
    set.ParsePlacement("X1001,1004");
    // The locked column is put back in front even though the X list leaves it out.
    EXPECT_EQ(set.FormatPlacement(), "X1000,1001,1004");
    set.ParsePlacement("1000;2,1001;0,1004;1");
    // The pairs ask for 1000 at position 2, but it stays at 0, and the others follow in the order
    // asked (1001 at 0, 1004 at 1).
    EXPECT_EQ(set.FormatPlacement(), "X1000,1001,1004");
    set.ParsePlacement("X112,1000,1002");
    // Although 1000 is listed after 112, it is still moved to the front, and the rest keep their
    // listed order.
    EXPECT_EQ(set.FormatPlacement(), "X1000,112,1002");
    // An inconsistent layout still falls back to the default one.
    set.ParsePlacement("X1001,1001");
    // A repeated id is inconsistent, so the default layout comes back whatever the locked setting.
    EXPECT_EQ(set.FormatPlacement(), kDefault);
}

TEST_F(ColumnSet, WidthsStringListsSizedColumnsInCreationOrder) {
    Build();
    // No column has a recorded width yet, so the string is empty.
    EXPECT_EQ(set.FormatWidths(), "");
    int w = 140;
    // RecordColumnWidth takes a shown position, not a field id, plus a pointer to the width. In
    // the default layout, position 4 holds 112.
    set.RecordColumnWidth(set.GetFieldPosition(112), &w);
    EXPECT_EQ(set.FormatWidths(), "112;140");
    w = 95;
    // Position 0 is 1000. It is listed before 112 because the string follows creation order, not
    // recording order.
    set.RecordColumnWidth(0, &w);
    set.RecordColumnWidth(42, &w); // no column shown there
    EXPECT_EQ(set.FormatWidths(), "1000;95,112;140");

    CGridColumnSet other;
    other.SetCatalog(&catalog);
    for (int id : {1000, 1001, 1004, 1002, 112})
        other.AddColumn(id, nullptr, -1);
    other.AddOptionalColumn(127, nullptr, -1);
    // The id 999 names no column and is dropped. 127 is hidden, yet its width is kept. This set
    // has no column 100.
    other.ParseWidths(set.FormatWidths() + ",999;50,127;60");
    EXPECT_EQ(other.FormatWidths(), "1000;95,112;140,127;60"); // hidden columns too
    // Widths no screen shows, or below -1, are not taken; -1 gives the default width back.
    other.ParseWidths("1000;2147483647,112;-5,127;99999999999,1001;4097");
    // All four widths were refused, so the earlier widths stand unchanged.
    EXPECT_EQ(other.FormatWidths(), "1000;95,112;140,127;60");
    other.ParseWidths("112;-1,1001;4096,1004;0");
    // 112;-1 removes 112 from the string, while 4096 and 0 are accepted. So 4096 is taken but 4097
    // was not.
    EXPECT_EQ(other.FormatWidths(), "1000;95,1001;4096,1004;0,127;60");
    // Widths alone never move columns: the placement is still the default one.
    EXPECT_EQ(other.FormatPlacement(), kDefault);
}

TEST_F(ColumnSet, StoredLayoutsAreReadAsTheFileGivesThemAndWrittenHexCoded) {
    // Stored values are hex-coded with the string codec, and hex builds the expected stored forms
    // from plain text.
    const auto hex = [](const std::string& text) { return EncodeString(text, CODEC_HEX); };
    struct Case {
        const char* what;
        // The stored values in file order: column settings (true) or widths.
        std::vector<std::pair<bool, std::string>> values;
        const char* placement;
        const char* widths;
    };
    const Case cases[] = {
        {"nothing stored", {}, kDefault, ""},
        {"empty values", {{true, ""}, {false, ""}}, kDefault, ""},
        {"both",
         {{true, hex("X1000,112,1004")}, {false, hex("112;140,1000;95")}},
         "X1000,112,1004",
         "1000;95,112;140"},
        {"lower-case digits", {{true, "58313030302c313132"}}, "X1000,112", ""},
        {"the pair form", {{true, hex("1002;4,112;3")}}, "X1000,1001,1004,112,1002", ""},
        {"each over the ones before",
         {{true, hex("X1000,1001")},
          {false, hex("112;60")},
          {true, hex("X1000,112")},
          {false, hex("112;70")}},
         "X1000,112",
         "112;70"},
        {"widths first", {{false, hex("127;50")}, {true, hex("X1000,127")}}, "X1000,127", "127;50"},
        {"the text ends at a zero byte",
         {{true, hex("X1000,112") + "00" + hex(",1004")}},
         "X1000,112",
         ""},
        {"no hex digits", {{true, "ZZ"}, {false, "QQ;RR"}}, kDefault, ""},
        {"stray characters skipped", {{true, "58 31 30 30 30 2C 31 31 32\r\n"}}, "X1000,112", ""},
        {"a dangling digit", {{true, hex("X1000,112") + "3"}}, "X1000,112", ""},
        {"unknown ids, widths out of range",
         {{true, hex("X1000,9999,112")}, {false, hex("9999;10,112;5000,1004;-7,1001;40")}},
         "X1000,112",
         "1001;40"},
        {"a symbol column hidden or moved", {{true, hex("X112,1004")}}, "X1000,112,1004", ""},
        {"inconsistent", {{true, hex("1000;5,1001;5")}, {false, hex("1000;")}}, kDefault, "1000;0"},
    };
    // The fixture's columns, the Symbol column locked, in the default layout.
    const auto fresh = [this](CGridColumnSet& columns) {
        columns.SetCatalog(&catalog);
        // One locked column, so every case keeps 1000 first, as the hidden-or-moved case shows.
        columns.SetLockedColumns(1);
        for (int id : {1000, 1001, 1004, 1002, 112})
            columns.AddColumn(id, nullptr, -1);
        columns.AddOptionalColumn(127, nullptr, -1);
        columns.AddOptionalColumn(100, nullptr, -1);
        // This sets the default layout, which is what a case with nothing stored, or nothing
        // readable, shows.
        columns.ParsePlacement("");
    };
    for (const Case& c : cases) {
        CGridColumnSet columns;
        fresh(columns);
        for (const auto& [bSettings, value] : c.values)
            columns.DecodeLayout(bSettings, value);
        // Values are applied in file order, so a later string of the same kind replaces an earlier
        // one. In the inconsistent case the placement falls back to the default, while the widths
        // string 1000; with no number is still read as 1000;0.
        EXPECT_EQ(columns.FormatPlacement(), c.placement) << c.what;
        EXPECT_EQ(columns.FormatWidths(), c.widths) << c.what;
        // Stored, the layout is the two strings hex-coded, and reads back the same.
        const auto stored = columns.EncodeLayout();
        // EncodeLayout gives a pair: the placement first, then the widths, each the hex of its
        // formatted string.
        EXPECT_EQ(stored, std::make_pair(hex(c.placement), hex(c.widths))) << c.what;
        CGridColumnSet again;
        fresh(again);
        // Decoding both stored values into a fresh set and encoding again must give the same pair,
        // so nothing is lost in either direction.
        again.DecodeLayout(true, stored.first);
        again.DecodeLayout(false, stored.second);
        EXPECT_EQ(again.EncodeLayout(), stored) << c.what;
    }
}

TEST_F(ColumnSet, CustomizeListsLeaveTheLockedColumnsOut) {
    // Build(1) pins 1000, which is then left out of all three lists.
    Build(1);
    set.ParsePlacement("X1000,1001,112,1004");
    CStringList hidden, shown, all;
    set.GetCustomizeLists(hidden, shown, all);
    // The shown list follows display order. The hidden list holds the rest in creation order,
    // optional ones included.
    EXPECT_EQ(shown, (CStringList{"Source", "Name", "Buy Qty"}));
    EXPECT_EQ(hidden, (CStringList{"Purchase Date", "Market Cap", "Last Price"}));
    // The all list holds every unlocked column in creation order, and optional ones carry a
    // leading tilde.
    EXPECT_EQ(all, (CStringList{"Source", "Buy Qty", "Purchase Date", "Name", "~Market Cap",
                                "~Last Price"}));
    // Confirmed unchanged: the same layout.
    set.ApplyCustomizeLists(hidden, shown);
    // Giving the lists back unchanged rebuilds the same placement.
    EXPECT_EQ(set.FormatPlacement(), "X1000,1001,112,1004");
}

TEST_F(ColumnSet, CustomizeListsComeBackAsTheNewLayout) {
    struct Case {
        CStringList hidden;
        CStringList shown;
        const char* placement;
    };
    const Case cases[] = {
        {{"Source", "Purchase Date", "Name"}, {"Last Price", "Buy Qty"}, "X1000,100,1004"},
        {{}, {"Source", "Buy Qty", "Name", "Purchase Date"}, "X1000,1001,1004,112,1002"},
        // Columns named in neither list keep their places: here two share one.
        {{}, {"Name", "Source"}, kDefault},
        // An unknown heading uses up a place: the gap gives the default layout.
        {{"Purchase Date", "Name"}, {"Nope", "Source", "Buy Qty"}, kDefault},
        // The locked column named in a list still stays at the left.
        {{"Symbol"}, {"Source", "Buy Qty", "Purchase Date", "Name"}, kDefault},
    };
    for (const Case& c : cases) {
        CGridColumnSet s;
        s.SetCatalog(&catalog);
        s.SetLockedColumns(1);
        for (int id : {1000, 1001, 1004, 1002, 112})
            s.AddColumn(id, nullptr, -1);
        s.AddOptionalColumn(127, nullptr, -1);
        s.AddOptionalColumn(100, nullptr, -1);
        s.ParsePlacement("");
        // The lists are applied over the default layout set just above.
        s.ApplyCustomizeLists(c.hidden, c.shown);
        EXPECT_EQ(s.FormatPlacement(), c.placement);
    }
}

TEST(ColumnSetApply, MakesTheGridColumnsThoseOfTheLayout) {
    TestBaseGrid grid(5);
    // Both optional columns are shown, with 127 second. The test grid's set has 1000 locked, as
    // GetLockedColumns shows below.
    grid.m_columns.ParsePlacement("X1000,127,1004,1002,112,100");
    int w = 130;
    // In this placement, position 4 holds 112, so 130 is recorded for 112.
    grid.m_columns.RecordColumnWidth(4, &w);
    // RefillRows applies the set's layout to the grid's columns. The checks that follow read the
    // grid, not the set.
    grid.RefillRows();
    ASSERT_EQ(grid.GetColumnCount(), 6);
    EXPECT_EQ(grid.GetLockedColumns(), 1);
    // Row -1 is the heading row, whose texts are the columns' headings.
    EXPECT_EQ(grid.QuickGetText(0, -1), "Symbol");
    EXPECT_EQ(grid.QuickGetText(1, -1), "Market Cap");
    EXPECT_EQ(grid.QuickGetText(5, -1), "Last Price");

    struct Expect {
        int col;
        short dataType;
        short alignment;
        long cellType;
    };
    const Expect expects[] = {
        {0, UGCELLDATA_STRING, UG_ALIGNLEFT, 0},  // text, decimals -1: left
        {1, UGCELLDATA_STRING, UG_ALIGNRIGHT, 0}, // text, decimals -2: right
        {2, UGCELLDATA_NUMBER, UG_ALIGNRIGHT, 0}, {3, UGCELLDATA_TIME, 0, grid.m_nDatePickerIndex},
        {5, UGCELLDATA_NUMBER, UG_ALIGNRIGHT, 0},
    };
    for (const Expect& e : expects) {
        CUGCell def;
        grid.GetColDefault(e.col, &def);
        EXPECT_EQ(def.GetDataType(), e.dataType) << e.col;
        EXPECT_EQ(def.GetAlignment(), e.alignment) << e.col;
        EXPECT_EQ(def.GetCellType(), e.cellType) << e.col;
        // Every column starts from the grid default cell.
        EXPECT_EQ(def.GetBorder(), 12) << e.col;
    }
    CUGCell date;
    grid.GetColDefault(3, &date);
    // The date column gets the date-picker cell type with its button hidden.
    EXPECT_EQ(date.GetCellTypeEx(), UGCT_HIDEBUTTON);
    CUGCell last;
    grid.GetColDefault(5, &last);
    EXPECT_EQ(last.GetDecimals(), 3);
    // Last Price formats through the grid's bracket-red number format with 3 decimals, while Buy
    // Qty gets no format class at all.
    EXPECT_EQ(last.GetFormatClass(), &grid.m_fmtBracketRed);
    CUGCell qty;
    grid.GetColDefault(2, &qty);
    EXPECT_FALSE(qty.IsPropertySet(UGCELL_FORMAT_SET));
    EXPECT_EQ(grid.GetColumnWidth(4), 130);
    // Column 3 had no width recorded, so it keeps the grid's default width.
    EXPECT_EQ(grid.GetColumnWidth(3), grid.GetDefColWidth());

    // A width the user drags lands in the set through the grid's sizing notification.
    grid.SetColumnWidth(2, 95);
    // The new width is keyed by the field at grid column 2, which is 1004. It joins the 130
    // recorded for 112, and the string keeps creation order.
    EXPECT_EQ(grid.m_columns.FormatWidths(), "1004;95,112;130");
    EXPECT_EQ(grid.FindFieldColumn(1004), 2);
    // FindFieldColumn maps a field to its grid column and gives -1 for 1001, which this placement
    // hides. GetColumnField is the reverse and gives -1 past the six columns.
    EXPECT_EQ(grid.FindFieldColumn(1001), -1);
    EXPECT_EQ(grid.GetColumnField(1), 127);
    EXPECT_EQ(grid.GetColumnField(6), -1);
}

} // namespace
