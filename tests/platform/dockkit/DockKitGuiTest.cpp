// The docking kit's windows under a real X server: the property list's painting, editor and
// drop-downs; the frame's tabbed panes, toolbar drop-down, menus and stored layout; the tab
// window.
#include "dockkit/DockKitDemoFrame.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPEvents.h"
#include "platform/dockkit/wx/BCGPPropListWnd.h"
#include "support/HangGuard.h"
#include "support/TempHive.h"
#include "support/UserInput.h"
#include "support/WxTestSupport.h"
#include "support/XPopups.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/aui/dockart.h>
#include <wx/aui/floatpane.h>
#include <wx/aui/tabart.h>
#include <wx/calctrl.h>
#include <wx/dcclient.h>
#include <wx/eventfilter.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/generic/calctrlg.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>

using namespace testsupport;

namespace {

using testsupport::CaptureScreen;
using testsupport::SendKey;
using testsupport::Settle;
using testsupport::WaitFor;

// What the screen shows of a window's client area, painted afresh.
wxImage Capture(wxWindow* w) {
    // Invalidates the whole window first, so the capture shows a paint made now rather than
    // whatever was last on the screen.
    w->Refresh();
    return testsupport::CaptureClient(w);
}

// Counts the pixels of img inside r whose red, green and blue are all below 110. The scan is
// clipped to the image, and right and bottom are exclusive. For example, r = (-5, 0, 10, 4) on a
// 100x100 picture scans x 0..9 and y 0..3. A rectangle wholly outside the picture gives 0.
int DarkPixels(const wxImage& img, const CRect& r) {
    int dark = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, img.GetHeight()); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, img.GetWidth()); ++x)
            if (img.GetRed(x, y) < 110 && img.GetGreen(x, y) < 110 && img.GetBlue(x, y) < 110)
                ++dark;
    return dark;
}

// The dark pixels of a whole picture; none when the screen could not be read.
int Ink(const wxImage& img) {
    // An image that is not Ok counts as no ink. A WaitFor polling on Ink then keeps waiting
    // instead of reading pixels of an invalid picture.
    return img.IsOk() ? DarkPixels(img, CRect(0, 0, img.GetWidth(), img.GetHeight())) : 0;
}

// Whether a line has been drawn where its list now has it.
bool DrawnInPlace(const CNumberProp* p) {
    // m_nDrawn counts the line's OnDrawValue calls, and m_lastValueRect is the rectangle the last
    // one drew into. A paint made before the list last moved its lines therefore does not count:
    // the rectangle must match where the line is now.
    return p->m_nDrawn > 0 && p->m_lastValueRect == p->GetValueRect();
}

// The caller owns the returned VARIANT and clears it with VariantClear, as SetUp does right after
// building each line.
VARIANT Text(const char* s) {
    return MakeTextVariant(s);
}

std::string TextOf(const VARIANT& v) {
    // Only a VT_BSTR is read as a string. Any other type yields the marker "<not text>", so a
    // comparison with expected text fails visibly instead of reading the wrong member of the
    // union.
    return v.vt == VT_BSTR ? BstrToString(v.bstrVal) : std::string("<not text>");
}

// ---- A property list in a plain frame

class PropListWindow : public testing::Test {
protected:
    // Builds a 420x400 frame holding a 400x360 list with one group, "Purchase". Its lines are two
    // number lines, an empty text line, a two-option pick list and a date line with a drop-down
    // calendar. Every test starts from a list that is on the screen and whose qty line has been
    // drawn where the layout puts it.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(0, 0), wxSize(420, 400));
        // The frame is shown before the list is created in it through the host adapter, with id 2.
        frame->Show();
        CBCGPWxHost host(frame);
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 360), &host, 2));
        wnd = GetPropListWnd(list);
        ASSERT_NE(wnd, nullptr);
        // The group and its lines are allocated here and handed to the list through AddSubItem and
        // AddProperty. The fixture keeps raw pointers to reach them from the tests.
        auto* group = new CBCGPProp("Purchase", 0, false);
        qty = new CNumberProp("Buy Qty", 1500.0, true);
        price = new CNumberProp("Purchase @", 81.25, true);
        VARIANT empty = Text("");
        blank = new CBCGPProp("Custom Text1", empty);
        // Each temporary VARIANT is cleared right after the line built from it.
        VariantClear(&empty);
        VARIANT side = Text("Long");
        pick = new CBCGPProp("Long / Short", side);
        VariantClear(&side);
        pick->AddOption("Long");
        pick->AddOption("Short");
        // The pick list's text cannot be typed. APickListChoiceEndsTheEditWithTheOption checks
        // that the editor is not editable.
        pick->AllowEdit(false);
        // 5 March 2007. The calendar test checks that the drop-down opens on day 5.
        date = new CBCGPDateTimeProp("Purchase Date", COleDateTime(2007, 3, 5, 0, 0, 0), "", 0,
                                     CBCGPDateTimeCtrl::DTM_DATE |
                                         CBCGPDateTimeCtrl::DTM_DROPCALENDAR);
        for (CBCGPProp* p : std::initializer_list<CBCGPProp*>{qty, price, blank, pick, date})
            group->AddSubItem(p);
        list.AddProperty(group);
        // The column line starts at x = 160. TheColumnLineCanBeDragged presses there and expects
        // 220 after a 60-pixel drag.
        list.SetLeftColumnWidth(160);
        frame->Raise();
        ASSERT_TRUE(WaitFor([&] { return wnd->IsShownOnScreen(); }));
        // Drawn in place, not merely shown: the first paint can come before the frame's layout
        // settles.
        ASSERT_TRUE(WaitFor([&] { return DrawnInPlace(qty); })) << "the list drawn";
    }

    void TearDown() override {
        // Closes a drop-down a failed test may have left open before the frame goes. Settle then
        // lets the toolkit finish destroying the frame before the next test.
        wnd->CloseDropDown();
        frame->Destroy();
        Settle();
    }

    // A screen point dx pixels inside the left edge of the line's value cell, halfway down. For a
    // value rectangle of (160, 20, 400, 40) and dx 20, the client point is (180, 30), mapped to
    // the screen.
    wxPoint ValueScreen(const CBCGPProp* p, int dx = 20) {
        const CRect r = p->GetValueRect();
        return wnd->ClientToScreen(wxPoint(r.left + dx, r.top + r.Height() / 2));
    }

    // The editor's text as the user would leave it.
    void SetEditorText(const char* text) {
        // Asserts the editor is open. The ASSERT returns only from this helper, so the calling
        // test goes on and fails at its next check.
        wxTextCtrl* editor = wnd->GetEditor();
        ASSERT_TRUE(editor->IsShown());
        // SetValue replaces the whole text, as a user selecting all and typing would.
        editor->SetValue(wxString::FromUTF8(text));
        Settle();
    }

    wxFrame* frame = nullptr;
    CBCGPPropList list;
    CBCGPPropListWnd* wnd = nullptr;
    CNumberProp* qty = nullptr;
    CNumberProp* price = nullptr;
    CBCGPProp* blank = nullptr;
    CBCGPProp* pick = nullptr;
    CBCGPDateTimeProp* date = nullptr;
};

TEST_F(PropListWindow, PaintsEveryValueThroughItsLineInTheValueColumn) {
    // Zeroed so that only the paint forced next can make the count positive.
    qty->m_nDrawn = 0;
    wnd->Refresh();
    // Update paints at once rather than at the next idle pass. The WaitFor still allows for a
    // paint that arrives later.
    wnd->Update();
    EXPECT_TRUE(WaitFor([&] { return qty->m_nDrawn > 0; })) << "a paint of the list";
    EXPECT_GT(qty->m_nDrawn, 0) << "the window's paint reached OnDrawValue";
    EXPECT_EQ(qty->m_lastValueRect, qty->GetValueRect());
    const wxImage img = Capture(wnd);
    ASSERT_TRUE(img.IsOk());
    EXPECT_GT(DarkPixels(img, qty->GetValueRect()), 20) << "1,500.00 shows";
    EXPECT_GT(DarkPixels(img, qty->GetNameRect()), 20) << "its name shows";
    // Custom Text1 holds an empty string, so its value cell must have no dark pixels at all.
    EXPECT_EQ(DarkPixels(img, blank->GetValueRect()), 0) << "an empty value shows nothing";
    // Right-aligned by the line's override: the text's ink is in the right half.
    const CRect v = qty->GetValueRect();
    // The left third of the qty value cell must be free of ink. The number is right-aligned by the
    // line's own drawing, so its text sits toward the right end.
    EXPECT_EQ(DarkPixels(img, CRect(v.left, v.top, v.left + v.Width() / 3, v.bottom)), 0);
}

TEST_F(PropListWindow, AClickOpensTheEditorAndATypedValueReachesOnEndEdit) {
    // A click on the value cell selects the line and opens the editor on it.
    Click(ValueScreen(qty));
    ASSERT_TRUE(WaitFor([&] { return wnd->GetEditor()->IsShown(); }));
    EXPECT_EQ(list.GetEditedItem(), qty);
    // The editor starts with the text the line formats for its value, trailing space included.
    EXPECT_EQ(wnd->GetEditor()->GetValue(), "1,500.00 ");
    SetEditorText("2,500.5");
    SendKey(wnd->GetEditor(), WXK_RETURN);
    EXPECT_FALSE(wnd->GetEditor()->IsShown());
    // m_written records each value the line accepted at the end of an edit. One Return must write
    // exactly one value, parsed with its thousands separator: "2,500.5" gives 2500.5.
    EXPECT_EQ(qty->m_written, std::vector<double>{2500.5});
    EXPECT_EQ(qty->GetValue().dblVal, 2500.5);
}

TEST_F(PropListWindow, TheFirstKeyTypedOnTheListStartsTheEditWithIt) {
    // The line is selected without an editor, and the key goes to the list window itself.
    list.SetCurSel(price);
    wnd->SetFocus();
    SendKey(wnd, '7', '7');
    ASSERT_TRUE(wnd->GetEditor()->IsShown());
    // The typed key replaces the old value rather than being added to it.
    EXPECT_EQ(wnd->GetEditor()->GetValue(), "7");
    SendKey(wnd->GetEditor(), WXK_RETURN);
    EXPECT_EQ(price->m_written, std::vector<double>{7.0});
}

TEST_F(PropListWindow, ARefusedEndKeepsTheEditorOpenWithTheText) {
    // EditItem opens the editor without a click. Settle lets it show before its text is set.
    ASSERT_TRUE(list.EditItem(qty));
    Settle();
    // "lots" is not a number. The line refuses it, so Return must leave the editor open with the
    // refused text and write nothing.
    SetEditorText("lots");
    SendKey(wnd->GetEditor(), WXK_RETURN);
    EXPECT_TRUE(wnd->GetEditor()->IsShown());
    EXPECT_EQ(wnd->GetEditor()->GetValue(), "lots");
    EXPECT_EQ(list.GetEditedItem(), qty);
    EXPECT_TRUE(qty->m_written.empty());
    EXPECT_EQ(qty->GetValue().dblVal, 1500.0);
    // A click elsewhere does not end it either.
    Click(ValueScreen(price));
    EXPECT_EQ(list.GetEditedItem(), qty);
    EXPECT_EQ(list.GetCurSel(), qty);

    // A value the line accepts then ends the same edit normally, with one write.
    SetEditorText("12");
    SendKey(wnd->GetEditor(), WXK_RETURN);
    EXPECT_FALSE(wnd->GetEditor()->IsShown());
    EXPECT_EQ(qty->m_written, std::vector<double>{12.0});
}

TEST_F(PropListWindow, EscapeDropsTheEditAndARefusingLineOpensNoEditor) {
    ASSERT_TRUE(list.EditItem(qty));
    Settle();
    SetEditorText("99");
    // Escape closes the editor without writing, so the value stays 1500.
    SendKey(wnd->GetEditor(), WXK_ESCAPE);
    EXPECT_FALSE(wnd->GetEditor()->IsShown());
    EXPECT_EQ(qty->GetValue().dblVal, 1500.0);

    // A line that refuses edits is still selected by a click but opens no editor.
    qty->m_bAcceptEdits = false;
    Click(ValueScreen(qty));
    EXPECT_EQ(list.GetCurSel(), qty);
    EXPECT_FALSE(wnd->GetEditor()->IsShown());
}

TEST_F(PropListWindow, APickListChoiceEndsTheEditWithTheOption) {
    list.SetCurSel(pick);
    wnd->SetFocus();
    // F4 on the selected pick line opens its drop-down list.
    SendKey(wnd, WXK_F4);
    ASSERT_TRUE(WaitFor([&] { return wnd->GetDropDown() != nullptr; }));
    EXPECT_FALSE(wnd->GetEditor()->IsEditable()) << "only the list changes it";
    // The drop-down window's first child is the list box of options, in the order they were added.
    auto* listBox = dynamic_cast<wxListBox*>(wnd->GetDropDown()->GetChildren().front());
    ASSERT_NE(listBox, nullptr);
    ASSERT_EQ(listBox->GetCount(), 2u);
    EXPECT_EQ(listBox->GetSelection(), 0) << "the current option is marked";
    // A double-click on option 1, "Short", sent straight to the list box's handler rather than
    // made with the mouse. Ending the edit may come later, hence the WaitFor.
    wxCommandEvent pickShort(wxEVT_LISTBOX_DCLICK, listBox->GetId());
    pickShort.SetEventObject(listBox);
    pickShort.SetInt(1);
    listBox->GetEventHandler()->ProcessEvent(pickShort);
    ASSERT_TRUE(WaitFor([&] { return list.GetEditedItem() == nullptr; }));
    EXPECT_EQ(TextOf(pick->GetValue()), "Short");
    EXPECT_EQ(wnd->GetDropDown(), nullptr);
}

TEST_F(PropListWindow, TheCalendarPicksTheDateOfADateLine) {
    // The paint count before the editor opens. The wait below needs a paint made after it.
    const int paints = qty->m_nDrawn;
    ASSERT_TRUE(list.EditItem(date));
    // The editor showing has the toolkit lay the frame out again, which may widen the list
    // over the frame: the date's button stays where it is once the list has been drawn since.
    ASSERT_TRUE(WaitFor([&] { return qty->m_nDrawn > paints && DrawnInPlace(qty); }))
        << "the list drawn with the editor open";
    // Read only after that paint, so the button rectangle is where the click will land.
    const CRect button = date->GetButtonRect();
    ASSERT_FALSE(button.IsRectEmpty());
    // 4 pixels inside the button's top-left corner.
    Click(wnd->ClientToScreen(wxPoint(button.left + 4, button.top + 4)));
    ASSERT_TRUE(WaitFor([&] { return wnd->GetDropDown() != nullptr; }));
    auto* calendar =
        dynamic_cast<wxGenericCalendarCtrl*>(wnd->GetDropDown()->GetChildren().front());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->GetDate().GetDay(), 5) << "opens on the line's date";
    const wxDateTime day(20, wxDateTime::Apr, 2008);
    // A double-click on 20 April 2008, sent to the calendar's handler. It must close the
    // drop-down, end the edit and store the date in the line.
    wxCalendarEvent pickDay(calendar, day, wxEVT_CALENDAR_DOUBLECLICKED);
    calendar->GetEventHandler()->ProcessEvent(pickDay);
    ASSERT_TRUE(WaitFor([&] { return list.GetEditedItem() == nullptr; }));
    const COleDateTime got = date->GetDate();
    EXPECT_EQ(got.GetYear(), 2008);
    // COleDateTime numbers months from 1, so April is 4.
    EXPECT_EQ(got.GetMonth(), 4);
    EXPECT_EQ(got.GetDay(), 20);
}

TEST_F(PropListWindow, AChangedValueIsReportedToTheParent) {
    CBCGPProp* reported = nullptr;
    // The list reports a changed line to its parent, the frame, with the line in the event's
    // client data.
    frame->Bind(BCGM_PROPERTY_CHANGED,
                [&](wxCommandEvent& e) { reported = static_cast<CBCGPProp*>(e.GetClientData()); });
    ASSERT_TRUE(list.EditItem(price));
    Settle();
    SetEditorText("90");
    SendKey(wnd->GetEditor(), WXK_RETURN);
    EXPECT_EQ(reported, price);
}

TEST_F(PropListWindow, TheColumnLineCanBeDragged) {
    const CRect r = qty->GetRect();
    // The press starts on the column line at x = 160, set in SetUp, halfway down the qty line.
    const wxPoint from = wnd->ClientToScreen(wxPoint(160, r.top + r.Height() / 2));
    wxUIActionSimulator sim;
    // Each mouse step is followed by Settle, so the list sees a separate move, press, move and
    // release in that order.
    sim.MouseMove(from);
    Settle();
    sim.MouseDown();
    Settle();
    sim.MouseMove(from + wxPoint(60, 0));
    Settle();
    sim.MouseUp();
    Settle();
    // 160 plus the 60-pixel drag, give or take 2 pixels. The release must also end the tracking.
    EXPECT_NEAR(list.GetLeftColumnWidth(), 220, 2);
    EXPECT_FALSE(list.IsTrackingSplitter());
}

// The leftmost column of a picture's part that holds dark pixels, or -1.
int LeftmostInk(const wxImage& img, const CRect& r) {
    // Scans one-pixel-wide columns from the left, clipped to the picture, and stops at the first
    // one holding any dark pixel.
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, img.GetWidth()); ++x)
        if (DarkPixels(img, CRect(x, r.top, x + 1, r.bottom)) > 0)
            return x;
    return -1;
}

TEST_F(PropListWindow, ASelectedLinesValueStandsBesideItsButtonNotUnderIt) {
    // A right-aligned value with a pick list: selected, the line shows the list's button at
    // the right end of the value column, and the whole value to the left of it.
    price->AddOption("81.25");
    price->AddOption("90.00");
    list.SetCurSel(price);
    wnd->Refresh();
    ASSERT_TRUE(WaitFor([&] { return price->m_nDrawn > 0 && list.GetCurSel() == price; }));
    const CRect button = price->GetButtonRect();
    ASSERT_FALSE(button.IsRectEmpty());
    // Zeroed after the button shows, so the capture's own paint is the one counted.
    price->m_nDrawn = 0;
    const wxImage img = Capture(wnd);
    ASSERT_GT(price->m_nDrawn, 0) << "the line drawn";
    // The value's drawing rectangle ends where the button begins, so the text is not painted under
    // it.
    EXPECT_EQ(price->m_lastValueRect.right, button.left) << "the value is drawn beside the button";
    ASSERT_TRUE(img.IsOk());
    // The ink of the value's text starts where the whole text, ending 3 pixels short of the
    // button, begins.
    const CRect value = price->GetValueRect();
    // The expected left end of the text is the button's left edge less 3 pixels less the text's
    // width. For a button at 380 and a 40-pixel text, ink should start near 337. The 2-pixel
    // tolerance allows for the glyphs' side bearings.
    const int width = wnd->GetTextExtent(wxString::FromUTF8(price->FormatProperty())).x;
    EXPECT_NEAR(LeftmostInk(img, CRect(value.left, value.top, button.left, value.bottom)),
                button.left - 3 - width, 2);
}

// ---- The demo frame

// Whether a demo frame is on the screen, laid out and drawn: the lines of its shown property
// pane have been drawn where they are.
bool Drawn(const CDemoFrame* f) {
    // Only one of the two tabbed panes shows at a time, so the drawn first total line of Summary
    // or the drawn qty line of Fields is enough.
    return DrawnInPlace(f->m_wndTotalBar.m_totals.front()) ||
           DrawnInPlace(f->m_wndFieldList.m_pQty);
}

class DockFrame : public testing::Test {
protected:
    // Creates a 1000x700 demo frame at the screen's origin. Each test starts only once a property
    // pane of the frame has been drawn in place.
    void SetUp() override {
        // The pointer away from where the frame comes up: over a button it would put that
        // button's prompt into the status bar.
        wxUIActionSimulator().MouseMove(wxPoint(1200, 780));
        // The pointer at (1200, 780) lies outside the 1000x700 frame placed at the origin.
        Settle();
        frame = new CDemoFrame;
        ASSERT_TRUE(
            frame->Create(nullptr, nullptr, wxID_ANY, "dock", wxPoint(0, 0), wxSize(1000, 700)));
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
        ASSERT_TRUE(WaitFor([&] { return Drawn(frame); })) << "the frame laid out and drawn";
    }
    void TearDown() override {
        // The null check covers a Create that failed before the frame was stored, which would
        // otherwise be destroyed here.
        if (frame)
            frame->Destroy();
        Settle();
    }
    // Sends a menu command to the frame as the menu would, with the program's id mapped through
    // BCGPToWxId. The Settle lets the show, hide and layout work it causes finish.
    void Command(UINT id) {
        wxCommandEvent e(wxEVT_MENU, BCGPToWxId(id));
        e.SetEventObject(frame);
        frame->ProcessWindowEvent(e);
        Settle();
    }
    // Runs the frame's update-UI handlers for the command and reads the check they set. It is
    // false when no handler checks it.
    bool Checked(UINT id) {
        wxUpdateUIEvent e(BCGPToWxId(id));
        e.SetEventObject(frame);
        frame->ProcessWindowEvent(e);
        return e.GetChecked();
    }
    // The captions of the dock's notebook pages, in tab order.
    std::vector<wxString> PageTexts(wxAuiNotebook* nb) {
        std::vector<wxString> texts;
        for (size_t i = 0; i < nb->GetPageCount(); ++i)
            texts.push_back(nb->GetPageText(i));
        return texts;
    }

    CDemoFrame* frame = nullptr;
};

TEST_F(DockFrame, TheTwoPanesShareOneDockAsTabsWithSummaryActive) {
    // Both panes must report the same dock group, which holds them as notebook pages.
    CBCGPDockGroup* group = frame->m_wndFieldList.GetDockGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(frame->m_wndTotalBar.GetDockGroup(), group);
    EXPECT_EQ(PageTexts(group->GetNotebook()), (std::vector<wxString>{"Fields", "Summary"}));
    // Summary is the active page, so the dock's caption is "Summary".
    EXPECT_EQ(group->GetActivePane(), &frame->m_wndTotalBar);
    EXPECT_TRUE(frame->m_wndFieldList.IsTabbed());
    // IsVisible counts a pane whose page is in the notebook, even behind another tab.
    EXPECT_TRUE(frame->m_wndFieldList.IsVisible()) << "visible while its tab shows";
    EXPECT_TRUE(frame->m_wndTotalBar.IsVisible());
    const wxAuiPaneInfo& dock = frame->GetDockManager().GetPane(group);
    EXPECT_TRUE(dock.IsShown());
    EXPECT_EQ(dock.caption, "Summary");
    EXPECT_EQ(dock.dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_TRUE(frame->m_wndTotalBar.IsShownOnScreen());
    // The list fills the pane less a pixel on every side.
    const wxSize pane = frame->m_wndTotalBar.GetClientSize();
    // The list is inset by one pixel on each side. A 200x300 client area gives CRect(1, 1, 199,
    // 299).
    EXPECT_EQ(frame->m_wndTotalBar.m_wndPropList.GetWindowRect(),
              CRect(1, 1, pane.x - 1, pane.y - 1));
}

TEST_F(DockFrame, EachPaneShowsAndHidesOnItsOwn) {
    CBCGPDockGroup* group = frame->m_wndFieldList.GetDockGroup();
    EXPECT_TRUE(Checked(ID_VIEW_SUMMARY));
    // Hiding Summary takes its page out of the notebook. The dock stays shown, captioned with the
    // page that is left.
    Command(ID_VIEW_SUMMARY);
    EXPECT_FALSE(frame->m_wndTotalBar.IsVisible());
    EXPECT_FALSE(Checked(ID_VIEW_SUMMARY));
    EXPECT_TRUE(frame->m_wndFieldList.IsVisible());
    EXPECT_EQ(PageTexts(group->GetNotebook()), (std::vector<wxString>{"Fields"}));
    EXPECT_TRUE(frame->GetDockManager().GetPane(group).IsShown());
    EXPECT_EQ(frame->GetDockManager().GetPane(group).caption, "Fields");

    // Hiding the last page hides the whole dock.
    Command(ID_VIEW_FIELDLIST);
    EXPECT_FALSE(frame->m_wndFieldList.IsVisible());
    EXPECT_FALSE(frame->GetDockManager().GetPane(group).IsShown()) << "no page left";

    // Showing the panes again in the other order still puts their pages back as Fields then
    // Summary.
    Command(ID_VIEW_SUMMARY);
    EXPECT_TRUE(frame->m_wndTotalBar.IsVisible());
    EXPECT_TRUE(frame->GetDockManager().GetPane(group).IsShown());
    Command(ID_VIEW_FIELDLIST);
    EXPECT_EQ(PageTexts(group->GetNotebook()), (std::vector<wxString>{"Fields", "Summary"}))
        << "pages come back in their places";
    EXPECT_TRUE(Checked(ID_VIEW_FIELDLIST));
    EXPECT_EQ(group->GetActivePane(), &frame->m_wndTotalBar)
        << "a tabbed pane shown again is not made active";
}

TEST_F(DockFrame, TheDocksCloseButtonHidesTheActivePageOnly) {
    CBCGPDockGroup* group = frame->m_wndFieldList.GetDockGroup();
    // A close event for the dock's pane, as its caption's close button sends it. It is vetoable,
    // so the frame can keep the dock and hide only the active page.
    wxAuiManagerEvent close(wxEVT_AUI_PANE_CLOSE);
    close.SetManager(&frame->GetDockManager());
    close.SetPane(&frame->GetDockManager().GetPane(group));
    close.SetCanVeto(true);
    frame->ProcessWindowEvent(close);
    Settle();
    EXPECT_FALSE(frame->m_wndTotalBar.IsVisible());
    EXPECT_TRUE(frame->m_wndFieldList.IsVisible());
    EXPECT_TRUE(frame->GetDockManager().GetPane(group).IsShown());
}

// ---- A floating dock

// The dock's caption dragged from where it docks into the middle of the frame: the dock floats
// there. False when a step of the drag was not seen or the dock did not float.
bool FloatTheDock(CDemoFrame* f) {
    // Presses 40 pixels in from the dock's left edge and 8 above it, on the caption drawn over the
    // dock. It drags in 10 steps to a point 100 left of and 50 above the frame's centre. The
    // button is released even when a step was missed, so no test starts with it held down. The
    // WaitFor runs only when the drag was seen, since && stops at a false first operand.
    CBCGPDockGroup* group = f->m_wndFieldList.GetDockGroup();
    const wxPoint caption = group->GetScreenPosition() + wxPoint(40, -8);
    const wxSize size = f->GetClientSize();
    const wxPoint middle = f->ClientToScreen(wxPoint(size.x / 2 - 100, size.y / 2 - 50));
    const bool dragged = DragThrough(DragPath(caption, middle, 10));
    ReleaseButton();
    return dragged && WaitFor([&] {
               const wxAuiPaneInfo& pane = f->GetDockManager().GetPane(group);
               return pane.IsFloating() && pane.frame && pane.frame->IsShownOnScreen();
           });
}

// A point of the floating dock's caption (drawn above the dock in its floating window), dx
// from the caption's left end, or from its right end when dx is negative.
wxPoint FloatingCaption(CDemoFrame* f, int dx) {
    CBCGPDockGroup* group = f->m_wndFieldList.GetDockGroup();
    // The floating window the manager made for the dock, valid only while it floats.
    wxWindow* floating = f->GetDockManager().GetPane(group).frame;
    const int width = floating->GetClientSize().x;
    // Halfway down the band above the dock inside the floating window, where its caption is drawn.
    // A negative dx counts from the right end: a width of 300 and a dx of -12 give x = 288.
    return floating->ClientToScreen(wxPoint(dx >= 0 ? dx : width + dx, group->GetPosition().y / 2));
}

// Whether a rectangle lies along one side of another, the way a dock on that side does.
bool AlongSide(const wxRect& r, const wxRect& client, int direction) {
    // Compares centres: a rectangle on the right must have its centre right of the client's centre
    // and be taller than half the client. For a 1000-wide client at x 0, a hint at x 900 and 100
    // wide has centre 950 > 500. The default case covers the bottom and any other direction.
    const int cx = r.x + r.width / 2;
    const int cy = r.y + r.height / 2;
    const int mx = client.x + client.width / 2;
    const int my = client.y + client.height / 2;
    switch (direction) {
    case wxAUI_DOCK_LEFT:
        return cx < mx && r.height > client.height / 2;
    case wxAUI_DOCK_RIGHT:
        return cx > mx && r.height > client.height / 2;
    case wxAUI_DOCK_TOP:
        return cy < my && r.width > client.width / 2;
    default:
        return cy > my && r.width > client.width / 2;
    }
}

TEST_F(DockFrame, AFloatingDockDraggedToAnEdgeShowsWhereItWillGoAndDocksThereWithBothPages) {
    CBCGPDockGroup* group = frame->m_wndFieldList.GetDockGroup();
    CBCGPDockManager& manager = frame->GetDockManager();
    const wxSize size = frame->GetClientSize();
    const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), size);
    const struct {
        const char* name;
        int direction;
        wxPoint at; // where the pointer lets go, in the frame's client area
    } edges[] = {
        {"right", wxAUI_DOCK_RIGHT, {size.x - 2, size.y / 2}},
        {"left", wxAUI_DOCK_LEFT, {2, size.y / 2}},
        {"bottom", wxAUI_DOCK_BOTTOM, {size.x / 2, size.y - 2}},
        {"top", wxAUI_DOCK_TOP, {size.x / 2, 2}},
    };
    // Each pass floats the dock again from where the pass before docked it, so each edge is
    // reached from a floating dock.
    for (const auto& edge : edges) {
        SCOPED_TRACE(edge.name);
        ASSERT_TRUE(FloatTheDock(frame)) << "the dock floats";
        EXPECT_TRUE(manager.GetShownHint().IsEmpty()) << "no hint over the middle of the frame";
        EXPECT_GT(group->GetPosition().y, 8) << "the floating window shows the dock's caption";
        const wxPoint to = frame->ClientToScreen(edge.at);
        // The floating caption is dragged in 12 steps to 2 pixels inside one edge of the frame.
        ASSERT_TRUE(DragThrough(DragPath(FloatingCaption(frame, 40), to, 12)))
            << "the drag's steps seen";
        // The hint shows where the dock will go, on the screen, while the button is down.
        EXPECT_TRUE(WaitFor([&] {
            const wxRect hint = manager.GetShownHint();
            if (hint.IsEmpty())
                return false;
            for (const wxRect& shown : testsupport::MappedPopups())
                if (shown == hint)
                    return true;
            return false;
        })) << "the hint on the screen";
        const wxRect hint = manager.GetShownHint();
        EXPECT_TRUE(AlongSide(hint, client, edge.direction))
            << hint.x << "," << hint.y << " " << hint.width << "x" << hint.height;
        // Still floating while the button is down: docking happens only at the release.
        EXPECT_TRUE(manager.GetPane(group).IsFloating()) << "nothing docks before the release";
        ReleaseButton();
        ASSERT_TRUE(WaitFor([&] {
            const wxAuiPaneInfo& pane = manager.GetPane(group);
            // Docked means no floating window is left and the dock group itself is on the screen.
            return pane.IsDocked() && !pane.frame && group->IsShownOnScreen();
        })) << "docked again";
        EXPECT_EQ(manager.GetPane(group).dock_direction, edge.direction);
        EXPECT_TRUE(AlongSide(group->GetScreenRect(), client, edge.direction));
        EXPECT_TRUE(manager.GetShownHint().IsEmpty()) << "the hint goes with the drag";
        // Both panes docked together again, as they were.
        EXPECT_EQ(frame->m_wndTotalBar.GetDockGroup(), group);
        EXPECT_EQ(PageTexts(group->GetNotebook()), (std::vector<wxString>{"Fields", "Summary"}));
        EXPECT_EQ(group->GetActivePane(), &frame->m_wndTotalBar);
        EXPECT_TRUE(frame->m_wndTotalBar.IsShownOnScreen());
        EXPECT_TRUE(frame->m_wndFieldList.IsVisible());
    }
}

TEST_F(DockFrame, AFloatingDockLetGoOverTheMiddleOfTheFrameStaysFloatingWhereItWasLeft) {
    CBCGPDockGroup* group = frame->m_wndFieldList.GetDockGroup();
    CBCGPDockManager& manager = frame->GetDockManager();
    ASSERT_TRUE(FloatTheDock(frame));
    const wxPoint from = FloatingCaption(frame, 40);
    // A 6-step move of 120 left and 60 down, all over the middle of the frame, so no hint may
    // show.
    ASSERT_TRUE(DragThrough(DragPath(from, from + wxPoint(-120, 60), 6)));
    EXPECT_TRUE(manager.GetShownHint().IsEmpty());
    ReleaseButton();
    const wxAuiPaneInfo& pane = manager.GetPane(group);
    // The caption point moved by exactly the drag's offset, so the floating window followed the
    // pointer.
    ASSERT_TRUE(WaitFor([&] { return FloatingCaption(frame, 40) == from + wxPoint(-120, 60); }))
        << "the window followed the pointer";
    EXPECT_TRUE(pane.IsFloating());
    // The manager's stored floating position matches where the window now is, so the spot is kept
    // for a later float.
    EXPECT_EQ(pane.floating_pos, pane.frame->GetPosition()) << "where it floats is kept";
}

TEST_F(DockFrame, ADoubleClickOnTheFloatingCaptionDocksTheDockWhereItWas) {
    CBCGPDockGroup* group = frame->m_wndFieldList.GetDockGroup();
    CBCGPDockManager& manager = frame->GetDockManager();
    // The Fields page active: the caption is its.
    group->Activate(&frame->m_wndFieldList);
    Settle();
    // The docked rectangle before floating. The double-click must dock the dock back to exactly
    // this rectangle.
    const wxRect docked = group->GetScreenRect();
    ASSERT_TRUE(FloatTheDock(frame));
    EXPECT_EQ(manager.GetPane(group).frame->GetTitle(), "Fields");
    DoubleClick(FloatingCaption(frame, 40));
    ASSERT_TRUE(WaitFor([&] {
        const wxAuiPaneInfo& pane = manager.GetPane(group);
        return pane.IsDocked() && !pane.frame && group->IsShownOnScreen();
    })) << "docked again";
    EXPECT_EQ(manager.GetPane(group).dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_EQ(group->GetScreenRect(), docked) << "where it was";
    EXPECT_EQ(PageTexts(group->GetNotebook()), (std::vector<wxString>{"Fields", "Summary"}));
    EXPECT_EQ(group->GetActivePane(), &frame->m_wndFieldList);
    EXPECT_TRUE(frame->m_wndFieldList.IsShownOnScreen());
}

TEST_F(DockFrame, TheFloatingCaptionsCloseButtonHidesTheActivePageOnly) {
    CBCGPDockGroup* group = frame->m_wndFieldList.GetDockGroup();
    CBCGPDockManager& manager = frame->GetDockManager();
    ASSERT_TRUE(FloatTheDock(frame));
    // The close button at the caption's right end.
    const int button = manager.GetArtProvider()->GetMetric(wxAUI_DOCKART_PANE_BUTTON_SIZE);
    Click(FloatingCaption(frame, -3 - button / 2));
    ASSERT_TRUE(WaitFor([&] { return !frame->m_wndTotalBar.IsVisible(); }));
    EXPECT_TRUE(frame->m_wndFieldList.IsVisible());
    const wxAuiPaneInfo& pane = manager.GetPane(group);
    EXPECT_TRUE(pane.IsFloating() && pane.IsShown());
    ASSERT_NE(pane.frame, nullptr);
    // Once Summary goes, the floating window's title follows the page that is left.
    EXPECT_TRUE(WaitFor([&] { return pane.frame->GetTitle() == "Fields"; }))
        << "the caption names the page that is left";
    // Shown again, Summary goes back into the dock where it floats, not into a new docked place.
    Command(ID_VIEW_SUMMARY);
    EXPECT_TRUE(frame->m_wndTotalBar.IsVisible()) << "shown again in the floating dock";
    EXPECT_TRUE(manager.GetPane(group).IsFloating());
}

TEST_F(DockFrame, TheTabWindowSwitchesTabsShowsImagesAndTellsItsParent) {
    // The view's tab window, made by the frame with three tabs whose image indexes equal their
    // positions.
    CBCGPTabWnd* tabs = frame->m_pTabs;
    ASSERT_EQ(tabs->GetTabsNum(), 3);
    EXPECT_EQ(tabs->GetActiveTab(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->GetTabIcon(i), static_cast<UINT>(i));
        EXPECT_TRUE(tabs->GetPageBitmap(static_cast<size_t>(i)).IsOk());
    }
    std::string label;
    ASSERT_TRUE(tabs->GetTabLabel(1, label));
    EXPECT_EQ(label, "Portfolio 2");
    // Index 3 is past the last tab, so no label is read.
    EXPECT_FALSE(tabs->GetTabLabel(3, label));

    frame->m_tabChanges.clear();
    EXPECT_TRUE(tabs->SetActiveTab(2));
    EXPECT_EQ(tabs->GetActiveTab(), 2);
    // One SetActiveTab tells the frame exactly once, with the new index.
    EXPECT_EQ(frame->m_tabChanges, std::vector<int>{2});
    EXPECT_FALSE(tabs->SetActiveTab(5));

    // The image shows on the tab: red ink in the strip of tabs of the first one.
    auto redInk = [&] {
        const wxImage img = Capture(tabs);
        int red = 0;
        if (!img.IsOk())
            return 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                if (img.GetRed(x, y) > 200 && img.GetGreen(x, y) < 60 && img.GetBlue(x, y) < 60)
                    ++red;
        return red;
    };
    EXPECT_TRUE(WaitFor([&] { return redInk() > 10; }));
    // The image itself: the red disc, its corners masked.
    const wxImage image = tabs->GetPageBitmap(0).ConvertToImage();
    // The image is a 9-pixel-wide disc: its centre (4, 4) pure red, its corner (0, 0) masked out.
    EXPECT_EQ(image.GetWidth(), 9);
    EXPECT_EQ(image.GetRed(4, 4), 255);
    EXPECT_EQ(image.GetGreen(4, 4), 0);
    EXPECT_TRUE(image.IsTransparent(0, 0));

    // An index of -1 as UINT takes the tab's image away, leaving no bitmap on the page.
    EXPECT_TRUE(tabs->SetTabIcon(0, static_cast<UINT>(-1)));
    EXPECT_FALSE(tabs->GetPageBitmap(0).IsOk());
    EXPECT_EQ(tabs->GetTabIcon(0), static_cast<UINT>(-1));
    // An empty label is allowed and read back empty.
    EXPECT_TRUE(tabs->SetTabLabel(1, ""));
    ASSERT_TRUE(tabs->GetTabLabel(1, label));
    EXPECT_EQ(label, "");
}

TEST_F(DockFrame, TakingOutATabKeepsItsWindowHiddenAndTheOtherTabsAsTheyAre) {
    CBCGPTabWnd* tabs = frame->m_pTabs;
    ASSERT_EQ(tabs->GetTabsNum(), 3);
    wxWindow* second = tabs->GetTabWnd(1);
    wxWindow* third = tabs->GetTabWnd(2);
    // The tab taken out is the active one, so another must become active.
    ASSERT_TRUE(tabs->SetActiveTab(1));
    EXPECT_TRUE(tabs->RemoveTab(1));
    ASSERT_EQ(tabs->GetTabsNum(), 2);
    // Later tabs move down one place, each with its window, label and image.
    EXPECT_EQ(tabs->GetTabWnd(1), third);
    EXPECT_EQ(tabs->GetTabIcon(1), 2u) << "the image went with its tab";
    std::string label;
    ASSERT_TRUE(tabs->GetTabLabel(1, label));
    EXPECT_EQ(label, "Portfolio 3");
    EXPECT_GE(tabs->GetActiveTab(), 0) << "another tab took the active one's place";
    EXPECT_FALSE(second->IsShown());
    // The taken-out window is only hidden. It stays a child of the tab window, which destroys it
    // with itself.
    EXPECT_EQ(second->GetParent(), tabs) << "the window is its owner's to destroy";
    // With two tabs left, 2 is past the end and -1 is before the start, so both removals are
    // refused.
    EXPECT_FALSE(tabs->RemoveTab(2));
    EXPECT_FALSE(tabs->RemoveTab(-1));
}

// Whether the tab strip on the screen shows the page as a tab.
bool InTheStrip(CBCGPTabWnd* tabs, wxWindow* page) {
    // FindTab looks through every strip for the page. The strip and index it fills in are not used
    // here.
    wxAuiTabCtrl* strip = nullptr;
    int index = -1;
    return tabs->FindTab(page, &strip, &index);
}

TEST_F(DockFrame, TabsAddedBeforeTheEmptiedStripIsDeletedStayOnTheScreenAndAllGoAgain) {
    CBCGPTabWnd* tabs = frame->m_pTabs;
    // All within one turn of the event loop, as the view does when a document without tabs
    // opens and Add Tab comes twice: the last tab going empties the strip, which the toolkit
    // deletes at its next idle pass.
    tabs->RemoveAllTabs();
    auto* first = new wxPanel(tabs);
    auto* second = new wxPanel(tabs);
    tabs->AddTab(first, "First", 0, false);
    tabs->SetActiveTab(0);
    tabs->AddTab(second, "Second", 1, false);
    tabs->SetActiveTab(1);
    // Settle lets the idle pass run and delete the emptied strip.
    Settle();
    ASSERT_EQ(tabs->GetTabsNum(), 2);
    EXPECT_TRUE(InTheStrip(tabs, first));
    EXPECT_TRUE(InTheStrip(tabs, second)) << "the second tab went with the deleted strip";
    EXPECT_EQ(tabs->GetActiveTab(), 1);
    EXPECT_TRUE(second->IsShown());
    EXPECT_FALSE(first->IsShown());
    {
        // The HangGuard, named for its step, watches the call in its block, which must return.
        HangGuard guard("taking out every tab");
        tabs->RemoveAllTabs();
    }
    EXPECT_EQ(tabs->GetTabsNum(), 0);

    // Taking out every tab ends even when the strip no longer shows one of them, the active
    // one, which goes last.
    tabs->AddTab(first, "First", 0, false);
    tabs->AddTab(second, "Second", 1, false);
    ASSERT_TRUE(tabs->SetActiveTab(1));
    Settle();
    ASSERT_TRUE(InTheStrip(tabs, second));
    // Takes the active tab out of the strip directly, leaving it in the tab window's own list.
    // RemoveAllTabs must still end and clear everything.
    tabs->GetActiveTabCtrl()->RemovePage(second);
    {
        HangGuard guard("taking out every tab, one of them not in the strip");
        tabs->RemoveAllTabs();
    }
    EXPECT_EQ(tabs->GetTabsNum(), 0);
    EXPECT_EQ(tabs->GetActiveTab(), -1);
    EXPECT_FALSE(first->IsShown());
    EXPECT_FALSE(second->IsShown());
    // And the tab window is whole again.
    tabs->AddTab(first, "First", 0, false);
    tabs->AddTab(second, "Second", 1, false);
    Settle();
    // With no SetActiveTab after refilling, the first tab added becomes active.
    EXPECT_EQ(tabs->GetActiveTab(), 0);
    EXPECT_TRUE(InTheStrip(tabs, first));
    EXPECT_TRUE(InTheStrip(tabs, second));
    EXPECT_TRUE(tabs->SetActiveTab(1));
    EXPECT_TRUE(second->IsShown());

    // A tab window destroyed with such a tab in it goes too: the notebook takes out its pages
    // one by one as it goes, and a page that no strip shows is refused.
    auto* other = new CBCGPTabWnd;
    ASSERT_TRUE(other->Create(CBCGPTabWnd::STYLE_3D_ONENOTE, CRect(0, 0, 300, 200), frame, 2,
                              CBCGPTabWnd::LOCATION_TOP, false));
    other->AddTab(new wxPanel(other), "First", 0, false);
    other->AddTab(new wxPanel(other), "Second", 1, false);
    other->AddDeferredTab("Third", [other] { return new wxPanel(other); });
    Settle();
    ASSERT_EQ(other->GetTabsNum(), 3);
    // One page taken out of its strip, so the notebook's own page-by-page teardown meets a page no
    // strip shows.
    other->GetActiveTabCtrl()->RemovePage(other->GetTabWnd(1));
    {
        HangGuard guard("destroying a tab window, one of its tabs not in the strip");
        other->Destroy();
    }
}

// The widths of the strip's tabs as its art gives them (kept from before) and as the
// toolkit's art measures them now.
std::vector<std::pair<int, int>> KeptAndMeasuredWidths(CBCGPTabWnd* tabs) {
    // Pairs, for each tab of the active strip, the width the art's override answers with and the
    // width the base wxAuiDefaultTabArt measures now. The qualified call skips virtual dispatch,
    // which yields the second value. The list is empty when the art is not a wxAuiDefaultTabArt,
    // and the caller's size check then fails whenever there are tabs. Every width is asked with
    // the close button hidden.
    wxAuiTabCtrl* strip = tabs->GetActiveTabCtrl();
    // Painted first: the paint asks for every size.
    strip->Refresh();
    // Painted at once, so the override has answered for the present tabs before it is asked here.
    strip->Update();
    auto* art = dynamic_cast<wxAuiDefaultTabArt*>(strip->GetArtProvider());
    std::vector<std::pair<int, int>> widths;
    if (!art)
        return widths;
    wxClientDC dc(strip);
    for (size_t i = 0; i < strip->GetPageCount(); ++i) {
        const wxAuiNotebookPage& page = strip->GetPage(i);
        int extent = 0;
        const int kept = art->GetTabSize(dc, strip, page.caption, page.bitmap, page.active,
                                         wxAUI_BUTTON_STATE_HIDDEN, &extent)
                             .x;
        const int measured =
            art->wxAuiDefaultTabArt::GetTabSize(dc, strip, page.caption, page.bitmap, page.active,
                                                wxAUI_BUTTON_STATE_HIDDEN, &extent)
                .x;
        widths.emplace_back(kept, measured);
    }
    return widths;
}

void ExpectKeptAsMeasured(CBCGPTabWnd* tabs, const char* when) {
    // The trace names the change under test in any failure, and the size ASSERT ends only this
    // helper.
    SCOPED_TRACE(when);
    const auto widths = KeptAndMeasuredWidths(tabs);
    ASSERT_EQ(widths.size(), static_cast<size_t>(tabs->GetTabsNum()));
    for (size_t i = 0; i < widths.size(); ++i)
        EXPECT_EQ(widths[i].first, widths[i].second) << "tab " << i;
}

TEST_F(DockFrame, TheTabSizesKeptForTheStripFollowEveryChangeOfItsTabs) {
    CBCGPTabWnd* tabs = frame->m_pTabs;
    ASSERT_EQ(tabs->GetTabsNum(), 3);
    ExpectKeptAsMeasured(tabs, "as made");
    // A text of the same length, which takes the old text's place in memory.
    ASSERT_TRUE(tabs->SetTabLabel(1, "WWWWWWWWWWW"));
    ExpectKeptAsMeasured(tabs, "renamed");
    ASSERT_TRUE(tabs->SetTabIcon(0, static_cast<UINT>(-1)));
    ASSERT_TRUE(tabs->SetTabIcon(2, 0));
    ExpectKeptAsMeasured(tabs, "images changed");
    ASSERT_TRUE(tabs->SetActiveTab(2));
    ExpectKeptAsMeasured(tabs, "another tab active");
    // A tab taken out and another added, perhaps where the old one was kept.
    wxWindow* gone = tabs->GetTabWnd(1);
    ASSERT_TRUE(tabs->RemoveTab(1));
    // A narrow label of the same length goes where a wide one was, so a width kept from the old
    // tab would be wrong.
    tabs->AddTab(gone, "iiiiiiiiiii", 1);
    ExpectKeptAsMeasured(tabs, "a tab replaced");
    wxFont bigger = tabs->GetFont();
    bigger.SetPointSize(bigger.GetPointSize() * 2);
    // Doubling the point size changes every tab's measured width at once.
    tabs->SetFont(bigger);
    ExpectKeptAsMeasured(tabs, "a bigger font");
    tabs->RemoveAllTabs();
    tabs->AddTab(gone, "Portfolio 1", 0);
    ExpectKeptAsMeasured(tabs, "all tabs gone and one back");
}

TEST_F(DockFrame, ALongTabLabelShowsElidedWithTheWholeLabelAsItsTipAndImagesAreCounted) {
    CBCGPTabWnd* tabs = frame->m_pTabs;
    ASSERT_EQ(tabs->GetTabsNum(), 3);
    // Repeats text n times.
    const auto repeat = [](const std::string& text, size_t n) {
        std::string all;
        for (size_t i = 0; i < n; ++i)
            all += text;
        return all;
    };
    const auto shown = [&](int tab) {
        // The label the strip shows, which may be cut short, unlike GetTabLabel, which returns the
        // whole label.
        return tabs->GetPageText(static_cast<size_t>(tab)).utf8_string();
    };
    const auto tip = [&](int tab) {
        return tabs->GetPageToolTip(static_cast<size_t>(tab)).utf8_string();
    };
    const size_t kChars = CBCGPTabWnd::kMaxShownLabelChars;
    // 10 KB of a two-byte character: the tab shows its first characters whole.
    const std::string longLabel = repeat("\xC3\xA9", 5120) + " end";
    auto* page = new wxWindow(tabs, wxID_ANY);
    tabs->AddTab(page, longLabel, 1);
    ASSERT_EQ(tabs->GetTabsNum(), 4);
    std::string label;
    ASSERT_TRUE(tabs->GetTabLabel(3, label));
    EXPECT_EQ(label, longLabel);
    // The shown text is the first kMaxShownLabelChars characters, none cut in half, followed by a
    // three-byte mark.
    EXPECT_EQ(shown(3), repeat("\xC3\xA9", kChars) + "\xE2\x80\xA6");
    EXPECT_EQ(tip(3), longLabel);
    // Only a cut label gets a tip, and the tip holds the whole label.
    EXPECT_EQ(tip(0), "") << "a label shown whole has no tip";

    // On the screen the tab leaves the strip to the others, and the pointer over it shows
    // the whole label.
    wxAuiTabCtrl* strip = tabs->GetActiveTabCtrl();
    strip->Refresh();
    strip->Update();
    // The long tab's rectangle after a paint. It must be at most 400 pixels wide and end inside
    // the strip, leaving room for the others.
    const wxRect longTab = strip->GetPage(3).rect;
    EXPECT_GT(longTab.width, 0);
    EXPECT_LE(longTab.width, 400);
    EXPECT_LE(longTab.GetRight(), strip->GetClientSize().x);
    // 20 pixels right of and 8 below the tab's top-left corner, inside the tab, where the strip's
    // tip should become the whole label.
    ASSERT_TRUE(MoveMouse(strip->ClientToScreen(longTab.GetTopLeft() + wxPoint(20, 8))));
    EXPECT_TRUE(WaitFor([&] { return strip->GetToolTipText().utf8_string() == longLabel; }));

    const std::string renamed = std::string(1000, 'r') + "end";
    EXPECT_TRUE(tabs->SetTabLabel(3, renamed));
    ASSERT_TRUE(tabs->GetTabLabel(3, label));
    EXPECT_EQ(label, renamed);
    EXPECT_EQ(shown(3), std::string(kChars, 'r') + "\xE2\x80\xA6");
    EXPECT_EQ(tip(3), renamed);
    // Exactly as many characters as are shown: whole, without a tip.
    EXPECT_TRUE(tabs->SetTabLabel(3, std::string(kChars, 'x')));
    EXPECT_EQ(shown(3), std::string(kChars, 'x'));
    EXPECT_EQ(tip(3), "");
    // 1 MB: the tip stops too.
    const std::string huge = repeat("\xC3\xA9", 1 << 19);
    EXPECT_TRUE(tabs->SetTabLabel(3, huge));
    ASSERT_TRUE(tabs->GetTabLabel(3, label));
    EXPECT_EQ(label, huge);
    EXPECT_LE(tip(3).size(), CBCGPTabWnd::kMaxTabTipBytes + 3);
    EXPECT_EQ(tip(3).substr(0, tip(3).size() - 3), huge.substr(0, tip(3).size() - 3));
    EXPECT_EQ(tip(3).substr(tip(3).size() - 3), "\xE2\x80\xA6");
    EXPECT_TRUE(tabs->SetTabLabel(3, "Short"));
    EXPECT_EQ(shown(3), "Short");
    EXPECT_EQ(tip(3), "");

    // Images 0, 1, 2 and 1: the counts follow every change and every tab taken out.
    EXPECT_EQ(tabs->GetTabsWithIcon(1), 2);
    EXPECT_TRUE(tabs->SetTabIcon(1, 0));
    // Setting the same image again must not count the tab twice.
    EXPECT_TRUE(tabs->SetTabIcon(1, 0)); // no change
    EXPECT_EQ(tabs->GetTabsWithIcon(0), 2);
    EXPECT_EQ(tabs->GetTabsWithIcon(1), 1);
    EXPECT_TRUE(tabs->RemoveTab(3));
    // Taking out tab 3 removes the last use of image 1.
    EXPECT_EQ(tabs->GetTabsWithIcon(1), 0);
    EXPECT_EQ(tabs->GetTabsWithIcon(2), 1);
    tabs->RemoveAllTabs();
    EXPECT_EQ(tabs->GetTabsWithIcon(0), 0);
    EXPECT_EQ(tabs->GetTabsWithIcon(2), 0);
    // RemoveAllTabs only hid the long tab's window, so the test destroys it itself.
    page->Destroy();
}

TEST_F(DockFrame, AClickOnATabActivatesIt) {
    CBCGPTabWnd* tabs = frame->m_pTabs;
    frame->m_tabChanges.clear();
    // The second tab's place in the tab strip: after the first tab's.
    wxPoint where;
    bool found = false;
    // Steps across the strip at y = 10 in 5-pixel strides until HitTest reports tab 1. The click
    // lands 10 pixels further right, inside that tab.
    for (int x = 5; x < 400 && !found; x += 5) {
        if (tabs->HitTest(wxPoint(x, 10)) == 1) {
            where = tabs->ClientToScreen(wxPoint(x + 10, 10));
            found = true;
        }
    }
    ASSERT_TRUE(found);
    Click(where);
    ASSERT_TRUE(WaitFor([&] { return tabs->GetActiveTab() == 1; }));
    // A real click makes exactly one change, reported to the frame with the new index.
    EXPECT_EQ(frame->m_tabChanges, std::vector<int>{1});
}

TEST_F(DockFrame, TheToolbarsDropDownOpensItsMenuAndSendsTheChoice) {
    // The frame counts its toolbar resets, and one has happened by the time it shows.
    EXPECT_EQ(frame->m_nToolbarResets, 1);
    CBCGPToolBar& bar = frame->m_wndToolBar;
    const int index = bar.CommandToIndex(ID_MOVE_ROW_TO_TAB);
    ASSERT_GE(index, 0);
    // The button behind the command is a menu button, and the wx tool shows it with a drop-down
    // arrow.
    ASSERT_NE(dynamic_cast<CBCGPToolbarMenuButton*>(bar.GetButton(index)), nullptr);
    wxAuiToolBarItem* tool = bar.FindTool(BCGPToWxId(ID_MOVE_ROW_TO_TAB));
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->HasDropDown());
    EXPECT_EQ(tool->GetShortHelp(), "Move Row To Tab");

    // While the menu is open, its second entry is chosen with the keyboard: once the menu is
    // on the screen, however long the click takes to open it.
    bool sawMenu = false;
    wxTimer chooser;
    // The menu is open while Click is still under way, so a timer sends the keys. It re-arms every
    // 100 ms until the frame has shown exactly one popup, a popup is mapped and no yield is
    // running. Then Down, Down and Return choose the second entry.
    chooser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        sawMenu = frame->m_nPopupsShown == 1;
        if (!sawMenu || testsupport::MappedPopups().empty() || testsupport::InsideYield()) {
            chooser.StartOnce(100);
            return;
        }
        wxUIActionSimulator sim;
        sim.Char(WXK_DOWN);
        sim.Char(WXK_DOWN);
        sim.Char(WXK_RETURN);
    });
    chooser.StartOnce(400);
    const wxRect rect = bar.GetToolRect(BCGPToWxId(ID_MOVE_ROW_TO_TAB));
    // 3 pixels in from the tool's right edge, on its drop-down arrow rather than its face.
    Click(bar.ClientToScreen(wxPoint(rect.GetRight() - 3, rect.y + rect.height / 2)));
    ASSERT_TRUE(WaitFor([&] { return !frame->m_commands.empty(); }));
    EXPECT_TRUE(sawMenu);
    // Entry ids are ID_MOVE_ROW_TO_TAB_FIRST plus a tab's index, and the active tab is left out.
    // With tab 0 active, the second entry is tab 2.
    EXPECT_EQ(frame->m_commands.back(), ID_MOVE_ROW_TO_TAB_FIRST + 2)
        << "the other tabs are listed: Portfolio 2, Portfolio 3";
}

TEST_F(DockFrame, ARefusedDropDownDoesNotOpen) {
    frame->m_bRefusePopups = true;
    EXPECT_FALSE(frame->m_wndToolBar.OpenDropDown(ID_MOVE_ROW_TO_TAB));
    // The frame was asked once, which the count shows, but its refusal keeps the menu from
    // opening.
    EXPECT_EQ(frame->m_nPopupsShown, 1);
    EXPECT_FALSE(frame->m_wndToolBar.OpenDropDown(ID_FILE_NEW)) << "not a menu button";
}

TEST_F(DockFrame, AMenuOfTheMenuBarIsShownToTheFrameBeforeItOpens) {
    // Edit is the menu bar's second menu, and its third entry holds the Move Row To Tab sub-menu.
    wxMenu* edit = frame->GetMenuBar()->GetMenu(1);
    wxMenu* moveTo = edit->FindItemByPosition(2)->GetSubMenu();
    ASSERT_NE(moveTo, nullptr);
    frame->m_pTabs->SetActiveTab(1);
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, moveTo);
    open.SetEventObject(frame);
    // The menu-open event lets the frame rebuild the sub-menu from the tabs. With tab 1 active it
    // lists tabs 0 and 2.
    frame->ProcessWindowEvent(open);
    ASSERT_EQ(moveTo->GetMenuItemCount(), 2u);
    EXPECT_EQ(moveTo->FindItemByPosition(0)->GetId(), static_cast<int>(ID_MOVE_ROW_TO_TAB_FIRST));
    EXPECT_EQ(moveTo->FindItemByPosition(0)->GetItemLabelText(), "Portfolio 1");
    EXPECT_EQ(moveTo->FindItemByPosition(1)->GetId(),
              static_cast<int>(ID_MOVE_ROW_TO_TAB_FIRST + 2));

    // Menus the frame leaves alone stay as they are.
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    const size_t before = file->GetMenuItemCount();
    wxMenuEvent openFile(wxEVT_MENU_OPEN, 0, file);
    // The File menu's open event goes through the same handler, which must leave it untouched.
    frame->ProcessWindowEvent(openFile);
    EXPECT_EQ(file->GetMenuItemCount(), before);
}

TEST_F(DockFrame, TheBarsShowAndHideThroughTheViewCommands) {
    EXPECT_TRUE(Checked(ID_VIEW_TOOLBAR));
    // The toolbar's command hides it and clears its check. The status bar's command toggles the
    // same way, and each pair of calls restores both bars.
    Command(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(frame->m_wndToolBar.IsVisible());
    EXPECT_FALSE(Checked(ID_VIEW_TOOLBAR));
    Command(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(frame->m_wndStatusBar.IsShown());
    Command(ID_VIEW_STATUS_BAR);
    Command(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(frame->m_wndToolBar.IsVisible());
    EXPECT_TRUE(frame->m_wndStatusBar.IsShown());
}

TEST_F(DockFrame, TheStatusBarHasTheMessagePaneAndTheKeyIndicators) {
    CBCGPStatusBar& bar = frame->m_wndStatusBar;
    // Four fields: the message pane and three key indicators, NUM being the third.
    EXPECT_EQ(bar.GetFieldsCount(), 4);
    EXPECT_EQ(bar.GetPaneText(0), "Ready");
    EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_NUM), 2);
    bar.UpdateIndicators();
    for (int i = 1; i < 4; ++i) {
        const std::string text = bar.GetPaneText(i);
        // Each indicator shows its key's name or nothing, depending on the key's state at run
        // time.
        EXPECT_TRUE(text.empty() || text == "CAP" || text == "NUM" || text == "SCRL") << text;
    }
    // There are only four panes, so index 9 is refused.
    EXPECT_FALSE(bar.SetPaneText(9, "x"));
}

// ---- The demo frame used with the mouse and the keyboard

int PixelsOf(const wxImage& img, const wxColour& c) {
    // Counts pixels that match c exactly in all three channels.
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetRed(x, y) == c.Red() && img.GetGreen(x, y) == c.Green() &&
                img.GetBlue(x, y) == c.Blue())
                ++n;
    return n;
}

// The demo frame driven with the real mouse and keyboard, after a first click on the tab window
// that gives the frame the keyboard.
class DockFrameInUse : public DockFrame {
protected:
    void SetUp() override {
        DockFrame::SetUp();
        // The user's first click, in the view: the frame has the keyboard from then on.
        Click(frame->m_pTabs->ClientToScreen(wxPoint(400, 300)));
    }
    void TearDown() override {
        // Whatever a failed step left open.
        if (!testsupport::MappedPopups().empty())
            PressKeys({WXK_ESCAPE, WXK_ESCAPE, WXK_ESCAPE});
        DockFrame::TearDown();
    }
    // The Edit menu by the keyboard, then its last entry's sub-menu ("Move Row To Tab").
    void OpenMoveRowToTab() {
        // F10 opens the menu bar, Right moves to Edit, Up wraps to its last entry, and Right opens
        // that entry's sub-menu.
        PressKeys({WXK_F10, WXK_RIGHT, WXK_UP, WXK_RIGHT});
        EXPECT_TRUE(WaitFor([] { return testsupport::MappedPopups().size() == 2; }))
            << "the Edit menu and its sub-menu on the screen";
    }
};

TEST_F(DockFrameInUse, TheMoveRowToTabMenuListsTheOtherTabsEachTimeItOpens) {
    OpenMoveRowToTab();
    std::vector<wxRect> popups = testsupport::MappedPopups();
    ASSERT_EQ(popups.size(), 2u) << "the Edit menu and its sub-menu show";
    // Two entries, each the height of a line of text, with their labels to read.
    const wxRect sub = popups.back();
    // Two entries need at least two lines' height.
    EXPECT_GE(sub.height, 2 * frame->GetCharHeight()) << "the sub-menu is sized for its entries";
    // The toolkit draws a menu on its next frame, after it maps it.
    EXPECT_TRUE(WaitFor([&] { return Ink(CaptureScreen(sub)) > 60; }))
        << "the sub-menu's entries drawn";
    const wxImage shown = CaptureScreen(sub);
    ASSERT_TRUE(shown.IsOk());
    EXPECT_GT(DarkPixels(shown, CRect(0, 0, shown.GetWidth(), shown.GetHeight())), 60);
    // Return picks the first entry. With tab 0 active, that is tab 1, at ID_MOVE_ROW_TO_TAB_FIRST
    // + 1.
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !frame->m_commands.empty(); }));
    EXPECT_EQ(frame->m_commands.back(), ID_MOVE_ROW_TO_TAB_FIRST + 1) << "Portfolio 2 first";

    // Another tab active: the list follows.
    frame->m_pTabs->SetActiveTab(1);
    Settle();
    OpenMoveRowToTab();
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return frame->m_commands.size() == 2; }));
    EXPECT_EQ(frame->m_commands.back(), ID_MOVE_ROW_TO_TAB_FIRST) << "Portfolio 1 first";
    frame->m_pTabs->SetActiveTab(0);
    Settle();
    OpenMoveRowToTab();
    // Back on tab 0, the second entry is tab 2.
    PressKeys({WXK_DOWN, WXK_RETURN});
    ASSERT_TRUE(WaitFor([&] { return frame->m_commands.size() == 3; }));
    EXPECT_EQ(frame->m_commands.back(), ID_MOVE_ROW_TO_TAB_FIRST + 2) << "then Portfolio 3";
}

TEST_F(DockFrameInUse, APaneShownAgainBehindTheActiveTabStaysHidden) {
    CBCGPDockGroup* group = frame->m_wndFieldList.GetDockGroup();
    // View > Summary (Totals), twice: the Summary tab goes and comes back behind Fields.
    for (int i = 0; i < 2; ++i) {
        // F10, two Rights to the View menu, three Downs to the Summary entry, then Return. The
        // first pass hides Summary, leaving Fields active. The second shows it again behind
        // Fields.
        PressKeys({WXK_F10, WXK_RIGHT, WXK_RIGHT, WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN});
        Settle();
    }
    ASSERT_TRUE(frame->m_wndTotalBar.IsVisible());
    ASSERT_EQ(group->GetActivePane(), &frame->m_wndFieldList);
    EXPECT_EQ(frame->GetDockManager().GetPane(group).caption, "Fields");
    // IsVisible says the pane is in the dock, while IsShown says its window is not drawn, being
    // behind the active tab.
    EXPECT_FALSE(frame->m_wndTotalBar.IsShown());
    EXPECT_TRUE(frame->m_wndFieldList.IsShownOnScreen());
    // What shows is the Fields list: it has lines (the Quote group) where Summary's end.
    const CRect rows = frame->m_wndFieldList.m_pQty->GetRect();
    const CRect list = frame->m_wndFieldList.m_wndPropList.GetWindowRect();
    const wxPoint origin(list.left, list.top);
    // One line's height, taken from the qty line, measures where the rows fall.
    const int lineHeight = rows.Height();
    // Where those lines show once the toolkit has placed and drawn the pane it now shows.
    const auto linesBelow = [&] {
        // Three lines' height starting eleven lines below the list's top, where the Fields list
        // has rows and Summary has none. It is recomputed on each poll so the pane's final place
        // is used.
        return wxRect(
            frame->m_wndFieldList.ClientToScreen(wxPoint(origin.x, origin.y + 11 * lineHeight)),
            wxSize(frame->m_wndFieldList.GetClientSize().x - 2, 3 * lineHeight));
    };
    EXPECT_TRUE(WaitFor([&] { return Ink(CaptureScreen(linesBelow())) > 40; }))
        << "the Fields list drawn";
    const wxRect below = linesBelow();
    const wxImage img = CaptureScreen(below);
    ASSERT_TRUE(img.IsOk());
    EXPECT_GT(DarkPixels(img, CRect(0, 0, img.GetWidth(), img.GetHeight())), 40);

    // Its tab shows it.
    Command(ID_VIEW_SUMMARY);
    Command(ID_VIEW_SUMMARY);
    group->Activate(&frame->m_wndTotalBar);
    Settle();
    EXPECT_TRUE(frame->m_wndTotalBar.IsShownOnScreen());
    EXPECT_FALSE(frame->m_wndFieldList.IsShown());
}

TEST_F(DockFrameInUse, ToolbarImagesHaveNoBackgroundColour) {
    const wxImage bar = Capture(&frame->m_wndToolBar);
    ASSERT_TRUE(bar.IsOk());
    // No pure magenta may show on the toolbar, while the images' own red shows in more than 40
    // pixels.
    EXPECT_EQ(PixelsOf(bar, wxColour(255, 0, 255)), 0);
    EXPECT_GT(PixelsOf(bar, *wxRED), 40) << "the images themselves show";
}

TEST_F(DockFrameInUse, TheStatusBarShowsThePromptOfWhatTheMouseIsOver) {
    CBCGPToolBar& bar = frame->m_wndToolBar;
    CBCGPStatusBar& status = frame->m_wndStatusBar;
    MotionWatch moves;
    // Moves the pointer a third of the way across a button, on its face rather than any drop-down
    // arrow. It checks through MotionWatch that the bar saw the move.
    auto over = [&](UINT id) {
        const wxRect r = bar.GetToolRect(BCGPToWxId(id));
        EXPECT_TRUE(
            moves.MoveTo(bar.ClientToScreen(wxPoint(r.x + r.width / 3, r.y + r.height / 2))))
            << "the bar saw the pointer over the button";
    };
    ASSERT_EQ(status.GetPaneText(0), "Ready");
    over(ID_FILE_NEW);
    EXPECT_EQ(status.GetPaneText(0), "Create a new document");
    over(ID_MOVE_ROW_TO_TAB);
    EXPECT_EQ(status.GetPaneText(0), "Move Row To Tab");
    wxUIActionSimulator sim;
    // Leaving the toolbar for the view must bring back the idle message.
    EXPECT_TRUE(moves.MoveTo(frame->m_pTabs->ClientToScreen(wxPoint(400, 300))))
        << "the view saw the pointer";
    EXPECT_EQ(status.GetPaneText(0), "Ready") << "the message comes back";

    // A press on the button's face sends its command, named by the program's own id.
    over(ID_MOVE_ROW_TO_TAB);
    // A click where the pointer already is, on the button's face, which sends the command without
    // opening the menu.
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return !frame->m_commands.empty(); }));
    EXPECT_EQ(frame->m_commands.back(), ID_MOVE_ROW_TO_TAB);
    // After the press, the message pane shows the frame's text for the command sent.
    EXPECT_EQ(status.GetPaneText(0), "Command 32789");

    // A menu entry shows its command's prompt too.
    PressKeys({WXK_F10, WXK_DOWN});
    EXPECT_EQ(status.GetPaneText(0), "Create a new document");
    PressKeys({WXK_ESCAPE, WXK_ESCAPE});
}

TEST_F(DockFrameInUse, AButtonWhoseDropDownWasUsedWithTheMouseIsNotLeftLit) {
    CBCGPToolBar& bar = frame->m_wndToolBar;
    const int id = BCGPToWxId(ID_MOVE_ROW_TO_TAB);
    wxAuiToolBarItem* tool = bar.FindTool(id);
    ASSERT_NE(tool, nullptr);
    const wxRect rect = bar.GetToolRect(id);
    const wxRect onScreen(bar.ClientToScreen(rect.GetTopLeft()), rect.GetSize());
    auto lit = [&] {
        // Lit means the tool's state holds the hover or pressed bit.
        return (tool->GetState() & (wxAUI_BUTTON_STATE_HOVER | wxAUI_BUTTON_STATE_PRESSED)) != 0;
    };
    ASSERT_FALSE(lit());
    // The button's pixels before any use, compared with the pixels after.
    const wxImage plain = CaptureScreen(onScreen);

    // The arrow clicked; in the list, the second entry clicked once the list shows.
    bool picked = false;
    wxTimer picker;
    // Polls every 50 ms until a popup is mapped and no yield is running. It then clicks three
    // quarters of the way down the last popup, on the second of its two entries.
    picker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const std::vector<wxRect> popups = testsupport::MappedPopups();
        if (popups.empty() || testsupport::InsideYield()) {
            picker.StartOnce(50);
            return;
        }
        const wxRect list = popups.back();
        wxUIActionSimulator sim;
        sim.MouseMove(wxPoint(list.x + list.width / 2, list.y + list.height * 3 / 4));
        sim.MouseClick();
        picked = true;
    });
    picker.StartOnce(50);
    // 3 pixels in from the button's right edge, on its drop-down arrow.
    Click(onScreen.GetTopLeft() + wxPoint(rect.width - 3, rect.height / 2));
    ASSERT_TRUE(WaitFor([&] { return picked && !frame->m_commands.empty(); }));
    // The second entry is tab 2, since tab 0 is active.
    EXPECT_EQ(frame->m_commands.back(), ID_MOVE_ROW_TO_TAB_FIRST + 2);

    // The pointer goes on to the view: the button shows as before it was used.
    MotionWatch moves;
    ASSERT_TRUE(moves.MoveTo(frame->m_pTabs->ClientToScreen(wxPoint(400, 300))));
    // Update paints the bar at once, so the capture shows its state after the pointer left.
    bar.Update();
    EXPECT_FALSE(lit()) << "the button is still lit";
    const wxImage after = CaptureScreen(onScreen);
    ASSERT_TRUE(plain.IsOk() && after.IsOk());
    // Both captures cover the same screen rectangle, so equal RGB bytes, three per pixel, mean the
    // button is drawn as before its use.
    EXPECT_TRUE(std::equal(plain.GetData(),
                           plain.GetData() + 3 * plain.GetWidth() * plain.GetHeight(),
                           after.GetData()))
        << "the button is drawn lit";
}

// A frame and a pane whose contents cannot be made.
class FailingFrame : public CBCGPFrameWnd {
public:
    // Returning -1 from OnCreate must make Create fail.
    int OnCreate() override { return -1; }
};

class FailingPane : public CBCGPDockingControlBar {
public:
    int OnCreate() override { return -1; }
};

TEST(DockCreation, AFailingOnCreateFailsTheWindowsCreation) {
    auto* failing = new FailingFrame;
    EXPECT_FALSE(
        failing->Create(nullptr, nullptr, wxID_ANY, "no", wxPoint(0, 0), wxSize(300, 200)));
    // No Destroy: the failed frame removes itself, and Settle lets that happen.
    Settle(); // the frame goes by itself

    auto* frame = new CDemoFrame;
    ASSERT_TRUE(frame->Create(nullptr, nullptr, wxID_ANY, "f", wxPoint(0, 0), wxSize(900, 600)));
    {
        // The failing pane lives on the stack. Its id 40000 must not be registered with the frame,
        // and it must not show.
        FailingPane pane;
        EXPECT_FALSE(pane.Create("Broken", frame, CRect(0, 0, 200, 200), true, 40000,
                                 WS_CHILD | WS_VISIBLE | CBRS_LEFT));
        EXPECT_EQ(frame->GetControlBar(40000), nullptr);
        EXPECT_FALSE(pane.IsShown());
    }
    // The frame's own Summary pane, registered under its view command's id, is unaffected by the
    // failed pane.
    EXPECT_NE(frame->GetControlBar(ID_VIEW_SUMMARY), nullptr);
    frame->Destroy();
    Settle();
}

// ---- The workspace with a real frame

TEST(DockWorkspace, TheLayoutComesBackAtTheNextStart) {
    // Each run starts and ends with CleanState, so no stored layout leaks between runs or tests.
    // The first frame's state on destroy is what the second frame shows.
    CBCGPWorkspace workspace;
    workspace.SetProgramKey("Software\\Torvan\\DockKitGuiTest");
    workspace.SetRegistryBase("Settings");
    workspace.CleanState();
    {
        auto* first = new CDemoFrame;
        ASSERT_TRUE(
            first->Create(nullptr, nullptr, wxID_ANY, "first", wxPoint(0, 0), wxSize(900, 600)));
        first->Show();
        ASSERT_TRUE(WaitFor([&] { return Drawn(first); })) << "the first frame drawn";
        // Summary and the toolbar are hidden before the frame goes, and the second frame must
        // start with both hidden.
        first->ShowControlBar(&first->m_wndTotalBar, false, false, false);
        first->ShowControlBar(&first->m_wndToolBar, false, false, false);
        first->Destroy();
        Settle();
    }
    auto* second = new CDemoFrame;
    ASSERT_TRUE(
        second->Create(nullptr, nullptr, wxID_ANY, "second", wxPoint(0, 0), wxSize(900, 600)));
    second->Show();
    Settle();
    EXPECT_FALSE(second->m_wndTotalBar.IsVisible());
    EXPECT_TRUE(second->m_wndFieldList.IsVisible());
    EXPECT_FALSE(second->m_wndToolBar.IsVisible());
    EXPECT_TRUE(second->m_wndStatusBar.IsShown());
    // Only Fields' page is in the dock, Summary having stayed hidden.
    EXPECT_EQ(second->m_wndFieldList.GetDockGroup()->GetNotebook()->GetPageCount(), 1u);
    second->Destroy();
    Settle();
    workspace.CleanState();
}

TEST(DockWorkspace, AFloatingDockComesBackFloatingWithItsContent) {
    CBCGPWorkspace workspace;
    workspace.SetProgramKey("Software\\Torvan\\DockKitGuiTest");
    workspace.SetRegistryBase("Settings");
    workspace.CleanState();
    // The floating window's screen rectangle as the first frame left it.
    wxRect floated;
    {
        auto* first = new CDemoFrame;
        ASSERT_TRUE(
            first->Create(nullptr, nullptr, wxID_ANY, "first", wxPoint(0, 0), wxSize(900, 600)));
        first->Show();
        ASSERT_TRUE(WaitFor([&] { return Drawn(first); })) << "the first frame drawn";
        ASSERT_TRUE(FloatTheDock(first));
        CBCGPDockGroup* group = first->m_wndFieldList.GetDockGroup();
        const wxAuiPaneInfo& pane = first->GetDockManager().GetPane(group);
        ASSERT_TRUE(pane.IsFloating());
        ASSERT_NE(pane.frame, nullptr);
        floated = pane.frame->GetScreenRect();
        first->Destroy();
        Settle();
    }
    auto* second = new CDemoFrame;
    ASSERT_TRUE(
        second->Create(nullptr, nullptr, wxID_ANY, "second", wxPoint(0, 0), wxSize(900, 600)));
    second->Show();
    CBCGPDockGroup* group = second->m_wndFieldList.GetDockGroup();
    // The dock floats again once the frame shows, its active page filling the floating window.
    ASSERT_TRUE(WaitFor([&] {
        const wxAuiPaneInfo& dock = second->GetDockManager().GetPane(group);
        const CBCGPDockingControlBar* shown = group->GetActivePane();
        return dock.IsFloating() && dock.frame && dock.frame->IsShownOnScreen() && shown &&
               shown->GetSize().x > floated.width / 2 && shown->GetSize().y > floated.height / 2;
    })) << "the dock floating with its content";
    const wxAuiPaneInfo& pane = second->GetDockManager().GetPane(group);
    ASSERT_TRUE(pane.IsFloating());
    ASSERT_NE(pane.frame, nullptr);
    EXPECT_TRUE(pane.frame->IsShownOnScreen());
    // The floating window comes back within 2 pixels of where it was.
    EXPECT_NEAR(pane.frame->GetScreenPosition().x, floated.x, 2);
    EXPECT_NEAR(pane.frame->GetScreenPosition().y, floated.y, 2);
    EXPECT_TRUE(second->m_wndTotalBar.IsVisible());
    EXPECT_TRUE(second->m_wndFieldList.IsVisible());
    // The active page fills the floating window and is what the screen shows there.
    CBCGPDockingControlBar* active = group->GetActivePane();
    ASSERT_EQ(active, &second->m_wndTotalBar);
    EXPECT_GT(active->GetSize().x, floated.width / 2);
    EXPECT_GT(active->GetSize().y, floated.height / 2);
    // The first total line. Its bottom marks how far down the lines to look for reach.
    const CRect line = second->m_wndTotalBar.m_totals[0]->GetRect();
    // Where those lines show once the toolkit has placed and drawn the floating window.
    const auto linesShown = [&] {
        // From the active pane's client origin, as wide as the pane and down to the first total
        // line's bottom, recomputed on each poll.
        return wxRect(active->ClientToScreen(wxPoint(0, 0)),
                      wxSize(active->GetSize().x, line.bottom));
    };
    EXPECT_TRUE(WaitFor([&] { return Ink(CaptureScreen(linesShown())) > 40; }))
        << "the totals drawn in the floating window";
    const wxRect firstLines = linesShown();
    const wxImage img = CaptureScreen(firstLines);
    ASSERT_TRUE(img.IsOk());
    EXPECT_GT(DarkPixels(img, CRect(0, 0, img.GetWidth(), img.GetHeight())), 40)
        << "the totals show above the main window";
    second->Destroy();
    Settle();
    workspace.CleanState();
}

TEST(DockWorkspace, ADockDockedAgainComesBackDockedWhereItWasLeft) {
    CBCGPWorkspace workspace;
    workspace.SetProgramKey("Software\\Torvan\\DockKitGuiTest");
    workspace.SetRegistryBase("Settings");
    workspace.CleanState();
    {
        auto* first = new CDemoFrame;
        ASSERT_TRUE(
            first->Create(nullptr, nullptr, wxID_ANY, "first", wxPoint(0, 0), wxSize(900, 600)));
        first->Show();
        ASSERT_TRUE(WaitFor([&] { return Drawn(first); })) << "the first frame drawn";
        ASSERT_TRUE(FloatTheDock(first));
        // Docked again at the frame's left edge.
        const wxSize size = first->GetClientSize();
        // The floating caption is dragged to 2 pixels inside the frame's left edge, halfway down,
        // and docks there.
        ASSERT_TRUE(DragThrough(DragPath(FloatingCaption(first, 40),
                                         first->ClientToScreen(wxPoint(2, size.y / 2)), 12)));
        ReleaseButton();
        CBCGPDockGroup* group = first->m_wndFieldList.GetDockGroup();
        ASSERT_TRUE(WaitFor([&] {
            const wxAuiPaneInfo& pane = first->GetDockManager().GetPane(group);
            return pane.IsDocked() && !pane.frame;
        }));
        ASSERT_EQ(first->GetDockManager().GetPane(group).dock_direction, wxAUI_DOCK_LEFT);
        first->Destroy();
        Settle();
    }
    auto* second = new CDemoFrame;
    ASSERT_TRUE(
        second->Create(nullptr, nullptr, wxID_ANY, "second", wxPoint(0, 0), wxSize(900, 600)));
    second->Show();
    ASSERT_TRUE(WaitFor([&] { return Drawn(second); })) << "the second frame drawn";
    CBCGPDockGroup* group = second->m_wndFieldList.GetDockGroup();
    const wxAuiPaneInfo& pane = second->GetDockManager().GetPane(group);
    EXPECT_TRUE(pane.IsDocked());
    EXPECT_EQ(pane.frame, nullptr);
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_LEFT);
    const wxRect client(second->ClientToScreen(wxPoint(0, 0)), second->GetClientSize());
    EXPECT_TRUE(AlongSide(group->GetScreenRect(), client, wxAUI_DOCK_LEFT));
    EXPECT_EQ(second->m_wndTotalBar.GetDockGroup(), group);
    // Both pages come back in the dock that reopened on the left.
    EXPECT_EQ(group->GetNotebook()->GetPageCount(), 2u);
    EXPECT_TRUE(second->m_wndTotalBar.IsShownOnScreen());
    second->Destroy();
    Settle();
    workspace.CleanState();
}

TEST(DockWorkspace, ADockLayoutOfOtherPanesIsNotApplied) {
    auto* frame = new CDemoFrame;
    ASSERT_TRUE(frame->Create(nullptr, nullptr, wxID_ANY, "f", wxPoint(0, 0), wxSize(900, 600)));
    frame->Show();
    Settle();
    CBCGPWorkspaceLayout layout;
    ASSERT_TRUE(frame->GetWorkspaceLayout(layout));
    // The stored layout names the dock group and the toolbar among its panes.
    const std::vector<std::string> names = DockLayoutPaneNames(layout.m_strDockLayout);
    EXPECT_NE(std::find(names.begin(), names.end(), "dock-32785"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "toolbar-59392"), names.end());

    CBCGPWorkspaceLayout foreign = layout;
    // A layout naming only a pane this frame does not have. It is accepted but changes nothing:
    // the dock stays shown on the right.
    foreign.m_strDockLayout = "layout2|name=somethingelse;caption=x;state=0;dir=4;layer=0;"
                              "row=0;pos=0;prop=100000;bestw=10;besth=10;minw=-1;minh=-1;"
                              "maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1|";
    EXPECT_TRUE(frame->SetWorkspaceLayout(foreign));
    Settle();
    EXPECT_TRUE(frame->GetDockManager().GetPane(frame->m_wndFieldList.GetDockGroup()).IsShown());
    EXPECT_EQ(frame->GetDockManager().GetPane(frame->m_wndFieldList.GetDockGroup()).dock_direction,
              wxAUI_DOCK_RIGHT);
    frame->Destroy();
    Settle();
}

TEST(DockLayoutNames, ReadsThePaneNamesOfALayout) {
    // The name= value of each '|' section, in order. The leading "layout2" section and a section
    // without a name are skipped, and empty or unparsed text gives no names.
    EXPECT_EQ(DockLayoutPaneNames("layout2|name=a;caption=A|name=b;x=1|dock_size(2,0,0)=250|"),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(DockLayoutPaneNames("").empty());
    EXPECT_TRUE(DockLayoutPaneNames("garbage").empty());
}

} // namespace

int main(int argc, char** argv) {
    // The command line goes to testsupport::RunWxTests, whose result is the program's exit code.
    return testsupport::RunWxTests(argc, argv);
}
