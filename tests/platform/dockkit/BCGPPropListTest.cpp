// The property list without a display: ownership, layout and hit tests, the current line,
// edits started by clicks and keys, refusals, notifications and drawing.
#include "support/DockKitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace testsupport;

namespace {

// Counts CountedProp destructions across all tests, so each test that reads it sets it to 0 first.
int g_deleted = 0;

// Lets a test count exactly how many lines the list deletes when a line or the list goes away.
class CountedProp : public CBCGPProp {
public:
    using CBCGPProp::CBCGPProp;
    ~CountedProp() override { ++g_deleted; }
};

// Looks for an exact match anywhere in the peer's log, so the order of other entries does not
// matter.
bool Logged(const RecordingPeer& peer, const std::string& line) {
    return std::find(peer.log.begin(), peer.log.end(), line) != peer.log.end();
}

// A 300 x 200 list with rows 20 high: header, "General" (Symbol, Qty, Side), "Quote" (Last).
class PropList : public testing::Test {
protected:
    // Rows are 20 high, so the layout is: header 0-20, General 20-40, Symbol 40-60, Qty 60-80,
    // Side 80-100, Quote 100-120, Last 120-140. Side becomes a pick list with two options that
    // cannot be typed. The log is cleared after the lines are added, so each test sees only its
    // own events.
    void SetUp() override {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 2));
        list.SetRowHeight(20);
        general = new CBCGPProp("General");
        symbol = new GatedProp("Symbol", Str("IBM"));
        qty = new GatedProp("Qty", R8(10));
        side = new GatedProp("Side", Str("Long"));
        side->AddOption("Long");
        side->AddOption("Short");
        side->AllowEdit(false);
        general->AddSubItem(symbol);
        general->AddSubItem(qty);
        general->AddSubItem(side);
        quote = new CBCGPProp("Quote");
        last = new GatedProp("Last", R8(99.5));
        quote->AddSubItem(last);
        ASSERT_EQ(list.AddProperty(general), 0);
        ASSERT_EQ(list.AddProperty(quote), 1);
        host.peer.log.clear();
    }

    // A point in the value column of a line.
    static CPoint ValuePoint(const CBCGPProp* p) {
        // Five pixels inside the value rectangle's top-left corner. This lies right of the column
        // line and left of any drop-down button at the right edge.
        const CRect r = p->GetValueRect();
        return CPoint(r.left + 5, r.top + 5);
    }

    // Members are destroyed in reverse order of declaration. The list is therefore destroyed
    // before the host, whose peer it tells when it goes.
    RecordingHost host;
    CBCGPPropList list;
    // These point into the tree the list owns after AddProperty, so the fixture never deletes
    // them.
    CBCGPProp* general = nullptr;
    GatedProp* symbol = nullptr;
    GatedProp* qty = nullptr;
    GatedProp* side = nullptr;
    CBCGPProp* quote = nullptr;
    GatedProp* last = nullptr;
};

// A line may be added only once, and only if it is a top-level line that no list owns yet. A sub
// item belongs to its group, and a line already in the first list belongs to that list. When the
// list leaves scope it deletes the group and its one sub item, so the count is 2.
TEST(BCGPPropListOwnership, TheListOwnsItsLinesAndRefusesSharedOnes) {
    g_deleted = 0;
    {
        CBCGPPropList list;
        auto* group = new CountedProp("G");
        group->AddSubItem(new CountedProp("a", R8(1)));
        EXPECT_EQ(list.AddProperty(group), 0);
        EXPECT_EQ(list.AddProperty(group), -1) << "added twice would be deleted twice";
        EXPECT_EQ(list.AddProperty(group->GetSubItem(0)), -1) << "belongs to its group";
        EXPECT_EQ(list.AddProperty(nullptr), -1);
        EXPECT_EQ(list.GetPropertyCount(), 1);
        CBCGPPropList other;
        EXPECT_EQ(other.AddProperty(group), -1) << "belongs to the first list";
    }
    EXPECT_EQ(g_deleted, 2);
}

// DeleteProperty takes the pointer by reference. It deletes A with its sub item, which makes 2,
// and sets the caller's pointer to null. B moves up to index 0. A line the list does not own is
// refused and left alone. RemoveAll then deletes B, so the count becomes 3.
TEST(BCGPPropListOwnership, DeletePropertyTakesSubItemsAndNullsThePointer) {
    g_deleted = 0;
    CBCGPPropList list;
    auto* a = new CountedProp("A");
    a->AddSubItem(new CountedProp("a1", R8(1)));
    auto* b = new CountedProp("B", R8(2));
    list.AddProperty(a);
    list.AddProperty(b);
    CBCGPProp* target = a;
    ASSERT_TRUE(list.DeleteProperty(target));
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(g_deleted, 2);
    EXPECT_EQ(list.GetProperty(0), b);
    CBCGPProp stranger("S", R8(0));
    CBCGPProp* s = &stranger;
    EXPECT_FALSE(list.DeleteProperty(s)) << "not the list's to delete";
    list.RemoveAll();
    EXPECT_EQ(g_deleted, 3);
    EXPECT_EQ(list.GetPropertyCount(), 0);
}

// A null parent is refused. A parent with no peer still creates the list, which then runs without
// one. A second Create on the same list fails.
TEST(BCGPPropListOwnership, CreateNeedsAParentAndHappensOnce) {
    CBCGPPropList list;
    EXPECT_FALSE(list.Create(0, CRect(0, 0, 10, 10), nullptr, 2));
    CBCGPWndHost headless;
    EXPECT_TRUE(list.Create(0, CRect(0, 0, 10, 10), &headless, 2));
    EXPECT_EQ(list.GetPeer(), nullptr) << "a plain parent runs the list headless";
    EXPECT_FALSE(list.Create(0, CRect(0, 0, 10, 10), &headless, 2));
}

// With the header 20 high, the first line starts at y 20. Last is the sixth visible line, so its
// top is 20 + 5*20 = 120. The left column takes half of the 300-pixel width, so 150. Point (200,
// 190) lies below the last line's bottom at 140.
TEST_F(PropList, LinesAreLaidOutBelowTheHeaderAndHitTestedByArea) {
    ASSERT_EQ(list.GetVisibleItems().size(), 6u);
    EXPECT_EQ(general->GetRect(), CRect(0, 20, 300, 40));
    EXPECT_EQ(symbol->GetRect(), CRect(0, 40, 300, 60));
    EXPECT_EQ(last->GetRect().top, 120);
    EXPECT_EQ(list.GetLeftColumnWidth(), 150);

    // On a group line, x 5 falls in the expand box and x 200 still counts as the name. On a value
    // line, x 60 is the name and x 200 is the value, either side of the column line at 150.
    CBCGPPropList::ClickArea area;
    EXPECT_EQ(list.HitTest(CPoint(50, 10), &area), nullptr) << "the header";
    EXPECT_EQ(list.HitTest(CPoint(5, 25), &area), general);
    EXPECT_EQ(area, CBCGPPropList::ClickExpandBox);
    EXPECT_EQ(list.HitTest(CPoint(200, 25), &area), general);
    EXPECT_EQ(area, CBCGPPropList::ClickName) << "a group line has no value column";
    EXPECT_EQ(list.HitTest(CPoint(60, 45), &area), symbol);
    EXPECT_EQ(area, CBCGPPropList::ClickName);
    EXPECT_EQ(list.HitTest(CPoint(200, 45), &area), symbol);
    EXPECT_EQ(area, CBCGPPropList::ClickValue);
    EXPECT_EQ(list.HitTest(CPoint(200, 190), &area), nullptr) << "below the last line";

    // Without the header, the lines move up 20. Collapsing General hides its three sub items,
    // leaving 6 - 3 = 3 visible lines. Quote then follows General directly at y 20.
    list.EnableHeaderCtrl(false);
    EXPECT_EQ(general->GetRect(), CRect(0, 0, 300, 20));
    general->Expand(false);
    EXPECT_EQ(list.GetVisibleItems().size(), 3u);
    EXPECT_TRUE(symbol->GetRect().IsRectEmpty()) << "a hidden line has no place";
    EXPECT_EQ(quote->GetRect().top, 20);
}

// A click in the value column makes the line current and passes the click point to the line's
// OnEdit. The peer logs the start of the edit. A click on another line's name ends the open edit
// and only selects that line.
TEST_F(PropList, AClickInTheValueColumnStartsAnEditThroughOnEdit) {
    const CPoint pt = ValuePoint(qty);
    list.OnLButtonDown(pt);
    EXPECT_EQ(list.GetCurSel(), qty);
    EXPECT_EQ(list.GetEditedItem(), qty);
    EXPECT_TRUE(qty->editing);
    EXPECT_EQ(qty->lastClick, pt);
    EXPECT_TRUE(Logged(host.peer, "start Qty"));

    list.OnLButtonDown(CPoint(60, 45)); // the name of Symbol
    EXPECT_FALSE(qty->IsInPlaceEditing()) << "another line ends the edit";
    EXPECT_TRUE(Logged(host.peer, "end Qty"));
    EXPECT_EQ(list.GetCurSel(), symbol);
    EXPECT_EQ(list.GetEditedItem(), nullptr) << "a click on a name only selects";
}

// When OnEdit refuses, the line still becomes current, but no editor opens. EditItem fails, typed
// keys are refused and the value stays 10.
TEST_F(PropList, ALineThatRefusesOnEditOpensNoEditor) {
    qty->allowStart = false;
    list.OnLButtonDown(ValuePoint(qty));
    EXPECT_EQ(list.GetCurSel(), qty) << "it still becomes current";
    EXPECT_EQ(list.GetEditedItem(), nullptr);
    EXPECT_FALSE(Logged(host.peer, "start Qty"));
    EXPECT_FALSE(list.EditItem(qty));
    EXPECT_FALSE(list.OnChar('5'));
    EXPECT_EQ(qty->GetValue().dblVal, 10.0);
}

// "ten" cannot be read as a number, so the end of the edit is refused. The click on Last and the
// Down key both fail to leave Qty, and nothing is written. Once the text reads 12.5, EndEditItem
// succeeds and the override sees exactly one write.
TEST_F(PropList, ARefusedEndKeepsTheEditTheCurrentLineAndTheValue) {
    ASSERT_TRUE(list.EditItem(qty));
    ASSERT_TRUE(qty->SetEditText("ten"));
    list.OnLButtonDown(ValuePoint(last));
    EXPECT_EQ(list.GetCurSel(), qty);
    EXPECT_EQ(list.GetEditedItem(), qty);
    EXPECT_TRUE(qty->IsInPlaceEditing());
    EXPECT_EQ(qty->GetValue().dblVal, 10.0);
    EXPECT_TRUE(qty->written.empty());
    EXPECT_FALSE(list.OnKeyDown(VK_DOWN));
    EXPECT_EQ(list.GetCurSel(), qty);

    ASSERT_TRUE(qty->SetEditText("12.5"));
    EXPECT_TRUE(list.EndEditItem());
    EXPECT_EQ(qty->written, std::vector<double>{12.5});
    EXPECT_EQ(list.GetEditedItem(), nullptr);
}

// A printable key on the current line opens an edit, and the key replaces the shown text, giving
// "7". The peer logs the new text. Enter accepts "75". A line whose key hook refuses makes OnChar
// return false and keeps its text.
TEST_F(PropList, TypingStartsAnEditAndPushesTheKeyThroughPushChar) {
    list.SetCurSel(qty);
    EXPECT_TRUE(list.OnChar('7'));
    EXPECT_TRUE(qty->IsInPlaceEditing());
    EXPECT_EQ(qty->GetEditText(), "7");
    EXPECT_TRUE(Logged(host.peer, "text Qty=7"));
    ASSERT_TRUE(qty->SetEditText("75"));
    EXPECT_TRUE(list.OnKeyDown(VK_RETURN)) << "Enter ends the edit";
    EXPECT_EQ(list.GetEditedItem(), nullptr);
    EXPECT_EQ(qty->GetValue().dblVal, 75.0);

    list.SetCurSel(symbol);
    symbol->allowKeys = false;
    EXPECT_FALSE(list.OnChar('X'));
    EXPECT_EQ(symbol->GetEditText(), "IBM") << "the refused key leaves the text";
}

// Escape closes the edit without storing "55", so the value stays 10. The line's end-of-edit hook
// is still called exactly once, which clears its editing flag.
TEST_F(PropList, EscapeDropsTheEditButTheLineStillSeesItsEnd) {
    ASSERT_TRUE(list.EditItem(qty));
    ASSERT_TRUE(qty->SetEditText("55"));
    EXPECT_TRUE(list.OnKeyDown(VK_ESCAPE));
    EXPECT_FALSE(qty->IsInPlaceEditing());
    EXPECT_EQ(qty->GetValue().dblVal, 10.0);
    EXPECT_EQ(qty->endCalls, 1);
    EXPECT_FALSE(qty->editing);
}

// Trace: Down moves General to Symbol, and End goes to Last, the last visible line. Left moves
// from a sub item to its group, and Left on an open group collapses it. Up from the collapsed
// Quote lands on Side. Home returns to General, where '-' collapses the group, Enter opens it
// again and a double click toggles it once more.
TEST_F(PropList, KeysMoveThroughVisibleLinesAndFoldGroups) {
    list.SetCurSel(general);
    EXPECT_TRUE(list.OnKeyDown(VK_DOWN));
    EXPECT_EQ(list.GetCurSel(), symbol);
    EXPECT_TRUE(list.OnKeyDown(VK_END));
    EXPECT_EQ(list.GetCurSel(), last);
    EXPECT_TRUE(list.OnKeyDown(VK_LEFT));
    EXPECT_EQ(list.GetCurSel(), quote) << "left goes to the group";
    EXPECT_TRUE(list.OnKeyDown(VK_LEFT));
    EXPECT_FALSE(quote->IsExpanded());
    EXPECT_TRUE(list.OnKeyDown(VK_UP));
    EXPECT_EQ(list.GetCurSel(), side);
    EXPECT_TRUE(list.OnKeyDown(VK_HOME));
    EXPECT_EQ(list.GetCurSel(), general);
    EXPECT_TRUE(list.OnChar('-'));
    EXPECT_FALSE(general->IsExpanded());
    EXPECT_TRUE(list.OnKeyDown(VK_RETURN));
    EXPECT_TRUE(general->IsExpanded());
    list.OnLButtonDblClk(CPoint(100, 25));
    EXPECT_FALSE(general->IsExpanded());
}

// The selection handler gets the new and the old line, with null for the first old line. Selecting
// the same line twice notifies once. Change notices go out only when the stored value differs. The
// first end changes nothing, "11" changes the value, and "11.00" reads back as the same 11, so
// there is one "changed".
TEST_F(PropList, NotificationsTellSelectionChangesAndChangedValuesOnly) {
    std::vector<std::string> seen;
    list.SetSelectionChangedHandler([&](CBCGPProp* n, CBCGPProp* o) {
        seen.push_back("sel " + (n ? n->GetName() : "-") + "<" + (o ? o->GetName() : "-"));
    });
    list.SetPropertyChangedHandler(
        [&](CBCGPProp* p) { seen.push_back("changed " + p->GetName()); });
    list.SetCurSel(symbol);
    list.SetCurSel(symbol);
    ASSERT_TRUE(list.EditItem(qty));
    list.EndEditItem(); // unchanged
    ASSERT_TRUE(list.EditItem(qty));
    qty->SetEditText("11");
    list.EndEditItem();
    ASSERT_TRUE(list.EditItem(qty));
    qty->SetEditText("11.00");
    list.EndEditItem(); // the same number again
    EXPECT_EQ(seen, (std::vector<std::string>{"sel Symbol<-", "sel Qty<Symbol", "changed Qty"}));
    EXPECT_TRUE(Logged(host.peer, "changed Qty"));
}

// Collapsing a group first tries to end an edit inside it. "bad" is refused, so General stays
// open. After "3" is accepted the group closes, and the current line moves to the group because
// Qty is now hidden.
TEST_F(PropList, CollapsingAGroupEndsTheEditInsideFirst) {
    ASSERT_TRUE(list.EditItem(qty));
    qty->SetEditText("bad");
    general->Expand(false);
    EXPECT_TRUE(general->IsExpanded()) << "the refused edit keeps its group open";
    qty->SetEditText("3");
    general->Expand(false);
    EXPECT_FALSE(general->IsExpanded());
    EXPECT_EQ(qty->GetValue().dblVal, 3.0);
    EXPECT_EQ(list.GetCurSel(), general) << "the current line moves to the group";
}

// Deleting the line being edited drops its edit without validating it, though the peer still logs
// its end. The current line becomes null. EndEditItem with no open edit returns true. Six visible
// lines minus Last leaves 5.
TEST_F(PropList, DeletingTheEditedLineDropsItsEditWithoutAsking) {
    ASSERT_TRUE(list.EditItem(last));
    CBCGPProp* doomed = last;
    ASSERT_TRUE(list.DeleteProperty(doomed));
    EXPECT_EQ(list.GetEditedItem(), nullptr);
    EXPECT_EQ(list.GetCurSel(), nullptr);
    EXPECT_TRUE(Logged(host.peer, "end Last"));
    EXPECT_TRUE(list.EndEditItem());
    EXPECT_EQ(list.GetVisibleItems().size(), 5u);
}

// While Qty is open, calling OnEdit on another line directly is refused. Calling Qty's own
// OnEndEdit also clears the list's edited item, so Symbol can then open and becomes both the
// edited line and the current one.
TEST_F(PropList, OneEditAtATimeAndADirectEndClosesTheEditor) {
    ASSERT_TRUE(list.EditItem(qty));
    EXPECT_FALSE(symbol->OnEdit(nullptr)) << "another edit is open";
    // The program ends pending edits by calling OnEndEdit itself.
    qty->SetEditText("4");
    EXPECT_TRUE(qty->OnEndEdit());
    EXPECT_EQ(list.GetEditedItem(), nullptr);
    EXPECT_TRUE(Logged(host.peer, "end Qty"));
    EXPECT_TRUE(symbol->OnEdit(nullptr));
    EXPECT_EQ(list.GetEditedItem(), symbol);
    EXPECT_EQ(list.GetCurSel(), symbol) << "the edited line is the current one";
}

// A line whose end of edit rebuilds the list, as a pane refreshing itself may.
class RebuildingProp : public CBCGPProp {
public:
    using CBCGPProp::CBCGPProp;
    // Empties the list only after the base end is accepted, so a refused end leaves the list as it
    // was. RemoveAll deletes this very line, which is why the test checks that EndEditItem returns
    // with zero lines and no edited item.
    bool OnEndEdit() override {
        if (!CBCGPProp::OnEndEdit())
            return false;
        GetPropList()->RemoveAll();
        return true;
    }
};

TEST(BCGPPropListReentry, AnEndOfEditThatEmptiesTheListIsSafe) {
    CBCGPPropList list;
    CBCGPWndHost headless;
    list.Create(0, CRect(0, 0, 200, 200), &headless, 1);
    auto* p = new RebuildingProp("p", R8(1));
    list.AddProperty(p);
    ASSERT_TRUE(list.EditItem(p));
    p->SetEditText("2");
    EXPECT_TRUE(list.EndEditItem());
    EXPECT_EQ(list.GetPropertyCount(), 0);
    EXPECT_EQ(list.GetEditedItem(), nullptr);
}

// A line whose start of edit empties the list.
class VanishingProp : public CBCGPProp {
public:
    using CBCGPProp::CBCGPProp;
    // Deletes every line, itself included, and still reports that the edit started. OnChar must
    // then report failure and leave no current line.
    bool OnEdit(LPPOINT) override {
        GetPropList()->RemoveAll();
        return true;
    }
};

TEST(BCGPPropListReentry, AStartOfEditThatEmptiesTheListIsSafe) {
    CBCGPPropList list;
    CBCGPWndHost headless;
    list.Create(0, CRect(0, 0, 200, 200), &headless, 1);
    auto* p = new VanishingProp("p", R8(1));
    list.AddProperty(p);
    list.SetCurSel(p);
    EXPECT_FALSE(list.OnChar('5'));
    EXPECT_EQ(list.GetPropertyCount(), 0);
    EXPECT_EQ(list.GetCurSel(), nullptr);
}

// The pick list's button sits at the right edge of its line, and hit testing inside it gives
// ClickButton. Clicking it opens the drop-down, which the peer logs. Picking option 1 and ending
// the edit stores "Short". F4 opens the drop-down only for a current line that has options.
TEST_F(PropList, PickListsOpenTheirDropDownFromTheButtonAndF4) {
    list.SetCurSel(side);
    const CRect button = side->GetButtonRect();
    ASSERT_FALSE(button.IsRectEmpty());
    EXPECT_EQ(button.right, 300);
    CBCGPPropList::ClickArea area;
    list.HitTest(CPoint(button.left + 2, button.top + 2), &area);
    EXPECT_EQ(area, CBCGPPropList::ClickButton);
    list.OnLButtonDown(CPoint(button.left + 2, button.top + 2));
    EXPECT_TRUE(Logged(host.peer, "drop Side"));
    ASSERT_TRUE(side->SelectOption(1));
    EXPECT_TRUE(list.EndEditItem());
    EXPECT_EQ(TextOf(side->GetValue()), "Short");

    host.peer.log.clear();
    EXPECT_TRUE(list.OnKeyDown(VK_F4));
    EXPECT_TRUE(Logged(host.peer, "drop Side"));
    list.SetCurSel(qty);
    EXPECT_FALSE(list.OnKeyDown(VK_F4)) << "no pick list";
}

TEST_F(PropList, ScrollingKeepsTheCurrentLineInView) {
    // At a height of 70, the header takes 20 and leaves 50, which holds two whole 20-pixel lines.
    // Six visible lines minus two per page gives a scroll maximum of 4. End scrolls to 4, so Last,
    // the line at index 5, draws at 20 + (5 - 4) * 20 = 40. Scroll positions are clamped to 0..4.
    // SWP_NOSIZE keeps the 300 x 70 size at the new origin.
    list.MoveWindow(CRect(0, 0, 300, 70)); // a header and two lines
    EXPECT_EQ(list.GetPageLines(), 2);
    EXPECT_EQ(list.GetScrollMax(), 4);
    list.SetCurSel(general);
    list.OnKeyDown(VK_END);
    EXPECT_EQ(list.GetScrollPos(), 4);
    EXPECT_EQ(last->GetRect().top, 40);
    EXPECT_TRUE(list.GetPeer() && host.peer.layouts > 0);
    list.SetScrollPos(100);
    EXPECT_EQ(list.GetScrollPos(), 4);
    list.SetScrollPos(-3);
    EXPECT_EQ(list.GetScrollPos(), 0);
    EXPECT_EQ(list.HitTest(CPoint(200, 45)), symbol);
    list.SetWindowPos(nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(list.GetWindowRect(), CRect(5, 6, 305, 76));
    EXPECT_EQ(host.peer.moved, CRect(5, 6, 305, 76));
}

// Numbers on the test lines are drawn with two decimals and a trailing blank. The rectangle that
// the override's OnDrawValue receives equals the line's value rectangle, and Last's text carries
// DT_RIGHT. With the header turned off, its captions are no longer drawn.
TEST_F(PropList, DrawingShowsHeaderNamesAndValuesThroughOnDrawValue) {
    list.EnableHeaderCtrl(true, "Property", "Value");
    list.SetCurSel(side);
    CRasterDC dc(300, 200);
    list.OnDraw(&dc);
    std::vector<std::string> texts;
    for (const auto& t : dc.GetTexts())
        texts.push_back(t.text);
    for (const char* expected : {"Property", "Value", "General", "Symbol", "IBM", "10.00 ", "Side",
                                 "Long", "Quote", "99.50 "})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    EXPECT_EQ(qty->drawnValueRect, qty->GetValueRect());
    for (const auto& t : dc.GetTexts()) {
        if (t.text == "99.50 ") {
            EXPECT_TRUE(t.format & DT_RIGHT) << "the override chose the alignment";
        }
    }

    list.EnableHeaderCtrl(false, "Property", "Value");
    CRasterDC dc2(300, 200);
    list.OnDraw(&dc2);
    for (const auto& t : dc2.GetTexts())
        EXPECT_NE(t.text, "Property") << "no header";
}

TEST_F(PropList, TheBaseDrawingMarksATruncatedValue) {
    // Eighty characters are wider than the value column, while "ab" is not. The truncated flag is
    // set by the base class's drawing, so it is checked after OnDraw.
    auto* longText = new CBCGPProp("Name", Str(std::string(80, 'x')));
    quote->AddSubItem(longText);
    auto* shortText = new CBCGPProp("Code", Str("ab"));
    quote->AddSubItem(shortText);
    CRasterDC dc(300, 200);
    list.OnDraw(&dc);
    EXPECT_TRUE(longText->IsValueTruncated());
    EXPECT_FALSE(shortText->IsValueTruncated());
}

// Group captions are drawn with the list's bold font and values with the list's own font. The bold
// font's weight is FW_BOLD.
TEST_F(PropList, GroupCaptionsUseTheBoldFontAndValuesTheListsFont) {
    CFont font;
    font.CreatePointFont(90, "Sans");
    list.SetFont(font);
    CRasterDC dc(300, 200);
    list.OnDraw(&dc);
    for (const auto& t : dc.GetTexts()) {
        if (t.text == "General") {
            EXPECT_EQ(t.font, &list.GetBoldFont());
        }
        if (t.text == "IBM") {
            EXPECT_EQ(t.font, &list.GetFont());
        }
    }
    EXPECT_EQ(list.GetBoldFont().m_nWeight, FW_BOLD);
}

TEST_F(PropList, TheColumnLineIsDraggedWithinBounds) {
    // The column line can be grabbed only at x 150 on a value line. A group line and x 120 do not
    // count.
    EXPECT_TRUE(list.HitTestSplitter(CPoint(150, 45)));
    EXPECT_FALSE(list.HitTestSplitter(CPoint(150, 25))) << "a group line has no column line";
    EXPECT_FALSE(list.HitTestSplitter(CPoint(120, 45)));
    // While the open edit is refused, the press on the column line does not start tracking. Once
    // "4" is accepted, it does, and the value is stored first.
    ASSERT_TRUE(list.EditItem(qty));
    qty->SetEditText("x");
    list.OnLButtonDown(CPoint(150, 45));
    EXPECT_FALSE(list.IsTrackingSplitter()) << "the refused edit keeps its place";
    qty->SetEditText("4");
    list.OnLButtonDown(CPoint(150, 45));
    ASSERT_TRUE(list.IsTrackingSplitter());
    EXPECT_EQ(qty->GetValue().dblVal, 4.0);
    // Dragging to 200 sets the column width to 200, and the value rectangle starts one pixel to
    // the right, at 201. The width is clamped to 40..260, that is 300 - 40. After the button is
    // released, moves are no longer handled and the width stays.
    EXPECT_TRUE(list.OnMouseMove(CPoint(200, 45)));
    EXPECT_EQ(list.GetLeftColumnWidth(), 200);
    EXPECT_EQ(qty->GetValueRect().left, 201);
    list.OnMouseMove(CPoint(5, 45));
    EXPECT_EQ(list.GetLeftColumnWidth(), 40) << "room for the margin stays";
    list.OnMouseMove(CPoint(299, 45));
    EXPECT_EQ(list.GetLeftColumnWidth(), 260) << "room for a value stays";
    list.OnLButtonUp(CPoint(299, 45));
    EXPECT_FALSE(list.OnMouseMove(CPoint(100, 45)));
    EXPECT_EQ(list.GetLeftColumnWidth(), 260);
}

// By default the search goes into sub items. With false it looks only at top-level lines, so Last,
// which sits under Quote, is not found.
TEST_F(PropList, FindItemByDataSearchesSubItemsWhenAsked) {
    last->SetData(42);
    EXPECT_EQ(list.FindItemByData(42), last);
    EXPECT_EQ(list.FindItemByData(42, false), nullptr);
    EXPECT_EQ(list.FindItemByData(7), nullptr);
}

// Destroying the list tells its peer, which records that it was detached.
TEST(BCGPPropListPeer, TheWindowIsToldWhenTheListGoes) {
    RecordingHost host;
    {
        CBCGPPropList list;
        list.Create(0, CRect(0, 0, 10, 10), &host, 1);
    }
    EXPECT_TRUE(host.peer.detached);
}

} // namespace
