/*
 * Implements the client end of the engine transport over a private session-bus connection. Find
 * and Create bind a connection to the unique name that owns the engine's bus name. Create may
 * first spawn the engine, reap it on a detached thread and poll for the name until a deadline.
 * Every engine call goes through CallEngine, to that unique name with auto-start off. CallEngine
 * checks the reply's type and maps GError failures to the status codes and error info of a
 * dispatch call. A CEngineStartedProcess shares the reaper's exited flag, so End can wait for the
 * process to die.
 */
#include "platform/engine/EngineConnection.h"

#include "platform/engine/EngineBus.h"
#include "platform/engine/wire/BatchCodec.h"
#include "platform/engine/wire/EngineNames.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// This bounds each query to the bus daemon itself (name owner, process id). It is separate from
// the per-connection engine call timeout.
constexpr int kBusQueryTimeoutMs = 2000;

// Fills the error info only when one was given and always passes hr through, so callers can return
// Report(...) directly.
HRESULT Report(CEngineErrorInfo* pError, HRESULT hr, std::string strSource,
               std::string strDescription) {
    if (pError) {
        pError->m_scode = hr;
        pError->m_strSource = std::move(strSource);
        pError->m_strDescription = std::move(strDescription);
    }
    return hr;
}

// Turns a failed call into the status code and error info a dispatch call would give.
HRESULT ReportGError(CEngineErrorInfo* pError, GError* err) {
    // E_FAIL stays for local errors other than a timeout or a closed connection.
    HRESULT hr = E_FAIL;
    std::string source;
    if (g_dbus_error_is_remote_error(err)) {
        gchar* name = g_dbus_error_get_remote_error(err);
        source = name ? name : "";
        g_free(name);
        // Stripping leaves only the peer's own message in err->message, so the description does
        // not repeat the error name already kept in source.
        g_dbus_error_strip_remote_error(err);
        // Errors the bus itself gives for a vanished peer mean the engine has gone.
        if (source == "org.freedesktop.DBus.Error.ServiceUnknown" ||
            source == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
            source == "org.freedesktop.DBus.Error.NoReply" ||
            source == "org.freedesktop.DBus.Error.Disconnected")
            hr = RPC_E_DISCONNECTED;
        else
            hr = DISP_E_EXCEPTION;
    } else if (g_error_matches(err, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        hr = RPC_E_TIMEOUT;
    } else if (g_error_matches(err, G_IO_ERROR, G_IO_ERROR_CLOSED)) {
        hr = RPC_E_DISCONNECTED;
    }
    hr = Report(pError, hr, std::move(source), err->message ? err->message : "");
    // Takes ownership of err: it is freed here, so callers must not use it afterwards.
    g_error_free(err);
    return hr;
}

std::string ExecutableDir() {
    // When the link cannot be read the result is empty, and FromEnvironment then checks
    // "/vekengine".
    gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
    if (!exe)
        return {};
    gchar* dir = g_path_get_dirname(exe);
    std::string result = dir;
    g_free(dir);
    g_free(exe);
    return result;
}

bool IsExecutableFile(const std::string& path) {
    // Directories usually carry the execute bit, so they are excluded explicitly.
    return g_file_test(path.c_str(), G_FILE_TEST_IS_EXECUTABLE) &&
           !g_file_test(path.c_str(), G_FILE_TEST_IS_DIR);
}

// An absolute or relative path as it is; a bare name through PATH. "" when nothing runs.
std::string ResolveProgram(const std::string& program) {
    if (program.empty())
        return {};
    // Any slash makes it a path, checked as it stands and relative to the current directory (e.g.
    // "bin/vekengine"); PATH is not searched then.
    if (program.find('/') != std::string::npos)
        return IsExecutableFile(program) ? program : std::string();
    gchar* found = g_find_program_in_path(program.c_str());
    std::string result = found ? found : "";
    g_free(found);
    return result;
}

// The engine gets a session of its own, as a server started by the system would: a Ctrl-C
// meant for the application's terminal does not reach it.
void DetachChild(gpointer) {
    // Runs in the child between fork and exec. setsid makes the child leader of a new session with
    // no controlling terminal.
    setsid();
}

// The started engine is our child: reap it when it ends so no zombie stays behind, and say
// that it has ended so a wait for its bus name can give up early.
std::shared_ptr<std::atomic<bool>> ReapInBackground(GPid pid) {
    // The flag is shared with the reaper thread and any CEngineStartedProcess, so it outlives
    // whichever of them ends first.
    auto exited = std::make_shared<std::atomic<bool>>(false);
    std::thread([pid, exited] {
        int status = 0;
        pid_t r;
        do {
            // A waitpid failure other than EINTR leaves the flag false, so waits on it run to
            // their deadlines.
            r = waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        if (r == pid)
            exited->store(true);
    }).detach();
    return exited;
}

} // namespace

GDBusConnection* OpenEngineSessionBus() {
    // Only the session bus address is taken from GLib; a connection of its own is opened on it
    // instead of the process-wide shared one.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address)
        return nullptr;
    // MESSAGE_BUS_CONNECTION makes the new connection register with the bus and get a unique name,
    // which calls to the bus daemon and the engine need.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    return bus;
}

bool GetEngineNameOwner(GDBusConnection* pBus, std::string& strOwner) {
    // Any failure (no owner, timeout, no reply) just gives false; the error is not kept.
    GVariant* reply = g_dbus_connection_call_sync(
        pBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetNameOwner", g_variant_new("(s)", VEK_ENGINE_BUS_NAME), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, kBusQueryTimeoutMs, nullptr, nullptr);
    if (!reply)
        return false;
    const gchar* owner = nullptr;
    // "&s" borrows the string from the reply, so it is copied into strOwner before the reply is
    // released.
    g_variant_get(reply, "(&s)", &owner);
    strOwner = owner;
    g_variant_unref(reply);
    return true;
}

std::string CEngineErrorInfo::GetMessageText() const {
    // E.g. an empty description with source "X.Err" gives "X.Err - unknown error".
    const std::string description =
        m_strDescription.empty() ? std::string("unknown error") : m_strDescription;
    return m_strSource.empty() ? description : m_strSource + " - " + description;
}

CEngineLaunch CEngineLaunch::FromEnvironment() {
    CEngineLaunch launch;
    const char* program = std::getenv("VEK_ENGINE");
    if (program && *program) {
        launch.m_strProgram = program;
    } else {
        const std::string beside = ExecutableDir() + "/vekengine";
        launch.m_strProgram = IsExecutableFile(beside) ? beside : std::string("vekengine");
    }
    const char* args = std::getenv("VEK_ENGINE_ARGS");
    gint argc = 0;
    gchar** argv = nullptr;
    // A value that fails to parse, such as one with an unclosed quote, adds no arguments at all.
    if (args && *args && g_shell_parse_argv(args, &argc, &argv, nullptr)) {
        for (gint i = 0; i < argc; ++i)
            launch.m_args.emplace_back(argv[i]);
        g_strfreev(argv);
    }
    return launch;
}

CEngineConnection::CEngineConnection(GDBusConnection* pBus, std::string strOwner)
    : m_pBus(pBus), m_strOwner(std::move(strOwner)) {}

CEngineConnection::~CEngineConnection() {
    // Closing tells the bus at once that this client has gone.
    g_dbus_connection_close_sync(m_pBus, nullptr, nullptr);
    // Dropping the last reference after closing releases the private connection this object owns.
    g_object_unref(m_pBus);
}

HRESULT CEngineConnection::Find(std::unique_ptr<CEngineConnection>& pConnection) {
    // The output is cleared first, so a failure never leaves an older connection in place.
    pConnection.reset();
    GDBusConnection* bus = OpenEngineSessionBus();
    if (!bus)
        return MK_E_UNAVAILABLE;
    std::string owner;
    if (!GetEngineNameOwner(bus, owner)) {
        // Closed before the unref so the bus learns at once that this client has gone, as in the
        // destructor.
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        return MK_E_UNAVAILABLE;
    }
    pConnection.reset(new CEngineConnection(bus, std::move(owner)));
    return S_OK;
}

void CEngineStartedProcess::End(int nGraceMs) {
    // Polls the reaper's flag every 10 ms; true when the process has been reaped by the deadline.
    const auto waitExit = [this](int ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!m_pExited->load() && std::chrono::steady_clock::now() < deadline)
            g_usleep(10 * 1000);
        return m_pExited->load();
    };
    // Once reaped, the pid may already belong to another process, so no signal is sent.
    if (m_pExited->load())
        return;
    kill(m_nPid, SIGTERM);
    if (waitExit(nGraceMs))
        return;
    // One that ignores SIGTERM must not stay behind.
    kill(m_nPid, SIGKILL);
    // This second wait bounds the whole call to about twice nGraceMs, even when the reaper never
    // reports an end.
    waitExit(nGraceMs);
}

HRESULT CEngineConnection::Create(std::unique_ptr<CEngineConnection>& pConnection,
                                  std::unique_ptr<CEngineStartedProcess>* ppUnnamed) {
    return Create(pConnection, CEngineLaunch::FromEnvironment(), ppUnnamed);
}

HRESULT CEngineConnection::Create(std::unique_ptr<CEngineConnection>& pConnection,
                                  const CEngineLaunch& launch,
                                  std::unique_ptr<CEngineStartedProcess>* ppUnnamed) {
    pConnection.reset();
    if (ppUnnamed)
        ppUnnamed->reset();
    const std::string program = ResolveProgram(launch.m_strProgram);
    if (program.empty())
        return REGDB_E_CLASSNOTREG;
    GDBusConnection* bus = OpenEngineSessionBus();
    if (!bus)
        return CO_E_SERVER_EXEC_FAILURE;
    // Closes and releases the private bus on each failure after it has been opened.
    auto fail = [bus] {
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        return CO_E_SERVER_EXEC_FAILURE;
    };

    std::string owner;
    // An engine that already owns the name is used as it is, and nothing is started.
    if (GetEngineNameOwner(bus, owner)) {
        pConnection.reset(new CEngineConnection(bus, std::move(owner)));
        return S_OK;
    }

    // argv[0] is the resolved path and "--auto-exit" always comes before the launch's own
    // arguments.
    std::vector<std::string> args{program, "--auto-exit"};
    args.insert(args.end(), launch.m_args.begin(), launch.m_args.end());
    std::vector<gchar*> argv;
    // argv points into the strings of args, so args must outlive the spawn call.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    GPid pid = 0;
    // DO_NOT_REAP_CHILD leaves reaping to the caller, here the waitpid thread started next.
    if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, DetachChild,
                       nullptr, &pid, nullptr))
        return fail();
    auto exited = ReapInBackground(pid);

    // A negative start timeout counts as zero: the name is checked once, then the process is
    // handed back or ended.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(std::max(0, launch.m_nStartTimeoutMs));
    // Polls every 10 ms. Each query may take up to kBusQueryTimeoutMs, so the wait can overrun the
    // deadline by about one query.
    for (;;) {
        if (GetEngineNameOwner(bus, owner))
            break;
        if (exited->load()) {
            // It may have left because another engine took the name first.
            if (GetEngineNameOwner(bus, owner))
                break;
            return fail();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // The process still runs without the name. It goes to the caller when asked for;
            // otherwise it is ended here with SIGTERM, then SIGKILL.
            auto unnamed = std::make_unique<CEngineStartedProcess>(pid, exited);
            if (ppUnnamed)
                *ppUnnamed = std::move(unnamed);
            else
                unnamed->End();
            return fail();
        }
        g_usleep(10 * 1000);
    }
    // Bound to this unique owner name: a later instance taking the engine's bus name is never
    // reached through this connection.
    pConnection.reset(new CEngineConnection(bus, std::move(owner)));
    return S_OK;
}

DWORD CEngineConnection::GetEngineProcessId() const {
    // Asks the bus daemon, not the engine, for the process id behind the bound unique name. Any
    // failure, such as the owner having gone, gives 0.
    GVariant* reply = g_dbus_connection_call_sync(
        m_pBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", g_variant_new("(s)", m_strOwner.c_str()),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kBusQueryTimeoutMs, nullptr, nullptr);
    if (!reply)
        return 0;
    guint32 pid = 0;
    g_variant_get(reply, "(u)", &pid);
    g_variant_unref(reply);
    return pid;
}

namespace {

// One method call on the bound engine instance; nullptr (and the error reported) on failure
// or on a reply of another type than expected.
GVariant* CallEngine(GDBusConnection* pBus, const std::string& strOwner, int nTimeoutMs,
                     const char* pszMethod, GVariant* pParams, const char* pszReplyType,
                     CEngineErrorInfo* pError, HRESULT& hr) {
    GError* err = nullptr;
    // Addressed to the unique name with NO_AUTO_START, so a vanished engine yields an error
    // instead of the bus starting a new one. No reply type is passed, so a mismatch is caught and
    // described below.
    GVariant* reply = g_dbus_connection_call_sync(
        pBus, strOwner.c_str(), VEK_ENGINE_OBJECT_PATH, VEK_ENGINE_INTERFACE, pszMethod, pParams,
        nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, nTimeoutMs, nullptr, &err);
    if (!reply) {
        hr = ReportGError(pError, err);
        return nullptr;
    }
    if (!g_variant_is_of_type(reply, G_VARIANT_TYPE(pszReplyType))) {
        // E.g. "the engine answered CheckEngine with type (s), not (d)".
        hr = Report(pError, RPC_E_INVALID_DATA, "",
                    std::string("the engine answered ") + pszMethod + " with type " +
                        g_variant_get_type_string(reply) + ", not " + pszReplyType);
        g_variant_unref(reply);
        return nullptr;
    }
    // Success also resets a given error info, so nothing from an earlier failed call remains in
    // it.
    hr = Report(pError, S_OK, "", "");
    return reply;
}

} // namespace

HRESULT CEngineConnection::CheckEngine(double& dAlive, CEngineErrorInfo* pError) {
    HRESULT hr = S_OK;
    GVariant* reply =
        CallEngine(m_pBus, m_strOwner, m_nCallTimeoutMs, "CheckEngine", nullptr, "(d)", pError, hr);
    if (!reply)
        return hr;
    g_variant_get(reply, "(d)", &dAlive);
    g_variant_unref(reply);
    return S_OK;
}

HRESULT CEngineConnection::RegisterClient(const std::string& strClient, std::string& strText,
                                          double& dValue, SHORT& nResult,
                                          CEngineErrorInfo* pError) {
    HRESULT hr = S_OK;
    // D-Bus strings must be valid UTF-8 without NULs; what is not cannot be sent.
    if (!g_utf8_validate(strClient.data(), static_cast<gssize>(strClient.size()), nullptr) ||
        !g_utf8_validate(strText.data(), static_cast<gssize>(strText.size()), nullptr))
        return Report(pError, E_INVALIDARG, "", "client name or text is not valid UTF-8");
    GVariant* reply =
        CallEngine(m_pBus, m_strOwner, m_nCallTimeoutMs, "RegisterClient",
                   g_variant_new("(ss)", strClient.c_str(), strText.c_str()), "(nsd)", pError, hr);
    if (!reply)
        return hr;
    gint16 result = 0;
    const gchar* text = nullptr;
    double value = 0.0;
    // "&s" borrows the text from the reply, so it is copied into strText before the unref.
    g_variant_get(reply, "(n&sd)", &result, &text, &value);
    nResult = result;
    strText = text;
    dValue = value;
    g_variant_unref(reply);
    return S_OK;
}

HRESULT CEngineConnection::RequestData(SAFEARRAY** ppsaBatch, CEngineErrorInfo* pError) {
    if (!ppsaBatch)
        return Report(pError, E_INVALIDARG, "", "no batch");
    std::vector<BYTE> packed;
    // PackBatch's own status code is not passed on; any packing failure reports E_INVALIDARG.
    if (FAILED(PackBatch(*ppsaBatch, packed)))
        return Report(pError, E_INVALIDARG, "", "the batch cannot be packed");
    HRESULT hr = S_OK;
    // The packed bytes are sent as a single byte array with element size 1.
    GVariant* reply = CallEngine(
        m_pBus, m_strOwner, m_nCallTimeoutMs, "RequestData",
        g_variant_new("(@ay)", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, packed.data(),
                                                         packed.size(), 1)),
        "(ay)", pError, hr);
    if (!reply)
        return hr;
    GVariant* bytes = g_variant_get_child_value(reply, 0);
    gsize size = 0;
    // data borrows from bytes, so UnpackBatch must finish before bytes is released.
    const auto* data = static_cast<const BYTE*>(g_variant_get_fixed_array(bytes, &size, 1));
    std::string why;
    SAFEARRAY* answered = UnpackBatch(data, size, &why);
    g_variant_unref(bytes);
    g_variant_unref(reply);
    if (!answered)
        return Report(pError, RPC_E_INVALID_DATA, "", "malformed answer from the engine: " + why);
    // The old batch is destroyed only after the answer has unpacked, so a malformed reply leaves
    // *ppsaBatch as it was.
    SafeArrayDestroy(*ppsaBatch);
    *ppsaBatch = answered;
    return S_OK;
}
