// The demo: the docking kit's frame, panes, property lists and tab window in a 1280 x 800
// window, for a look. DOCKKIT_DEMO_OPEN=list, calendar, edit or summary opens something at
// start; the layout is kept under HKCU\Software\Torvan\DockKitDemo.
#include "dockkit/DockKitDemoFrame.h"
#include "platform/dockkit/core/BCGPWorkspace.h"
#include "platform/dockkit/wx/BCGPPropListWnd.h"

#include <wx/app.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

namespace {

class DemoApp : public wxApp {
public:
    bool OnInit() override {
        // The user's locale, as the program sets it: plain number cells group by it.
        wxUILocale::UseDefault();
        m_workspace.SetProgramKey("Software\\Torvan\\DockKitDemo");
        m_workspace.SetRegistryBase("Settings");
        auto* frame = new testsupport::CDemoFrame;
        if (!frame->Create(nullptr, nullptr, wxID_ANY, "Docking kit demo", wxPoint(0, 0),
                           wxSize(1280, 800)))
            return false;
        frame->Show();
        wxString open;
        if (wxGetEnv("DOCKKIT_DEMO_OPEN", &open))
            CallAfter([frame, open] { Open(frame, open); });
        return true;
    }

private:
    static void Open(testsupport::CDemoFrame* frame, const wxString& what) {
        CBCGPPropList& fields = frame->m_wndFieldList.m_wndPropList;
        if (what == "fieldsonly") {
            frame->ShowControlBar(&frame->m_wndTotalBar, false, false, false);
            return;
        }
        if (what == "summary") {
            frame->ShowControlBar(&frame->m_wndTotalBar, true, false, true);
            frame->m_wndTotalBar.GetDockGroup()->Activate(&frame->m_wndTotalBar);
            frame->RecalcLayout();
            return;
        }
        frame->m_wndFieldList.GetDockGroup()->Activate(&frame->m_wndFieldList);
        frame->RecalcLayout();
        if (what == "edit") {
            fields.EditItem(frame->m_wndFieldList.m_pQty);
        } else if (what == "list") {
            fields.SetCurSel(frame->m_wndFieldList.m_pSide);
            fields.OnKeyDown(VK_F4);
        } else if (what == "calendar") {
            fields.SetCurSel(frame->m_wndFieldList.m_pDate);
            fields.OnKeyDown(VK_F4);
        }
    }

    CBCGPWorkspace m_workspace;
};

} // namespace

wxIMPLEMENT_APP(DemoApp);
