// The per-user registry: keys and typed values behind the platform's registry calls, kept
// in one text hive per user (see RegHiveFile.h for how it is stored).
//
// The four predefined roots are kept apart, each under its own name in the same per-user
// hive; HKEY_CURRENT_USER is the one the system uses. Key paths use backslashes; key and
// value names compare without regard to ASCII case. Every call is thread-safe, and a value
// written by another process is seen by the next call.
#pragma once

#include "platform/WinError.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;
using LSTATUS = LONG;
struct SECURITY_ATTRIBUTES;
struct FILETIME;

// Macros, as the platform has them: usable during static initialisation, before any
// constant of another file is set.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
// Not kept: every key is written to the hive, so asking for a volatile one fails.
constexpr DWORD REG_OPTION_VOLATILE = 1;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Largest data of one value.
constexpr DWORD REG_MAX_VALUE_BYTES = 1u << 20;

// $TORVAN_REGISTRY_HIVE when set, else ${XDG_CONFIG_HOME:-$HOME/.config}/torvan/registry.reg.
// Read at every call, so a test can point the registry at a file of its own.
std::string RegistryHivePath();

// A folder standing where the settings file or its lock file goes fails every write; the
// standard error says so, once a run for each path. The handler, when one is set, is given the
// same news as a sentence for a window, on the thread of the write that met it.
void SetSettingsProblemHandler(std::function<void(const std::string& strText)> handler);

// Opens an existing key; never creates one. An empty or null sub key opens hKey's own key.
LSTATUS RegOpenKeyEx(HKEY hKey, const char* lpSubKey, DWORD ulOptions, REGSAM samDesired,
                     HKEY* phkResult);
// Opens the key, creating it and its missing parents first. lpClass and the security
// attributes are not kept. *lpdwDisposition tells whether the key was created.
LSTATUS RegCreateKeyEx(HKEY hKey, const char* lpSubKey, DWORD Reserved, const char* lpClass,
                       DWORD dwOptions, REGSAM samDesired,
                       const SECURITY_ATTRIBUTES* lpSecurityAttributes, HKEY* phkResult,
                       DWORD* lpdwDisposition);
LSTATUS RegCloseKey(HKEY hKey);

// Needs KEY_QUERY_VALUE. With lpData null only the type and size are returned; a buffer
// smaller than the data gives ERROR_MORE_DATA with the size needed in *lpcbData. Texts are
// returned as stored, their terminating zero included when it was written.
LSTATUS RegQueryValueEx(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType,
                        BYTE* lpData, DWORD* lpcbData);
// Needs KEY_SET_VALUE. A null or empty name is the key's default value. The data are kept
// byte for byte, whatever the type says.
LSTATUS RegSetValueEx(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType,
                      const BYTE* lpData, DWORD cbData);
LSTATUS RegDeleteValue(HKEY hKey, const char* lpValueName);
// Deletes a key that has no sub keys (ERROR_ACCESS_DENIED when it has some).
LSTATUS RegDeleteKey(HKEY hKey, const char* lpSubKey);

// Sub keys in case-insensitive order of their names. *lpcchName is the buffer size in
// characters on entry and the name's length without the zero on return. ERROR_NO_MORE_ITEMS
// past the last one. Classes and write times are not kept: lpClass receives an empty text,
// lpftLastWriteTime is left alone.
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD* lpReserved,
                     char* lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime);
// Values in the order they were first set.
LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, char* lpValueName, DWORD* lpcchValueName,
                     DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData);
