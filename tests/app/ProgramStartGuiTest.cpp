// The built program started as a user starts it (ProgramFixture.h): its start and end, a second
// copy, the command line without a window, the file type on the desktop, the window's layout on
// the screen and under a window manager, and a standard error without the toolkit's noise.
#include "support/ProgramFixture.h"
#include "support/XScreen.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace testsupport {
namespace {

TEST_F(ProgramTest, StartsWithAnEmptyDocumentAndExitsFromTheFileMenu) {
    CProgram program;
    ASSERT_TRUE(program.Start(m_home, {}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w)) << program.Errors();
    EXPECT_NE(w.name.find("vekPallwick"), std::string::npos) << w.name;
    Screenshot("program-empty");
    EXPECT_EQ(ExitFromMenu(program, w), 0) << program.Errors();
    // Every start puts the file type on the desktop.
    EXPECT_TRUE(fs::exists(m_home.DataHome() / "applications" / "vekPallwick.desktop"));
    EXPECT_TRUE(fs::exists(m_home.DataHome() / "mime" / "packages" / "vekPallwick.xml"));
}

TEST_F(ProgramTest, SecondStartEndsAtOnceWithoutAWindow) {
    CProgram first;
    ASSERT_TRUE(first.Start(m_home, {}));
    CWindow w;
    ASSERT_TRUE(WaitForMainWindow(w));
    const size_t windows = VisibleWindows().size();

    CProgram second;
    ASSERT_TRUE(second.Start(m_home, {}, {}, false));
    EXPECT_EQ(second.Wait(kProgramEnds), 0);
    EXPECT_EQ(VisibleWindows().size(), windows);
    EXPECT_TRUE(first.IsRunning());
    EXPECT_EQ(ExitFromMenu(first, w), 0);

    // With the first gone, a start runs again.
    CProgram third;
    ASSERT_TRUE(third.Start(m_home, {}));
    ASSERT_TRUE(WaitForMainWindow(w));
    EXPECT_EQ(ExitFromMenu(third, w), 0);
}

TEST_F(ProgramTest, HelpPrintsTheUsageAndBadOptionsAreRefused) {
    CProgram help;
    ASSERT_TRUE(help.Start(m_home, {"--help"}, {}, false));
    EXPECT_EQ(help.Wait(kProgramEnds), 0);
    EXPECT_NE(help.Output().find("--print-to"), std::string::npos) << help.Output();

    CProgram bad;
    ASSERT_TRUE(bad.Start(m_home, {"--bogus"}, {}, false));
    EXPECT_EQ(bad.Wait(kProgramEnds), 2);
    EXPECT_NE(bad.Errors().find("unknown option '--bogus'"), std::string::npos) << bad.Errors();
    EXPECT_TRUE(VisibleWindows().empty());
}

TEST_F(ProgramTest, CommandsWithoutAWindowAnswerWithoutADisplay) {
    const std::map<std::string, std::string> noDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    CProgram help;
    ASSERT_TRUE(help.Start(m_home, {"--help"}, noDisplay, false));
    EXPECT_EQ(help.Wait(kProgramEnds), 0) << help.Errors();
    EXPECT_NE(help.Output().find("--print-to"), std::string::npos) << help.Output();
    EXPECT_EQ(help.Errors(), "");

    CProgram bad;
    ASSERT_TRUE(bad.Start(m_home, {"--bogus"}, noDisplay, false));
    EXPECT_EQ(bad.Wait(kProgramEnds), 2);
    const std::string error = bad.Errors();
    EXPECT_NE(error.find("unknown option '--bogus'"), std::string::npos) << error;
    // One line.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;

    const fs::path entry = m_home.DataHome() / "applications" / "vekPallwick.desktop";
    CProgram reg;
    ASSERT_TRUE(reg.Start(m_home, {"--register"}, noDisplay, false));
    EXPECT_EQ(reg.Wait(kProgramEnds), 0) << reg.Errors();
    EXPECT_TRUE(fs::exists(entry));
    CProgram unreg;
    ASSERT_TRUE(unreg.Start(m_home, {"--unregister"}, noDisplay, false));
    EXPECT_EQ(unreg.Wait(kProgramEnds), 0) << unreg.Errors();
    EXPECT_FALSE(fs::exists(entry));
}

TEST_F(ProgramTest, RegisterWritesTheFileTypeAndUnregisterRemovesIt) {
    const fs::path entry = m_home.DataHome() / "applications" / "vekPallwick.desktop";
    const fs::path mime = m_home.DataHome() / "mime" / "packages" / "vekPallwick.xml";
    CProgram reg;
    ASSERT_TRUE(reg.Start(m_home, {"--register"}, {}, false));
    EXPECT_EQ(reg.Wait(kProgramEnds), 0) << reg.Errors();
    ASSERT_TRUE(fs::exists(entry));
    EXPECT_NE(ReadAll(entry).find("Exec=\"" + fs::canonical(ProgramPath()).string() + "\" %f"),
              std::string::npos)
        << ReadAll(entry);
    EXPECT_NE(ReadAll(mime).find("*.pwk"), std::string::npos);
    EXPECT_TRUE(
        fs::exists(m_home.DataHome() / "icons" / "hicolor" / "48x48" / "apps" / "vekPallwick.png"));
    if (!Shell("command -v update-mime-database").empty()) {
        // The desktop's MIME cache knows the type afterwards.
        EXPECT_NE(ReadAll(m_home.DataHome() / "mime" / "globs2").find("*.pwk"), std::string::npos);
    }
    EXPECT_TRUE(VisibleWindows().empty());

    CProgram unreg;
    ASSERT_TRUE(unreg.Start(m_home, {"/unregister"}, {}, false));
    EXPECT_EQ(unreg.Wait(kProgramEnds), 0) << unreg.Errors();
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(mime));
}

// An X server of the test's own (and, when asked, the openbox window manager on it), so that
// a window manager placing and decorating windows reaches no other test. The test's own
// commands (xdotool) and the programs it starts use it while it lives.
class CPrivateDisplay {
public:
    explicit CPrivateDisplay(bool bWindowManager) {
        if (const char* old = std::getenv("DISPLAY"))
            m_strOld = old;
        for (int n = 70; n < 200 && m_strName.empty(); ++n) {
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
                fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
                continue;
            const std::string name = ":" + std::to_string(n);
            // Without -noreset the server resets whenever its last client leaves, and each
            // look for a window is a client that comes and goes: a program connecting during
            // such a reset is dropped and ends with "Unable to initialize GTK+".
            m_xvfb = Spawn(
                {"Xvfb", name, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"}, "");
            if (WaitFor(NoLoop{}, [&] {
                    return Shell("xdpyinfo -display " + name +
                                 " >/dev/null 2>&1 && "
                                 "echo up") == "up";
                }))
                m_strName = name;
            else
                Stop(m_xvfb);
        }
        if (m_strName.empty())
            return;
        ::setenv("DISPLAY", m_strName.c_str(), 1);
        if (bWindowManager) {
            m_wm = Spawn({"openbox", "--sm-disable"}, m_strName);
            m_bReady = WaitFor(NoLoop{}, [&] {
                return Shell("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                           .find("window id") != std::string::npos;
            });
        } else {
            m_bReady = true;
        }
    }
    ~CPrivateDisplay() {
        Stop(m_wm);
        Stop(m_xvfb);
        if (m_strOld.empty())
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", m_strOld.c_str(), 1);
    }
    bool IsReady() const { return m_bReady; }

private:
    static pid_t Spawn(const std::vector<std::string>& args, const std::string& display) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!display.empty())
                ::setenv("DISPLAY", display.c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }
    static void Stop(pid_t& pid) {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

    std::string m_strOld;
    std::string m_strName;
    pid_t m_xvfb = -1;
    pid_t m_wm = -1;
    bool m_bReady = false;
};

// Where a top-level window stands on the screen with the frame the window manager draws
// around it (none without one).
struct COuterRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const COuterRect&) const = default;
};

COuterRect OuterRect(const CWindow& w) {
    COuterRect r;
    const std::string info = Shell("xwininfo -id " + w.id);
    auto field = [&](const char* name) {
        const size_t at = info.find(name);
        return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + std::strlen(name));
    };
    r.x = field("Absolute upper-left X:");
    r.y = field("Absolute upper-left Y:");
    r.width = field("Width:");
    r.height = field("Height:");
    // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    const std::string extents = Shell("xprop -id " + w.id + " _NET_FRAME_EXTENTS");
    int left = 0, right = 0, top = 0, bottom = 0;
    const size_t eq = extents.find('=');
    if (eq != std::string::npos)
        std::sscanf(extents.c_str() + eq + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
    r.x -= left;
    r.y -= top;
    r.width += left + right;
    r.height += top + bottom;
    return r;
}

std::string Describe(const COuterRect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
           "+" + std::to_string(r.y);
}

// The main window of a start, once it stands still where it was put.
bool SettledMainWindow(CWindow& w, COuterRect& rect) {
    if (!WaitForMainWindow(w))
        return false;
    COuterRect last{-1, -1, -1, -1};
    int same = 0;
    return WaitFor(
        NoLoop{},
        [&] {
            // The largest window again: a start may show a smaller one first.
            const CWindow now = MainWindow();
            if (now.width < 400)
                return false;
            w = now;
            rect = OuterRect(w);
            same = rect == last ? same + 1 : 0;
            last = rect;
            return same >= 6;
        },
        30000);
}

TEST_F(ProgramTest, EveryStartBuildsTheSameLayoutWhollyOnTheScreen) {
    for (const bool wm : {false, true}) {
        SCOPED_TRACE(wm ? "with openbox" : "without a window manager");
        CPrivateDisplay display(wm);
        ASSERT_TRUE(display.IsReady()) << "Xvfb and openbox (scripts/install-deps.sh)";
        CProgramHome home;
        COuterRect first;
        for (int start = 0; start < 3; ++start) {
            CProgram program;
            ASSERT_TRUE(program.Start(home, {}));
            CWindow w;
            COuterRect rect;
            ASSERT_TRUE(SettledMainWindow(w, rect))
                << "start " << start << " running " << program.IsRunning() << " windows "
                << VisibleWindows().size() << " " << Describe(rect) << "\n"
                << program.Errors();
            Screenshot(std::string("program-layout-") + (wm ? "openbox-" : "bare-") +
                       std::to_string(start));
            EXPECT_GE(rect.x, 0) << Describe(rect);
            EXPECT_GE(rect.y, 0) << Describe(rect);
            EXPECT_LE(rect.x + rect.width, 1280) << Describe(rect);
            EXPECT_LE(rect.y + rect.height, 800) << Describe(rect);
            if (start == 0)
                first = rect;
            else
                EXPECT_EQ(Describe(rect), Describe(first)) << "start " << start;
            // The user moves and sizes the window; the next start does not bring that back.
            Shell("xdotool windowsize " + w.id + " 700 500; xdotool windowmove " + w.id +
                  " 200 150");
            ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return OuterRect(w).width < 900; }));
            EXPECT_EQ(ExitFromMenu(program, w), 0) << program.Errors();
        }
        // Nothing of the layout went into the settings.
        const std::string hive = ReadAll(home.Hive());
        for (const char* value : {"DockLayout", "Placement", "\\Workspace"})
            EXPECT_EQ(hive.find(value), std::string::npos) << value << " in\n" << hive;
    }
}

// The dialog of the program titled so, once it shows.
bool WaitForWindowTitled(const std::string& title, CWindow& found) {
    return WaitFor(NoLoop{}, [&] {
        for (const CWindow& v : VisibleWindows())
            if (v.name == title) {
                found = v;
                return true;
            }
        return false;
    });
}

// Opens the dialog titled so with the menu keys. Under a window manager a key may reach the menu
// before it holds the keyboard and be lost; the menu then closes without a dialog, and once only
// the main window has shown for two seconds the item is chosen again.
bool ChooseDialogFromMenu(const CWindow& w, const std::string& menu, const std::string& item,
                          const std::string& title, CWindow& found) {
    MenuKeys(w, menu, item);
    auto aloneSince = std::chrono::steady_clock::now();
    return WaitFor(NoLoop{}, [&] {
        const std::vector<CWindow> shown = VisibleWindows();
        for (const CWindow& v : shown)
            if (v.name == title) {
                found = v;
                return true;
            }
        const auto now = std::chrono::steady_clock::now();
        if (shown.size() != 1)
            aloneSince = now;
        else if (now - aloneSince > std::chrono::seconds(2)) {
            MenuKeys(w, menu, item);
            aloneSince = std::chrono::steady_clock::now();
        }
        return false;
    });
}

bool WindowShown(const CWindow& w) {
    for (const CWindow& v : VisibleWindows())
        if (v.id == w.id)
            return true;
    return false;
}

bool HasState(const CXWindowHints& hints, const std::string& state) {
    return std::find(hints.states.begin(), hints.states.end(), state) != hints.states.end();
}

TEST_F(ProgramTest, UnderAWindowManagerTheWindowIsPlacedAsAnyAndDialogsStayWithIt) {
    CPrivateDisplay display(true);
    ASSERT_TRUE(display.IsReady()) << "Xvfb and openbox (scripts/install-deps.sh)";
    CProgramHome home;
    CProgram program;
    ASSERT_TRUE(program.Start(home, {}));
    CWindow w;
    COuterRect rect;
    ASSERT_TRUE(SettledMainWindow(w, rect)) << program.Errors();
    Screenshot("program-placed-openbox");
    // Laid out at its own size from the start: the toolkit has nothing to complain of.
    EXPECT_EQ(program.Errors().find("Gtk-CRITICAL"), std::string::npos) << program.Errors();
    // Smaller than the screen, the window is placed by the window manager with room on every
    // side, not pushed into the bottom-right corner.
    ASSERT_LT(rect.width, 1280);
    ASSERT_LT(rect.height, 800);
    EXPECT_GT(rect.x, 0) << Describe(rect);
    EXPECT_GT(rect.y, 0) << Describe(rect);
    EXPECT_LT(rect.x + rect.width, 1280) << Describe(rect);
    EXPECT_LT(rect.y + rect.height, 800) << Describe(rect);
    const unsigned long frame = std::stoul(w.id);

    // Each dialog belongs to the main window and has no task-bar entry of its own.
    const struct {
        const char* title;
        const char* menu;
        const char* item;
    } dialogs[] = {
        {"vekPallwick Preferences", "alt+v", "Down Down Down Down Return"},
        {"Rename Tab", "alt+e", "Return Down Return"},
        {"About vekPallwick", "alt+h", "a"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.title);
        CWindow dialog;
        ASSERT_TRUE(ChooseDialogFromMenu(w, d.menu, d.item, d.title, dialog));
        const CXWindowHints hints = WindowHints(std::stoul(dialog.id));
        EXPECT_EQ(hints.transientFor, frame);
        EXPECT_TRUE(HasState(hints, "_NET_WM_STATE_SKIP_TASKBAR"));
        EXPECT_EQ(hints.type, "_NET_WM_WINDOW_TYPE_DIALOG");
        EXPECT_FALSE(HasState(WindowHints(frame), "_NET_WM_STATE_SKIP_TASKBAR"))
            << "the main window keeps its entry";
        Keys(dialog, "Escape");
        ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return !WindowShown(dialog); }));
    }

    // The window manager minimizes a modal dialog, and the main window with it, though the
    // dialog asks for no minimize box: both come back at once.
    MenuKeys(w, "alt+v", "Down Down Down Down Return");
    CWindow dialog;
    ASSERT_TRUE(WaitForWindowTitled("vekPallwick Preferences", dialog));
    const unsigned long dialogId = std::stoul(dialog.id);
    CXMapWatch mapped(dialogId);
    Shell("xdotool windowminimize " + dialog.id);
    EXPECT_TRUE(WaitFor(NoLoop{},
                        [&] {
                            const std::string events = mapped.Events();
                            const size_t unmapped = events.find('U');
                            return unmapped != std::string::npos &&
                                   events.find('M', unmapped) != std::string::npos;
                        }))
        << "minimized and back: " << mapped.Events();
    EXPECT_TRUE(WaitFor(NoLoop{}, [&] { return IsOnScreen(dialogId) && IsOnScreen(frame); }))
        << "the dialog and the main window on the screen";
    Screenshot("program-dialog-minimized-openbox");
    Keys(dialog, "Escape");
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return !WindowShown(dialog); }));
    EXPECT_EQ(ExitFromMenu(program, w), 0) << program.Errors();
}

// The lines of a program's standard error that the toolkit's complaints and wx's debug
// messages make.
std::vector<std::string> ToolkitNoise(const std::string& said) {
    std::vector<std::string> noise;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Gtk-CRITICAL") != std::string::npos ||
            line.find("Debug:") != std::string::npos)
            noise.push_back(line);
    return noise;
}

TEST_F(ProgramTest, AStartTheHelpAndAPrintToAFileLeaveNoToolkitNoiseOnTheStandardError) {
    for (const bool wm : {false, true}) {
        SCOPED_TRACE(wm ? "with openbox" : "without a window manager");
        CPrivateDisplay display(wm);
        ASSERT_TRUE(display.IsReady()) << "Xvfb and openbox (scripts/install-deps.sh)";
        CProgramHome home;
        CProgram program;
        ASSERT_TRUE(program.Start(home, {}));
        CWindow w;
        ASSERT_TRUE(WaitForMainWindow(w)) << program.Errors();
        Keys(w, "F1");
        CWindow help;
        ASSERT_TRUE(WaitForWindowNamed("Working with vekPallwick", help)) << program.Errors();
        Screenshot(std::string("program-quiet-help-") + (wm ? "openbox" : "bare"));
        EXPECT_EQ(ExitFromMenu(program, w), 0);
        EXPECT_EQ(ToolkitNoise(program.Errors()), std::vector<std::string>{});
    }
    const fs::path out = m_home.Dir() / "quiet.ps";
    CProgram print;
    ASSERT_TRUE(print.Start(
        m_home, {"--print-to", (SourceDir() / "res" / "sample.pwk").string(), out.string()}));
    EXPECT_EQ(print.Wait(kProgramEnds), 0) << print.Errors();
    EXPECT_TRUE(fs::exists(out));
    EXPECT_EQ(ToolkitNoise(print.Errors()), std::vector<std::string>{});
}

} // namespace
} // namespace testsupport
