#pragma once
// The ole32 and oleaut32 calls of the Windows build, through plain types only (ole_winapi.cpp
// alone includes <windows.h>): texts are UTF-16 code units, a GUID is its 16 bytes, a BSTR the
// pointer to its first character, results are HRESULTs as 32-bit integers.

#include <cstdint>

namespace ole {

char16_t* AllocString(const char16_t* text, std::uint32_t length);
void FreeString(char16_t* text);
std::uint32_t StringByteLen(char16_t* text);

int StringFromGuid(const void* guid, char16_t* buffer, int chars);
std::int32_t IidFromString(const char16_t* text, void* guid);
std::int32_t ClsidFromString(const char16_t* text, void* guid);
std::int32_t ClsidFromProgId(const char16_t* progId, void* guid);

}  // namespace ole
