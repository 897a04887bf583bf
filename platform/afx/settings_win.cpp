// The Windows form of settings.cpp: settings are the process environment's wide texts
// (_wgetenv, _wputenv_s), UTF-8 on this side.

#include <cstdlib>
#include <string>

#include "platform/afx/cstring.h"
#include "platform/afx/settings.h"

namespace {

std::wstring Wide(const std::string& utf8) {
    const CString text = CString::FromUtf8(utf8);
    return std::wstring(text.GetString(), text.GetString() + text.GetLength());
}

std::optional<std::string> Read(const char* name) {
    const wchar_t* value = ::_wgetenv(Wide(name).c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::wstring wide(value);
    return CString(std::u16string(wide.begin(), wide.end())).ToUtf8();
}

// An empty value removes the variable, as _wputenv_s does.
void Write(const std::string& name, const std::string& value) {
    ::_wputenv_s(Wide(name).c_str(), Wide(value).c_str());
}

}  // namespace

std::optional<std::string> GetSetting(const char* name) {
    std::optional<std::string> value = Read(name);
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

ScopedSetting::ScopedSetting(const char* name, std::optional<std::string> value) : m_name(name) {
    m_previous = Read(name);
    Write(m_name, value ? *value : std::string());
}

ScopedSetting::~ScopedSetting() {
    Write(m_name, m_previous ? *m_previous : std::string());
}
