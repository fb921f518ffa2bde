#pragma once
// The registry calls the suite uses, with their Windows error codes, over the
// file-backed hives of the configuration folder (see HiveFile.h). Wide calls
// take UTF-16; narrow calls take code page 932 and convert names and string
// data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, embedded zeros included) at the
// boundary. Values are stored as UTF-16, byte for byte as set.
//
// Key and value names are compared without regard to case and keep the
// spelling they were created with. Subkeys enumerate sorted without regard to
// case; values in the order they were first set. Every call reads the hive's
// latest version, so a key held open sees what other processes write later.
// Names may not contain control characters or unpaired surrogates
// (ERROR_INVALID_PARAMETER): the hive file could not carry them. Both hives
// always have their Software key, and the machine's its Software\Classes.
#include "platform/registry/KeyChange.h"
#include "platform/registry/RegistryValueTypes.h"
#include "platform/sync/Handle.h"
#include "platform/sync/LastError.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

using HKEY = OpaqueHandle<struct RegistryKeyTag>;
using PHKEY = HKEY*;
using REGSAM = DWORD;

inline constexpr HKEY HKEY_CLASSES_ROOT{0x80000000u};  // HKEY_LOCAL_MACHINE\Software\Classes
inline constexpr HKEY HKEY_CURRENT_USER{0x80000001u};
inline constexpr HKEY HKEY_LOCAL_MACHINE{0x80000002u};

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;
inline constexpr REGSAM GENERIC_ALL = 0x10000000;
inline constexpr REGSAM GENERIC_WRITE = 0x40000000;
inline constexpr REGSAM GENERIC_READ = 0x80000000;

// Volatile keys are kept like any other.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opening and creating. A null or empty subkey opens a new handle to the key
// itself. Open fails with ERROR_FILE_NOT_FOUND for a missing key; both fail
// with ERROR_KEY_DELETED when `key` was deleted since it was opened.
LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD reserved, const char16_t* keyClass,
                     DWORD options, REGSAM access, const void* security, PHKEY result,
                     DWORD* disposition);
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, const char* keyClass,
                     DWORD options, REGSAM access, const void* security, PHKEY result,
                     DWORD* disposition);
// Closing a key signals the events of notifications armed on it.
LONG RegCloseKey(HKEY key);

// Type and size first (null data), then the data. A string value stored
// without a terminator reads back with one. ERROR_MORE_DATA (with the size
// needed) when the buffer is too small.
LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);
LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegDeleteValueW(HKEY key, const char16_t* name);
LONG RegDeleteValueA(HKEY key, const char* name);

// The default value of a subkey (created by the set call when missing), as text.
LONG RegSetValueW(HKEY key, const char16_t* subKey, DWORD type, const char16_t* data, DWORD size);
LONG RegSetValueA(HKEY key, const char* subKey, DWORD type, const char* data, DWORD size);
LONG RegQueryValueW(HKEY key, const char16_t* subKey, char16_t* data, LONG* size);
LONG RegQueryValueA(HKEY key, const char* subKey, char* data, LONG* size);

// A key with subkeys is not deleted (ERROR_ACCESS_DENIED); RegDeleteTree
// removes a subkey with everything below it, or with a null subkey
// everything below the key and its values.
LONG RegDeleteKeyW(HKEY key, const char16_t* subKey);
LONG RegDeleteKeyA(HKEY key, const char* subKey);
LONG RegDeleteTreeW(HKEY key, const char16_t* subKey);
LONG RegDeleteTreeA(HKEY key, const char* subKey);

// Enumeration by index until ERROR_NO_MORE_ITEMS. Name sizes are in
// characters (bytes for the narrow calls): in, the buffer with room for the
// terminator; out, the name without it. A name that does not fit gives
// ERROR_MORE_DATA. Keys have no class and no write time: a class buffer gets
// the empty string and `lastWriteTime` is left as it is.
LONG RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* nameSize, DWORD* reserved,
                   char16_t* keyClass, DWORD* classSize, void* lastWriteTime);
LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                   char* keyClass, DWORD* classSize, void* lastWriteTime);
LONG RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* nameSize, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataSize);
// Counts and longest lengths (characters for names, bytes for data, as the
// wide calls count them).
LONG RegQueryInfoKeyW(HKEY key, char16_t* keyClass, DWORD* classSize, DWORD* reserved,
                      DWORD* subKeys, DWORD* maxSubKeyLength, DWORD* maxClassLength,
                      DWORD* values, DWORD* maxValueNameLength, DWORD* maxValueLength,
                      DWORD* securityDescriptorSize, void* lastWriteTime);

// One-shot: `event` is signalled once the key (or, with `watchSubtree`, any
// key below it) changes as `filter` asks (REG_NOTIFY_CHANGE_NAME: subkeys
// added or removed; REG_NOTIFY_CHANGE_LAST_SET: values set or deleted), by
// this process or another, when the key is deleted, or when `key` is closed.
// Not asynchronous: the call returns when that happens, and `event` is not used.
LONG RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD filter, HANDLE event,
                             BOOL asynchronous);

}  // namespace pennaro
