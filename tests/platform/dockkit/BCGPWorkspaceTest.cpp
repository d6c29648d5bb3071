// The workspace's layout in the registry, against a temporary hive.
#include "platform/dockkit/core/BCGPWorkspace.h"
#include "platform/registry/Registry.h"
#include "support/TempHive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The state key is the program key plus the registry base "Settings" and the "Workspace" subkey,
// which the default section writes to.
const char* const kProgramKey = "Software\\Torvan\\vekPallwick";
const char* const kStateKey = "Software\\Torvan\\vekPallwick\\Settings\\Workspace";

// Hands out the layout in current when the state is saved and records every layout applied on
// load, so tests can see whether a load reached the frame.
class FakeFrame : public CBCGPFrameImpl {
public:
    bool GetWorkspaceLayout(CBCGPWorkspaceLayout& layout) override {
        layout = current;
        return true;
    }
    bool SetWorkspaceLayout(const CBCGPWorkspaceLayout& layout) override {
        applied.push_back(layout);
        return true;
    }
    CBCGPWorkspaceLayout current;
    std::vector<CBCGPWorkspaceLayout> applied;
};

// The fields differ from the defaults the tests check: the toolbar is hidden and placement is
// present. Each pane entry is checked as its ID, its visible flag and its active-tab flag.
CBCGPWorkspaceLayout SampleLayout() {
    CBCGPWorkspaceLayout l;
    l.m_strDockLayout = "layout2|name=dock-32785;caption=Fields;dir=2|";
    l.m_panes = {{32785, true, false}, {32779, false, true}};
    l.m_bToolBarVisible = false;
    l.m_bStatusBarVisible = true;
    l.m_bHasPlacement = true;
    l.m_rectNormal = CRect(10, 20, 810, 620);
    l.m_bMaximized = true;
    return l;
}

// Overwrites one value under the state key with raw bytes of the given registry type, creating the
// key if needed, to plant damaged values.
void SetRaw(const char* name, DWORD type, const std::string& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kStateKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                  static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

// Reports only whether the state key exists, not what it holds.
bool StateStored() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kStateKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

class Workspace : public testing::Test {
protected:
    // The state is cleaned both before and after each test, so a layout left by another test or an
    // earlier run cannot be loaded.
    void SetUp() override {
        ws.SetProgramKey(kProgramKey);
        ws.SetRegistryBase("Settings");
        ws.CleanState();
    }
    void TearDown() override { ws.CleanState(); }
    CBCGPWorkspace ws;
    FakeFrame frame;
};

TEST_F(Workspace, TheFramesLayoutGoesUnderTheProgramsKeyAndComesBack) {
    frame.current = SampleLayout();
    // A null section means the default section. SaveState asks the frame for its layout and writes
    // it under the state key.
    ASSERT_TRUE(ws.SaveState(nullptr, &frame));
    EXPECT_EQ(ws.GetRegistryBase(), "Software\\Torvan\\vekPallwick\\Settings");
    EXPECT_TRUE(StateStored());

    ASSERT_TRUE(ws.LoadState(nullptr, &frame));
    ASSERT_EQ(frame.applied.size(), 1u);
    const CBCGPWorkspaceLayout& got = frame.applied[0];
    EXPECT_EQ(got.m_strDockLayout, SampleLayout().m_strDockLayout);
    ASSERT_EQ(got.m_panes.size(), 2u);
    EXPECT_EQ(got.m_panes[0].nID, 32785u);
    EXPECT_TRUE(got.m_panes[0].bVisible);
    EXPECT_FALSE(got.FindPane(32779)->bVisible);
    EXPECT_TRUE(got.FindPane(32779)->bActiveTab);
    EXPECT_FALSE(got.m_bToolBarVisible);
    EXPECT_TRUE(got.m_bHasPlacement);
    EXPECT_EQ(got.m_rectNormal, CRect(10, 20, 810, 620));
    EXPECT_TRUE(got.m_bMaximized);
}

TEST_F(Workspace, NothingStoredLeavesTheFrameAlone) {
    EXPECT_FALSE(ws.LoadState(nullptr, &frame));
    EXPECT_TRUE(frame.applied.empty());
}

TEST_F(Workspace, SectionsKeepSeparateLayouts) {
    frame.current = SampleLayout();
    // A layout saved under "Alt" is found only under "Alt", whose key is the registry base plus
    // the section name.
    ASSERT_TRUE(ws.SaveState("Alt", &frame));
    EXPECT_FALSE(ws.LoadState(nullptr, &frame));
    EXPECT_TRUE(ws.LoadState("Alt", &frame));
    EXPECT_EQ(ws.GetRegSectionPath("Alt"), "Software\\Torvan\\vekPallwick\\Settings\\Alt");
    EXPECT_TRUE(ws.CleanState("Alt"));
    EXPECT_FALSE(ws.LoadState("Alt", &frame));
}

TEST_F(Workspace, CleanStateForgetsTheLayout) {
    frame.current = SampleLayout();
    ASSERT_TRUE(ws.SaveState(nullptr, &frame));
    EXPECT_TRUE(ws.CleanState());
    EXPECT_FALSE(StateStored());
    EXPECT_TRUE(ws.CleanState()) << "nothing to forget is fine";
}

TEST(WorkspaceKey, WithoutAProgramKeyNothingIsWrittenOrRead) {
    CBCGPWorkspace ws;
    FakeFrame frame;
    EXPECT_FALSE(ws.SaveState(nullptr, &frame));
    EXPECT_FALSE(ws.LoadState(nullptr, &frame));
    EXPECT_TRUE(frame.applied.empty());
    EXPECT_EQ(ws.GetRegistryBase(), "");
}

struct BadValue {
    const char* name;
    DWORD type;
    std::string bytes;
};

// Damaged values are each dropped: placement is too small to see, and ToolBar is stored as text,
// so the default of visible stays. Of the five pane entries, only 32785:1 is kept. The dock
// layout, which was not touched, still loads.
TEST_F(Workspace, UnsoundStoredValuesAreSkippedAndTheRestApplied) {
    frame.current = SampleLayout();
    ASSERT_TRUE(ws.SaveState(nullptr, &frame));
    const BadValue bad[] = {
        {"Placement", REG_SZ, std::string("0,0,10,10,0") + '\0'}, // too small to see
        {"ToolBar", REG_SZ, std::string("1") + '\0'},             // wrong type
        {"Panes", REG_SZ, std::string("x:1;32779:9;32785:1;7:1:2;0:1") + '\0'},
    };
    for (const BadValue& b : bad)
        SetRaw(b.name, b.type, b.bytes);
    ASSERT_TRUE(ws.LoadState(nullptr, &frame));
    const CBCGPWorkspaceLayout& got = frame.applied.back();
    EXPECT_FALSE(got.m_bHasPlacement);
    EXPECT_TRUE(got.m_bToolBarVisible) << "the default stays";
    ASSERT_EQ(got.m_panes.size(), 1u);
    EXPECT_EQ(got.m_panes[0].nID, 32785u);
    EXPECT_EQ(got.m_strDockLayout, SampleLayout().m_strDockLayout);
}

// A stored Version that differs from the one written makes LoadState fail before anything reaches
// the frame.
TEST_F(Workspace, ALayoutOfAnotherVersionIsIgnored) {
    frame.current = SampleLayout();
    ASSERT_TRUE(ws.SaveState(nullptr, &frame));
    const DWORD other = 7;
    SetRaw("Version", REG_DWORD, std::string(reinterpret_cast<const char*>(&other), 4));
    EXPECT_FALSE(ws.LoadState(nullptr, &frame));
    EXPECT_TRUE(frame.applied.empty());
}

// An application that keeps no layout: its overrides do nothing and succeed.
class NoLayoutApp : public CBCGPWorkspace {
public:
    bool LoadState(const char*, CBCGPFrameImpl*) override {
        log.push_back("load");
        return true;
    }
    bool SaveState(const char*, CBCGPFrameImpl*) override {
        log.push_back("save");
        return true;
    }
    void ApplyStoredLook() override { log.push_back("look"); }
    std::vector<std::string> log;
};

// A new workspace becomes the global one. OnFrameCreated calls ApplyStoredLook before LoadState,
// and OnClosingMainFrame calls SaveState. Because the overrides do nothing, no layout is applied
// or stored.
TEST(WorkspaceHooks, TheFrameCallsTheOverridesLookFirst) {
    NoLayoutApp app;
    app.SetProgramKey(kProgramKey);
    EXPECT_EQ(GetWorkspace(), &app);
    FakeFrame frame;
    app.OnFrameCreated(&frame);
    app.OnClosingMainFrame(&frame);
    EXPECT_EQ(app.log, (std::vector<std::string>{"look", "load", "save"}));
    EXPECT_TRUE(frame.applied.empty());
    EXPECT_FALSE(StateStored());
}

// Deleting the workspace that the global points to sets the global back to null.
TEST(WorkspaceHooks, InitialisersSucceedAndTheGlobalFollowsTheLastWorkspace) {
    auto* first = new CBCGPWorkspace;
    EXPECT_TRUE(first->InitContextMenuManager());
    EXPECT_TRUE(first->InitKeyboardManager());
    EXPECT_TRUE(first->InitSkinManager());
    EXPECT_EQ(GetWorkspace(), first);
    delete first;
    EXPECT_EQ(GetWorkspace(), nullptr);
}

} // namespace
