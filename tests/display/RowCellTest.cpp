/*
 * Checks how FillCell copies one portfolio row into a grid cell, and how PutFieldInCell copies a
 * single quote-record field into a cell according to the catalogue's kind of field. The Row
 * fixture gives every input and computed member a distinct value, so each case in the table can
 * tell which member reached the cell. The remaining tests build a fresh Row, change one flag or
 * input (alert hit, sell date, stale, has price, has history, quantity), and read the cell's text,
 * number, colour, parameter and decimals. main registers testsupport::TempHiveEnvironment as a
 * global environment for every test.
 */
#include "display/RowCell.h"
#include "display/QuoteCell.h"
#include "display/kwProp.h"
#include "grid/NumFormats.h"

#include "platform/ole/OleDateTime.h"
#include "portfolio/PalData.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldCatalog.h"
#include "quotes/GlobalOptions.h"
#include "support/TempHive.h"

#include "platform/text/ShownText.h"
#include "support/RowInputs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 5 March 2007 and 5 July 2011.
constexpr double kMarch5 = 39146.0;
constexpr double kJuly5 = 40729.0;

// A row with a quote record and a distinct value in every member the cells show. The
// members are set directly, as a refresh pass leaves them.
struct Row : CPalData {
    // Inputs go through PutRowInput, while computed members such as cost, gains, extremes and
    // their dates are assigned directly. A sell date of 0 leaves the row unsold, so cell 1010
    // expects empty text and every cell expects ROW_BACK.
    Row() {
        SetSymbol("IBM");
        testsupport::PutRowInput(*this, FID_SOURCE, std::string("YAHOO"));
        testsupport::PutRowInput(*this, FID_PURCHASE_DATE, kMarch5);
        testsupport::PutRowInput(*this, FID_PURCHASE_PRICE, 101.5);
        testsupport::PutRowInput(*this, FID_BUY_QTY, 250);
        testsupport::PutRowInput(*this, FID_BUY_FEES, 9.95);
        // 25384.95 is 250 × 101.5 + 9.95, the quantity times the price plus the fees, but the
        // cells only copy the member and never recompute it.
        m_dCost = 25384.95;
        m_dValue = 26000.25;
        // Consistent with the members above: 26000.25 − 25384.95 = 615.30, and 615.3 / 25384.95 is
        // about 2.42 %.
        m_dGain = 615.3;
        m_dGainPercent = 2.42;
        testsupport::PutRowInput(*this, FID_SELL_DATE, 0);
        testsupport::PutRowInput(*this, FID_SELL_PRICE, 0);
        m_dRealizedValue = 11.5;
        m_dRealizedGain = -12.5;
        m_dRealizedPercent = 13.5;
        m_dHighestClose = 120.25;
        m_dTrailingDrawdown = 14.5;
        testsupport::PutRowInput(*this, FID_SELL_FEES, 4.95);
        testsupport::PutRowInput(*this, FID_ALERT_HIGH, 130);
        testsupport::PutRowInput(*this, FID_ALERT_LOW, 80);
        testsupport::PutRowInput(*this, FID_ALERT_TS_PCT, 15);
        // This makes the symbol red in the colour test and gives cell 1019 the parameter 1 in the
        // table.
        m_bAlertHighHit = true;
        testsupport::PutRowInput(*this, FID_HIST_SYMBOL, std::string("IBM.H"));
        testsupport::PutRowInput(*this, FID_HIST_SOURCE, std::string("IQFEED"));
        testsupport::PutRowInput(*this, FID_CUSTOM_TEXT1, std::string("note"));
        testsupport::PutRowInput(*this, FID_CUSTOM_VALUE1, 16.5);
        m_dLowestClose = 90.75;
        // A long/short input of 1.0 reaches cell 1027 as the text "1", not as a number.
        testsupport::PutRowInput(*this, FID_LONG_SHORT, 1.0);
        m_dLastClose = 103.5;
        m_dHighestHigh = 121.5;
        m_dLowestLow = 89.5;
        m_dHighestVolume = 1e6;
        m_dLowestVolume = 2e5;
        m_dHighestHighDate = kJuly5;
        m_dLowestLowDate = kJuly5 + 1;
        m_dHighestCloseDate = kJuly5 + 2;
        m_dLowestCloseDate = kJuly5 + 3;
        m_dHighestVolumeDate = kJuly5 + 4;
        m_dLowestVolumeDate = kJuly5 + 5;
        // The tick direction reaches the parameter of quote field 100, which is why that case
        // expects 2.
        m_nTickDirection = 2;
        // Both flags are true so that no value is blanked. The blank-value test clears them one at
        // a time.
        m_bHasPrice = true;
        m_bHasHistory = true;
        m_pQuote->SetDouble(100, 104.125);
        m_pQuote->SetString(112, "International Business Machines");
        // Trade Time (106) is a date field every record holds.
        m_pQuote->SetDouble(106, kJuly5);
    }
};

// Starts from a default cell, so any property found set was set by FillCell. It returns by value,
// so a test can fill again after changing the row.
CUGCell Filled(const CPalData& row, int id) {
    CUGCell cell;
    FillCell(row, id, &cell);
    return cell;
}

struct RowCells : testing::Test {
    // Sets the default trailing-stop alert option to 25 before every test, so no result depends on
    // an option value left by another test.
    void SetUp() override { theGlobalOptions.SetInt(OPTID_DEFAULT_TS_ALERT, 25); }
};

TEST_F(RowCells, EveryFieldOfTheTableGoesIntoTheCell) {
    Row row;
    ASSERT_NE(row.GetQuote(), nullptr);
    // -99 marks "parameter not set". None of the cases expects it as a real parameter.
    constexpr long kNone = -99;
    struct Case {
        int id;
        const char* text; // null: the cell holds a number
        double number;
        short dataType;
        long param; // kNone: not set
    };
    // Row members and quote fields share one id space. Alert cells 1019–1021 carry a parameter: 1
    // only for the high alert the Row marks as hit, 0 for the others.
    const Case cases[] = {
        {1000, "IBM", 0, UGCELLDATA_STRING, kNone},
        {1001, "YAHOO", 0, UGCELLDATA_STRING, kNone},
        {1002, "05-Mar-07", kMarch5, UGCELLDATA_TIME, kNone},
        {1003, nullptr, 101.5, UGCELLDATA_NUMBER, kNone},
        {1004, nullptr, 250, UGCELLDATA_NUMBER, kNone},
        {1005, nullptr, 9.95, UGCELLDATA_NUMBER, kNone},
        {1006, nullptr, 25384.95, UGCELLDATA_NUMBER, kNone},
        {1007, nullptr, 26000.25, UGCELLDATA_NUMBER, kNone},
        {1008, nullptr, 615.3, UGCELLDATA_NUMBER, kNone},
        {1009, nullptr, 2.42, UGCELLDATA_NUMBER, kNone},
        {1010, "", 0, UGCELLDATA_TIME, kNone},
        {1011, nullptr, 0, UGCELLDATA_NUMBER, kNone},
        {1012, nullptr, 11.5, UGCELLDATA_NUMBER, kNone},
        {1013, nullptr, -12.5, UGCELLDATA_NUMBER, kNone},
        {1014, nullptr, 13.5, UGCELLDATA_NUMBER, kNone},
        {1015, nullptr, 120.25, UGCELLDATA_NUMBER, kNone},
        {1016, nullptr, 14.5, UGCELLDATA_NUMBER, kNone},
        {1018, nullptr, 4.95, UGCELLDATA_NUMBER, kNone},
        {1019, nullptr, 130, UGCELLDATA_NUMBER, 1},
        {1020, nullptr, 80, UGCELLDATA_NUMBER, 0},
        {1021, nullptr, 15, UGCELLDATA_NUMBER, 0},
        {1022, "IBM.H", 0, UGCELLDATA_STRING, kNone},
        {1023, "IQFEED", 0, UGCELLDATA_STRING, kNone},
        {1024, "note", 0, UGCELLDATA_STRING, kNone},
        {1025, nullptr, 16.5, UGCELLDATA_NUMBER, kNone},
        {1026, nullptr, 90.75, UGCELLDATA_NUMBER, kNone},
        {1027, "1", 0, UGCELLDATA_STRING, kNone},
        {300, nullptr, 103.5, UGCELLDATA_NUMBER, kNone},
        {334, nullptr, 121.5, UGCELLDATA_NUMBER, kNone},
        {335, nullptr, 89.5, UGCELLDATA_NUMBER, kNone},
        {344, nullptr, 1e6, UGCELLDATA_NUMBER, kNone},
        {345, nullptr, 2e5, UGCELLDATA_NUMBER, kNone},
        {336, "05-Jul-11", kJuly5, UGCELLDATA_TIME, kNone},
        {337, "06-Jul-11", kJuly5 + 1, UGCELLDATA_TIME, kNone},
        {338, "07-Jul-11", kJuly5 + 2, UGCELLDATA_TIME, kNone},
        {339, "08-Jul-11", kJuly5 + 3, UGCELLDATA_TIME, kNone},
        {346, "09-Jul-11", kJuly5 + 4, UGCELLDATA_TIME, kNone},
        {347, "10-Jul-11", kJuly5 + 5, UGCELLDATA_TIME, kNone},
        // Everything else comes from the quote record.
        {100, nullptr, 104.125, UGCELLDATA_NUMBER, 2},
        {112, "International Business Machines", 0, UGCELLDATA_STRING, kNone},
        {115, nullptr, 0, UGCELLDATA_NUMBER, kNone}, // not answered yet
        {127, "", 0, UGCELLDATA_STRING, kNone},      // a text field kept as text
        {321, nullptr, 0, UGCELLDATA_NUMBER, kNone},
        {1029, "", 0, UGCELLDATA_TIME, kNone},
    };
    for (const Case& c : cases) {
        const CUGCell cell = Filled(row, c.id);
        // The streamed id names the failing case, because the loop runs every case in one test.
        EXPECT_EQ(cell.GetDataType(), c.dataType) << c.id;
        if (c.text) {
            EXPECT_EQ(cell.GetText(), c.text) << c.id;
        } else {
            // Checking the number-set flag first means a cell that reads 0 only because nothing
            // was written fails, rather than passing on the default.
            EXPECT_TRUE(cell.IsPropertySet(UGCELL_NUMBER_SET)) << c.id;
            EXPECT_DOUBLE_EQ(cell.GetNumber(), c.number) << c.id;
        }
        // Time cells hold the serial date as their number alongside the text. For example, case
        // 1002 holds 39146 and shows 05-Mar-07.
        if (c.dataType == UGCELLDATA_TIME) {
            EXPECT_DOUBLE_EQ(cell.GetNumber(), c.number) << c.id;
        }
        if (c.param == kNone) {
            // When a case expects no parameter, the flag must be clear, not merely zero.
            EXPECT_FALSE(cell.IsPropertySet(UGCELL_PARAM_SET)) << c.id;
        } else {
            EXPECT_EQ(cell.GetParam(), c.param) << c.id;
        }
        // An unsold row gets the plain row background on every field, including quote fields.
        EXPECT_EQ(cell.GetBackColor(), ROW_BACK) << c.id;
    }
}

TEST_F(RowCells, SymbolIsRedWhileAnAlertIsHitAndTheRowIsNotSold) {
    Row row;
    // Alert high hit and no sell date: the symbol is red.
    EXPECT_EQ(Filled(row, 1000).GetTextColor(), RGB(255, 0, 0));
    row.m_bAlertHighHit = false;
    EXPECT_EQ(Filled(row, 1000).GetTextColor(), RGB(0, 0, 0));
    row.m_bAlertTrailingStopHit = true;
    // The trailing-stop hit alone is enough to turn it red again.
    EXPECT_EQ(Filled(row, 1000).GetTextColor(), RGB(255, 0, 0));
    // Once the row has a sell date, a hit alert no longer colours the symbol.
    testsupport::PutRowInput(row, FID_SELL_DATE, kJuly5);
    EXPECT_EQ(Filled(row, 1000).GetTextColor(), RGB(0, 0, 0));
    // Other columns set no text colour: their formats decide.
    EXPECT_FALSE(Filled(row, 1008).IsPropertySet(UGCELL_TEXTCOLOR_SET));
}

TEST_F(RowCells, ASoldRowIsShadedOnEveryColumn) {
    Row row;
    testsupport::PutRowInput(row, FID_SELL_DATE, kJuly5);
    // The ids cover inputs, computed values, history, dates and quote fields, so the shading does
    // not depend on where a value comes from.
    for (int id : {1000, 1002, 1004, 1010, 1021, 1027, 300, 336, 100, 112, 115})
        EXPECT_EQ(Filled(row, id).GetBackColor(), ROW_SOLD_BACK) << id;
    // The sell date cell, empty in the unsold row, now shows the date as text.
    EXPECT_EQ(Filled(row, 1010).GetText(), "05-Jul-11");
    // A negative sell date (possible from a document) is no sale.
    testsupport::PutRowInput(row, FID_SELL_DATE, -3);
    // A negative sell date gives back the plain background, even on a column not checked above.
    EXPECT_EQ(Filled(row, 1003).GetBackColor(), ROW_BACK);
}

TEST_F(RowCells, ARowWithoutAQuoteRecordLeavesTheCellAlone) {
    // A default CPalData has no quote record. FillCell then writes nothing, whether the field is a
    // row input or a quote field.
    CPalData row;
    ASSERT_EQ(row.GetQuote(), nullptr);
    for (int id : {1000, 1004, 100, 112}) {
        CUGCell cell;
        cell.SetText("keep");
        cell.SetBackColor(RGB(1, 2, 3));
        FillCell(row, id, &cell);
        EXPECT_EQ(cell.GetText(), "keep") << id;
        EXPECT_EQ(cell.GetBackColor(), RGB(1, 2, 3)) << id;
    }
}

TEST_F(RowCells, QuantityDecimalsFollowTheFractionWhateverTheSign) {
    struct Case {
        float quantity;
        int decimals;
        const char* text;
    };
    // The cases show that a fraction as small as 0.0005 counts as none, while 0.001 takes three
    // decimals. The sign does not change the rule, and a whole number or zero takes no decimals.
    const Case cases[] = {
        {10.0f, 0, "10"},         {10.5f, 3, "10.500"},
        {10.001f, 3, "10.001"},   {10.0005f, 0, "10"},
        {100.001f, 3, "100.001"}, {0.001f, 3, "0.001"},
        {-2.5f, 3, "-2.500"},     {-100.001f, 3, "-100.001"},
        {-7.0f, 0, "-7"},         {123456.75f, 3, "123456.750"},
        {0.0f, 0, "0"},
    };
    Row row;
    for (const Case& c : cases) {
        // The quantity is stored as a float, and the cases are float literals, so QuantityDecimals
        // sees the same value FillCell does.
        testsupport::PutRowInput(row, FID_BUY_QTY, c.quantity);
        const CUGCell cell = Filled(row, 1004);
        EXPECT_EQ(QuantityDecimals(c.quantity), c.decimals) << c.quantity;
        EXPECT_EQ(cell.GetDecimals(), c.decimals) << c.quantity;
        EXPECT_EQ(cell.GetText(), c.text) << c.quantity;
    }
}

TEST_F(RowCells, ATrailingStopOfZeroShowsNothingOtherAlertsShowZero) {
    Row row;
    testsupport::PutRowInput(row, FID_ALERT_TS_PCT, 0);
    testsupport::PutRowInput(row, FID_ALERT_HIGH, 0);
    testsupport::PutRowInput(row, FID_ALERT_LOW, 0);
    // A trailing stop of 0 shows empty text but still sets the parameter to 0.
    EXPECT_EQ(Filled(row, 1021).GetText(), "");
    EXPECT_EQ(Filled(row, 1021).GetParam(), 0);
    CUGCell high = Filled(row, 1019);
    // The decimals are set after the fill. "0.00" then proves the cell holds the number 0, not an
    // empty text.
    high.SetDecimals(2);
    EXPECT_EQ(high.GetText(), "0.00");
    // The low alert of 0 shows as "0", unlike the trailing stop above.
    EXPECT_EQ(Filled(row, 1020).GetText(), "0");
}

TEST_F(RowCells, LongOrShortAndTheTickDirection) {
    Row row;
    testsupport::PutRowInput(row, FID_LONG_SHORT, 0.0);
    EXPECT_EQ(Filled(row, 1027).GetText(), "0");
    for (int tick : {0, 1, 2}) {
        row.m_nTickDirection = tick;
        // Each tick direction 0, 1 and 2 is copied unchanged into the parameter of the last-price
        // cell.
        EXPECT_EQ(Filled(row, 100).GetParam(), tick);
    }
    row.m_bAlertLowHit = true;
    // Marking the low alert as hit changes its cell's parameter from 0 to 1.
    EXPECT_EQ(Filled(row, 1020).GetParam(), 1);
}

TEST_F(RowCells, QuoteFieldsGoIntoCellsByTheirCatalogueKind) {
    Row row;
    const CBaseQuote& quote = *row.m_pQuote;
    CUGCell cell;
    // A number is put in beforehand, so the check shows that id 0 replaces it with an empty
    // string.
    cell.SetNumber(5);
    PutFieldInCell(quote, 0, &cell);
    EXPECT_EQ(cell.GetText(), "");
    EXPECT_EQ(cell.GetDataType(), UGCELLDATA_STRING);
    CUGCell negative;
    // A negative id also yields empty text rather than reading the record.
    PutFieldInCell(quote, -4, &negative);
    EXPECT_EQ(negative.GetText(), "");

    CUGCell text;
    PutFieldInCell(quote, 112, &text);
    EXPECT_EQ(text.GetText(), "International Business Machines");
    // A text field whose column holds a number is still a text: empty.
    row.m_pQuote->SetDouble(112, 42);
    CUGCell text2;
    PutFieldInCell(quote, 112, &text2);
    EXPECT_EQ(text2.GetText(), "");
    EXPECT_EQ(text2.GetDataType(), UGCELLDATA_STRING);

    // A text of any length from the engine shows as a bounded prefix; the record keeps it.
    const std::string longName = std::string(1 << 20, 'N') + "end";
    // The text is over a million bytes. The cell shows only kMaxShownTextBytes of it, followed by
    // the three UTF-8 bytes of an ellipsis.
    row.m_pQuote->SetString(112, longName);
    CUGCell longText;
    PutFieldInCell(quote, 112, &longText);
    EXPECT_EQ(longText.GetText(), std::string(kMaxShownTextBytes, 'N') + "\xE2\x80\xA6");
    // Cutting happens only in the cell: the record still returns the whole string.
    EXPECT_EQ(quote.GetString(112), longName);

    CUGCell date;
    PutFieldInCell(quote, 106, &date);
    EXPECT_EQ(date.GetDataType(), UGCELLDATA_TIME);
    EXPECT_DOUBLE_EQ(date.GetNumber(), kJuly5);
    EXPECT_EQ(date.GetText(), COleDateTime(kJuly5).Format(0, LANG_USER_DEFAULT));
    // An early serial date is formatted the same way as COleDateTime formats it, so the cell adds
    // no rule of its own for small dates.
    row.m_pQuote->SetDouble(106, 367.0);
    PutFieldInCell(quote, 106, &date);
    EXPECT_EQ(date.GetText(), COleDateTime(367.0).Format(0, LANG_USER_DEFAULT));
    CUGCell noDate;
    PutFieldInCell(quote, 135, &noDate); // Last Update, cleared when the symbol was set
    EXPECT_EQ(noDate.GetText(), "");
    // A cleared date gives empty text and the number 0, yet keeps the time data type.
    EXPECT_EQ(noDate.GetNumber(), 0.0);
    EXPECT_EQ(noDate.GetDataType(), UGCELLDATA_TIME);

    CUGCell number;
    PutFieldInCell(quote, 100, &number);
    EXPECT_EQ(number.GetDataType(), UGCELLDATA_NUMBER);
    EXPECT_DOUBLE_EQ(number.GetNumber(), 104.125);
    // Only the value: no parameter, colour or background.
    EXPECT_FALSE(number.IsPropertySet(UGCELL_PARAM_SET | UGCELL_BACKCOLOR_SET |
                                      UGCELL_TEXTCOLOR_SET | UGCELL_DECIMALS_SET));
    CUGCell unanswered;
    // The decimals are preset, so "0.00" shows that an unanswered number field is written as 0,
    // not left empty.
    unanswered.SetDecimals(2);
    PutFieldInCell(quote, 115, &unanswered);
    EXPECT_EQ(unanswered.GetText(), "0.00");
}

TEST_F(RowCells, NonFiniteEngineValuesShowAsMissing) {
    // NaN and both infinities are each tried on a fresh Row.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        Row row;
        row.m_pQuote->SetDouble(100, bad); // Last
        row.m_pQuote->SetDouble(106, bad); // Trade Time, a date
        row.m_dGain = bad;                 // made from such a value
        for (int id : {100, 106}) {
            CUGCell cell;
            // With two decimals set, any number written would show digits. Empty text proves
            // nothing was shown.
            cell.SetDecimals(2);
            PutFieldInCell(*row.m_pQuote, id, &cell);
            EXPECT_EQ(cell.GetText(), "") << id << " " << bad;
        }
        CUGCell gain = Filled(row, 1008);
        EXPECT_EQ(gain.GetText(), "") << bad;
        // The Fields pane's text of such a value.
        for (int type : {0, 2, 7, FIELDTYPE_DATE, FIELDTYPE_DATETIME})
            EXPECT_EQ(CkwProp::FormatNumber(bad, type), "") << type << " " << bad;
    }
}

TEST_F(RowCells, ValuesRestingOnAnAnswerTheEngineHasNotGivenShowBlank) {
    Row row;
    row.m_bHasPrice = false;
    CNumFormatBracketRed bracket;
    CNumFormatPercentRed percent;
    // Shown as the grid shows them: G/(L) and G/(L) % through their columns' formats.
    auto shown = [&](int id) {
        CUGCell cell;
        cell.SetDecimals(2);
        FillCell(row, id, &cell);
        if (id == 1008)
            bracket.FormatCellText(&cell);
        else if (id == 1009)
            percent.FormatCellText(&cell);
        return cell;
    };
    // No last price: the quote values (a number, a date, a text), the market value and the
    // gains.
    for (int id : {100, 101, 106, 112, 1007, 1008, 1009}) {
        const CUGCell cell = shown(id);
        EXPECT_EQ(cell.GetText(), "") << id;
        // No number is set at all, so a format cannot turn the cell back into "0.00".
        EXPECT_FALSE(cell.IsPropertySet(UGCELL_NUMBER_SET)) << id;
        EXPECT_EQ(cell.GetBackColor(), ROW_BACK) << id;
    }
    EXPECT_EQ(shown(100).GetParam(), 0) << "no arrow without a price";
    // What rests on the inputs alone, and on the history the row has, still shows.
    const struct {
        int id;
        const char* text;
    } kept[] = {{1000, "IBM"},    {1004, "250"},   {1006, "25384.95"}, {1012, "11.50"},
                {1013, "-12.50"}, {300, "103.50"}, {1015, "120.25"},   {1016, "14.50"}};
    for (const auto& c : kept)
        EXPECT_EQ(shown(c.id).GetText(), c.text) << c.id;

    // No last close: the historic values and the drawdown worked out from them.
    row.m_bHasHistory = false;
    // Without history, the last close, the extremes, their dates and the drawdown go blank as
    // well.
    for (int id : {300, 1015, 1016, 1026, 334, 336, 344, 347})
        EXPECT_EQ(shown(id).GetText(), "") << id;
    row.m_bHasPrice = true;
    row.m_bHasHistory = true;
    // With both flags set again, the bracket format shows a positive gain as "615.30" and the
    // percent format adds the sign, giving "2.42%".
    EXPECT_EQ(shown(1008).GetText(), "615.30");
    EXPECT_EQ(shown(1009).GetText(), "2.42%");
    EXPECT_EQ(shown(300).GetText(), "103.50");
}

TEST_F(RowCells, TheLastPriceOfAStaleRowIsGreyed) {
    Row row;
    row.m_bStale = true;
    // Only the last price is greyed. Its value stays, and market value keeps the colour its format
    // gives.
    EXPECT_EQ(Filled(row, 100).GetTextColor(), STALE_VALUE_COLOR);
    EXPECT_DOUBLE_EQ(Filled(row, 100).GetNumber(), 104.125) << "the last price kept";
    EXPECT_FALSE(Filled(row, 1007).IsPropertySet(UGCELL_TEXTCOLOR_SET));
    row.m_bStale = false;
    // Clearing the flag removes the text colour rather than setting a live colour.
    EXPECT_FALSE(Filled(row, 100).IsPropertySet(UGCELL_TEXTCOLOR_SET));
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The environment object is handed to GoogleTest, which runs its setup before the first test
    // and its teardown after the last.
    testing::AddGlobalTestEnvironment(new testsupport::TempHiveEnvironment);
    return RUN_ALL_TESTS();
}
