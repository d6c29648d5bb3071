// The program used in this test program (ProgramUseGuiTest.cpp): the engine's prices (one
// that never came, a slow engine, a negative zero) and the options the worker's rows read.
#include "support/ProgramUseFixture.h"

namespace testsupport {
namespace {

// ---- The Preferences dialog

TEST_F(ProgramUse, PreferencesStoreTheCheckBoxAndSourcesPastAnUnreadableAlertAndStayOpen) {
    const int histOnly = theGlobalOptions.GetInt(OPTID_TS_HISTONLY);
    const int alert = theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT);
    const std::string heading = theGlobalOptions.GetString(OPTID_HEADER_CUSTOMTEXT1);
    std::string quoteSource, histSource;
    bool stayedOpen = false, errorShown = false;
    CWhenShown<CDlgPreferencesGlobal> prefs([&](CDlgPreferencesGlobal* dlg) {
        // The Alert emptied, a heading typed, the check box clicked, both sources chosen.
        FocusAndWait(dlg->GetAlertEdit());
        dlg->GetAlertEdit()->SelectAll();
        Settle();
        PressKey(WXK_DELETE);
        FocusAndWait(dlg->GetHeaderText1Edit());
        dlg->GetHeaderText1Edit()->SelectAll();
        Settle();
        TypeText("Typed");
        Click(dlg->GetHistOnlyCheck());
        wxComboBox* quotes = dlg->GetDataSourceBox();
        wxComboBox* hist = dlg->GetHistDataSourceBox();
        quotes->SetSelection(static_cast<int>(quotes->GetCount()) - 1);
        hist->SetSelection(static_cast<int>(hist->GetCount()) - 1);
        quoteSource = quotes->GetStringSelection().utf8_string();
        histSource = hist->GetStringSelection().utf8_string();
        Click(dlg->FindWindow(wxID_OK));
        errorShown = WaitFor([&] { return dlg->GetAlertError()->IsShown(); });
        stayedOpen = dlg->IsModal();
        Click(dlg->FindWindow(wxID_CANCEL));
    });
    ASSERT_TRUE(ChooseMenuItem(ID_PREFERENCES));
    ASSERT_TRUE(WaitFor([&] { return prefs.Ran(); }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(errorShown);
    EXPECT_EQ(theGlobalOptions.GetInt(OPTID_TS_HISTONLY), histOnly ? 0 : 1);
    EXPECT_EQ(theGlobalOptions.GetString(OPTID_DEF_DATASOURCE), quoteSource);
    EXPECT_EQ(theGlobalOptions.GetString(OPTID_DEF_HIST_DATASOURCE), histSource);
    // The Alert and the heading read after it keep their values.
    EXPECT_EQ(theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT), alert);
    EXPECT_EQ(theGlobalOptions.GetString(OPTID_HEADER_CUSTOMTEXT1), heading);
}

TEST_F(ProgramUse, PreferencesReachTheWorkersRowsWhenTheDialogEnds) {
    OpenSample();
    CPalDataThread* worker = App().m_pDataThread;
    ASSERT_NE(worker, nullptr);
    const int alert = theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT);
    const int histOnly = theGlobalOptions.GetInt(OPTID_TS_HISTONLY);
    const int newAlert = alert == 7 ? 8 : 7;
    CWhenShown<CDlgPreferencesGlobal> prefs([&](CDlgPreferencesGlobal* dlg) {
        FocusAndWait(dlg->GetAlertEdit());
        dlg->GetAlertEdit()->SelectAll();
        TypeInto(dlg->GetAlertEdit(), std::to_string(newAlert));
        Click(dlg->GetHistOnlyCheck());
        ClickToEnd(dlg, dlg->FindWindow(wxID_OK));
    });
    ASSERT_TRUE(ChooseMenuItem(ID_PREFERENCES));
    ASSERT_TRUE(WaitFor([&] { return prefs.Ran(); }));
    EXPECT_EQ(theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT), newAlert);
    // The rows read the options the program hands the worker once the dialog has ended.
    ASSERT_TRUE(
        WaitFor([&] { return worker->Options().Get()->m_nDefaultTrailingStop == newAlert; }));
    const std::shared_ptr<const CPalDataOptions> options = worker->Options().Get();
    EXPECT_EQ(options->m_bTrailingStopOnHistoryOnly, histOnly == 0);
    EXPECT_EQ(options->m_strDefaultSource, theGlobalOptions.GetString(OPTID_DEF_DATASOURCE));
    theGlobalOptions.SetInt(OPTID_DEFAULT_TS_ALERT, alert);
    theGlobalOptions.SetInt(OPTID_TS_HISTONLY, histOnly);
    App().OptionsChanged();
}

// ---- Preferences' Apply

TEST_F(ProgramUse, PreferencesApplyReachesTheWorkersRowsWhileTheDialogIsOpen) {
    OpenSample("apply.pwk");
    CPalDataThread* worker = App().m_pDataThread;
    ASSERT_NE(worker, nullptr);
    const int alert = theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT);
    // A row on the default trailing stop whose hit a new default turns over: a hit row is
    // not hit at 999 %; one 1 % or more below its highest close is hit at 1 %.
    CPalGridData* rowSet = nullptr;
    CPalData* row = nullptr;
    bool hit = false;
    for (int tab = 0; tab < View().GetTabCount() && !row; ++tab) {
        CDGridPFolio* grid = View().GetGrid(tab);
        if (!grid || !grid->GetGridData())
            continue;
        for (long r = 0; r < grid->GetNumberRows() && !row; ++r) {
            CPalData* data = grid->GetRowData(r);
            if (!data)
                continue;
            ASSERT_TRUE(WaitFor([&] {
                auto lock = grid->GetGridData()->Lock();
                return data->m_bHasHistory;
            })) << data->GetSymbol();
            auto lock = grid->GetGridData()->Lock();
            if (data->GetAlertTrailingStop() == 0 && data->GetSellDate() == 0 &&
                data->m_dHighestClose > 0 &&
                (data->m_bAlertTrailingStopHit || data->m_dTrailingDrawdown <= -1)) {
                rowSet = grid->GetGridData();
                row = data;
                hit = data->m_bAlertTrailingStopHit;
            }
        }
    }
    ASSERT_NE(row, nullptr) << "the sample holds no row on the default trailing stop";
    const int newAlert = hit ? 999 : 1;
    bool turned = false, stayedOpen = false;
    CWhenShown<CDlgPreferencesGlobal> prefs([&](CDlgPreferencesGlobal* dlg) {
        FocusAndWait(dlg->GetAlertEdit());
        dlg->GetAlertEdit()->SelectAll();
        TypeInto(dlg->GetAlertEdit(), std::to_string(newAlert));
        Click(dlg->FindWindow(CDlgPreferencesGlobal::IDC_APPLY));
        // A pass behind the open dialog, as the engine's next notice starts one.
        WaitFor([&] { return theGlobalOptions.GetInt(OPTID_DEFAULT_TS_ALERT) == newAlert; });
        worker->WakeUp();
        turned = WaitFor([&] {
            auto lock = rowSet->Lock();
            return row->m_bAlertTrailingStopHit != hit;
        });
        stayedOpen = dlg->IsModal();
        ClickToEnd(dlg, dlg->FindWindow(wxID_CANCEL));
    });
    ASSERT_TRUE(ChooseMenuItem(ID_PREFERENCES));
    ASSERT_TRUE(WaitFor([&] { return prefs.Ran(); }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(turned) << row->GetSymbol() << ": the pass used the default before Apply";
    EXPECT_EQ(worker->Options().Get()->m_nDefaultTrailingStop, newAlert) << "Cancel keeps it";
    theGlobalOptions.SetInt(OPTID_DEFAULT_TS_ALERT, alert);
    App().OptionsChanged();
}

// ---- A price that never came

// The symbol's line in the engine's live quotes (added, or replacing the one it has), written
// as a data feed writes the file (a new file in its place): the engine announces new day data
// and answers for the symbol at that last price.
void SetEngineQuote(const std::string& symbol, const std::string& last) {
    const fs::path quotes = g_engineData / "quotes.csv";
    std::ifstream in(quotes);
    std::string content, header, line;
    while (std::getline(in, line)) {
        if (line.rfind(symbol + ",", 0) == 0)
            continue;
        // The header names the columns.
        if (header.empty() && !line.empty() && line[0] != '#')
            header = line;
        content += line + '\n';
    }
    std::vector<std::string> columns;
    std::istringstream names(header);
    for (std::string name; std::getline(names, name, ',');)
        columns.push_back(name);
    line.clear();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            line += ',';
        if (columns[i] == "Symbol")
            line += symbol;
        else if (columns[i] == "Name")
            line += symbol + " Sample Test Co";
        else if (columns[i] == "Last")
            line += last;
    }
    content += line + '\n';
    const fs::path next = g_engineData / "quotes.csv.new";
    std::ofstream(next) << content;
    fs::rename(next, quotes);
}

// The row set's next totals, worked out after what was done so far, and shown in the Summary
// (the grid and the Fields pane are refreshed before it).
testing::AssertionResult TotalsRecalculated(CPalGridData* rowSet) {
    {
        auto lock = rowSet->Lock();
        rowSet->m_dTotalCost = -1;
    }
    Frame().m_wndTotalBar.GetTotalItem(0)->SetValue(MakeDoubleVariant(-2));
    View().WakeWorker();
    if (!WaitFor([&] {
            auto lock = rowSet->Lock();
            return rowSet->m_dTotalCost != -1 && TotalValue(0) == rowSet->m_dTotalCost &&
                   TotalValue(1) == rowSet->m_dTotalValue;
        }))
        return testing::AssertionFailure() << "no pass summed the rows";
    return testing::AssertionSuccess();
}

TEST_F(ProgramUse, APriceThatNeverCameShowsBlankAndAddsNothingToTheTotalsUntilItComes) {
    OpenSample("noprice.pwk");
    CDGridPFolio* grid = ActiveGrid();
    CPalGridData* rowSet = grid->GetGridData();
    ASSERT_NE(rowSet, nullptr);
    ASSERT_TRUE(TotalsRecalculated(rowSet));
    const double cost = TotalValue(0), value = TotalValue(1), gain = TotalValue(2);
    ASSERT_GT(value, 0.0);

    // A position of 10 at 5 in a symbol the engine does not know.
    TypeInto(*grid, grid->FindFieldColumn(FID_SYMBOL), grid->GetNumberRows() - 1, "NOPRICE");
    const long row = testsupport::FindRow(grid, "NOPRICE");
    ASSERT_GE(row, 0);
    TypeInto(*grid, grid->FindFieldColumn(FID_BUY_QTY), row, "10");
    TypeInto(*grid, grid->FindFieldColumn(FID_PURCHASE_PRICE), row, "5");
    CPalData* data = grid->GetRowData(row);
    ASSERT_TRUE(WaitFor([&] {
        auto lock = rowSet->Lock();
        return data->m_bAnswered;
    }));
    ASSERT_TRUE(TotalsRecalculated(rowSet));

    // Its cells stay blank, in the grid and in the Fields pane; the cost shows.
    for (int field : {FID_LAST_PRICE, FID_VALUE, FID_GAIN, FID_GAIN_PCT, FID_NAME}) {
        EXPECT_EQ(ShownCellText(grid, field, row), "") << field;
        EXPECT_EQ(ShownFieldText(field), "") << field;
    }
    EXPECT_EQ(ShownCellText(grid, FID_COST, row), "50.00");
    ASSERT_EQ(Frame().m_wndFieldList.GetCurrentRow(), data);
    EXPECT_EQ(ShownFieldText(FID_COST), "50.000 ");
    // The totals are those of the other rows.
    EXPECT_EQ(TotalValue(0), cost);
    EXPECT_EQ(TotalValue(1), value);
    EXPECT_EQ(TotalValue(2), gain);

    // The engine comes to know the symbol: the price fills the row, which now counts.
    SetEngineQuote("NOPRICE", "6");
    ASSERT_TRUE(WaitFor([&] { return ShownCellText(grid, FID_VALUE, row) == "60.00"; }))
        << ShownCellText(grid, FID_VALUE, row);
    ASSERT_TRUE(TotalsRecalculated(rowSet));
    EXPECT_EQ(ShownCellText(grid, FID_GAIN, row), "10.00");
    EXPECT_EQ(ShownFieldText(FID_VALUE), "60.000 ");
    EXPECT_DOUBLE_EQ(TotalValue(0), cost + 50);
    EXPECT_DOUBLE_EQ(TotalValue(1), value + 60);
    EXPECT_DOUBLE_EQ(TotalValue(2), gain + 10);
}

TEST_F(ProgramUse, ASlowEnginesRowsShowBlankUntilTheirFirstAnswer) {
    pid_t engine = 0;
    {
        std::unique_ptr<CEngineConnection> connection;
        ASSERT_TRUE(SUCCEEDED(CEngineConnection::Find(connection)));
        engine = static_cast<pid_t>(connection->GetEngineProcessId());
    }
    ASSERT_GT(engine, 0);
    // The engine takes its time: it answers nothing until it goes on.
    ASSERT_EQ(::kill(engine, SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{engine};
    OpenSample("slow.pwk");
    CDGridPFolio* grid = ActiveGrid();
    // The Fields pane shows the row made current.
    Click(CellScreen(grid, FID_SYMBOL, 1));
    ASSERT_TRUE(
        WaitFor([&] { return Frame().m_wndFieldList.GetCurrentRow() == grid->GetRowData(1); }));
    for (long row = 0; row < grid->GetNumberRows(); ++row) {
        if (!grid->GetRowData(row))
            continue;
        for (int field : {FID_LAST_PRICE, FID_VALUE, FID_GAIN, FID_GAIN_PCT, FID_DAY_LAST_CLOSE})
            EXPECT_EQ(ShownCellText(grid, field, row), "") << row << " " << field;
        EXPECT_NE(ShownCellText(grid, FID_COST, row), "") << row;
    }
    for (int field : {FID_LAST_PRICE, FID_VALUE, FID_GAIN, FID_GAIN_PCT})
        EXPECT_EQ(ShownFieldText(field), "") << field;
    EXPECT_NE(ShownFieldText(FID_COST), "");
    EXPECT_TRUE(AllTotalsZero());
    {
        auto lock = grid->GetGridData()->Lock();
        EXPECT_FALSE(grid->GetRowData(1)->m_bAnswered) << "no answer came yet";
    }

    // Its answers fill them.
    ::kill(engine, SIGCONT);
    EXPECT_TRUE(WaitFor([&] { return !ShownCellText(grid, FID_VALUE, 1).empty(); }));
    EXPECT_TRUE(WaitFor([&] { return !ShownFieldText(FID_LAST_PRICE).empty(); }));
}

TEST_F(ProgramUse, AnEnginesNegativeZeroShowsAsZero) {
    OpenSample("zero.pwk");
    SetEngineQuote("NEGZERO", "1.25");
    CDGridPFolio* grid = ActiveGrid();
    TypeInto(*grid, grid->FindFieldColumn(FID_SYMBOL), grid->GetNumberRows() - 1, "NEGZERO");
    const long row = testsupport::FindRow(grid, "NEGZERO");
    ASSERT_GE(row, 0);
    TypeInto(*grid, grid->FindFieldColumn(FID_BUY_QTY), row, "10");
    CPalData* data = grid->GetRowData(row);
    auto last = [&] {
        auto lock = grid->GetGridData()->Lock();
        return data->GetQuote()->GetDouble(FID_LAST_PRICE);
    };
    ASSERT_TRUE(WaitFor([&] { return last() == 1.25; }));
    // The price falls to a zero the engine writes with a sign.
    SetEngineQuote("NEGZERO", "-0.00");
    ASSERT_TRUE(WaitFor([&] { return last() == 0.0; }));
    ASSERT_TRUE(std::signbit(last()));
    ASSERT_TRUE(TotalsRecalculated(grid->GetGridData()));
    // As a zero shows: the price, the value (10 x -0) and the gain (-0 less no cost).
    EXPECT_EQ(ShownCellText(grid, FID_LAST_PRICE, row), "0.000");
    EXPECT_EQ(ShownCellText(grid, FID_VALUE, row), "0.00");
    EXPECT_EQ(ShownCellText(grid, FID_GAIN, row), "0.00");
    ASSERT_EQ(Frame().m_wndFieldList.GetCurrentRow(), data);
    EXPECT_EQ(ShownFieldText(FID_LAST_PRICE), "0.000 ");
    EXPECT_EQ(ShownFieldText(FID_VALUE), "0.000 ");
    EXPECT_EQ(ShownFieldText(FID_GAIN), "0.000 ");
}

// ---- A new tab's first row

TEST_F(ProgramUse, TheFirstRowTypedIntoANewTabIsAnsweredByTheEngine) {
    OpenSample();
    SetEngineQuote("FIRSTROW", "2.5");
    const int tabs = View().GetTabCount();
    ASSERT_TRUE(ChooseMenuItem(ID_ADD_TAB));
    ASSERT_TRUE(WaitFor([&] { return View().GetTabCount() == tabs + 1; }));
    CDGridPFolio* grid = ActiveGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetGridData(), nullptr) << "a new tab has no rows yet";
    TypeInto(*grid, grid->FindFieldColumn(FID_SYMBOL), grid->GetNumberRows() - 1, "FIRSTROW");
    const long row = testsupport::FindRow(grid, "FIRSTROW");
    ASSERT_GE(row, 0);
    CPalData* data = grid->GetRowData(row);
    ASSERT_NE(grid->GetGridData(), nullptr);
    // The tab's new row set is the worker's to refresh: the engine's price reaches the row.
    EXPECT_TRUE(WaitFor([&] {
        auto lock = grid->GetGridData()->Lock();
        return data->m_bAnswered && data->GetQuote()->GetDouble(FID_LAST_PRICE) == 2.5;
    }));
    EXPECT_TRUE(WaitFor([&] { return ShownCellText(grid, FID_LAST_PRICE, row) == "2.500"; }))
        << ShownCellText(grid, FID_LAST_PRICE, row);
}

} // namespace
} // namespace testsupport
