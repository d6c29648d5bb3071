#include "EngineService.h"

#include "ClientTurns.h"
#include "EngineWatches.h"
#include "QuoteEngineCore.h"
#include "platform/engine/wire/EngineNames.h"
#include "platform/registry/Registry.h"

#include <gio/gio.h>
#include <glib-unix.h>

#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

// GLib hands a reply's buffer to its bus thread through locks ThreadSanitizer cannot see;
// marking the hand-over orders the free on that thread after the fill on this one.
#if defined(__SANITIZE_THREAD__)
#define PWK_HANDOFF_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PWK_HANDOFF_TSAN 1
#endif
#endif
#ifdef PWK_HANDOFF_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#define PWK_HANDOFF_RELEASE(p) __tsan_release(p)
#define PWK_HANDOFF_ACQUIRE(p) __tsan_acquire(p)
#else
#define PWK_HANDOFF_RELEASE(p) ((void)(p))
#define PWK_HANDOFF_ACQUIRE(p) ((void)(p))
#endif

namespace {

constexpr char kIntrospection[] = R"(<node>
  <interface name='com.torvan.VekEngine1'>
    <method name='CheckEngine'>
      <arg type='d' name='alive' direction='out'/>
    </method>
    <method name='RegisterClient'>
      <arg type='s' name='client' direction='in'/>
      <arg type='s' name='text' direction='in'/>
      <arg type='n' name='result' direction='out'/>
      <arg type='s' name='text' direction='out'/>
      <arg type='d' name='value' direction='out'/>
    </method>
    <method name='RequestData'>
      <arg type='ay' name='batch' direction='in'/>
      <arg type='ay' name='batch' direction='out'/>
    </method>
    <signal name='Notice'>
      <arg type='s' name='name'/>
    </signal>
  </interface>
</node>)";

// Changes are collected for a moment so that one save gives one notice.
constexpr guint kNoticeDelayMs = 200;
constexpr guint kLastClientGraceMs = 1500;
constexpr guint kNoClientTimeoutMs = 30000;
// Batches of more rows or bytes than these are answered on the workers, so that the cheap
// calls (liveness, a row's live or historic batch) never wait behind them; answers larger
// than the byte limit are sent one at a time (see CEngineService::SendNextLargeAnswer). A
// row's batches hold a few dozen requests in a few KB.
constexpr ULONG kLargeBatchRows = 256;
constexpr size_t kLargeBatchBytes = 64u << 10;
// Two workers: one client's large batch never holds up every other's, and the machine
// keeps cores for the bus and the clients.
constexpr int kWorkers = 2;
constexpr int kWorkerNice = 10;
constexpr gint64 kMaxLargeAnswerPauseMs = 1000;

enum NoticeBit {
    NOTICE_DAYDATA = CEngineWatches::CHANGE_DAYDATA,
    NOTICE_HISTDATA = CEngineWatches::CHANGE_HISTDATA,
    NOTICE_REGISTRY = CEngineWatches::CHANGE_REGISTRY
};

void Warn(const std::string& line) {
    std::fprintf(stderr, "vekengine: %s\n", line.c_str());
}

class CEngineService {
public:
    explicit CEngineService(const CEngineOptions& options)
        : m_options(options), m_core(options.strDataDir, Warn), m_rng(options.nSeed),
          m_watches(
              options.strDataDir, options.strRegistryHive,
              [this](int changes) { QueueNotice(changes); }, Warn) {}

    int Run();

private:
    struct CClient {
        CEngineService* pService;
        std::string strName;
    };
    // A large batch on its way through a worker, then its answer waiting for its turn on
    // the bus. The request's bytes stay in their variant until the worker is done with them.
    struct CJob {
        std::string strClient;
        GDBusMethodInvocation* pInvocation = nullptr;
        GVariant* pBytes = nullptr;
        const BYTE* pData = nullptr;
        gsize cbData = 0;
        std::vector<BYTE>* pReply = new std::vector<BYTE>;
        std::string strWhy;
        bool bOk = false;
    };

    void StartWorkers();
    void StopWorkers();
    void WorkerMain();
    void ReturnDoneJobs();
    void QueueLargeAnswer(CJob* job);
    void SendNextLargeAnswer();
    void PauseAfterLargeAnswer();
    static void ReturnAnswer(GDBusMethodInvocation* invocation, bool ok, std::vector<BYTE>* reply,
                             const std::string& why);

    void QueueNotice(int bits);
    void EmitNotices();
    void EmitNotice(const char* name);

    void OnMethodCall(const gchar* sender, const gchar* method, GVariant* params,
                      GDBusMethodInvocation* invocation);
    void NoteClient(const gchar* sender);
    void OnClientGone(const std::string& name);
    void ScheduleExit(guint delayMs);
    void CancelExit();
    void Quit(int code);

    static void HandleMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                                 const gchar* method, GVariant* params,
                                 GDBusMethodInvocation* invocation, gpointer self) {
        static_cast<CEngineService*>(self)->OnMethodCall(sender, method, params, invocation);
    }

    CEngineOptions m_options;
    CQuoteEngineCore m_core;
    std::mt19937 m_rng;
    GMainLoop* m_pLoop = nullptr;
    GDBusConnection* m_pBus = nullptr;
    guint m_nOwnerId = 0;
    bool m_bOwned = false;
    int m_nExitCode = 0;
    CEngineWatches m_watches;
    int m_nPendingNotices = 0;
    guint m_nNoticeTimer = 0;
    guint m_nExitTimer = 0;
    std::map<std::string, guint> m_clients; // unique name -> name watch
    double m_dRegistrations = 0;

    // The workers for large batches: jobs in, clients taking turns, answered jobs out, and
    // an event the main loop watches to return the answers (replies are sent from the main
    // loop only).
    std::vector<std::thread> m_workers;
    std::mutex m_jobMutex;
    std::condition_variable m_jobReady;
    CClientTurns<CJob*> m_jobs;   // under m_jobMutex
    std::deque<CJob*> m_doneJobs; // under m_jobMutex
    bool m_bStopWorkers = false;  // under m_jobMutex
    int m_nDoneFd = -1;
    guint m_nDoneSource = 0;
    // Large answers waiting for the bus, clients taking turns, and whether one is still being
    // written (main loop only).
    CClientTurns<CJob*> m_largeAnswers;
    bool m_bLargeAnswerWriting = false; // or pausing after one
    gint64 m_nLargeAnswerStart = 0;     // when the last was handed over (monotonic, us)
    guint m_nLargeAnswerPause = 0;
    GCancellable* m_pFlushCancel = nullptr;
};

void CEngineService::StartWorkers() {
    m_pFlushCancel = g_cancellable_new();
    m_nDoneFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_nDoneFd < 0) {
        Warn("no workers for large batches: every batch is answered in turn");
        return;
    }
    m_nDoneSource = g_unix_fd_add(
        m_nDoneFd, G_IO_IN,
        +[](gint fd, GIOCondition, gpointer self) -> gboolean {
            uint64_t count = 0;
            while (read(fd, &count, sizeof count) < 0 && errno == EINTR) {
            }
            static_cast<CEngineService*>(self)->ReturnDoneJobs();
            return G_SOURCE_CONTINUE;
        },
        this);
    for (int i = 0; i < kWorkers; ++i)
        m_workers.emplace_back([this] { WorkerMain(); });
}

void CEngineService::WorkerMain() {
    // Large batches yield the processor to the threads that read the bus and answer the
    // cheap calls: on a busy machine those would otherwise wait their turn behind them.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
    std::unique_lock lock(m_jobMutex);
    for (;;) {
        m_jobReady.wait(lock, [&] { return m_bStopWorkers || !m_jobs.Empty(); });
        if (m_bStopWorkers)
            return;
        CJob* job = m_jobs.Pop();
        lock.unlock();
        job->bOk = m_core.AnswerPacked(job->pData, job->cbData, *job->pReply, job->strWhy);
        lock.lock();
        m_doneJobs.push_back(job);
        const uint64_t one = 1;
        while (write(m_nDoneFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
}

void CEngineService::ReturnDoneJobs() {
    std::deque<CJob*> done;
    {
        std::lock_guard lock(m_jobMutex);
        done.swap(m_doneJobs);
    }
    for (CJob* job : done) {
        g_variant_unref(job->pBytes);
        job->pBytes = nullptr;
        if (job->bOk) {
            QueueLargeAnswer(job);
        } else {
            ReturnAnswer(job->pInvocation, false, job->pReply, job->strWhy);
            delete job;
        }
    }
}

// The bus connection writes what it is given in order, and the bus daemon reads it slowly:
// a cheap call's answer queued behind many large ones would wait seconds. So large answers
// are handed over one at a time, and every other answer goes straight out between them. The
// next large one follows after a pause as long as the last took to write out: while the bus
// is congested, half the time the connection has no large answer in hand, and a cheap
// answer goes out at once.
void CEngineService::QueueLargeAnswer(CJob* job) {
    m_largeAnswers.Push(job->strClient, job);
    SendNextLargeAnswer();
}

void CEngineService::SendNextLargeAnswer() {
    if (m_bLargeAnswerWriting || m_largeAnswers.Empty())
        return;
    CJob* job = m_largeAnswers.Pop();
    ReturnAnswer(job->pInvocation, true, job->pReply, job->strWhy);
    delete job;
    m_bLargeAnswerWriting = true;
    m_nLargeAnswerStart = g_get_monotonic_time();
    g_dbus_connection_flush(
        m_pBus, m_pFlushCancel,
        +[](GObject* bus, GAsyncResult* result, gpointer self) {
            GError* err = nullptr;
            g_dbus_connection_flush_finish(G_DBUS_CONNECTION(bus), result, &err);
            const bool ending = err && g_error_matches(err, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            if (err)
                g_error_free(err);
            if (ending)
                return; // the service is going; it sends what is left itself
            static_cast<CEngineService*>(self)->PauseAfterLargeAnswer();
        },
        this);
}

void CEngineService::PauseAfterLargeAnswer() {
    const gint64 tookMs = (g_get_monotonic_time() - m_nLargeAnswerStart) / 1000;
    if (tookMs < 1) {
        m_bLargeAnswerWriting = false;
        SendNextLargeAnswer();
        return;
    }
    m_nLargeAnswerPause = g_timeout_add(
        static_cast<guint>(std::min<gint64>(tookMs, kMaxLargeAnswerPauseMs)),
        +[](gpointer self) -> gboolean {
            auto* s = static_cast<CEngineService*>(self);
            s->m_nLargeAnswerPause = 0;
            s->m_bLargeAnswerWriting = false;
            s->SendNextLargeAnswer();
            return G_SOURCE_REMOVE;
        },
        this);
}

void CEngineService::StopWorkers() {
    if (m_pFlushCancel)
        g_cancellable_cancel(m_pFlushCancel);
    if (m_nLargeAnswerPause) {
        g_source_remove(m_nLargeAnswerPause);
        m_nLargeAnswerPause = 0;
    }
    if (!m_workers.empty()) {
        {
            std::lock_guard lock(m_jobMutex);
            m_bStopWorkers = true;
        }
        m_jobReady.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
        m_workers.clear();
        ReturnDoneJobs();
    }
    // What was answered goes out; what was still queued is refused: the engine is going.
    while (!m_largeAnswers.Empty()) {
        CJob* job = m_largeAnswers.Pop();
        ReturnAnswer(job->pInvocation, true, job->pReply, job->strWhy);
        delete job;
    }
    while (!m_jobs.Empty()) {
        CJob* job = m_jobs.Pop();
        g_dbus_method_invocation_return_dbus_error(
            job->pInvocation, "org.freedesktop.DBus.Error.NoReply", "the engine is ending");
        g_variant_unref(job->pBytes);
        delete job->pReply;
        delete job;
    }
    if (m_nDoneSource) {
        g_source_remove(m_nDoneSource);
        m_nDoneSource = 0;
    }
    if (m_nDoneFd >= 0) {
        close(m_nDoneFd);
        m_nDoneFd = -1;
    }
    if (m_pFlushCancel) {
        g_object_unref(m_pFlushCancel);
        m_pFlushCancel = nullptr;
    }
}

// Sends the answer and hands the reply's buffer to the bus, or sends why the batch was
// refused; either way takes the reply and the invocation.
void CEngineService::ReturnAnswer(GDBusMethodInvocation* invocation, bool ok,
                                  std::vector<BYTE>* reply, const std::string& why) {
    if (!ok) {
        delete reply;
        g_dbus_method_invocation_return_dbus_error(
            invocation, "org.freedesktop.DBus.Error.InvalidArgs", why.c_str());
        return;
    }
    const BYTE* replyData = reply->data();
    const gsize replySize = reply->size();
    PWK_HANDOFF_RELEASE(reply);
    GVariant* answer = g_variant_new_from_data(
        G_VARIANT_TYPE_BYTESTRING, replyData, replySize, TRUE,
        +[](gpointer p) {
            PWK_HANDOFF_ACQUIRE(p);
            delete static_cast<std::vector<BYTE>*>(p);
        },
        reply);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ay)", answer));
}

void CEngineService::QueueNotice(int bits) {
    m_nPendingNotices |= bits;
    if (!m_nNoticeTimer)
        m_nNoticeTimer = g_timeout_add(
            kNoticeDelayMs,
            +[](gpointer self) -> gboolean {
                auto* s = static_cast<CEngineService*>(self);
                s->m_nNoticeTimer = 0;
                s->EmitNotices();
                return G_SOURCE_REMOVE;
            },
            this);
}

void CEngineService::EmitNotices() {
    const int bits = m_nPendingNotices;
    m_nPendingNotices = 0;
    if (bits & NOTICE_DAYDATA)
        EmitNotice(VEKMESSAGE_HAVENEWDAYDATA);
    if (bits & NOTICE_HISTDATA)
        EmitNotice(VEKMESSAGE_HAVENEWHISTDATA);
    if (bits & NOTICE_REGISTRY)
        EmitNotice(VEKMESSAGE_RELOADRGISTRY);
}

void CEngineService::EmitNotice(const char* name) {
    if (!m_bOwned)
        return;
    g_dbus_connection_emit_signal(m_pBus, nullptr, VEK_ENGINE_OBJECT_PATH, VEK_ENGINE_INTERFACE,
                                  VEK_ENGINE_NOTICE_SIGNAL, g_variant_new("(s)", name), nullptr);
}

void CEngineService::OnMethodCall(const gchar* sender, const gchar* method, GVariant* params,
                                  GDBusMethodInvocation* invocation) {
    NoteClient(sender);
    const std::string m = method;
    if (m == "CheckEngine") {
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(d)", m_options.dLiveness));
    } else if (m == "RegisterClient") {
        const gchar* client = nullptr;
        const gchar* text = nullptr;
        g_variant_get(params, "(&s&s)", &client, &text);
        if (!*client) {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(nsd)", 1, text, 0.0));
            return;
        }
        m_dRegistrations += 1;
        const std::string reply = "vekengine stand-in serving " + m_options.strDataDir;
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(nsd)", 0, reply.c_str(), m_dRegistrations));
    } else if (m == "RequestData") {
        GVariant* bytes = g_variant_get_child_value(params, 0);
        gsize size = 0;
        const auto* data = static_cast<const BYTE*>(g_variant_get_fixed_array(bytes, &size, 1));
        if (!m_workers.empty() &&
            CQuoteEngineCore::IsLargeBatch(data, size, kLargeBatchRows, kLargeBatchBytes)) {
            auto* job = new CJob;
            job->strClient = sender ? sender : "";
            job->pInvocation = invocation;
            job->pBytes = bytes;
            job->pData = data;
            job->cbData = size;
            {
                std::lock_guard lock(m_jobMutex);
                m_jobs.Push(job->strClient, job);
            }
            m_jobReady.notify_one();
            return;
        }
        // The answer is handed to the bus as it is, not copied once more. A few requests
        // may still ask for long texts: such an answer waits its turn like a large batch's.
        auto* job = new CJob;
        job->strClient = sender ? sender : "";
        job->pInvocation = invocation;
        job->bOk = m_core.AnswerPacked(data, size, *job->pReply, job->strWhy);
        g_variant_unref(bytes);
        if (job->bOk && job->pReply->size() > kLargeBatchBytes) {
            QueueLargeAnswer(job);
            return;
        }
        ReturnAnswer(invocation, job->bOk, job->pReply, job->strWhy);
        delete job;
    } else {
        g_dbus_method_invocation_return_dbus_error(
            invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

void CEngineService::NoteClient(const gchar* sender) {
    if (!m_options.bAutoExit || !sender)
        return;
    CancelExit();
    if (m_clients.count(sender))
        return;
    auto* client = new CClient{this, sender};
    m_clients[sender] = g_bus_watch_name_on_connection(
        m_pBus, sender, G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
        +[](GDBusConnection*, const gchar*, gpointer c) {
            auto* self = static_cast<CClient*>(c);
            self->pService->OnClientGone(self->strName);
        },
        client, +[](gpointer c) { delete static_cast<CClient*>(c); });
}

void CEngineService::OnClientGone(const std::string& name) {
    const auto it = m_clients.find(name);
    if (it == m_clients.end())
        return;
    g_bus_unwatch_name(it->second);
    m_clients.erase(it);
    if (m_clients.empty())
        ScheduleExit(kLastClientGraceMs);
}

void CEngineService::ScheduleExit(guint delayMs) {
    CancelExit();
    m_nExitTimer = g_timeout_add(
        delayMs,
        +[](gpointer self) -> gboolean {
            auto* s = static_cast<CEngineService*>(self);
            s->m_nExitTimer = 0;
            s->Quit(0);
            return G_SOURCE_REMOVE;
        },
        this);
}

void CEngineService::CancelExit() {
    if (m_nExitTimer) {
        g_source_remove(m_nExitTimer);
        m_nExitTimer = 0;
    }
}

void CEngineService::Quit(int code) {
    if (code)
        m_nExitCode = code;
    // Give the name up first, so no client finds an engine that is about to go. A name that
    // was never ours is not released: the bus would only answer that we do not own it.
    if (m_nOwnerId && m_bOwned) {
        g_bus_unown_name(m_nOwnerId);
        m_nOwnerId = 0;
        m_bOwned = false;
    }
    g_main_loop_quit(m_pLoop);
}

int CEngineService::Run() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GError* err = nullptr;
    m_pBus =
        address
            ? g_dbus_connection_new_for_address_sync(
                  address,
                  static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                  nullptr, nullptr, &err)
            : nullptr;
    g_free(address);
    if (!m_pBus) {
        Warn(std::string("no session bus: ") + (err ? err->message : "address unknown"));
        if (err)
            g_error_free(err);
        return 1;
    }
    m_pLoop = g_main_loop_new(nullptr, FALSE);
    const gulong closedHandler = g_signal_connect(
        m_pBus, "closed", G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer self) {
            static_cast<CEngineService*>(self)->Quit(0);
        }),
        this);

    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {HandleMethodCall, nullptr, nullptr, {}};
    const guint objectId = g_dbus_connection_register_object(
        m_pBus, VEK_ENGINE_OBJECT_PATH, node->interfaces[0], &vtable, this, nullptr, nullptr);

    m_nOwnerId = g_bus_own_name_on_connection(
        m_pBus, VEK_ENGINE_BUS_NAME, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
        +[](GDBusConnection*, const gchar*, gpointer self) {
            static_cast<CEngineService*>(self)->m_bOwned = true;
        },
        +[](GDBusConnection*, const gchar*, gpointer self) {
            auto* s = static_cast<CEngineService*>(self);
            const bool wasOwned = s->m_bOwned;
            s->m_bOwned = false;
            if (!wasOwned)
                Warn(std::string("another engine already serves ") + VEK_ENGINE_BUS_NAME);
            s->Quit(wasOwned ? 0 : 2);
        },
        this, nullptr);

    if (!g_file_test(m_options.strDataDir.c_str(), G_FILE_TEST_IS_DIR))
        Warn("data folder " + m_options.strDataDir + " does not exist; no data to serve");
    m_watches.Start();

    guint simulateTimer = 0;
    if (m_options.dSimulateSeconds > 0)
        simulateTimer = g_timeout_add(
            static_cast<guint>(m_options.dSimulateSeconds * 1000.0),
            +[](gpointer self) -> gboolean {
                auto* s = static_cast<CEngineService*>(self);
                if (s->m_core.SimulateStep(s->m_rng, EngineNow()))
                    s->EmitNotice(VEKMESSAGE_HAVENEWDAYDATA);
                return G_SOURCE_CONTINUE;
            },
            this);

    auto quitOnSignal = +[](gpointer self) -> gboolean {
        static_cast<CEngineService*>(self)->Quit(0);
        return G_SOURCE_CONTINUE;
    };
    const guint signalIds[] = {g_unix_signal_add(SIGTERM, quitOnSignal, this),
                               g_unix_signal_add(SIGINT, quitOnSignal, this),
                               g_unix_signal_add(SIGHUP, quitOnSignal, this)};
    if (m_options.bAutoExit)
        ScheduleExit(kNoClientTimeoutMs);
    StartWorkers();

    g_main_loop_run(m_pLoop);

    StopWorkers();

    for (guint id : signalIds)
        g_source_remove(id);
    if (simulateTimer)
        g_source_remove(simulateTimer);
    CancelExit();
    if (m_nNoticeTimer)
        g_source_remove(m_nNoticeTimer);
    for (auto& [name, id] : m_clients)
        g_bus_unwatch_name(id);
    m_clients.clear();
    if (m_nOwnerId && m_bOwned)
        g_bus_unown_name(m_nOwnerId);
    m_nOwnerId = 0;
    g_signal_handler_disconnect(m_pBus, closedHandler);
    g_dbus_connection_unregister_object(m_pBus, objectId);
    g_dbus_node_info_unref(node);
    g_dbus_connection_close_sync(m_pBus, nullptr, nullptr);
    g_object_unref(m_pBus);
    g_main_loop_unref(m_pLoop);
    return m_nExitCode;
}

} // namespace

int RunEngineService(const CEngineOptions& options) {
    CEngineService service(options);
    return service.Run();
}

std::string EngineRegistryHivePath() {
    return RegistryHivePath();
}
