#pragma once
// The fixture of the tests that run against every registry backend: a fresh registry folder and
// the backend of the test's parameter installed over it. The backends are listed where the
// suite is instantiated (registry_conformance_test.cpp).

#include <functional>
#include <memory>

#include "platform/afx/settings.h"
#include "platform/registry/file_registry.h"
#include "tests/platform/registry/reg_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ui.h"

namespace reg_test {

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

}  // namespace reg_test
