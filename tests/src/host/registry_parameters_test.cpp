#include "src/host/registry_parameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/registry/file_registry.h"
#include "platform/registry/memory_registry.h"
#include "platform/registry/registry.h"
#include "src/host/vis_instance.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ui.h"

class VisInstanceTestAccess {
public:
    static void Write(const CString& name, const CString& value) {
        VisInstance::createRegistryKey(name, value);
    }
    static void Write(const CString& name, long value) {
        VisInstance::createRegistryKey(name, value);
    }
};

namespace {

struct StoredValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// Reads a value of the parameter key back through the registry calls.
std::optional<StoredValue> ReadParameter(const CString& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RegistryParameterKeyPath().GetString(), 0, KEY_READ,
                      &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    StoredValue v;
    DWORD size = 0;
    LONG r = RegQueryValueExW(key, name.GetString(), nullptr, &v.type, nullptr, &size);
    if (r == ERROR_SUCCESS) {
        v.bytes.resize(size);
        r = RegQueryValueExW(key, name.GetString(), nullptr, &v.type, v.bytes.data(), &size);
    }
    RegCloseKey(key);
    if (r != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return v;
}

std::vector<BYTE> Utf16zBytes(const CString& text) {
    const auto* p = reinterpret_cast<const BYTE*>(text.GetString());
    return std::vector<BYTE>(p, p + (text.GetLength() + 1) * 2);
}

class RegistryParameters : public ::testing::Test {
protected:
    MemoryRegistry memory_;
    ScopedRegistryOverride reg_{memory_};
    daderud_test::TestUi ui_;
};

TEST_F(RegistryParameters, KeyPathCarriesTheVersionText) {
    EXPECT_EQ(CString(u"Software\\Verovevu\\Daderud\\38.0\\DADERUD\\Visio"),
              RegistryParameterKeyPath());
}

TEST_F(RegistryParameters, TextsAreStoredAsStringValuesWithTheirTerminatingZero) {
    const struct {
        const char16_t* name;
        const char16_t* value;
    } cases[] = {
        {u"mwhome", u"C:\\Prog\\"},
        {u"file", u""},
        {u"User.ProcessName", u"Gr\u00fcn \u6c34"},
        {u"User.BlockDiagramArg", u"Process?12"},
    };
    for (const auto& c : cases) {
        VisInstanceTestAccess::Write(c.name, c.value);
        const auto stored = ReadParameter(c.name);
        ASSERT_TRUE(stored.has_value()) << CString(c.name).ToUtf8();
        EXPECT_EQ(REG_SZ, stored->type);
        EXPECT_EQ(Utf16zBytes(c.value), stored->bytes) << CString(c.name).ToUtf8();
    }
    EXPECT_EQ(2u, ReadParameter(u"file")->bytes.size()) << "an empty text is 2 bytes";
}

TEST_F(RegistryParameters, NumbersAreStoredAsDecimalText) {
    const struct {
        long value;
        const char16_t* text;
    } cases[] = {{-1, u"-1"}, {0, u"0"}, {109, u"109"}, {2147483647L, u"2147483647"}};
    for (const auto& c : cases) {
        VisInstanceTestAccess::Write(u"User.Streams.Prompt", c.value);
        const auto stored = ReadParameter(u"User.Streams.Prompt");
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(REG_SZ, stored->type);
        EXPECT_EQ(Utf16zBytes(c.text), stored->bytes);
    }
}

TEST_F(RegistryParameters, ASecondWriteReplacesTheFirst) {
    VisInstanceTestAccess::Write(u"projpath", u"C:\\First\\");
    VisInstanceTestAccess::Write(u"projpath", u"C:\\Second\\");
    EXPECT_EQ(Utf16zBytes(u"C:\\Second\\"), ReadParameter(u"projpath")->bytes);
}

TEST_F(RegistryParameters, EveryFailedValueShowsTheMessageOnce) {
    const struct {
        void (MemoryRegistry::*fault)(bool);
    } faults[] = {{&MemoryRegistry::DenyCreate}, {&MemoryRegistry::DenySet}};
    for (const auto& f : faults) {
        (memory_.*f.fault)(true);
        ui_.ExpectMessage(u"Failed to create registry key", IDOK);
        ui_.ExpectMessage(u"Failed to create registry key", IDOK);
        ui_.ExpectMessage(u"Failed to create registry key", IDOK);
        VisInstanceTestAccess::Write(u"mwhome", u"C:\\Prog\\");
        VisInstanceTestAccess::Write(u"projpath", u"C:\\P\\");
        VisInstanceTestAccess::Write(u"User.Utilities.Prompt", 3L);
        ui_.Verify();
        EXPECT_FALSE(ReadParameter(u"mwhome").has_value());
        (memory_.*f.fault)(false);
    }
    // With the fault gone the channel works again and shows nothing.
    VisInstanceTestAccess::Write(u"mwhome", u"C:\\Prog\\");
    EXPECT_TRUE(ReadParameter(u"mwhome").has_value());
}

}  // namespace

namespace {

// The parameter channel over the real file store, in a fresh registry folder.
class RegistryParametersOnFiles : public ::testing::Test {
protected:
    daderud_test::TempDir folder_;
    FileRegistry files_{folder_.path()};
    ScopedRegistryOverride reg_{files_};
    daderud_test::TestUi ui_;

    std::filesystem::path UserHive() const { return files_.HiveFile(RegHive::CurrentUser); }
};

TEST_F(RegistryParametersOnFiles, WritesTheValueIntoTheUsersHiveFile) {
    VisInstanceTestAccess::Write(u"workingprojpath", u"C:\\Work\\");
    // The file is UTF-16LE after its two-byte order mark.
    const std::string bytes = daderud_test::ReadFileBytes(UserHive());
    ASSERT_GE(bytes.size(), 2u);
    std::u16string units((bytes.size() - 2) / 2, u'\0');
    std::memcpy(units.data(), bytes.data() + 2, units.size() * 2);
    const CString text(units);
    EXPECT_EQ(0, text.Find(CString(u"Windows Registry Editor Version 5.00")));
    EXPECT_GE(text.Find(u"[HKEY_CURRENT_USER\\Software\\Verovevu\\Daderud\\38.0\\DADERUD\\Visio]"),
              0);
    EXPECT_GE(text.Find(u"\"workingprojpath\"=\"C:\\\\Work\\\\\""), 0);
}

TEST_F(RegistryParametersOnFiles, AnUnreadableHiveShowsTheMessageAndIsKept) {
    const std::string damaged("\xFF\xFEW\0i\0n\0", 8);  // a header cut short
    daderud_test::WriteFileBytes(UserHive(), damaged);
    ui_.ExpectMessage(u"Failed to create registry key", IDOK);
    ui_.ExpectMessage(u"Failed to create registry key", IDOK);
    VisInstanceTestAccess::Write(u"mwhome", u"C:\\Prog\\");
    VisInstanceTestAccess::Write(u"User.Streams.Prompt", 1L);
    EXPECT_EQ(damaged, daderud_test::ReadFileBytes(UserHive()));
}

}  // namespace
