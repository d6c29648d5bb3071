// The portfolio grid in a real window under an X server, fed by the worker thread and the
// stand-in engine on the private session bus: a typed symbol gets its price and arrow, an
// alert shows its disc and a red symbol, a heading double-click sorts.
#include "support/PFolioGridTestSupport.h"

#include "platform/gridkit/wx/UGWxDC.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "platform/win/MsgQueue.h"
#include "portfolio/EngineDriver.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PortfolioDocument.h"
#include "portfolio/PortfolioMessages.h"
#include "quotes/GlobalOptions.h"
#include "support/EngineSandbox.h"
#include "support/GridWindowSupport.h"
#include "support/TempHive.h"
#include "support/TestUiServices.h"
#include "support/UserInput.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

const char* const kQuotesHeader = "Symbol,Name,Exchange,Currency,Type,Date,Time,Last,PrevClose\n";

void WriteQuotes(const fs::path& dir, double testLast) {
    std::ofstream out(dir / "quotes.csv", std::ios::trunc);
    out << kQuotesHeader << "TEST,Test Company,SMPX,USD,Stock,2025-06-16,15:30:00," << testLast
        << ",12.0\n"
        << "ZED,Zed Works,SMPX,USD,Stock,2025-06-16,15:30:00,40,41\n"
        << "ABC,Abc Corp,SMPX,USD,Stock,2025-06-16,15:30:00,5,5\n";
}

// The view's part of the bargain, with the real worker.
class WorkerHost : public CPFolioGridHost {
public:
    // The document reports each change through the handler, which the tests read as modified. It
    // gets each tab's row set through MakeRowSet below.
    WorkerHost() {
        document.SetModifiedHandler([this] { ++modified; });
        document.SetRowSetMaker([this](CPortfolioTab& tab) { MakeRowSet(tab); });
    }
    CPortfolioDocument& Portfolio() override { return document; }
    // Hands the tab's new row set, made with the worker's options, to the worker. It returns the
    // tab's pGridData. This needs worker to be set first: SetUp assigns it before the grid's owner
    // is set.
    CPalGridData* MakeRowSet(CPortfolioTab& tab) override {
        worker->AddGridData(tab.MakeRowSet(&worker->Options()));
        return tab.pGridData.get();
    }
    void WakeWorker() override { worker->WakeUp(); }
    // Records the row passed in, so a test can check which row it was.
    void ShowFieldsRow(CPalData* pRow, CPalGridData*) override { shown = pRow; }
    void EndPendingFieldEdits() override {}

    CPalDataThread* worker = nullptr;
    CPortfolioDocument document;
    CPalData* shown = nullptr;
    int modified = 0;
};

class PFolioGridWindow : public ::testing::Test {
protected:
    // The order matters. The test is skipped without a session bus. The sandbox directory gets a
    // history folder and quotes with TEST at 12.5. Message boxes go into boxes instead of the
    // screen. The worker gets the queue as its notify window before it is created, and the host
    // gets the worker before the grid gets its owner.
    void SetUp() override {
        if (!testsupport::HaveSessionBus())
            GTEST_SKIP() << "no session bus";
        dir = engine.SetUp("gridgui", PWK_ENGINE_PROGRAM);
        fs::create_directories(dir / "history");
        WriteQuotes(dir, 12.5);
        engine.SetArgs(dir);
        testsupport::SetTestMessageBox(
            [this](const std::string& text, const std::string&, DWORD) { boxes.push_back(text); });
        theGlobalOptions.Reload();

        // Each data-ready message counts as one pass and refreshes the grid from the worker's
        // data. The grid check keeps a message that arrives while no grid exists from touching it.
        queue.SetHandler([this](const MSG& m) {
            if (m.message == WM_PFOLIO_DATAREADY && grid) {
                ++passes;
                grid->RefreshFromData();
            }
        });
        worker = new CPalDataThread;
        worker->SetNotifyWnd(queue.GetSafeHwnd());
        // The thread is resumed only once its creation has succeeded.
        ASSERT_TRUE(worker->CreateThread(CREATE_SUSPENDED));
        worker->ResumeThread();
        host.worker = worker;

        frame = new wxFrame(nullptr, wxID_ANY, "portfolio", wxPoint(0, 0), wxSize(1200, 500));
        grid = new CDGridPFolio;
        CUGWxParent parent(frame);
        ASSERT_TRUE(grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 500), &parent, 5));
        grid->InitGrid();
        grid->SetOwner(&host, 100000);
        view = testsupport::FillFrameWithGrid(frame, *grid);
        ASSERT_NE(view, nullptr);
        // Simulated clicks need the grid window on the screen, so setup waits for it.
        ASSERT_TRUE(Wait([&] { return view->GetGridWindow()->IsShownOnScreen(); }));
        SettleAll();
    }

    // The worker is stopped and joined first, with a 5 second bound, so no pass runs while the
    // grid goes away. The handler is cleared before the grid is deleted. Settle lets the toolkit
    // finish destroying the frame before the worker is deleted.
    void TearDown() override {
        if (worker) {
            worker->Stop();
            EXPECT_TRUE(worker->WaitForExit(5000));
        }
        queue.SetHandler({});
        delete grid;
        grid = nullptr;
        if (frame)
            frame->Destroy();
        testsupport::Settle();
        delete worker;
        testsupport::SetTestMessageBox(nullptr);
        engine.TearDown();
        // The streamed text is evaluated only when the check fails, so front() is reached only
        // when a box was recorded.
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    }

    // Handles the window events and the worker's messages until cond holds.
    bool Wait(const std::function<bool()>& cond) {
        // The queue is pumped before each check, so the worker's messages are handled while
        // waiting.
        return testsupport::WaitFor([&] {
            queue.Pump();
            return cond();
        });
    }
    // Handles the worker's messages that have come and what the toolkit has pending.
    void SettleAll() {
        queue.Pump();
        testsupport::Settle();
    }

    // Returns a point 10 pixels right of and 8 below the cell's top-left corner, in screen
    // coordinates, for simulated input.
    wxPoint CellScreen(int field, long row) {
        RECT r;
        grid->GetCellRect(grid->FindFieldColumn(field), row, &r);
        return view->GetGridWindow()->ClientToScreen(wxPoint(r.left + 10, r.top + 8));
    }
    wxPoint HeadingScreen(int field) {
        RECT r;
        // Row -1 is the top heading, and its rectangle is taken relative to the heading window.
        grid->GetCellRect(grid->FindFieldColumn(field), -1, &r);
        return view->GetTopHeadingWindow()->ClientToScreen(wxPoint(r.left + 20, r.top + 8));
    }

    // Clicks the trailing row's Symbol cell and types the symbol with Enter, as a user does.
    void TypeSymbol(const std::string& symbol) {
        // The trailing row is the empty last row. A typed symbol turns it into a data row and adds
        // a new trailing row. For example, with 1 row, trailing is 0 and the wait is for 2 rows.
        const long trailing = grid->GetNumberRows() - 1;
        testsupport::ClickAndType(CellScreen(FID_SYMBOL, trailing), symbol);
        ASSERT_TRUE(Wait([&] { return grid->GetNumberRows() == trailing + 2; }))
            << "the symbol made a row";
    }

    // The cell area as painted now.
    wxImage Paint() {
        const wxSize size = view->GetGridWindow()->GetClientSize();
        wxBitmap bmp(size);
        {
            wxMemoryDC mdc(bmp);
            CUGWxDC dc(mdc, view->GetGridWindow()->GetFont());
            // Calls OnPaint directly on an offscreen bitmap through a wrapper over a memory DC.
            // The inner scope ends the memory DC before ConvertToImage reads the bitmap.
            grid->m_CUGGrid->OnPaint(&dc);
        }
        return bmp.ConvertToImage();
    }
    // Pixels in a cell (its left part when leftOnly) for which pred holds.
    int CountPixels(const wxImage& img, int field, long row, bool leftOnly,
                    const std::function<bool(int, int, int)>& pred) {
        RECT r;
        grid->GetCellRect(grid->FindFieldColumn(field), row, &r);
        // With leftOnly, only 12 pixel columns are scanned: for r.left = 100 that is x from 100 to
        // 111, where the arrow and the disc are checked. The cell's last pixel row and column are
        // never scanned.
        const int right = leftOnly ? r.left + 12 : r.right - 1;
        int n = 0;
        for (int y = r.top; y < r.bottom - 1; ++y)
            for (int x = r.left; x < right; ++x)
                if (pred(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)))
                    ++n;
        return n;
    }
    CUGCell Prepared(int field, long row) {
        CUGCell cell;
        // The column is looked up from the field on each call.
        grid->ReadCell(grid->FindFieldColumn(field), row, &cell);
        return cell;
    }

    testsupport::EngineSandbox engine;
    fs::path dir;
    CMsgQueue queue;
    WorkerHost host;
    CPalDataThread* worker = nullptr;
    wxFrame* frame = nullptr;
    CDGridPFolio* grid = nullptr;
    CUGWxView* view = nullptr;
    std::vector<std::string> boxes;
    int passes = 0;
};

// These colour bands are what CountPixels counts for the red symbol or disc and for the green
// arrow.
bool Reddish(int r, int g, int b) {
    return r > 180 && g < 90 && b < 90;
}
bool Greenish(int r, int g, int b) {
    return g > 100 && r < 90 && b < 90;
}

// How far apart, in pixels, the two presses of a double click may lie.
int DoubleClickDistance() {
    return std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_X),
                    wxSystemSettings::GetMetric(wxSYS_DCLICK_Y));
}

} // namespace

TEST_F(PFolioGridWindow, TypedSymbolShowsItsLastPriceAndThenItsArrow) {
    TypeSymbol("TEST");
    CPalData* row = grid->GetRowData(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetSymbol(), "TEST");
    EXPECT_GE(host.modified, 1);
    // Field 100 holds the Last price. The first pass has to bring 12.5 from quotes.csv.
    ASSERT_TRUE(Wait([&] { return Prepared(100, 0).GetNumber() == 12.5; }))
        << Prepared(100, 0).GetNumber();
    EXPECT_EQ(Prepared(112, 0).GetText(), "Test Company");
    EXPECT_EQ(Prepared(100, 0).GetParam(), 0) << "no arrow before the price moves";

    // The engine's price goes up: after the next pass the up arrow is drawn.
    const int before = passes;
    SettleAll();
    WriteQuotes(dir, 13.25);
    // Param 2 is the up arrow named in the comment above; it appears once the price has moved from
    // 12.5 to 13.25.
    ASSERT_TRUE(Wait([&] { return passes > before && Prepared(100, 0).GetParam() == 2; }));
    EXPECT_DOUBLE_EQ(Prepared(100, 0).GetNumber(), 13.25);
    const wxImage img = Paint();
    // Row 1 is the trailing row.
    EXPECT_GT(CountPixels(img, 100, 0, true, Greenish), 4) << "the green up arrow";
    EXPECT_EQ(CountPixels(img, 100, 1, true, Greenish), 0) << "none in the trailing row";
}

TEST_F(PFolioGridWindow, AnAlertBelowThePriceShowsTheDiscAndARedSymbol) {
    TypeSymbol("TEST");
    ASSERT_TRUE(Wait([&] { return Prepared(100, 0).GetNumber() == 12.5; }));
    wxImage img = Paint();
    EXPECT_EQ(CountPixels(img, FID_SYMBOL, 0, false, Reddish), 0);
    EXPECT_EQ(CountPixels(img, 1019, 0, true, Reddish), 0) << "no disc yet";

    // An alert of 10 lies below TEST's 12.5, so the first pass after the edit hits it.
    testsupport::TypeInto(*grid, grid->FindFieldColumn(1019), 0, "10");
    ASSERT_TRUE(Wait([&] { return Prepared(1019, 0).GetParam() == 1; })) << "the high alert is hit";
    // 255 is RGB(255,0,0) in the COLORREF layout, with red in the low byte.
    EXPECT_EQ(Prepared(FID_SYMBOL, 0).GetTextColor(), 255u);
    img = Paint();
    EXPECT_GT(CountPixels(img, FID_SYMBOL, 0, false, Reddish), 4) << "the symbol is red";
    EXPECT_NE(
        CountPixels(img, 1019, 0, true, [](int r, int g, int b) { return !(r == g && g == b); }), 0)
        << "the alert disc";
}

TEST_F(PFolioGridWindow, HeadingDoubleClickSortsAndTurnsTheArrow) {
    for (const char* s : {"ZED", "TEST", "ABC"})
        TypeSymbol(s);
    // ABC was typed last, so its Last of 5 in row 2 shows that its pass has come.
    ASSERT_TRUE(Wait([&] { return Prepared(100, 2).GetNumber() == 5; }));
    // Lists the symbols of every row except the trailing one, in the grid's row order.
    auto order = [&] {
        std::string out;
        for (long r = 0; r < grid->GetNumberRows() - 1; ++r)
            out += grid->GetRowData(r)->GetSymbol() + " ";
        return out;
    };
    wxUIActionSimulator sim;
    sim.MouseMove(HeadingScreen(100));
    // The move is handled before the presses, so the double click lands on the heading.
    testsupport::Settle();
    sim.MouseDblClick();
    ASSERT_TRUE(Wait([&] { return grid->IsSorted(); }));
    // The order is ascending by Last: 5, 12.5, 40.
    EXPECT_EQ(order(), "ABC TEST ZED ");
    CUGCell heading;
    grid->GetCell(grid->FindFieldColumn(100), -1, &heading);
    EXPECT_EQ(heading.GetCellType(), grid->m_nSortArrowIndex);
    EXPECT_EQ(heading.GetCellTypeEx(), UGCT_SORTARROWUP);

    // A new double-click, well apart from the first one: farther from it than a double
    // click's presses may lie, so that its first press starts a new click however soon it
    // comes (near the first one, within twice the double-click time, it would be a triple).
    sim.MouseMove(HeadingScreen(100) + wxPoint(DoubleClickDistance() + 1, 0));
    testsupport::Settle();
    sim.MouseDblClick();
    ASSERT_TRUE(Wait([&] { return order() == "ZED TEST ABC "; })) << order();
    grid->GetCell(grid->FindFieldColumn(100), -1, &heading);
    EXPECT_EQ(heading.GetCellTypeEx(), UGCT_SORTARROWDOWN);
    // With three data rows, row 3 is the trailing row and has no data.
    EXPECT_EQ(grid->GetRowData(3), nullptr) << "the trailing row stays last";
}

TEST_F(PFolioGridWindow, EnterStoresATypedPriceAndEscapeDropsIt) {
    TypeSymbol("TEST");
    CPalData* row = grid->GetRowData(0);
    ASSERT_NE(row, nullptr);
    // The thousands separator is accepted, so "1,250" stores 1250.
    testsupport::TypeInto(*grid, grid->FindFieldColumn(1003), 0, "1,250");
    ASSERT_TRUE(Wait([&] { return row->GetPrice() == 1250; })) << row->GetPrice();

    testsupport::Click(CellScreen(1003, 0));
    testsupport::TypeText("99");
    // Typing into the clicked cell opens its editor, which Escape then closes without storing 99.
    ASSERT_TRUE(Wait([&] { return grid->IsEditing(); }));
    testsupport::PressKey(WXK_ESCAPE);
    ASSERT_TRUE(Wait([&] { return !grid->IsEditing(); }));
    SettleAll();
    EXPECT_DOUBLE_EQ(row->GetPrice(), 1250) << "Escape keeps the price";
    EXPECT_DOUBLE_EQ(Prepared(1003, 0).GetNumber(), 1250);
}

namespace {

// A grid that notes the rows whose cells it prepares for painting.
class CountingGrid : public CDGridPFolio {
public:
    // Only data cells are recorded. Negative column or row values are headings and are left out.
    void OnPrepareCell(int col, long row, CUGCell* cell) override {
        if (col >= 0 && row >= 0)
            prepared.insert(row);
        CDGridPFolio::OnPrepareCell(col, row, cell);
    }
    std::set<long> prepared;
};

} // namespace

// Without the engine: after a pass in which one row changed, only that row is painted again.
TEST(PFolioGridPaint, RefreshRepaintsOnlyTheChangedRows) {
    testsupport::FakeGridHost host;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "paint", wxPoint(0, 0), wxSize(1000, 400));
    auto* grid = new CountingGrid;
    CUGWxParent parent(frame);
    ASSERT_TRUE(grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 400), &parent, 3));
    grid->InitGrid();
    grid->SetOwner(&host, 100000);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(dynamic_cast<CUGWxView*>(grid->GetView()), 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    std::vector<CPalData*> rows;
    for (const char* symbol : {"A", "B", "C", "D", "E"})
        rows.push_back(testsupport::AddSymbol(*grid, symbol));
    grid->RefreshFromData();
    wxWindow* cells = dynamic_cast<CUGWxView*>(grid->GetView())->GetGridWindow();
    ASSERT_TRUE(testsupport::WaitFor([&] { return cells->IsShownOnScreen(); }));
    testsupport::PaintPending(cells);
    // The changed flags are cleared after the first full paint, so the next refresh sees only the
    // change set below.
    for (CPalData* row : rows)
        row->GetAndClearChanged();

    // Only row 3 is marked, so the refresh must prepare no other row.
    rows[3]->m_bChanged = true;
    grid->prepared.clear();
    grid->RefreshFromData();
    EXPECT_EQ(grid->prepared, std::set<long>{3});
    testsupport::PaintPending(cells);
    grid->prepared.clear();
    // A refresh with no flag set must prepare no row at all.
    grid->RefreshFromData();
    testsupport::PaintPending(cells);
    EXPECT_TRUE(grid->prepared.empty()) << "nothing changed, nothing painted";

    delete grid;
    frame->Destroy();
    testsupport::Settle();
}

int main(int argc, char** argv) {
    // The tests run through the shared wx test runner.
    return testsupport::RunWxTests(argc, argv);
}
