// The engine transport over a real session bus: the stand-in engine started through the
// Create path, and a fake engine in this process for the replies a real one never gives.
// Every test leaves the bus without an engine.
#include "platform/engine/EngineBus.h"
#include "platform/engine/EngineConnection.h"
#include "platform/engine/EngineNoticeSubscriber.h"
#include "platform/engine/GlibTsanSuppressions.h"
#include "platform/engine/wire/BatchCodec.h"
#include "platform/engine/wire/EngineNames.h"

#include "support/ChildProcess.h"
#include "support/GlibTestSupport.h"
#include "support/TestBatch.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

using testsupport::CTestBatch;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

bool HaveSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address;
}

using testsupport::GlibLoop;
using testsupport::NoLoop;
using testsupport::WaitFor;

// Lets a context run what is queued (destroy notifies after an unsubscribe): a wait for
// nothing, for a fifth of a second.
void Drain(GMainContext* context) {
    // The predicate is never true, so this always runs the full 200 ms and dispatches whatever is
    // queued on the context in that time.
    WaitFor(
        GlibLoop{context}, [] { return false; }, 200);
}

// Opens a connection of its own for each check and closes it afterwards, so that no shared
// connection outlives a test. Also gives false when the bus cannot be opened.
bool EngineNameOwned() {
    GDBusConnection* bus = OpenEngineSessionBus();
    if (!bus)
        return false;
    std::string owner;
    const bool owned = GetEngineNameOwner(bus, owner);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return owned;
}

// Signal 0 sends nothing and only checks whether the process exists. ESRCH means there is no such
// process; any other failure counts as not gone.
bool ProcessGone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// Ends an engine process and waits until it and its bus name are gone.
void StopEngine(pid_t pid) {
    // A pid of 0 or less is ignored. SIGTERM gets 5 s before SIGKILL gets another 5 s. The bus
    // name is then awaited on its own, because the next SetUp asserts that no engine owns it.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (!WaitFor(
            NoLoop{}, [&] { return ProcessGone(pid); }, 5000)) {
        kill(pid, SIGKILL);
        WaitFor(
            NoLoop{}, [&] { return ProcessGone(pid); }, 5000);
    }
    WaitFor(
        NoLoop{}, [] { return !EngineNameOwned(); }, 5000);
}

// Notices as the callback saw them, with the thread it ran on.
struct CNoticeLog {
    // Guards both vectors, which grow together: entry i of threads is the thread that logged entry
    // i of notices.
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> notices;
    std::vector<std::thread::id> threads;

    // The callback captures this, so the log must outlive every delivery, through the unsubscribe
    // and the drain that follows it.
    CEngineNoticeSubscriber::NoticeCallback Callback() {
        return [this](int code, const std::string& name) {
            std::lock_guard lock(mutex);
            notices.emplace_back(code, name);
            threads.push_back(std::this_thread::get_id());
        };
    }
    // Locks, because the callback may run on another thread while the test polls.
    size_t Count() {
        std::lock_guard lock(mutex);
        return notices.size();
    }
    bool Has(int code) {
        std::lock_guard lock(mutex);
        for (auto& n : notices)
            if (n.first == code)
                return true;
        return false;
    }
};

// A history of 1,000 sessions from 2019, so that each large batch over it takes a while.
void WriteLongHistory(const fs::path& path) {
    std::ofstream csv(path);
    csv << "Date,Open,High,Low,Close,Volume\n";
    GDate* day = g_date_new_dmy(1, G_DATE_JANUARY, 2019);
    // g_date_add_days runs after each row, so the first row is the first day. The /10 and %10
    // pairs pad month and day to two digits, e.g. month 3, day 7 gives -03-07. The close price
    // cycles through 10 to 16.
    for (int i = 0; i < 1000; ++i, g_date_add_days(day, 1))
        csv << g_date_get_year(day) << '-' << int(g_date_get_month(day)) / 10
            << int(g_date_get_month(day)) % 10 << '-' << g_date_get_day(day) / 10
            << g_date_get_day(day) % 10 << ",10,12,9," << 10 + i % 7 << ",1000\n";
    g_date_free(day);
}

// ---------------------------------------------------------------------------------------
// The real stand-in engine, started as the application starts it.

class EngineBusTest : public testing::Test {
protected:
    // Each test runs on a copy of the test data in a temporary directory, with its own hive path,
    // so file changes made by the tests and by the engine stay in the copy. VEK_ENGINE names the
    // program that Create starts, and its arguments come from SetArgs.
    void SetUp() override {
        if (!HaveSessionBus())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        // Fails instead of sharing: a leftover engine would answer in place of the one started
        // here.
        ASSERT_FALSE(EngineNameOwned()) << "an engine already runs on this bus";
        ASSERT_TRUE(m_tmp.Made());
        fs::copy(ENGINE_TEST_DATA, m_dir / "data", fs::copy_options::recursive);
        fs::create_directories(m_dir / "config");
        m_hive = m_dir / "config" / "registry.reg";
        setenv("VEK_ENGINE", PWK_ENGINE_PROGRAM, 1);
        SetArgs("");
    }

    // Drops the connection before stopping the engines, then clears the variables so that later
    // suites, FakeEngineTest among them, do not start this engine.
    void TearDown() override {
        m_connection.reset();
        for (pid_t pid : m_pids)
            StopEngine(pid);
        unsetenv("VEK_ENGINE");
        unsetenv("VEK_ENGINE_ARGS");
        EXPECT_FALSE(EngineNameOwned()) << "the test left an engine running";
    }

    // The paths are shell-quoted, so a directory with spaces stays one argument. extra goes in
    // unquoted, so a test can pass several options. It must be called before Start to take effect,
    // and each call replaces the previous arguments.
    void SetArgs(const std::string& extra) {
        gchar* data = g_shell_quote((m_dir / "data").c_str());
        gchar* hive = g_shell_quote(m_hive.c_str());
        const std::string args =
            std::string("--data ") + data + " --registry-hive " + hive + " " + extra;
        g_free(data);
        g_free(hive);
        setenv("VEK_ENGINE_ARGS", args.c_str(), 1);
    }

    // Create, keeping the engine's process id for the clean-up. A busy machine may take long
    // to start the engine: the test waits generously for its bus name.
    HRESULT Start() {
        // Launch settings come from VEK_ENGINE and VEK_ENGINE_ARGS as set in SetUp and SetArgs.
        CEngineLaunch launch = CEngineLaunch::FromEnvironment();
        launch.m_nStartTimeoutMs = 60000;
        const HRESULT hr = CEngineConnection::Create(m_connection, launch);
        if (SUCCEEDED(hr)) {
            // The pid is recorded only when Create succeeds, and TearDown stops each one it
            // recorded.
            const pid_t pid = static_cast<pid_t>(m_connection->GetEngineProcessId());
            EXPECT_GT(pid, 0);
            m_pids.push_back(pid);
        }
        return hr;
    }

    // Writes beside the target and renames over it, so a watcher never sees a half-written file,
    // only the old one or the whole new one.
    void Write(const fs::path& target, const std::string& text) {
        const fs::path temp = target.string() + ".tmp";
        std::ofstream(temp) << text;
        fs::rename(temp, target);
    }

    testsupport::TempDir m_tmp{"engine-bus"};
    // Initialised from m_tmp, which is declared just above it, so these two declarations must stay
    // in this order.
    fs::path m_dir = m_tmp.Path();
    fs::path m_hive;
    std::unique_ptr<CEngineConnection> m_connection;
    std::vector<pid_t> m_pids;
};

TEST_F(EngineBusTest, CreateStartsTheEngineAndFindReachesIt) {
    std::unique_ptr<CEngineConnection> found;
    // Find only looks for a running engine: before Start it reports MK_E_UNAVAILABLE and leaves
    // the pointer null.
    EXPECT_EQ(CEngineConnection::Find(found), MK_E_UNAVAILABLE);
    EXPECT_EQ(found, nullptr);

    ASSERT_EQ(Start(), S_OK);
    ASSERT_EQ(CEngineConnection::Find(found), S_OK);
    EXPECT_EQ(found->GetEngineBusName(), m_connection->GetEngineBusName());
    // On D-Bus, unique connection names start with ':'. Binding to that name ties the connection
    // to this engine process, not to whoever owns the well-known name later.
    EXPECT_EQ(found->GetEngineBusName().rfind(':', 0), 0u) << "bound to the unique name";

    double alive = 0;
    ASSERT_EQ(m_connection->CheckEngine(alive), S_OK);
    EXPECT_EQ(alive, 1.0);

    std::string text = "in";
    double value = 0;
    SHORT result = -1;
    // The call goes through the connection that Find returned, so both connections reach the same
    // engine. The out values show that the engine answered: the text was replaced and value is
    // above zero.
    ASSERT_EQ(found->RegisterClient("vekpallwick", text, value, result), S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_NE(text, "in");
    EXPECT_GT(value, 0);

    // A second Create uses the running engine instead of starting another.
    std::unique_ptr<CEngineConnection> again;
    ASSERT_EQ(CEngineConnection::Create(again), S_OK);
    EXPECT_EQ(again->GetEngineBusName(), m_connection->GetEngineBusName());
}

TEST_F(EngineBusTest, LiveAndHistoricBatchesComeBackAnswered) {
    ASSERT_EQ(Start(), S_OK);
    CTestBatch live(2, "TEST", "YAHOO", 101);
    live.AddFullQuoteSet();
    SAFEARRAY* before = live.Array();
    CEngineErrorInfo error;
    // The batch is passed by address because RequestData may put a different array in its place.
    ASSERT_EQ(m_connection->RequestData(&live.Array(), &error), S_OK) << error.GetMessageText();
    EXPECT_NE(live.Array(), before) << "the answer is a new array in the old one's place";
    EXPECT_EQ(live.Rows(), 101u);
    EXPECT_EQ(live.Number(100), 11.70);
    EXPECT_EQ(live.Text(112), "Test Co, Sample");
    EXPECT_EQ(live.Cell(3, 0).vt, VT_I2);

    CTestBatch hist(3, "TEST", "MSN", 23);
    hist.Add(300, -1);
    const int purchase = 45293;
    for (int id : {321, 322, 334, 335, 336, 337, 338, 339, 344, 345, 346, 347})
        hist.Add(id, purchase, 0);
    ASSERT_EQ(m_connection->RequestData(&hist.Array()), S_OK);
    EXPECT_EQ(hist.AnsweredCount(), 13);
    EXPECT_EQ(hist.Number(300, -1), 20.00);
    EXPECT_EQ(hist.Number(321, purchase, 0), 20.00);

    // An unknown symbol is not an error: the call succeeds and the batch comes back with its 101
    // rows, none of them answered.
    CTestBatch unknown(2, "NOSUCH", "", 101);
    unknown.AddFullQuoteSet();
    ASSERT_EQ(m_connection->RequestData(&unknown.Array()), S_OK);
    EXPECT_EQ(unknown.AnsweredCount(), 0);
    EXPECT_EQ(unknown.Rows(), 101u);
}

TEST_F(EngineBusTest, EngineRefusesMalformedBatchesWithInvalidArgs) {
    ASSERT_EQ(Start(), S_OK);
    GDBusConnection* bus = OpenEngineSessionBus();
    ASSERT_NE(bus, nullptr);
    // A valid header for one row of six cells, followed by a single cell byte, so the cells end
    // far short of the header's count.
    const BYTE garbage[] = {'V', 'K', 'B', '1', 1, 0, 0, 0, 6, 0, 0, 0, 9};
    GError* err = nullptr;
    // A raw call that bypasses CEngineConnection, so the test can read the remote error name the
    // engine sends back.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, VEK_ENGINE_BUS_NAME, VEK_ENGINE_OBJECT_PATH, VEK_ENGINE_INTERFACE, "RequestData",
        g_variant_new("(@ay)",
                      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, garbage, sizeof garbage, 1)),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &err);
    EXPECT_EQ(reply, nullptr);
    ASSERT_NE(err, nullptr);
    gchar* name = g_dbus_error_get_remote_error(err);
    EXPECT_STREQ(name, "org.freedesktop.DBus.Error.InvalidArgs");
    g_free(name);
    g_error_free(err);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);

    // Still serving.
    double alive = 0;
    // The refusal ended only that call: the engine still answers.
    EXPECT_EQ(m_connection->CheckEngine(alive), S_OK);
}

// The most memory the process has used, in bytes (0 when unknown).
size_t PeakMemory(pid_t pid) {
    // VmHWM is the resident-memory high-water mark, given in kB. For "VmHWM:   20480 kB", strtoull
    // skips the spaces, stops at " kB", and 20480 * 1024 bytes are returned. A missing file or
    // line gives 0.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    }
    return 0;
}

TEST_F(EngineBusTest, OversizedBatchesAreRefusedUnreadAndCostTheEngineLittle) {
    ASSERT_EQ(Start(), S_OK);
    const pid_t engine = m_pids.back();
    // Made the thread default before the async calls, so that their callbacks run on this context,
    // which WaitFor with GlibLoop iterates.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GDBusConnection* bus = OpenEngineSessionBus();
    ASSERT_NE(bus, nullptr);

    // A well-formed batch of one live request whose symbol cell holds 16 MB, sent four
    // times without waiting for the answers.
    constexpr size_t kSize = 16u << 20;
    std::vector<BYTE> batch = {'V', 'K', 'B', '1', 1, 0, 0, 0, 6, 0, 0, 0, VT_I4, 2, 0, 0, 0};
    // kSize minus the 17 bytes so far, minus 5 for the symbol cell's type byte and length, minus 4
    // for the trailing empties: the text fills the rest, and the buffer ends at exactly kSize.
    const std::uint32_t textLength = static_cast<std::uint32_t>(kSize - batch.size() - 5 - 4);
    batch.push_back(VT_BSTR);
    for (int i = 0; i < 4; ++i)
        batch.push_back(static_cast<BYTE>(textLength >> (8 * i)));
    batch.resize(kSize - 4, 'A');
    batch.insert(batch.end(), 4, VT_EMPTY);
    const size_t before = PeakMemory(engine);

    struct CAnswers {
        int count = 0;
        std::vector<std::string> errors;
    } answers;
    // The bytes are not copied, so batch must outlive every call. It is released only after all
    // four answers have come back.
    GBytes* bytes = g_bytes_new_static(batch.data(), batch.size());
    for (int i = 0; i < 4; ++i) {
        g_dbus_connection_call(
            bus, VEK_ENGINE_BUS_NAME, VEK_ENGINE_OBJECT_PATH, VEK_ENGINE_INTERFACE, "RequestData",
            g_variant_new("(@ay)",
                          g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, bytes, TRUE)),
            nullptr, G_DBUS_CALL_FLAGS_NONE, 30000, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer p) {
                auto* a = static_cast<CAnswers*>(p);
                GError* err = nullptr;
                GVariant* reply =
                    g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &err);
                if (reply)
                    g_variant_unref(reply);
                // A successful reply is logged as "answered", which fails both checks below, so
                // each of the four must be a refusal.
                a->errors.push_back(err ? err->message : "answered");
                if (err)
                    g_error_free(err);
                ++a->count;
            },
            &answers);
    }
    EXPECT_TRUE(WaitFor(GlibLoop{context}, [&] { return answers.count == 4; }));
    g_bytes_unref(bytes);
    for (const std::string& e : answers.errors) {
        EXPECT_NE(e.find("org.freedesktop.DBus.Error.InvalidArgs"), std::string::npos) << e;
        EXPECT_NE(e.find("batch larger than 4 MB"), std::string::npos) << e;
    }
    const size_t after = PeakMemory(engine);
    std::printf("engine peak memory %zu MB before, %zu MB after four 16 MB batches\n", before >> 20,
                after >> 20);
    // The bus hands each message over whole, and may hold a few at once; unpacked and
    // answered, they took about eight times their size more. A sanitizer keeps freed memory
    // aside, so only a plain build tells.
    if (testsupport::kAddressLimitWorks) {
        // The bound is 6 * kSize, 96 MB above the earlier peak.
        EXPECT_LT(after, before + 6 * kSize);
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);

    double alive = 0;
    // After four refusals in a row, the engine is still running and answering.
    EXPECT_EQ(m_connection->CheckEngine(alive), S_OK);
}

TEST_F(EngineBusTest, CheapCallsAreAnsweredBeforeTheLargeBatchesQueuedAheadOfThem) {
    WriteLongHistory(m_dir / "data" / "history" / "LONG.csv");
    ASSERT_EQ(Start(), S_OK);
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GDBusConnection* bus = OpenEngineSessionBus();
    ASSERT_NE(bus, nullptr);

    // The largest historic batch, every range over the whole history.
    CTestBatch large(3, "LONG", "", VEK_BATCH_MAX_ROWS);
    for (ULONG i = 0; i + 1 < VEK_BATCH_MAX_ROWS; ++i)
        large.Add(321, 43000 - static_cast<int>(i % 40000), i < 40000 ? 0 : 50000);
    std::vector<BYTE> largeBytes, liveBytes;
    ASSERT_EQ(PackBatch(large.Array(), largeBytes), S_OK);
    CTestBatch live(2, "TEST", "", 101);
    live.AddFullQuoteSet();
    ASSERT_EQ(PackBatch(live.Array(), liveBytes), S_OK);

    struct CCall {
        // Each call counts itself in pAnswered, its own group's counter, and on completion records
        // how many large batches had been answered by then.
        int* pAnswered;
        int nLargeAnsweredBefore = -1; // large batches answered when this call was
        std::vector<BYTE> reply;
        std::string error;
        const int* pLargeAnswered;
    };
    int largeAnswered = 0, cheapAnswered = 0;
    const auto send = [&](const char* method, const std::vector<BYTE>* batch, CCall& call) {
        g_dbus_connection_call(
            bus, VEK_ENGINE_BUS_NAME, VEK_ENGINE_OBJECT_PATH, VEK_ENGINE_INTERFACE, method,
            batch
                ? g_variant_new("(@ay)", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE,
                                                                   batch->data(), batch->size(), 1))
                : nullptr,
            nullptr, G_DBUS_CALL_FLAGS_NONE, G_MAXINT, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer p) {
                auto* c = static_cast<CCall*>(p);
                GError* err = nullptr;
                GVariant* reply =
                    g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &err);
                // Taken before this call is counted, so a large call records how many large calls
                // finished ahead of it.
                c->nLargeAnsweredBefore = *c->pLargeAnswered;
                if (reply) {
                    // Only (ay) replies are copied. CheckEngine's (d) reply leaves reply empty.
                    if (g_variant_is_of_type(reply, G_VARIANT_TYPE("(ay)"))) {
                        GVariant* bytes = g_variant_get_child_value(reply, 0);
                        gsize size = 0;
                        const auto* data =
                            static_cast<const BYTE*>(g_variant_get_fixed_array(bytes, &size, 1));
                        c->reply.assign(data, data + size);
                        g_variant_unref(bytes);
                    }
                    g_variant_unref(reply);
                } else {
                    c->error = err->message;
                    g_error_free(err);
                }
                ++*c->pAnswered;
            },
            &call);
    };
    // One client's three largest batches, then its own cheap calls behind them: the bus
    // delivers one sender's calls in order, so the engine has all three before the others.
    constexpr int kLarge = 3;
    // Sized before any call is sent and never grown afterwards, because each callback holds the
    // address of its element.
    std::vector<CCall> largeCalls(kLarge, CCall{&largeAnswered, -1, {}, {}, &largeAnswered});
    for (CCall& call : largeCalls)
        send("RequestData", &largeBytes, call);
    CCall check{&cheapAnswered, -1, {}, {}, &largeAnswered};
    CCall liveCall{&cheapAnswered, -1, {}, {}, &largeAnswered};
    // Sent on the same connection right after the large batches, so the engine receives them after
    // all three.
    send("CheckEngine", nullptr, check);
    send("RequestData", &liveBytes, liveCall);

    ASSERT_TRUE(WaitFor(
        GlibLoop{context}, [&] { return cheapAnswered == 2; }, 600000));
    EXPECT_EQ(check.error, "");
    EXPECT_EQ(liveCall.error, "");
    // Less than kLarge means the cheap answer arrived before all three large ones did. Equal would
    // mean it waited behind them.
    EXPECT_LT(check.nLargeAnsweredBefore, kLarge) << "the liveness call waited for them all";
    EXPECT_LT(liveCall.nLargeAnsweredBefore, kLarge) << "the live batch waited for them all";
    SAFEARRAY* liveAnswer = UnpackBatch(liveCall.reply.data(), liveCall.reply.size());
    ASSERT_NE(liveAnswer, nullptr);
    // Index 6 + 1 is column 1 of row 1, by the same layout as At. A VT_R8 there shows the request
    // was answered.
    EXPECT_EQ(liveAnswer->pvData[6 + 1].vt, VT_R8) << "the live batch came back answered";
    SafeArrayDestroy(liveAnswer);

    // The large batches all come back answered, in full.
    ASSERT_TRUE(WaitFor(
        GlibLoop{context}, [&] { return largeAnswered == kLarge; }, 600000));
    for (const CCall& call : largeCalls) {
        EXPECT_EQ(call.error, "");
        SAFEARRAY* answer = UnpackBatch(call.reply.data(), call.reply.size());
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->pvData[6 + 1].vt, VT_R8);
        EXPECT_EQ(answer->pvData[(VEK_BATCH_MAX_ROWS - 1) * 6 + 1].vt, VT_R8);
        SafeArrayDestroy(answer);
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}

// Clients that each keep kDepth copies of one batch in flight, on their own connections and
// thread, until told to stop; then they wait for what they sent.
class CPipeliningClients {
public:
    // The connections are opened while m_context is the thread default; after that the context is
    // used only by the thread started at the end.
    CPipeliningClients(int nClients, int nDepth, const std::vector<BYTE>& batch)
        : m_batch(batch), m_nDepth(nDepth), m_context(g_main_context_new()) {
        g_main_context_push_thread_default(m_context);
        for (int i = 0; i < nClients; ++i) {
            m_clients.push_back(std::make_unique<CClient>());
            m_clients.back()->pOwner = this;
            m_clients.back()->pBus = OpenEngineSessionBus();
        }
        g_main_context_pop_thread_default(m_context);
        m_thread = std::thread([this] { Run(); });
    }
    // Stop drains the calls still in flight, so no callback can run against a closed connection.
    // The context is released last.
    ~CPipeliningClients() {
        Stop();
        for (auto& client : m_clients) {
            if (client->pBus) {
                g_dbus_connection_close_sync(client->pBus, nullptr, nullptr);
                g_object_unref(client->pBus);
            }
        }
        g_main_context_unref(m_context);
    }

    // Stops sending and returns once every call sent has come back.
    void Stop() {
        // Callbacks check this flag before sending again, so after it is set each client's
        // in-flight count only falls, and Run's loop ends.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int Answered() const { return m_answered; }
    // Reads the atomic counts while the client thread is still running, so the test can wait until
    // each client has had at least one batch answered.
    bool EachHasAnswers() const {
        for (const auto& client : m_clients)
            if (client->nAnswered == 0)
                return false;
        return true;
    }
    // After Stop: the errors seen and each client's last answer.
    std::vector<std::string> Errors() const { return m_errors; }
    // Read after Stop: the join in Stop makes the client thread's last writes visible.
    std::vector<std::vector<BYTE>> LastAnswers() const {
        std::vector<std::vector<BYTE>> answers;
        for (const auto& client : m_clients)
            answers.push_back(client->lastAnswer);
        return answers;
    }

private:
    struct CClient {
        // Lets the static callback reach the shared counters and the stop flag.
        CPipeliningClients* pOwner = nullptr;
        GDBusConnection* pBus = nullptr;
        // Used only on the client thread: Send adds one and the callback takes one away.
        int nInFlight = 0;
        std::atomic<int> nAnswered{0};
        std::vector<BYTE> lastAnswer;
    };

    void Send(CClient& client) {
        ++client.nInFlight;
        g_dbus_connection_call(
            client.pBus, VEK_ENGINE_BUS_NAME, VEK_ENGINE_OBJECT_PATH, VEK_ENGINE_INTERFACE,
            "RequestData",
            g_variant_new("(@ay)", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, m_batch.data(),
                                                             m_batch.size(), 1)),
            G_VARIANT_TYPE("(ay)"), G_DBUS_CALL_FLAGS_NONE, G_MAXINT, nullptr,
            +[](GObject* bus, GAsyncResult* result, gpointer p) {
                auto* c = static_cast<CClient*>(p);
                GError* err = nullptr;
                // The reply type is fixed at (ay) when the call is made, so a successful reply
                // always has a byte array as its first child.
                if (GVariant* reply =
                        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &err)) {
                    GVariant* bytes = g_variant_get_child_value(reply, 0);
                    gsize size = 0;
                    const auto* data =
                        static_cast<const BYTE*>(g_variant_get_fixed_array(bytes, &size, 1));
                    c->lastAnswer.assign(data, data + size);
                    g_variant_unref(bytes);
                    g_variant_unref(reply);
                } else {
                    c->pOwner->m_errors.push_back(err->message);
                    g_error_free(err);
                }
                // A decrement followed by a fresh Send keeps the client in flight until the stop
                // flag is seen.
                --c->nInFlight;
                ++c->nAnswered;
                ++c->pOwner->m_answered;
                if (!c->pOwner->m_stop)
                    c->pOwner->Send(*c);
            },
            &client);
    }

    void Run() {
        g_main_context_push_thread_default(m_context);
        for (auto& client : m_clients)
            for (int i = 0; i < m_nDepth; ++i)
                Send(*client);
        // Run returns only when no client has a call outstanding, so Stop's join waits for every
        // answer.
        const auto inFlight = [this] {
            for (const auto& client : m_clients)
                if (client->nInFlight > 0)
                    return true;
            return false;
        };
        while (inFlight())
            g_main_context_iteration(m_context, TRUE);
        g_main_context_pop_thread_default(m_context);
    }

    const std::vector<BYTE> m_batch;
    const int m_nDepth;
    GMainContext* m_context;
    std::vector<std::unique_ptr<CClient>> m_clients;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::vector<std::string> m_errors; // on the clients' thread until Stop
    std::thread m_thread;
};

TEST_F(EngineBusTest, CheapCallsComeBackWhileOtherClientsKeepTheirLargestBatchesQueued) {
    WriteLongHistory(m_dir / "data" / "history" / "LONG.csv");
    ASSERT_EQ(Start(), S_OK);
    // A stall guard, not a measure of speed: a cheap call must not wait for the whole
    // queue of large batches, however slow the machine.
    m_connection->SetCallTimeout(30000);

    CTestBatch large(3, "LONG", "", VEK_BATCH_MAX_ROWS);
    // Same batch as in the previous test: the loop adds VEK_BATCH_MAX_ROWS - 1 requests, ending on
    // the row checked in the answers.
    for (ULONG i = 0; i + 1 < VEK_BATCH_MAX_ROWS; ++i)
        large.Add(321, 43000 - static_cast<int>(i % 40000), i < 40000 ? 0 : 50000);
    std::vector<BYTE> largeBytes;
    ASSERT_EQ(PackBatch(large.Array(), largeBytes), S_OK);

    // Three clients four deep keep the engine's queue full of the largest batches. Under a
    // sanitizer each of them costs ten times the work, and two clients two deep keep it
    // just as full.
    CPipeliningClients clients(testsupport::kUnderSanitizer ? 2 : 3,
                               testsupport::kUnderSanitizer ? 2 : 4, largeBytes);
    // Waits until every client has had at least one large batch answered, so the queue is busy
    // before the cheap calls start.
    ASSERT_TRUE(WaitFor(
        NoLoop{}, [&] { return clients.EachHasAnswers(); }, 300000))
        << "the large batches are not answered at all";
    for (int round = 0; round < 5; ++round) {
        double alive = 0;
        CEngineErrorInfo error;
        // Each of the five rounds goes through the normal connection with the 30 s timeout. A
        // stall behind the queue fails the round instead of hanging the test.
        ASSERT_EQ(m_connection->CheckEngine(alive, &error), S_OK) << error.GetMessageText();
        EXPECT_EQ(alive, 1.0);
        CTestBatch live(2, "TEST", "YAHOO", 101);
        live.AddFullQuoteSet();
        ASSERT_EQ(m_connection->RequestData(&live.Array(), &error), S_OK) << error.GetMessageText();
        EXPECT_EQ(live.Number(100), 11.70);
    }
    // Read before Stop, so the printed numbers show how many large batches were answered while the
    // cheap calls ran.
    const int answeredBeforeStop = clients.Answered();
    clients.Stop();
    std::printf("%d large batches answered while the cheap calls were made, %d in all\n",
                answeredBeforeStop, clients.Answered());

    // The large batches all come back answered, in full.
    EXPECT_TRUE(clients.Errors().empty()) << clients.Errors().front();
    // LastAnswers has one entry per client, each its last answered batch.
    for (const std::vector<BYTE>& bytes : clients.LastAnswers()) {
        SAFEARRAY* answer = UnpackBatch(bytes.data(), bytes.size());
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->pvData[6 + 1].vt, VT_R8);
        EXPECT_EQ(answer->pvData[(VEK_BATCH_MAX_ROWS - 1) * 6 + 1].vt, VT_R8);
        SafeArrayDestroy(answer);
    }
}

// A liveness of 0 comes back as S_OK with alive set to 0. The value is passed on, not turned into
// a failure.
TEST_F(EngineBusTest, LivenessZeroIsPassedOn) {
    SetArgs("--liveness 0");
    ASSERT_EQ(Start(), S_OK);
    double alive = -1;
    ASSERT_EQ(m_connection->CheckEngine(alive), S_OK);
    EXPECT_EQ(alive, 0.0);
}

TEST_F(EngineBusTest, NoticesReachTheCallbackInTheChosenContext) {
    ASSERT_EQ(Start(), S_OK);
    GMainContext* context = g_main_context_new();
    CNoticeLog log;
    CEngineNoticeSubscriber subscriber;
    // Subscribed from another thread, as the worker does; delivered on this one.
    std::thread worker([&] { EXPECT_EQ(subscriber.Subscribe(context, log.Callback()), S_OK); });
    worker.join();
    ASSERT_TRUE(WaitFor(GlibLoop{context}, [&] { return subscriber.IsReady(); }));

    const struct {
        const char* what;
        fs::path file;
        int code;
    } changes[] = {
        {"live file", m_dir / "data" / "quotes.csv", 0},
        {"history file", m_dir / "data" / "history" / "TEST.csv", 1},
        {"registry hive", m_hive, 4},
    };
    // Each file is written as a whole by Write and must raise its own code: 0 for the quotes file,
    // 1 for the history file, 4 for the hive.
    for (const auto& c : changes) {
        Write(c.file, "Symbol,Last\nTEST,1\n");
        EXPECT_TRUE(WaitFor(GlibLoop{context}, [&] { return log.Has(c.code); })) << c.what;
    }
    {
        std::lock_guard lock(log.mutex);
        for (size_t i = 0; i < log.notices.size(); ++i) {
            // Each callback ran on the thread that iterated the context, not on the thread that
            // subscribed.
            EXPECT_EQ(log.threads[i], std::this_thread::get_id());
            EXPECT_STREQ(EngineMessageNameFromCode(log.notices[i].first),
                         log.notices[i].second.c_str());
        }
    }
    subscriber.Unsubscribe();
    // The drain runs what the unsubscribe queued before the context is released.
    Drain(context);
    g_main_context_unref(context);
}

TEST_F(EngineBusTest, MissingOrBrokenProgramFailsFast) {
    const struct {
        const char* what;
        std::string program;
        HRESULT hr;
    } cases[] = {
        {"no such file", "/nonexistent/vekengine", REGDB_E_CLASSNOTREG},
        {"not on PATH", "vekengine-that-is-not-there", REGDB_E_CLASSNOTREG},
        {"not executable", (m_dir / "data" / "quotes.csv").string(), REGDB_E_CLASSNOTREG},
        {"exits at once", "false", CO_E_SERVER_EXEC_FAILURE},
    };
    for (const auto& c : cases) {
        setenv("VEK_ENGINE", c.program.c_str(), 1);
        const auto start = Clock::now();
        std::unique_ptr<CEngineConnection> connection;
        EXPECT_EQ(CEngineConnection::Create(connection), c.hr) << c.what;
        EXPECT_EQ(connection, nullptr);
        EXPECT_LT(Clock::now() - start, 3s) << c.what;
    }
    EXPECT_FALSE(EngineNameOwned());
}

TEST_F(EngineBusTest, KilledEngineFailsTheCallsWithoutHanging) {
    ASSERT_EQ(Start(), S_OK);
    std::atomic<int> calls{0};
    std::atomic<bool> done{false};
    HRESULT failure = S_OK;
    CEngineErrorInfo error;
    bool batchIntact = false;
    // Sends the same batch until the first failure, or until 20 s have passed. failure and
    // batchIntact are plain variables, read only after the join.
    std::thread worker([&] {
        CTestBatch batch(2, "TEST", "", 101);
        batch.AddFullQuoteSet();
        const auto deadline = Clock::now() + 20s;
        while (Clock::now() < deadline) {
            const HRESULT hr = m_connection->RequestData(&batch.Array(), &error);
            if (FAILED(hr)) {
                failure = hr;
                break;
            }
            ++calls;
        }
        // On failure the worker's batch is still the array it built: 101 rows, with the first cell
        // still the VT_I4 it started as.
        batchIntact = batch.Rows() == 101 && batch.Cell(0, 0).vt == VT_I4;
        done = true;
    });
    // At least 20 calls must succeed first, so the kill lands while calls are being made.
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return calls >= 20; }));
    kill(m_pids.back(), SIGKILL);
    const auto killed = Clock::now();
    ASSERT_TRUE(WaitFor(NoLoop{}, [&] { return done.load(); }));
    worker.join();
    EXPECT_LT(Clock::now() - killed, 5s);
    EXPECT_EQ(failure, RPC_E_DISCONNECTED) << error.GetMessageText();
    EXPECT_EQ(error.m_scode, RPC_E_DISCONNECTED);
    EXPECT_FALSE(error.m_strDescription.empty());
    EXPECT_TRUE(batchIntact);

    double alive = 0;
    const auto start = Clock::now();
    // Once the engine is gone, later calls fail in under 2 s as well. TearDown's StopEngine then
    // finds the recorded pid already gone.
    EXPECT_EQ(m_connection->CheckEngine(alive, &error), RPC_E_DISCONNECTED);
    EXPECT_LT(Clock::now() - start, 2s);
}

TEST_F(EngineBusTest, StartedEngineEndsWhenItsLastClientLeaves) {
    ASSERT_EQ(Start(), S_OK);
    double alive = 0;
    ASSERT_EQ(m_connection->CheckEngine(alive), S_OK);
    const pid_t pid = m_pids.back();
    // Dropping the only client connection must end the engine and free the name. m_pids keeps the
    // pid, so TearDown still checks that the process is gone.
    m_connection.reset();
    EXPECT_TRUE(WaitFor(NoLoop{}, [] { return !EngineNameOwned(); }));
    EXPECT_TRUE(WaitFor(NoLoop{}, [&] { return ProcessGone(pid); }));
}

// ---------------------------------------------------------------------------------------
// A fake engine in this process: owns the bus name and answers as a broken engine would.

constexpr char kFakeIntrospection[] = R"(<node>
  <interface name='com.torvan.VekEngine1'>
    <method name='CheckEngine'><arg type='d' name='alive' direction='out'/></method>
    <method name='RegisterClient'>
      <arg type='s' name='client' direction='in'/><arg type='s' name='text' direction='in'/>
      <arg type='n' name='result' direction='out'/><arg type='s' name='text' direction='out'/>
      <arg type='d' name='value' direction='out'/>
    </method>
    <method name='RequestData'>
      <arg type='ay' name='batch' direction='in'/><arg type='ay' name='batch' direction='out'/>
    </method>
  </interface>
</node>)";

class CFakeEngine {
public:
    // How Answer replies to every method: with a D-Bus error, a batch whose cells end short of its
    // header, a (s) body that fits no method, never, or as a working engine would.
    enum Mode { REPLY_ERROR, REPLY_GARBAGE, REPLY_WRONG_TYPE, REPLY_NOTHING, REPLY_NORMALLY };

    // Returns once the thread has taken the bus name or failed to. StartFake then asserts Owned().
    explicit CFakeEngine(Mode mode) : m_mode(mode) {
        m_context = g_main_context_new();
        m_loop = g_main_loop_new(m_context, FALSE);
        m_thread = std::thread([this] { Run(); });
        WaitFor(NoLoop{}, [this] { return m_bOwned.load() || m_bFailed.load(); });
    }
    ~CFakeEngine() {
        // The quit is queued on the engine's own context, so it runs on the engine thread. Run
        // then answers held calls and releases the name before the join returns.
        g_main_context_invoke(
            m_context,
            +[](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop);
        m_thread.join();
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }

    bool Owned() const { return m_bOwned; }

    // GDBus connections may be used from any thread.
    void Emit(GDBusConnection* bus, const char* name) {
        // A null destination broadcasts the signal. The flush sends it before Emit returns, so the
        // tests order their waits from this point.
        g_dbus_connection_emit_signal(bus, nullptr, VEK_ENGINE_OBJECT_PATH, VEK_ENGINE_INTERFACE,
                                      VEK_ENGINE_NOTICE_SIGNAL, g_variant_new("(s)", name),
                                      nullptr);
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    // Sends from the connection that owns the engine name, the only sender whose notices the tests
    // expect to be delivered.
    void Emit(const char* name) { Emit(m_bus, name); }

private:
    void Run() {
        // The context is made the thread default before the connection opens, so method calls and
        // name callbacks are dispatched on this thread.
        g_main_context_push_thread_default(m_context);
        m_bus = OpenEngineSessionBus();
        if (!m_bus) {
            m_bFailed = true;
            g_main_context_pop_thread_default(m_context);
            return;
        }
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kFakeIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable = {
            +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
                static_cast<CFakeEngine*>(self)->Answer(method, params, invocation);
            },
            nullptr,
            nullptr,
            {}};
        // Only the method handler is given: the interface declares no properties.
        const guint object = g_dbus_connection_register_object(
            m_bus, VEK_ENGINE_OBJECT_PATH, node->interfaces[0], &vtable, this, nullptr, nullptr);
        // DO_NOT_QUEUE: when the name is already taken, the lost callback fires at once instead of
        // waiting, so the constructor's wait ends with m_bFailed.
        const guint owner = g_bus_own_name_on_connection(
            m_bus, VEK_ENGINE_BUS_NAME, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
            +[](GDBusConnection*, const gchar*, gpointer self) {
                static_cast<CFakeEngine*>(self)->m_bOwned = true;
            },
            +[](GDBusConnection*, const gchar*, gpointer self) {
                static_cast<CFakeEngine*>(self)->m_bFailed = true;
            },
            this, nullptr);
        g_main_loop_run(m_loop);
        // Calls held by REPLY_NOTHING get an error, so their callers are not left waiting.
        for (GDBusMethodInvocation* held : m_held)
            g_dbus_method_invocation_return_dbus_error(held, "com.torvan.Test.Error.Stopped",
                                                       "fake engine stopped");
        g_bus_unown_name(owner);
        g_dbus_connection_unregister_object(m_bus, object);
        g_dbus_node_info_unref(node);
        g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
        // Let the unown and close finish before the context goes.
        while (g_main_context_iteration(m_context, FALSE)) {
        }
        g_object_unref(m_bus);
        g_main_context_pop_thread_default(m_context);
    }

    void Answer(const gchar* method, GVariant* params, GDBusMethodInvocation* invocation) {
        const std::string m = method;
        switch (m_mode) {
        case REPLY_ERROR:
            g_dbus_method_invocation_return_dbus_error(
                invocation, "com.torvan.VekEngine1.Error.NoFeed", "the quote feed is offline");
            return;
        case REPLY_GARBAGE: {
            // A valid header for one row of six cells, followed by only two cells, so unpacking
            // the reply fails. This reply goes to every method, CheckEngine included.
            const BYTE bad[] = {'V', 'K', 'B', '1', 1, 0, 0, 0, 6, 0, 0, 0, 0, 0};
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(@ay)", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE,
                                                                             bad, sizeof bad, 1)));
            return;
        }
        case REPLY_WRONG_TYPE: {
            // Sent as a raw message: GDBus would not let a typed reply break the interface.
            GDBusMessage* reply =
                g_dbus_message_new_method_reply(g_dbus_method_invocation_get_message(invocation));
            // A (s) body fits none of the three methods' declared out arguments.
            g_dbus_message_set_body(reply, g_variant_new("(s)", "alive"));
            g_dbus_connection_send_message(m_bus, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                           nullptr);
            g_object_unref(reply);
            // No return_* call took the invocation here, so the test releases it itself.
            g_object_unref(invocation);
            return;
        }
        case REPLY_NOTHING:
            // Keeps the invocation open until the destructor answers it with an error.
            m_held.push_back(invocation);
            return;
        case REPLY_NORMALLY:
            if (m == "CheckEngine")
                g_dbus_method_invocation_return_value(invocation, g_variant_new("(d)", 1.0));
            else
                g_dbus_method_invocation_return_value(invocation, params);
            return;
        }
    }

    Mode m_mode;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GDBusConnection* m_bus = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_bOwned{false}, m_bFailed{false};
    // Touched only on the engine thread: filled by Answer, emptied after the loop ends.
    std::vector<GDBusMethodInvocation*> m_held;
};

class FakeEngineTest : public testing::Test {
protected:
    // Nothing is launched: StartFake owns the name in this process, and Find reaches it the way it
    // would reach a real engine.
    void SetUp() override {
        if (!HaveSessionBus())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        ASSERT_FALSE(EngineNameOwned()) << "an engine already runs on this bus";
    }
    // The connection goes first, then the fake, which releases the name. A skipped test also
    // reaches TearDown, so the wait runs only when there is a bus.
    void TearDown() override {
        m_connection.reset();
        m_engine.reset();
        if (HaveSessionBus()) {
            EXPECT_TRUE(WaitFor(NoLoop{}, [] { return !EngineNameOwned(); }));
        }
    }

    void StartFake(CFakeEngine::Mode mode) {
        m_engine = std::make_unique<CFakeEngine>(mode);
        ASSERT_TRUE(m_engine->Owned());
        ASSERT_EQ(CEngineConnection::Find(m_connection), S_OK);
    }

    std::unique_ptr<CFakeEngine> m_engine;
    std::unique_ptr<CEngineConnection> m_connection;
};

TEST_F(FakeEngineTest, EngineErrorsCarrySourceAndDescription) {
    StartFake(CFakeEngine::REPLY_ERROR);
    CTestBatch batch(3, "TEST", "", 23);
    batch.Add(300, -1);
    SAFEARRAY* before = batch.Array();
    CEngineErrorInfo error;
    // A D-Bus error reply becomes DISP_E_EXCEPTION. Its error name becomes the source and its
    // message the description, while the batch keeps its own array.
    EXPECT_EQ(m_connection->RequestData(&batch.Array(), &error), DISP_E_EXCEPTION);
    EXPECT_EQ(batch.Array(), before);
    EXPECT_EQ(batch.Result(300, -1)->vt, VT_I4);
    EXPECT_EQ(error.m_scode, DISP_E_EXCEPTION);
    EXPECT_EQ(error.m_strSource, "com.torvan.VekEngine1.Error.NoFeed");
    EXPECT_EQ(error.m_strDescription, "the quote feed is offline");
    EXPECT_EQ(error.GetMessageText(),
              "com.torvan.VekEngine1.Error.NoFeed - the quote feed is offline");

    std::string text = "kept";
    double value = 7;
    SHORT result = 5;
    // When the call fails, the in/out text and both out values keep what the caller put in.
    EXPECT_EQ(m_connection->RegisterClient("vekpallwick", text, value, result, &error),
              DISP_E_EXCEPTION);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(value, 7);
    EXPECT_EQ(result, 5);
}

TEST_F(FakeEngineTest, MalformedRepliesLeaveTheBatchAsBuilt) {
    StartFake(CFakeEngine::REPLY_GARBAGE);
    CTestBatch batch(2, "TEST", "", 101);
    batch.AddFullQuoteSet();
    SAFEARRAY* before = batch.Array();
    CEngineErrorInfo error;
    // An unreadable reply becomes RPC_E_INVALID_DATA, and the batch keeps its own array, rows and
    // unanswered cells.
    EXPECT_EQ(m_connection->RequestData(&batch.Array(), &error), RPC_E_INVALID_DATA);
    EXPECT_EQ(batch.Array(), before);
    EXPECT_EQ(batch.Rows(), 101u);
    EXPECT_EQ(batch.AnsweredCount(), 0);
    EXPECT_FALSE(error.GetMessageText().empty());
}

TEST_F(FakeEngineTest, RepliesOfTheWrongTypeAreRefused) {
    StartFake(CFakeEngine::REPLY_WRONG_TYPE);
    double alive = 42;
    CEngineErrorInfo error;
    // A reply of the wrong signature is refused the same way, and the out value stays 42.
    EXPECT_EQ(m_connection->CheckEngine(alive, &error), RPC_E_INVALID_DATA);
    EXPECT_EQ(alive, 42);
    CTestBatch batch(3, "TEST", "", 23);
    SAFEARRAY* before = batch.Array();
    EXPECT_EQ(m_connection->RequestData(&batch.Array(), &error), RPC_E_INVALID_DATA);
    EXPECT_EQ(batch.Array(), before);
}

TEST_F(FakeEngineTest, AnEngineThatNeverAnswersTimesOut) {
    StartFake(CFakeEngine::REPLY_NOTHING);
    // 300 ms: the timeout must come well within the 3 s check. The held call is answered only when
    // the fake stops.
    m_connection->SetCallTimeout(300);
    const auto start = Clock::now();
    double alive = 0;
    CEngineErrorInfo error;
    EXPECT_EQ(m_connection->CheckEngine(alive, &error), RPC_E_TIMEOUT);
    EXPECT_LT(Clock::now() - start, 3s);
}

TEST_F(FakeEngineTest, OnlyTheEngineOwnerNoticesAreDelivered) {
    StartFake(CFakeEngine::REPLY_NORMALLY);
    GMainContext* context = g_main_context_new();
    CNoticeLog log;
    CEngineNoticeSubscriber subscriber;
    ASSERT_EQ(subscriber.Subscribe(context, log.Callback()), S_OK);
    ASSERT_TRUE(WaitFor(GlibLoop{context}, [&] { return subscriber.IsReady(); }));

    // Another peer on the bus sends a notice under the engine's path and interface.
    GDBusConnection* spoofer = OpenEngineSessionBus();
    ASSERT_NE(spoofer, nullptr);
    // From a connection that does not own the name: the subscriber must drop it.
    m_engine->Emit(spoofer, VEKMESSAGE_HAVENEWDAYDATA);
    // From the owner, but with a name that maps to no code: also dropped.
    m_engine->Emit("VEKMESSAGE_SOMETHINGELSE");
    m_engine->Emit(VEKMESSAGE_HISTUPTODATE);
    EXPECT_TRUE(WaitFor(GlibLoop{context}, [&] { return log.Count() > 0; }));
    // The wait ends at the first delivery. The drain gives any notice wrongly let through time to
    // show up before the count is checked.
    Drain(context);
    {
        std::lock_guard lock(log.mutex);
        ASSERT_EQ(log.notices.size(), 1u);
        // Only the owner's valid notice arrives, as code 2, with its name passed on as sent.
        EXPECT_EQ(log.notices[0].first, 2);
        EXPECT_EQ(log.notices[0].second, VEKMESSAGE_HISTUPTODATE);
    }
    g_dbus_connection_close_sync(spoofer, nullptr, nullptr);
    g_object_unref(spoofer);
    subscriber.Unsubscribe();
    Drain(context);
    g_main_context_unref(context);
}

TEST_F(FakeEngineTest, NoCallbackAfterUnsubscribe) {
    StartFake(CFakeEngine::REPLY_NORMALLY);
    GMainContext* context = g_main_context_new();

    // From inside the callback.
    {
        CEngineNoticeSubscriber subscriber;
        std::atomic<int> calls{0};
        ASSERT_EQ(subscriber.Subscribe(context,
                                       [&](int, const std::string&) {
                                           ++calls;
                                           // Unsubscribing from inside the callback must stop the
                                           // second notice, already on its way, from being
                                           // delivered.
                                           subscriber.Unsubscribe();
                                       }),
                  S_OK);
        ASSERT_TRUE(WaitFor(GlibLoop{context}, [&] { return subscriber.IsReady(); }));
        m_engine->Emit(VEKMESSAGE_HAVENEWDAYDATA);
        m_engine->Emit(VEKMESSAGE_HAVENEWHISTDATA);
        EXPECT_TRUE(WaitFor(GlibLoop{context}, [&] { return calls > 0; }));
        Drain(context);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(subscriber.IsReady());
    }

    // From another thread while notices keep arriving.
    {
        CEngineNoticeSubscriber subscriber;
        std::atomic<int> calls{0};
        std::atomic<bool> stop{false};
        // Slow callbacks, so that the unsubscribe meets one running.
        ASSERT_EQ(subscriber.Subscribe(context,
                                       [&](int, const std::string&) {
                                           ++calls;
                                           // The callback sleeps so that the unsubscribe is likely
                                           // to meet one still running.
                                           std::this_thread::sleep_for(2ms);
                                       }),
                  S_OK);
        ASSERT_TRUE(WaitFor(GlibLoop{context}, [&] { return subscriber.IsReady(); }));
        // Sends notices without pause until stop is set after the first drain, so notices are
        // still coming while the unsubscribe runs.
        std::thread emitter([&] {
            while (!stop)
                m_engine->Emit(VEKMESSAGE_EXCELNOTICE);
        });
        ASSERT_TRUE(WaitFor(GlibLoop{context}, [&] { return calls >= 3; }));
        std::atomic<bool> unsubscribed{false};
        std::thread other([&] {
            subscriber.Unsubscribe();
            unsubscribed = true;
        });
        // The context keeps being iterated here while the other thread unsubscribes, so callbacks
        // can run during the unsubscribe.
        WaitFor(GlibLoop{context}, [&] { return unsubscribed.load(); });
        other.join();
        const int atUnsubscribe = calls;
        Drain(context);
        stop = true;
        emitter.join();
        Drain(context);
        // No callback may start after Unsubscribe returned, even with notices still arriving and
        // two drains run.
        EXPECT_EQ(calls, atUnsubscribe);
    }
    g_main_context_unref(context);
}

} // namespace
