#include "platform/engine/EngineNoticeSubscriber.h"

#include "platform/engine/EngineBus.h"
#include "platform/engine/wire/EngineNames.h"

#include <atomic>
#include <mutex>

struct CEngineNoticeSubscriber::CState {
    GDBusConnection* pBus = nullptr;
    GMainContext* pContext = nullptr;

    // Recursive: the callback may unsubscribe. Held while the callback runs, so that
    // Unsubscribe on another thread waits for a running callback to finish.
    std::recursive_mutex mutex;
    bool bActive = false;
    NoticeCallback callback;
    guint nSignalId = 0;
    guint nWatchId = 0;
    std::string strOwner; // the engine's unique name while it owns the bus name
    std::atomic<bool> bReady{false};

    ~CState() {
        if (pBus)
            g_object_unref(pBus);
        if (pContext)
            g_main_context_unref(pContext);
    }
};

namespace {

using CState = CEngineNoticeSubscriber::CState;

// GLib callbacks hold the state through a heap copy of the shared pointer, released by
// their destroy notify: the state outlives every callback GLib may still have queued.
gpointer Hold(const std::shared_ptr<CState>& state) {
    return new std::shared_ptr<CState>(state);
}
void Release(gpointer p) {
    delete static_cast<std::shared_ptr<CState>*>(p);
}
CState& StateOf(gpointer p) {
    return **static_cast<std::shared_ptr<CState>*>(p);
}

void OnOwnerAppeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer user) {
    CState& s = StateOf(user);
    std::lock_guard lock(s.mutex);
    s.strOwner = owner;
    s.bReady = s.bActive;
}

void OnOwnerVanished(GDBusConnection*, const gchar*, gpointer user) {
    CState& s = StateOf(user);
    std::lock_guard lock(s.mutex);
    s.strOwner.clear();
    s.bReady = false;
}

void OnNotice(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
              GVariant* params, gpointer user) {
    CState& s = StateOf(user);
    if (!sender || !g_variant_is_of_type(params, G_VARIANT_TYPE("(s)")))
        return;
    const gchar* name = nullptr;
    g_variant_get(params, "(&s)", &name);
    const int code = EngineMessageCodeFromName(name);
    if (code < 0)
        return;
    std::lock_guard lock(s.mutex);
    if (!s.bActive || s.strOwner.empty() || s.strOwner != sender)
        return;
    // A copy: the callback may unsubscribe, which clears the stored one.
    const CEngineNoticeSubscriber::NoticeCallback callback = s.callback;
    if (callback)
        callback(code, name);
}

// Runs in the target context: subscriptions deliver to the thread-default context of the
// code that makes them, so that context is pushed around them.
gboolean SubscribeInContext(gpointer user) {
    CState& s = StateOf(user);
    std::lock_guard lock(s.mutex);
    if (!s.bActive)
        return G_SOURCE_REMOVE;
    g_main_context_push_thread_default(s.pContext);
    const auto state = *static_cast<std::shared_ptr<CState>*>(user);
    s.nSignalId = g_dbus_connection_signal_subscribe(
        s.pBus, VEK_ENGINE_BUS_NAME, VEK_ENGINE_INTERFACE, VEK_ENGINE_NOTICE_SIGNAL,
        VEK_ENGINE_OBJECT_PATH, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnNotice, Hold(state), Release);
    s.nWatchId =
        g_bus_watch_name_on_connection(s.pBus, VEK_ENGINE_BUS_NAME, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                       OnOwnerAppeared, OnOwnerVanished, Hold(state), Release);
    g_main_context_pop_thread_default(s.pContext);
    return G_SOURCE_REMOVE;
}

} // namespace

CEngineNoticeSubscriber::CEngineNoticeSubscriber() = default;

CEngineNoticeSubscriber::~CEngineNoticeSubscriber() {
    Unsubscribe();
}

HRESULT CEngineNoticeSubscriber::Subscribe(GMainContext* pContext, NoticeCallback callback) {
    Unsubscribe();
    GDBusConnection* bus = OpenEngineSessionBus();
    if (!bus)
        return E_FAIL;
    auto state = std::make_shared<CState>();
    state->pBus = bus;
    state->pContext = g_main_context_ref(pContext ? pContext : g_main_context_default());
    state->bActive = true;
    state->callback = std::move(callback);
    m_pState = state;
    g_main_context_invoke_full(state->pContext, G_PRIORITY_DEFAULT, SubscribeInContext, Hold(state),
                               Release);
    return S_OK;
}

void CEngineNoticeSubscriber::Unsubscribe() {
    std::shared_ptr<CState> state = std::move(m_pState);
    if (!state)
        return;
    guint signalId = 0, watchId = 0;
    NoticeCallback dropped;
    {
        std::lock_guard lock(state->mutex);
        state->bActive = false;
        state->bReady = false;
        dropped = std::move(state->callback);
        state->callback = nullptr;
        signalId = state->nSignalId;
        watchId = state->nWatchId;
        state->nSignalId = state->nWatchId = 0;
    }
    if (signalId)
        g_dbus_connection_signal_unsubscribe(state->pBus, signalId);
    if (watchId)
        g_bus_unwatch_name(watchId);
    g_dbus_connection_close(state->pBus, nullptr, nullptr, nullptr);
}

bool CEngineNoticeSubscriber::IsReady() const {
    return m_pState && m_pState->bReady.load();
}
