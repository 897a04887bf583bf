#include "src/host/component_module.h"

#include <gtest/gtest.h>

#include "platform/afx/settings.h"
#include "platform/registry/deployment.h"
#include "platform/registry/memory_registry.h"
#include "platform/registry/registry.h"

namespace {

void SetMachinePassword(const CString& password) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProductMachineKey, 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"ProjectsDatabasePassword", 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(password.GetString()),
                                            static_cast<DWORD>((password.GetLength() + 1) * 2)));
    RegCloseKey(key);
}

class ComponentModuleLoad : public ::testing::Test {
protected:
    void TearDown() override { ComponentModule::Unload(); }
    MemoryRegistry memory_;
    ScopedRegistryOverride reg_{memory_};
};

TEST_F(ComponentModuleLoad, SetsTheStaticTextsAndUnloadClearsThem) {
    ScopedSetting password("DADERUD_PROJECTS_DB_PASSWORD", "s3cr\xC3\xA9t");
    ComponentModule::Load();
    EXPECT_TRUE(ComponentModule::IsLoaded());
    EXPECT_EQ(CString(u"USERMANUAL.CHM"), ComponentModule::HelpFileName());
    EXPECT_EQ(CString(u"s3cr\u00e9t"), ComponentModule::ProjectsDatabasePassword());
    ComponentModule::Unload();
    EXPECT_FALSE(ComponentModule::IsLoaded());
    EXPECT_EQ(CString(), ComponentModule::ProjectsDatabasePassword());
}

TEST_F(ComponentModuleLoad, ThePasswordSettingWinsOverTheMachineValue) {
    SetMachinePassword(u"from-registry");
    {
        ScopedSetting password("DADERUD_PROJECTS_DB_PASSWORD", "from-setting");
        ComponentModule::Load();
        EXPECT_EQ(CString(u"from-setting"), ComponentModule::ProjectsDatabasePassword());
        ComponentModule::Unload();
    }
    ScopedSetting none("DADERUD_PROJECTS_DB_PASSWORD", std::nullopt);
    ComponentModule::Load();
    EXPECT_EQ(CString(u"from-registry"), ComponentModule::ProjectsDatabasePassword());
}

TEST_F(ComponentModuleLoad, WithoutAnyConfigurationThePasswordIsEmpty) {
    ScopedSetting none("DADERUD_PROJECTS_DB_PASSWORD", std::nullopt);
    ComponentModule::Load();
    EXPECT_EQ(CString(), ComponentModule::ProjectsDatabasePassword());
}

TEST_F(ComponentModuleLoad, ReadsThePasswordOnceAtLoad) {
    ScopedSetting none("DADERUD_PROJECTS_DB_PASSWORD", std::nullopt);
    SetMachinePassword(u"first");
    ComponentModule::Load();
    SetMachinePassword(u"second");
    EXPECT_EQ(CString(u"first"), ComponentModule::ProjectsDatabasePassword());
}

}  // namespace
