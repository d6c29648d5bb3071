// The Preferences and Rename Tab dialogs under a real X server, driven by simulated input.
#include "app/DlgPreferencesGlobal.h"
#include "app/DlgRenameTab.h"
#include "platform/registry/Registry.h"
#include "quotes/GlobalOptions.h"

#include "support/TempHive.h"
#include "support/TestFiles.h"
#include "support/UserInput.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using testsupport::Click;
using testsupport::PressKey;
using testsupport::Settle;
using testsupport::TypeInto;
using testsupport::TypeText;
using testsupport::WaitFor;

// Replaces the text of an edit the way a user does: a click in it, all of it selected, the new
// text typed.
void ReplaceText(wxTextCtrl* edit, const char* text) {
    Click(edit);
    edit->SelectAll();
    if (*text)
        TypeInto(edit, text);
    else
        PressKey(WXK_DELETE);
}

wxButton* Button(wxDialog* dlg, int id) {
    return dynamic_cast<wxButton*>(dlg->FindWindow(id));
}

// Runs the script inside the dialog's modal loop, then returns ShowModal's result. A script
// that leaves the dialog open is ended with Cancel so the test cannot hang.
int RunModal(wxDialog& dlg, const std::function<void()>& script) {
    bool done = false;
    dlg.CallAfter([&] {
        EXPECT_TRUE(WaitFor([&] { return dlg.IsShownOnScreen(); })) << "the dialog shows";
        Settle();
        script();
        done = true;
        if (dlg.IsModal())
            Settle();
        if (dlg.IsModal())
            dlg.EndModal(wxID_CANCEL);
    });
    int rc = dlg.ShowModal();
    EXPECT_TRUE(done);
    return rc;
}

std::string HiveText() {
    return testsupport::ReadAll(RegistryHivePath());
}

class PreferencesDialog : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(RegistryHivePath());
        options.LoadAll();
    }
    // What the registry holds now, as a fresh start of the program would read it.
    static std::unique_ptr<CGlobalOptionsPallwick> Reread() {
        auto o = std::make_unique<CGlobalOptionsPallwick>();
        o->LoadAll();
        return o;
    }
    CGlobalOptionsPallwick options;
};

TEST_F(PreferencesDialog, ShowsTheOptionsAndOkWritesTheChangedOnes) {
    options.SetString(OPTID_HEADER_CUSTOMTEXT1, "Broker");
    options.SetString(OPTID_DEF_DATASOURCE, "YAHOO-UK");
    CDlgPreferencesGlobal dlg(nullptr, &options);
    EXPECT_EQ(dlg.GetTitle(), "vekPallwick Preferences");
    EXPECT_EQ(dlg.GetAlertEdit()->GetValue(), "25");
    EXPECT_EQ(dlg.GetAlertSpin()->GetValue(), 25);
    EXPECT_EQ(dlg.GetHistDataSourceBox()->GetValue(), "MSN");
    EXPECT_EQ(dlg.GetDataSourceBox()->GetValue(), "YAHOO-UK");
    EXPECT_EQ(dlg.GetDataSourceBox()->GetCount(), 6u);
    EXPECT_EQ(dlg.GetHistDataSourceBox()->GetCount(), 2u);
    EXPECT_EQ(dlg.GetHeaderText1Edit()->GetValue(), "Broker");
    EXPECT_FALSE(dlg.GetHistOnlyCheck()->GetValue());

    int rc = RunModal(dlg, [&] {
        ReplaceText(dlg.GetAlertEdit(), "40");
        ReplaceText(dlg.GetHeaderValue1Edit(), "Target");
        Click(dlg.GetHistOnlyCheck(), wxPoint(6, dlg.GetHistOnlyCheck()->GetSize().y / 2));
        dlg.GetHistDataSourceBox()->SetSelection(0); // YAHOO, as a pick from the list
        Click(Button(&dlg, wxID_OK));
    });
    EXPECT_EQ(rc, wxID_OK);
    std::unique_ptr<CGlobalOptionsPallwick> stored = Reread();
    EXPECT_EQ(stored->GetInt(OPTID_DEFAULT_TS_ALERT), 40);
    EXPECT_EQ(stored->GetString(OPTID_HEADER_CUSTOMVALUE1), "Target");
    EXPECT_EQ(stored->GetString(OPTID_HEADER_CUSTOMTEXT1), "Broker");
    EXPECT_EQ(stored->GetInt(OPTID_TS_HISTONLY), 1);
    EXPECT_EQ(stored->GetString(OPTID_DEF_HIST_DATASOURCE), "YAHOO");
    EXPECT_EQ(stored->GetString(OPTID_DEF_DATASOURCE), "YAHOO-UK");
}

TEST_F(PreferencesDialog, OkWithNothingChangedWritesNothing) {
    options.SetInt(OPTID_DEFAULT_TS_ALERT, 30);
    std::string before = HiveText();
    CDlgPreferencesGlobal dlg(nullptr, &options);
    int rc = RunModal(dlg, [&] { Click(Button(&dlg, wxID_OK)); });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(HiveText(), before);
}

TEST_F(PreferencesDialog, AlertStaysWithinOneTo999) {
    CDlgPreferencesGlobal dlg(nullptr, &options);
    int rc = RunModal(dlg, [&] {
        // The spin's arrows stop at the top of the range.
        ReplaceText(dlg.GetAlertEdit(), "998");
        wxSpinButton* spin = dlg.GetAlertSpin();
        // The up arrow: the top half of a vertical pair, the right one of a side-by-side pair.
        wxSize s = spin->GetSize();
        wxPoint up = s.x > s.y ? wxPoint(s.x * 3 / 4, s.y / 2) : wxPoint(s.x / 2, s.y / 4);
        Click(spin, up);
        Click(spin, up);
        EXPECT_EQ(dlg.GetAlertEdit()->GetValue(), "999");
        // Signs and letters cannot be typed; three digits at most.
        ReplaceText(dlg.GetAlertEdit(), "-5x1234");
        EXPECT_EQ(dlg.GetAlertEdit()->GetValue(), "512");
        // 0 is refused with a word beside the field, and nothing is stored.
        ReplaceText(dlg.GetAlertEdit(), "0");
        Click(Button(&dlg, wxID_OK));
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_TRUE(dlg.GetAlertError()->IsShown());
        ReplaceText(dlg.GetHeaderText1Edit(), "Unsaved");
        Click(Button(&dlg, CDlgPreferencesGlobal::IDC_APPLY));
        EXPECT_TRUE(dlg.GetAlertError()->IsShown());
        Click(Button(&dlg, wxID_CANCEL));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    std::unique_ptr<CGlobalOptionsPallwick> stored = Reread();
    EXPECT_EQ(stored->GetInt(OPTID_DEFAULT_TS_ALERT), 25);
    EXPECT_EQ(stored->GetString(OPTID_HEADER_CUSTOMTEXT1), "");
}

TEST(PreferencesAlertText, OnlyWholeNumbersFromOneTo999) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"1", 1}, {"25", 25}, {"999", 999}, {"0", -1},   {"000", -1},
                 {"", -1}, {"-5", -1}, {"1000", -1}, {"12a", -1}, {" 5", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CDlgPreferencesGlobal::ParseAlert(c.text), c.expected) << c.text;
}

TEST_F(PreferencesDialog, ApplyThenCancelKeepsTheAppliedValues) {
    CDlgPreferencesGlobal dlg(nullptr, &options);
    int rc = RunModal(dlg, [&] {
        ReplaceText(dlg.GetHeaderText1Edit(), "Account");
        Click(Button(&dlg, CDlgPreferencesGlobal::IDC_APPLY));
        EXPECT_TRUE(dlg.IsModal());
        ReplaceText(dlg.GetHeaderText1Edit(), "Discarded");
        Click(Button(&dlg, wxID_CANCEL));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(Reread()->GetString(OPTID_HEADER_CUSTOMTEXT1), "Account");
}

TEST_F(PreferencesDialog, SourcesOutsideTheListsAreNeverStored) {
    // Names that are in no list (an older program's, or typed into the registry).
    options.SetString(OPTID_DEF_DATASOURCE, "NOSUCH");
    options.SetString(OPTID_DEF_HIST_DATASOURCE, "NOSUCH");
    CDlgPreferencesGlobal dlg(nullptr, &options);
    EXPECT_EQ(dlg.GetDataSourceBox()->GetValue(), "");
    EXPECT_EQ(dlg.GetHistDataSourceBox()->GetValue(), "YAHOO");
    // The boxes take no typing: only list names can be chosen.
    EXPECT_TRUE(dlg.GetDataSourceBox()->HasFlag(wxCB_READONLY));
    int rc = RunModal(dlg, [&] { Click(Button(&dlg, wxID_OK)); });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(options.GetString(OPTID_DEF_HIST_DATASOURCE), "YAHOO");
    // Not chosen: the option keeps its value, which the next load replaces by the default.
    EXPECT_EQ(options.GetString(OPTID_DEF_DATASOURCE), "NOSUCH");
    EXPECT_EQ(Reread()->GetString(OPTID_DEF_DATASOURCE), "YAHOO");
}

TEST(RenameTabDialog, StartsEmptyShowsTheCurrentNameAndReturnsTheTypedOne) {
    // Enter takes a name; without one (nothing, or spaces only) the dialog stays open, and
    // closing it then is a Cancel.
    struct Case {
        const char* typed;
        int rc;
        const char* expected;
    } cases[] = {{"Growth \"A\" & <B>", wxID_OK, "Growth \"A\" & <B>"},
                 {"", wxID_CANCEL, ""},
                 {"  ", wxID_CANCEL, ""}};
    for (const Case& c : cases) {
        CDlgRenameTab dlg;
        dlg.m_strCurrentName = "Portfolio 1";
        int rc = RunModal(dlg, [&] {
            EXPECT_EQ(dlg.GetTitle(), "Rename Tab");
            EXPECT_EQ(dlg.GetNameEdit()->GetValue(), "");
            EXPECT_EQ(dlg.GetCurrentNameLabel()->GetLabel(), "Portfolio 1");
            // Typed without a click: the name field has the keys.
            EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == dlg.GetNameEdit(); }))
                << "the name field has the keys";
            if (*c.typed)
                TypeText(c.typed);
            Settle();
            PressKey(WXK_RETURN);
        });
        EXPECT_EQ(rc, c.rc) << c.typed;
        EXPECT_EQ(dlg.m_strNewName, c.expected);
    }
    CDlgRenameTab dlg;
    dlg.m_strCurrentName = "Portfolio 1";
    dlg.m_strNewName = "";
    int rc = RunModal(dlg, [&] {
        TypeText("Ignored");
        Click(Button(&dlg, wxID_CANCEL));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(dlg.m_strNewName, "");
}

} // namespace

int main(int argc, char** argv) {
    return testsupport::RunWxTests(argc, argv);
}
