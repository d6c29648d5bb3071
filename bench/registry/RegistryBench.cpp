// Cost of the registry calls the options make: every read opens the key, queries one value
// and closes the key again, a few hundred times a second at most.
#include "platform/registry/RegHive.h"
#include "platform/registry/Registry.h"
#include "support/TestFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kKey = "Software\\Torvan\\vekPallwick\\Settings";

// A hive of realistic size in a temporary folder, removed at the end.
class CBenchHive {
public:
    CBenchHive() {
        ::setenv("TORVAN_REGISTRY_HIVE", (m_dir / "registry.reg").c_str(), 1);
        for (int k = 0; k < 10; ++k) {
            const std::string key = std::string(kKey) + (k ? "\\Sub" + std::to_string(k) : "");
            HKEY h = nullptr;
            RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &h, nullptr);
            for (int v = 0; v < 20; ++v) {
                const std::string name = "VALUE_" + std::to_string(v);
                RegSetValueEx(h, name.c_str(), 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(name.c_str()),
                              static_cast<DWORD>(name.size() + 1));
            }
            RegCloseKey(h);
        }
    }
    ~CBenchHive() { ::unsetenv("TORVAN_REGISTRY_HIVE"); }

private:
    testsupport::TempDir m_dir{"regbench"};
};

void BM_OpenQueryClose(benchmark::State& state) {
    CBenchHive hive;
    // Past the time during which a freshly written file is read again on every call.
    ::sleep(4);
    for (auto _ : state) {
        HKEY h = nullptr;
        RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &h);
        BYTE buf[255];
        DWORD size = sizeof buf, type = 0;
        RegQueryValueEx(h, "VALUE_7", nullptr, &type, buf, &size);
        RegCloseKey(h);
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_OpenQueryClose);

// Right after a write the file is read again on every call: the worst case of a read.
void BM_OpenQueryCloseAfterWrite(benchmark::State& state) {
    CBenchHive hive;
    for (auto _ : state) {
        HKEY h = nullptr;
        RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &h);
        BYTE buf[255];
        DWORD size = sizeof buf, type = 0;
        RegQueryValueEx(h, "VALUE_7", nullptr, &type, buf, &size);
        RegCloseKey(h);
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_OpenQueryCloseAfterWrite)->MinTime(0.5);

void BM_SetValue(benchmark::State& state) {
    CBenchHive hive;
    HKEY h = nullptr;
    RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_WRITE, &h);
    DWORD n = 0;
    for (auto _ : state) {
        ++n;
        RegSetValueEx(h, "DEFAULT_TS_ALERT", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&n),
                      sizeof n);
    }
    RegCloseKey(h);
}
BENCHMARK(BM_SetValue);

void BM_ParseHive(benchmark::State& state) {
    CRegHive hive;
    for (int k = 0; k < 10; ++k) {
        CRegHiveKey* key = hive.CreateKey(CRegHive::ROOT_CURRENT_USER,
                                          std::string(kKey) + "\\Sub" + std::to_string(k));
        for (int v = 0; v < 20; ++v) {
            const std::string name = "VALUE_" + std::to_string(v);
            key->SetValue(name, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                          name.size() + 1);
        }
    }
    const std::string text = hive.Format();
    for (auto _ : state) {
        CRegHive parsed;
        benchmark::DoNotOptimize(parsed.Parse(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseHive);

// A damaged or hostile hive with 80,000 values in one key: read once, then one value
// written (the write reads the file again under the lock).
std::string ManyValuesHive() {
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Big]\n";
    for (int i = 0; i < 80000; ++i)
        text += "\"V" + std::to_string(i) + "\"=\"x" + std::to_string(i) + "\"\n";
    return text;
}

void BM_ParseManyValues(benchmark::State& state) {
    const std::string text = ManyValuesHive();
    for (auto _ : state) {
        CRegHive parsed;
        benchmark::DoNotOptimize(parsed.Parse(text));
    }
}
BENCHMARK(BM_ParseManyValues)->Unit(benchmark::kMillisecond);

void BM_SetValueAmongManyValues(benchmark::State& state) {
    CBenchHive hive;
    const std::string path = std::getenv("TORVAN_REGISTRY_HIVE");
    {
        const std::string text = ManyValuesHive();
        FILE* f = std::fopen(path.c_str(), "w");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    HKEY h = nullptr;
    RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Big", 0, KEY_ALL_ACCESS, &h);
    DWORD n = 0;
    for (auto _ : state) {
        ++n;
        RegSetValueEx(h, "NEW", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
    }
    RegCloseKey(h);
}
BENCHMARK(BM_SetValueAmongManyValues)->Unit(benchmark::kMillisecond);

// A hive of many sibling keys, in the order the file lists them: ascending as this program
// writes them, descending as another writer or a hand edit may leave them. Every read and
// every write parses the whole file.
std::string ManyKeysHive(int64_t nKeys, bool bDescending) {
    std::string text = "REGEDIT4\n\n";
    char name[32];
    for (int64_t i = 0; i < nKeys; ++i) {
        const int64_t n = bDescending ? nKeys - 1 - i : i;
        std::snprintf(name, sizeof name, "K%08lld", static_cast<long long>(n));
        text += "[HKEY_CURRENT_USER\\Software\\Many\\";
        text += name;
        text += "]\n\"V\"=dword:00000001\n\n";
    }
    return text;
}

void BM_ParseManyKeys(benchmark::State& state) {
    const std::string text = ManyKeysHive(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        CRegHive parsed;
        benchmark::DoNotOptimize(parsed.Parse(text));
    }
    state.SetLabel(state.range(1) ? "descending" : "ascending");
}
BENCHMARK(BM_ParseManyKeys)
    ->ArgsProduct({{100000, 200000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
