// The grid layer under a real X server with a grid of real rows: the right-click menu's Copy
// and Customize, the date cells and typing into a cell, all driven by simulated input.
#include "grid/wx/GridPrefsDlg.h"
#include "platform/gridkit/wx/UGWxDC.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "platform/ole/OleDateTime.h"
#include "support/RowGrid.h"

#include "support/ClipboardManager.h"
#include "support/GridWindowSupport.h"
#include "support/TestUiServices.h"
#include "support/UserInput.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <regex>
#include <vector>

using testsupport::CRowGrid;
using testsupport::LoadRows;
using testsupport::MakeRowDocument;

namespace {

using testsupport::Click;
using testsupport::ClickListEntry;
using testsupport::NothingLeftToPaint;
using testsupport::PaintCounter;
using testsupport::PressKey;
using testsupport::Settle;
using testsupport::TypeText;
using testsupport::WaitFor;

// Notes that a menu opened from a window shows, for as long as it lives.
class MenuOpenWatch : public wxEvtHandler {
public:
    // Binds to the window on construction and unbinds on destruction, so the watch must not
    // outlive the window. Skip lets the menu's own handling of the event go on.
    explicit MenuOpenWatch(wxWindow* window) : m_window(window) {
        m_window->Bind(wxEVT_MENU_OPEN, &MenuOpenWatch::OnOpen, this);
    }
    ~MenuOpenWatch() override { m_window->Unbind(wxEVT_MENU_OPEN, &MenuOpenWatch::OnOpen, this); }
    bool Opened() const { return m_opened; }

private:
    void OnOpen(wxMenuEvent& event) {
        m_opened = true;
        event.Skip();
    }
    wxWindow* m_window;
    bool m_opened = false;
};

using testsupport::ClipboardText;

// The first shown CGridPrefsDlg, or null.
CGridPrefsDlg* OpenPrefsDialog() {
    // Scans the top-level windows for a CGridPrefsDlg shown on screen. A dialog that has been
    // created but is hidden does not count.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dlg = dynamic_cast<CGridPrefsDlg*>(w); dlg && dlg->IsShownOnScreen())
            return dlg;
    return nullptr;
}

class GridLayerWindow : public testing::Test {
protected:
    void SetUp() override {
        // The Customize entry runs the real column dialog. TearDown clears the hook, so other
        // tests do not inherit it.
        testsupport::SetTestColumnDialog(RunGridPrefsDialog);
        rows = LoadRows(MakeRowDocument(200));
        ASSERT_EQ(rows.size(), 200u);
        frame = new wxFrame(nullptr, wxID_ANY, "rows", wxPoint(0, 0), wxSize(1200, 700));
        grid = new CRowGrid(&rows);
        CUGWxParent parent(frame);
        // The grid is created as a child of the frame through CUGWxParent and filled with 200
        // generated rows.
        ASSERT_TRUE(grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 700), &parent, 7));
        grid->EnablePopupMenu(true);
        grid->RefillRows();
        view = testsupport::FillFrameWithGrid(frame, *grid);
        ASSERT_NE(view, nullptr);
        // Simulated input needs the grid window mapped on screen, so the setup waits for that
        // after settling.
        Settle();
        ASSERT_TRUE(WaitFor([&] { return view->GetGridWindow()->IsShownOnScreen(); }));
    }

    void TearDown() override {
        // The grid is deleted before its frame is destroyed. A test may already have done both and
        // set the pointers to null, which is why frame is checked.
        delete grid;
        if (frame)
            frame->Destroy();
        Settle();
        testsupport::SetTestColumnDialog(nullptr);
    }

    // Converts a cell to screen coordinates for simulated mouse input. The default offset of 12 by
    // 10 from the cell's top-left corner lands inside the cell.
    wxPoint CellScreen(int col, long row, int dx = 12, int dy = 10) {
        RECT r;
        grid->GetCellRect(col, row, &r);
        return view->GetGridWindow()->ClientToScreen(wxPoint(r.left + dx, r.top + dy));
    }

    // Opens the grid's menu with a right click on the cell and picks entry n (0-based) with
    // the keyboard once it is open.
    void ChooseFromCellMenu(int col, long row, int n) {
        const MenuOpenWatch menu(view->GetGridWindow());
        testsupport::ChooseFromMenu(CellScreen(col, row), n);
        EXPECT_TRUE(menu.Opened()) << "the menu opened";
    }

    // Reads the cell's text as the grid keeps it, which is the text it draws.
    std::string Shown(int col, long row) {
        CUGCell cell;
        grid->ReadCell(col, row, &cell);
        return cell.GetText();
    }

    // The grid holds a pointer to this vector, so the rows must outlive the grid.
    std::vector<std::unique_ptr<CPalData>> rows;
    wxFrame* frame = nullptr;
    CRowGrid* grid = nullptr;
    CUGWxView* view = nullptr;
};

TEST_F(GridLayerWindow, RightClickCopyPutsTheBlockOnTheClipboard) {
    // A block of 2 rows by 3 columns chosen with the mouse: click, then Shift+click.
    Click(CellScreen(1, 2));
    wxUIActionSimulator sim;
    sim.KeyDown(WXK_SHIFT);
    Settle();
    Click(CellScreen(3, 3));
    sim.KeyUp(WXK_SHIFT);
    // Shift+Click arrives through the event queue, so the test waits for the block before
    // asserting on it.
    WaitFor([&] { return grid->GetMultiSelect()->GetBlockCount() == 1; });
    ASSERT_EQ(grid->GetMultiSelect()->GetBlockCount(), 1);
    std::string expected;
    // Columns are joined by tabs and rows by newlines, with no trailing newline. For rows 2 to 3
    // and columns 1 to 3 this gives "a\tb\tc\nd\te\tf".
    for (long r = 2; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            expected += (c == 1 ? (r == 2 ? "" : "\n") : "\t") + Shown(c, r);
    ASSERT_FALSE(Shown(3, 2).empty());

    // The clipboard is filled with a known text first, so a copy can be detected as a change away
    // from "before".
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject("before"));
        wxTheClipboard->Close();
    }
    // The right click falls inside the block, and entry 0 is Copy.
    ChooseFromCellMenu(2, 3, 0);
    ASSERT_TRUE(WaitFor([&] { return ClipboardText() != "before"; }));
    EXPECT_EQ(ClipboardText(), expected);
    EXPECT_EQ(grid->GetMultiSelect()->GetBlockCount(), 0) << "only the current cell stays";
}

TEST_F(GridLayerWindow, CopiedTextIsHandedToTheClipboardManagerAndOutlivesTheProgram) {
    testsupport::ClipboardManager manager;
    ASSERT_TRUE(manager.Start());
    // Columns 0 to 2 of rows 3 and 4 give 2 tabs per row, so 4 tabs in all.
    grid->SelectRange(0, 3, 2, 4);
    grid->CopySelection();
    const std::string copied = grid->GetLastCopiedText();
    ASSERT_EQ(std::count(copied.begin(), copied.end(), '\t'), 4);
    ASSERT_TRUE(WaitFor([&] { return manager.SavedText() == copied; }))
        << "save requests: " << manager.SaveRequests();
    EXPECT_TRUE(manager.OwnsClipboard());
    // The program's windows go: the clipboard, now served by the manager, keeps the text.
    delete grid;
    grid = nullptr;
    frame->Destroy();
    frame = nullptr;
    WaitFor([&] { return ClipboardText() == copied; });
    EXPECT_EQ(ClipboardText(), copied);
}

TEST_F(GridLayerWindow, CustomizeHidesAndShowsAColumnAndTheGridFollows) {
    ASSERT_EQ(grid->GetColumnField(2), 112); // Name
    const int columns = grid->GetColumnCount();
    bool sawDialog = false;
    // Inside the dialog: Name goes from the shown list to the hidden one, Market Cap (the
    // first hidden column, optional) to the end of the shown one; then OK.
    wxTimer driver;
    // The menu entry opens a modal dialog, and the test does not get control back until the dialog
    // closes. A timer polling every 100 ms drives the dialog instead. It waits out nested yields
    // and stops itself before acting, so it runs only once.
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CGridPrefsDlg* dlg = OpenPrefsDialog();
        if (!dlg || testsupport::InsideYield())
            return;
        driver.Stop();
        sawDialog = true;
        Settle();
        EXPECT_EQ(dlg->GetHiddenList()->GetString(0), "~Market Cap");
        EXPECT_EQ(dlg->GetShownList()->GetString(0), "Source");
        ClickListEntry(dlg->GetShownList(), 1); // Name
        Click(dlg->GetHideButton());
        ClickListEntry(dlg->GetHiddenList(), 0); // Market Cap
        Click(dlg->GetShowButton());
        EXPECT_EQ(dlg->GetHidden().back(), "Name");
        EXPECT_EQ(dlg->GetShown().back(), "Market Cap");
        Click(dlg->FindWindow(wxID_OK));
        Settle();
        // If OK did not close the dialog, it is ended here, so the test cannot hang in the modal
        // loop.
        if (dlg->IsModal())
            dlg->EndModal(wxID_CANCEL);
    });
    driver.Start(100);
    // Entry 1 of the cell menu is Customize.
    ChooseFromCellMenu(0, 1, 1);
    // One column is hidden and one is shown, so the column count stays the same while the fields
    // change.
    ASSERT_TRUE(WaitFor([&] { return sawDialog && grid->GetColumnCount() == columns; }));
    WaitFor([&] { return grid->FindFieldColumn(112) == -1; });
    EXPECT_EQ(grid->FindFieldColumn(112), -1);
    EXPECT_EQ(grid->FindFieldColumn(127), columns - 1);
    EXPECT_EQ(grid->QuickGetText(2, -1), "Purchase Date");
    EXPECT_EQ(grid->QuickGetText(columns - 1, -1), "Market Cap");
    EXPECT_EQ(grid->GetColumnField(0), 1000);
    EXPECT_EQ(grid->m_columns.FormatPlacement().rfind("X1000,1001,1002,", 0), 0u);
}

TEST_F(GridLayerWindow, DateCellsShowDayMonthYear) {
    const int col = grid->FindFieldColumn(1002);
    ASSERT_GE(col, 0);
    const std::regex pattern("[0-3][0-9]-[A-Z][a-z][a-z]-[0-9][0-9]");
    for (long r : {0L, 5L, 17L}) {
        const std::string text = Shown(col, r);
        EXPECT_TRUE(std::regex_match(text, pattern)) << text;
        // Uses %d-%b-%y, so 5 March 2007 shows as "05-Mar-07", the form the pattern above accepts.
        EXPECT_EQ(text, COleDateTime(rows[static_cast<size_t>(r)]->GetDate()).Format("%d-%b-%y"));
    }
    // The window draws that text: the cell holds dark text pixels, and drawing the same
    // text alone at the cell's place gives the same pixels.
    const wxSize size = view->GetGridWindow()->GetClientSize();
    const wxImage img = testsupport::PaintCellArea(*grid);
    RECT r;
    grid->GetCellRect(col, 5, &r);
    // Pixels whose three channels are all below 90 count as text. More than 25 of them means the
    // cell really drew its text.
    const int dark = testsupport::CountCellPixels(
        img, *grid, col, 5, [](int red, int g, int b) { return red < 90 && g < 90 && b < 90; });
    EXPECT_GT(dark, 25);

    // The same cell is drawn alone, with its own cell type, into a bitmap the size of the window
    // at the same rectangle. The pixels must match what the window painted.
    wxBitmap alone(size);
    {
        wxMemoryDC mdc(alone);
        CUGWxDC dc(mdc, view->GetGridWindow()->GetFont());
        CUGCell cell;
        grid->ReadCell(col, 5, &cell);
        grid->GetCellTypeObject(cell.GetCellType())->DrawCell(&dc, &r, col, 5, &cell, 0, 0);
    }
    const wxImage ref = alone.ConvertToImage();
    int differing = 0;
    // Only the red channel is compared, and the last pixel row and column of the cell's rectangle
    // are left out.
    for (int y = r.top; y < r.bottom - 1; ++y)
        for (int x = r.left; x < r.right - 1; ++x)
            if (img.GetRed(x, y) != ref.GetRed(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(GridLayerWindow, ATypedKeyStartsAnEditWithThatKey) {
    const int col = grid->FindFieldColumn(1024); // Custom Text, editable
    ASSERT_GE(col, 0);
    // GotoCell scrolls row 4 into view, so that the click below hits the cell.
    grid->GotoCell(col, 4); // scrolled into view
    Settle();
    Click(CellScreen(col, 4));
    ASSERT_EQ(grid->GetCurrentCol(), col);
    ASSERT_EQ(grid->GetCurrentRow(), 4);
    // The first key starts the edit, and its character must become the editor's text instead of
    // being lost.
    PressKey('k');
    ASSERT_TRUE(WaitFor([&] { return grid->IsEditing(); }));
    wxTextCtrl* editor = view->GetEditor();
    ASSERT_TRUE(WaitFor([&] { return editor->GetValue() == "k"; }));
    TypeText("ey");
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsEditing(); }));
    // m_endEdits records the text of each committed edit; the last one is "key".
    EXPECT_EQ(grid->m_endEdits.back(), "key");
    EXPECT_EQ(rows[4]->GetCustomText1(), "key");
    EXPECT_EQ(Shown(col, 4), "key");

    // Control keys never open an editor with their character.
    grid->GotoCell(col, 6);
    // Backspace and Escape have character codes but open no editor.
    for (int key : {WXK_BACK, WXK_ESCAPE}) {
        PressKey(key);
        EXPECT_FALSE(grid->IsEditing()) << key;
    }
    // A column that is not editable takes no edit.
    grid->GotoCell(grid->FindFieldColumn(1006), 6);
    Settle();
    Click(CellScreen(grid->FindFieldColumn(1006), 6));
    PressKey('7');
    EXPECT_FALSE(grid->IsEditing());
}

TEST(GridPrefsDialog, OrdersTheShownColumnsAndMovesThemBetweenTheLists) {
    const CStringList hidden = {"Purchase Date", "Market Cap"};
    const CStringList shown = {"Source", "Name", "Buy Qty"};
    // The "~" marks Market Cap in the list of all columns. The dialog shows the mark in its hidden
    // list but returns the name without it.
    const CStringList all = {"Source", "Buy Qty", "Purchase Date", "Name", "~Market Cap"};
    CGridPrefsDlg dlg(nullptr, hidden, shown, all);
    EXPECT_EQ(dlg.GetHiddenList()->GetString(1), "~Market Cap");
    EXPECT_EQ(dlg.GetHidden(), hidden) << "the mark is only shown";
    for (wxButton* b :
         {dlg.GetShowButton(), dlg.GetHideButton(), dlg.GetUpButton(), dlg.GetDownButton()})
        EXPECT_FALSE(b->IsEnabled()) << "nothing chosen yet";
    bool done = false;
    // CallAfter runs once ShowModal's event loop is going, so the clicks reach a dialog that is
    // already shown.
    dlg.CallAfter([&] {
        ASSERT_TRUE(WaitFor([&] { return dlg.IsShownOnScreen(); }));
        Settle();
        ClickListEntry(dlg.GetShownList(), 2); // Buy Qty
        EXPECT_FALSE(dlg.GetDownButton()->IsEnabled());
        Click(dlg.GetUpButton());
        Click(dlg.GetUpButton());
        // Two moves up take Buy Qty from third place to first. The later Down puts it second, as
        // the final check expects.
        EXPECT_EQ(dlg.GetShown(), (CStringList{"Buy Qty", "Source", "Name"}));
        EXPECT_FALSE(dlg.GetUpButton()->IsEnabled());
        Click(dlg.GetDownButton());
        ClickListEntry(dlg.GetHiddenList(), 1); // Market Cap
        Click(dlg.GetShowButton());
        done = true;
        Click(dlg.FindWindow(wxID_OK));
        Settle();
        if (dlg.IsModal())
            dlg.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(dlg.GetShown(), (CStringList{"Source", "Buy Qty", "Name", "Market Cap"}));
    EXPECT_EQ(dlg.GetHidden(), (CStringList{"Purchase Date"}));
}

TEST(GridPrefsDialog, CancelLeavesTheListsAsTheyWere) {
    testsupport::SetTestColumnDialog(RunGridPrefsDialog);
    CStringList hidden = {"Name"}, shown = {"Source", "Buy Qty"},
                all = {"Source", "Buy Qty", "Name"};
    wxTimer driver;
    bool sawDialog = false;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CGridPrefsDlg* dlg = OpenPrefsDialog();
        if (!dlg || testsupport::InsideYield())
            return;
        driver.Stop();
        sawDialog = true;
        Settle();
        ClickListEntry(dlg->GetShownList(), 0);
        Click(dlg->GetHideButton());
        Click(dlg->FindWindow(wxID_CANCEL));
        Settle();
        if (dlg->IsModal())
            dlg->EndModal(wxID_CANCEL);
    });
    driver.Start(100);
    // Cancel makes ShowGridPrefsDlg return false and leaves the lists passed in unchanged, even
    // after Hide was clicked inside the dialog.
    EXPECT_FALSE(ShowGridPrefsDlg(&hidden, &shown, &all));
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(hidden, (CStringList{"Name"}));
    EXPECT_EQ(shown, (CStringList{"Source", "Buy Qty"}));
    testsupport::SetTestColumnDialog(nullptr);
}

TEST_F(GridLayerWindow, Screenshot) {
    // PWK_GRID_SHOT=<file.png> saves the window for a person to look at.
    const char* path = std::getenv("PWK_GRID_SHOT");
    if (!path)
        GTEST_SKIP() << "set PWK_GRID_SHOT to save a picture";
    const PaintCounter gridPaints({view->GetGridWindow()});
    const int beforeSelection = gridPaints.Count();
    // The range is selected before and after GotoCell, so the picture shows the selection block
    // along with the current cell.
    grid->SelectRange(3, 4, 6, 7);
    grid->GotoCell(3, 4);
    grid->SelectRange(3, 4, 6, 7);
    // The selection is on the screen.
    ASSERT_TRUE(WaitFor([&] {
        // Waits for at least one new paint of the grid and for nothing left waiting to paint, so
        // the copy from the screen shows the selection.
        return gridPaints.Count() > beforeSelection && NothingLeftToPaint(frame, gridPaints);
    }));
    wxClientDC screen(frame);
    const wxSize size = frame->GetClientSize();
    wxBitmap bmp(size);
    {
        wxMemoryDC mdc(bmp);
        // Copying from the frame's client DC takes the pixels as they are on screen, not a fresh
        // drawing.
        mdc.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    // Image handlers must be registered before PNG files can be saved.
    wxInitAllImageHandlers();
    EXPECT_TRUE(bmp.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG));

    // The column dialog beside it, with the grid's own lists.
    CStringList hidden, shown, all;
    grid->m_columns.GetCustomizeLists(hidden, shown, all);
    CGridPrefsDlg dlg(frame, hidden, shown, all);
    const PaintCounter dlgPaints({&dlg});
    dlg.Show();
    ASSERT_TRUE(WaitFor([&] { return dlg.IsShownOnScreen(); }));
    // The dialog is on the screen.
    ASSERT_TRUE(
        WaitFor([&] { return dlgPaints.Count() > 0 && NothingLeftToPaint(&dlg, dlgPaints); }));
    wxClientDC dlgScreen(&dlg);
    const wxSize dlgSize = dlg.GetClientSize();
    wxBitmap dlgBmp(dlgSize);
    {
        wxMemoryDC mdc(dlgBmp);
        mdc.Blit(0, 0, dlgSize.x, dlgSize.y, &dlgScreen, 0, 0);
    }
    EXPECT_TRUE(
        dlgBmp.ConvertToImage().SaveFile(std::string(path) + ".dialog.png", wxBITMAP_TYPE_PNG));
}

// The grids' bitmaps in the toolkit's form, as the cells and the tab strip draw them: the
// transparent colour's pixels, and no others, are left unpainted.
TEST(ToolkitBitmap, OnlyTheExactTransparentColourIsMasked) {
    // The other pixels differ from magenta by one in a single channel, or are white. Each must
    // stay opaque, because only the exact colour is masked.
    const COLORREF magenta = RGB(255, 0, 255);
    const COLORREF pixels[] = {magenta, RGB(254, 0, 255), RGB(255, 1, 255), RGB(255, 0, 254),
                               RGB(255, 255, 255)};
    CBitmap bmp;
    ASSERT_TRUE(bmp.Create(static_cast<int>(std::size(pixels)), 1));
    for (int x = 0; x < bmp.GetWidth(); ++x)
        bmp.SetPixel(x, 0, pixels[x]);
    const wxImage image = CWxDC::ToImage(bmp, magenta);
    // The target is cleared to green, so the one masked pixel shows green and every other pixel
    // shows its own colour.
    wxBitmap target(bmp.GetWidth(), 1, 24);
    {
        wxMemoryDC mdc(target);
        mdc.SetBackground(*wxGREEN_BRUSH);
        mdc.Clear();
        mdc.DrawBitmap(wxBitmap(image), 0, 0, true);
    }
    const wxImage drawn = target.ConvertToImage();
    for (int x = 0; x < bmp.GetWidth(); ++x) {
        const COLORREF expected = x == 0 ? RGB(0, 255, 0) : pixels[x];
        EXPECT_EQ(image.IsTransparent(x, 0), x == 0) << x;
        EXPECT_EQ(wxColour(drawn.GetRed(x, 0), drawn.GetGreen(x, 0), drawn.GetBlue(x, 0)),
                  CWxDC::ToColour(expected))
            << x;
    }
}

} // namespace

// Hands the test run to RunWxTests, since these tests need a running wx application and display.
int main(int argc, char** argv) {
    return testsupport::RunWxTests(argc, argv);
}
