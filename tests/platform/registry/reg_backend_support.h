#pragma once
// The fixture of the tests that run against every registry backend: a fresh registry folder and
// the backend of the test's parameter installed over it. The backends are listed where the
// suite is instantiated (registry_conformance_test.cpp).

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#ifndef _WIN32
#include "platform/registry/file_registry.h"
#endif
#include "tests/platform/registry/reg_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ui.h"

namespace reg_test {

#ifdef _WIN32
// On Windows the registry is the system's (each test program runs in a Wine prefix of its own):
// the one backend, whose keys that a test adds below HKEY_CURRENT_USER\Software and
// HKEY_LOCAL_MACHINE\Software are removed after it.
struct BackendCase {
    const char* name;
};

class RegistryConformance : public testing::TestWithParam<BackendCase> {
protected:
    RegistryConformance() {
        for (std::size_t i = 0; i < std::size(kRoots); ++i) {
            m_before[i] = SubKeys(kRoots[i]);
        }
    }
    ~RegistryConformance() override {
        for (std::size_t i = 0; i < std::size(kRoots); ++i) {
            for (const std::u16string& name : SubKeys(kRoots[i])) {
                if (std::find(m_before[i].begin(), m_before[i].end(), name) == m_before[i].end()) {
                    Key software;
                    if (RegOpenKeyExW(kRoots[i], u"Software", 0, KEY_ALL_ACCESS, software.out()) ==
                        ERROR_SUCCESS) {
                        RegDeleteTreeW(software.get(), name.c_str());
                    }
                }
            }
        }
    }

    daderud_test::TestUi m_ui;

private:
    static inline const HKEY kRoots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};

    static std::vector<std::u16string> SubKeys(HKEY root) {
        std::vector<std::u16string> names;
        Key software;
        if (RegOpenKeyExW(root, u"Software", 0, KEY_READ, software.out()) != ERROR_SUCCESS) {
            return names;
        }
        char16_t name[256];
        for (DWORD i = 0;; ++i) {
            DWORD chars = 256;
            if (RegEnumKeyExW(software.get(), i, name, &chars, nullptr, nullptr, nullptr,
                              nullptr) != ERROR_SUCCESS) {
                return names;
            }
            names.emplace_back(name, chars);
        }
    }

    std::vector<std::u16string> m_before[2];
};
#else
struct BackendCase {
    const char* name;
    std::function<std::unique_ptr<RegistryBackend>(const std::filesystem::path&)> make;
};

class RegistryConformance : public testing::TestWithParam<BackendCase> {
protected:
    daderud_test::TempDir m_dir;
    ScopedSetting m_folder{"DADERUD_REGISTRY_DIR", m_dir.path().string()};
    daderud_test::TestUi m_ui;
    std::unique_ptr<RegistryBackend> m_backend = GetParam().make(m_dir.path() / "registry");
    ScopedRegistryOverride m_override{*m_backend};
};
#endif

}  // namespace reg_test
