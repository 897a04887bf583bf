#include "platform/registry/registry_backend.h"

#include "platform/registry/file_registry.h"

namespace {

RegistryBackend*& CurrentBackend() {
    static RegistryBackend* current = nullptr;
    return current;
}

std::string& ErrorText() {
    thread_local std::string text;
    return text;
}

}  // namespace

RegistryBackend& GetRegistryBackend() {
    RegistryBackend* current = CurrentBackend();
    if (current != nullptr) {
        return *current;
    }
    // The file store in the folder the settings name at the time of each call.
    static FileRegistry defaultStore;
    return defaultStore;
}

ScopedRegistryOverride::ScopedRegistryOverride(RegistryBackend& backend)
    : m_previous(CurrentBackend()) {
    CurrentBackend() = &backend;
}

ScopedRegistryOverride::~ScopedRegistryOverride() {
    CurrentBackend() = m_previous;
}

const std::string& GetRegistryErrorText() {
    return ErrorText();
}

void SetRegistryErrorText(std::string text) {
    ErrorText() = std::move(text);
}
