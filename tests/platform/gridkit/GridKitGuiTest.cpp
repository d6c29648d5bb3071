// The grid kit's window under a real X server: painting, clicks, editing, sizing, the date
// picker's calendar, printing and the clipboard.
#include "gridkit/GridKitDemoGrid.h"
#include "platform/gridkit/wx/UGWxDC.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "platform/ole/OleDateTime.h"

#include "support/GridWindowSupport.h"
#include "support/UserInput.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/calctrl.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/frame.h>
#include <wx/generic/calctrlg.h>
#include <wx/listbox.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <climits>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

namespace {

using testsupport::CaptureClient;
using testsupport::Click;
using testsupport::NothingLeftToPaint;
using testsupport::PaintCounter;
using testsupport::PressKey;
using testsupport::PressKeys;
using testsupport::SendKey;
using testsupport::Settle;
using testsupport::TypeText;
using testsupport::WaitFor;

class CountingGrid : public CDemoGrid {
public:
    using CDemoGrid::CDemoGrid;
    void OnPrepareCell(int col, long row, CUGCell* cell) override {
        if (col >= 0 && row >= 0)
            preparedRows.insert(row);
        CDemoGrid::OnPrepareCell(col, row, cell);
    }
    std::set<long> preparedRows;
};

class GridKitWindow : public testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(0, 0), wxSize(1000, 600));
        grid = new CountingGrid(200);
        CUGWxParent parent(frame);
        ASSERT_TRUE(grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 600), &parent, 7));
        grid->Setup();
        view = testsupport::FillFrameWithGrid(frame, *grid);
        ASSERT_NE(view, nullptr);
        Settle();
        ASSERT_TRUE(WaitFor([&] { return view->GetGridWindow()->IsShownOnScreen(); }));
    }

    void TearDown() override {
        delete grid; // takes its window with it
        frame->Destroy();
        Settle();
    }

    // Screen point of a cell-area point of cell (col, row), x pixels in and y pixels down.
    wxPoint CellScreen(int col, long row, int dx = 10, int dy = 10) {
        RECT r;
        grid->GetCellRect(col, row, &r);
        return view->GetGridWindow()->ClientToScreen(wxPoint(r.left + dx, r.top + dy));
    }

    wxFrame* frame = nullptr;
    CountingGrid* grid = nullptr;
    CUGWxView* view = nullptr;
};

TEST_F(GridKitWindow, PaintsTheVisibleCellsOnly) {
    grid->preparedRows.clear();
    view->GetGridWindow()->Refresh();
    view->GetGridWindow()->Update();
    WaitFor([&] { return !grid->preparedRows.empty(); });
    ASSERT_FALSE(grid->preparedRows.empty());
    EXPECT_EQ(*grid->preparedRows.begin(), 0);
    EXPECT_LE(*grid->preparedRows.rbegin(), grid->GetBottomRow());
    EXPECT_GT(grid->GetBottomRow(), 10);

    // Scrolled to the end, the rows drawn are the last ones.
    grid->SetTopRow(1000);
    grid->preparedRows.clear();
    view->GetGridWindow()->Update();
    WaitFor([&] { return !grid->preparedRows.empty(); });
    ASSERT_FALSE(grid->preparedRows.empty());
    EXPECT_GE(*grid->preparedRows.begin(), grid->GetTopRow());
    EXPECT_EQ(*grid->preparedRows.rbegin(), 199);
    EXPECT_TRUE(view->GetVScrollBar()->IsShown());
    EXPECT_EQ(view->GetVScrollBar()->GetThumbPosition(), grid->GetTopRow());
}

TEST_F(GridKitWindow, DrawsTextAndColoursThroughTheToolkit) {
    // The cell area drawn into a memory bitmap: the selected cell's blended back colour and
    // dark text pixels inside a text cell.
    grid->GotoCell(CDemoGrid::COL_PRICE, 2);
    const wxSize size = view->GetGridWindow()->GetClientSize();
    wxBitmap bmp(size);
    {
        wxMemoryDC mdc(bmp);
        CUGWxDC dc(mdc, view->GetGridWindow()->GetFont());
        grid->m_CUGGrid->OnPaint(&dc);
    }
    wxImage img = bmp.ConvertToImage();
    RECT r;
    grid->GetCellRect(CDemoGrid::COL_PRICE, 2, &r);
    EXPECT_EQ(img.GetRed(r.left + 3, r.top + 2), 172);
    EXPECT_EQ(img.GetGreen(r.left + 3, r.top + 2), 195);
    EXPECT_EQ(img.GetBlue(r.left + 3, r.top + 2), 231);
    grid->GetCellRect(CDemoGrid::COL_NAME, 5, &r);
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (img.GetRed(x, y) < 100 && img.GetGreen(x, y) < 100 && img.GetBlue(x, y) < 100)
                ++dark;
    EXPECT_GT(dark, 20);
    // The grey cell line on the right edge of a cell (0xA19D9D).
    EXPECT_EQ(img.GetRed(r.right - 1, r.top + 5), 157);
}

TEST_F(GridKitWindow, AClickMakesTheCellCurrent) {
    Click(CellScreen(CDemoGrid::COL_COST, 4));
    EXPECT_EQ(grid->GetCurrentCol(), CDemoGrid::COL_COST);
    EXPECT_EQ(grid->GetCurrentRow(), 4);
    EXPECT_EQ(wxWindow::FindFocus(), view->GetGridWindow());
}

TEST_F(GridKitWindow, TypingStartsAnEditAndEnterEndsIt) {
    Click(CellScreen(CDemoGrid::COL_PRICE, 3));
    ASSERT_EQ(grid->GetCurrentRow(), 3);
    SendKey(view->GetGridWindow(), '7', '7');
    ASSERT_TRUE(grid->IsEditing());
    wxTextCtrl* editor = view->GetEditor();
    ASSERT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->GetValue(), "7");
    editor->AppendText("5.5");
    SendKey(editor, WXK_RETURN);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_FALSE(editor->IsShown());
    EXPECT_DOUBLE_EQ(grid->m_rows[static_cast<size_t>(grid->RowIndexOf(3))].price, 75.5);
    CUGCell cell;
    grid->ReadCell(CDemoGrid::COL_PRICE, 3, &cell);
    EXPECT_EQ(cell.GetText(), "75.50");
}

TEST_F(GridKitWindow, ARefusedEndKeepsTheEditorOpen) {
    Click(CellScreen(CDemoGrid::COL_DATE, 2));
    SendKey(view->GetGridWindow(), 'X', 'x');
    ASSERT_TRUE(grid->IsEditing());
    wxTextCtrl* editor = view->GetEditor();
    editor->AppendText("yz");
    SendKey(editor, WXK_RETURN);
    EXPECT_TRUE(grid->IsEditing());
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(grid->m_log.back(), "end 3 2 xyz");
    editor->ChangeValue("05-Mar-07");
    SendKey(editor, WXK_RETURN);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_DOUBLE_EQ(grid->m_rows[static_cast<size_t>(grid->RowIndexOf(2))].date, 39146.0);
}

TEST_F(GridKitWindow, DraggingAColumnEdgeResizesLive) {
    wxWindow* top = view->GetTopHeadingWindow();
    RECT r;
    grid->GetCellRect(CDemoGrid::COL_PRICE, -1, &r);
    const int before = grid->GetColumnWidth(CDemoGrid::COL_PRICE);
    wxPoint edge = top->ClientToScreen(wxPoint(r.right - 1, 10));
    wxUIActionSimulator sim;
    sim.MouseMove(edge);
    Settle();
    sim.MouseMove(edge + wxPoint(1, 0));
    Settle();
    sim.MouseDown();
    Settle();
    sim.MouseMove(edge + wxPoint(15, 0));
    WaitFor([&] { return grid->GetColumnWidth(CDemoGrid::COL_PRICE) == before + 14; });
    EXPECT_EQ(grid->GetColumnWidth(CDemoGrid::COL_PRICE), before + 14); // live
    sim.MouseMove(edge + wxPoint(31, 0));
    Settle();
    sim.MouseUp();
    WaitFor([&] {
        return grid->GetColumnWidth(CDemoGrid::COL_PRICE) == before + 30 &&
               grid->m_lastSizedCol == CDemoGrid::COL_PRICE;
    });
    EXPECT_EQ(grid->GetColumnWidth(CDemoGrid::COL_PRICE), before + 30);
    EXPECT_EQ(grid->m_lastSizedCol, CDemoGrid::COL_PRICE);
    EXPECT_EQ(grid->m_lastSizedWidth, before + 30);
}

TEST_F(GridKitWindow, TheDatePickersCalendarHandsThePickedDateToTheGrid) {
    // First click makes the cell current (the button shows only there), the second opens.
    Click(CellScreen(CDemoGrid::COL_DATE, 6));
    ASSERT_EQ(grid->GetCurrentRow(), 6);
    RECT r;
    grid->GetCellRect(CDemoGrid::COL_DATE, 6, &r);
    Click(CellScreen(CDemoGrid::COL_DATE, 6, (r.right - r.left) - 6, 8));
    ASSERT_TRUE(WaitFor([&] { return view->GetCalendar() != nullptr; }));
    wxGenericCalendarCtrl* cal = view->GetCalendar();
    ASSERT_TRUE(WaitFor([&] { return cal->IsShownOnScreen(); }));
    // Find the 15th of the month shown and click it (a day cell is wider and taller than the
    // search step; hit tests are slow).
    wxPoint dayPoint(-1, -1);
    wxDateTime day;
    const wxSize size = cal->GetClientSize();
    for (int y = 4; y < size.y && dayPoint.x < 0; y += 8)
        for (int x = 4; x < size.x; x += 8)
            if (cal->HitTest(wxPoint(x, y), &day) == wxCAL_HITTEST_DAY && day.GetDay() == 15) {
                dayPoint = wxPoint(x, y);
                break;
            }
    ASSERT_GE(dayPoint.x, 0);
    Click(cal->ClientToScreen(dayPoint));
    ASSERT_TRUE(WaitFor([&] { return grid->m_lastPickedRow == 6; }));
    const DATE picked = COleDateTime(day.GetYear(), day.GetMonth() + 1, 15, 0, 0, 0).m_dt;
    EXPECT_DOUBLE_EQ(grid->m_lastPickedDate, picked);
    EXPECT_DOUBLE_EQ(grid->m_rows[static_cast<size_t>(grid->RowIndexOf(6))].date, picked);
    EXPECT_TRUE(WaitFor([&] { return view->GetCalendar() == nullptr; }));
    EXPECT_EQ(grid->QuickGetText(CDemoGrid::COL_DATE, 6), COleDateTime(picked).Format("%d-%b-%y"));
}

TEST_F(GridKitWindow, TheDropListHandsTheChosenItemToTheGrid) {
    Click(CellScreen(CDemoGrid::COL_SOURCE, 8));
    ASSERT_EQ(grid->GetCurrentRow(), 8);
    RECT r;
    grid->GetCellRect(CDemoGrid::COL_SOURCE, 8, &r);
    Click(CellScreen(CDemoGrid::COL_SOURCE, 8, (r.right - r.left) - 6, 8));
    ASSERT_TRUE(WaitFor([&] { return view->GetDropList() != nullptr; }));
    wxListBox* list = view->GetDropList();
    ASSERT_TRUE(WaitFor([&] { return list->IsShownOnScreen(); }));
    Settle();
    EXPECT_TRUE(view->GetDropList() != nullptr); // showing the list picks nothing
    ASSERT_EQ(list->GetCount(), 3u);
    // The list is sized to its items: the third item is in its bottom third.
    const wxSize size = list->GetClientSize();
    const wxPoint third(size.x / 2, size.y * 5 / 6);
    ASSERT_TRUE(WaitFor([&] { return list->HitTest(third) == 2; })) << "the third item shown";
    Click(list->ClientToScreen(third));
    ASSERT_TRUE(WaitFor([&] { return view->GetDropList() == nullptr; }));
    EXPECT_EQ(grid->m_rows[static_cast<size_t>(grid->RowIndexOf(8))].source, "IB");
    EXPECT_EQ(grid->QuickGetText(CDemoGrid::COL_SOURCE, 8), "IB");
}

TEST_F(GridKitWindow, EscapeClosesTheCalendarWhicheverOfItsControlsHasTheFocus) {
    // A click on the year control gives it the focus; Escape, typed as a user types it,
    // still closes the calendar, and the grid takes the keys again.
    for (bool yearControl : {false, true}) {
        Click(CellScreen(CDemoGrid::COL_DATE, 4));
        RECT r;
        grid->GetCellRect(CDemoGrid::COL_DATE, 4, &r);
        Click(CellScreen(CDemoGrid::COL_DATE, 4, (r.right - r.left) - 6, 8));
        ASSERT_TRUE(WaitFor([&] { return view->GetCalendar() != nullptr; })) << yearControl;
        wxGenericCalendarCtrl* cal = view->GetCalendar();
        ASSERT_TRUE(WaitFor([&] { return cal->IsShownOnScreen(); }));
        Settle();
        if (yearControl) {
            // The year control's "+" button: the year turns and the control has the keys.
            wxWindow* year = cal->GetYearControl();
            ASSERT_NE(year, nullptr);
            const int shownYear = cal->GetDate().GetYear();
            const wxRect r = year->GetScreenRect();
            Click(wxPoint(r.GetRight() - 12, r.y + r.height / 2));
            ASSERT_TRUE(WaitFor([&] { return cal->GetDate().GetYear() == shownYear + 1; }));
        }
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return view->GetCalendar() == nullptr; })) << yearControl;
        EXPECT_EQ(grid->m_lastPickedRow, -1) << "Escape picks nothing";
        if (view->GetCalendar())
            view->CloseDropDowns();
        Settle();
    }
}

TEST_F(GridKitWindow, AClickOutsideTheCalendarClosesItAndReachesTheCellClicked) {
    Click(CellScreen(CDemoGrid::COL_DATE, 4));
    RECT r;
    grid->GetCellRect(CDemoGrid::COL_DATE, 4, &r);
    Click(CellScreen(CDemoGrid::COL_DATE, 4, (r.right - r.left) - 6, 8));
    ASSERT_TRUE(WaitFor([&] { return view->GetCalendar() != nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return view->GetCalendar()->IsShownOnScreen(); }));
    Settle();
    // A cell well away from the calendar, which opens below row 4.
    Click(CellScreen(CDemoGrid::COL_SYMBOL, 1));
    EXPECT_TRUE(WaitFor([&] { return view->GetCalendar() == nullptr; }));
    EXPECT_TRUE(WaitFor([&] { return grid->GetCurrentRow() == 1; })) << "the click is not lost";
    EXPECT_EQ(grid->GetCurrentCol(), CDemoGrid::COL_SYMBOL);
    EXPECT_EQ(grid->m_lastPickedRow, -1);
}

TEST_F(GridKitWindow, TheDropDownsUseTheFontOfTheirCell) {
    CUGCell cell;
    ASSERT_EQ(grid->ReadCell(CDemoGrid::COL_SOURCE, 8, &cell), UG_SUCCESS);
    ASSERT_NE(cell.GetFont(), nullptr);
    const wxFont cellFont = CUGWxDC::ToFont(*cell.GetFont());
    ASSERT_NE(cellFont.GetPixelSize().y, wxNORMAL_FONT->GetPixelSize().y)
        << "the test needs a cell font unlike the system's";

    RECT r;
    Click(CellScreen(CDemoGrid::COL_SOURCE, 8));
    grid->GetCellRect(CDemoGrid::COL_SOURCE, 8, &r);
    Click(CellScreen(CDemoGrid::COL_SOURCE, 8, (r.right - r.left) - 6, 8));
    ASSERT_TRUE(WaitFor([&] { return view->GetDropList() != nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return view->GetDropList()->IsShownOnScreen(); }));
    Settle();
    EXPECT_EQ(view->GetDropList()->GetFont(), cellFont);
    view->CloseDropDowns();
    ASSERT_TRUE(WaitFor([&] { return view->GetDropList() == nullptr; }));

    Click(CellScreen(CDemoGrid::COL_DATE, 8));
    grid->GetCellRect(CDemoGrid::COL_DATE, 8, &r);
    Click(CellScreen(CDemoGrid::COL_DATE, 8, (r.right - r.left) - 6, 8));
    ASSERT_TRUE(WaitFor([&] { return view->GetCalendar() != nullptr; }));
    wxGenericCalendarCtrl* cal = view->GetCalendar();
    ASSERT_TRUE(WaitFor([&] { return cal->IsShownOnScreen(); }));
    Settle();
    EXPECT_EQ(cal->GetFont(), cellFont);
    ASSERT_NE(cal->GetYearControl(), nullptr);
    EXPECT_EQ(cal->GetYearControl()->GetFont(), cellFont);
    view->CloseDropDowns();
}

TEST_F(GridKitWindow, KeysMoveAndScroll) {
    Click(CellScreen(CDemoGrid::COL_PRICE, 1));
    SendKey(view->GetGridWindow(), WXK_PAGEDOWN);
    EXPECT_GT(grid->GetCurrentRow(), 10);
    EXPECT_GT(grid->GetTopRow(), 0);
    SendKey(view->GetGridWindow(), WXK_HOME);
    EXPECT_EQ(grid->GetCurrentCol(), 0);
    // Tab reaches the grid's character handling and opens no editor.
    SendKey(view->GetGridWindow(), WXK_TAB, '\t');
    EXPECT_FALSE(grid->IsEditing());
}

// ---- The grid used with the mouse and the keyboard

// The box of the dark (text) pixels inside r; empty when there are none.
wxRect Ink(const wxImage& img, const RECT& r) {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, img.GetHeight()); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, img.GetWidth()); ++x)
            if (img.GetRed(x, y) < 100 && img.GetGreen(x, y) < 100 && img.GetBlue(x, y) < 100) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// The colour of most of the pixels inside r: the background there.
wxColour MostPixels(const wxImage& img, const RECT& r) {
    std::map<unsigned long, long> counts;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, img.GetHeight()); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, img.GetWidth()); ++x)
            ++counts[wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)).GetRGB()];
    auto most = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > most->second)
            most = it;
    wxColour colour;
    if (most != counts.end())
        colour.SetRGB(static_cast<wxUint32>(most->first));
    return colour;
}

// The pixels inside r of the colour c.
long PixelsOf(const wxImage& img, const RECT& r, const wxColour& c) {
    long n = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, img.GetHeight()); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, img.GetWidth()); ++x)
            n += img.GetRed(x, y) == c.Red() && img.GetGreen(x, y) == c.Green() &&
                 img.GetBlue(x, y) == c.Blue();
    return n;
}

TEST_F(GridKitWindow, KeysWorkBeforeAnyCellIsClicked) {
    // The user only points at the window, as after starting the program.
    wxUIActionSimulator sim;
    sim.MouseMove(CellScreen(CDemoGrid::COL_NAME, 6));
    Settle();
    const long row = grid->GetCurrentRow();
    PressKeys({WXK_DOWN, WXK_DOWN});
    EXPECT_EQ(grid->GetCurrentRow(), row + 2);
    EXPECT_EQ(wxWindow::FindFocus(), view->GetGridWindow());
}

TEST_F(GridKitWindow, ARefusedEditTakesTheFocusBackFromAClickElsewhere) {
    Click(CellScreen(CDemoGrid::COL_DATE, 2));
    TypeText("xyz");
    ASSERT_TRUE(grid->IsEditing());
    PressKey(WXK_RETURN);
    ASSERT_TRUE(grid->IsEditing()) << "not a date: refused";
    Click(CellScreen(CDemoGrid::COL_PRICE, 6));
    EXPECT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->GetCurrentRow(), 2) << "the click does not move away from the edit";
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == view->GetEditor(); }));
    // What is typed next goes into the editor.
    PressKeys({WXK_END, WXK_BACK, WXK_BACK, WXK_BACK});
    TypeText("05-Mar-07");
    EXPECT_EQ(view->GetEditor()->GetValue(), "05-Mar-07");
    PressKey(WXK_RETURN);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_DOUBLE_EQ(grid->m_rows[static_cast<size_t>(grid->RowIndexOf(2))].date, 39146.0);
}

TEST_F(GridKitWindow, TheEditorShowsItsTextWhereTheCellDrewIt) {
    // A left-aligned date in its narrow column and a right-aligned price: the edit starts
    // with a double click and shows the same text at the same place.
    for (int col : {CDemoGrid::COL_DATE, CDemoGrid::COL_PRICE}) {
        const long row = 4;
        Click(CellScreen(col, row));
        RECT r;
        grid->GetCellRect(col, row, &r);
        // Inside the current cell's dotted frame.
        RECT text = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        if (col == CDemoGrid::COL_DATE)
            text.right -= 2 * (r.bottom - r.top); // clear of the drop button
        const wxImage shot = CaptureClient(view->GetGridWindow());
        const wxRect before = Ink(shot, text);
        ASSERT_FALSE(before.IsEmpty());
        const wxColour cellBack = MostPixels(shot, text);
        wxUIActionSimulator sim;
        sim.MouseDblClick();
        ASSERT_TRUE(WaitFor([&] { return view->GetEditor()->IsShown(); }));
        // The editor is laid out over the cell and drawn once the cell's (highlighted)
        // background no longer shows anywhere inside the frame.
        ASSERT_TRUE(WaitFor([&] {
            return PixelsOf(CaptureClient(view->GetGridWindow()), text, cellBack) == 0;
        })) << col
            << ": the editor drawn over the cell";
        const wxString shown = view->GetEditor()->GetValue();
        CUGCell cell;
        grid->ReadCell(col, row, &cell);
        EXPECT_EQ(shown.utf8_string(), cell.GetText());
        // Inside the cell's first and last letters (the caret stands beside them).
        const wxRect after = Ink(CaptureClient(view->GetGridWindow()), text);
        // Where the cell drew it (a pixel or two for the toolkit's own text drawing), and
        // all of it: no letter scrolled out of a narrow editor.
        EXPECT_NEAR(after.GetLeft(), before.GetLeft(), 2) << col;
        EXPECT_NEAR(after.GetRight(), before.GetRight(), 3) << col << " (the caret follows)";
        const RECT firstLetter = {before.GetLeft(), text.top, before.GetLeft() + 4, text.bottom};
        const wxRect a = Ink(CaptureClient(view->GetGridWindow()), firstLetter);
        EXPECT_NEAR(a.GetTop(), before.GetTop(), 1) << col << ": at the same height";
        EXPECT_NEAR(a.GetBottom(), before.GetBottom(), 1) << col << ": in the cell's font";
        PressKey(WXK_ESCAPE);
        ASSERT_FALSE(grid->IsEditing());
    }
}

TEST_F(GridKitWindow, TheEditorLeavesTheCellsGridLinesShowing) {
    // A right-aligned price and a left-aligned symbol: the edit starts with a typed key; the
    // line under the cell (the top of the row below) and the line at its right stay drawn as
    // the lines of the cell beside it.
    for (int col : {CDemoGrid::COL_PRICE, CDemoGrid::COL_SYMBOL}) {
        SCOPED_TRACE(col);
        const long row = 4;
        Click(CellScreen(col, row));
        RECT r;
        grid->GetCellRect(col, row, &r);
        const RECT text = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        const wxColour cellBack = MostPixels(CaptureClient(view->GetGridWindow()), text);
        TypeText("7");
        ASSERT_TRUE(WaitFor([&] { return view->GetEditor()->IsShown(); }));
        ASSERT_TRUE(WaitFor([&] {
            return PixelsOf(CaptureClient(view->GetGridWindow()), text, cellBack) == 0;
        })) << "the editor drawn over the cell";
        const wxImage shot = CaptureClient(view->GetGridWindow());
        RECT beside;
        grid->GetCellRect(col + 1, row, &beside);
        const wxColour line(shot.GetRed(beside.left + 5, beside.bottom - 1),
                            shot.GetGreen(beside.left + 5, beside.bottom - 1),
                            shot.GetBlue(beside.left + 5, beside.bottom - 1));
        EXPECT_EQ(PixelsOf(shot, RECT{r.left, r.bottom - 1, r.right, r.bottom}, line),
                  r.right - r.left)
            << "the line under the cell";
        EXPECT_EQ(PixelsOf(shot, RECT{r.right - 1, r.top, r.right, r.bottom}, line),
                  r.bottom - r.top)
            << "the line at the cell's right";
        PressKey(WXK_ESCAPE);
        ASSERT_FALSE(grid->IsEditing());
    }
}

// The pixels of two captures of the same window that differ.
long Differing(const wxImage& a, const wxImage& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return -1;
    const unsigned char* pa = a.GetData();
    const unsigned char* pb = b.GetData();
    long n = 0;
    for (long i = 0; i < static_cast<long>(a.GetWidth()) * a.GetHeight(); ++i)
        n += pa[3 * i] != pb[3 * i] || pa[3 * i + 1] != pb[3 * i + 1] ||
             pa[3 * i + 2] != pb[3 * i + 2];
    return n;
}

TEST_F(GridKitWindow, AScrolledWindowShowsWhatAFullPaintShows) {
    // The cells and headings after each scroll by the user, against the same position drawn
    // afresh: a wrongly moved or a missed strip of pixels shows as a difference. The current
    // cell (highlight and dotted frame) and a selection scroll with the cells; the grid
    // keeps a locked column and gets two locked rows; the last row shows in part.
    grid->SetLockedRows(2);
    Click(CellScreen(CDemoGrid::COL_PRICE, 8));
    grid->SelectRange(CDemoGrid::COL_QTY, 9, CDemoGrid::COL_VALUE, 12);
    Settle();
    ASSERT_NE(grid->GetBottomRow(), grid->GetRowCount());
    // A notch scrolls three rows: those are drawn, with the rows beside them for the lines
    // that reach a pixel into their neighbours, and nothing else.
    constexpr size_t kNotchRows = 3 + 4;
    const struct Step {
        const char* what;
        const char* xdotool;
        size_t rowsDrawn; // at most, when not 0
        // The notches wait in the queue while the program is busy, and come in together.
        bool together = false;
    } steps[] = {
        {"one notch down", "click 5", kNotchRows},
        {"three notches down: the current cell goes under the locked rows",
         "click 5 click 5 click 5", 0},
        {"two notches up", "click 4 click 4", 0},
        {"sideways", "keydown shift click 5 keyup shift", 0},
        {"sideways back", "keydown shift click 4 keyup shift", 0},
        {"a page down by key: the current cell moves too", "key Next", 0},
        {"many notches down", "click --repeat 30 5", 0},
        {"down to the last row", "key ctrl+End", 0},
        {"up from the end", "click 4", kNotchRows},
        {"three notches up at once", "click 4 click 4 click 4", 0, true},
        {"two notches down at once", "click 5 click 5", 0, true},
        {"sideways at once", "keydown shift click 5 click 5 keyup shift", 0, true},
    };
    wxUIActionSimulator sim;
    sim.MouseMove(CellScreen(CDemoGrid::COL_NAME, 5));
    Settle();
    // The toolkit paints all of a frame's windows in one pass: a paint of any of the three
    // counted has painted what the others had waiting.
    const PaintCounter paints(
        {view->GetGridWindow(), view->GetSideHeadingWindow(), view->GetTopHeadingWindow()});
    // What the click and the selection asked for is painted before the first step counts.
    ASSERT_TRUE(WaitFor([&] { return NothingLeftToPaint(view, paints); }));
    for (const Step& step : steps) {
        const long top = grid->GetTopRow();
        const int left = grid->GetLeftColumn();
        const int paintsBefore = paints.Count();
        grid->preparedRows.clear();
        ASSERT_EQ(wxExecute(wxString("xdotool ") + step.xdotool,
                            wxEXEC_SYNC | wxEXEC_NODISABLE | (step.together ? wxEXEC_NOEVENTS : 0)),
                  0)
            << step.what;
        ASSERT_TRUE(WaitFor([&] {
            return grid->GetTopRow() != top || grid->GetLeftColumn() != left;
        })) << step.what;
        // Every notch of the step arrives before the pixels are compared: xdotool has gone,
        // and what the server made of its input comes before the answer to Settle's round
        // trip.
        Settle();
        // A scroll always has the cells painted; once they have been, and nothing is left to
        // paint, the screen shows the scrolled windows whole.
        ASSERT_TRUE(WaitFor([&] {
            return paints.Count() > paintsBefore && NothingLeftToPaint(view, paints);
        })) << step.what
            << ": painted after the scroll";
        if (step.rowsDrawn) {
            EXPECT_LE(grid->preparedRows.size(), step.rowsDrawn) << step.what;
        }
        const wxImage cells = CaptureClient(view->GetGridWindow());
        const wxImage side = CaptureClient(view->GetSideHeadingWindow());
        const wxImage top_ = CaptureClient(view->GetTopHeadingWindow());
        const int paintsScrolled = paints.Count();
        view->Refresh(false);
        ASSERT_TRUE(WaitFor([&] {
            return paints.Count() > paintsScrolled && NothingLeftToPaint(view, paints);
        })) << step.what
            << ": painted afresh";
        const wxImage freshCells = CaptureClient(view->GetGridWindow());
        EXPECT_EQ(Differing(cells, freshCells), 0) << step.what;
        EXPECT_EQ(Differing(side, CaptureClient(view->GetSideHeadingWindow())), 0) << step.what;
        EXPECT_EQ(Differing(top_, CaptureClient(view->GetTopHeadingWindow())), 0) << step.what;
    }
}

TEST_F(GridKitWindow, ShiftWheelScrollsSideways) {
    wxUIActionSimulator sim;
    sim.MouseMove(CellScreen(CDemoGrid::COL_NAME, 3));
    Settle();
    const int left = grid->GetLeftColumn();
    const long top = grid->GetTopRow();
    ASSERT_EQ(wxExecute("xdotool keydown shift click 5 click 5 keyup shift",
                        wxEXEC_SYNC | wxEXEC_NODISABLE),
              0);
    ASSERT_TRUE(WaitFor([&] { return grid->GetLeftColumn() > left; }));
    EXPECT_EQ(grid->GetTopRow(), top) << "not down";
}

TEST_F(GridKitWindow, ADragPastTheEdgeKeepsScrolling) {
    // Pressed on a cell, the mouse goes below the cell area and stays there.
    wxUIActionSimulator sim;
    sim.MouseMove(CellScreen(CDemoGrid::COL_NAME, 3));
    Settle();
    sim.MouseDown();
    Settle();
    // The top row before the pointer leaves the cells: on a busy machine the grid may have
    // scrolled to its last page by the time the move has been handled.
    const long first = grid->GetTopRow();
    wxWindow* cells = view->GetGridWindow();
    sim.MouseMove(cells->ClientToScreen(wxPoint(200, cells->GetClientSize().y + 4)));
    WaitFor([&] { return grid->GetTopRow() > first + 5; });
    sim.MouseUp();
    Settle();
    EXPECT_GT(grid->GetTopRow(), first + 5) << "the selection went on growing downwards";
    int l, r;
    long t, b;
    ASSERT_EQ(grid->GetMultiSelect()->GetBlockBounds(&l, &t, &r, &b), UG_SUCCESS);
    EXPECT_EQ(t, 3);
    EXPECT_GE(b, grid->GetTopRow());
}

TEST_F(GridKitWindow, CopyPutsTheSelectionOnTheClipboard) {
    grid->SelectRange(CDemoGrid::COL_SYMBOL, 0, CDemoGrid::COL_SOURCE, 1);
    std::string text = grid->CopySelection();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    EXPECT_EQ(data.GetText().utf8_str().data(), text);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 2);
}

TEST_F(GridKitWindow, PrintsAPageIntoAPostScriptDC) {
    wxPrintData data;
    const std::string path = testing::TempDir() + "gridkit.ps";
    data.SetFilename(path);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    wxPostScriptDC ps(data);
    ASSERT_TRUE(ps.IsOk());
    ps.StartDoc("grid");
    CUGWxDC dc(ps, view->GetGridWindow()->GetFont());
    grid->SetPrintOption(UG_PRINT_TOPHEADING, 1);
    const int pages =
        grid->BeginPrint(&dc, nullptr, 0, 0, grid->GetColumnCount() - 1, grid->GetRowCount() - 1);
    ASSERT_GT(pages, 1);
    ps.StartPage();
    EXPECT_EQ(grid->PrintPage(&dc, 1), UG_SUCCESS);
    ps.EndPage();
    ps.EndDoc();
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    EXPECT_GT(std::ftell(f), 2000);
    std::fclose(f);
    std::remove(path.c_str());
}

TEST(GridKitWindowLifetime, TheControlOutlivesItsWindow) {
    // The frame goes first (the toolkit deletes the control's window); the control then runs
    // headless and is deleted later without touching the window.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(0, 0), wxSize(400, 300));
    auto* grid = new CDemoGrid(50);
    CUGWxParent parent(frame);
    grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 3);
    grid->Setup();
    frame->Show();
    Settle();
    grid->BeginEditWithKey('1');
    delete frame;
    EXPECT_EQ(grid->GetView(), nullptr);
    EXPECT_FALSE(grid->IsEditing());
    grid->RedrawGrid();
    EXPECT_EQ(grid->GotoCell(2, 2), UG_SUCCESS);
    delete grid;
}

TEST(GridKitWindowLifetime, AnOpenDropDownDoesNotOutliveItsCellType) {
    // The control does not own the cell types registered with it: a grid deletes its own
    // before the control goes, and the control's window must not touch them then, whether a
    // calendar or a list is open (checked under the address sanitizer).
    for (bool calendar : {true, false}) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(0, 0), wxSize(400, 300));
        auto* grid = new CUGCtrl;
        CUGWxParent parent(frame);
        grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 4);
        grid->SetColumnCount(2);
        grid->SetRowCount(3);
        auto* picker = new CUGCTDateTimePicker;
        auto* list = new CUGDropListType;
        grid->QuickSetCellType(0, 1, grid->AddCellType(picker));
        grid->QuickSetCellType(1, 1, grid->AddCellType(list));
        CUGCell cell;
        grid->GetCell(1, 1, &cell);
        cell.SetLabelText("YAHOO\nIB\n");
        grid->SetCell(1, 1, &cell);
        frame->Show();
        Settle();
        auto* view = dynamic_cast<CUGWxView*>(grid->GetView());
        ASSERT_NE(view, nullptr);
        if (calendar)
            ASSERT_TRUE(picker->DropCalendar(0, 1));
        else
            ASSERT_TRUE(list->DropList(1, 1));
        ASSERT_TRUE(WaitFor([&] {
            return calendar ? view->GetCalendar() != nullptr : view->GetDropList() != nullptr;
        }));
        delete picker;
        delete list;
        delete grid;
        EXPECT_EQ(parent.GetWxWindow()->GetChildren().GetCount(), 0u) << calendar;
        frame->Destroy();
        Settle();
    }
}

} // namespace

int main(int argc, char** argv) {
    return testsupport::RunWxTests(argc, argv);
}
