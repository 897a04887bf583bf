#pragma once
// The registry calls of Win32 that the component and its stand-ins make, with the signatures,
// value types, access rights and error codes that Windows gives them. Each call forwards to the
// registry backend in use (see registry_backend.h): the file store by default, the memory store
// in tests.
//
// As on Windows:
// - key and value names compare without regard to case and keep the case first given;
// - a missing key or value answers ERROR_FILE_NOT_FOUND; a handle that is not open answers
//   ERROR_INVALID_HANDLE; a handle whose key has been deleted answers ERROR_KEY_DELETED;
// - a buffer too small for a value's data answers ERROR_MORE_DATA and the size needed; null
//   data with a size asks for the size only;
// - string values are stored with exactly the bytes given (the caller counts the terminating
//   zero); a null or empty value name is the key's default value;
// - each handle keeps the access rights it was opened with: reading values needs
//   KEY_QUERY_VALUE, setting and deleting them KEY_SET_VALUE, listing sub-keys
//   KEY_ENUMERATE_SUB_KEYS, and creating a sub-key that does not exist KEY_CREATE_SUB_KEY on the
//   parent; otherwise the call answers ERROR_ACCESS_DENIED;
// - values enumerate in the order they were first set, sub-keys in the order of their names in
//   upper case.
// A hive that the backend cannot read answers ERROR_BADDB (GetRegistryErrorText in
// registry_backend.h says why). Volatile keys are kept like the others.

#include "platform/win/wintypes.h"

struct RegKeyHandle;
using HKEY = RegKeyHandle*;
using PHKEY = HKEY*;

// The predefined root keys. They are always open and never closed.
extern const HKEY HKEY_CLASSES_ROOT;
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Create options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0;
constexpr DWORD REG_OPTION_VOLATILE = 0x1;
constexpr DWORD REG_CREATED_NEW_KEY = 0x1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 0x2;

// Generic rights, mapped to the key rights as Windows maps them.
constexpr REGSAM GENERIC_READ = 0x80000000;
constexpr REGSAM GENERIC_WRITE = 0x40000000;
constexpr REGSAM GENERIC_ALL = 0x10000000;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct FILETIME;  // last write times are not kept; a FILETIME passed in is left untouched
using PFILETIME = FILETIME*;

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options,
                     REGSAM samDesired, LPSECURITY_ATTRIBUTES security, PHKEY result,
                     LPDWORD disposition);
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM samDesired, PHKEY result);
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameChars,
                   LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
LONG RegCloseKey(HKEY key);

// Sub-keys: the index-th sub-key's name (nameChars in: the buffer's size with room for the
// terminating zero; out: the name's length), ERROR_NO_MORE_ITEMS past the last. Keys have no
// class names: className, when given, receives an empty text.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                   LPWSTR className, LPDWORD classChars, PFILETIME lastWriteTime);
// Deletes a sub-key that has no sub-keys of its own (ERROR_ACCESS_DENIED when it has).
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// Deletes a sub-key with everything below it; with a null subKey, every value and sub-key of
// the key itself.
LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey);
