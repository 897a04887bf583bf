// Identifier texts and the class table's programmatic identifiers.

#include "platform/com/guid.h"

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include "platform/registry/memory_registry.h"
#endif
#include "platform/registry/registry.h"

namespace {

constexpr GUID kVisio = MakeGuid("00021A20-0000-0000-C000-000000000046");
constexpr GUID kMixed = MakeGuid("01234567-89ab-CDEF-0f1E-2d3C4b5A6978");

std::u16string Text(REFGUID g) {
    char16_t buffer[64];
    const int n = StringFromGUID2(g, buffer, 64);
    return n == 0 ? std::u16string(u"<none>") : std::u16string(buffer, n - 1);
}

TEST(GuidText, BracedUpperCaseWithEveryFieldInItsPlace) {
    EXPECT_EQ(u"{00021A20-0000-0000-C000-000000000046}", Text(kVisio));
    EXPECT_EQ(u"{01234567-89AB-CDEF-0F1E-2D3C4B5A6978}", Text(kMixed));
    // The fields are numbers: Data1 to Data3 print most significant digit first, Data4 byte by
    // byte in order.
    EXPECT_EQ(0x01234567u, kMixed.Data1);
    EXPECT_EQ(0x89ABu, kMixed.Data2);
    EXPECT_EQ(0xCDEFu, kMixed.Data3);
    EXPECT_EQ(0x0F, kMixed.Data4[0]);
    EXPECT_EQ(0x78, kMixed.Data4[7]);
}

TEST(GuidText, NeedsRoomForTheTerminatingZero) {
    char16_t buffer[40];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(0, StringFromGUID2(kVisio, buffer, 38));
    EXPECT_EQ(u'#', buffer[0]) << "a buffer too small is left as it was";
    EXPECT_EQ(39, StringFromGUID2(kVisio, buffer, 39));
    EXPECT_EQ(0, buffer[38]);
    EXPECT_EQ(0, StringFromGUID2(kVisio, nullptr, 39));
}

TEST(GuidText, ReadsBackWhatItWritesInEitherCase) {
    for (const GUID& g :
         {kVisio, kMixed, GUID{}, MakeGuid("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF")}) {
        std::u16string text = Text(g);
        IID back{};
        ASSERT_EQ(S_OK, IIDFromString(text.c_str(), &back));
        EXPECT_EQ(g, back);
        for (char16_t& c : text) {
            c = (c >= u'A' && c <= u'F') ? static_cast<char16_t>(c - u'A' + u'a') : c;
        }
        CLSID lower{};
        ASSERT_EQ(S_OK, CLSIDFromString(text.c_str(), &lower));
        EXPECT_EQ(g, lower);
    }
}

TEST(GuidText, RefusesEverythingButOneBracedIdentifier) {
    const char16_t* bad[] = {
        u"",
        u"00021A20-0000-0000-C000-000000000046",     // no braces
        u"{00021A20-0000-0000-C000-000000000046",    // no closing brace
        u"{00021A20-0000-0000-C000-000000000046}x",  // something after it
        u"{00021A20-0000-0000-C000-00000000004}",    // a digit short
        u"{00021A20-0000-0000-C000-0000000000460}",  // a digit more
        u"{00021A20-0000-0000-C0000-00000000046}",   // separator moved
        u"{00021A20+0000-0000-C000-000000000046}",   // wrong separator
        u"{00021A2G-0000-0000-C000-000000000046}",   // not a hexadecimal digit
        u"{ 0021A20-0000-0000-C000-000000000046}",   // blank inside
        u"(00021A20-0000-0000-C000-000000000046)",   // other brackets
    };
    for (const char16_t* text : bad) {
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        IID iid = kVisio;
        EXPECT_EQ(E_INVALIDARG, IIDFromString(text, &iid));
        EXPECT_EQ(GUID{}, iid) << "a refused text leaves the result zero";
        CLSID clsid = kVisio;
        EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(text, &clsid));
        EXPECT_EQ(GUID{}, clsid);
    }
    IID iid{};
    EXPECT_EQ(E_INVALIDARG, IIDFromString(nullptr, &iid));
    EXPECT_EQ(E_INVALIDARG, IIDFromString(u"{00021A20-0000-0000-C000-000000000046}", nullptr));
}

// The class table in a memory registry; on Windows the system's (each test program runs in a
// Wine prefix of its own), without the classes the tests register, before and after each.
class ProgIdTest : public ::testing::Test {
protected:
#ifdef _WIN32
    ProgIdTest() {
        Clear();
    }
    ~ProgIdTest() override {
        Clear();
    }
    static void Clear() {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Visio.Application");
        RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Some.Class");
    }
#endif
    void SetValue(const std::u16string& key, DWORD type, const std::u16string& value) {
        HKEY h = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0,
                                                 KEY_WRITE, nullptr, &h, nullptr));
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetValueExW(h, nullptr, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))));
        RegCloseKey(h);
    }

#ifndef _WIN32
    MemoryRegistry m_memory;
    ScopedRegistryOverride m_override{m_memory};
#endif
};

TEST_F(ProgIdTest, AnswersTheRegisteredClass) {
    SetValue(u"Visio.Application\\CLSID", REG_SZ, u"{00021A20-0000-0000-C000-000000000046}");
    CLSID clsid{};
    EXPECT_EQ(S_OK, CLSIDFromProgID(u"Visio.Application", &clsid));
    EXPECT_EQ(kVisio, clsid);
    // Key names compare without regard to case, as the registry's do.
    clsid = GUID{};
    EXPECT_EQ(S_OK, CLSIDFromProgID(u"VISIO.application", &clsid));
    EXPECT_EQ(kVisio, clsid);
}

TEST_F(ProgIdTest, AnythingButAnIdentifierIsNoClass) {
    const struct {
        const char* what;
        DWORD type;
        const char16_t* value;
    } cases[] = {
        {"empty", REG_SZ, u""},
        {"not braced", REG_SZ, u"00021A20-0000-0000-C000-000000000046"},
        {"one character too many", REG_SZ, u"{00021A20-0000-0000-C000-000000000046}0"},
        {"much longer", REG_SZ, u"{00021A20-0000-0000-C000-000000000046} and more text"},
    // Wine's ole32 reads the class's text whatever the type of its value.
#ifndef _WIN32
        {"binary", REG_BINARY, u"{00021A20-0000-0000-C000-000000000046}"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetValue(u"Some.Class\\CLSID", c.type, c.value);
        CLSID clsid = kVisio;
        EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromProgID(u"Some.Class", &clsid));
        EXPECT_EQ(GUID{}, clsid);
    }
}

TEST_F(ProgIdTest, MissingKeyOrValue) {
    CLSID clsid = kVisio;
    EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromProgID(u"Visio.Application", &clsid));
    EXPECT_EQ(GUID{}, clsid);
    // The key without a default value.
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Visio.Application\\CLSID", 0,
                                             nullptr, 0, KEY_WRITE, nullptr, &h, nullptr));
    RegCloseKey(h);
    EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromProgID(u"Visio.Application", &clsid));
    EXPECT_EQ(E_INVALIDARG, CLSIDFromProgID(nullptr, &clsid));
    EXPECT_EQ(E_INVALIDARG, CLSIDFromProgID(u"Visio.Application", nullptr));
}

}  // namespace
