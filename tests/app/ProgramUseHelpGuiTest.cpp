// The program used in this test program (ProgramUseGuiTest.cpp): toolbar tips and prompts, and
// the help over the toolbar.
#include "support/ProgramUseFixture.h"

namespace testsupport {
namespace {

// ---- Toolbar tips

TEST_F(ProgramUse, AToolbarButtonsTipShowsAtTheButtonAfterAnotherButtonsTip) {
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    wxUIActionSimulator sim;
    // From the first button to one far to its right, the pointer staying on buttons.
    const std::pair<UINT, const char*> buttons[] = {{ID_FILE_NEW, "New"},
                                                    {ID_FILE_PRINT_PREVIEW, "Print Preview"}};
    for (const auto& [id, name] : buttons) {
        SCOPED_TRACE(name);
        const wxRect r = bar.GetToolRect(BCGPToWxId(id));
        ASSERT_FALSE(r.IsEmpty());
        const wxPoint middle = bar.ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        // Straight from one button to the other: the tip of the first is still shown.
        sim.MouseMove(middle);
        sim.MouseMove(middle + wxPoint(1, 0));
        ASSERT_TRUE(WaitFor([&] {
            const wxRect tip = ShownToolTip();
            // Beside the button: the toolkit keeps it off the pointer and on the
            // screen, which may move it by a button's width or so.
            return !tip.IsEmpty() && tip.x - 2 * r.width <= middle.x &&
                   tip.GetRight() + 2 * r.width >= middle.x;
        })) << "tip at "
            << ShownToolTip().x << "+" << ShownToolTip().width << ", button at " << middle.x;
    }
    sim.MouseMove(Frame().GetScreenRect().GetBottomRight() - wxPoint(200, 200));
}

// ---- The status bar's prompt

TEST_F(ProgramUse, TheStatusBarLeavesAToolbarButtonsPromptWhenItsCommandCoversTheBar) {
    OpenSample();
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    auto status = [] { return Frame().m_wndStatusBar.GetPaneText(0); };
    wxUIActionSimulator sim;
    auto* view = dynamic_cast<CUGWxView*>(View().GetGrid(0)->GetView());
    ASSERT_NE(view, nullptr);
    const wxPoint grid = view->GetGridWindow()->GetScreenRect().GetBottomRight() - wxPoint(40, 40);
    sim.MouseMove(grid);
    ASSERT_TRUE(WaitFor([&] { return !status().empty(); }));
    const std::string idle = status();
    // The pointer on Help Topics shows its prompt.
    const wxRect r = bar.GetToolRect(BCGPToWxId(ID_HELP_INDEX));
    ASSERT_FALSE(r.IsEmpty());
    const wxPoint button = bar.ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    sim.MouseMove(button);
    sim.MouseMove(button + wxPoint(1, 0));
    ASSERT_TRUE(WaitFor([&] { return status() != idle; }));
    // The click opens the help over the bar; the pointer then goes to the grid.
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([] { return ShownWindowTitled("Working with vekPallwick"); }));
    sim.MouseMove(grid);
    sim.MouseMove(grid + wxPoint(1, 1));
    EXPECT_TRUE(WaitFor([&] { return status() == idle; })) << status();
    if (wxTopLevelWindow* help = ShownWindowTitled("Working with vekPallwick"))
        help->Hide();
}

} // namespace
} // namespace testsupport
