// vekengine: the stand-in quote engine. Serves live quotes and daily history from a data
// folder over the session bus under the engine's fixed D-Bus face.
#include "EngineService.h"
#include "platform/engine/GlibTsanSuppressions.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Resolves the program's own folder through the /proc/self/exe link, falling back to "." when the
// link cannot be read.
std::string ExecutableDir() {
    gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
    if (!exe)
        return ".";
    gchar* dir = g_path_get_dirname(exe);
    std::string result = dir;
    g_free(dir);
    g_free(exe);
    return result;
}

// The sample data copied beside the program at build time, or installed in the data folder
// of its prefix; in a source tree without that copy, the sample data of the sources.
std::string DefaultDataDir() {
    // Order of choice: the folder beside the program if it exists, else the installed folder, else
    // the source tree's sample data when that is compiled in and exists; if none exists, the
    // beside path is still returned.
    const std::string beside = ExecutableDir() + "/engine-data";
    const std::string installed = ExecutableDir() + "/../share/vekPallwick/engine-data";
    if (!g_file_test(beside.c_str(), G_FILE_TEST_IS_DIR) &&
        g_file_test(installed.c_str(), G_FILE_TEST_IS_DIR))
        return installed;
#ifdef VEK_ENGINE_SOURCE_DATA
    if (!g_file_test(beside.c_str(), G_FILE_TEST_IS_DIR) &&
        g_file_test(VEK_ENGINE_SOURCE_DATA, G_FILE_TEST_IS_DIR))
        return VEK_ENGINE_SOURCE_DATA;
#endif
    return beside;
}

} // namespace

int main(int argc, char** argv) {
    // The defaults are worked out before parsing because the help description below names the
    // folder that would be read.
    const std::string defaultData = DefaultDataDir();
    const char* envData = std::getenv("VEK_ENGINE_DATA");
    const std::string hive = EngineRegistryHivePath();

    gchar* data = nullptr;
    gchar* hiveOption = nullptr;
    gdouble liveness = 1.0;
    gdouble simulate = 0.0;
    // -1 marks "no seed given"; any negative value the user passes is treated the same way and
    // replaced by the current time.
    gint seed = -1;
    gboolean autoExit = FALSE;
    const GOptionEntry entries[] = {
        {"data", 'd', 0, G_OPTION_ARG_FILENAME, &data, "Read live quotes and history from DIR",
         "DIR"},
        {"liveness", 0, 0, G_OPTION_ARG_DOUBLE, &liveness,
         "Answer CheckEngine with VALUE (default 1; 0 tells clients the engine is not usable)",
         "VALUE"},
        {"simulate", 0, 0, G_OPTION_ARG_DOUBLE, &simulate,
         "Move last prices by a bounded random walk every SECONDS seconds and announce new "
         "day data each time",
         "SECONDS"},
        {"seed", 0, 0, G_OPTION_ARG_INT, &seed, "Seed of the simulation (default: the time)", "N"},
        {"registry-hive", 0, 0, G_OPTION_ARG_FILENAME, &hiveOption,
         "Announce reload-settings when FILE changes", "FILE"},
        {"auto-exit", 0, 0, G_OPTION_ARG_NONE, &autoExit,
         "End once the last client has left the bus (a client that starts the engine asks "
         "for this)",
         nullptr},
        {}};

    GOptionContext* context = g_option_context_new(
        "- stand-in quote engine for vekPallwick (D-Bus service com.torvan.VekEngine1)");
    g_option_context_add_main_entries(context, entries, nullptr);
    // The description names the environment folder only when VEK_ENGINE_DATA is set and non-empty,
    // matching the precedence applied to strDataDir below.
    const std::string description =
        "Data folder:\n"
        "  DIR/quotes.csv                   live quotes, one line per symbol\n"
        "  DIR/history/SOURCE/SYMBOL.csv    daily history of one source\n"
        "  DIR/history/SYMBOL.csv           daily history for every other source\n"
        "  (history: Date,Open,High,Low,Close,Volume; see README.md in the sample data)\n"
        "\n"
        "Without --data it reads " +
        (envData && *envData ? std::string(envData) + " (from VEK_ENGINE_DATA)"
                             : defaultData + " (the synthetic sample data)") +
        ".\nPoint it elsewhere with --data DIR or the environment variable VEK_ENGINE_DATA=DIR.\n"
        "\nSettings notices follow " +
        hive + " (TORVAN_REGISTRY_HIVE, XDG_CONFIG_HOME).\n";
    g_option_context_set_description(context, description.c_str());
    GError* err = nullptr;
    // On a bad option, the message goes to stderr, the context is freed and the program exits with
    // status 64 before any service starts.
    if (!g_option_context_parse(context, &argc, &argv, &err)) {
        std::fprintf(stderr, "vekengine: %s (try --help)\n", err->message);
        g_error_free(err);
        g_option_context_free(context);
        return 64;
    }
    g_option_context_free(context);

    CEngineOptions options;
    // Precedence is --data, then a non-empty VEK_ENGINE_DATA, then the default; an empty
    // environment variable counts as unset.
    options.strDataDir = data ? data : envData && *envData ? envData : defaultData;
    // Without --registry-hive, the path from EngineRegistryHivePath() is watched.
    options.strRegistryHive = hiveOption ? hiveOption : hive;
    options.dLiveness = liveness;
    options.dSimulateSeconds = simulate;
    options.nSeed =
        seed >= 0 ? static_cast<unsigned>(seed) : static_cast<unsigned>(std::time(nullptr));
    options.bAutoExit = autoExit;
    // The option strings have already been copied into options, so the GLib buffers can be freed
    // here; g_free accepts the nullptr left by an option that was not given.
    g_free(data);
    g_free(hiveOption);
    return RunEngineService(options);
}
