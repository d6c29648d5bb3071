// What the tests of the program used in this test program share (ProgramUseGuiTest.cpp starts
// it as main starts it; the tests, by feature, are ProgramUse<Feature>GuiTest.cpp): the
// application's windows found and read, dialogs and keys handled inside the loops they run, the
// fixtures that open a fresh copy of the sample document.
#pragma once

#include "app/DGridPFolio.h"
#include "app/DlgPreferencesGlobal.h"
#include "app/DlgRenameTab.h"
#include "app/FloatingTotalBar.h"
#include "app/MainFramevekPallwick.h"
#include "app/Resource.h"
#include "app/vekPallwickApp.h"
#include "app/vekPallwickDoc.h"
#include "app/vekPallwickView.h"
#include "display/kwProp.h"
#include "grid/GridBitmaps.h"
#include "grid/wx/GridPrefsDlg.h"
#include "platform/dockkit/wx/BCGPCommandIds.h"
#include "platform/dockkit/wx/BCGPDockingControlBar.h"
#include "platform/dockkit/wx/BCGPPropListWnd.h"
#include "platform/dockkit/wx/BCGPTabWnd.h"
#include "platform/dockkit/wx/BCGPToolBar.h"
#include "platform/engine/EngineConnection.h"
#include "platform/gridkit/wx/UGWxDC.h"
#include "platform/gridkit/wx/UGWxView.h"
#include "portfolio/PalData.h"
#include "portfolio/PalDataOptions.h"
#include "portfolio/PalDataThread.h"
#include "portfolio/PalGridData.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldIds.h"
#include "quotes/GlobalOptions.h"
#include "support/GridWindowSupport.h"
#include "support/InProcessApp.h"
#include "support/TestFiles.h"
#include "support/UserInput.h"
#include "support/WxTestSupport.h"
#include "support/XPopups.h"
#include "support/XScreen.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/prntbase.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace testsupport {

namespace fs = std::filesystem;

// The test program's private home (RunTestsInTheApplication makes it), and the engine's own
// folder of quotes, which the tests add to (main makes it).
inline fs::path g_home;
inline fs::path g_engineData;

inline CUGWxView* GridWindow(CDGridPFolio* grid) {
    return dynamic_cast<CUGWxView*>(grid->GetView());
}

inline std::vector<std::string> Symbols(CDGridPFolio* grid) {
    std::vector<std::string> symbols;
    for (long row = 0; row < grid->GetNumberRows(); ++row)
        if (CPalData* data = grid->GetRowData(row))
            symbols.push_back(data->GetSymbol());
    return symbols;
}

inline wxPoint CellScreen(CDGridPFolio* grid, int field, long row) {
    RECT r;
    grid->GetCellRect(grid->FindFieldColumn(field), row, &r);
    return GridWindow(grid)->GetGridWindow()->ClientToScreen(wxPoint(r.left + 10, r.top + 8));
}

inline wxPoint HeadingScreen(CDGridPFolio* grid, int field) {
    RECT r;
    grid->GetCellRect(grid->FindFieldColumn(field), -1, &r);
    return GridWindow(grid)->GetTopHeadingWindow()->ClientToScreen(wxPoint(r.left + 20, r.top + 8));
}

// The shown top-level window of that class, or null.
template <class T> T* ShownWindow() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* t = dynamic_cast<T*>(w); t && t->IsShownOnScreen())
            return t;
    return nullptr;
}

// Runs the script once, inside whatever modal loop is running, as soon as a shown dialog of
// that class is there; the dialog is closed afterwards if the script left it open.
template <class T> class CWhenShown {
public:
    explicit CWhenShown(std::function<void(T*)> script) : m_script(std::move(script)) {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            T* dlg = ShownWindow<T>();
            if (!dlg || m_bRan || testsupport::InsideYield())
                return;
            m_timer.Stop();
            m_bRan = true;
            Settle();
            m_script(dlg);
            Settle();
            if (ShownWindow<T>() == dlg && dlg->IsModal())
                dlg->EndModal(wxID_CANCEL);
        });
        m_timer.Start(100);
    }
    bool Ran() const { return m_bRan; }

private:
    std::function<void(T*)> m_script;
    wxTimer m_timer;
    bool m_bRan = false;
};

inline double TotalValue(int n) {
    return BCGPVariantToDouble(Frame().m_wndTotalBar.GetTotalItem(n)->GetValue());
}

inline bool AllTotalsZero() {
    for (int i = 0; i < CTotalsPropList::TOTAL_COUNT; ++i)
        if (TotalValue(i) != 0.0)
            return false;
    return true;
}

class ProgramUse : public testing::Test {
protected:
    // A fresh copy of the sample document, opened as File > Open opens it.
    void OpenSample(const std::string& name = "sample.pwk") {
        m_doc = g_home / "docs" / name;
        fs::create_directories(m_doc.parent_path());
        fs::copy_file(fs::path(PWK_SOURCE_DIR) / "res" / "sample.pwk", m_doc,
                      fs::copy_options::overwrite_existing);
        OpenFile(m_doc);
    }

    void OpenFile(const fs::path& path) {
        if (auto* doc = View().GetDocument())
            doc->Modify(false);
        ASSERT_TRUE(App().OpenDocumentFile(path.string()));
        ASSERT_TRUE(WaitFor([&] { return View().GetTabCount() >= 1; }));
        Settle();
        Frame().Raise();
        // The new grid's windows, where a click reaches them.
        ASSERT_TRUE(WaitFor([&] {
            CDGridPFolio* grid = ActiveGrid();
            return grid && PlacedOnScreen(GridWindow(grid)->GetGridWindow()) &&
                   PlacedOnScreen(GridWindow(grid)->GetTopHeadingWindow());
        })) << "the document's grid is not laid out";
    }

    CDGridPFolio* ActiveGrid() { return View().GetActiveGrid(); }

    fs::path m_doc;
};

// The shown tip window of the toolkit, if any, on the screen.
inline wxRect ShownToolTip() {
    wxRect shown;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        GtkWidget* widget = GTK_WIDGET(w->data);
        if (gtk_window_get_type_hint(GTK_WINDOW(widget)) != GDK_WINDOW_TYPE_HINT_TOOLTIP ||
            !gtk_widget_get_mapped(widget) || !gtk_widget_get_window(widget))
            continue;
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
        shown = wxRect(x, y, gtk_widget_get_allocated_width(widget),
                       gtk_widget_get_allocated_height(widget));
    }
    g_list_free(windows);
    return shown;
}

// The first mapped dialog window of the toolkit, its own dialogs included.
inline GtkWindow* MappedDialog() {
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !found; w = w->next) {
        GtkWindow* window = GTK_WINDOW(w->data);
        if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_DIALOG &&
            gtk_widget_get_mapped(GTK_WIDGET(window)) && gtk_widget_get_window(GTK_WIDGET(window)))
            found = window;
    }
    g_list_free(windows);
    return found;
}

// The text the grid shows in the cell: filled as for drawing, then through its format.
inline std::string ShownCellText(CDGridPFolio* grid, int field, long row) {
    CUGCell cell;
    grid->ReadCell(grid->FindFieldColumn(field), row, &cell);
    return cell.GetText();
}

// The text the Fields pane shows for the field of the row it shows.
inline std::string ShownFieldText(int field) {
    auto* cell = dynamic_cast<CkwProp*>(Frame().m_wndFieldList.FindCell(field));
    return cell ? cell->FormatProperty() : "<no cell>";
}

// A window of the program whose title holds the text, shown on the screen, or null.
inline wxTopLevelWindow* ShownWindowTitled(const wxString& text) {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* t = dynamic_cast<wxTopLevelWindow*>(w);
            t && t->IsShownOnScreen() && t->GetTitle().Contains(text))
            return t;
    return nullptr;
}

// How many windows the X server shows (the toolkit's own dialogs are not the program's
// windows: their count is read from the server).
inline int VisibleXWindows() {
    int n = 0;
    std::istringstream ids(wxString(wxGetenv("DISPLAY")).empty() ? "" : [] {
        wxArrayString out;
        wxExecute("xdotool search --onlyvisible --name .", out, wxEXEC_SYNC | wxEXEC_NODISABLE);
        std::string all;
        for (const wxString& line : out)
            all += line.utf8_string() + "\n";
        return all;
    }());
    std::string line;
    while (std::getline(ids, line))
        ++n;
    return n;
}

// Runs the keys once, as soon as the condition holds (a dialog or a pop-up shown), inside
// whatever loop then runs (a dialog of the toolkit's own, a pop-up menu's).
class CKeysWhen {
public:
    CKeysWhen(std::function<bool()> when, std::function<void()> keys)
        : m_when(std::move(when)), m_keys(std::move(keys)) {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_bRan || testsupport::InsideYield() || !m_when())
                return;
            m_timer.Stop();
            m_bRan = true;
            m_keys();
        });
        m_timer.Start(50);
    }
    bool Ran() const { return m_bRan; }

private:
    std::function<bool()> m_when;
    std::function<void()> m_keys;
    wxTimer m_timer;
    bool m_bRan = false;
};

// The toolkit's modal dialog on the screen, or null. The program's keys go to it: without a
// window manager the dialog does not get the X server's keyboard, which stays with the main
// window, and the toolkit hands the keys the main window gets to the modal dialog.
inline GtkWindow* ShownModalDialog() {
    GtkWindow* dialog = MappedDialog();
    return dialog && gtk_window_get_modal(dialog) && gtk_widget_is_drawable(GTK_WIDGET(dialog))
               ? dialog
               : nullptr;
}

// The text of the edit field that has the keyboard in the toolkit's dialog, or empty.
inline std::string FocusedEntryText(GtkWindow* dialog) {
    GtkWidget* focus = dialog ? gtk_window_get_focus(dialog) : nullptr;
    return focus && GTK_IS_ENTRY(focus) ? gtk_entry_get_text(GTK_ENTRY(focus)) : "";
}

inline bool ToolGreyed(UINT nID) {
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    bar.UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    Settle();
    return !bar.GetToolEnabled(BCGPToWxId(nID));
}

// Clicks a toolbar button (or its drop-down arrow) as a user does.
inline bool ClickTool(UINT nID, bool arrow = false) {
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    const wxRect r = bar.GetToolRect(BCGPToWxId(nID));
    if (r.IsEmpty())
        return false;
    const int x = arrow ? r.GetRight() - 3 : r.x + (r.width * 2) / 5;
    Click(bar.ClientToScreen(wxPoint(x, r.y + r.height / 2)));
    return true;
}

// Whether the main window is the program's only shown window.
inline bool OnlyTheFrameShown() {
    for (wxWindow* w : wxTopLevelWindows)
        if (w != &Frame() && w->IsShown())
            return false;
    return true;
}

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

inline AssertionResult Waited(const std::function<bool()>& cond, const char* what) {
    if (WaitFor(cond))
        return AssertionSuccess();
    return AssertionFailure() << "not seen: " << what;
}

// Whether the engine's answer has reached the first tab: its rows have their prices, and the
// tab shows the alert image when one of them has an alert (the image widens the tab, and moves
// the labels after it).
inline bool FirstTabShowsItsAlerts() {
    CDGridPFolio* grid = View().GetGrid(0);
    if (!grid || !grid->GetGridData())
        return false;
    bool alert = false;
    {
        auto lock = grid->GetGridData()->Lock();
        for (long row = 0; row < grid->GetNumberRows(); ++row)
            if (CPalData* data = grid->GetRowData(row)) {
                if (!data->GetQuote() || data->GetQuote()->GetDouble(FID_LAST_PRICE) <= 0.0)
                    return false;
                alert = alert || data->HasAlert();
            }
    }
    return (View().GetTabImage(0) == CvekPallwickView::ALERT_IMAGE) == alert;
}

class ProgramCommands : public ProgramUse {
public:
    using ProgramUse::ActiveGrid;
    using ProgramUse::m_doc;

    // Types a path into the toolkit's file dialog once it shows, and Enter.
    void TypePathLater(const fs::path& path) {
        m_keys = std::make_unique<CKeysWhen>(
            [] { return ShownModalDialog() != nullptr; },
            [path] {
                wxUIActionSimulator sim;
                sim.Char('a', wxMOD_CONTROL);
                Settle();
                sim.Text(path.string().c_str());
                // Enter once the dialog's edit field holds the whole path (the toolkit may add a
                // completion after it).
                WaitFor([&] {
                    return FocusedEntryText(ShownModalDialog()).rfind(path.string(), 0) == 0;
                });
                sim.Char(WXK_RETURN);
            });
    }

    // The first tab's rows from the top, as a command left them.
    std::vector<std::string> Rows(int tab = 0) { return Symbols(View().GetGrid(tab)); }

    // Clicks the first tab's row, in the Buy Qty cell.
    void ClickRow(long row) {
        Click(CellScreen(ActiveGrid(), FID_BUY_QTY, row));
        WaitFor([&] { return ActiveGrid()->GetCurrentRow() == row; });
    }

    std::unique_ptr<CKeysWhen> m_keys;
};

inline const std::vector<std::string> kSampleRows{"ACME", "DYNX", "KSTL"};

struct CCommandCase {
    const char* what;
    // The command ids the case covers (menu items and toolbar buttons).
    std::vector<UINT> ids;
    std::function<AssertionResult(ProgramCommands&)> run;
};

// Whether a toolbar button is drawn lit (the pointer over it, or pressed).
inline bool ToolLit(UINT nID) {
    wxAuiToolBarItem* tool = Frame().m_wndToolBar.FindTool(BCGPToWxId(nID));
    return tool && (tool->GetState() & (wxAUI_BUTTON_STATE_HOVER | wxAUI_BUTTON_STATE_PRESSED));
}

// What the screen shows of a toolbar button.
inline wxImage ToolShot(UINT nID) {
    CBCGPToolBar& bar = Frame().m_wndToolBar;
    bar.Update();
    const wxRect r = bar.GetToolRect(BCGPToWxId(nID));
    return testsupport::CaptureScreen(wxRect(bar.ClientToScreen(r.GetTopLeft()), r.GetSize()));
}

inline bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

} // namespace testsupport
