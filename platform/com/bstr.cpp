#include "platform/com/bstr.h"

#include <new>
#include <string>
#include <utility>

CComBSTR::CComBSTR(std::u16string_view text)
    : m_str(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
    if (m_str == nullptr) {
        throw std::bad_alloc();
    }
}

CComBSTR::CComBSTR(const OLECHAR* text) : m_str(SysAllocString(text)) {}

CComBSTR::CComBSTR(const CComBSTR& other)
    : m_str(other.m_str == nullptr ? nullptr : SysAllocStringLen(other.m_str, other.Length())) {}

CComBSTR::CComBSTR(CComBSTR&& other) noexcept : m_str(other.m_str) {
    other.m_str = nullptr;
}

CComBSTR& CComBSTR::operator=(const CComBSTR& other) {
    if (this != &other) {
        CComBSTR copy(other);
        std::swap(m_str, copy.m_str);
    }
    return *this;
}

CComBSTR& CComBSTR::operator=(CComBSTR&& other) noexcept {
    if (this != std::addressof(other)) {
        SysFreeString(m_str);
        m_str = std::exchange(other.m_str, nullptr);
    }
    return *this;
}

CComBSTR::~CComBSTR() {
    SysFreeString(m_str);
}

BSTR* CComBSTR::operator&() {
    SysFreeString(m_str);
    m_str = nullptr;
    return &m_str;
}

void CComBSTR::Attach(BSTR text) {
    SysFreeString(m_str);
    m_str = text;
}

BSTR CComBSTR::Detach() {
    BSTR text = m_str;
    m_str = nullptr;
    return text;
}
