/*
 * Tests the table that describes every row field: its id, kind, getters and setters, document
 * attribute name, way of editing, pick list and historic-fetch data. Lookups by id, setters and
 * getters are checked against CPalData's own accessors. Documents are checked to round-trip
 * through SaveToXml and LoadFromXml. Typed text is checked to be parsed and range-checked with a
 * refusal reason. Historic fields are checked to map onto engine ids and the members their answers
 * land in. Quoted symbols are checked to read back from an element.
 */
#include "portfolio/RowFieldTable.h"

#include "platform/xmlkit/OXParserElement.h"
#include "portfolio/PalData.h"
#include "quotes/FieldIds.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace {

// A value of its own for every field, so that two fields crossed in the table show.
std::string TextFor(int id) {
    // The embedded quote marks make each text also test how quotes pass through the document; for
    // example, id 7 gives t7 "q".
    return "t" + std::to_string(id) + " \"q\"";
}

// Flags get 1, which IsShort reads back as 1.0. Dates get 40000.5 plus the id, and other numbers
// get the id plus 0.25 (id 5 gives 5.25). These quarter and half fractions stay exact at this size
// even after narrowing to a float.
double NumberFor(const CRowField& field) {
    switch (field.kind) {
    case ERowFieldKind::Flag:
        return 1;
    case ERowFieldKind::Date:
        return 40000.5 + field.nId;
    default:
        return field.nId + 0.25;
    }
}

// A flag goes in through the text setter as "1", the same way a typed or chosen value does, not
// through the number setter.
void SetWithSetter(const CRowField& field, CPalData& row) {
    if (field.kind == ERowFieldKind::Text)
        field.pfnSetText(row, TextFor(field.nId));
    else if (field.kind == ERowFieldKind::Flag)
        field.pfnSetText(row, "1");
    else
        field.pfnSetNumber(row, NumberFor(field));
}

} // namespace

// Find must return the table's own entry, not a copy. Each kind has exactly one getter: text kinds
// a text getter, every other kind a number getter.
TEST(RowFieldTable, FindsEachFieldByItsIdAndNothingElse) {
    std::set<int> ids;
    for (const CRowField& field : CRowFieldTable::Fields()) {
        EXPECT_TRUE(ids.insert(field.nId).second) << "twice: " << field.nId;
        EXPECT_EQ(CRowFieldTable::Find(field.nId), &field);
        EXPECT_EQ(field.pfnGetText != nullptr, field.kind == ERowFieldKind::Text) << field.nId;
        EXPECT_EQ(field.pfnGetNumber != nullptr, field.kind != ERowFieldKind::Text) << field.nId;
        // The document keeps every input and nothing worked out.
        EXPECT_EQ(field.pszXmlName != nullptr, field.IsEditable()) << field.nId;
    }
    // Ids that the table does not hold, including negative, zero and very large ones, must all
    // miss.
    for (int id : {-1, 0, 100, 112, 135, 321, 322, 1017, 1029, 1040, 1041, 100000})
        EXPECT_EQ(CRowFieldTable::Find(id), nullptr) << id;
}

// Every editable field is set to its own distinct value, then each is read through the row's named
// getter, so a setter that wrote another field's member fails here.
TEST(RowFieldTable, EachSetterReachesItsOwnInput) {
    // The row's own getters, by field: a setter that wrote another field's member shows here.
    const std::pair<int, std::function<double(const CPalData&)>> numbers[] = {
        {FID_PURCHASE_DATE, [](const CPalData& r) { return r.GetDate(); }},
        {FID_PURCHASE_PRICE, [](const CPalData& r) { return r.GetPrice(); }},
        {FID_BUY_QTY, [](const CPalData& r) { return double(r.GetQuantity()); }},
        {FID_BUY_FEES, [](const CPalData& r) { return r.GetFees(); }},
        {FID_SELL_DATE, [](const CPalData& r) { return r.GetSellDate(); }},
        {FID_SELL_PRICE, [](const CPalData& r) { return r.GetSellPrice(); }},
        {FID_SELL_FEES, [](const CPalData& r) { return r.GetSellFees(); }},
        {FID_ALERT_HIGH, [](const CPalData& r) { return r.GetAlertHigh(); }},
        {FID_ALERT_LOW, [](const CPalData& r) { return r.GetAlertLow(); }},
        {FID_ALERT_TS_PCT, [](const CPalData& r) { return r.GetAlertTrailingStop(); }},
        {FID_CUSTOM_VALUE1, [](const CPalData& r) { return r.GetCustomValue1(); }},
        {FID_LONG_SHORT, [](const CPalData& r) { return r.IsShort() ? 1.0 : 0.0; }},
    };
    const std::pair<int, std::function<std::string(const CPalData&)>> texts[] = {
        {FID_SYMBOL, [](const CPalData& r) { return r.GetSymbol(); }},
        {FID_SOURCE, [](const CPalData& r) { return r.GetSource(); }},
        {FID_HIST_SYMBOL, [](const CPalData& r) { return r.GetHistoricSymbol(); }},
        {FID_HIST_SOURCE, [](const CPalData& r) { return r.GetHistoricSource(); }},
        {FID_CUSTOM_TEXT1, [](const CPalData& r) { return r.GetCustomText1(); }},
    };
    // Counting the editable fields ties them to the two lists below; adding an input without
    // listing its getter fails the count.
    std::size_t inputs = 0;
    for (const CRowField& field : CRowFieldTable::Fields())
        inputs += field.IsEditable() ? 1 : 0;
    EXPECT_EQ(inputs, std::size(numbers) + std::size(texts)) << "an input without a getter here";

    CPalData row;
    for (const CRowField& field : CRowFieldTable::Fields())
        if (field.IsEditable())
            SetWithSetter(field, row);
    for (const auto& [id, get] : numbers) {
        const CRowField* field = CRowFieldTable::Find(id);
        ASSERT_NE(field, nullptr) << id;
        // The expected value is narrowed to a float because the quantity is held as one. The
        // chosen values survive that narrowing, so the same comparison serves the double members.
        EXPECT_EQ(get(row), float(NumberFor(*field))) << id;
        // The table's getter must agree with the row's named getter for the same field.
        EXPECT_EQ(field->pfnGetNumber(row), get(row)) << id;
    }
    for (const auto& [id, get] : texts) {
        const CRowField* field = CRowFieldTable::Find(id);
        ASSERT_NE(field, nullptr) << id;
        EXPECT_EQ(get(row), TextFor(id)) << id;
        EXPECT_EQ(field->pfnGetText(row), get(row)) << id;
    }
}

// Only fields with an attribute name are set. The row is then saved under a Grid element and
// loaded into a fresh row, and every such field must read back equal.
TEST(RowFieldTable, EveryDocumentFieldReadsBackAsWritten) {
    CPalData row;
    for (const CRowField& field : CRowFieldTable::Fields())
        if (field.pszXmlName)
            SetWithSetter(field, row);
    COXParserElement parent("Grid");
    ASSERT_TRUE(row.SaveToXml(&parent));
    // SaveToXml puts the row's element under the parent given, so the only row saved is child 0.
    auto* e = static_cast<COXParserElement*>(parent.GetChild(0));
    CPalData back;
    // The symbol is the element's key: the reader is handed it.
    back.LoadFromXml(row.GetSymbol(), e);
    for (const CRowField& field : CRowFieldTable::Fields()) {
        if (!field.pszXmlName)
            continue;
        // Each named field must appear as an attribute of the saved element, not only read back by
        // default.
        EXPECT_NE(e->FindAttribute(field.pszXmlName, false), nullptr) << field.pszXmlName;
        if (field.kind == ERowFieldKind::Text)
            EXPECT_EQ(field.pfnGetText(back), field.pfnGetText(row)) << field.pszXmlName;
        else
            EXPECT_EQ(field.pfnGetNumber(back), field.pfnGetNumber(row)) << field.pszXmlName;
    }
    // And the same text again.
    COXParserElement again("Grid");
    // Saving the loaded row again must give the same attributes, with the same names and values in
    // the same order, so a load followed by a save leaves the document unchanged.
    back.SaveToXml(&again);
    const auto* e2 = static_cast<const COXParserElement*>(again.GetChild(0));
    ASSERT_EQ(e2->GetAttributeCount(), e->GetAttributeCount());
    for (int i = 0; i < e->GetAttributeCount(); ++i) {
        EXPECT_EQ(std::string(e2->GetAttribute(i)->GetName()), e->GetAttribute(i)->GetName());
        EXPECT_STREQ(e2->GetAttribute(i)->GetStringValue(), e->GetAttribute(i)->GetStringValue());
    }
}

TEST(RowFieldTable, ATypedTextIsReadAndHeldToItsFieldsRange) {
    constexpr auto kBelowZero = ERefusedEdit::BelowZero;
    constexpr auto kTooLarge = ERefusedEdit::TooLarge;
    constexpr auto kNotANumber = ERefusedEdit::NotANumber;
    constexpr auto kNotADate = ERefusedEdit::NotADate;
    const double march5 = 39146; // 05-Mar-07
    // ReadTypedText returns whether the text is accepted, writes the value only then, and
    // otherwise names a reason. In the cases, blank text reads as zero and a bracketed number is
    // negative. 3.4e38 fits under FLT_MAX for the float quantity while 3.5e38 does not. -1e39 is
    // refused as BelowZero, so the sign is judged before the size. A price is a double, so 1e39
    // fits and only 1e999 fails. An empty date reads as zero.
    struct Case {
        int id;
        const char* text;
        bool accepted;
        double value; // what the setter is handed, when accepted
        ERefusedEdit why;
    } cases[] = {
        {FID_BUY_QTY, "150", true, 150, {}},
        {FID_BUY_QTY, " ", true, 0, {}},
        {FID_BUY_QTY, "3.4e38", true, 3.4e38, {}}, // the largest float still goes in
        {FID_BUY_QTY, "-5", false, 0, kBelowZero},
        {FID_BUY_QTY, "(5)", false, 0, kBelowZero},
        {FID_BUY_QTY, "3.5e38", false, 0, kTooLarge}, // beyond a float: refused, not narrowed
        {FID_BUY_QTY, "1e39", false, 0, kTooLarge},
        {FID_BUY_QTY, "-1e39", false, 0, kBelowZero},
        {FID_PURCHASE_PRICE, "0", true, 0, {}},
        {FID_PURCHASE_PRICE, "1,234.5", true, 1234.5, {}},
        {FID_PURCHASE_PRICE, "1e39", true, 1e39, {}}, // a double holds it
        {FID_PURCHASE_PRICE, "-53", false, 0, kBelowZero},
        {FID_PURCHASE_PRICE, "(53.00)", false, 0, kBelowZero},
        {FID_PURCHASE_PRICE, "abc", false, 0, kNotANumber},
        {FID_PURCHASE_PRICE, "1e999", false, 0, kNotANumber},
        {FID_BUY_FEES, "9.95", true, 9.95, {}},
        {FID_BUY_FEES, "-0.01", false, 0, kBelowZero},
        {FID_SELL_PRICE, "22.4", true, 22.4, {}},
        {FID_SELL_PRICE, "-22.4", false, 0, kBelowZero},
        {FID_SELL_FEES, "-9.95", false, 0, kBelowZero},
        // Signed by nature: alerts and the custom value take any number.
        {FID_ALERT_LOW, "-1", true, -1, {}},
        {FID_ALERT_TS_PCT, "-5", true, -5, {}},
        {FID_CUSTOM_VALUE1, "-7", true, -7, {}},
        {FID_PURCHASE_DATE, "05-Mar-07", true, march5, {}},
        {FID_PURCHASE_DATE, "", true, 0, {}},
        {FID_SELL_DATE, "31-Feb-07", false, 0, kNotADate},
        {FID_SYMBOL, "ACME", false, 0, kNotANumber}, // a text field reads no typed number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " \"" + c.text + "\"");
        const CRowField* field = CRowFieldTable::Find(c.id);
        ASSERT_NE(field, nullptr);
        // The value starts at a number no case produces, so any write by a refused text shows.
        double value = -12345;
        // Another reason than the one expected, so that a reason not given shows.
        ERefusedEdit why = c.why == kTooLarge ? kBelowZero : kTooLarge;
        EXPECT_EQ(field->ReadTypedText(c.text, &value, &why), c.accepted);
        if (c.accepted) {
            // A small difference in the last bits is allowed, so a parse that rounds "9.95"
            // differently from the literal still passes.
            EXPECT_DOUBLE_EQ(value, c.value);
        } else {
            EXPECT_EQ(value, -12345) << "a refused text leaves the value alone";
            EXPECT_EQ(why, c.why);
        }
    }
}

// AcceptsTypedNumber applies the same range to a number already read. The reason pointer is
// optional, as the first two calls show.
TEST(RowFieldTable, ARangeHoldsTypedNumbersOnlyNotTheDocument) {
    // The range check alone, as the Fields pane asks it of a number it read itself.
    const CRowField* quantity = CRowFieldTable::Find(FID_BUY_QTY);
    ERefusedEdit why{};
    EXPECT_TRUE(quantity->AcceptsTypedNumber(0));
    EXPECT_TRUE(quantity->AcceptsTypedNumber(FLT_MAX));
    // The next double above FLT_MAX is the smallest quantity that no longer fits a float, so the
    // bound sits exactly at FLT_MAX.
    EXPECT_FALSE(quantity->AcceptsTypedNumber(std::nextafter(double(FLT_MAX), DBL_MAX), &why));
    EXPECT_EQ(why, ERefusedEdit::TooLarge);
    EXPECT_FALSE(quantity->AcceptsTypedNumber(-0.5, &why));
    EXPECT_EQ(why, ERefusedEdit::BelowZero);
    // NaN is refused as NotANumber rather than slipping past both range comparisons.
    EXPECT_FALSE(quantity->AcceptsTypedNumber(std::nan(""), &why));
    EXPECT_EQ(why, ERefusedEdit::NotANumber);

    // A document's negative price, fees and quantity are read unchanged.
    COXParserElement grid("Grid");
    // The range is not applied when a document is loaded: negative quantity, prices and fees in
    // the attributes must come back as written.
    COXParserElement* data = grid.AddElement("Data");
    for (const auto& [name, value] : {std::pair{"Quantity", "-5"},
                                      {"Price", "-53"},
                                      {"Fees", "-1.5"},
                                      {"SellPrice", "-2"},
                                      {"SellFees", "-0.25"}})
        data->AddAttribute(name, value);
    CPalData row;
    row.LoadFromXml("ACME", data);
    EXPECT_EQ(row.GetQuantity(), -5.0f);
    EXPECT_EQ(row.GetPrice(), -53.0);
    EXPECT_EQ(row.GetFees(), -1.5);
    EXPECT_EQ(row.GetSellPrice(), -2.0);
    EXPECT_EQ(row.GetSellFees(), -0.25);
}

// IsEditable must hold exactly for the listed fields and IsTyped exactly for those marked typed.
// The input is PickList exactly when a pick list is named.
TEST(RowFieldTable, EachFieldSaysHowItIsEditedAndItsPickList) {
    constexpr auto kNone = ERowFieldPickList::None;
    struct Case {
        int id;
        bool typed;                 // a typed text goes in
        ERowFieldPickList pickList; // or the value is chosen from this list
    } const cases[] = {
        {FID_SYMBOL, true, kNone},
        {FID_SOURCE, false, ERowFieldPickList::QuoteSources},
        {FID_BUY_QTY, true, kNone},
        {FID_PURCHASE_PRICE, true, kNone},
        {FID_BUY_FEES, true, kNone},
        {FID_PURCHASE_DATE, true, kNone},
        {FID_SELL_PRICE, true, kNone},
        {FID_SELL_FEES, true, kNone},
        {FID_SELL_DATE, true, kNone},
        {FID_ALERT_HIGH, true, kNone},
        {FID_ALERT_LOW, true, kNone},
        {FID_ALERT_TS_PCT, true, kNone},
        {FID_HIST_SYMBOL, true, kNone},
        {FID_HIST_SOURCE, false, ERowFieldPickList::HistoricSources},
        {FID_CUSTOM_TEXT1, true, kNone},
        {FID_CUSTOM_VALUE1, true, kNone},
        {FID_LONG_SHORT, false, ERowFieldPickList::LongShort},
    };
    for (const CRowField& field : CRowFieldTable::Fields()) {
        SCOPED_TRACE(field.nId);
        // The cases are searched one by one; a field found in none is expected to be neither
        // editable nor typed, with no pick list.
        const Case* c = nullptr;
        for (const Case& each : cases)
            if (each.id == field.nId)
                c = &each;
        // A field not listed is worked out or given by the engine.
        const bool typed = c && c->typed;
        const ERowFieldPickList pickList = c ? c->pickList : kNone;
        EXPECT_EQ(field.IsEditable(), c != nullptr);
        EXPECT_EQ(field.IsTyped(), typed);
        EXPECT_EQ(field.pickList, pickList);
        EXPECT_EQ(field.input == ERowFieldInput::PickList, pickList != kNone);
        // A chosen value is never read from typed text.
        if (pickList != kNone) {
            // Even a text that parses cleanly as a number is refused for a pick-list field, and
            // the value is left alone; the reason pointer is left out here.
            double value = -1;
            EXPECT_FALSE(field.ReadTypedText("1", &value));
            EXPECT_EQ(value, -1);
        }
    }
    // Every listed id must still be in the table, so removing a listed field fails here.
    for (const Case& c : cases)
        EXPECT_NE(CRowFieldTable::Find(c.id), nullptr) << c.id;
}

// Each historic field names its kind of history, the engine id its answer arrives under, and a
// pointer to the CPalData member that stores it. Every other field has none of the three.
TEST(RowFieldTable, EachHistoricValueIsAnsweredUnderItsEngineIdIntoItsOwnMember) {
    constexpr auto kHolding = ERowFieldHistory::HoldingPeriod;
    struct Case {
        int id;
        ERowFieldHistory history;
        int engineId;
        double CPalData::*member; // where the fetch stores the answer
    } const cases[] = {
        {FID_DAY_LAST_CLOSE, ERowFieldHistory::LastSession, FID_DAY_LAST_CLOSE,
         &CPalData::m_dLastClose},
        // The row's highest and lowest close are the daily history's, under its ids.
        {FID_HIGHEST_CLOSE, kHolding, FID_DAY_HIGHEST_CLOSE, &CPalData::m_dHighestClose},
        {FID_LOWEST_CLOSE, kHolding, FID_DAY_LOWEST_CLOSE, &CPalData::m_dLowestClose},
        {FID_DAY_HIGHEST_HIGH, kHolding, FID_DAY_HIGHEST_HIGH, &CPalData::m_dHighestHigh},
        {FID_DAY_LOWEST_LOW, kHolding, FID_DAY_LOWEST_LOW, &CPalData::m_dLowestLow},
        {FID_DAY_HIGHEST_HIGH_DATE, kHolding, FID_DAY_HIGHEST_HIGH_DATE,
         &CPalData::m_dHighestHighDate},
        {FID_DAY_LOWEST_LOW_DATE, kHolding, FID_DAY_LOWEST_LOW_DATE, &CPalData::m_dLowestLowDate},
        {FID_DAY_HIGHEST_CLOSE_DATE, kHolding, FID_DAY_HIGHEST_CLOSE_DATE,
         &CPalData::m_dHighestCloseDate},
        {FID_DAY_LOWEST_CLOSE_DATE, kHolding, FID_DAY_LOWEST_CLOSE_DATE,
         &CPalData::m_dLowestCloseDate},
        {FID_DAY_HIGHEST_VOLUME, kHolding, FID_DAY_HIGHEST_VOLUME, &CPalData::m_dHighestVolume},
        {FID_DAY_LOWEST_VOLUME, kHolding, FID_DAY_LOWEST_VOLUME, &CPalData::m_dLowestVolume},
        {FID_DAY_HIGHEST_VOLUME_DATE, kHolding, FID_DAY_HIGHEST_VOLUME_DATE,
         &CPalData::m_dHighestVolumeDate},
        {FID_DAY_LOWEST_VOLUME_DATE, kHolding, FID_DAY_LOWEST_VOLUME_DATE,
         &CPalData::m_dLowestVolumeDate},
    };
    // Engine ids must be unique, so no two fields compete for the same answer.
    std::set<int> engineIds;
    for (const CRowField& field : CRowFieldTable::Fields()) {
        SCOPED_TRACE(field.nId);
        const Case* c = nullptr;
        for (const Case& each : cases)
            if (each.id == field.nId)
                c = &each;
        if (!c) {
            EXPECT_EQ(field.history, ERowFieldHistory::None);
            EXPECT_EQ(field.nEngineId, 0);
            EXPECT_EQ(field.pAnswer, nullptr);
            continue;
        }
        EXPECT_EQ(field.history, c->history);
        EXPECT_EQ(field.nEngineId, c->engineId);
        EXPECT_TRUE(engineIds.insert(field.nEngineId).second) << "two fields, one answer";
        // Stored as it comes, into the member the row reads, and shown from there.
        EXPECT_EQ(field.pAnswer, c->member);
        CPalData row;
        // Writing through the member pointer and reading through the field's getter shows that the
        // getter reads that very member unchanged.
        row.*(field.pAnswer) = -1234.5;
        EXPECT_EQ(field.pfnGetNumber(row), -1234.5);
        EXPECT_FALSE(field.IsEditable());
    }
    // Each matched field adds one unique engine id, so the count equals the cases only if every
    // case matched a field in the table.
    EXPECT_EQ(engineIds.size(), std::size(cases));
}

// The test shows that [/034] in a symbol attribute reads back as a double quote, both by
// ReadSymbol and by LoadFromXml for the custom text. The source attribute keeps it as written.
TEST(RowFieldTable, ASymbolIsReadFromItsElementWithItsQuotesBack) {
    COXParserElement grid("Grid");
    COXParserElement* data = grid.AddElement("Data");
    data->AddAttribute("symbol", "A[/034]B[/034][/034]");
    EXPECT_EQ(CPalData::ReadSymbol(data), "A\"B\"\"");
    // Other texts the document keeps with marks read the same way; a source does not.
    data->AddAttribute("CustomText1", "say [/034]hi[/034]");
    data->AddAttribute("Source", "X[/034]");
    CPalData row;
    row.LoadFromXml(CPalData::ReadSymbol(data), data);
    EXPECT_EQ(row.GetSymbol(), "A\"B\"\"");
    EXPECT_EQ(row.GetCustomText1(), "say \"hi\"");
    EXPECT_EQ(row.GetSource(), "X[/034]");
    // No symbol, no element: no key.
    EXPECT_EQ(CPalData::ReadSymbol(grid.AddElement("Data")), "");
    EXPECT_EQ(CPalData::ReadSymbol(nullptr), "");
    EXPECT_EQ(CPalData::ReadAttribute("Symbol", nullptr), "");
}
