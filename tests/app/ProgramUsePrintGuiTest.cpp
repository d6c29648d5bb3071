// The program used in this test program (ProgramUseGuiTest.cpp): the print preview, its
// print dialog and the toolbar buttons around them.
#include "support/ProgramUseFixture.h"

namespace testsupport {
namespace {

TEST_F(ProgramCommands, AToolbarButtonIsNotLeftLitAfterItsListOrThePreviewItOpened) {
    OpenSample();
    ClickRow(0);
    const wxPoint away = CellScreen(ActiveGrid(), FID_BUY_QTY, 2) + wxPoint(0, 60);
    testsupport::MoveMouse(away);
    const wxImage moveToTab = ToolShot(ID_MOVE_ROW_TO_TAB);
    const wxImage print = ToolShot(ID_FILE_PRINT_PREVIEW);

    // Move Row To Tab's list, its second entry (the third tab) clicked.
    const size_t watch = Rows(2).size();
    CKeysWhen pick([] { return !testsupport::MappedPopups().empty(); },
                   [] {
                       const wxRect list = testsupport::MappedPopups().back();
                       wxUIActionSimulator sim;
                       sim.MouseMove(
                           wxPoint(list.x + list.width / 2, list.y + list.height * 3 / 4));
                       sim.MouseClick();
                   });
    ASSERT_TRUE(ClickTool(ID_MOVE_ROW_TO_TAB, true));
    ASSERT_TRUE(WaitFor([&] { return Rows(2).size() == watch + 1; })) << "no row moved";
    testsupport::MoveMouse(away);
    EXPECT_FALSE(ToolLit(ID_MOVE_ROW_TO_TAB));
    EXPECT_TRUE(SamePixels(ToolShot(ID_MOVE_ROW_TO_TAB), moveToTab)) << "drawn lit";

    // Print: the preview covers the bar until its Close button is clicked.
    ASSERT_TRUE(ClickTool(ID_FILE_PRINT_PREVIEW));
    ASSERT_TRUE(WaitFor([] { return ShownWindowTitled("Print Preview") != nullptr; }));
    wxTopLevelWindow* preview = ShownWindowTitled("Print Preview");
    Click(preview->FindWindow(wxID_PREVIEW_CLOSE));
    ASSERT_TRUE(WaitFor([] { return ShownWindowTitled("Print Preview") == nullptr; }));
    testsupport::MoveMouse(away);
    EXPECT_FALSE(ToolLit(ID_FILE_PRINT_PREVIEW));
    EXPECT_TRUE(SamePixels(ToolShot(ID_FILE_PRINT_PREVIEW), print)) << "drawn lit";
}

TEST_F(ProgramCommands, ThePreviewsPrintTipGoesWhileThePrintDialogIsUp) {
    OpenSample();
    ASSERT_TRUE(ChooseMenuItem(ID_FILE_PRINT_PREVIEW));
    ASSERT_TRUE(WaitFor([] { return ShownWindowTitled("Print Preview") != nullptr; }));
    wxTopLevelWindow* preview = ShownWindowTitled("Print Preview");
    wxWindow* button = preview->FindWindow(wxID_PREVIEW_PRINT);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(WaitFor([&] { return PlacedOnScreen(button); }));
    const wxRect r = button->GetScreenRect();
    const wxPoint middle(r.x + r.width / 2, r.y + r.height / 2);
    // The pointer rests on the button until its tip shows.
    testsupport::MoveMouse(middle - wxPoint(1, 0));
    testsupport::MoveMouse(middle);
    ASSERT_TRUE(WaitFor([] { return !ShownToolTip().IsEmpty(); })) << "no tip";
    ASSERT_EQ(button->GetToolTipText(), "Print");

    bool tipGone = false, tipToShow = true;
    CKeysWhen look([] { return ShownModalDialog() != nullptr; },
                   [&] {
                       tipGone = WaitFor([] { return ShownToolTip().IsEmpty(); });
                       // The toolkit would show the tip again on its own once the dialog is
                       // up, the pointer resting on the button: the button must have none.
                       tipToShow = gtk_widget_get_has_tooltip(GTK_WIDGET(button->GetHandle()));
                       wxUIActionSimulator().Char(WXK_ESCAPE);
                   });
    Click(middle);
    ASSERT_TRUE(WaitFor([&] { return look.Ran() && !ShownModalDialog(); })) << "no print dialog";
    EXPECT_TRUE(tipGone) << "the tip stayed over the print dialog";
    EXPECT_FALSE(tipToShow) << "the button has a tip to show over the print dialog";
    EXPECT_EQ(button->GetToolTipText(), "Print") << "the button keeps its tip";
    preview->Close();
    WaitFor([] { return ShownWindowTitled("Print Preview") == nullptr; });
}

} // namespace
} // namespace testsupport
