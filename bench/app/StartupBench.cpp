// Start-up of the program itself to its first painted portfolio grid: an empty document (the
// reference), the sample document, and a document of 10,000 rows. Each start is a new
// process with private settings; the program reports its first grid paint on standard
// output (PWK_STARTUP_PROBE) and then ends.
#include "support/TestFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A private home for each benchmark. The tmp member is declared before dir, so dir is set from a
// path that already exists. The run directory gets owner-only permissions and later serves as the
// child's XDG_RUNTIME_DIR.
struct CHome {
    testsupport::TempDir tmp{"startup"};
    fs::path dir = tmp.Path();
    CHome() {
        fs::create_directories(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all, fs::perm_options::replace);
    }
};

// Writes a single tab of rows rows and overwrites any earlier file. Nine symbols repeat, so
// symbols occur many times. For example, i = 12 gives DYNX, Quantity 13, Price 22.25 and Date
// 45012.
fs::path LargeDocument(const fs::path& dir, int rows) {
    static const char* symbols[] = {"ACME", "BLUE", "CRNR", "DYNX", "ELMR",
                                    "FRST", "GLDN", "HRBR", "KSTL"};
    const fs::path path = dir / "large.pwk";
    std::ofstream out(path, std::ios::binary);
    out << "<vekPallwickDataFile>\r\n   <Grid Title=\"Large\">\r\n"
        << "      <ColumnSettings Value=\"\"/>\r\n      <ColumnWidths Value=\"\"/>\r\n";
    for (int i = 0; i < rows; ++i)
        out << "      <Data Symbol=\"" << symbols[i % 9] << "\" Source=\"YAHOO\" Quantity=\""
            << (i % 500 + 1) << "\" Price=\"" << 10 + i % 90 << ".25\" Fees=\"4.95\" Date=\""
            << 45000 + i % 700
            << "\" SellPrice=\"0\" SellFees=\"0\" SellDate=\"0\" AlertHigh=\"0\" AlertLow=\"0\" "
               "AlertTrailingStop=\"0\" HistoricSymbol=\"\" HistoricSource=\"\" "
               "CustomText1=\"\" CustomValue1=\"0\"/>\r\n";
    out << "   </Grid>\r\n</vekPallwickDataFile>\r\n";
    return path;
}

// Starts the program and returns the seconds until it reported its first grid paint
// (negative when it never did).
double StartOnce(const CHome& home, const std::string& document) {
    // The child's standard output is redirected into the write end, and the parent reads the probe
    // message from the read end.
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    // The clock starts before the fork, so the measured time includes process creation and exec.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::setenv("TORVAN_REGISTRY_HIVE", (home.dir / "registry.reg").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home.dir / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home.dir / "run").c_str(), 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        ::setenv("PWK_STARTUP_PROBE", "exit", 1);
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        // execv needs mutable char pointers, so the program path and the document path are copied
        // into local strings first.
        std::string program = PWK_PROGRAM;
        std::vector<char*> argv{program.data()};
        std::string doc = document;
        if (!doc.empty())
            argv.push_back(doc.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    double seconds = -1;
    pollfd p{fds[0], POLLIN, 0};
    // Each wait lasts at most 30 s. A timeout, end of file or read error ends the loop with
    // seconds still at -1.
    while (::poll(&p, 1, 30000) > 0) {
        char buf[256];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
        // The search runs over all output gathered so far, so a marker split across two reads is
        // still found.
        if (out.find("first grid painted") != std::string::npos) {
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    ::close(fds[0]);
    // The next start must find the single-instance lock free.
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return seconds;
        ::usleep(20000);
    }
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return seconds;
}

// "large" is a keyword that generates the 10,000-row file. An empty string passes no document
// argument, and any other string is passed as a path.
void Run(benchmark::State& state, const std::string& document) {
    CHome home;
    const std::string doc =
        document == "large" ? LargeDocument(home.dir, 10000).string() : document;
    for (auto _ : state) {
        const double seconds = StartOnce(home, doc);
        if (seconds < 0) {
            state.SkipWithError("the program never painted a grid");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartupEmptyDocument(benchmark::State& state) {
    Run(state, "");
}
void BM_StartupSampleDocument(benchmark::State& state) {
    Run(state, PWK_SOURCE_DIR "/res/sample.pwk");
}
void BM_Startup10000Rows(benchmark::State& state) {
    Run(state, "large");
}

// Each start is timed manually by StartOnce. Five iterations keep the total run short.
BENCHMARK(BM_StartupEmptyDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupSampleDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Startup10000Rows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
