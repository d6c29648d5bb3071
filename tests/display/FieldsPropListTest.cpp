// The Fields pane's list: its cells, showing rows, refreshing around an open edit, dropping
// pending edits, and the deletion of the row shown.
#include "display/FieldsPropList.h"
#include "display/kwProp.h"
#include "platform/win/MsgQueue.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioMessages.h"
#include "portfolio/RowInfo.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldCatalog.h"
#include "quotes/GlobalOptions.h"
#include "support/FieldsPaneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using testsupport::FieldsPaneFixture;

namespace {

// Lists the field id of each cell in group order. Date cells are tried first; a cell of neither
// kind gives 0, so an unexpected cell type shows up as a 0 in the compared vector.
std::vector<int> IdsOf(const CBCGPProp* group) {
    std::vector<int> ids;
    for (int i = 0; i < group->GetSubItemsCount(); ++i) {
        const CBCGPProp* cell = group->GetSubItem(i);
        if (auto* d = dynamic_cast<const CTotalsPropDate*>(cell))
            ids.push_back(d->GetFieldId());
        else if (auto* k = dynamic_cast<const CkwProp*>(cell))
            ids.push_back(k->GetFieldId());
        else
            ids.push_back(0);
    }
    return ids;
}

// Collects a cell's pick-list entries in their order, so they can be compared as a whole vector.
std::vector<std::string> OptionsOf(const CBCGPProp* p) {
    std::vector<std::string> out;
    for (int i = 0; i < p->GetOptionCount(); ++i)
        out.push_back(p->GetOption(i));
    return out;
}

// Returns the text the cell displays. The tests below show numbers with a thousands separator,
// three decimals and a trailing space.
std::string Shown(CBCGPProp* p) {
    return p->FormatProperty();
}

struct FieldsPane : FieldsPaneFixture {
    // theGlobalOptions is global. The custom captions set by a test would otherwise carry into the
    // next test and change the names of cells 1024 and 1025.
    void TearDown() override {
        theGlobalOptions.SetString(OPTID_HEADER_CUSTOMTEXT1, "");
        theGlobalOptions.SetString(OPTID_HEADER_CUSTOMVALUE1, "");
    }

    // Opens the cell's editor and places text in it without ending the edit. The open edit is then
    // left for the test to commit with EndEditItem or drop with ShowRow or EndPendingEdits.
    void StartTyping(int id, const std::string& text) {
        CBCGPProp* p = Cell(id);
        ASSERT_TRUE(pane.GetPropList().EditItem(p)) << id;
        ASSERT_TRUE(p->SetEditText(text));
    }
};

} // namespace

TEST_F(FieldsPane, HoldsTheCellsInTheirGroupsAndOrder) {
    const CBCGPPropList& list = pane.GetPropList();
    ASSERT_EQ(list.GetPropertyCount(), 8);
    EXPECT_FALSE(list.IsHeaderCtrl());
    EXPECT_EQ(list.GetHeaderText(0), "Property");
    EXPECT_EQ(list.GetHeaderText(1), "Value");
    EXPECT_TRUE(list.IsVSDotNetLook());
    // The field ids of each group, in display order. Their counts are 8, 23, 16, 17, 8, 6, 10 and
    // 45, which sum to the 133 checked below.
    const struct {
        const char* caption;
        std::vector<int> ids;
    } expected[] = {
        {"General", {1000, 1001, 1024, 1025, 1027, 135, 1022, 1023}},
        {"Quote", {112, 113, 100, 107, 108, 121, 123, 122, 106, 103, 104, 105,
                   109, 101, 115, 102, 138, 140, 148, 149, 110, 111, 187}},
        {"Fundamental",
         {124, 116, 118, 117, 127, 119, 120, 125, 126, 129, 128, 131, 132, 133, 134, 130}},
        {"Alert /Historic",
         {1020, 1019, 1021, 1016, 1015, 1026, 300, 334, 335, 336, 337, 338, 339, 344, 345, 346,
          347}},
        {"Purchase", {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}},
        {"Sell", {1010, 1011, 1018, 1012, 1013, 1014}},
        {"Other (Source specific)", {189, 190, 191, 192, 186, 193, 194, 195, 196, 197}},
        {"IQFeed Only",
         {144, 146, 147, 155, 150, 151, 152, 158, 159, 160, 161, 164, 165, 162, 163,
          166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 185, 178, 179,
          180, 181, 182, 183, 184, 145, 139, 141, 142, 143, 153, 154, 156, 157, 188}},
    };
    // Of the 133 cells, 2 are date cells (1002 and 1010) and the other 131 are totals cells. A
    // cell is counted once, as a date if it is one.
    int cells = 0, dates = 0, totals = 0;
    CFieldCatalog catalog;
    for (int g = 0; g < 8; ++g) {
        const CBCGPProp* group = list.GetProperty(g);
        EXPECT_TRUE(group->IsGroup());
        EXPECT_FALSE(group->IsValueList());
        EXPECT_EQ(group->GetData(), 0u);
        EXPECT_EQ(group->GetName(), expected[g].caption);
        EXPECT_EQ(IdsOf(group), expected[g].ids) << expected[g].caption;
        for (int i = 0; i < group->GetSubItemsCount(); ++i) {
            CBCGPProp* cell = group->GetSubItem(i);
            ++cells;
            const int id = expected[g].ids[static_cast<size_t>(i)];
            const CFieldDef* def = catalog.Find(id);
            ASSERT_NE(def, nullptr) << id;
            EXPECT_EQ(cell->GetName(), def->GetLongName()) << id;
            if (dynamic_cast<CTotalsPropDate*>(cell)) {
                ++dates;
            } else if (auto* k = dynamic_cast<CTotalsProp*>(cell)) {
                ++totals;
                // A totals cell formats its value by the data type that the field catalog gives
                // for its id.
                EXPECT_EQ(k->GetFormatType(), def->GetDataType()) << id;
                EXPECT_EQ(k->GetOwner(), &pane);
            }
        }
    }
    EXPECT_EQ(cells, 133);
    EXPECT_EQ(totals, 131);
    EXPECT_EQ(dates, 2);
    EXPECT_EQ(dynamic_cast<CTotalsPropDate*>(Cell(1002))->GetFieldId(), 1002);
    EXPECT_NE(dynamic_cast<CTotalsPropDate*>(Cell(1010)), nullptr);
}

TEST_F(FieldsPane, InitialValuesAndWhatCanBeChanged) {
    // These 17 ids hold text. Of the 133 cells, 2 are dates, which leaves 133 - 2 - 17 = 114
    // numeric cells, as checked below.
    const std::vector<int> texts{1000, 1001, 1024, 1027, 1022, 1023, 112, 113, 187,
                                 127,  119,  130,  144,  166,  170,  183, 184};
    int numbers = 0;
    std::vector<int> typed;
    for (int g = 0; g < 8; ++g) {
        const CBCGPProp* group = pane.GetPropList().GetProperty(g);
        for (int i = 0; i < group->GetSubItemsCount(); ++i) {
            CBCGPProp* cell = group->GetSubItem(i);
            if (auto* d = dynamic_cast<CTotalsPropDate*>(cell)) {
                // KWPROP_NO_DATE marks an empty date, and an empty date displays as blank text.
                EXPECT_EQ(d->GetDate().m_dt, KWPROP_NO_DATE);
                EXPECT_EQ(d->FormatProperty(), "") << "no date shows blank";
                EXPECT_TRUE(d->IsAllowEdit());
                continue;
            }
            auto* k = dynamic_cast<CTotalsProp*>(cell);
            const bool text = std::find(texts.begin(), texts.end(), k->GetFieldId()) != texts.end();
            if (text) {
                EXPECT_EQ(k->GetValue().vt, VT_BSTR) << k->GetFieldId();
                EXPECT_EQ(BstrToString(k->GetValue().bstrVal), "");
            } else {
                ++numbers;
                EXPECT_EQ(k->GetValue().vt, VT_R8) << k->GetFieldId();
                EXPECT_EQ(k->GetValue().dblVal, 0.0);
            }
            if (k->IsAllowEdit())
                typed.push_back(k->GetFieldId());
        }
    }
    EXPECT_EQ(numbers, 114);
    std::sort(typed.begin(), typed.end());
    // Only these 12 cells take typed input; every other cell is read-only.
    EXPECT_EQ(typed, (std::vector<int>{1000, 1003, 1004, 1005, 1011, 1018, 1019, 1020, 1021, 1022,
                                       1024, 1025}));
    // Pick lists: the sources in list order (those added at start-up last), then Long/Short.
    std::vector<std::string> quoteSources, histSources;
    // Each loop stops at the first empty name, which it treats as the end of the source list.
    for (int i = 0; !theGlobalOptions.m_QuoteSources.GetNameAt(i).empty(); ++i)
        quoteSources.push_back(theGlobalOptions.m_QuoteSources.GetNameAt(i));
    for (int i = 0; !theGlobalOptions.m_HistSources.GetNameAt(i).empty(); ++i)
        histSources.push_back(theGlobalOptions.m_HistSources.GetNameAt(i));
    EXPECT_EQ(OptionsOf(Cell(1001)), quoteSources);
    EXPECT_EQ(OptionsOf(Cell(1023)), histSources);
    EXPECT_EQ(OptionsOf(Cell(1027)), (std::vector<std::string>{"Long", "Short"}));
    EXPECT_EQ(Cell(1004)->GetOptionCount(), 0);
}

TEST_F(FieldsPane, ShowsARowAndTheBlankRow) {
    CPalData row;
    row.SetSymbol("ACME");
    row.SetQuantity(1500);
    row.SetPrice(20);
    row.SetDate(COleDateTime(2007, 3, 5, 0, 0, 0).m_dt);
    row.SetShort("1");
    row.m_bHasPrice = true;
    row.m_pQuote->SetString(112, "Acme Widgets");
    row.m_pQuote->SetDouble(100, 25.5);
    pane.ShowRow(&row);
    EXPECT_EQ(pane.GetCurrentRow(), &row);
    EXPECT_EQ(Shown(Cell(1000)), "ACME");
    // 1500 is shown as "1,500.000 ", with a grouping comma, three decimals and a trailing space.
    EXPECT_EQ(Shown(Cell(1004)), "1,500.000 ") << "three decimals by its format type";
    // SetShort("1") shows as "Short". The blank row below shows "Long", the first entry of that
    // cell's pick list.
    EXPECT_EQ(Shown(Cell(1027)), "Short");
    EXPECT_EQ(Shown(Cell(112)), "Acme Widgets");
    EXPECT_EQ(Shown(Cell(100)), "25.500 ");
    EXPECT_NE(Shown(Cell(1002)), "");
    EXPECT_EQ(Shown(Cell(1010)), "") << "no sell date";
    // Filling the cells from a row posts no portfolio message; only a committed edit does.
    EXPECT_TRUE(Posted().empty());

    pane.ShowRow(nullptr);
    EXPECT_EQ(pane.GetCurrentRow(), nullptr);
    EXPECT_EQ(Shown(Cell(1000)), "");
    EXPECT_EQ(Shown(Cell(1027)), "Long");
    EXPECT_EQ(Shown(Cell(1004)), "0.000 ");
    EXPECT_EQ(Shown(Cell(112)), "");
    EXPECT_EQ(Shown(Cell(100)), "0.000 ");
    EXPECT_EQ(dynamic_cast<CTotalsPropDate*>(Cell(1002))->GetDate().m_dt, KWPROP_NO_DATE);
    EXPECT_EQ(Shown(Cell(1002)), "");
}

TEST_F(FieldsPane, NothingHappensBeforeTheListIsBuilt) {
    // A list that was never built ignores ShowRow, keeps no row, and ends pending edits without
    // failing.
    CFieldsPropList unbuilt;
    CPalData row;
    unbuilt.ShowRow(&row);
    EXPECT_EQ(unbuilt.GetCurrentRow(), nullptr);
    unbuilt.EndPendingEdits();
}

TEST_F(FieldsPane, ARefreshOfTheSameRowLeavesTheCellBeingEditedAlone) {
    CPalData row;
    row.SetSymbol("ACME");
    row.SetQuantity(10);
    pane.ShowRow(&row);
    StartTyping(1004, "25");
    // The row changes while 1004 is being edited. The refresh must fill every other cell but keep
    // the editor's text and the cell's old value of 10.
    row.SetQuantity(11);
    row.SetPrice(3);
    pane.ShowRow(&row);
    EXPECT_EQ(Cell(1004)->GetEditText(), "25") << "the typed text stays";
    EXPECT_EQ(BCGPVariantToDouble(Cell(1004)->GetValue()), 10.0) << "and the cell is not refilled";
    EXPECT_EQ(Shown(Cell(1003)), "3.000 ") << "every other cell takes the row's values";
    EXPECT_TRUE(Posted().empty());
    ASSERT_TRUE(pane.GetPropList().EndEditItem(true));
    // Committing writes the typed 25 into the row, then posts ROWEDITED before DATAREADY.
    EXPECT_EQ(row.GetQuantity(), 25.0f);
    EXPECT_EQ(Posted(), (std::vector<UINT>{WM_PFOLIO_ROWEDITED, WM_PFOLIO_DATAREADY}));
}

TEST_F(FieldsPane, AnotherRowDropsTheOpenEditWithoutWritingOrPosting) {
    CPalData a, b;
    a.SetSymbol("ACME");
    a.SetSellPrice(5);
    b.SetSymbol("BLUE");
    b.SetSellPrice(7);
    pane.ShowRow(&a);
    StartTyping(1011, "99");
    pane.ShowRow(&b);
    // Switching rows drops the typed 99. Neither row's sell price changes and nothing is posted.
    EXPECT_EQ(a.GetSellPrice(), 5) << "the typed text is lost";
    EXPECT_EQ(b.GetSellPrice(), 7);
    EXPECT_EQ(pane.GetPropList().GetEditedItem(), nullptr) << "the edit is closed";
    EXPECT_FALSE(dynamic_cast<CTotalsProp*>(Cell(1011))->IsEditing());
    EXPECT_EQ(Shown(Cell(1011)), "7.000 ");
    EXPECT_TRUE(Posted().empty()) << "a dropped edit posts nothing";

    // An invalid text is dropped as well, not left open over the new row.
    StartTyping(1004, "abc");
    pane.ShowRow(&a);
    EXPECT_EQ(pane.GetPropList().GetEditedItem(), nullptr);
    EXPECT_EQ(Shown(Cell(1000)), "ACME");
    // A date edit too.
    auto* date = dynamic_cast<CTotalsPropDate*>(Cell(1002));
    ASSERT_TRUE(pane.GetPropList().EditItem(date));
    ASSERT_TRUE(date->SetEditDate(COleDateTime(2020, 1, 2, 0, 0, 0)));
    pane.ShowRow(&b);
    EXPECT_FALSE(date->IsEditing());
    // A date of 0.0 means neither row took the typed date.
    EXPECT_EQ(a.GetDate(), 0.0);
    EXPECT_EQ(b.GetDate(), 0.0);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(FieldsPane, EndPendingEditsDropsEvenAnEmptiedSymbol) {
    CPalData row;
    row.SetSymbol("ACME");
    std::vector<CPalData*> deleted;
    pane.SetDeleteRowHandler([&](CPalData* p) { deleted.push_back(p); });
    pane.ShowRow(&row);
    // Committing an empty symbol deletes the row, as the deletion test below shows.
    // EndPendingEdits must instead drop the edit and keep the symbol.
    StartTyping(1000, "");
    pane.EndPendingEdits(); // a grid cell edit starts
    EXPECT_TRUE(deleted.empty()) << "a dropped edit deletes nothing";
    EXPECT_EQ(row.GetSymbol(), "ACME");
    EXPECT_EQ(pane.GetCurrentRow(), &row) << "the pane stays on its row";
    EXPECT_EQ(pane.GetPropList().GetEditedItem(), nullptr);
    EXPECT_FALSE(dynamic_cast<CTotalsProp*>(Cell(1000))->IsEditing());
    EXPECT_TRUE(Posted().empty());
    // Nothing open: nothing to do.
    pane.EndPendingEdits();
    EXPECT_TRUE(Posted().empty());
}

// A stand-in for the portfolio grid: its rows in a row set; deleting the current row frees it
// at once (harder than the worker's later free) and shows the next row, or none.
struct FakeGrid {
    CPalGridData rows;
    std::vector<CRowInfo> links;
    CFieldsPropList* pane = nullptr;
    int deletions = 0;

    CPalData* Add(const std::string& symbol) {
        // Link ids are the 1-based position in links.
        links.push_back(CRowInfo{static_cast<int>(links.size()) + 1, nullptr});
        return rows.AddRow(&links.back(), symbol, nullptr);
    }
    // Takes the row out of the map under the row set's lock, which is released before the row is
    // deleted. Only then is the pane sent to the blank row, so the pane is the only holder left of
    // the freed pointer until that ShowRow call.
    void Delete(CPalData* row) {
        ++deletions;
        {
            auto lock = rows.Lock();
            for (auto it = rows.m_mapRows.begin(); it != rows.m_mapRows.end(); ++it)
                if (it->second == row) {
                    rows.m_mapRows.erase(it);
                    break;
                }
        }
        delete row;
        pane->ShowRow(nullptr);
    }
};

TEST_F(FieldsPane, DeletingTheRowFromItsOwnSymbolEditLeavesThePaneBlank) {
    FakeGrid grid;
    grid.pane = &pane;
    grid.links.reserve(4);
    CPalData* a = grid.Add("ACME");
    CPalData* b = grid.Add("BLUE");
    pane.SetDeleteRowHandler([&](CPalData* p) { grid.Delete(p); });
    // The row set is given along with the row. GetCurrentRowSet is checked below to be cleared
    // when the row goes.
    pane.ShowRow(a, &grid.rows);
    StartTyping(1000, "");
    // Enter: OnEndEdit -> row deletion -> ShowRow(null) -> EndPendingEdits.
    ASSERT_TRUE(pane.GetPropList().EndEditItem(true));
    EXPECT_EQ(grid.deletions, 1);
    EXPECT_EQ(grid.rows.GetRowCount(), 1u);
    EXPECT_EQ(grid.rows.m_mapRows.begin()->second, b) << "the other row is untouched";
    EXPECT_EQ(b->GetSymbol(), "BLUE");
    EXPECT_EQ(pane.GetCurrentRow(), nullptr) << "never the freed row";
    EXPECT_EQ(pane.GetCurrentRowSet(), nullptr);
    // The edit still posts its two messages once, even though the row it edited is gone.
    EXPECT_EQ(Posted(), (std::vector<UINT>{WM_PFOLIO_ROWEDITED, WM_PFOLIO_DATAREADY}));
    // Later calls touch no freed memory (AddressSanitizer watches this).
    pane.EndPendingEdits();
    pane.ShowRow(nullptr);
    EXPECT_EQ(Shown(Cell(1000)), "");
    // With no row shown, the list refuses to open an editor.
    EXPECT_FALSE(pane.GetPropList().EditItem(Cell(1003))) << "no row: no edit";
    pane.ShowRow(b, &grid.rows);
    EXPECT_EQ(Shown(Cell(1000)), "BLUE");
}

TEST_F(FieldsPane, EndPendingEditsDuringASymbolEditNeverRestoresAFreedRow) {
    // The same sequence started by a grid edit: EndPendingEdits -> OnEndEdit. The dropped
    // edit deletes nothing, so the row stays valid and shown.
    FakeGrid grid;
    grid.pane = &pane;
    grid.links.reserve(2);
    CPalData* a = grid.Add("ACME");
    pane.SetDeleteRowHandler([&](CPalData* p) { grid.Delete(p); });
    pane.ShowRow(a, &grid.rows);
    StartTyping(1000, "");
    // The row is dropped only as an edit, so no delete request is made and the row is still shown.
    pane.EndPendingEdits();
    EXPECT_EQ(grid.deletions, 0);
    EXPECT_EQ(pane.GetCurrentRow(), a);
    EXPECT_EQ(a->GetSymbol(), "ACME");
    // Then the grid deletes the row itself and tells the pane.
    grid.Delete(a);
    EXPECT_EQ(pane.GetCurrentRow(), nullptr);
    pane.EndPendingEdits();
    pane.ShowRow(nullptr);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(FieldsPane, CustomCaptionsFollowTheOptionsAtEveryShowRow) {
    CFieldCatalog catalog;
    EXPECT_EQ(Cell(1024)->GetName(), catalog.Find(1024)->GetLongName());
    theGlobalOptions.SetString(OPTID_HEADER_CUSTOMTEXT1, "Broker");
    theGlobalOptions.SetString(OPTID_HEADER_CUSTOMVALUE1, "Target");
    // Changing the options alone does not rename the cells; the captions are read again only by
    // ShowRow.
    EXPECT_EQ(Cell(1024)->GetName(), catalog.Find(1024)->GetLongName()) << "until ShowRow";
    pane.ShowRow(nullptr);
    EXPECT_EQ(Cell(1024)->GetName(), "Broker");
    EXPECT_EQ(Cell(1025)->GetName(), "Target");
    // Also for a cell being edited.
    CPalData row;
    row.SetSymbol("ACME");
    pane.ShowRow(&row);
    StartTyping(1024, "x");
    theGlobalOptions.SetString(OPTID_HEADER_CUSTOMTEXT1, "Account");
    pane.ShowRow(&row);
    // The caption of a cell being edited is renamed too, and its typed text is kept.
    EXPECT_EQ(Cell(1024)->GetName(), "Account");
    EXPECT_EQ(Cell(1024)->GetEditText(), "x");
    // An emptied option leaves the last caption.
    theGlobalOptions.SetString(OPTID_HEADER_CUSTOMTEXT1, "");
    pane.ShowRow(&row);
    EXPECT_EQ(Cell(1024)->GetName(), "Account");
    // The edit is cancelled, so the typed "x" is never written into the row.
    pane.GetPropList().EndEditItem(false);
}
