/*
 * Implements the registry calls over a single hive file, with one process-wide state guarded by
 * one mutex. A handle is a number that maps to a root, a normalised path and an access mask, so it
 * never points into a hive that may be replaced. Reads lock, check the handle's access, call
 * Refresh to bring the cached copy up to date and then look the path up. Writes go through
 * CRegHiveFile::Update, which applies the change to a freshly read copy under the file lock; on
 * success the state adopts the resulting hive. A key that vanished in between gives
 * ERROR_KEY_DELETED.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/RegHive.h"
#include "platform/registry/RegHiveFile.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// Predefined handles are this value plus a root index: PredefinedRoot maps 0x80000002 to root 2,
// ROOT_LOCAL_MACHINE.
constexpr std::uintptr_t kPredefinedFirst = 0x80000000u;
// A file changed this soon before it was read may change again without its time stamp
// moving (coarse file system clocks), so it is read again until this much time has passed.
constexpr long long kRacyNs = 3'000'000'000LL;

// What a handle number stands for. It holds a path, not a key pointer, because Refresh and Update
// replace the whole hive.
struct SKeyHandle {
    int nRoot;
    std::string strPath; // normalised: names joined by single backslashes
    // The access granted when the handle was opened, checked by ResolveFor on each call.
    // Predefined roots get KEY_ALL_ACCESS.
    REGSAM sam;
};

// One copy of the hive per process, re-read when the file changes; one lock for all.
struct SRegistryState {
    std::mutex mtx;
    std::unordered_map<std::uintptr_t, SKeyHandle> handles;
    // Starts at 1, so the null handle is never issued.
    std::uintptr_t nNextHandle = 1;
    // False until the first Refresh or Update, so the first call always reads the file.
    bool bLoaded = false;
    // The file the cache came from. RegistryHivePath is evaluated on every call, so changing the
    // environment switches files and forces a reload.
    std::string strPath;
    SRegFileId id;
    // Wall-clock time of the last read or write, compared against the file's mtime to detect the
    // racy window.
    long long nLoadTimeNs = 0;
    std::string strText; // the bytes the hive was parsed from
    CRegHive hive;
};

// Never destroyed: static objects of other files may still use the registry at exit.
SRegistryState& State() {
    static SRegistryState* s = new SRegistryState;
    return *s;
}

// Uses the realtime clock because the result is compared with file mtimes, which are wall-clock
// times.
long long NowNs() {
    timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int PredefinedRoot(HKEY h) {
    const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(h);
    if (v >= kPredefinedFirst && v < kPredefinedFirst + CRegHive::ROOT_COUNT)
        return static_cast<int>(v - kPredefinedFirst);
    return -1;
}

// Copies the handle's entry. A predefined root needs no entry and resolves to its root with an
// empty path.
LONG Resolve(SRegistryState& s, HKEY h, SKeyHandle& key) {
    const int root = PredefinedRoot(h);
    if (root >= 0) {
        key = SKeyHandle{root, std::string(), KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    auto it = s.handles.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == s.handles.end())
        return ERROR_INVALID_HANDLE;
    key = it->second;
    return ERROR_SUCCESS;
}

// The key a handle names, when the handle grants the access.
LONG ResolveFor(SRegistryState& s, HKEY h, REGSAM access, SKeyHandle& key) {
    if (const LONG rc = Resolve(s, h, key))
        return rc;
    // Any shared bit is enough, so a caller asking for KEY_QUERY_VALUE passes with a mask that
    // includes it.
    return (key.sam & access) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Normalises and validates the joined path. For example, base "Software" with sub "App\Cfg\" gives
// "Software\App\Cfg". A null or empty sub gives the base itself.
bool JoinPath(const std::string& base, const char* sub, std::string& out) {
    std::vector<std::string_view> parts;
    if (!CRegHive::SplitPath(sub ? sub : "", parts))
        return false;
    out = base;
    for (std::string_view part : parts) {
        if (!out.empty())
            out += '\\';
        out += part;
    }
    return CRegHive::SplitPath(out, parts);
}

// The key a handle names and the path of a sub key below it; a sub key name that no key can
// have gives nBadName.
LONG ResolveSubKey(SRegistryState& s, HKEY h, const char* sub, LONG nBadName, SKeyHandle& key,
                   std::string& path) {
    if (const LONG rc = Resolve(s, h, key))
        return rc;
    return JoinPath(key.strPath, sub, path) ? ERROR_SUCCESS : nBadName;
}

// Skips the 0x100 numbers from kPredefinedFirst up. When the counter reaches 0x80000000 it jumps
// to 0x80000100, and the next handle is 0x80000101.
HKEY NewHandle(SRegistryState& s, int nRoot, std::string strPath, REGSAM sam) {
    std::uintptr_t id = s.nNextHandle++;
    // Handle numbers never fall on the predefined roots.
    if (id >= kPredefinedFirst && id < kPredefinedFirst + 0x100) {
        id = kPredefinedFirst + 0x100;
        s.nNextHandle = id + 1;
    }
    s.handles.emplace(id, SKeyHandle{nRoot, std::move(strPath), sam});
    return reinterpret_cast<HKEY>(id);
}

// Brings the process's copy up to date with the file; cheap when the file is unchanged.
void Refresh(SRegistryState& s) {
    // The stat identity, not the bytes, decides whether anything must be read at all.
    std::string path = RegistryHivePath();
    const SRegFileId id = CRegHiveFile::Stat(path);
    const bool samePath = s.bLoaded && path == s.strPath;
    // Skips reading only when the path and stat identity are unchanged and the mtime is safely
    // old. For example, with an mtime at 10 s and a load at 12 s, 10 + 3 > 12, so every call reads
    // again until a load happens after 13 s.
    if (samePath && id == s.id && !(id.bExists && id.nMtimeNs + kRacyNs > s.nLoadTimeNs))
        return;
    s.nLoadTimeNs = NowNs();
    std::string text;
    const CRegHiveFile::ELoad read = CRegHiveFile::ReadText(path, text, &s.id);
    // Within the time stamps' blind spot the bytes are read every time, but parsed only
    // when they changed.
    if (!(samePath && read == CRegHiveFile::LOAD_OK && text == s.strText)) {
        // A partial parse keeps what was understood. A missing, unreadable or oversized file
        // leaves the cache empty.
        if (read == CRegHiveFile::LOAD_OK)
            CRegHiveFile::ParseText(text, s.hive);
        else
            s.hive.Clear();
        s.strText = std::move(text);
    }
    s.strPath = std::move(path);
    s.bLoaded = true;
}

// Replaces the cache only after the file was written or found unchanged, so a failed change leaves
// the earlier copy in place.
LONG Update(SRegistryState& s, const CRegHiveFile::FChange& change) {
    std::string path = RegistryHivePath();
    CRegHive hive;
    std::string text;
    SRegFileId id;
    const LONG rc = CRegHiveFile::Update(path, change, &hive, &text, &id);
    if (rc != ERROR_SUCCESS)
        return rc;
    // The mtime of the file just written falls within kRacyNs of this time, so the following reads
    // compare bytes but skip parsing while the text is unchanged.
    s.nLoadTimeNs = NowNs();
    s.hive = std::move(hive);
    s.strText = std::move(text);
    s.id = id;
    s.strPath = std::move(path);
    s.bLoaded = true;
    return ERROR_SUCCESS;
}

// Answers read(key) from the key a handle names, as the file has it now, when the handle
// grants the access.
template <class F> LONG ReadOpenKey(HKEY h, REGSAM access, F read) {
    SRegistryState& s = State();
    std::lock_guard lock(s.mtx);
    SKeyHandle open;
    if (const LONG rc = ResolveFor(s, h, access, open))
        return rc;
    // Access is checked before Refresh, so a bad handle never causes a file read.
    Refresh(s);
    const CRegHiveKey* key = s.hive.FindKey(open.nRoot, open.strPath);
    return key ? read(*key) : ERROR_KEY_DELETED;
}

// Applies change(key, bChanged) to the values of the key a handle names, when the handle
// grants setting values.
template <class F> LONG UpdateOpenKey(HKEY h, F change) {
    SRegistryState& s = State();
    std::lock_guard lock(s.mtx);
    SKeyHandle open;
    if (const LONG rc = ResolveFor(s, h, KEY_SET_VALUE, open))
        return rc;
    // The lambda sees the hive read under the file lock, not the cache, so a key another process
    // deleted is reported rather than recreated.
    return Update(s, [&](CRegHive& hive, bool& bChanged) -> LONG {
        CRegHiveKey* key = hive.FindKey(open.nRoot, open.strPath);
        if (!key)
            return ERROR_KEY_DELETED;
        return change(*key, bChanged);
    });
}

// Needs room for the terminator. For "Run" (3 characters), a buffer of 3 gives ERROR_MORE_DATA
// with *lpcchName set to 3. A buffer of 4 copies 4 bytes and sets *lpcchName to 3, the length
// without the terminator.
LONG CopyName(const std::string& name, char* lpName, DWORD* lpcchName) {
    if (*lpcchName <= name.size()) {
        *lpcchName = static_cast<DWORD>(name.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(lpName, name.c_str(), name.size() + 1);
    *lpcchName = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// With lpData null, this only reports the size. Callers reject data without a size pointer, so
// lpcbData is non-null whenever lpData is.
LONG CopyData(const std::vector<BYTE>& data, BYTE* lpData, DWORD* lpcbData) {
    const DWORD size = static_cast<DWORD>(data.size());
    if (lpData) {
        if (*lpcbData < size) {
            *lpcbData = size;
            return ERROR_MORE_DATA;
        }
        if (size > 0)
            std::memcpy(lpData, data.data(), size);
    }
    if (lpcbData)
        *lpcbData = size;
    return ERROR_SUCCESS;
}

LONG CopyValue(const CRegHiveValue& value, DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
    if (lpType)
        *lpType = value.dwType;
    return CopyData(value.data, lpData, lpcbData);
}

// What opening, creating and deleting a key share: the registry locked and the sub-key
// resolved under its parent (badName: the answer for a name that cannot be written); then,
// still under the lock, then(state, parent, path) answers.
template <class Then> LONG WithSubKey(HKEY hKey, const char* lpSubKey, LONG badName, Then then) {
    SRegistryState& s = State();
    std::lock_guard lock(s.mtx);
    SKeyHandle parent;
    std::string path;
    if (const LONG rc = ResolveSubKey(s, hKey, lpSubKey, badName, parent, path))
        return rc;
    return then(s, parent, path);
}

} // namespace

// Precedence is TORVAN_REGISTRY_HIVE, then an absolute XDG_CONFIG_HOME, then HOME/.config, then
// the passwd entry's home/.config.
std::string RegistryHivePath() {
    const char* hive = std::getenv("TORVAN_REGISTRY_HIVE");
    if (hive && *hive)
        return hive;
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // XDG base directories must be absolute; a relative one is ignored.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home && *home) {
            base = home;
        } else {
            passwd pw;
            passwd* found = nullptr;
            std::vector<char> buf(16384);
            if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
                found->pw_dir)
                base = found->pw_dir;
        }
        base += "/.config";
    }
    return base + "/torvan/registry.reg";
}

LSTATUS RegOpenKeyEx(HKEY hKey, const char* lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired,
                     HKEY* phkResult) {
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    // A name that cannot be written cannot name an existing key either.
    return WithSubKey(hKey, lpSubKey, ERROR_FILE_NOT_FOUND,
                      [&](SRegistryState& s, const SKeyHandle& parent, std::string& path) -> LONG {
                          // Invalid names were already mapped to ERROR_FILE_NOT_FOUND. The new
                          // handle gets samDesired.
                          Refresh(s);
                          if (!s.hive.FindKey(parent.nRoot, path))
                              return ERROR_FILE_NOT_FOUND;
                          *phkResult = NewHandle(s, parent.nRoot, std::move(path), samDesired);
                          return ERROR_SUCCESS;
                      });
}

LSTATUS RegCreateKeyEx(HKEY hKey, const char* lpSubKey, DWORD /*Reserved*/, const char* /*lpClass*/,
                       DWORD dwOptions, REGSAM samDesired,
                       const SECURITY_ATTRIBUTES* /*lpSecurityAttributes*/, HKEY* phkResult,
                       DWORD* lpdwDisposition) {
    // Volatile keys are refused, as is a null sub key name.
    if (!phkResult || !lpSubKey || (dwOptions & REG_OPTION_VOLATILE))
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    return WithSubKey(
        hKey, lpSubKey, ERROR_INVALID_PARAMETER,
        [&](SRegistryState& s, const SKeyHandle& parent, std::string& path) -> LONG {
            const int root = parent.nRoot;
            Refresh(s);
            bool created = false;
            // A key present in the cache opens without writing. Otherwise the creation is decided
            // under the file lock.
            if (!s.hive.FindKey(root, path)) {
                if (!(parent.sam & KEY_CREATE_SUB_KEY))
                    return ERROR_ACCESS_DENIED;
                const LONG rc = Update(s, [&](CRegHive& hive, bool& bChanged) -> LONG {
                    // CreateKey would create missing parents, so without this check a parent
                    // deleted since its handle was opened would silently reappear.
                    if (!parent.strPath.empty() && !hive.FindKey(root, parent.strPath))
                        return ERROR_KEY_DELETED;
                    if (!hive.CreateKey(root, path, &created))
                        return ERROR_INVALID_PARAMETER;
                    // If another process created the key first, created stays false, the file is
                    // not rewritten and the disposition reports an existing key.
                    bChanged = created;
                    return ERROR_SUCCESS;
                });
                if (rc != ERROR_SUCCESS)
                    return rc;
            }
            if (lpdwDisposition)
                *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
            *phkResult = NewHandle(s, root, std::move(path), samDesired);
            return ERROR_SUCCESS;
        });
}

// Predefined roots have no map entry, so closing one always succeeds.
LSTATUS RegCloseKey(HKEY hKey) {
    if (PredefinedRoot(hKey) >= 0)
        return ERROR_SUCCESS;
    SRegistryState& s = State();
    std::lock_guard lock(s.mtx);
    return s.handles.erase(reinterpret_cast<std::uintptr_t>(hKey)) ? ERROR_SUCCESS
                                                                   : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueEx(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType,
                        BYTE* lpData, DWORD* lpcbData) {
    // A data buffer without a size pointer is refused.
    if (lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    return ReadOpenKey(hKey, KEY_QUERY_VALUE, [&](const CRegHiveKey& key) -> LONG {
        const CRegHiveValue* value = key.FindValue(lpValueName ? lpValueName : "");
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        return CopyValue(*value, lpType, lpData, lpcbData);
    });
}

LSTATUS RegSetValueEx(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType,
                      const BYTE* lpData, DWORD cbData) {
    const std::string_view name = lpValueName ? lpValueName : "";
    // Arguments are checked before any lock is taken, and the size is capped at
    // REG_MAX_VALUE_BYTES.
    if (Reserved != 0 || (!lpData && cbData > 0) || cbData > REG_MAX_VALUE_BYTES ||
        !CRegHive::IsValidValueName(name))
        return ERROR_INVALID_PARAMETER;
    return UpdateOpenKey(hKey, [&](CRegHiveKey& key, bool& bChanged) -> LONG {
        // SetValue returns false for identical type and data, so rewriting the same value leaves
        // the file untouched.
        bChanged = key.SetValue(name, dwType, lpData, cbData);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValue(HKEY hKey, const char* lpValueName) {
    const std::string_view name = lpValueName ? lpValueName : "";
    return UpdateOpenKey(hKey, [&](CRegHiveKey& key, bool& bChanged) -> LONG {
        // A missing value writes nothing and reports ERROR_FILE_NOT_FOUND.
        if (!key.RemoveValue(name))
            return ERROR_FILE_NOT_FOUND;
        bChanged = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteKey(HKEY hKey, const char* lpSubKey) {
    // An empty name is refused, so a handle cannot delete the key it names.
    if (!lpSubKey || !*lpSubKey)
        return ERROR_INVALID_PARAMETER;
    return WithSubKey(
        hKey, lpSubKey, ERROR_FILE_NOT_FOUND,
        [&](SRegistryState& s, const SKeyHandle& parent, const std::string& path) -> LONG {
            const int root = parent.nRoot;
            // The path is split at its last backslash. "Software\App\Cfg" gives parent
            // "Software\App" and name "Cfg"; a single name gives an empty parent, meaning the
            // root.
            const size_t slash = path.rfind('\\');
            const std::string parentPath =
                slash == std::string::npos ? std::string() : path.substr(0, slash);
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            return Update(s, [&](CRegHive& hive, bool& bChanged) -> LONG {
                const CRegHiveKey* key = hive.FindKey(root, path);
                if (!key)
                    return ERROR_FILE_NOT_FOUND;
                // Only keys without sub keys can be deleted.
                if (!key->GetSubKeys().empty())
                    return ERROR_ACCESS_DENIED;
                // The parent must exist, since the key was just found below it.
                bChanged = hive.FindKey(root, parentPath)->RemoveSubKey(name);
                return ERROR_SUCCESS;
            });
        });
}

LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD* lpReserved,
                     char* lpClass, DWORD* lpcchClass, FILETIME* /*lpftLastWriteTime*/) {
    if (!lpName || !lpcchName || lpReserved)
        return ERROR_INVALID_PARAMETER;
    return ReadOpenKey(hKey, KEY_ENUMERATE_SUB_KEYS, [&](const CRegHiveKey& key) -> LONG {
        // Indexes the sub keys in their case-insensitive sorted order.
        if (dwIndex >= key.GetSubKeys().size())
            return ERROR_NO_MORE_ITEMS;
        if (const LONG rc = CopyName(key.GetSubKeys()[dwIndex]->GetName(), lpName, lpcchName))
            return rc;
        // Keys have no class, so the class is always returned empty. The last-write time is not
        // filled in.
        if (lpClass && lpcchClass && *lpcchClass > 0)
            lpClass[0] = '\0';
        if (lpcchClass)
            *lpcchClass = 0;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, char* lpValueName, DWORD* lpcchValueName,
                     DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
    if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    return ReadOpenKey(hKey, KEY_QUERY_VALUE, [&](const CRegHiveKey& key) -> LONG {
        // Indexes the values in the order they were first set. If the name does not fit, no data
        // is copied.
        if (dwIndex >= key.GetValues().size())
            return ERROR_NO_MORE_ITEMS;
        const CRegHiveValue& value = key.GetValues()[dwIndex];
        if (const LONG rc = CopyName(value.strName, lpValueName, lpcchValueName))
            return rc;
        return CopyValue(value, lpType, lpData, lpcbData);
    });
}
