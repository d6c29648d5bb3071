// Runs the built program as a user starts it, on a private session bus and with private
// settings, desktop and runtime folders, finds its windows on the X server and drives them
// from outside with xdotool.
#pragma once

#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/XScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

inline fs::path ProgramPath() {
    return BinaryDir() / "bin" / "vekPallwick";
}

// The output of a shell command, trailing new line removed.
inline std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// A visible top-level window of the program.
struct CWindow {
    std::string id;
    std::string name;
    int width = 0;
    int height = 0;
};

inline std::vector<CWindow> VisibleWindows() {
    std::vector<CWindow> windows;
    for (const CXWindow& x : ViewableWindowsOfClass("vekPallwick"))
        if (x.width > 1 && x.height > 1)
            windows.push_back({std::to_string(x.id), x.name, x.width, x.height});
    return windows;
}

// One private set of folders: settings hive, desktop data, runtime folder, documents.
class CProgramHome {
public:
    CProgramHome() {
        fs::create_directories(m_dir / "run");
        fs::permissions(m_dir / "run", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(m_dir / "data");
        fs::create_directories(m_dir / "docs");
    }
    const fs::path& Dir() const { return m_dir; }
    fs::path Docs() const { return m_dir / "docs"; }
    fs::path DataHome() const { return m_dir / "data"; }
    fs::path Hive() const { return m_dir / "registry.reg"; }

    std::map<std::string, std::string> Environment() const {
        return {{"TORVAN_REGISTRY_HIVE", Hive().string()},
                {"XDG_DATA_HOME", DataHome().string()},
                {"XDG_CONFIG_HOME", (m_dir / "config").string()},
                {"XDG_RUNTIME_DIR", (m_dir / "run").string()},
                {"NO_AT_BRIDGE", "1"}};
    }

private:
    TempDir m_tmp{"program"};
    fs::path m_dir = m_tmp.Path();
};

// The program, started on a bus of its own (dbus-run-session) unless told to use the
// caller's bus. The exit code is the program's.
class CProgram {
public:
    CProgram() = default;
    ~CProgram() {
        if (m_pid > 0) {
            // The whole group: the bus, the program and the engine it started.
            ::kill(-m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool Start(const CProgramHome& home, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& extraEnv = {}, bool bOwnBus = true,
               const fs::path& program = ProgramPath()) {
        m_out = home.Dir() / ("out-" + std::to_string(++s_nCount) + ".txt");
        m_err = home.Dir() / ("err-" + std::to_string(s_nCount) + ".txt");
        std::vector<std::string> argv;
        if (bOwnBus) {
            argv = {"dbus-run-session", "--"};
        }
        argv.push_back(program.string());
        argv.insert(argv.end(), args.begin(), args.end());
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setpgid(0, 0);
            for (const auto& [name, value] : home.Environment())
                ::setenv(name.c_str(), value.c_str(), 1);
            // An empty value takes the variable away.
            for (const auto& [name, value] : extraEnv)
                if (value.empty())
                    ::unsetenv(name.c_str());
                else
                    ::setenv(name.c_str(), value.c_str(), 1);
            std::freopen(m_out.c_str(), "w", stdout);
            std::freopen(m_err.c_str(), "w", stderr);
            std::vector<char*> cargv;
            for (auto& a : argv)
                cargv.push_back(a.data());
            cargv.push_back(nullptr);
            ::execvp(cargv[0], cargv.data());
            ::_exit(127);
        }
        return m_pid > 0;
    }

    // The exit code, or -1 when it still runs after ms.
    int Wait(int ms) {
        if (m_pid <= 0)
            return m_nExit;
        const auto ended = [&] {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
                return false;
            m_pid = -1;
            m_nExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        };
        return WaitFor(NoLoop{}, ended, ms) ? m_nExit : -1;
    }
    bool IsRunning() { return Wait(0) == -1; }
    // Whether a process of that name runs below the one started: the bus, the program, the
    // engine the program started.
    bool StartedProcessRuns(const std::string& name) const {
        if (m_pid <= 0)
            return false;
        std::map<int, int> parentOf;
        std::vector<int> named;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/proc", ec)) {
            const std::string stat = ReadAll(entry.path() / "stat");
            const size_t open = stat.find('(');
            const size_t close = stat.rfind(')');
            if (open == std::string::npos || close == std::string::npos || close < open)
                continue;
            char state = 0;
            int parent = 0;
            if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2)
                continue;
            const int pid = std::atoi(stat.c_str());
            parentOf[pid] = parent;
            if (stat.compare(open + 1, close - open - 1, name) == 0)
                named.push_back(pid);
        }
        for (int pid : named)
            for (int p = pid, depth = 0; p > 1 && depth < 64; ++depth) {
                if (p == m_pid)
                    return true;
                const auto up = parentOf.find(p);
                if (up == parentOf.end())
                    break;
                p = up->second;
            }
        return false;
    }
    std::string Output() const { return ReadAll(m_out); }
    std::string Errors() const { return ReadAll(m_err); }

private:
    pid_t m_pid = -1;
    int m_nExit = -1;
    fs::path m_out;
    fs::path m_err;
    static inline int s_nCount = 0;
};

// The main window: the largest visible one.
inline CWindow MainWindow() {
    CWindow best;
    for (const CWindow& w : VisibleWindows())
        if (w.width * w.height > best.width * best.height)
            best = w;
    return best;
}

inline bool WaitForMainWindow(CWindow& w, int ms = kWaitMs) {
    return WaitFor(
        NoLoop{},
        [&] {
            w = MainWindow();
            return w.width >= 400;
        },
        ms);
}

// Keys to a window: it takes the focus first.
inline void Keys(const CWindow& w, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + w.id + " 2>/dev/null; xdotool key --delay 60 " + keys);
}

// Keys with time between them for menus to open.
inline void SlowKeys(const CWindow& w, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + w.id + " 2>/dev/null; xdotool key --delay 400 " + keys);
}

// A command from w's menu bar: the menu's key, then, once its menu is shown, the keys that
// pick the item. On a busy machine a menu can take seconds to come up, and keys sent before it
// is there would go to the window under it.
inline void MenuKeys(const CWindow& w, const std::string& menu, const std::string& item) {
    std::set<std::string> before;
    for (const CWindow& v : VisibleWindows())
        before.insert(v.id);
    Keys(w, menu);
    WaitFor(NoLoop{}, [&] {
        for (const CWindow& v : VisibleWindows())
            if (!before.count(v.id))
                return true;
        return false;
    });
    // The menu holds the keyboard: the keys go to it without moving the focus.
    Shell("xdotool key --delay 400 " + item);
}

inline void Type(const CWindow& w, const std::string& text) {
    Shell("xdotool windowfocus --sync " + w.id + " 2>/dev/null; xdotool type --delay 40 '" + text +
          "'");
}

// The strings a PostScript file shows, decoded: every "(...)" literal outside comments,
// with its backslash escapes (\n, \\, \(, octal \ddd ...) and nested brackets read as the
// language reads them.
inline std::vector<std::string> PostScriptStrings(const std::string& ps) {
    std::vector<std::string> strings;
    for (size_t i = 0; i < ps.size(); ++i) {
        if (ps[i] == '%') {
            const size_t end = ps.find('\n', i);
            if (end == std::string::npos)
                break;
            i = end;
            continue;
        }
        if (ps[i] != '(')
            continue;
        std::string text;
        int depth = 1;
        for (++i; i < ps.size(); ++i) {
            const char c = ps[i];
            if (c == '\\' && i + 1 < ps.size()) {
                const char e = ps[++i];
                if (e >= '0' && e <= '7') {
                    int code = 0;
                    for (int n = 0; n < 3 && i < ps.size() && ps[i] >= '0' && ps[i] <= '7'; ++n)
                        code = code * 8 + (ps[i++] - '0');
                    --i;
                    text += static_cast<char>(code);
                } else {
                    static const std::string from = "nrtbf", to = "\n\r\t\b\f";
                    const size_t k = from.find(e);
                    if (k != std::string::npos)
                        text += to[k];
                    else if (e != '\n')
                        text += e;
                }
            } else if (c == '(') {
                ++depth;
                text += c;
            } else if (c == ')') {
                if (--depth == 0)
                    break;
                text += c;
            } else {
                text += c;
            }
        }
        strings.push_back(text);
    }
    return strings;
}

// The pages a PostScript file says it has ("%%Page:" comments).
inline int PostScriptPageCount(const std::string& ps) {
    int pages = 0;
    for (size_t at = ps.find("\n%%Page:"); at != std::string::npos;
         at = ps.find("\n%%Page:", at + 1))
        ++pages;
    return pages;
}

inline void Screenshot(const std::string& name) {
    if (const char* dir = std::getenv("PWK_SCREENSHOT_DIR"))
        Shell("import -window root " + std::string(dir) + "/" + name + ".png");
}

} // namespace testsupport
