/*
 * Checks how a portfolio row writes itself to and reads itself from an element of the platform's
 * xmlkit. SaveToXml adds one Data child to the given parent per call, with attributes in a fixed
 * order; LoadFromXml takes the symbol as an argument, reads the attributes leniently and
 * recalculates the row. The cases check how quotes and numbers are written, that a German locale
 * does not change the decimal point, how hand-edited names and values are read, and that the
 * listed numbers read back exactly.
 */
#include "portfolio/PalData.h"

#include "platform/xmlkit/OXParser.h"
#include "platform/xmlkit/OXParserElement.h"
#include "quotes/BaseQuote.h"

#include "support/RowInputs.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

// Keeps name and value pairs in document order, so a comparison checks order as well as content.
std::vector<std::pair<std::string, std::string>> Attributes(const COXParserElement* e) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < e->GetAttributeCount(); ++i)
        out.emplace_back(e->GetAttribute(i)->GetName(), e->GetAttribute(i)->GetStringValue());
    return out;
}

COXParserElement* FirstElement(COXParser& parser) {
    // The cast assumes the root's first child is the parsed element.
    return static_cast<COXParserElement*>(parser.GetRoot()->GetChild(0));
}

} // namespace

TEST(PalDataXml, WritesEveryAttributeInOrder) {
    CPalData row;
    row.SetSymbol("A\"B");
    row.SetSource("YAHOO-RT");
    // 0.1f is written as "0.1", and the sell date is rounded to six decimals, 39000.123457.
    row.SetQuantity(0.1f);
    row.SetPrice(12.5);
    row.SetDate(367.5);
    row.SetSellDate(39000.123456789);
    row.SetCustomText1("say \"hi\"");
    row.SetHistoricSymbol("H\"");
    row.SetCustomValue1(-2);
    COXParserElement parent("Grid");
    EXPECT_TRUE(row.SaveToXml(&parent));
    ASSERT_EQ(parent.GetChildCount(), 1);
    auto* e = static_cast<COXParserElement*>(parent.GetChild(0));
    EXPECT_EQ(e->GetName(), "Data");
    // Double quotes are written as [/034]; Short is left out for a long row.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Symbol", "A[/034]B"},
        {"Source", "YAHOO-RT"},
        {"Quantity", "0.1"},
        {"Price", "12.5"},
        {"Fees", "0"},
        {"Date", "367.5"},
        {"SellPrice", "0"},
        {"SellFees", "0"},
        {"SellDate", "39000.123457"},
        {"AlertHigh", "0"},
        {"AlertLow", "0"},
        {"AlertTrailingStop", "0"},
        {"HistoricSymbol", "H[/034]"},
        {"HistoricSource", ""},
        {"CustomText1", "say [/034]hi[/034]"},
        {"CustomValue1", "-2"},
    };
    EXPECT_EQ(Attributes(e), expected);
    // Short="1" is appended as the seventeenth attribute.
    row.SetShort("1");
    // The second save adds a second child next to the first.
    row.SaveToXml(&parent);
    auto* shortRow = static_cast<COXParserElement*>(parent.GetChild(1));
    ASSERT_EQ(shortRow->GetAttributeCount(), 17);
    EXPECT_EQ(shortRow->GetAttribute(16)->GetName(), "Short");
    EXPECT_STREQ(shortRow->GetAttribute(16)->GetStringValue(), "1");
}

TEST(PalDataXml, RoundTrip) {
    CPalData row;
    row.SetSymbol("A\"B");
    row.SetSource("IB");
    row.SetQuantity(150.25f);
    row.SetPrice(10.125);
    row.SetFees(9.99);
    row.SetDate(39146.5);
    row.SetSellPrice(12);
    row.SetSellFees(1.5);
    row.SetSellDate(39200);
    row.SetAlertHigh(20);
    row.SetAlertLow(5);
    row.SetAlertTrailingStop(-8);
    row.SetHistoricSymbol("IBM.X");
    row.SetHistoricSource("MSN");
    // Quotes and the typed mark are written the same way, so both load as quotes.
    row.SetCustomText1("typed [/034] and \"");
    row.SetCustomValue1(3.25);
    row.SetShort("1");
    COXParserElement parent("Grid");
    row.SaveToXml(&parent);
    auto* e = static_cast<COXParserElement*>(parent.GetChild(0));

    CPalData back;
    // The symbol comes from the argument, the rest from the element; loading recalculates, giving
    // cost 150.25 * 10.125 + 9.99.
    back.LoadFromXml("A\"B", e);
    EXPECT_EQ(back.GetSymbol(), "A\"B");
    EXPECT_EQ(back.GetSource(), "IB");
    EXPECT_EQ(back.GetQuantity(), 150.25f);
    EXPECT_EQ(back.GetPrice(), 10.125);
    EXPECT_EQ(back.GetFees(), 9.99);
    EXPECT_EQ(back.GetDate(), 39146.5);
    EXPECT_EQ(back.GetSellPrice(), 12);
    EXPECT_EQ(back.GetSellFees(), 1.5);
    EXPECT_EQ(back.GetSellDate(), 39200);
    EXPECT_EQ(back.GetAlertHigh(), 20);
    EXPECT_EQ(back.GetAlertLow(), 5);
    EXPECT_EQ(back.GetAlertTrailingStop(), -8);
    EXPECT_EQ(back.GetHistoricSymbol(), "IBM.X");
    EXPECT_EQ(back.GetHistoricSource(), "MSN");
    EXPECT_EQ(back.GetCustomText1(), "typed \" and \"") << "typed marks come back as quotes";
    EXPECT_EQ(back.GetCustomValue1(), 3.25);
    EXPECT_TRUE(back.IsShort());
    ASSERT_NE(back.GetQuote(), nullptr) << "loading recalculates";
    EXPECT_DOUBLE_EQ(back.m_dCost, 150.25 * 10.125 + 9.99);
}

TEST(PalDataXml, NumbersAreWrittenAndReadTheSameUnderAnyLocale) {
    // Under this locale the C library's decimal separator is a comma; the points checked below
    // show writing and reading ignore it.
    testsupport::ScopedLocale locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.ok()) << "scripts/install-deps.sh generates de_DE.UTF-8";
    CPalData row;
    row.SetSymbol("IBM");
    row.SetPrice(1234.5);
    row.SetDate(39146.25);
    COXParserElement parent("Grid");
    row.SaveToXml(&parent);
    auto* e = static_cast<COXParserElement*>(parent.GetChild(0));
    ASSERT_NE(e->FindAttribute("Price"), nullptr);
    EXPECT_STREQ(e->FindAttribute("Price")->GetStringValue(), "1234.5");
    EXPECT_STREQ(e->FindAttribute("Date")->GetStringValue(), "39146.25");
    CPalData back;
    back.LoadFromXml("IBM", e);
    EXPECT_EQ(back.GetPrice(), 1234.5);
    EXPECT_EQ(back.GetDate(), 39146.25);
}

TEST(PalDataXml, LenientReading) {
    COXParser parser;
    // Attribute names match without regard to case.
    ASSERT_TRUE(parser.Parse("<DATA sellDATE=\"-5\" PRICE=\"abc\" quantity=\"1,250.5\" "
                             "source=\"YAHOO-ECN\" Short=\"true\" ALERTLOW=\"3\"/>"));
    CPalData row;
    row.LoadFromXml("IBM", FirstElement(parser));
    // Unlike SetSellDate, loading does not clamp a negative date.
    EXPECT_EQ(row.GetSellDate(), -5) << "a negative date stays";
    EXPECT_EQ(row.GetPrice(), 0);
    // "abc" reads as 0; the comma in "1,250.5" is taken as a thousands separator.
    EXPECT_EQ(row.GetQuantity(), 1250.5f);
    // Uppercase YAHOO-ECN becomes YAHOO-RT, while the lowercase form below stays as written;
    // "true" and " 1" are not short, only "1" is.
    EXPECT_EQ(row.GetSource(), "YAHOO-RT");
    EXPECT_FALSE(row.IsShort());
    EXPECT_EQ(row.GetCustomText1(), "");
    EXPECT_EQ(row.GetFees(), 0);
    // Low alert above 0 and no last price yet: hit until a pass brings a price; a negative
    // sell date is not "sold" for alerts.
    EXPECT_TRUE(row.m_bAlertLowHit);
    EXPECT_TRUE(row.HasAlert());

    COXParser huge;
    ASSERT_TRUE(huge.Parse("<Data Quantity=\"1e39\" Price=\"2\"/>"));
    CPalData big;
    big.LoadFromXml("IBM", FirstElement(huge));
    // 1e39 exceeds a float, so the quantity and the cost built from it are 0.
    EXPECT_EQ(big.GetQuantity(), 0.0f) << "beyond a float: read as a number the row cannot hold";
    EXPECT_DOUBLE_EQ(big.m_dCost, 0.0);

    struct Case {
        const char* element;
        const char* source;
        bool isShort;
    } cases[] = {{"<Data Source=\"yahoo-ecn\" Short=\"0\"/>", "yahoo-ecn", false},
                 {"<Data Short=\"1\"/>", "", true},
                 {"<Data Short=\" 1\"/>", "", false}};
    for (const auto& c : cases) {
        COXParser p;
        ASSERT_TRUE(p.Parse(c.element));
        CPalData r;
        r.LoadFromXml("X", FirstElement(p));
        EXPECT_EQ(r.GetSource(), c.source) << c.element;
        EXPECT_EQ(r.IsShort(), c.isShort) << c.element;
    }
}

TEST(PalDataXml, EveryWrittenNumberReadsBackAsItself) {
    // The document's number form has every digit before the point: past 1e256 the text is
    // longer than any amount a person types, and must still read back.
    const double values[] = {1e257, -1e257,   1.5e300, DBL_MAX, -DBL_MAX, 9.87654321e280,
                             1e256, 123456.5, -0.25,   1e20,    0.0};
    // Each value goes into four fields and must come back unchanged from each; the written price
    // holds only sign, digits and point, never an exponent.
    for (double v : values) {
        CPalData row;
        testsupport::PutRowInput(row, FID_PURCHASE_PRICE, v);
        testsupport::PutRowInput(row, FID_ALERT_HIGH, v);
        testsupport::PutRowInput(row, FID_CUSTOM_VALUE1, v);
        testsupport::PutRowInput(row, FID_SELL_DATE, v);
        COXParserElement parent("Grid");
        row.SaveToXml(&parent);
        auto* e = static_cast<COXParserElement*>(parent.GetChild(0));
        const std::string written = e->FindAttribute("Price")->GetStringValue();
        EXPECT_EQ(written.find_first_not_of("-0123456789."), std::string::npos) << written;
        CPalData back;
        back.LoadFromXml("X", e);
        EXPECT_EQ(back.GetPrice(), v) << written;
        EXPECT_EQ(back.GetAlertHigh(), v) << written;
        EXPECT_EQ(back.GetCustomValue1(), v) << written;
        EXPECT_EQ(back.GetSellDate(), v) << written;
    }
    // Hand-edited values keep their dressings.
    COXParser parser;
    ASSERT_TRUE(parser.Parse("<Data Price=\" 1,250.5 \" Fees=\"(3)\" SellPrice=\"2e3\" "
                             "AlertHigh=\"inf\" AlertLow=\"1e999\"/>"));
    CPalData row;
    row.LoadFromXml("X", FirstElement(parser));
    // Spaces and the comma are dropped, parentheses make a negative, an exponent is accepted; inf
    // and 1e999 read as 0.
    EXPECT_EQ(row.GetPrice(), 1250.5);
    EXPECT_EQ(row.GetFees(), -3);
    EXPECT_EQ(row.GetSellPrice(), 2000);
    EXPECT_EQ(row.GetAlertHigh(), 0) << "not a finite number";
    EXPECT_EQ(row.GetAlertLow(), 0) << "not a finite number";
}

TEST(PalDataXml, LoadingClearsLastUpdateOfAnExistingRecord) {
    CPalData row;
    row.SetSymbol("IBM");
    // Set on the IBM record so the load can be seen to clear it.
    row.m_pQuote->SetDouble(135, 1.0);
    COXParserElement e("Data");
    // Loading into a row with a record keeps that record, takes the symbol argument and clears
    // field 135.
    row.LoadFromXml("MSFT", &e);
    EXPECT_EQ(row.GetQuote()->GetDouble(135), 0.0);
    EXPECT_EQ(row.GetSymbol(), "MSFT");
}
