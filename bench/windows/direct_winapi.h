#pragma once
// The calls of the Windows benchmarks made directly on Windows' API, without the platform
// (direct_winapi.cpp alone includes <windows.h>).

#include <cstdint>
#include <string>

namespace bench_direct {

// Attaches to the running object of the class (16 bytes) and reads a text property, as a Windows
// client of automation writes it: GetActiveObject, QueryInterface for IDispatch, GetIDsOfNames,
// Invoke, the releases. Answers the system's result.
std::int32_t ReadRunningProperty(const void* clsid, const char16_t* name, std::u16string& text);

}  // namespace bench_direct
