// The faults a test can switch on in the memory store.

#include <map>

#include "platform/registry/memory_registry.h"
#include "tests/platform/registry/reg_test_support.h"
#include "tests/support/test_ui.h"

namespace {

using namespace reg_test;

constexpr const char16_t* kKey = u"Software\\Verovevu\\Daderud\\38.0\\DADERUD\\Visio";

class MemoryFaultsTest : public testing::Test {
protected:
    daderud_test::TestUi m_ui;
    MemoryRegistry m_memory;
    ScopedRegistryOverride m_override{m_memory};
};

TEST_F(MemoryFaultsTest, DeniedCreateRefusesNewAndExistingKeysButNotReading) {
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kKey, key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"file", Sz(u"a")), ERROR_SUCCESS);
    m_memory.DenyCreate();
    Key denied;
    EXPECT_EQ(Create(HKEY_CURRENT_USER, kKey, denied), ERROR_ACCESS_DENIED);
    EXPECT_EQ(denied.get(), nullptr);
    EXPECT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Other", denied), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, kKey, u"file"), Sz(u"a"));
    m_memory.DenyCreate(false);
    EXPECT_EQ(Create(HKEY_CURRENT_USER, kKey, denied), ERROR_SUCCESS);
}

TEST_F(MemoryFaultsTest, DeniedSetRefusesEveryValueAndKeepsTheOldOnes) {
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kKey, key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"file", Sz(u"a")), ERROR_SUCCESS);
    m_memory.DenySet();
    EXPECT_EQ(Set(key.get(), u"file", Sz(u"b")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Set(key.get(), u"projfile", Sz(u"c")), ERROR_ACCESS_DENIED);
    Key again;
    EXPECT_EQ(Create(HKEY_CURRENT_USER, kKey, again), ERROR_SUCCESS);
    EXPECT_EQ(Get(key.get(), u"file"), Sz(u"a"));
    EXPECT_FALSE(Get(key.get(), u"projfile"));
}

// A model of the key's values, to say what must be stored after the writes with one of them
// failed.
using Model = std::map<std::u16string, std::u16string>;

struct Write {
    std::function<LONG(HKEY)> apply;
    std::function<void(Model&)> expect;
};

TEST_F(MemoryFaultsTest, FailingTheNthWriteLosesOnlyThatWrite) {
    const std::vector<Write> writes = {
        {[](HKEY k) { return Set(k, u"a", Sz(u"new a")); }, [](Model& m) { m[u"a"] = u"new a"; }},
        {[](HKEY k) { return Set(k, u"c", Sz(u"c")); }, [](Model& m) { m[u"c"] = u"c"; }},
        {[](HKEY k) { return RegDeleteValueW(k, u"b"); }, [](Model& m) { m.erase(u"b"); }},
        {[](HKEY k) { return Set(k, u"d", Sz(u"d")); }, [](Model& m) { m[u"d"] = u"d"; }},
    };
    for (std::size_t n = 1; n <= writes.size(); ++n) {
        SCOPED_TRACE(n);
        MemoryRegistry memory;
        ScopedRegistryOverride use(memory);
        Key key;
        ASSERT_EQ(Create(HKEY_CURRENT_USER, kKey, key), ERROR_SUCCESS);
        ASSERT_EQ(Set(key.get(), u"a", Sz(u"old a")), ERROR_SUCCESS);
        ASSERT_EQ(Set(key.get(), u"b", Sz(u"old b")), ERROR_SUCCESS);
        Model model = {{u"a", u"old a"}, {u"b", u"old b"}};

        memory.FailNthWrite(static_cast<int>(n));
        for (std::size_t i = 0; i < writes.size(); ++i) {
            const LONG status = writes[i].apply(key.get());
            if (i + 1 == n) {
                EXPECT_EQ(status, ERROR_CANTWRITE);
            } else {
                EXPECT_EQ(status, ERROR_SUCCESS);
                writes[i].expect(model);
            }
        }
        Model stored;
        for (const char16_t* name : {u"a", u"b", u"c", u"d"}) {
            if (auto v = Get(key.get(), name)) {
                std::u16string text(v->data.size() / 2 - 1, u'\0');
                for (std::size_t i = 0; i < text.size(); ++i) {
                    text[i] = static_cast<char16_t>(v->data[2 * i] | (v->data[2 * i + 1] << 8));
                }
                stored[name] = text;
            }
        }
        EXPECT_EQ(stored, model);
    }
}

}  // namespace
