// The Fields and Summary panes in a frame over real rows, under a real X server: edits by
// mouse and keyboard reach the row and its grid line, the pick list and the calendar change
// the row, a refused edit keeps its editor, and the Summary pane shows the totals of a pass
// of the stand-in engine.
#include "display/kwProp.h"
#include "panes/PanesDemoFrame.h"
#include "platform/dockkit/wx/BCGPPropListWnd.h"
#include "portfolio/PalData.h"
#include "portfolio/PalGridData.h"
#include "support/TempHive.h"
#include "support/UserInput.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/listbox.h>
#include <wx/popupwin.h>
#include <wx/textctrl.h>

#include <cstdlib>

namespace {

using testsupport::CPanesDemoFrame;
using testsupport::CRowsGrid;

using testsupport::Click;
using testsupport::DoubleClick;
using testsupport::PressKey;
using testsupport::Settle;
using testsupport::TypeText;
using testsupport::WaitFor;

class PanesWindow : public testing::Test {
protected:
    void Open(bool worker) {
        frame = new CPanesDemoFrame(worker);
        ASSERT_TRUE(
            frame->Create(nullptr, nullptr, wxID_ANY, "panes", wxPoint(0, 0), wxSize(1100, 700)));
        frame->Show();
        frame->Raise();
        wnd = GetPropListWnd(frame->GetFieldsPane().GetPropList());
        ASSERT_NE(wnd, nullptr);
        ASSERT_TRUE(WaitFor([&] { return wnd->IsShownOnScreen(); }));
        Settle();
    }

    void TearDown() override {
        if (!frame)
            return;
        if (wnd)
            wnd->CloseDropDown();
        frame->Destroy();
        Settle();
    }

    CBCGPPropList& Fields() { return frame->GetFieldsPane().GetPropList(); }
    CBCGPProp* Cell(int id) { return frame->GetFieldsPane().FindCell(id); }
    CPalData* Row() { return frame->GetGrid().GetCurrentRowData(); }

    // The middle of a cell's value (or of its button) on the screen, scrolled into view. The
    // panes may still be laid out after the frame shows, on a busy machine for long: the point
    // is taken once it stays at one place on the screen.
    wxPoint ValueScreen(CBCGPProp* p, bool button = false) {
        const auto at = [&] {
            Fields().EnsureVisible(p);
            wnd->Refresh();
            Settle();
            const CRect r = button ? p->GetButtonRect() : p->GetValueRect();
            const int x = button ? r.left + r.Width() / 2 : r.left + 20;
            return wnd->ClientToScreen(wxPoint(x, r.top + r.Height() / 2));
        };
        wxPoint last = at();
        WaitFor([&] {
            const wxPoint now = at();
            const bool steady = now == last;
            last = now;
            return steady;
        });
        return last;
    }

    // Clicks the button of a cell being edited once it is laid out. The button lies well
    // apart from the point of the value that opened the edit, so the two clicks never make a
    // double click, however soon one follows the other.
    void ClickButton(CBCGPProp* p) {
        // On a loaded X server a press now and then reaches the list before the editor has
        // settled, and the edit may end with it; a user would open the cell and click again.
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (Fields().GetEditedItem() != p)
                Click(ValueScreen(p));
            ASSERT_TRUE(WaitFor([&] {
                return Fields().GetEditedItem() == p && !p->GetButtonRect().IsRectEmpty();
            })) << p->GetName();
            Settle();
            Click(ValueScreen(p, true));
            // The press either opened the list or ended the edit.
            ASSERT_TRUE(WaitFor([&] {
                return wnd->GetDropDown() != nullptr || Fields().GetEditedItem() != p;
            })) << p->GetName();
            if (wnd->GetDropDown() != nullptr)
                return;
        }
    }

    // Clicks the cell's value and waits for its editor.
    void OpenEditor(CBCGPProp* p) {
        Click(ValueScreen(p));
        ASSERT_TRUE(WaitFor([&] { return wnd->GetEditor()->IsShown(); })) << p->GetName();
        ASSERT_EQ(Fields().GetEditedItem(), p);
    }

    void SelectAllInEditor() {
        wnd->GetEditor()->SetFocus();
        wnd->GetEditor()->SelectAll();
        Settle();
    }

    CPanesDemoFrame* frame = nullptr;
    CBCGPPropListWnd* wnd = nullptr;
};

} // namespace

TEST_F(PanesWindow, ATypedQuantityReachesTheRowAndItsGridLine) {
    Open(false);
    CPalData* row = Row();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(frame->GetGrid().GetCellText(CRowsGrid::COL_QTY, 0), "1500");
    CBCGPProp* qty = Cell(1004);
    OpenEditor(qty);
    EXPECT_EQ(wnd->GetEditor()->GetValue(), "1,500.000 ");
    SelectAllInEditor();
    TypeText("2500");
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return frame->GetRowEditedCount() == 1; }));
    EXPECT_FALSE(wnd->GetEditor()->IsShown());
    EXPECT_EQ(row->GetQuantity(), 2500.0f);
    EXPECT_EQ(frame->GetGrid().GetCellText(CRowsGrid::COL_QTY, 0), "2500");
    EXPECT_EQ(qty->FormatProperty(), "2,500.000 ");
    ASSERT_TRUE(WaitFor([&] { return frame->GetDataReadyCount() >= 1; }));
    // The refill after the notices shows the row's new cost.
    EXPECT_EQ(BCGPVariantToDouble(Cell(1006)->GetValue()), row->m_dCost);
    EXPECT_DOUBLE_EQ(row->m_dCost, 2500 * 21.40);
}

TEST_F(PanesWindow, ASourcePickedFromTheListReachesTheRow) {
    Open(false);
    CBCGPProp* source = Cell(1001);
    Click(ValueScreen(source));
    WaitFor([&] { return Fields().GetEditedItem() == source; });
    ASSERT_EQ(Fields().GetEditedItem(), source);
    ClickButton(source);
    ASSERT_TRUE(WaitFor([&] { return wnd->GetDropDown() != nullptr; }));
    auto* listBox = dynamic_cast<wxListBox*>(wnd->GetDropDown()->GetChildren().front());
    ASSERT_NE(listBox, nullptr);
    const int msn = listBox->FindString("MSN");
    ASSERT_NE(msn, wxNOT_FOUND);
    // Find the line of "MSN" on the screen and click it.
    wxPoint at;
    bool found = false;
    const wxSize size = listBox->GetClientSize();
    for (int y = 1; y < size.y && !found; y += 2)
        if (listBox->HitTest(wxPoint(10, y)) == msn) {
            at = listBox->ClientToScreen(wxPoint(10, y + 3));
            found = true;
        }
    ASSERT_TRUE(found);
    Click(at);
    ASSERT_TRUE(WaitFor([&] { return Fields().GetEditedItem() == nullptr; }));
    EXPECT_EQ(Row()->GetSource(), "MSN");
    EXPECT_EQ(frame->GetGrid().GetCellText(CRowsGrid::COL_SOURCE, 0), "MSN");
    EXPECT_TRUE(WaitFor([&] { return frame->GetRowEditedCount() == 1; }));
}

TEST_F(PanesWindow, ADatePickedFromTheCalendarReachesTheRow) {
    Open(false);
    auto* date = dynamic_cast<CTotalsPropDate*>(Cell(1002));
    ASSERT_NE(date, nullptr);
    Click(ValueScreen(date));
    WaitFor([&] { return Fields().GetEditedItem() == date; });
    ASSERT_EQ(Fields().GetEditedItem(), date);
    ClickButton(date);
    ASSERT_TRUE(WaitFor([&] { return wnd->GetDropDown() != nullptr; }));
    auto* calendar =
        dynamic_cast<wxGenericCalendarCtrl*>(wnd->GetDropDown()->GetChildren().front());
    ASSERT_NE(calendar, nullptr);
    const COleDateTime was(Row()->GetDate());
    EXPECT_EQ(calendar->GetDate().GetYear(), was.GetYear()) << "opens on the row's date";
    EXPECT_EQ(calendar->GetDate().GetMonth() + 1, was.GetMonth());
    // Double-click the 20th of the month shown.
    wxPoint at;
    bool found = false;
    const wxSize size = calendar->GetClientSize();
    for (int y = 1; y < size.y && !found; y += 2)
        for (int x = 1; x < size.x && !found; x += 2) {
            wxDateTime d;
            if (calendar->HitTest(wxPoint(x, y), &d) == wxCAL_HITTEST_DAY && d.GetDay() == 20 &&
                d.GetMonth() == calendar->GetDate().GetMonth()) {
                at = calendar->ClientToScreen(wxPoint(x + 4, y + 4));
                found = true;
            }
        }
    ASSERT_TRUE(found);
    DoubleClick(at);
    ASSERT_TRUE(WaitFor([&] { return Fields().GetEditedItem() == nullptr; }));
    const COleDateTime now(Row()->GetDate());
    EXPECT_EQ(now.GetYear(), was.GetYear());
    EXPECT_EQ(now.GetMonth(), was.GetMonth());
    EXPECT_EQ(now.GetDay(), 20);
    EXPECT_TRUE(WaitFor([&] { return frame->GetRowEditedCount() == 1; }));
}

TEST_F(PanesWindow, ARefusedEditKeepsItsEditorOpenAndTheRowAsItWas) {
    Open(false);
    CBCGPProp* qty = Cell(1004);
    for (const char* text : {"abc", "1e39"}) {
        SCOPED_TRACE(text);
        OpenEditor(qty);
        SelectAllInEditor();
        TypeText(text);
        PressKey(WXK_RETURN);
        EXPECT_TRUE(wnd->GetEditor()->IsShown()) << "the editor stays open";
        EXPECT_EQ(Fields().GetEditedItem(), qty);
        EXPECT_EQ(wnd->GetEditor()->GetValue(), text);
        EXPECT_EQ(Row()->GetQuantity(), 1500.0f);
        // Escape drops it.
        PressKey(WXK_ESCAPE);
        ASSERT_TRUE(WaitFor([&] { return !wnd->GetEditor()->IsShown(); }));
    }
    Settle();
    EXPECT_EQ(frame->GetRowEditedCount(), 0);
}

TEST_F(PanesWindow, AnEmptiedSymbolDeletesTheRowShownAndThePaneLeavesIt) {
    Open(false);
    CPalData* row = Row();
    ASSERT_NE(row, nullptr);
    CBCGPProp* symbol = Cell(1000);
    OpenEditor(symbol);
    SelectAllInEditor();
    PressKey(WXK_DELETE);
    PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return frame->GetRowEditedCount() == 1; }));
    EXPECT_EQ(frame->GetGrid().GetRows().size(), 2u);
    EXPECT_TRUE(row->m_bDeleted) << "the row shown was deleted";
    EXPECT_EQ(row->GetSymbol(), "ACME");
    EXPECT_EQ(frame->GetGrid().GetCellText(CRowsGrid::COL_SYMBOL, 0), "BLUE");
    // The pane never points at the deleted row: blank, or the grid's new current row after
    // the refresh.
    ASSERT_TRUE(WaitFor([&] { return frame->GetDataReadyCount() >= 1; }));
    EXPECT_NE(frame->GetFieldsPane().GetCurrentRow(), row);
    EXPECT_EQ(frame->GetFieldsPane().GetCurrentRow(), Row());
    EXPECT_EQ(symbol->FormatProperty(), "BLUE");
}

TEST_F(PanesWindow, BothListsKeepAOnePixelMarginInsideTheirPaneWhenResized) {
    Open(false);
    auto inside = [](CBCGPDockingControlBar& pane, CBCGPPropList& list) {
        const wxSize size = pane.GetClientSize();
        return list.GetWindowRect() == CRect(1, 1, size.x - 1, size.y - 1) && size.x > 100;
    };
    CPropListFields& fields = frame->GetFieldsPane();
    CFloatingTotalBar& summary = frame->GetSummaryPane();
    EXPECT_TRUE(inside(fields, fields.GetPropList()));
    summary.ShowControlBar(true, false, true);
    ASSERT_TRUE(WaitFor([&] { return summary.IsShownOnScreen(); }));
    EXPECT_TRUE(inside(summary, summary.GetPropList()));
    frame->SetSize(wxSize(900, 520));
    Settle();
    EXPECT_TRUE(WaitFor([&] { return inside(summary, summary.GetPropList()); }));
    fields.ShowControlBar(true, false, true);
    EXPECT_TRUE(WaitFor([&] { return inside(fields, fields.GetPropList()); }));
    EXPECT_LT(fields.GetClientSize().y, 520);
}

TEST_F(PanesWindow, TheSummaryShowsTheTotalsOfAnEnginePass) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus";
    setenv("VEK_ENGINE", PWK_ENGINE_PROGRAM, 1);
    Open(true);
    CPalGridData* data = frame->GetRowSet();
    ASSERT_TRUE(WaitFor([&] {
        auto lock = data->Lock();
        return frame->GetDataReadyCount() >= 1 && data->m_dTotalValue > 0;
    }));
    ASSERT_TRUE(
        WaitFor([&] { return frame->GetSummaryPane().GetTotalItem(1)->GetValue().dblVal > 0; }));
    CFloatingTotalBar& summary = frame->GetSummaryPane();
    auto lock = data->Lock();
    const double totals[] = {
        data->m_dTotalCost,        data->m_dTotalValue,        data->m_dTotalGain,
        data->m_dTotalGainPercent, data->m_dUnsoldCost,        data->m_dUnsoldValue,
        data->m_dUnsoldGain,       data->m_dUnsoldGainPercent, data->m_dSoldCost,
        data->m_dSoldValue,        data->m_dSoldGain,          data->m_dSoldGainPercent,
        data->m_dRealizedValue,    data->m_dRealizedGain,      data->m_dRealizedGainPercent};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(summary.GetTotalItem(i)->GetValue().dblVal, totals[i]) << i;
    EXPECT_DOUBLE_EQ(data->m_dTotalCost, 1500 * 21.40 + 4000 * 8.75 + 120 * 141.10);
    EXPECT_EQ(summary.GetTotalItem(0)->FormatProperty(), "84,032.00 ");
    EXPECT_GE(summary.GetInvalidateCount(), 1);
    // The grid's Last column shows the engine's price.
    EXPECT_EQ(frame->GetGrid().GetCellText(CRowsGrid::COL_LAST, 0), "29.30");
}

int main(int argc, char** argv) {
    return testsupport::RunWxTests(argc, argv);
}
