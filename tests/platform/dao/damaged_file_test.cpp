// Database files damaged in several ways: every use raises CDaoException (or, where the damage
// missed what is used, works), never anything else and never a crash.

#include <random>

#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {
namespace {

// Builds one good database image in memory, spoils copies of it and runs ordinary database work on
// them. GoodBytes supplies the image, and UseRaises opens a copy, walks it, writes to it and
// answers whether an error came out. The table-driven test puts every case through the same file
// name and then checks that nothing is still counted as open. The second test drives the recordset
// itself, because it has to look at the set after the failure.
class DamagedFileTest : public DaoTest {
protected:
    // A database of several pages: 3000 rows of T.
    std::string GoodBytes() {
        const CString path = MakeDatabase("good.mdb", kKeyValueSchema);
        CDaoDatabase db;
        db.Open(path);
        db.BeginTrans();
        CKeyValueSet set(&db);
        set.Open();
        for (int k = 0; k < 3000; ++k) {
            set.AddNew();
            set.m_K = k;
            set.m_V.Format(u"row %d with some text to fill the pages", k);
            set.Update();
        }
        set.Close();
        db.CommitTrans();
        db.Close();
        // The file is read after Close, so the image holds the committed rows and no open object
        // still has a claim on it.
        return daderud_test::ReadFileBytes(NativeOf("good.mdb"));
    }

    // Opens, walks, writes and runs a statement; answers whether a CDaoException was raised.
    // Any other exception fails the test.
    bool UseRaises(const CString& path) {
        try {
            CDaoDatabase db;
            db.Open(path);
            CKeyValueSet set(&db);
            set.Open();
            // Walking to the end reads every row, so damage deep in the table is met here even
            // when the open itself succeeded.
            while (!set.IsEOF()) {
                set.MoveNext();
            }
            set.MoveFirst();
            set.Delete();
            set.AddNew();
            // Outside the 0 to 2999 that GoodBytes wrote, so the new row repeats no existing key.
            set.m_K = -1;
            set.Update();
            set.Close();
            db.Execute(u"UPDATE [T] SET [V] = 'x' WHERE [K] > 10");
            return false;
        } catch (CDaoException& e) {
            EXPECT_FALSE(e.m_pErrorInfo->m_strDescription.IsEmpty());
            return true;
        }
    }
};

TEST_F(DamagedFileTest, EachDamageRaisesADatabaseError) {
    const std::string good = GoodBytes();
    // The cases below cut at offsets up to 8192 and at half the size, so the image must be much
    // longer than a few pages.
    ASSERT_GT(good.size(), 20u * 4096u);
    // A fixed seed gives the same noise on every run, so a failing case can be repeated.
    std::mt19937 random(20240601);
    auto noise = [&](std::size_t n) {
        std::string bytes(n, '\0');
        for (char& b : bytes) {
            b = static_cast<char>(random() & 0xFF);
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool mustRaise;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated to 0 bytes", "", true});
    cases.push_back({"truncated to 50 bytes", good.substr(0, 50), true});
    cases.push_back({"truncated to 100 bytes", good.substr(0, 100), true});
    cases.push_back({"truncated to one page", good.substr(0, 4096), true});
    cases.push_back({"truncated to half", good.substr(0, good.size() / 2), true});
    // The missing byte may lie where nothing reads it, so either outcome passes; what counts is
    // that no other exception escapes.
    cases.push_back({"truncated by one byte", good.substr(0, good.size() - 1), false});
    {
        std::string b = good;
        std::fill(b.begin(), b.begin() + 100, '\0');
        cases.push_back({"zeroed header", b, true});
    }
    {
        std::string b = good;
        std::fill(b.begin(), b.begin() + 4096, '\0');
        cases.push_back({"zeroed first page", b, true});
    }
    cases.push_back({"random bytes", noise(good.size()), true});
    {
        // The first 100 bytes are SQLite's file header; the rest of the first page, where the
        // schema starts, is already noise.
        std::string b = good.substr(0, 100) + noise(good.size() - 100);
        cases.push_back({"valid header, random pages", b, true});
    }
    {
        std::string b = good;
        const std::string n = noise(b.size() - 8192);
        std::copy(n.begin(), n.end(), b.begin() + 8192);
        cases.push_back({"random table pages", b, true});
    }
    {
        std::string b = good;
        // Touches offsets 4096, 4193, 4290 and so on, about 42 bytes in each 4096; XOR with a
        // non-zero value changes every byte it touches.
        for (std::size_t i = 4096; i < b.size(); i += 97) {
            b[i] = static_cast<char>(b[i] ^ 0x5A);
        }
        cases.push_back({"scattered flipped bytes", b, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, since UseRaises may have changed the file before it
        // returned.
        daderud_test::WriteFileBytes(NativeOf("damaged.mdb"), c.bytes);
        const bool raised = UseRaises(PathOf("damaged.mdb"));
        if (c.mustRaise) {
            EXPECT_TRUE(raised);
        }
        EXPECT_EQ(0, DaoOpenDatabaseCount());
        EXPECT_EQ(0, DaoOpenRecordsetCount());
    }
}

TEST_F(DamagedFileTest, DamageFoundMidWalkLeavesTheSetAtItsEnd) {
    std::string bytes = GoodBytes();
    // Spoil the last pages only: the walk gets some way before it meets them.
    for (std::size_t i = bytes.size() - 3 * 4096; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
    }
    daderud_test::WriteFileBytes(NativeOf("late.mdb"), bytes);
    CDaoDatabase db;
    db.Open(PathOf("late.mdb"));
    CKeyValueSet set(&db);
    set.Open();
    int rows = 0;
    CString description;
    const long code = ErrorCodeOf(
        [&] {
            while (!set.IsEOF()) {
                // Counted before the move, so the row from which the failing MoveNext started is
                // included.
                ++rows;
                set.MoveNext();
            }
        },
        &description);
    EXPECT_EQ(DAO_ERR_DAMAGED, code) << description.ToUtf8();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 3000);
    // After the error the set reports its end, so a loop that tests IsEOF stops even if its caller
    // swallowed the exception.
    EXPECT_TRUE(set.IsEOF());
    EXPECT_NE(-1, description.Find(PathOf("late.mdb")));
}

}  // namespace
}  // namespace dao_test
