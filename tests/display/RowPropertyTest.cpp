// A row's values into property cells: the row's own members, its quote record by the
// catalogue's kind of field, and the date cells with their no-date value.
#include "display/RowProperty.h"
#include "display/QuoteProperty.h"
#include "display/RowCell.h"
#include "display/kwProp.h"
#include "portfolio/PalData.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldCatalog.h"

#include "platform/text/ShownText.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Built once on first use and shared by every test. Find's result is dereferenced without a check,
// so every id used must be in the catalogue.
CFieldCatalog& Catalog() {
    static CFieldCatalog catalog;
    return catalog;
}

// A cell of the field, holding a marker value the fill must replace.
std::unique_ptr<CkwProp> CellOf(int id) {
    // The marker is a VT_I2 of 99. Any fill leaves VT_BSTR, VT_R8 or VT_EMPTY instead, so TextIn
    // and NumberIn report an untouched cell by their sentinels.
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = 99;
    return std::make_unique<CTotalsProp>(*Catalog().Find(id), v, nullptr);
}

std::unique_ptr<CTotalsPropDate> DateCellOf(int id) {
    // The date 5.0 is a marker as well: the test of another field checks that it survives.
    return std::make_unique<CTotalsPropDate>(*Catalog().Find(id), COleDateTime(5.0), nullptr);
}

std::string TextIn(const CBCGPProp& p) {
    // "<not text>" cannot match any expected text, so a cell left numeric or as the marker fails.
    return p.GetValue().vt == VT_BSTR ? BstrToString(p.GetValue().bstrVal) : "<not text>";
}

double NumberIn(const CBCGPProp& p) {
    // -12345.0 is a sentinel that no expected number uses.
    return p.GetValue().vt == VT_R8 ? p.GetValue().dblVal : -12345.0;
}

} // namespace

TEST(FillProperty, RowMembersByFieldId) {
    CPalData row;
    row.SetSymbol("ACME");
    row.SetSource("MSN");
    row.SetCustomText1("note");
    row.SetHistoricSymbol("ACM");
    row.SetHistoricSource("YAHOO");
    // The float 10.5 is exactly representable, so cell 1004 can be compared with ==.
    row.SetQuantity(10.5f);
    row.SetPrice(2);
    row.SetFees(1);
    row.SetSellPrice(3);
    row.SetSellFees(0.5);
    row.SetAlertHigh(4);
    row.SetAlertLow(1.5);
    row.SetAlertTrailingStop(20);
    row.SetCustomValue1(-8);
    // As a pass with the engine's answers leaves it.
    row.m_bHasPrice = true;
    row.m_bHasHistory = true;
    row.m_dLastClose = 2.5;
    row.m_dHighestHigh = 7;
    row.m_dLowestLow = 0.75;
    row.m_dHighestHighDate = 45000;
    row.m_dLowestVolumeDate = 45001;
    row.m_dHighestVolume = 123456;
    const struct {
        int id;
        const char* text;
    } texts[] = {{1000, "ACME"}, {1001, "MSN"},   {1024, "note"},
                 {1022, "ACM"},  {1023, "YAHOO"}, {1027, "Long"}};
    for (const auto& c : texts) {
        auto cell = CellOf(c.id);
        FillProperty(row, cell.get());
        EXPECT_EQ(TextIn(*cell), c.text) << c.id;
    }
    row.SetShort("1");
    // A fresh cell, so the check reads "Short" from this fill and not from the earlier one.
    auto side = CellOf(1027);
    FillProperty(row, side.get());
    EXPECT_EQ(TextIn(*side), "Short");

    // Computed members are read back from the row rather than written as literals, so these cases
    // check which member reaches the cell, not the arithmetic. The inputs are literals: 1011 is
    // the sell price 3 and 1018 the sell fees 0.5.
    const struct {
        int id;
        double value;
    } numbers[] = {
        {1003, row.GetPrice()},
        {1004, 10.5},
        {1005, row.GetFees()},
        {1006, row.m_dCost},
        {1007, row.m_dValue},
        {1008, row.m_dGain},
        {1009, row.m_dGainPercent},
        {1011, 3},
        {1012, row.m_dRealizedValue},
        {1013, row.m_dRealizedGain},
        {1014, row.m_dRealizedPercent},
        {1015, row.m_dHighestClose},
        {1016, row.m_dTrailingDrawdown},
        {1018, 0.5},
        {1019, 4},
        {1020, 1.5},
        {1021, 20},
        {1025, -8},
        {1026, row.m_dLowestClose},
        {300, 2.5},
        {334, 7},
        {335, 0.75},
        {336, 45000},
        {347, 45001},
        {344, 123456},
    };
    for (const auto& c : numbers) {
        auto cell = CellOf(c.id);
        FillProperty(row, cell.get());
        EXPECT_EQ(NumberIn(*cell), c.value) << c.id;
    }
}

TEST(FillProperty, QuoteFieldsComeFromTheRecordByTheCatalogue) {
    CPalData row;
    row.SetSymbol("ACME");
    ASSERT_NE(row.m_pQuote, nullptr);
    row.m_bHasPrice = true;
    row.m_pQuote->SetString(112, "Acme Widgets");
    row.m_pQuote->SetDouble(100, 25.5);
    auto name = CellOf(112);
    auto last = CellOf(100);
    auto cap = CellOf(127); // a text field the engine has not answered
    auto bid = CellOf(101); // a number field the engine has not answered
    for (auto* cell : {name.get(), last.get(), cap.get(), bid.get()})
        FillProperty(row, cell);
    EXPECT_EQ(TextIn(*name), "Acme Widgets");
    EXPECT_EQ(NumberIn(*last), 25.5);
    EXPECT_TRUE(Catalog().IsTextField(127));
    EXPECT_EQ(TextIn(*cap), "");
    EXPECT_EQ(NumberIn(*bid), 0.0);
    // An unanswered number field shows as zero with three decimals and a trailing space.
    EXPECT_EQ(bid->FormatProperty(), "0.000 ");

    // Straight from the record, whatever the record's column holds.
    row.m_pQuote->SetString(100, "not a number");
    PutFieldInProperty(*row.m_pQuote, last.get());
    // A string stored in a number field reads as 0.0 in the cell.
    EXPECT_EQ(NumberIn(*last), 0.0);
}

TEST(FillProperty, LongEngineTextsShowABoundedPrefixAndTheRecordKeepsThemWhole) {
    CPalData row;
    row.SetSymbol("ACME");
    // 1 MB of a two-byte character: the cut must not split one.
    std::string longName;
    // 1 << 19 repetitions of the two-byte sequence make 1,048,576 bytes.
    for (int i = 0; i < (1 << 19); ++i)
        longName += "\xC3\xA9";
    row.m_bHasPrice = true;
    row.m_pQuote->SetString(112, longName);
    auto name = CellOf(112);
    FillProperty(row, name.get());
    const std::string shown = TextIn(*name);
    // The upper bound allows the three ellipsis bytes; the lower bound ensures the prefix was not
    // cut far short.
    EXPECT_LE(shown.size(), kMaxShownTextBytes + 3);
    EXPECT_GT(shown.size(), kMaxShownTextBytes / 2);
    EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6") << "an ellipsis tells it is cut";
    EXPECT_EQ(shown.substr(0, shown.size() - 3), longName.substr(0, shown.size() - 3));
    // Every character is two bytes, so an even prefix length means no character was split.
    EXPECT_EQ((shown.size() - 3) % 2, 0u) << "whole characters only";
    EXPECT_EQ(row.GetQuote()->GetString(112), longName);

    // A text within the bound is shown whole.
    const std::string fits(kMaxShownTextBytes, 'x');
    row.m_pQuote->SetString(112, fits);
    FillProperty(row, name.get());
    EXPECT_EQ(TextIn(*name), fits);
}

TEST(FillProperty, ARowWithoutAQuoteRecordGivesEmptyTextOrZero) {
    CPalData blank;
    ASSERT_EQ(blank.GetQuote(), nullptr);
    auto name = CellOf(112);
    auto last = CellOf(100);
    // Unlike FillCell, which leaves a grid cell alone without a record, the property fill writes
    // empty text and 0.0.
    FillProperty(blank, name.get());
    FillProperty(blank, last.get());
    EXPECT_EQ(TextIn(*name), "");
    EXPECT_EQ(NumberIn(*last), 0.0);
}

TEST(FillProperty, ValuesRestingOnAnAnswerTheEngineHasNotGivenShowBlank) {
    CPalData row;
    row.SetSymbol("ACME");
    row.SetQuantity(10);
    row.SetPrice(5);
    row.m_bHasHistory = true;
    row.m_dLastClose = 4.5;
    row.m_pQuote->SetString(112, "Acme Widgets");
    // No last price: the quote values, the market value and the gains have no value at all;
    // the quote texts are empty.
    for (int id : {100, 101, 1007, 1008, 1009}) {
        auto cell = CellOf(id);
        FillProperty(row, cell.get());
        // No price means VT_EMPTY, not a zero, so FormatProperty shows nothing.
        EXPECT_EQ(cell->GetValue().vt, VT_EMPTY) << id;
        EXPECT_EQ(cell->FormatProperty(), "") << id;
    }
    auto name = CellOf(112);
    FillProperty(row, name.get());
    EXPECT_EQ(TextIn(*name), "");
    // The inputs, what rests on them alone, and the history the row has.
    for (int id : {1004, 1006, 300}) {
        auto cell = CellOf(id);
        FillProperty(row, cell.get());
        EXPECT_EQ(cell->GetValue().vt, VT_R8) << id;
    }
    auto cost = CellOf(1006);
    FillProperty(row, cost.get());
    // Cost is 10 × 5 = 50, with no fees, shown with three decimals.
    EXPECT_EQ(cost->FormatProperty(), "50.000 ");
    // No last close: the historic values go too.
    row.m_bHasHistory = false;
    for (int id : {300, 1015, 1016, 334, 336}) {
        auto cell = CellOf(id);
        FillProperty(row, cell.get());
        EXPECT_EQ(cell->FormatProperty(), "") << id;
    }
    // A price, once given, fills them.
    row.m_bHasPrice = true;
    row.m_pQuote->SetDouble(100, 6);
    // Recalculate recomputes the market value from the new last price, which is 10 × 6 = 60.
    row.Recalculate(nullptr);
    auto value = CellOf(1007);
    FillProperty(row, value.get());
    EXPECT_EQ(NumberIn(*value), 60.0);
    FillProperty(row, name.get());
    // The same name cell, reused, now shows the quote text once a price is given.
    EXPECT_EQ(TextIn(*name), "Acme Widgets");
}

TEST(FillProperty, TheLastPriceOfAStaleRowIsGreyedAsInTheGrid) {
    CPalData row;
    row.SetSymbol("ACME");
    row.m_bHasPrice = true;
    row.m_pQuote->SetDouble(100, 25.5);
    auto last = CellOf(100);
    auto name = CellOf(112);
    FillProperty(row, last.get());
    // The live colour is kept to show that clearing the stale flag restores it exactly.
    const COLORREF live = last->GetValueColor();
    EXPECT_NE(live, STALE_VALUE_COLOR);
    row.m_bStale = true;
    FillProperty(row, last.get());
    FillProperty(row, name.get());
    EXPECT_EQ(last->GetValueColor(), STALE_VALUE_COLOR);
    EXPECT_EQ(NumberIn(*last), 25.5) << "the last price kept";
    // Only the last price is greyed; the name from the same record keeps its colour.
    EXPECT_NE(name->GetValueColor(), STALE_VALUE_COLOR);
    row.m_bStale = false;
    FillProperty(row, last.get());
    EXPECT_EQ(last->GetValueColor(), live);
}

TEST(FillProperty, DateCellsShowNoDateAs1901AndOthersAreLeftAlone) {
    CPalData row;
    row.SetSymbol("ACME");
    auto buy = DateCellOf(1002);
    auto sell = DateCellOf(1010);
    FillProperty(row, buy.get());
    FillProperty(row, sell.get());
    // With no date set, both cells hold KWPROP_NO_DATE, replacing the 5.0 marker.
    EXPECT_EQ(buy->GetDate().m_dt, KWPROP_NO_DATE);
    EXPECT_EQ(sell->GetDate().m_dt, KWPROP_NO_DATE);
    EXPECT_EQ(buy->FormatProperty(), "") << "a missing date shows blank";
    EXPECT_EQ(buy->GetDateTimeCtrl().GetDate().m_dt, KWPROP_NO_DATE) << "the control follows";
    row.SetDate(45000);
    row.SetSellDate(45100);
    FillProperty(row, buy.get());
    FillProperty(row, sell.get());
    EXPECT_EQ(buy->GetDate().m_dt, 45000);
    EXPECT_EQ(sell->GetDate().m_dt, 45100);
    EXPECT_NE(buy->FormatProperty(), "");
    EXPECT_EQ(buy->GetValue().vt, VT_DATE);

    // A date cell of another field, and a plain kit line, are not touched.
    auto other = DateCellOf(336);
    // Field 336 is a date too, but not a buy or sell date, so its marker 5.0 stays.
    FillProperty(row, other.get());
    EXPECT_EQ(other->GetDate().m_dt, 5.0);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = 7;
    CBCGPProp plain("plain", v);
    FillProperty(row, &plain);
    PutFieldInProperty(*row.m_pQuote, &plain);
    // A plain CBCGPProp is left untouched by both FillProperty and PutFieldInProperty: it stays
    // VT_I2.
    EXPECT_EQ(plain.GetValue().vt, VT_I2);
}
