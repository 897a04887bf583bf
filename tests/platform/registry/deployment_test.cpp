// The projects database password as the deployment configures it: the setting, else the
// product's machine value, with every kind of value that may stand there.

#include "platform/registry/deployment.h"

#include <string_view>

#include "platform/registry/memory_registry.h"
#include "tests/platform/registry/reg_test_support.h"

namespace {

using namespace reg_test;
using namespace std::string_view_literals;

TEST(ConfiguredProjectsPasswordTest, TheSettingElseAStringValueOfTheMachineKeyElseEmpty) {
    struct Case {
        const char* what;
        std::optional<std::string> setting;
        HKEY root;  // where the value is written (null: nowhere)
        Value value;
        CString expected;
    };
    const Case cases[] = {
        {"the setting wins over the machine value", "from-setting", HKEY_LOCAL_MACHINE,
         Sz(u"from-registry"), u"from-setting"},
        {"the setting is UTF-8", "s3cr\xC3\xA9t \xE4\xB8\xAD", nullptr, {}, u"s3cr\u00e9t \u4e2d"},
        {"an empty setting counts as none", "", HKEY_LOCAL_MACHINE, Sz(u"from-registry"),
         u"from-registry"},
        {"the machine value", std::nullopt, HKEY_LOCAL_MACHINE, Sz(u"Pr0jects \u00e9"),
         u"Pr0jects \u00e9"},
        {"an expandable string, as it stands", std::nullopt, HKEY_LOCAL_MACHINE,
         Value{REG_EXPAND_SZ, Utf16Bytes(u"%SystemRoot%pw")}, u"%SystemRoot%pw"},
        {"a string stored without its zero", std::nullopt, HKEY_LOCAL_MACHINE,
         Value{REG_SZ, Utf16Bytes(u"abc", false)}, u"abc"},
        {"a string up to its first zero", std::nullopt, HKEY_LOCAL_MACHINE,
         Value{REG_SZ, Utf16Bytes(u"ab\0cd"sv)}, u"ab"},
        {"an empty string", std::nullopt, HKEY_LOCAL_MACHINE, Sz(u""), u""},
        {"a string value of no bytes", std::nullopt, HKEY_LOCAL_MACHINE, Value{REG_SZ, {}}, u""},
        {"a number is no password", std::nullopt, HKEY_LOCAL_MACHINE, Dword(1234), u""},
        {"bytes are no password", std::nullopt, HKEY_LOCAL_MACHINE,
         Value{REG_BINARY, Utf16Bytes(u"secret")}, u""},
        {"a list of strings is no password", std::nullopt, HKEY_LOCAL_MACHINE,
         Value{REG_MULTI_SZ, Utf16Bytes(u"secret\0"sv)}, u""},
        {"the user's key is not the machine's", std::nullopt, HKEY_CURRENT_USER, Sz(u"user's"),
         u""},
        {"neither", std::nullopt, nullptr, {}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRegistry memory;
        ScopedRegistryOverride reg(memory);
        ScopedSetting setting(kProjectsPasswordSetting, c.setting);
        if (c.root != nullptr) {
            Key key;
            ASSERT_EQ(ERROR_SUCCESS, Create(c.root, kProductMachineKey, key));
            ASSERT_EQ(ERROR_SUCCESS, Set(key.get(), kProjectsPasswordValue, c.value));
        }
        EXPECT_EQ(c.expected, ConfiguredProjectsPassword());
    }
}

TEST(ConfiguredProjectsPasswordTest, AMachineKeyWithoutTheValueGivesNone) {
    MemoryRegistry memory;
    ScopedRegistryOverride reg(memory);
    ScopedSetting setting(kProjectsPasswordSetting, std::nullopt);
    Key key;
    ASSERT_EQ(ERROR_SUCCESS, Create(HKEY_LOCAL_MACHINE, kProductMachineKey, key));
    ASSERT_EQ(ERROR_SUCCESS, Set(key.get(), u"OtherValue", Sz(u"not the password")));
    EXPECT_EQ(CString(), ConfiguredProjectsPassword());
}

}  // namespace
