// The ole32 and oleaut32 bridge (ole_winapi.h): the only file of platform/com that includes
// <windows.h>.

#include "platform/com/ole_winapi.h"

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes on both sides");
static_assert(sizeof(HRESULT) == sizeof(std::int32_t), "32-bit results on both sides");

namespace {

LPCOLESTR Wide(const char16_t* text) {
    return reinterpret_cast<LPCOLESTR>(text);
}

}  // namespace

namespace ole {

char16_t* AllocString(const char16_t* text, std::uint32_t length) {
    return reinterpret_cast<char16_t*>(::SysAllocStringLen(Wide(text), length));
}

void FreeString(char16_t* text) {
    ::SysFreeString(reinterpret_cast<BSTR>(text));
}

std::uint32_t StringByteLen(char16_t* text) {
    return ::SysStringByteLen(reinterpret_cast<BSTR>(text));
}

int StringFromGuid(const void* guid, char16_t* buffer, int chars) {
    return ::StringFromGUID2(*static_cast<const GUID*>(guid), reinterpret_cast<LPOLESTR>(buffer),
                             chars);
}

std::int32_t IidFromString(const char16_t* text, void* guid) {
    return ::IIDFromString(Wide(text), static_cast<IID*>(guid));
}

std::int32_t ClsidFromString(const char16_t* text, void* guid) {
    return ::CLSIDFromString(Wide(text), static_cast<CLSID*>(guid));
}

std::int32_t ClsidFromProgId(const char16_t* progId, void* guid) {
    return ::CLSIDFromProgID(Wide(progId), static_cast<CLSID*>(guid));
}

}  // namespace ole
