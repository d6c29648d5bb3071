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
