// Lines of the property list on their own: values by type, the kit's texts, and the edit
// cycle (start, typing, end, refusal, dropping).
#include "support/DockKitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace testsupport;

namespace {

// One parser case: the text, whether it is accepted and the value it must give.
struct NumberCase {
    const char* text;
    bool ok;
    double value;
};

class ParseNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumber, ReadsTheKitsTextsAndRefusesTheRest) {
    const NumberCase& c = GetParam();
    // The sentinel shows that a refused text leaves the output untouched.
    double d = -999.0;
    EXPECT_EQ(BCGPParseNumber(c.text, d), c.ok) << '"' << c.text << '"';
    if (c.ok)
        EXPECT_DOUBLE_EQ(d, c.value) << '"' << c.text << '"';
    else
        EXPECT_EQ(d, -999.0) << "a refused text leaves the result alone";
}

// Accepted forms: thousands separators in groups of three, parentheses as a minus sign with blanks
// allowed inside, a leading sign, surrounding white space, an exponent, a leading dot, and empty
// or blank text read as 0. Refused forms: commas not in groups of three, a leading or doubled
// comma, NaN and infinity, a value that overflows, hex, unbalanced or empty parentheses, a sign
// inside parentheses, trailing letters and a lone dot.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseNumber,
    testing::Values(
        NumberCase{"1,234.000 ", true, 1234.0}, NumberCase{"(1,234.50)", true, -1234.5},
        NumberCase{"( 12 )", true, -12.0}, NumberCase{"-0.5", true, -0.5},
        NumberCase{"+3.25", true, 3.25}, NumberCase{"  42\t", true, 42.0},
        NumberCase{"", true, 0.0}, NumberCase{"   ", true, 0.0}, NumberCase{"1e3", true, 1000.0},
        NumberCase{".5", true, 0.5}, NumberCase{"12,345,678", true, 12345678.0},
        NumberCase{"1,5", false, 0}, NumberCase{"12,34", false, 0}, NumberCase{",123", false, 0},
        NumberCase{"1,,234", false, 0}, NumberCase{"1234,567", false, 0},
        NumberCase{"abc", false, 0}, NumberCase{"1.2.3", false, 0}, NumberCase{"nan", false, 0},
        NumberCase{"inf", false, 0}, NumberCase{"1e999", false, 0}, NumberCase{"0x10", false, 0},
        NumberCase{"(12", false, 0}, NumberCase{"()", false, 0}, NumberCase{"1e", false, 0},
        NumberCase{"--1", false, 0}, NumberCase{"(-5)", false, 0}, NumberCase{"12abc", false, 0},
        NumberCase{".", false, 0}));

// Doubles come out in their shortest form with no trailing zeros, integers in decimal, strings
// unchanged and an empty variant as an empty string.
TEST(BCGPFormatVariant, GivesTheKitsTextOfEachType) {
    EXPECT_EQ(BCGPFormatVariant(R8(1234.5)), "1234.5");
    EXPECT_EQ(BCGPFormatVariant(R8(0.1)), "0.1");
    EXPECT_EQ(BCGPFormatVariant(R8(-2.0)), "-2");
    EXPECT_EQ(BCGPFormatVariant(I2(-7)), "-7");
    EXPECT_EQ(BCGPFormatVariant(I4(100000)), "100000");
    EXPECT_EQ(BCGPFormatVariant(Str("a b ")), "a b ");
    EXPECT_EQ(BCGPFormatVariant(Var()), "");
    // The user's short date (the C locale's here): 1 January 1901.
    EXPECT_EQ(BCGPFormatVariant(Date(367.0)), "01/01/01");
}

// Dates give their serial number and texts are read by the number parser's rules. An empty variant
// gives 0, but an unreadable text gives NaN, so callers can tell it apart from zero.
TEST(BCGPVariantToDouble, ReadsNumbersDatesAndTexts) {
    EXPECT_EQ(BCGPVariantToDouble(R8(2.5)), 2.5);
    EXPECT_EQ(BCGPVariantToDouble(Date(367.0)), 367.0);
    EXPECT_EQ(BCGPVariantToDouble(I2(-3)), -3.0);
    EXPECT_EQ(BCGPVariantToDouble(Str("1,000.5")), 1000.5);
    EXPECT_EQ(BCGPVariantToDouble(Var()), 0.0);
    EXPECT_TRUE(std::isnan(BCGPVariantToDouble(Str("abc"))));
}

// The edit starts from the formatted value, "10". The end of the edit parses "2,500.5", keeps the
// line's VT_R8 type and marks the line modified.
TEST(BCGPProp, AnEditTurnsTheTypedTextIntoAValueOfTheLinesType) {
    CBCGPProp p("Price", R8(10.0));
    ASSERT_TRUE(p.OnEdit(nullptr));
    EXPECT_TRUE(p.IsInPlaceEditing());
    EXPECT_EQ(p.GetEditText(), "10") << "the edit starts with the text shown";
    ASSERT_TRUE(p.SetEditText("2,500.5"));
    ASSERT_TRUE(p.OnEndEdit());
    EXPECT_FALSE(p.IsInPlaceEditing());
    EXPECT_EQ(p.GetValue().vt, VT_R8);
    EXPECT_EQ(p.GetValue().dblVal, 2500.5);
    EXPECT_TRUE(p.IsModified());
}

// A refused end keeps the edit open with the typed text and the old value, so the user can correct
// it and end again.
TEST(BCGPProp, ARefusedTextKeepsTheEditOpenAndTheValue) {
    CBCGPProp p("Qty", R8(3.0));
    ASSERT_TRUE(p.OnEdit(nullptr));
    ASSERT_TRUE(p.SetEditText("12abc"));
    EXPECT_FALSE(p.OnEndEdit());
    EXPECT_TRUE(p.IsInPlaceEditing());
    EXPECT_EQ(p.GetEditText(), "12abc");
    EXPECT_EQ(p.GetValue().dblVal, 3.0);
    ASSERT_TRUE(p.SetEditText("12"));
    EXPECT_TRUE(p.OnEndEdit());
    EXPECT_EQ(p.GetValue().dblVal, 12.0);
}

// GatedProp formats with two decimals. Reading "1234.57 " back would lose digits, so ending an
// untouched edit must store the exact value. The override's write hook is still called once with
// that exact value.
TEST(BCGPProp, AnEditLeftWithoutTypingKeepsTheExactValue) {
    // The line shows two decimals; reading its text back would round the value.
    GatedProp p("Price", R8(1234.5678));
    ASSERT_TRUE(p.OnEdit(nullptr));
    EXPECT_EQ(p.GetEditText(), "1234.57 ");
    ASSERT_TRUE(p.OnEndEdit());
    EXPECT_EQ(p.GetValue().dblVal, 1234.5678);
    ASSERT_EQ(p.written.size(), 1u) << "the override still sees the end of the edit";
    EXPECT_EQ(p.written[0], 1234.5678);
}

// One conversion case: the starting value and its type, the text to convert, whether it is
// accepted, the type afterwards, and either the number or the text to expect.
struct TypedCase {
    const char* name;
    Var value;
    const char* text;
    bool ok;
    VARTYPE vt;
    double number; // the number, or unused for texts
    const char* str;
};

// On refusal, the value and its type stay as they were, for example 1. 40000 does not fit a short,
// and a long takes no decimals. A string keeps its blanks, and an empty variant takes the text as
// a string.
TEST(BCGPProp, TextToVarFollowsTheValuesType) {
    const TypedCase cases[] = {
        {"short", I2(1), "-5", true, VT_I2, -5, nullptr},
        {"short too big", I2(1), "40000", false, VT_I2, 1, nullptr},
        {"long", I4(1), "1,000,000", true, VT_I4, 1000000, nullptr},
        {"long with decimals", I4(1), "1.5", false, VT_I4, 1, nullptr},
        {"text keeps blanks", Str("x"), " a b ", true, VT_BSTR, 0, " a b "},
        {"empty becomes text", Var(), "abc", true, VT_BSTR, 0, "abc"},
        {"date", Date(1.0), "2007-03-05", true, VT_DATE, 39146, nullptr},
        {"not a date", Date(1.0), "someday", false, VT_DATE, 1, nullptr},
        {"number", R8(1), "(3.5)", true, VT_R8, -3.5, nullptr},
    };
    // Each case checks the result, that the type is kept, and the value, read as text when a
    // string is expected and as a number otherwise.
    for (const TypedCase& c : cases) {
        CBCGPProp p(c.name, c.value);
        EXPECT_EQ(p.TextToVar(c.text), c.ok) << c.name;
        EXPECT_EQ(p.GetValue().vt, c.vt) << c.name;
        if (c.str)
            EXPECT_EQ(TextOf(p.GetValue()), c.str) << c.name;
        else
            EXPECT_EQ(BCGPVariantToDouble(p.GetValue()), c.number) << c.name;
    }
}

// Keys are taken only while an edit is open. Character 8 is refused and changes nothing. The first
// accepted key replaces the whole text, so "IBM" becomes "M". A character above 0x7F is stored as
// its UTF-8 bytes.
TEST(BCGPProp, PushCharStartsTheTextOverOnlyWhileEditing) {
    CBCGPProp p("Symbol", Str("IBM"));
    EXPECT_FALSE(p.PushChar('A')) << "no edit open";
    ASSERT_TRUE(p.OnEdit(nullptr));
    EXPECT_FALSE(p.PushChar(8)) << "control characters are not typed";
    EXPECT_EQ(p.GetEditText(), "IBM");
    EXPECT_TRUE(p.PushChar('M'));
    EXPECT_EQ(p.GetEditText(), "M");
    EXPECT_TRUE(p.PushChar(0xE9));
    EXPECT_EQ(p.GetEditText(), "\xC3\xA9") << "typed as UTF-8";
}

// The last constructor argument lists the only characters allowed. Both typing and SetEditText
// refuse anything else, and a refused SetEditText keeps the earlier text "7".
TEST(BCGPProp, ValidCharactersLimitTypingAndEditedTexts) {
    CBCGPProp p("Code", Str(""), "", 0, "", "", "0123456789");
    ASSERT_TRUE(p.OnEdit(nullptr));
    EXPECT_FALSE(p.PushChar('x'));
    EXPECT_TRUE(p.PushChar('7'));
    EXPECT_FALSE(p.SetEditText("7a"));
    EXPECT_EQ(p.GetEditText(), "7");
    EXPECT_TRUE(p.SetEditText("789"));
}

// These three texts are refused when the edit ends: one with a letter where the mask has D, one
// with '/' where the template has ':', and one a character short.
TEST(BCGPProp, AnEditMaskRefusesTextsThatDoNotFitIt) {
    CBCGPProp p("Time", Str(""), "", 0, "DD DD", "__:__");
    ASSERT_TRUE(p.OnEdit(nullptr));
    for (const char* bad : {"1a:34", "12/34", "12:3"}) {
        ASSERT_TRUE(p.SetEditText(bad));
        EXPECT_FALSE(p.OnEndEdit()) << bad;
    }
    ASSERT_TRUE(p.SetEditText("12:34"));
    EXPECT_TRUE(p.OnEndEdit());
    EXPECT_EQ(TextOf(p.GetValue()), "12:34");
}

// Duplicate and empty options are refused. Because typing is off, free text is refused, and a key
// picks the option that starts with it, so 's' gives "Short" and 'x' picks nothing. Index 2 is
// past the two options. A pick list reports a button.
TEST(BCGPProp, APickListThatCannotBeTypedChangesOnlyByItsOptions) {
    CBCGPProp p("Long / Short", Str("Long"));
    p.AddOption("Long");
    p.AddOption("Short");
    EXPECT_FALSE(p.AddOption("Short")) << "options are unique";
    EXPECT_FALSE(p.AddOption("")) << "an empty option is no choice";
    p.AllowEdit(false);
    ASSERT_TRUE(p.OnEdit(nullptr));
    EXPECT_FALSE(p.SetEditText("Sideways"));
    EXPECT_TRUE(p.PushChar('s')) << "a key picks the option it starts";
    EXPECT_EQ(p.GetEditText(), "Short");
    EXPECT_FALSE(p.PushChar('x'));
    EXPECT_TRUE(p.SelectOption(0));
    EXPECT_FALSE(p.SelectOption(2));
    EXPECT_TRUE(p.PushChar('S'));
    ASSERT_TRUE(p.OnEndEdit());
    EXPECT_EQ(TextOf(p.GetValue()), "Short");
    EXPECT_TRUE(p.HasButton());
}

// Without options and with typing off, the edit may open but takes no text, and ending it keeps 5.
TEST(BCGPProp, ALineThatCannotBeTypedWithoutOptionsTakesNoKeys) {
    CBCGPProp p("Cost", R8(5.0));
    p.AllowEdit(false);
    ASSERT_TRUE(p.OnEdit(nullptr)) << "a read-only edit may open";
    EXPECT_FALSE(p.PushChar('1'));
    EXPECT_FALSE(p.SetEditText("1"));
    EXPECT_TRUE(p.OnEndEdit());
    EXPECT_EQ(p.GetValue().dblVal, 5.0);
}

// A disabled line, a group made from a name alone and a value list (third argument true) all
// refuse OnEdit. The value list shows its sub items' values joined by ", ".
TEST(BCGPProp, DisabledLinesGroupsAndValueListsDoNotEdit) {
    CBCGPProp disabled("A", R8(1));
    disabled.Enable(false);
    EXPECT_FALSE(disabled.OnEdit(nullptr));
    CBCGPProp group("Group");
    EXPECT_FALSE(group.OnEdit(nullptr));
    EXPECT_FALSE(group.HasValueField());
    CBCGPProp list("Point", 0, true);
    ASSERT_TRUE(list.AddSubItem(new CBCGPProp("x", R8(1))));
    ASSERT_TRUE(list.AddSubItem(new CBCGPProp("y", R8(2.5))));
    EXPECT_TRUE(list.HasValueField());
    EXPECT_EQ(list.FormatProperty(), "1, 2.5");
    EXPECT_FALSE(list.OnEdit(nullptr));
}

// SetValue during an edit rewrites the edit text only while the user has not typed. After
// SetEditText, the typed "7" wins, and it is what the end of the edit stores.
TEST(BCGPProp, SetValueDuringAnEditFollowsOnlyAnUntouchedEdit) {
    CBCGPProp p("Last", R8(1.0));
    ASSERT_TRUE(p.OnEdit(nullptr));
    p.SetValue(R8(2.0));
    EXPECT_EQ(p.GetEditText(), "2");
    ASSERT_TRUE(p.SetEditText("7"));
    p.SetValue(R8(3.0));
    EXPECT_EQ(p.GetEditText(), "7") << "what the user typed stays";
    ASSERT_TRUE(p.OnEndEdit());
    EXPECT_EQ(p.GetValue().dblVal, 7.0);
}

// IsModified compares the value with the stored original value. ResetOriginalValue makes the
// current value the new original. Changing from a string to a double counts as a change.
TEST(BCGPProp, OriginalValueAndModifiedState) {
    CBCGPProp p("A", Str("x"));
    EXPECT_FALSE(p.IsModified());
    p.SetValue(Str("y"));
    EXPECT_TRUE(p.IsModified());
    p.ResetOriginalValue();
    EXPECT_FALSE(p.IsModified());
    EXPECT_EQ(TextOf(p.GetOriginalValue()), "y");
    p.SetValue(R8(1));
    EXPECT_TRUE(p.IsModified()) << "a change of type is a change";
}

// Trace: root has level 0, inner 1 and leaf 2. A null item, an item that already has a parent, an
// ancestor, the group itself and any item added to a value line are all refused. A refused item
// stays the caller's to delete.
TEST(BCGPProp, SubItemsFormATreeWithoutCyclesOrSharing) {
    auto root = std::make_unique<CBCGPProp>("Root");
    auto* inner = new CBCGPProp("Inner");
    auto* leaf = new CBCGPProp("Leaf", R8(1));
    ASSERT_TRUE(root->AddSubItem(inner));
    ASSERT_TRUE(inner->AddSubItem(leaf));
    EXPECT_EQ(leaf->GetParent(), inner);
    EXPECT_EQ(leaf->GetHierarchyLevel(), 2);
    EXPECT_FALSE(root->AddSubItem(nullptr));
    EXPECT_FALSE(root->AddSubItem(leaf)) << "already has a parent";
    EXPECT_FALSE(inner->AddSubItem(root.get())) << "an ancestor";
    EXPECT_FALSE(inner->AddSubItem(inner)) << "itself";
    CBCGPProp value("Value", R8(1));
    auto* orphan = new CBCGPProp("Orphan", R8(1));
    EXPECT_FALSE(value.AddSubItem(orphan)) << "only groups hold sub items";
    delete orphan;

    inner->Expand(false);
    EXPECT_FALSE(leaf->IsParentExpanded());
    inner->Expand(true);
    EXPECT_TRUE(leaf->IsParentExpanded());

    // RemoveSubItem searches below the sub items too. With false it does not delete the item: it
    // leaves the caller's pointer as it was and clears the item's parent, so the test deletes the
    // leaf itself.
    CBCGPProp* target = leaf;
    ASSERT_TRUE(root->RemoveSubItem(target, false)) << "found below a sub item";
    EXPECT_EQ(target, leaf);
    EXPECT_EQ(leaf->GetParent(), nullptr);
    EXPECT_EQ(inner->GetSubItemsCount(), 0);
    delete leaf;
}

} // namespace
