// The program used in this test program (ProgramUseGuiTest.cpp): the view's tabs, renamed,
// placed and marked.
#include "support/ProgramUseFixture.h"

namespace testsupport {
namespace {

// ---- Rename Tab

TEST_F(ProgramUse, RenameTabKeepsOkGreyedUntilTheNameHoldsACharacter) {
    OpenSample();
    const std::string before = View().GetTabLabel(0);
    bool greyedEmpty = false, greyedSpace = false, enterIgnored = false, enabledNamed = false;
    CWhenShown<CDlgRenameTab> rename([&](CDlgRenameTab* dlg) {
        wxWindow* ok = dlg->FindWindow(wxID_OK);
        greyedEmpty = !ok->IsEnabled();
        FocusAndWait(dlg->GetNameEdit());
        TypeInto(dlg->GetNameEdit(), " ");
        greyedSpace =
            WaitFor([&] { return dlg->GetNameEdit()->GetValue() == " "; }) && !ok->IsEnabled();
        PressKey(WXK_RETURN);
        enterIgnored = dlg->IsModal();
        FocusAndWait(dlg->GetNameEdit());
        dlg->GetNameEdit()->SetInsertionPointEnd();
        TypeInto(dlg->GetNameEdit(), "Q");
        enabledNamed = WaitFor([&] { return ok->IsEnabled(); });
        ClickToEnd(dlg, ok);
    });
    ASSERT_TRUE(ChooseMenuItem(ID_RENAME_TAB));
    ASSERT_TRUE(WaitFor([&] { return rename.Ran(); }));
    EXPECT_TRUE(greyedEmpty);
    EXPECT_TRUE(greyedSpace);
    EXPECT_TRUE(enterIgnored);
    EXPECT_TRUE(enabledNamed);
    EXPECT_TRUE(WaitFor([&] { return View().GetTabLabel(0) == " Q"; })) << View().GetTabLabel(0);
}

// ---- Add Tab right after a document without tabs opened (its closing: ProgramCloseGuiTest)

TEST_F(ProgramUse, TabsAddedRightAfterADocumentWithoutTabsOpensStayInTheTabBar) {
    const fs::path doc = g_home / "docs" / "no-tabs.pwk";
    fs::create_directories(doc.parent_path());
    std::ofstream(doc, std::ios::binary) << "<vekPallwickDataFile/>";
    Settle();
    if (auto* document = View().GetDocument())
        document->Modify(false);
    // Within one turn of the event loop: the open empties the tab strip, which the toolkit
    // deletes only at its next idle pass.
    ASSERT_TRUE(App().OpenDocumentFile(doc.string()));
    ASSERT_EQ(View().GetTabCount(), 0);
    ASSERT_TRUE(Frame().ProcessCommand(BCGPToWxId(ID_ADD_TAB)));
    ASSERT_TRUE(Frame().ProcessCommand(BCGPToWxId(ID_ADD_TAB)));
    Settle();
    ASSERT_EQ(View().GetTabCount(), 2);
    CBCGPTabWnd& tabs = View().GetTabWnd();
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    for (int tab = 0; tab < 2; ++tab) {
        wxAuiTabCtrl* strip = nullptr;
        int index = -1;
        EXPECT_TRUE(tabs.FindTab(tabs.GetTabWnd(tab), &strip, &index)) << "tab " << tab;
    }
    // A click on the first tab's place in the bar makes it active.
    wxAuiTabCtrl* strip = tabs.GetActiveTabCtrl();
    testsupport::PaintPending(strip);
    ASSERT_EQ(strip->GetPageCount(), 2u);
    const wxRect first = strip->GetPage(0).rect;
    Click(strip->ClientToScreen(first.GetTopLeft() + wxPoint(first.width / 2, first.height / 2)));
    EXPECT_TRUE(WaitFor([&] { return tabs.GetActiveTab() == 0; }));
    if (auto* document = View().GetDocument())
        document->Modify(false);
}

TEST_F(ProgramUse, ATabRenamedToAVeryLongTitleShowsItCutShortWithTheWholeTitleAsItsTip) {
    OpenSample();
    ASSERT_GE(View().GetTabCount(), 2);
    // 10 KB, pasted into the name field from another program's copy.
    const std::string title = "Very long " + std::string(10 * 1024, 'W') + " end";
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(title)));
    wxTheClipboard->Close();
    bool pasted = false;
    CWhenShown<CDlgRenameTab> rename([&](CDlgRenameTab* dlg) {
        FocusAndWait(dlg->GetNameEdit());
        PressKey('A', wxMOD_CONTROL);
        PressKey('V', wxMOD_CONTROL);
        pasted = WaitFor([&] { return dlg->GetNameEdit()->GetValue().utf8_string() == title; });
        ClickToEnd(dlg, dlg->FindWindow(wxID_OK));
    });
    ASSERT_TRUE(ChooseMenuItem(ID_RENAME_TAB));
    ASSERT_TRUE(WaitFor([&] { return rename.Ran(); }));
    ASSERT_TRUE(pasted) << "the title did not reach the name field";
    ASSERT_TRUE(WaitFor([&] { return View().GetTabLabel(0) == title; }));

    // The tab stays narrow and the next tab follows it in the strip.
    wxAuiTabCtrl* strip = View().GetTabWnd().GetActiveTabCtrl();
    ASSERT_NE(strip, nullptr);
    testsupport::PaintPending(strip);
    const wxRect renamed = strip->GetPage(0).rect;
    const wxRect next = strip->GetPage(1).rect;
    EXPECT_GT(renamed.width, 0);
    EXPECT_LE(renamed.width, 400);
    EXPECT_NEAR(next.x, renamed.GetRight(), 5) << "the next tab follows";
    EXPECT_LE(next.GetRight(), strip->GetClientSize().x) << "and is shown whole";
    // The pointer over the tab shows the whole title.
    ASSERT_TRUE(
        testsupport::MoveMouse(strip->ClientToScreen(renamed.GetTopLeft() + wxPoint(20, 8))));
    EXPECT_TRUE(WaitFor([&] { return strip->GetToolTipText().utf8_string() == title; }));
    testsupport::MoveMouse(Frame().GetScreenRect().GetBottomRight() - wxPoint(200, 200));
}

// ---- The view's tab window

TEST_F(ProgramUse, TheTabWindowStandsOnePixelBeyondTheViewsTopLeftCorner) {
    OpenSample();
    EXPECT_EQ(View().GetTabWnd().GetPosition(), wxPoint(-1, -1));
}

// ---- The tab's alert marker

TEST_F(ProgramUse, TheTabsAlertMarkerIsTheAlertCellsDiscPixelForPixel) {
    OpenSample("alerttab.pwk");
    CBCGPTabWnd& tabs = View().GetTabWnd();
    tabs.SetActiveTab(0);
    CDGridPFolio* grid = View().GetGrid(0);
    ASSERT_TRUE(WaitFor([&] { return ActiveGrid() == grid; }));
    // A high alert far below any price: the portfolio's alert is on at the next pass and its
    // tab takes the marker.
    const int alertCol = grid->FindFieldColumn(FID_ALERT_HIGH);
    grid->GotoCell(alertCol, 0);
    ASSERT_TRUE(
        WaitFor([&] { return grid->GetCurrentCol() == alertCol && grid->GetCurrentRow() == 0; }));
    FocusAndWait(GridWindow(grid)->GetGridWindow());
    TypeText("1");
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return tabs.GetTabIcon(0) == 0; }));

    CBitmap alert;
    ASSERT_TRUE(LoadGridBitmap(IDB_ALERT, alert));
    // The tab's image: the alert bitmap's pixels, none of them masked (it holds no magenta).
    const wxImage image = tabs.GetPageBitmap(0).ConvertToImage();
    ASSERT_EQ(image.GetSize(), wxSize(alert.GetWidth(), alert.GetHeight()));
    for (int y = 0; y < alert.GetHeight(); ++y)
        for (int x = 0; x < alert.GetWidth(); ++x) {
            const COLORREF c = alert.GetPixel(x, y);
            EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)),
                      wxColour(GetRValue(c), GetGValue(c), GetBValue(c)))
                << x << "," << y;
            EXPECT_FALSE(image.IsTransparent(x, y)) << x << "," << y;
        }

    // On the screen: the tab strip shows those pixels as they are, with no fringe.
    wxWindow* strip = nullptr;
    for (wxWindow* child : tabs.GetChildren())
        if (dynamic_cast<wxAuiTabCtrl*>(child) && child->IsShownOnScreen())
            strip = child;
    ASSERT_NE(strip, nullptr);
    const auto shownOnStrip = [&] {
        const wxImage shot = testsupport::CaptureRoot(strip->GetScreenRect());
        for (int top = 0; top + alert.GetHeight() <= shot.GetHeight(); ++top)
            for (int left = 0; left + alert.GetWidth() <= shot.GetWidth(); ++left) {
                bool same = true;
                for (int y = 0; same && y < alert.GetHeight(); ++y)
                    for (int x = 0; same && x < alert.GetWidth(); ++x) {
                        const COLORREF c = alert.GetPixel(x, y);
                        same = shot.GetRed(left + x, top + y) == GetRValue(c) &&
                               shot.GetGreen(left + x, top + y) == GetGValue(c) &&
                               shot.GetBlue(left + x, top + y) == GetBValue(c);
                    }
                if (same)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(WaitFor(shownOnStrip)) << "the alert disc is not on the tab strip";
}

} // namespace
} // namespace testsupport
