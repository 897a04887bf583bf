#pragma once
// Settings of the platform and the component: named texts from the process environment. Each
// setting is read where it is used; none is cached, so tests can change one for a scope.

#include <optional>
#include <string>

// The value of a setting, or nothing when it is not set or is empty.
std::optional<std::string> GetSetting(const char* name);

// Sets or, with nullopt, removes a setting for the lifetime of the object (tests, the host).
class ScopedSetting {
public:
    ScopedSetting(const char* name, std::optional<std::string> value);
    ~ScopedSetting();
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};
