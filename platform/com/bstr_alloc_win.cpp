// The Windows form of bstr_alloc.cpp: BSTRs are oleaut32's, so they pass to and from the system's
// COM as they are.

#include <string>

#include "platform/com/bstr.h"
#include "platform/com/ole_winapi.h"

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    return ole::AllocString(text, length);
}

BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) {
        return nullptr;
    }
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

void SysFreeString(BSTR text) {
    ole::FreeString(text);
}

UINT SysStringByteLen(BSTR text) {
    return ole::StringByteLen(text);
}

UINT SysStringLen(BSTR text) {
    return SysStringByteLen(text) / sizeof(OLECHAR);
}
