// The program used in this test program (ProgramUseGuiTest.cpp): the Summary and Fields
// panes, their values and edits, floated and docked again.
#include "support/ProgramUseFixture.h"

namespace testsupport {
namespace {

// ---- The Summary pane

TEST_F(ProgramUse, TheSummaryPaneShowsZerosForANewDocumentANewTabAndATabWithoutRows) {
    Frame().m_wndTotalBar.ShowControlBar(true, false, true);
    auto priced = [] { return TotalValue(1) > 0.0; };
    // After File > New.
    OpenSample();
    ASSERT_TRUE(WaitFor(priced)) << "no totals from the engine";
    ASSERT_TRUE(ChooseMenuItem(ID_FILE_NEW));
    ASSERT_TRUE(WaitFor([] { return View().GetTabCount() == 1; }));
    EXPECT_TRUE(WaitFor(AllTotalsZero)) << "Value " << TotalValue(1);

    // After Edit > Tabs > Add Tab.
    OpenSample();
    ASSERT_TRUE(WaitFor(priced));
    ASSERT_TRUE(ChooseMenuItem(ID_ADD_TAB));
    ASSERT_EQ(View().GetTabCount(), 4);
    EXPECT_TRUE(WaitFor(AllTotalsZero)) << "Value " << TotalValue(1);

    // Back to a tab with rows, then to the new tab without rows.
    View().GetTabWnd().SetActiveTab(0);
    ASSERT_TRUE(WaitFor(priced));
    View().GetTabWnd().SetActiveTab(3);
    EXPECT_TRUE(WaitFor(AllTotalsZero)) << "Value " << TotalValue(1);
}

// ---- The Fields pane

TEST_F(ProgramUse, AnEmptiedSymbolInTheFieldsPaneDeletesTheRowThePaneShowsAfterASort) {
    OpenSample();
    CDGridPFolio* grid = ActiveGrid();
    ASSERT_EQ(Symbols(grid), (std::vector<std::string>{"ACME", "DYNX", "KSTL"}));
    CPalData* acme = grid->GetRowData(0);
    CPropListFields& fields = Frame().m_wndFieldList;
    fields.ShowControlBar(true, false, true);
    Click(CellScreen(grid, FID_BUY_QTY, 0));
    ASSERT_TRUE(WaitFor([&] { return fields.GetCurrentRow() == acme; }));
    {
        // A pass that takes long (a large document, a slow engine): the rows stay where the
        // sort puts them, and the pane on the row it shows, until it ends.
        auto slowPass = grid->GetGridData()->Lock();
        // Symbol sorted twice: descending, ACME last and KSTL where ACME stood.
        DoubleClick(HeadingScreen(grid, FID_SYMBOL));
        DoubleClick(HeadingScreen(grid, FID_SYMBOL));
        ASSERT_EQ(Symbols(grid), (std::vector<std::string>{"KSTL", "DYNX", "ACME"}));
        ASSERT_EQ(grid->GetCurrentRow(), 0);
        ASSERT_EQ(fields.GetCurrentRow(), acme);

        CBCGPPropListWnd* wnd = GetPropListWnd(fields.GetPropList());
        ASSERT_NE(wnd, nullptr);
        CBCGPProp* symbol = fields.FindCell(FID_SYMBOL);
        fields.GetPropList().EnsureVisible(symbol);
        wnd->Refresh();
        ASSERT_TRUE(WaitFor([&] { return PlacedOnScreen(wnd); })) << "the pane is not laid out";
        const CRect r = symbol->GetValueRect();
        Click(wnd->ClientToScreen(wxPoint(r.left + 20, r.top + r.Height() / 2)));
        ASSERT_TRUE(WaitFor([&] { return wnd->GetEditor()->IsShown(); }));
        wnd->GetEditor()->SetFocus();
        wnd->GetEditor()->SelectAll();
        Settle();
        PressKey(WXK_DELETE);
        PressKey(WXK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return Symbols(grid).size() == 2; }));
    }
    EXPECT_EQ(Symbols(grid), (std::vector<std::string>{"KSTL", "DYNX"})) << "the pane showed ACME";
}

// ---- A pick list's choice

// The leftmost column of the picture's part r that holds dark pixels, or -1.
int LeftmostInk(const wxImage& img, const wxRect& r) {
    for (int x = std::max(r.x, 0); x <= std::min(r.GetRight(), img.GetWidth() - 1); ++x)
        for (int y = std::max(r.y, 0); y <= std::min(r.GetBottom(), img.GetHeight() - 1); ++y)
            if (img.GetRed(x, y) < 110 && img.GetGreen(x, y) < 110 && img.GetBlue(x, y) < 110)
                return x;
    return -1;
}

TEST_F(ProgramCommands, LongShortShowsTheWholeChoiceRightAfterItIsPicked) {
    OpenSample();
    CPropListFields& fields = Frame().m_wndFieldList;
    fields.ShowControlBar(true, false, true);
    ClickRow(0);
    CBCGPPropListWnd* wnd = GetPropListWnd(fields.GetPropList());
    ASSERT_TRUE(WaitFor([&] { return PlacedOnScreen(wnd); }));
    CBCGPProp* side = fields.FindCell(FID_LONG_SHORT);
    ASSERT_NE(side, nullptr);
    fields.GetPropList().EnsureVisible(side);
    wnd->Refresh();
    Settle();
    const CRect value = side->GetValueRect();
    Click(wnd->ClientToScreen(wxPoint(value.left + 20, value.top + value.Height() / 2)));
    ASSERT_TRUE(WaitFor([&] { return wnd->GetEditor()->IsShown(); }));
    const CRect button = side->GetButtonRect();
    ASSERT_FALSE(button.IsRectEmpty());
    Click(wnd->ClientToScreen(wxPoint(button.left + button.Width() / 2, button.top + 4)));
    ASSERT_TRUE(WaitFor([&] { return wnd->GetDropDown() != nullptr; })) << "no list";
    auto* list = dynamic_cast<wxListBox*>(wnd->GetDropDown()->GetChildren().front());
    ASSERT_NE(list, nullptr);
    ClickListEntry(list, 1);
    ASSERT_TRUE(WaitFor([&] { return side->FormatProperty() == "Short"; }));
    ASSERT_TRUE(WaitFor([&] { return !wnd->GetEditor()->IsShown(); }));

    // The line stays selected, its button shown at the right end of the value column: the
    // whole "Short" stands to the left of the button, ending 3 pixels short of it.
    ASSERT_EQ(fields.GetPropList().GetCurSel(), side);
    const wxImage shot = testsupport::CaptureClient(wnd);
    const int width = wnd->GetTextExtent("Short").x;
    EXPECT_NEAR(LeftmostInk(shot, wxRect(wxPoint(value.left, value.top),
                                         wxPoint(button.left - 1, value.bottom - 1))),
                button.left - 3 - width, 2)
        << "the value's end is under the button";
}

// ---- The panes floating and docking again

// A point of a dock's caption: the one over the dock while it docks, the one in its floating
// window while it floats.
wxPoint DockCaption(CBCGPDockGroup* group) {
    const wxAuiPaneInfo& pane = Frame().GetDockManager().GetPane(group);
    if (pane.IsFloating() && pane.frame)
        return pane.frame->ClientToScreen(wxPoint(40, group->GetPosition().y / 2));
    return group->GetScreenPosition() + wxPoint(40, -8);
}

bool DockedWithBothPanes(CBCGPDockGroup* group) {
    const wxAuiPaneInfo& pane = Frame().GetDockManager().GetPane(group);
    return pane.IsDocked() && !pane.frame && group->IsShownOnScreen() &&
           Frame().m_wndFieldList.GetDockGroup() == group &&
           Frame().m_wndTotalBar.GetDockGroup() == group &&
           group->GetNotebook()->GetPageCount() == 2;
}

TEST_F(ProgramUse, TheFloatedFieldsPaneDocksAgainWithSummaryByADoubleClickAndByADragToAnEdge) {
    OpenSample("panes.pwk");
    CBCGPDockGroup* group = Frame().m_wndFieldList.GetDockGroup();
    ASSERT_NE(group, nullptr);
    CBCGPDockManager& manager = Frame().GetDockManager();
    // The Fields tab clicked: the dock's caption is the Fields pane's.
    wxAuiTabCtrl* tabs = nullptr;
    int index = -1;
    ASSERT_TRUE(group->GetNotebook()->FindTab(&Frame().m_wndFieldList, &tabs, &index));
    const wxRect tab = tabs->GetPage(static_cast<size_t>(index)).rect;
    Click(tabs->ClientToScreen(wxPoint(tab.x + tab.width / 2, tab.y + tab.height / 2)));
    ASSERT_TRUE(WaitFor([&] { return group->GetActivePane() == &Frame().m_wndFieldList; }));
    ASSERT_EQ(manager.GetPane(group).caption, "Fields");
    const wxRect docked = group->GetScreenRect();
    const wxRect client(Frame().ClientToScreen(wxPoint(0, 0)), Frame().GetClientSize());

    // Its caption dragged into the grid: the pane floats, with Summary.
    const auto floatIt = [&] {
        const wxPoint into =
            GridWindow(ActiveGrid())->GetGridWindow()->GetScreenRect().GetTopLeft() +
            wxPoint(200, 150);
        EXPECT_TRUE(testsupport::DragThrough(testsupport::DragPath(DockCaption(group), into, 10)))
            << "the drag's steps seen";
        testsupport::ReleaseButton();
        return WaitFor([&] {
            const wxAuiPaneInfo& pane = manager.GetPane(group);
            return pane.IsFloating() && pane.frame && pane.frame->IsShownOnScreen() &&
                   Frame().m_wndFieldList.IsShownOnScreen();
        });
    };
    ASSERT_TRUE(floatIt()) << "the dock floats";
    EXPECT_EQ(manager.GetPane(group).frame->GetTitle(), "Fields");
    EXPECT_EQ(Frame().m_wndTotalBar.GetDockGroup(), group) << "Summary floats with it";

    // A double click on the floating caption: back where it was, Fields and Summary tabbed.
    testsupport::DoubleClick(DockCaption(group));
    ASSERT_TRUE(WaitFor([&] { return DockedWithBothPanes(group); })) << "docked again";
    EXPECT_EQ(manager.GetPane(group).dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_EQ(group->GetScreenRect(), docked);
    EXPECT_EQ(group->GetActivePane(), &Frame().m_wndFieldList);

    // Floated again and dragged to the frame's right edge: the hint shows the dock along that
    // edge while the button is down, and the dock goes there.
    ASSERT_TRUE(floatIt()) << "the dock floats again";
    const wxPoint edge = Frame().ClientToScreen(
        wxPoint(Frame().GetClientSize().x - 2, Frame().GetClientSize().y / 2));
    ASSERT_TRUE(testsupport::DragThrough(testsupport::DragPath(DockCaption(group), edge, 12)));
    EXPECT_TRUE(WaitFor([&] {
        const wxRect hint = manager.GetShownHint();
        return !hint.IsEmpty() && hint.x > client.x + client.width / 2 &&
               hint.height > client.height / 2;
    })) << "the hint along the right edge";
    testsupport::ReleaseButton();
    ASSERT_TRUE(WaitFor([&] { return DockedWithBothPanes(group); })) << "docked again";
    EXPECT_EQ(manager.GetPane(group).dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_TRUE(manager.GetShownHint().IsEmpty());
    EXPECT_NEAR(group->GetScreenRect().GetRight(), client.GetRight(), 2);
    // The pane still follows the grid: it shows the current row.
    CPalData* dynx = ActiveGrid()->GetRowData(1);
    ASSERT_NE(dynx, nullptr);
    Click(CellScreen(ActiveGrid(), FID_SYMBOL, 1));
    EXPECT_TRUE(WaitFor([&] { return Frame().m_wndFieldList.GetCurrentRow() == dynx; }));
}

} // namespace
} // namespace testsupport
