// The limits of the registry on every backend: the depth of keys, and changes of several hives
// kept whole.

#include "tests/platform/registry/reg_backend_support.h"

namespace {

using namespace reg_test;

// "k\k\...\k" with that many names.
std::u16string DeepPath(int levels) {
    std::u16string path = u"k";
    for (int i = 1; i < levels; ++i) {
        path += u"\\k";
    }
    return path;
}

// A key may lie at most 512 levels below its root, counted from the root whatever key the path
// starts from; deeper ones answer ERROR_INVALID_PARAMETER, as on Windows.
TEST_P(RegistryConformance, KeysDeeperThan512LevelsAreRefused) {
    Key deepest;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, DeepPath(512).c_str(), deepest), ERROR_SUCCESS)
        << GetRegistryErrorText();
    ASSERT_EQ(Set(deepest.get(), u"v", Dword(512)), ERROR_SUCCESS);
    Key key;
    EXPECT_EQ(Create(HKEY_CURRENT_USER, DeepPath(513).c_str(), key), ERROR_INVALID_PARAMETER);
    EXPECT_NE(GetRegistryErrorText().find("more than 512 levels deep"), std::string::npos)
        << GetRegistryErrorText();
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, DeepPath(513).c_str(), 0, KEY_READ, key.out()),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Create(deepest.get(), u"k", key), ERROR_INVALID_PARAMETER);
    Key middle;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_CURRENT_USER, DeepPath(500).c_str(), 0, KEY_ALL_ACCESS, middle.out()),
        ERROR_SUCCESS);
    EXPECT_EQ(Create(middle.get(), DeepPath(13).c_str(), key), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Create(middle.get(), DeepPath(12).c_str(), key), ERROR_SUCCESS);
    EXPECT_EQ(Get(key.get(), u"v"), Dword(512));
}

// A change of several hives is kept for all of them or, when it answers an error, for none.
TEST_P(RegistryConformance, AChangeOfSeveralHivesIsKeptWholeOrNotAtAll) {
    const RegHive hives[] = {RegHive::ClassesRoot, RegHive::LocalMachine};
    for (const LONG answer : {ERROR_CANTWRITE, ERROR_SUCCESS}) {
        const LONG status = m_backend->UpdateHives(
            hives, RegWriteKind::Import, [&](const RegHiveTrees& trees, bool& changed) -> LONG {
                EXPECT_EQ(trees[static_cast<int>(RegHive::CurrentUser)], nullptr);
                for (const RegHive hive : hives) {
                    bool created = false;
                    trees[static_cast<int>(hive)]
                        ->Create(u"Software\\Both", created)
                        .SetValue(u"v", REG_DWORD, Dword(1).data);
                }
                changed = true;
                return answer;
            });
        EXPECT_EQ(status, answer);
        for (const HKEY root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE}) {
            EXPECT_EQ(Read(root, u"Software\\Both", u"v"),
                      answer == ERROR_SUCCESS ? std::optional(Dword(1)) : std::nullopt);
        }
    }
}

}  // namespace
