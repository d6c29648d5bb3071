// The typed property cells: formatting by format type, drawing, UpdateNumber, and the
// write-back of a finished pane edit into the row the pane shows.
#include "display/kwProp.h"
#include "display/FieldsPropList.h"
#include "platform/win/MsgQueue.h"
#include "portfolio/PalData.h"
#include "portfolio/PortfolioMessages.h"
#include "quotes/FieldCatalog.h"
#include "support/FieldsPaneFixture.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using testsupport::FieldsPaneFixture;

namespace {

// R8 and Text build VARIANTs. Callers that build a text VARIANT clear it with VariantClear once
// the properties are constructed.
VARIANT R8(double d) {
    return MakeDoubleVariant(d);
}

VARIANT Text(const std::string& s) {
    return MakeTextVariant(s);
}

// Builds an ownerless property of the given format type and returns the text it displays.
std::string Format(double value, int type) {
    CkwProp prop("x", R8(value), type, nullptr);
    return prop.FormatProperty();
}

} // namespace

// The cases show thousands separators, a trailing space on non-negative values and parentheses on
// negatives. Types 0, 1, 2, 3 and 7 give 0, 1, 2, 3 and 5 decimals, so 0.4 at type 0 shows "0".
// Negative zero shows as plain zero. NaN, both infinities and types 8, 9, -1 and 12 all give an
// empty text.
TEST(KwPropFormat, NumbersByFormatType) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int type;
        double value;
        const char* text;
    } cases[] = {
        {3, 1234567.891, "1,234,567.891 "},
        {0, -1234, "(1,234)"},
        {0, -123456, "(123,456)"},
        {0, -123, "(123)"},
        {0, 100, "100 "},
        {0, 1000, "1,000 "},
        {0, 999999, "999,999 "},
        {0, 1234567890, "1,234,567,890 "},
        {0, 0.4, "0 "},
        {1, 12345.67, "12,345.7 "},
        {2, -123.45, "(123.45)"},
        {2, -1234.5, "(1,234.50)"},
        {2, 0, "0.00 "},
        {2, -0.0, "0.00 "},
        {3, -0.0, "0.000 "},
        {2, 1234.5, "1,234.50 "},
        {2, -0.5, "(0.50)"},
        {3, -1000000, "(1,000,000.000)"},
        {7, 12345.12345, "12,345.12345 "},
        {7, 0.000012, "0.00001 "},
        {2, nan, ""},
        {2, HUGE_VAL, ""},
        {0, -HUGE_VAL, ""},
        {8, 5, ""},
        {9, 5, ""},
        {-1, 5, ""},
        {12, 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, c.type), c.text) << "type " << c.type << " value " << c.value;
}

TEST(KwPropFormat, DatesAndTimesShowBlankForZero) {
    // 2007-03-05 15:30:00
    const double when = COleDateTime(2007, 3, 5, 15, 30, 0).m_dt;
    EXPECT_EQ(Format(when, FIELDTYPE_DATE), "05-Mar-07");
    EXPECT_EQ(Format(when, FIELDTYPE_TIME), "03:30:00 PM") << "12-hour clock with its AM/PM";
    EXPECT_EQ(Format(when, FIELDTYPE_DATETIME), "03:30:00 PM  05-Mar-07");
    EXPECT_EQ(Format(COleDateTime(2007, 3, 5, 9, 5, 7).m_dt, FIELDTYPE_TIME), "09:05:07 AM");
    // The date form has a two-digit year, as "01-Jan-01" shows for this value.
    EXPECT_EQ(Format(367.0, FIELDTYPE_DATE), "01-Jan-01");
    // A zero value means no date and shows blank in all three date types; NaN is blank as well.
    for (int type : {FIELDTYPE_DATE, FIELDTYPE_TIME, FIELDTYPE_DATETIME})
        EXPECT_EQ(Format(0.0, type), "") << type;
    EXPECT_EQ(Format(std::nan(""), FIELDTYPE_DATE), "");
}

TEST(KwPropFormat, TextsAreTheKitsOwnAndOtherVariantsConvert) {
    VARIANT v = Text("Acme Corp");
    CkwProp text("Name", v, FIELDTYPE_TEXT, nullptr);
    CkwProp left("Name", v, KWPROP_FORMAT_TEXT_LEFT, nullptr);
    VariantClear(&v);
    EXPECT_EQ(text.FormatProperty(), "Acme Corp");
    EXPECT_EQ(left.FormatProperty(), "Acme Corp");
    // A number given as text to a number format is read as a number.
    VARIANT n = Text("1234.5");
    // A percent field formats the parsed number with two decimals, the same as type 2.
    CkwProp number("x", n, FIELDTYPE_PERCENT, nullptr);
    VariantClear(&n);
    EXPECT_EQ(number.FormatProperty(), "1,234.50 ");
    // A VT_I4 value converts too; -42 at integer format becomes "(42)".
    VARIANT i;
    VariantInit(&i);
    i.vt = VT_I4;
    i.lVal = -42;
    CkwProp integer("x", i, FIELDTYPE_INTEGER, nullptr);
    EXPECT_EQ(integer.FormatProperty(), "(42)");
}

// The field constructor takes its name from the catalog's long name, along with the field id, data
// type and editable flag. The name/value/type constructor leaves the field id at -1 and editing
// off.
TEST(KwPropFormat, FieldConstructorTakesNameTypeIdAndEditableFlag) {
    CFieldCatalog catalog;
    const CFieldDef* qty = catalog.Find(1004);
    const CFieldDef* last = catalog.Find(100);
    ASSERT_TRUE(qty && last);
    CkwProp a(*qty, R8(1500), nullptr);
    EXPECT_EQ(a.GetName(), qty->GetLongName());
    EXPECT_EQ(a.GetFieldId(), 1004);
    EXPECT_EQ(a.GetFormatType(), qty->GetDataType());
    EXPECT_EQ(a.IsAllowEdit(), qty->IsEditable());
    EXPECT_FALSE(a.IsEditing());
    CkwProp b(*last, R8(1), nullptr);
    EXPECT_EQ(b.IsAllowEdit(), last->IsEditable());
    CkwProp c("Value", R8(1), 2, nullptr);
    EXPECT_EQ(c.GetFieldId(), -1);
    EXPECT_FALSE(c.IsAllowEdit());
}

TEST(KwPropDraw, RightAlignedInsideThreePixelsWithTheTruncationFlag) {
    struct Case {
        int type;
        double value;
        int width;
        UINT align;
        bool truncated;
    } cases[] = {
        {2, 12.5, 200, DT_RIGHT, false},
        {2, 123456789.0, 40, DT_RIGHT, true},
        {KWPROP_FORMAT_TEXT_LEFT, 0, 200, 0, false},
        {FIELDTYPE_TEXT, 0, 200, DT_RIGHT, false},
    };
    for (const Case& c : cases) {
        // Types at or above FIELDTYPE_TEXT get a text value, and the others get a double.
        VARIANT v = c.type >= FIELDTYPE_TEXT ? Text("abc") : R8(c.value);
        CkwProp prop("x", v, c.type, nullptr);
        VariantClear(&v);
        CRasterDC dc(300, 30);
        prop.OnDrawValue(&dc, CRect(10, 0, 10 + c.width, 20));
        ASSERT_EQ(dc.GetTexts().size(), 1u);
        const auto& out = dc.GetTexts()[0];
        EXPECT_EQ(out.text, prop.FormatProperty());
        // With x = 10 and width 200, the text rectangle becomes 13..207 and keeps the full height.
        EXPECT_EQ(out.rect, CRect(13, 0, 10 + c.width - 3, 20)) << "narrowed 3 px left and right";
        // Only the left-aligned text format has neither DT_RIGHT nor DT_CENTER; every other type
        // is right-aligned.
        EXPECT_EQ(out.format & (DT_RIGHT | DT_CENTER), c.align) << c.type;
        EXPECT_EQ(out.format & (DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS),
                  DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        // "123,456,789.00 " cannot fit in the 34 pixels left from width 40, so the flag is set; at
        // width 200 it fits.
        EXPECT_EQ(prop.IsValueTruncated(), c.truncated) << c.type << " " << c.width;
    }
    // The flag follows the latest drawing.
    CkwProp prop("x", R8(123456789.0), 2, nullptr);
    CRasterDC dc(300, 30);
    prop.OnDrawValue(&dc, CRect(0, 0, 40, 20));
    EXPECT_TRUE(prop.IsValueTruncated());
    prop.OnDrawValue(&dc, CRect(0, 0, 280, 20));
    EXPECT_FALSE(prop.IsValueTruncated());
}

TEST(KwPropDraw, InAListOnlyTheValueIsRightAligned) {
    CBCGPPropList list;
    CBCGPWndHost host;
    ASSERT_TRUE(list.Create(WS_CHILD, CRect(0, 0, 200, 200), &host, 2));
    // With the header off, the only texts drawn are the group's and the cell's.
    list.EnableHeaderCtrl(false);
    auto* group = new CBCGPProp("Totals", 0, false);
    group->AddSubItem(new CkwProp("Value", R8(1), 2, nullptr));
    list.AddProperty(group);
    CRasterDC dc(200, 200);
    list.OnDraw(&dc);
    std::vector<std::string> right;
    for (const auto& t : dc.GetTexts())
        if (t.format & DT_RIGHT)
            right.push_back(t.text);
    // Only the cell's value is drawn with DT_RIGHT; the group caption and the cell name are not.
    EXPECT_EQ(right, std::vector<std::string>{"1.00 "});
}

// UpdateNumber returns whether it replaced the value. On a change it stores a VT_R8 and makes the
// list redraw; an equal value changes nothing.
TEST(KwPropUpdate, ReplacesOnlyAChangedNumber) {
    CBCGPPropList list;
    CBCGPWndHost host;
    ASSERT_TRUE(list.Create(WS_CHILD, CRect(0, 0, 200, 200), &host, 2));
    auto* group = new CBCGPProp("g", 0, false);
    auto* prop = new CkwProp("x", R8(12.5), 2, nullptr);
    group->AddSubItem(prop);
    list.AddProperty(group);
    const int redraws = list.GetRedrawCount();
    EXPECT_FALSE(prop->UpdateNumber(12.5));
    EXPECT_EQ(list.GetRedrawCount(), redraws) << "an unchanged value is not redrawn";
    EXPECT_TRUE(prop->UpdateNumber(-3));
    EXPECT_EQ(prop->GetValue().vt, VT_R8);
    EXPECT_EQ(prop->GetValue().dblVal, -3);
    EXPECT_GT(list.GetRedrawCount(), redraws);
    // NaN never equals anything, so it is always replaced.
    EXPECT_TRUE(prop->UpdateNumber(std::nan("")));
    EXPECT_TRUE(prop->UpdateNumber(std::nan("")));
    // After a NaN, zero counts as a change; a second zero is equal and is refused.
    EXPECT_TRUE(prop->UpdateNumber(0));
    EXPECT_FALSE(prop->UpdateNumber(0));
}

// ---- Edits in the Fields pane

namespace {

// The Fields pane fixture shows one row with the symbol ACME. deleted records each row the pane
// asks to delete. SetUp pumps the queue and clears posted, so a test sees only the messages its
// own edits post.
struct PaneEdit : FieldsPaneFixture {
    CPalData row;
    std::vector<CPalData*> deleted;

    void SetUp() override {
        FieldsPaneFixture::SetUp();
        // After a fatal failure in the base SetUp the pane is not usable, so the rest of SetUp is
        // skipped.
        if (HasFatalFailure())
            return;
        pane.SetDeleteRowHandler([this](CPalData* p) { deleted.push_back(p); });
        row.SetSymbol("ACME");
        pane.ShowRow(&row);
        queue.Pump();
        posted.clear();
    }

    // Types a text into the cell and confirms it, as Enter does.
    bool TypeAndConfirm(int id, const std::string& text) {
        CBCGPProp* p = Cell(id);
        // Returns false if the list will not open the edit. Otherwise it returns what
        // EndEditItem(true) reports, which is whether the text was accepted.
        if (!pane.GetPropList().EditItem(p))
            return false;
        EXPECT_TRUE(p->SetEditText(text)) << id;
        return pane.GetPropList().EndEditItem(true);
    }

    // Selects the option whose text matches exactly, then confirms. If no option matches, nothing
    // is selected and the cell keeps its value.
    bool Pick(int id, const std::string& option) {
        CBCGPProp* p = Cell(id);
        if (!pane.GetPropList().EditItem(p))
            return false;
        for (int i = 0; i < p->GetOptionCount(); ++i) {
            if (p->GetOption(i) == option) {
                EXPECT_TRUE(p->SelectOption(i));
            }
        }
        return pane.GetPropList().EndEditItem(true);
    }
};

// Each accepted edit posts exactly these two messages, row-edited first and data-ready second.
const std::vector<UINT> kNotices{WM_PFOLIO_ROWEDITED, WM_PFOLIO_DATAREADY};

} // namespace

TEST_F(PaneEdit, EachEditableMemberIsWrittenAndBothNoticesPosted) {
    struct Case {
        int id;
        const char* text;
        // check reads back the row member that the field id is meant to write; grouped texts such
        // as "1,250.75" are accepted.
        std::function<bool(const CPalData&)> check;
    } cases[] = {
        {1020, "9.5", [](const CPalData& r) { return r.GetAlertLow() == 9.5; }},
        {1019, "1,250.75", [](const CPalData& r) { return r.GetAlertHigh() == 1250.75; }},
        {1021, "12", [](const CPalData& r) { return r.GetAlertTrailingStop() == 12; }},
        {1003, "81.25", [](const CPalData& r) { return r.GetPrice() == 81.25; }},
        {1005, "4.5", [](const CPalData& r) { return r.GetFees() == 4.5; }},
        {1018, "3", [](const CPalData& r) { return r.GetSellFees() == 3; }},
        {1011, "99.125", [](const CPalData& r) { return r.GetSellPrice() == 99.125; }},
        {1004, "1,500.5", [](const CPalData& r) { return r.GetQuantity() == 1500.5f; }},
        {1025, "-7", [](const CPalData& r) { return r.GetCustomValue1() == -7; }},
        {1000, "BLUE", [](const CPalData& r) { return r.GetSymbol() == "BLUE"; }},
        {1024, "my note", [](const CPalData& r) { return r.GetCustomText1() == "my note"; }},
        {1022, "ACME.OLD", [](const CPalData& r) { return r.GetHistoricSymbol() == "ACME.OLD"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(TypeAndConfirm(c.id, c.text));
        EXPECT_TRUE(c.check(row)) << c.text;
        // Each pass expects only this edit's two notices, so the loop relies on Posted() returning
        // only what arrived since it was last read.
        EXPECT_EQ(Posted(), kNotices);
        // A confirmed edit closes the cell's editing state.
        EXPECT_FALSE(dynamic_cast<CTotalsProp*>(Cell(c.id))->IsEditing());
    }
    EXPECT_TRUE(deleted.empty());
}

TEST_F(PaneEdit, PickListsWriteTheChosenName) {
    ASSERT_TRUE(Pick(1001, "MSN"));
    EXPECT_EQ(row.GetSource(), "MSN");
    EXPECT_EQ(Posted(), kNotices);
    ASSERT_TRUE(Pick(1023, "YAHOO"));
    EXPECT_EQ(row.GetHistoricSource(), "YAHOO");
    EXPECT_EQ(Posted(), kNotices);
    // Choosing "Short" or "Long" in field 1027 sets or clears IsShort.
    ASSERT_TRUE(Pick(1027, "Short"));
    EXPECT_TRUE(row.IsShort());
    ASSERT_TRUE(Pick(1027, "Long"));
    EXPECT_FALSE(row.IsShort());
    // Only the exact word counts as short.
    auto* side = dynamic_cast<CTotalsProp*>(Cell(1027));
    // Lowercase, uppercase, trailing-space and empty texts all leave the row long.
    for (const char* text : {"short", "SHORT", "Short ", ""}) {
        ASSERT_TRUE(pane.GetPropList().EditItem(side));
        VARIANT v = Text(text);
        side->SetValue(v);
        VariantClear(&v);
        // The value changed under the open edit; ending it writes what it holds.
        ASSERT_TRUE(pane.GetPropList().EndEditItem(true));
        EXPECT_FALSE(row.IsShort()) << text;
    }
    // Typing cannot change a pick list.
    ASSERT_TRUE(pane.GetPropList().EditItem(side));
    EXPECT_FALSE(side->SetEditText("Short"));
    // Ending with false drops the edit without writing.
    pane.GetPropList().EndEditItem(false);
}

TEST_F(PaneEdit, DatesAreWrittenAndNoDateBecomesZero) {
    auto* date = dynamic_cast<CTotalsPropDate*>(Cell(1002));
    ASSERT_NE(date, nullptr);
    ASSERT_TRUE(pane.GetPropList().EditItem(date));
    EXPECT_TRUE(date->IsEditing());
    EXPECT_EQ(date->GetEditText(), "") << "no date starts blank";
    ASSERT_TRUE(date->SetEditDate(COleDateTime(2007, 3, 5, 0, 0, 0)));
    ASSERT_TRUE(pane.GetPropList().EndEditItem(true));
    EXPECT_EQ(row.GetDate(), COleDateTime(2007, 3, 5, 0, 0, 0).m_dt);
    EXPECT_EQ(Posted(), kNotices);
    EXPECT_FALSE(date->IsEditing());

    // 1 January 1901 stands for no date.
    ASSERT_TRUE(pane.GetPropList().EditItem(date));
    // A four-digit year is accepted too, and this particular day is written as zero.
    ASSERT_TRUE(date->SetEditText("01-Jan-1901"));
    ASSERT_TRUE(pane.GetPropList().EndEditItem(true));
    EXPECT_EQ(row.GetDate(), 0.0);

    auto* sell = dynamic_cast<CTotalsPropDate*>(Cell(1010));
    ASSERT_TRUE(pane.GetPropList().EditItem(sell));
    // The two-digit form "05-Mar-07" is read as the year 2007.
    ASSERT_TRUE(sell->SetEditText("05-Mar-07"));
    ASSERT_TRUE(pane.GetPropList().EndEditItem(true));
    EXPECT_EQ(row.GetSellDate(), COleDateTime(2007, 3, 5, 0, 0, 0).m_dt);
    // Emptied: no date.
    ASSERT_TRUE(pane.GetPropList().EditItem(sell));
    // An emptied text writes zero, meaning no date.
    ASSERT_TRUE(sell->SetEditText(""));
    ASSERT_TRUE(pane.GetPropList().EndEditItem(true));
    EXPECT_EQ(row.GetSellDate(), 0.0);
    // Three accepted edits since the last read of Posted(), so six messages in pairs.
    EXPECT_EQ(Posted(),
              (std::vector<UINT>{WM_PFOLIO_ROWEDITED, WM_PFOLIO_DATAREADY, WM_PFOLIO_ROWEDITED,
                                 WM_PFOLIO_DATAREADY, WM_PFOLIO_ROWEDITED, WM_PFOLIO_DATAREADY}));
}

// The displayed date has a two-digit year, as "05-Mar-07" shows. Yet 1925 and 2045 keep their
// century, both after SetEditDate and after an edit that is opened and confirmed untouched.
TEST_F(PaneEdit, ACalendarPickKeepsItsCenturyWhateverTheShortForm) {
    auto* date = dynamic_cast<CTotalsPropDate*>(Cell(1002));
    for (const COleDateTime& day :
         {COleDateTime(1925, 6, 1, 0, 0, 0), COleDateTime(2045, 3, 5, 0, 0, 0),
          COleDateTime(1999, 12, 31, 0, 0, 0)}) {
        ASSERT_TRUE(pane.GetPropList().EditItem(date));
        ASSERT_TRUE(date->SetEditDate(day));
        ASSERT_TRUE(pane.GetPropList().EndEditItem(true));
        EXPECT_EQ(row.GetDate(), day.m_dt) << day.Format("%d-%b-%Y");
        // And an edit that is only opened and confirmed leaves it as it is.
        pane.ShowRow(&row);
        ASSERT_TRUE(pane.GetPropList().EditItem(date));
        ASSERT_TRUE(pane.GetPropList().EndEditItem(true));
        EXPECT_EQ(row.GetDate(), day.m_dt);
    }
}

TEST_F(PaneEdit, ARefusedTextKeepsTheEditOpenAndWritesNothing) {
    row.SetQuantity(10);
    pane.ShowRow(&row);
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {1004, "abc"},   {1004, "1e39"}, // beyond a float: refused, not narrowed
        {1004, "-1e39"}, {1003, "12,34"}, {1002, "not a date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CBCGPProp* p = Cell(c.id);
        ASSERT_TRUE(pane.GetPropList().EditItem(p));
        ASSERT_TRUE(p->SetEditText(c.text));
        // A refused text makes EndEditItem(true) return false, and the cell stays the edited item.
        EXPECT_FALSE(pane.GetPropList().EndEditItem(true));
        EXPECT_EQ(pane.GetPropList().GetEditedItem(), p) << "the edit goes on";
        EXPECT_TRUE(p->IsInPlaceEditing());
        // Number and text cells are CTotalsProp and date cells are CTotalsPropDate; either kind
        // must still report that it is editing.
        if (auto* k = dynamic_cast<CTotalsProp*>(p)) {
            EXPECT_TRUE(k->IsEditing());
        } else {
            EXPECT_TRUE(dynamic_cast<CTotalsPropDate*>(p)->IsEditing());
        }
        EXPECT_TRUE(Posted().empty());
        // The edit is dropped before the next case opens another one.
        pane.GetPropList().EndEditItem(false);
    }
    EXPECT_EQ(row.GetQuantity(), 10.0f);
    EXPECT_EQ(row.GetPrice(), 0.0);
    EXPECT_EQ(row.GetDate(), 0.0);
    // The cell still shows the row's 10 after the refused attempts.
    EXPECT_EQ(BCGPVariantToDouble(Cell(1004)->GetValue()), 10.0) << "the value shown stays";
    // The largest float still goes in.
    ASSERT_TRUE(TypeAndConfirm(1004, "3.4e38"));
    // 3.4e38 is just under the largest float, about 3.40282e38, so it is stored without being
    // refused.
    EXPECT_EQ(row.GetQuantity(), 3.4e38f);
}

TEST_F(PaneEdit, ANumberOutsideItsFieldsRangeIsRefusedWithTheReasonTheGridGives) {
    std::vector<std::string> said;
    // The handler receives a reason for a refused edit and an empty string for an accepted one.
    pane.SetRefusalHandler([&](const std::string& why) { said.push_back(why); });
    row.SetQuantity(10);
    row.SetPrice(12);
    row.SetFees(1);
    row.SetSellPrice(20);
    row.SetSellFees(2);
    pane.ShowRow(&row);
    // Snapshots five non-negative members so a refusal can be shown to write nothing.
    const auto values = [this] {
        return std::vector<double>{row.GetQuantity(), row.GetPrice(), row.GetFees(),
                                   row.GetSellPrice(), row.GetSellFees()};
    };
    constexpr bool kTaken = true;
    // Price, fees, sell price, sell fees and quantity refuse negatives, including the parentheses
    // form "(53.00)". Quantity also refuses anything beyond a float (3.5e38 and above). Fields
    // 1020 and 1025 take negatives.
    struct Case {
        int id;
        const char* text;
        bool taken;
        ERefusedEdit why; // when refused
    } cases[] = {
        {1003, "-53", false, ERefusedEdit::BelowZero},
        {1003, "(53.00)", false, ERefusedEdit::BelowZero},
        {1005, "-1", false, ERefusedEdit::BelowZero},
        {1011, "-20", false, ERefusedEdit::BelowZero},
        {1018, "-0.01", false, ERefusedEdit::BelowZero},
        {1004, "-5", false, ERefusedEdit::BelowZero},
        {1004, "3.5e38", false, ERefusedEdit::TooLarge},
        {1004, "1e39", false, ERefusedEdit::TooLarge},
        {1003, "abc", false, ERefusedEdit::NotANumber},
        // Zero and up, and the signed fields' negatives, are taken.
        {1003, "0", kTaken, {}},
        {1018, "0", kTaken, {}},
        {1004, "3.4e38", kTaken, {}},
        {1020, "-1", kTaken, {}},
        {1025, "-7", kTaken, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        CBCGPProp* p = Cell(c.id);
        const std::vector<double> old = values();
        ASSERT_TRUE(pane.GetPropList().EditItem(p));
        ASSERT_TRUE(p->SetEditText(c.text));
        EXPECT_EQ(pane.GetPropList().EndEditItem(true), c.taken);
        // The handler is called on every confirmed edit, accepted or not.
        ASSERT_FALSE(said.empty());
        if (c.taken) {
            EXPECT_EQ(said.back(), "") << "an accepted edit clears the line";
            EXPECT_EQ(Posted(), kNotices);
            continue;
        }
        // The expected reason is built from the cell's name, the typed text and the refusal kind.
        EXPECT_EQ(said.back(), DescribeRefusedEdit(p->GetName(), c.text, c.why));
        EXPECT_EQ(pane.GetPropList().GetEditedItem(), p) << "the edit goes on";
        pane.GetPropList().EndEditItem(false);
        EXPECT_EQ(values(), old) << "nothing written";
        EXPECT_TRUE(Posted().empty());
    }
}

// An emptied symbol passes the shown row to the delete handler instead of writing the empty text,
// and both notices are still posted.
TEST_F(PaneEdit, EmptiedSymbolDeletesTheRowShownAndPostsBoth) {
    ASSERT_TRUE(TypeAndConfirm(1000, ""));
    EXPECT_EQ(deleted, std::vector<CPalData*>{&row});
    EXPECT_EQ(row.GetSymbol(), "ACME") << "the row is deleted, not renamed";
    EXPECT_EQ(Posted(), kNotices);
    EXPECT_FALSE(dynamic_cast<CTotalsProp*>(Cell(1000))->IsEditing());
}

// With no row shown, EditItem, the cell's PushChar and the list's OnChar all refuse, and nothing
// is posted.
TEST_F(PaneEdit, WithoutARowEditsAndKeysAreRefused) {
    pane.ShowRow(nullptr);
    for (int id : {1000, 1004, 1001, 1002}) {
        CBCGPProp* p = Cell(id);
        EXPECT_FALSE(pane.GetPropList().EditItem(p)) << id;
        EXPECT_FALSE(p->PushChar('1')) << id;
    }
    EXPECT_FALSE(pane.GetPropList().OnChar('7'));
    EXPECT_TRUE(Posted().empty());
}

// The first five ids are read-only and will not open. The pick lists report IsAllowEdit false yet
// still open, because they change by choosing, not by typing.
TEST_F(PaneEdit, ReadOnlyCellsRefuseAndPickListsOpen) {
    for (int id : {1006, 1007, 100, 112, 135}) {
        EXPECT_FALSE(Cell(id)->IsAllowEdit()) << id;
        EXPECT_FALSE(pane.GetPropList().EditItem(Cell(id))) << id;
    }
    for (int id : {1001, 1023, 1027}) {
        EXPECT_FALSE(Cell(id)->IsAllowEdit()) << id;
        EXPECT_TRUE(pane.GetPropList().EditItem(Cell(id))) << id;
        pane.GetPropList().EndEditItem(false);
    }
    EXPECT_TRUE(Posted().empty()) << "dropped edits post nothing";
}

// A CTotalsProp built with a null owner, outside the Fields pane.
TEST(TotalsPropEdit, ACellWithoutAnOwnerWritesAndPostsNothing) {
    CBCGPPropList list;
    CBCGPWndHost host;
    ASSERT_TRUE(list.Create(WS_CHILD, CRect(0, 0, 200, 200), &host, 2));
    auto* group = new CBCGPProp("g", 0, false);
    auto* cell = new CTotalsProp("Value", R8(5), 2, nullptr);
    group->AddSubItem(cell);
    list.AddProperty(group);
    EXPECT_FALSE(cell->IsAllowEdit());
    // The kit opens it (no owner: the kit alone decides), but typing is off.
    if (list.EditItem(cell)) {
        EXPECT_FALSE(cell->SetEditText("9"));
        // Confirming succeeds, and the value stays at 5 because no text was taken.
        EXPECT_TRUE(list.EndEditItem(true));
    }
    EXPECT_FALSE(cell->IsEditing());
    EXPECT_EQ(cell->GetValue().dblVal, 5);
}
