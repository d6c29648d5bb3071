/*
 * Watches the data folder, its history folder, each source folder inside that, and the registry
 * hive file if one is named, with GIO file monitors, and turns their events into change bits for
 * the change sink. Watches are kept in a map keyed by monitor path, and each carries its kind and
 * a pointer back to the owner so the monitor's handler reaches OnFileEvent. Start sets up the
 * first watches. After that, history and source watches are added and removed as those folders
 * appear and disappear. The destructor frees every watch still held.
 */
#include "EngineWatches.h"

#include <gio/gio.h>

namespace {

// The path as the file monitors report paths (absolute, without doubled or trailing
// slashes), so that the paths of events find their watches.
std::string MonitorPath(const std::string& path) {
    // When GIO returns no path, the string passed in is used as it is.
    GFile* file = g_file_new_for_path(path.c_str());
    gchar* canonical = g_file_get_path(file);
    std::string result = canonical ? canonical : path;
    g_free(canonical);
    g_object_unref(file);
    return result;
}

} // namespace

CEngineWatches::CEngineWatches(std::string strDataDir, std::string strHive, ChangeSink onChange,
                               WarningSink warn)
    : m_strDataDir(MonitorPath(strDataDir)), m_strHistoryDir(m_strDataDir + "/history"),
      m_strHive(strHive.empty() ? std::string() : MonitorPath(strHive)),
      m_onChange(std::move(onChange)), m_warn(std::move(warn)) {}

CEngineWatches::~CEngineWatches() {
    for (auto& [path, watch] : m_watches)
        Free(watch);
}

void CEngineWatches::Start() {
    Watch(m_strDataDir, WATCH_DATA, true);
    WatchHistory();
    if (!m_strHive.empty())
        Watch(m_strHive, WATCH_HIVE, false);
}

// The handler is disconnected before the watch is deleted, so no later event reaches freed memory.
void CEngineWatches::Free(CWatch* watch) {
    g_signal_handler_disconnect(watch->pMonitor, watch->nHandler);
    g_file_monitor_cancel(watch->pMonitor);
    g_object_unref(watch->pMonitor);
    delete watch;
}

void CEngineWatches::Watch(const std::string& path, Kind kind, bool directory) {
    // A folder seen again (the history made anew, a folder moved back) keeps its one watch.
    if (m_watches.count(path))
        return;
    GFile* file = g_file_new_for_path(path.c_str());
    GError* err = nullptr;
    GFileMonitor* monitor = directory
                                ? g_file_monitor_directory(file, G_FILE_MONITOR_NONE, nullptr, &err)
                                : g_file_monitor_file(file, G_FILE_MONITOR_NONE, nullptr, &err);
    g_object_unref(file);
    // A path that cannot be watched is skipped with a warning, and the other watches still go
    // ahead.
    if (!monitor) {
        if (m_warn)
            m_warn("cannot watch " + path + ": " + err->message);
        g_error_free(err);
        return;
    }
    // The CWatch is the handler's user data, so it lives until Free disconnects the handler.
    auto* watch = new CWatch{this, kind, monitor, 0};
    watch->nHandler = g_signal_connect(
        monitor, "changed",
        G_CALLBACK(+[](GFileMonitor*, GFile* f, GFile*, GFileMonitorEvent e, gpointer w) {
            auto* self = static_cast<CWatch*>(w);
            self->pOwner->OnFileEvent(*self, f, e);
        }),
        watch);
    m_watches.emplace(path, watch);
}

void CEngineWatches::Unwatch(const std::string& path) {
    if (const auto it = m_watches.find(path); it != m_watches.end()) {
        Free(it->second);
        m_watches.erase(it);
    }
    // For example, unwatching "/d/history" frees that watch and every key beginning "/d/history/",
    // its source folders. The map's ordering keeps those keys together from lower_bound on, and
    // the trailing slash keeps "/d/historyX" out.
    const std::string below = path + "/";
    for (auto it = m_watches.lower_bound(below);
         it != m_watches.end() && it->first.compare(0, below.size(), below) == 0;) {
        Free(it->second);
        it = m_watches.erase(it);
    }
}

void CEngineWatches::WatchHistory() {
    Watch(m_strHistoryDir, WATCH_HISTORY, true);
    GDir* dir = g_dir_open(m_strHistoryDir.c_str(), 0, nullptr);
    if (!dir)
        return;
    while (const gchar* name = g_dir_read_name(dir)) {
        const std::string sub = m_strHistoryDir + "/" + name;
        if (g_file_test(sub.c_str(), G_FILE_TEST_IS_DIR))
            Watch(sub, WATCH_HISTORY_SOURCE, true);
    }
    g_dir_close(dir);
}

void CEngineWatches::OnFileEvent(const CWatch& watch, GFile* file, int event) {
    // These events change no content, so they raise no notice.
    if (event == G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED ||
        event == G_FILE_MONITOR_EVENT_PRE_UNMOUNT || event == G_FILE_MONITOR_EVENT_UNMOUNTED)
        return;
    const bool created = event == G_FILE_MONITOR_EVENT_CREATED;
    const bool deleted = event == G_FILE_MONITOR_EVENT_DELETED;
    gchar* base = g_file_get_basename(file);
    const std::string name = base ? base : "";
    g_free(base);
    int changes = 0;
    switch (watch.kind) {
    case WATCH_DATA:
        if (name == "quotes.csv") {
            changes = CHANGE_DAYDATA;
        } else if (name == "history") {
            changes = CHANGE_HISTDATA;
            // Never the watch that reports this: that one is the data folder's.
            if (deleted)
                Unwatch(m_strHistoryDir);
            else if (created)
                WatchHistory();
        }
        break;
    case WATCH_HISTORY: {
        changes = CHANGE_HISTDATA;
        gchar* path = g_file_get_path(file);
        // A source folder's watch lives as long as the folder: the history folder's watch
        // sees it come (made or moved in) and go (removed or moved away).
        if (path) {
            const std::string p = path;
            // For example, creating "/d/history/ABC" as a folder adds its source watch. The
            // history folder's own deletion is left to the data folder's watch.
            if (created && g_file_test(path, G_FILE_TEST_IS_DIR))
                Watch(p, WATCH_HISTORY_SOURCE, true);
            else if (deleted && p != m_strHistoryDir)
                Unwatch(p);
        }
        g_free(path);
        break;
    }
    // Any event in a source folder counts as new history data.
    case WATCH_HISTORY_SOURCE:
        changes = CHANGE_HISTDATA;
        break;
    case WATCH_HIVE:
        changes = CHANGE_REGISTRY;
        break;
    }
    // Other files in the data folder give no bits, so the sink is not called.
    if (changes && m_onChange)
        m_onChange(changes);
}
