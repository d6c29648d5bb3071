// The stand-in engine's watches over its data folder and the registry hive: a change to the
// live file, to the history (its folder, its source folders and their files) or to the hive
// is reported as the notice it calls for. A source folder's watch is made when the folder
// appears and freed when it goes, so that folders made, moved and removed for as long as the
// engine runs cost it nothing lasting.
#pragma once

#include <functional>
#include <map>
#include <string>

typedef struct _GFile GFile;
typedef struct _GFileMonitor GFileMonitor;

class CEngineWatches {
public:
    enum { CHANGE_DAYDATA = 1, CHANGE_HISTDATA = 2, CHANGE_REGISTRY = 4 };
    using ChangeSink = std::function<void(int nChanges)>;
    using WarningSink = std::function<void(const std::string&)>;

    // Events arrive in the thread-default main context of the thread that calls Start.
    CEngineWatches(std::string strDataDir, std::string strHive, ChangeSink onChange,
                   WarningSink warn = {});
    ~CEngineWatches();
    CEngineWatches(const CEngineWatches&) = delete;
    CEngineWatches& operator=(const CEngineWatches&) = delete;

    void Start();
    // The watches held now.
    size_t Count() const { return m_watches.size(); }
    bool IsWatched(const std::string& strPath) const { return m_watches.count(strPath) != 0; }

private:
    enum Kind { WATCH_DATA, WATCH_HISTORY, WATCH_HISTORY_SOURCE, WATCH_HIVE };
    struct CWatch {
        CEngineWatches* pOwner;
        Kind kind;
        GFileMonitor* pMonitor;
        unsigned long nHandler;
    };

    void Watch(const std::string& path, Kind kind, bool directory);
    // Frees the watch of path and of everything below it.
    void Unwatch(const std::string& path);
    void WatchHistory();
    void OnFileEvent(const CWatch& watch, GFile* file, int event);
    static void Free(CWatch* watch);

    std::string m_strDataDir, m_strHistoryDir, m_strHive;
    ChangeSink m_onChange;
    WarningSink m_warn;
    std::map<std::string, CWatch*> m_watches; // by path
};
