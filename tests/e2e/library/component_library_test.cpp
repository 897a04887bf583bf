// The component's shared library, loaded as the host loads it: it exports VisInstance whole and
// hides everything else, and loading it registers the component as an extension module.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/afx/extension_module.h"
#include "platform/afx/settings.h"
#include "src/host/component_module.h"
#include "tests/support/temp_dir.h"

namespace {

bool ChainHas(const CString& name) {
    const auto names = AfxGetExtensionModuleNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

class ComponentLibrary : public ::testing::Test {
protected:
    // Loading reads the product's machine key: keep it away from the user's own registry.
    daderud_test::TempDir registry_;
    ScopedSetting registryDir_{"DADERUD_REGISTRY_DIR", registry_.path().string()};

    void SetUp() override {
        handle_ = dlopen(DADERUD_COMPONENT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, handle_) << dlerror();
    }
    void TearDown() override {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    void* handle_ = nullptr;
};

TEST_F(ComponentLibrary, ExportsVisInstanceWhole) {
    const char* exported[] = {
        "_ZN11VisInstanceC1Ev",                             // VisInstance()
        "_ZN11VisInstanceC1ERKS_",                          // VisInstance(const VisInstance&)
        "_ZN11VisInstanceaSERKS_",                          // operator=
        "_ZN11VisInstanceD1Ev",                             // ~VisInstance()
        "_ZN11VisInstance19GetLayoutDBTemplateEv",          // GetLayoutDBTemplate()
        "_ZN11VisInstance16getVisiolBitnessEv",             // getVisiolBitness()
        "_ZN11VisInstance15GetLayoutDBNameERK7CStringS2_",  // private static GetLayoutDBName
        "_ZN11VisInstance17createRegistryKeyERK7CStringS2_",
        "_ZN11VisInstance17createRegistryKeyERK7CStringl",
        "_ZN11VisInstance20InitEquipmentDiagramERK7CStringS2_S2_S2_",
        "_ZN11VisInstance16InitBlockDiagramE7CStringS0_S0_lS0_liiS0_S0_",
        "_ZN11VisInstance11launchVisioE7CStringS0_S0_b",  // private
        "_ZTV11VisInstance",                              // its virtual table
    };
    for (const char* symbol : exported) {
        EXPECT_NE(nullptr, dlsym(handle_, symbol)) << symbol;
    }
}

TEST_F(ComponentLibrary, ExportsVisioLibMainWhichRegistersNoAddons) {
    using Entry = unsigned short (*)(unsigned short, unsigned short, void*);
    const auto entry = reinterpret_cast<Entry>(dlsym(handle_, "VisioLibMain"));
    ASSERT_NE(nullptr, entry);
    // Whatever Visio asks, the library answers success and touches nothing it is given.
    unsigned char given[16] = {1, 2, 3};
    for (unsigned short message : {0, 1, 2, 3, 0xFFFF}) {
        EXPECT_EQ(0, entry(message, 1, given)) << message;
    }
    EXPECT_EQ(1, given[0]);
    EXPECT_EQ(0, entry(1, 0, nullptr));
}

TEST_F(ComponentLibrary, HidesEverythingElse) {
    const char* hidden[] = {
        "_Z16showDiagramErrorj",
        "_Z16DiagramErrorTextj",
        "_Z12FormatNumberd",
        "_ZN15ComponentModule4LoadEv",
        "_ZNK17CVisioApplication13getAddonPathsER8CComBSTR",
    };
    for (const char* symbol : hidden) {
        EXPECT_EQ(nullptr, dlsym(handle_, symbol)) << symbol;
    }
}

TEST(ComponentLibraryLoad, RegistersTheExtensionModuleUntilUnloaded) {
    daderud_test::TempDir registry;
    ScopedSetting registryDir("DADERUD_REGISTRY_DIR", registry.path().string());
    ASSERT_FALSE(ChainHas(u"DaderudVis"));
    void* handle = dlopen(DADERUD_COMPONENT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, handle) << dlerror();
    EXPECT_TRUE(ChainHas(u"DaderudVis"));
    dlclose(handle);
    EXPECT_FALSE(ChainHas(u"DaderudVis"));
}

}  // namespace
