// The Win32 registry calls as the component relies on them, run against every backend.

#include <algorithm>
#include <vector>

#ifndef _WIN32
#include "platform/registry/memory_registry.h"
#endif
#include "tests/platform/registry/reg_backend_support.h"

namespace {

using namespace reg_test;

constexpr const char16_t* kVisioKey = u"Software\\Verovevu\\Daderud\\38.0\\DADERUD\\Visio";

TEST_P(RegistryConformance, KeysAreCreatedWithTheirParentsAndFoundInAnyCase) {
    Key key;
    DWORD disposition = 0;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kVisioKey, key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);

    Key again;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"SOFTWARE\\verovevu\\DADERUD\\38.0\\daderud\\VISIO", again,
                     &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    // A value set through one spelling is read through the other.
    ASSERT_EQ(Set(again.get(), u"mwhome", Sz(u"C:\\Daderud\\")), ERROR_SUCCESS);
    EXPECT_EQ(Get(key.get(), u"MWHOME"), Sz(u"C:\\Daderud\\"));

    // The parent lists the first spelling (among the keys a real registry has there already).
    Key parent;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software", 0, KEY_READ, parent.out()),
              ERROR_SUCCESS);
    std::vector<std::u16string> listed;
    char16_t name[256];
    for (DWORD chars = 256;
         RegEnumKeyExW(parent.get(), static_cast<DWORD>(listed.size()), name, &chars, nullptr,
                       nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         chars = 256) {
        listed.emplace_back(name, chars);
    }
    EXPECT_NE(std::find(listed.begin(), listed.end(), u"Verovevu"), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), u"verovevu"), listed.end());
}

TEST_P(RegistryConformance, MissingKeysAndValuesAnswerFileNotFound) {
    Key key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nowhere", 0, KEY_READ, key.out()),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Here", key), ERROR_SUCCESS);
    LONG status = 0;
    EXPECT_FALSE(Get(key.get(), u"missing", &status));
    EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key.get(), u"missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Nowhere"), ERROR_FILE_NOT_FOUND);
    // The hives are apart.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Here", 0, KEY_READ, key.out()),
              ERROR_FILE_NOT_FOUND);
}

TEST_P(RegistryConformance, StringValuesKeepExactlyTheBytesGiven) {
#ifdef _WIN32
    GTEST_SKIP()
        << "Wine's registry adds the terminating zero to a string value stored without one";
#endif
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kVisioKey, key), ERROR_SUCCESS);
    const struct {
        const char16_t* name;
        Value value;
    } cases[] = {
        {u"terminated", Sz(u"abc")},                                  // 8 bytes
        {u"unterminated", Value{REG_SZ, Utf16Bytes(u"abc", false)}},  // 6 bytes
        {u"empty", Sz(u"")},                                          // 2 bytes
        {u"nothing", Value{REG_SZ, {}}},                              // 0 bytes
        {u"odd", Value{REG_SZ, {'a', 0, 'b'}}},
        {u"two zeros", Value{REG_SZ, Utf16Bytes(std::u16string(u"ab\0\0", 4))}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Set(key.get(), c.name, c.value), ERROR_SUCCESS) << CString(c.name).ToUtf8();
    }
    for (const auto& c : cases) {
        EXPECT_EQ(Get(key.get(), c.name), c.value) << CString(c.name).ToUtf8();
    }
    EXPECT_EQ(Get(key.get(), u"empty")->data.size(), 2u);
}

TEST_P(RegistryConformance, ShortBuffersAnswerMoreDataWithTheSizeNeeded) {
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kVisioKey, key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"file", Sz(u"plant.VDB")), ERROR_SUCCESS);  // 20 bytes

    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key.get(), u"file", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(type, REG_SZ);

    BYTE buffer[32] = {};
    size = 19;
    type = 0;
    EXPECT_EQ(RegQueryValueExW(key.get(), u"file", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(type, REG_SZ);

    size = 20;
    EXPECT_EQ(RegQueryValueExW(key.get(), u"file", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), Sz(u"plant.VDB").data);

    // The same rules for enumeration; a name buffer without room for the zero is too short.
    char16_t name[8];
    DWORD chars = 4;
    size = 4;
    EXPECT_EQ(RegEnumValueW(key.get(), 0, name, &chars, nullptr, &type, buffer, &size),
              ERROR_MORE_DATA);
    chars = 5;
    size = 4;
    EXPECT_EQ(RegEnumValueW(key.get(), 0, name, &chars, nullptr, &type, buffer, &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 20u);
    chars = 5;
    EXPECT_EQ(RegEnumValueW(key.get(), 0, name, &chars, nullptr, &type, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name, chars), u"file");
    EXPECT_EQ(size, 20u);
}

TEST_P(RegistryConformance, ValueNamesIgnoreCaseAndKeepTheirFirstSpellingAndPlace) {
#ifdef _WIN32
    GTEST_SKIP() << "Wine's registry lists values in the order of their names, not in the order "
                    "they were first set";
#endif
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kVisioKey, key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"User.ProjectPath", Sz(u"first")), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"User.Database", Sz(u"db")), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"USER.PROJECTPATH", Sz(u"second")), ERROR_SUCCESS);

    std::vector<std::pair<std::u16string, Value>> listed;
    for (DWORD i = 0;; ++i) {
        char16_t name[64];
        DWORD chars = 64;
        BYTE data[64];
        DWORD size = 64;
        Value v;
        const LONG status =
            RegEnumValueW(key.get(), i, name, &chars, nullptr, &v.type, data, &size);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        ASSERT_EQ(status, ERROR_SUCCESS);
        v.data.assign(data, data + size);
        listed.emplace_back(std::u16string(name, chars), v);
    }
    const std::vector<std::pair<std::u16string, Value>> expected = {
        {u"User.ProjectPath", Sz(u"second")}, {u"User.Database", Sz(u"db")}};
    EXPECT_EQ(listed, expected);

    EXPECT_EQ(RegDeleteValueW(key.get(), u"user.projectpath"), ERROR_SUCCESS);
    EXPECT_FALSE(Get(key.get(), u"User.ProjectPath"));
    EXPECT_EQ(Get(key.get(), u"User.Database"), Sz(u"db"));
}

TEST_P(RegistryConformance, NullOrEmptyNameIsTheDefaultValue) {
    Key key;
    ASSERT_EQ(Create(HKEY_CLASSES_ROOT,
                     u"CLSID\\{00021A20-0000-0000-C000-000000000046}\\"
                     u"LocalServer32",
                     key),
              ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), nullptr, Sz(u"\"C:\\Office16\\VISIO.EXE\" /Automation")),
              ERROR_SUCCESS);
    EXPECT_EQ(Get(key.get(), u""), Sz(u"\"C:\\Office16\\VISIO.EXE\" /Automation"));
    char16_t name[8] = u"x";
    DWORD chars = 8;
    ASSERT_EQ(RegEnumValueW(key.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(chars, 0u);
    EXPECT_EQ(name[0], u'\0');
    ASSERT_EQ(RegDeleteValueW(key.get(), nullptr), ERROR_SUCCESS);
    EXPECT_FALSE(Get(key.get(), nullptr));
}

TEST_P(RegistryConformance, EachHandleKeepsItsAccessRights) {
#ifdef _WIN32
    GTEST_SKIP() << "Wine's registry lets a handle without KEY_CREATE_SUB_KEY create sub-keys";
#endif
    Key full;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kVisioKey, full), ERROR_SUCCESS);
    ASSERT_EQ(Set(full.get(), u"file", Sz(u"a")), ERROR_SUCCESS);
    Key existing;
    ASSERT_EQ(Create(full.get(), u"Existing", existing), ERROR_SUCCESS);

    Key reader;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kVisioKey, 0, KEY_READ, reader.out()),
              ERROR_SUCCESS);
    EXPECT_EQ(Set(reader.get(), u"file", Sz(u"b")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(reader.get(), u"file"), ERROR_ACCESS_DENIED);
    Key child;
    EXPECT_EQ(Create(reader.get(), u"New", child), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Create(reader.get(), u"Existing", child), ERROR_SUCCESS);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, kVisioKey, u"file"), Sz(u"a"));

    Key writer;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kVisioKey, 0, KEY_SET_VALUE, writer.out()),
              ERROR_SUCCESS);
    LONG status = 0;
    EXPECT_FALSE(Get(writer.get(), u"file", &status));
    EXPECT_EQ(status, ERROR_ACCESS_DENIED);
    char16_t name[16];
    DWORD chars = 16;
    EXPECT_EQ(RegEnumValueW(writer.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegEnumKeyExW(writer.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(Set(writer.get(), u"file", Sz(u"c")), ERROR_SUCCESS);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, kVisioKey, u"file"), Sz(u"c"));
}

TEST_P(RegistryConformance, HandlesThatAreNotOpenAnswerInvalidHandle) {
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kVisioKey, key), ERROR_SUCCESS);
    HKEY closed = key.get();
    key.Close();
    int local = 0;
    const HKEY madeUp = reinterpret_cast<HKEY>(&local);
    for (HKEY bad : {static_cast<HKEY>(nullptr), closed, madeUp}) {
        HKEY out = nullptr;
        char16_t name[8];
        DWORD chars = 8;
        EXPECT_EQ(RegOpenKeyExW(bad, u"x", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCreateKeyExW(bad, u"x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(Set(bad, u"v", Sz(u"x")), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValueExW(bad, u"v", nullptr, nullptr, nullptr, nullptr),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegEnumValueW(bad, 0, name, &chars, nullptr, nullptr, nullptr, nullptr),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegEnumKeyExW(bad, 0, name, &chars, nullptr, nullptr, nullptr, nullptr),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteValueW(bad, u"v"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteKeyW(bad, u"x"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
    }
    // The root keys are always open.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kVisioKey, 0, KEY_READ, key.out()), ERROR_SUCCESS);
}

TEST_P(RegistryConformance, SubKeysEnumerateInUpperCaseOrder) {
#ifdef _WIN32
    GTEST_SKIP()
        << "Wine's registry orders sub-key names in lower case (\"_under\" before \"Alpha\")";
#endif
    Key key;
    for (const char16_t* name : {u"beta", u"Alpha", u"_under", u"gamma", u"Zeta"}) {
        ASSERT_EQ(
            Create(HKEY_LOCAL_MACHINE, (std::u16string(u"Software\\List\\") + name).c_str(), key),
            ERROR_SUCCESS);
    }
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\List", 0, KEY_READ, key.out()),
              ERROR_SUCCESS);
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        char16_t name[256];
        DWORD chars = 256;
        const LONG status =
            RegEnumKeyExW(key.get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        ASSERT_EQ(status, ERROR_SUCCESS);
        names.emplace_back(name, chars);
    }
    // '_' sorts after the upper-case letters, as Windows sorts.
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma", u"Zeta", u"_under"}));
}

TEST_P(RegistryConformance, DeletedKeysAreGoneForTheirOpenHandlesToo) {
    Key top;
    Key sub;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Gone", top), ERROR_SUCCESS);
    ASSERT_EQ(Create(top.get(), u"Sub\\Deeper", sub), ERROR_SUCCESS);
    ASSERT_EQ(Set(sub.get(), u"v", Sz(u"x")), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Gone"), ERROR_ACCESS_DENIED);
    ASSERT_EQ(RegDeleteTreeW(top.get(), u"Sub"), ERROR_SUCCESS);
    EXPECT_EQ(Set(sub.get(), u"v", Sz(u"y")), ERROR_KEY_DELETED);
    LONG status = 0;
    EXPECT_FALSE(Get(sub.get(), u"v", &status));
    EXPECT_EQ(status, ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Gone"), ERROR_SUCCESS);
    Key again;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Gone", 0, KEY_READ, again.out()),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Create(top.get(), u"Sub", again), ERROR_KEY_DELETED);
}

TEST_P(RegistryConformance, BadKeyPathsAreRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "Wine's registry answers ERROR_BAD_PATHNAME for a leading backslash and takes "
                    "empty and overlong names";
#endif
    Key key;
    for (const std::u16string& path :
         {std::u16string(u"\\Software"), std::u16string(u"Software\\\\Twice"),
          u"Software\\" + std::u16string(256, u'k')}) {
        EXPECT_EQ(Create(HKEY_CURRENT_USER, path.c_str(), key), ERROR_INVALID_PARAMETER)
            << CString(path).ToUtf8();
    }
    EXPECT_EQ(Create(HKEY_CURRENT_USER, (u"Software\\" + std::u16string(255, u'k')).c_str(), key),
              ERROR_SUCCESS);
    EXPECT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Trailing\\", key), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Trailing", 0, KEY_READ, key.out()),
              ERROR_SUCCESS);
}

// Every value type, including the string values the registry editor's quoted form cannot hold,
// comes back exactly as it was set.
TEST_P(RegistryConformance, EveryValueTypeComesBackExactly) {
    std::vector<BYTE> longBinary;
    for (int i = 0; i < 300; ++i) {
        longBinary.push_back(static_cast<BYTE>(i * 7));
    }
    const struct {
        const char16_t* name;
        Value value;
    } cases[] = {
        {u"line break", Sz(u"first line\r\nsecond line\nthird")},
        {u"non-ASCII", Sz(u"Grüße, Ελληνικά, Кириллица, 漢字")},
        {u"beyond the BMP", Sz(u"clef \U0001D11E and smile \U0001F600")},
        {u"lone surrogate", Value{REG_SZ, Utf16Bytes(std::u16string(1, char16_t(0xD800)))}},
        {u"quotes \"and\" \\backslashes\\", Sz(u"\"C:\\Program Files\\\" \\\\server\\")},
        {u"zero inside", Value{REG_SZ, Utf16Bytes(std::u16string(u"a\0b", 3))}},
        {u"expand", Value{REG_EXPAND_SZ, Utf16Bytes(u"%SystemRoot%\\system32")}},
        {u"multi", Value{REG_MULTI_SZ, Utf16Bytes(std::u16string(u"one\0two\0\0", 9), false)}},
        {u"dword", Dword(0xDEADBEEF)},
        {u"short dword", Value{REG_DWORD, {1, 2, 3}}},
        {u"big endian", Value{REG_DWORD_BIG_ENDIAN, {0, 0, 0, 10}}},
        {u"qword", Value{REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0x80}}},
        {u"binary", Value{REG_BINARY, longBinary}},
        {u"empty binary", Value{REG_BINARY, {}}},
        {u"none", Value{REG_NONE, {0xAB}}},
        {u"own type", Value{0x12345678, {9, 8, 7}}},
        {u"@", Sz(u"a value named @ is not the default value")},
        {u"", Sz(u"the default value")},
    };
    {
        Key key;
        ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Types", key), ERROR_SUCCESS);
        for (const auto& c : cases) {
            ASSERT_EQ(Set(key.get(), c.name, c.value), ERROR_SUCCESS);
        }
    }
    for (const auto& c : cases) {
        EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Types", c.name), c.value)
            << CString(c.name).ToUtf8();
    }
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(Backends, RegistryConformance, testing::Values(BackendCase{"System"}),
                         [](const testing::TestParamInfo<BackendCase>& info) {
                             return info.param.name;
                         });
#else
INSTANTIATE_TEST_SUITE_P(Backends, RegistryConformance,
                         testing::Values(BackendCase{"Memory",
                                                     [](const std::filesystem::path&) {
                                                         return std::make_unique<MemoryRegistry>();
                                                     }},
                                         BackendCase{"FileStore",
                                                     [](const std::filesystem::path& folder) {
                                                         return std::make_unique<FileRegistry>(
                                                             folder);
                                                     }}),
                         [](const testing::TestParamInfo<BackendCase>& info) {
                             return info.param.name;
                         });
#endif

}  // namespace
