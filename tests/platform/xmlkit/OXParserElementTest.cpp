/*
 * Tests the element tree of the XML kit. Elements own their children and attributes and keep them
 * in insertion order. GetChild and GetAttribute return null out of range, and AddChild,
 * DetachChild and delete keep each object under at most one parent. Further tests cover
 * FindAttribute's case folding, integer and string attribute values, text children, freeing of
 * very deep trees, and objects taken out of a COXParser tree that must survive later parses; Dump
 * renders a subtree as text for comparison.
 */
#include "platform/xmlkit/OXParser.h"

#include "support/XmlTestUtil.h"

#include <gtest/gtest.h>

using testsupport::Dump;

TEST(XmlElement, KeepsInsertionOrderOfChildrenAndAttributes) {
    COXParserElement grid("Grid");
    EXPECT_EQ(grid.GetType(), COXParserObject::ELEMENT);
    // The numeric value of ELEMENT is fixed at 3.
    EXPECT_EQ(COXParserObject::ELEMENT, 3);
    grid.AddAttribute("Title", "Main");
    COXParserElement* pSettings = grid.AddElement("ColumnSettings");
    pSettings->AddAttribute("Value", "4142");
    COXParserElement* pData = grid.AddElement("Data");
    for (const char* name : {"Symbol", "Source", "Quantity", "Price"})
        pData->AddAttribute(name, std::string(name) + "!");

    ASSERT_EQ(grid.GetChildCount(), 2);
    EXPECT_EQ(grid.GetChild(0), pSettings);
    EXPECT_EQ(grid.GetChild(1), pData);
    EXPECT_EQ(pData->GetParent(), &grid);
    ASSERT_EQ(pData->GetAttributeCount(), 4);
    EXPECT_EQ(pData->GetAttribute(0)->GetName(), "Symbol");
    EXPECT_EQ(pData->GetAttribute(3)->GetName(), "Price");
    EXPECT_STREQ(pData->GetAttribute(3)->GetStringValue(), "Price!");

    // Index 2 equals the child count, the first index past the end.
    for (int bad : {-1, 2, 1000})
        EXPECT_EQ(grid.GetChild(bad), nullptr) << bad;
    EXPECT_EQ(pData->GetAttribute(4), nullptr);
    EXPECT_EQ(pData->GetAttribute(-1), nullptr);
}

TEST(XmlElement, AddAttributeCopiesTheTexts) {
    COXParserElement data("Data");
    std::string name = "Symbol", value = "IBM";
    // Both strings change afterwards, yet the attribute keeps the old texts, so AddAttribute
    // stored copies.
    COXAttribute* pAttr = data.AddAttribute(name, value);
    name = "x";
    value = "y";
    EXPECT_EQ(pAttr->GetName(), "Symbol");
    EXPECT_STREQ(pAttr->GetStringValue(), "IBM");
}

TEST(XmlElement, FindAttributeIgnoresCaseAndGivesTheFirst) {
    COXParserElement data("Data");
    COXAttribute* pFirst = data.AddAttribute("Symbol", "IBM");
    COXAttribute* pSecond = data.AddAttribute("SYMBOL", "MSFT");
    data.AddAttribute("Price", "12.5");

    struct Case {
        const char* name;
        bool bCaseSensitive;
        COXAttribute* expected;
    } cases[] = {
        {"Symbol", false, pFirst}, {"symbol", false, pFirst},   {"SYMBOL", false, pFirst},
        {"Symbol", true, pFirst},  {"SYMBOL", true, pSecond},   {"symbol", true, nullptr},
        {"Symbo", false, nullptr}, {"Symbols", false, nullptr}, {"", false, nullptr},
    };
    // Case-insensitive lookup returns the first match in insertion order, so SYMBOL finds Symbol;
    // case-sensitive lookup needs the exact name; prefixes, longer names and the empty name find
    // nothing.
    for (const Case& c : cases)
        EXPECT_EQ(data.FindAttribute(c.name, c.bCaseSensitive), c.expected) << c.name;
    // Without a second argument the lookup ignores case.
    EXPECT_EQ(data.FindAttribute("price"), data.GetAttribute(2));
    // Only ASCII letters fold: a multibyte name matches only itself.
    data.AddAttribute("\xC3\x84rger", "1"); // "Ärger"
    EXPECT_EQ(data.FindAttribute("\xC3\xA4rger"), nullptr);
    EXPECT_NE(data.FindAttribute("\xC3\x84RGER"), nullptr);
}

TEST(XmlElement, AttributeValueKinds) {
    // Built from an int, so its type is ATTR_INTEGER.
    COXAttribute attr("Count", 0);
    EXPECT_EQ(attr.GetAttributeType(), COXAttribute::ATTR_INTEGER);
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "0"},
                 {42, "42"},
                 {-7, "-7"},
                 {2147483647, "2147483647"},
                 {-2147483647 - 1, "-2147483648"}};
    // Each value must survive the trip through its text, including both ends of the 32-bit int
    // range.
    for (const Case& c : cases) {
        attr.SetIntValue(c.value);
        EXPECT_STREQ(attr.GetStringValue(), c.text);
        EXPECT_EQ(attr.GetIntValue(), c.value);
    }
    // Setting a string switches the type, and a non-numeric text reads as integer 0.
    attr.SetStringValue("abc");
    EXPECT_EQ(attr.GetAttributeType(), COXAttribute::ATTR_STRING);
    EXPECT_EQ(attr.GetIntValue(), 0);
    EXPECT_STREQ(attr.GetStringValue(), "abc");
}

TEST(XmlElement, AddChildTakesOverAParentlessElement) {
    COXParserElement grid("Grid");
    auto* pData = new COXParserElement;
    pData->SetName("Data");
    pData->AddAttribute("Symbol", "IBM");
    // A new parentless element is accepted, and the grid now owns it.
    ASSERT_TRUE(grid.AddChild(pData));
    EXPECT_EQ(pData->GetParent(), &grid);
    // Dump prints one line per child, with attributes as name=value.
    EXPECT_EQ(Dump(grid), "<Data Symbol=IBM>\n");
    // Freed with the grid (the leak checker of the sanitizer build would see it otherwise).
}

TEST(XmlElement, AddChildRefusesWhatWouldBreakOwnership) {
    COXParser parser;
    COXParserElement* pTop = parser.GetRoot()->AddElement("Top");
    COXParserElement* pMid = pTop->AddElement("Mid");
    COXParserElement* pLeaf = pMid->AddElement("Leaf");
    COXParserElement detached("Detached");

    // Refused: null, an element that already has a parent, the element itself, and the parser's
    // root.
    EXPECT_FALSE(pLeaf->AddChild(nullptr));
    EXPECT_FALSE(detached.AddChild(pMid)) << "already owned by Top";
    EXPECT_FALSE(pLeaf->AddChild(pLeaf)) << "itself";
    EXPECT_FALSE(detached.AddChild(parser.GetRoot())) << "the parser owns its root";

    // A parentless element that is an ancestor: adding it below itself makes a cycle.
    auto* pOwner = new COXParserElement("Owner");
    COXParserElement* pChild = pOwner->AddElement("Child");
    // pOwner is pChild's parent, so putting it below pChild is refused and pOwner stays
    // parentless; deleting it frees pChild as well.
    EXPECT_FALSE(pChild->AddChild(pOwner));
    EXPECT_EQ(pOwner->GetParent(), nullptr);
    delete pOwner;

    // The refused calls left the parsed tree as it was; Dump indents each level by two spaces.
    EXPECT_EQ(Dump(*parser.GetRoot()), "<Top>\n  <Mid>\n    <Leaf>\n");
    EXPECT_EQ(detached.GetChildCount(), 0);
}

TEST(XmlElement, DeletingAChildTakesItOutOfItsParent) {
    COXParserElement grid("Grid");
    grid.AddElement("A");
    COXParserElement* pB = grid.AddElement("B");
    grid.AddElement("C");
    // Deleting a child through its own pointer takes it out of the grid, which keeps only A and C.
    delete pB;
    EXPECT_EQ(Dump(grid), "<A>\n<C>\n");
}

TEST(XmlElement, DetachChildHandsTheChildOver) {
    COXParserElement from("From"), to("To");
    COXParserElement* pData = from.AddElement("Data");
    pData->AddAttribute("Symbol", "IBM");
    // DetachChild fails for an object that is not a child of that element.
    EXPECT_FALSE(to.DetachChild(pData)) << "not a child of To";
    ASSERT_TRUE(from.DetachChild(pData));
    // After detaching, the caller owns pData until another element takes it.
    EXPECT_EQ(pData->GetParent(), nullptr);
    EXPECT_EQ(from.GetChildCount(), 0);
    ASSERT_TRUE(to.AddChild(pData));
    EXPECT_EQ(Dump(to), "<Data Symbol=IBM>\n");
}

TEST(XmlElement, TextObjects) {
    COXParserElement element("E");
    struct Case {
        int type;
        int expected;
    } cases[] = {{COXParserObject::TEXT, COXParserObject::TEXT},
                 {COXParserObject::COMMENT, COXParserObject::COMMENT},
                 {COXParserObject::PROCINSTR, COXParserObject::PROCINSTR},
                 {COXParserObject::CDATA, COXParserObject::CDATA},
                 {COXParserObject::ELEMENT, COXParserObject::TEXT},
                 {99, COXParserObject::TEXT}};
    // The four text types are kept; ELEMENT and unknown values such as 99 become TEXT.
    for (const Case& c : cases) {
        auto* pText = new COXParserText(c.type, "t");
        EXPECT_EQ(pText->GetType(), c.expected) << c.type;
        // Each new text object is parentless, so the element takes it over and frees it.
        ASSERT_TRUE(element.AddChild(pText));
    }
    EXPECT_EQ(element.GetChildCount(), 6);
}

TEST(XmlElement, RemoveAllEmptiesTheElement) {
    COXParserElement element("E");
    element.AddAttribute("a", "1");
    element.AddElement("x")->AddElement("y");
    element.RemoveAll();
    EXPECT_EQ(element.GetChildCount(), 0);
    EXPECT_EQ(element.GetAttributeCount(), 0);
    // RemoveAll drops children and attributes but keeps the name.
    EXPECT_EQ(element.GetName(), "E");
}

TEST(XmlElement, VeryDeepTreeIsFreedWithoutRecursion) {
    // Far deeper than a recursive destructor could go on a default stack.
    auto* pTop = new COXParserElement("e");
    COXParserElement* p = pTop;
    // Each new element is the child of the one before, giving a chain of 300001 elements.
    for (int i = 0; i < 300000; ++i)
        p = p->AddElement("e");
    delete pTop;
}

TEST(XmlElement, ParsedElementsTakeMoreAttributesAndMoveToOtherTrees) {
    COXParserElement keeper("Keeper");
    {
        COXParser parser;
        // Quoted and unquoted values are both accepted; y=2 later reads as integer 2.
        ASSERT_TRUE(parser.Parse("<a x='1' y=2><b z='3'/></a>"));
        auto* pA = static_cast<COXParserElement*>(parser.GetRoot()->GetChild(0));
        COXAttribute* pX = pA->FindAttribute("x");
        pA->AddAttribute("w", "4");
        for (int i = 0; i < 100; ++i)
            pA->AddAttribute("i" + std::to_string(i), "v");
        // Attributes stay where they are while others are added.
        EXPECT_EQ(pA->FindAttribute("x"), pX);
        EXPECT_STREQ(pX->GetStringValue(), "1");
        EXPECT_EQ(pA->FindAttribute("W")->GetValue(), "4");
        EXPECT_EQ(pA->FindAttribute("y")->GetIntValue(), 2);
        auto* pB = static_cast<COXParserElement*>(pA->GetChild(0));
        ASSERT_TRUE(pA->DetachChild(pB));
        ASSERT_TRUE(keeper.AddChild(pB));
        // 2 parsed + w + 100 added = 103 attributes.
        EXPECT_EQ(pA->GetAttributeCount(), 103);
        // Attributes print in insertion order: the parsed ones, then w, then i0 onward.
        EXPECT_EQ(Dump(*parser.GetRoot()).substr(0, 21), "<a x=1 y=2 w=4 i0=v i");
    }
    // The moved element keeps its attributes after its first tree is gone.
    EXPECT_EQ(Dump(keeper), "<b z=3>\n");
    // The moved element still takes new attributes after its parser is gone.
    static_cast<COXParserElement*>(keeper.GetChild(0))->AddAttribute("v", "5");
    EXPECT_EQ(Dump(keeper), "<b z=3 v=5>\n");
}

TEST(XmlElement, ObjectsTakenOutOfAParsedTreeOutliveLaterParses) {
    COXParser parser;
    // The entity is decoded to give x & y, and a has three children: text, comment and b.
    ASSERT_TRUE(parser.Parse("<a n='first' v=7>x &amp; y<!--note--><b/></a>"));
    auto* pA = static_cast<COXParserElement*>(parser.GetRoot()->GetChild(0));
    ASSERT_EQ(pA->GetChildCount(), 3);
    COXParserObject* pText = pA->GetChild(0);
    COXParserObject* pComment = pA->GetChild(1);
    ASSERT_TRUE(pA->DetachChild(pText));
    ASSERT_TRUE(pA->DetachChild(pComment));
    ASSERT_TRUE(parser.GetRoot()->DetachChild(pA));

    // A new document and a cleared parser leave what was taken out untouched.
    ASSERT_TRUE(parser.Parse("<other n='second'/>"));
    parser.Clear();
    EXPECT_EQ(static_cast<COXParserText*>(pText)->GetText(), "x & y");
    EXPECT_EQ(static_cast<COXParserText*>(pComment)->GetText(), "note");
    EXPECT_EQ(pA->GetName(), "a");
    EXPECT_STREQ(pA->FindAttribute("n")->GetStringValue(), "first");
    EXPECT_EQ(pA->FindAttribute("v")->GetIntValue(), 7);
    EXPECT_EQ(Dump(*pA), "<b>\n");

    // Changed texts are the object's own; the rest still points into the parsed document.
    pA->SetName("renamed");
    pA->FindAttribute("n")->SetStringValue("changed");
    // Renaming v to w keeps its value 7.
    pA->FindAttribute("v")->SetName("w");
    static_cast<COXParserText*>(pText)->SetText("new text");
    ASSERT_TRUE(pA->AddChild(pText));
    COXParserElement holder("Holder");
    ASSERT_TRUE(holder.AddChild(pA));
    // pText was added back after b, so it prints last, as T: followed by its text.
    EXPECT_EQ(Dump(holder), "<renamed n=changed w=7>\n  <b>\n  T:new text\n");
    // The comment was never added back to a tree, so the test frees it itself.
    delete pComment;
}
