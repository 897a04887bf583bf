// On Windows a password-protected database is made for its owner alone: its access list allows
// nobody but the user who made it (and the system itself), while an unprotected one allows what
// its folder allows. (Wine keeps an access list as the file's POSIX mode, so the list read back
// is the one that mode stands for, not the protected one-entry list the database was made with.)

#include <gtest/gtest.h>

#include "tests/platform/dao/dao_test_support.h"
#include "tests/windows/file_acl_winapi.h"

namespace dao_test {
namespace {

class ProtectedFileTest : public DaoTest {
protected:
    daderud_test::FileAccess AccessOf(const char* file) const {
        const std::wstring native = NativeOf(file).native();
        return daderud_test::ReadFileAccess(std::u16string(native.begin(), native.end()));
    }
};

TEST_F(ProtectedFileTest, AProtectedDatabaseAllowsNobodyButItsOwner) {
    MakeDatabase("protected.mdb", kKeyValueSchema, u"right-one");
    MakeDatabase("plain.mdb", kKeyValueSchema);
    const daderud_test::FileAccess locked = AccessOf("protected.mdb");
    ASSERT_TRUE(locked.read);
    EXPECT_FALSE(locked.othersAllowed) << locked.sids;
    const daderud_test::FileAccess plain = AccessOf("plain.mdb");
    ASSERT_TRUE(plain.read);
    EXPECT_TRUE(plain.othersAllowed) << plain.sids;
    // Its owner opens it again with the password and writes to it.
    CDaoDatabase db;
    db.Open(PathOf("protected.mdb"), FALSE, FALSE, u";PWD=right-one");
    InsertKeys(db, {1});
}

}  // namespace
}  // namespace dao_test
