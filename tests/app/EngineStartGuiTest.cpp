// The program started as main starts it while its engine cannot be had: the engine program
// is missing at the start and put in place later, then fails at every start. The application
// runs in this test program; the engine program it is told to start is one the tests put in
// place and take away. The tests run in this order: the first one meets the start.
#include "app/DGridPFolio.h"
#include "app/FloatingTotalBar.h"
#include "display/kwProp.h"
#include "platform/dockkit/core/BCGPProp.h"
#include "platform/dockkit/wx/BCGPStatusBar.h"
#include "platform/engine/EngineConnection.h"
#include "portfolio/PalGridData.h"
#include "portfolio/PortfolioMessages.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldIds.h"
#include "support/InProcessApp.h"
#include "support/TestFiles.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// The folder of the engine program the application is told to start.
fs::path g_engineDir;

fs::path EngineProgram() {
    return g_engineDir / "vekengine";
}

// Where the failing program notes the time of each of its starts.
fs::path StartsLog() {
    return g_engineDir / "starts";
}

// Puts the engine program in place at once, over whatever was there.
void PutEngineProgram(const std::function<void(const fs::path&)>& make) {
    const fs::path next = g_engineDir / "vekengine.next";
    fs::remove(next);
    make(next);
    fs::rename(next, EngineProgram());
}

void PutStandInEngine() {
    PutEngineProgram([](const fs::path& at) { fs::create_symlink(PWK_ENGINE_PROGRAM, at); });
}

// A program that notes its start, says what went wrong and ends, every time.
void PutFailingEngine() {
    PutEngineProgram([](const fs::path& at) {
        std::ofstream(at) << "#!/bin/sh\ndate +%s%N >> '" << StartsLog().string()
                          << "'\necho 'vekengine: no data, nothing to serve' >&2\nexit 1\n";
        fs::permissions(at, fs::perms::owner_all);
    });
}

// The failing program's starts, in milliseconds.
std::vector<long long> Starts() {
    std::vector<long long> starts;
    std::ifstream in(StartsLog());
    for (long long ns = 0; in >> ns;)
        starts.push_back(ns / 1000000);
    return starts;
}

// Answers every message box the program shows with the Return key, as a user does, and keeps
// each box's text. Made before the application starts, so that the box of the start is
// answered too, whichever loop then runs.
class CBoxAnswerer : public wxTimer {
public:
    CBoxAnswerer() { Start(50); }
    std::vector<std::string> m_texts;

    void Notify() override {
        GtkWidget* box = ShownBox();
        if (!box) {
            m_pAnswered = nullptr;
            return;
        }
        // A key that a busy machine lost is sent again after a while.
        if (box == m_pAnswered && m_sinceKey.Time() < 1000)
            return;
        if (box != m_pAnswered) {
            gchar* text = nullptr;
            g_object_get(box, "text", &text, nullptr);
            m_texts.emplace_back(text ? text : "");
            g_free(text);
        }
        m_pAnswered = box;
        m_sinceKey.Start();
        wxUIActionSimulator().Char(WXK_RETURN);
    }

private:
    static GtkWidget* ShownBox() {
        GtkWidget* found = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w && !found; w = w->next)
            if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
                found = GTK_WIDGET(w->data);
        g_list_free(windows);
        return found;
    }

    GtkWidget* m_pAnswered = nullptr;
    wxStopWatch m_sinceKey;
};

CBoxAnswerer* g_pBoxes = nullptr;

std::string StatusText() {
    return Frame().m_wndStatusBar.GetPaneText(0);
}

bool StatusSays(UINT nState, LPARAM nPause = 0) {
    return StatusText() == CvekPallwickView::EngineStateText(nState, nPause);
}

// What the Summary pane shows: 0 the total purchase cost, 1 the value, 2 the gain.
double SummaryShows(int nItem) {
    return BCGPVariantToDouble(Frame().m_wndTotalBar.GetTotalItem(nItem)->GetValue());
}

CDGridPFolio* Grid() {
    return View().GetGrid(0);
}

// Whether every row of the first tab is as the test asks: each with its own price from the
// engine, shown in its Last Price cell; or each without any answer so far.
enum class Rows { Priced, Unanswered };

bool RowsAre(Rows what) {
    CDGridPFolio* grid = Grid();
    if (!grid || !grid->GetGridData())
        return false;
    const int col = grid->m_columns.GetFieldPosition(FID_LAST_PRICE);
    int seen = 0;
    for (long row = 0; row < grid->GetNumberRows(); ++row) {
        CPalData* data = grid->GetRowData(row);
        if (!data)
            continue;
        ++seen;
        bool priced = false, unanswered = false;
        {
            auto lock = grid->GetGridData()->Lock();
            priced = !data->m_bStale && data->m_bAnswered &&
                     data->GetQuote()->GetDouble(FID_LAST_PRICE) > 0.0;
            unanswered = data->m_bStale && !data->m_bAnswered;
        }
        if (what == Rows::Unanswered && !unanswered)
            return false;
        if (what == Rows::Priced) {
            CUGCell cell;
            grid->GetCell(col, row, &cell);
            grid->OnPrepareCell(col, row, &cell);
            if (!priced || cell.GetText().empty())
                return false;
        }
    }
    return seen > 0;
}

// The Summary shows the sum of the rows' values (none of the sample's first tab is sold).
bool SummaryShowsTheRowsValues() {
    CDGridPFolio* grid = Grid();
    double sum = 0.0;
    {
        auto lock = grid->GetGridData()->Lock();
        for (long row = 0; row < grid->GetNumberRows(); ++row)
            if (CPalData* data = grid->GetRowData(row))
                sum += data->m_dValue;
    }
    return sum > 0.0 && std::abs(SummaryShows(1) - sum) < 0.005;
}

TEST(EngineStart, AProgramMissingAtTheStartIsSaidAndStartedWhenItIsThereUnasked) {
    // The box of the start, answered; then the status bar says why no price comes.
    ASSERT_TRUE(WaitFor([] { return !g_pBoxes->m_texts.empty(); }));
    EXPECT_EQ(g_pBoxes->m_texts[0].rfind("VEKD Unable to create -> 80040154", 0), 0u)
        << g_pBoxes->m_texts[0];
    ASSERT_TRUE(WaitFor([] { return StatusSays(ENGINE_STATE_NOT_REACHED); })) << StatusText();

    // No answer came: the rows have no price, and the Summary shows no loss made of prices of
    // 0.
    ASSERT_TRUE(WaitFor([] { return RowsAre(Rows::Unanswered); }));
    {
        auto lock = Grid()->GetGridData()->Lock();
        EXPECT_EQ(Grid()->GetGridData()->m_dTotalValue, 0.0);
        EXPECT_EQ(Grid()->GetGridData()->m_dTotalGain, 0.0);
    }
    Settle();
    EXPECT_EQ(SummaryShows(1), 0.0);
    EXPECT_EQ(SummaryShows(2), 0.0);

    // The program is put in place, and nothing else is done: the rows get their prices.
    PutStandInEngine();
    ASSERT_TRUE(WaitFor([] { return StatusSays(ENGINE_STATE_REACHED); })) << StatusText();
    ASSERT_TRUE(WaitFor([] { return RowsAre(Rows::Priced); }));
    EXPECT_TRUE(WaitFor(SummaryShowsTheRowsValues)) << SummaryShows(1);
    EXPECT_EQ(g_pBoxes->m_texts.size(), 1u) << "one box, at the start";
}

TEST(EngineStart, AProgramFailingAtEveryStartIsStartedAfterGrowingPausesAndSaidToKeepFailing) {
    PutFailingEngine();
    // The engine that serves dies; the only program left fails at once at every start.
    {
        std::unique_ptr<CEngineConnection> engine;
        if (SUCCEEDED(CEngineConnection::Find(engine)))
            ::kill(static_cast<pid_t>(engine->GetEngineProcessId()), SIGKILL);
    }

    // Started again after three seconds, then after six: the status bar says that it keeps
    // failing, and when it is started next.
    ASSERT_TRUE(WaitFor([] { return Starts().size() >= 3; })) << Starts().size();
    ASSERT_TRUE(WaitFor([] { return StatusSays(ENGINE_STATE_FAILING, 12); })) << StatusText();
    const std::vector<long long> starts = Starts();
    EXPECT_GE(starts[1] - starts[0], 3000 - 50);
    EXPECT_GE(starts[2] - starts[1], 6000 - 50);
    EXPECT_EQ(g_pBoxes->m_texts.size(), 1u) << "no box for a start that failed again";

    // An engine started by hand is found at the next look, whatever the pause.
    CEngineLaunch launch = CEngineLaunch::FromEnvironment();
    launch.m_strProgram = PWK_ENGINE_PROGRAM;
    launch.m_nStartTimeoutMs = kWaitMs;
    std::unique_ptr<CEngineConnection> byHand;
    ASSERT_EQ(CEngineConnection::Create(byHand, launch), S_OK);
    ASSERT_TRUE(WaitFor([] { return StatusSays(ENGINE_STATE_REACHED); })) << StatusText();
    EXPECT_TRUE(WaitFor([] { return RowsAre(Rows::Priced); }));
    EXPECT_TRUE(WaitFor(SummaryShowsTheRowsValues)) << SummaryShows(1);
}

} // namespace

int main(int argc, char** argv) {
    const TempDir engineDir("enginestart");
    g_engineDir = engineDir.Path();
    CAppStart start;
    // Missing at the start.
    start.strEngineProgram = EngineProgram().string();
    start.beforeStart = [] { g_pBoxes = new CBoxAnswerer; };
    struct CBoxesGone : testing::Environment {
        void TearDown() override {
            delete g_pBoxes;
            g_pBoxes = nullptr;
        }
    };
    testing::AddGlobalTestEnvironment(new CBoxesGone);
    return RunTestsInTheApplication(argc, argv, "enginestarttest", nullptr, start);
}
