// Loading a VisOptions table into the string map, and the launch sequence's scan for the
// launch option.

#include "src/options/visoptions_table.h"

#include "tests/src/options_dao/visoptions_fixture.h"

namespace options_dao_test {
namespace {

using LoadVisOptionsTest = VisOptionsTest;

TEST_F(LoadVisOptionsTest, ALaterRowWithTheSamePropertyWinsAndOtherKeysAreKept) {
    MakeLayout({{u"m_show_dialog", u"FALSE"},
                {u"MyNote", u"keep me"},
                {u"m_show_dialog", u"TRUE"},
                {u"", u"empty key"}});
    CDaoDatabase db;
    db.Open(Name());
    StringHash map;
    EXPECT_TRUE(LoadVisOptions(db, map));
    db.Close();
    EXPECT_EQ((Rows{{"", "empty key"}, {"MyNote", "keep me"}, {"m_show_dialog", "TRUE"}}),
              Entries(map));
}

TEST_F(LoadVisOptionsTest, AnEmptyTableLoadsNothing) {
    MakeLayout({});
    CDaoDatabase db;
    db.Open(Name());
    StringHash map;
    EXPECT_TRUE(LoadVisOptions(db, map));
    EXPECT_EQ(0, map.GetCount());
}

TEST_F(LoadVisOptionsTest, AMissingTableAnswersFalseAndLeavesTheMapAsItWas) {
    daderud_test::MakeSchemaDatabase(m_dir / "NoOptions.VDB", "step");
    CDaoDatabase db;
    db.Open(Name("NoOptions.VDB"));
    StringHash map;
    map.GetOrInsert(u"before") = u"1";
    EXPECT_FALSE(LoadVisOptions(db, map));
    EXPECT_EQ((Rows{{"before", "1"}}), Entries(map));
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(LoadVisOptionsTest, AnErrorWhileWalkingReachesTheCallerWithWhatWasReadSoFar) {
    MakeLayout({{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}});
    CDaoDatabase db;
    db.Open(Name());
    StringHash map;
    // Operation 1 opens the set, 2 moves to "b", 3 would move to "c".
    DaoFaultInjection::FailAt(3);
    EXPECT_THROW(LoadVisOptions(db, map), CDaoException);
    EXPECT_EQ((Rows{{"a", "1"}, {"b", "2"}}), Entries(map));
    // The routine's own set is closed on the way out; the database stays for the caller.
    EXPECT_EQ(0, DaoOpenRecordsetCount());
    EXPECT_TRUE(db.IsOpen());
}

using ScanLaunchOptionTest = VisOptionsTest;

// The callback runs exactly for the rows "m_show_launch" = "TRUE", compared with case, at that
// point of the scan: the rows before it are already in the map, the rows after it not yet.
TEST_F(ScanLaunchOptionTest, ShowsTheLaunchDialogAtEachMatchingRow) {
    MakeLayout({{u"a", u"1"},
                {u"m_show_launch", u"true"},
                {u"M_SHOW_LAUNCH", u"TRUE"},
                {u"m_show_launch ", u"TRUE"},
                {u"m_show_launch", u"TRUE"},
                {u"b", u"2"},
                {u"m_show_launch", u"TRUE"},
                {u"c", u"3"}});
    CDaoDatabase db;
    db.Open(Name());
    StringHash map;
    std::vector<int> countsAtCall;
    EXPECT_TRUE(ScanLaunchOption(db, map, [&] {
        countsAtCall.push_back(map.GetCount());
        return true;
    }));
    // "a", "m_show_launch", "M_SHOW_LAUNCH", "m_show_launch " at the first call; "b" too at the
    // second.
    EXPECT_EQ((std::vector<int>{4, 5}), countsAtCall);
    EXPECT_EQ(6, map.GetCount());
    CString value;
    ASSERT_TRUE(map.Lookup(u"m_show_launch", value));
    EXPECT_EQ(CString(u"TRUE"), value);
    EXPECT_EQ(0, DaoOpenRecordsetCount());
}

TEST_F(ScanLaunchOptionTest, ACancelEndsTheScanThere) {
    MakeLayout({{u"a", u"1"}, {u"m_show_launch", u"TRUE"}, {u"b", u"2"}});
    CDaoDatabase db;
    db.Open(Name());
    StringHash map;
    int calls = 0;
    EXPECT_FALSE(ScanLaunchOption(db, map, [&] {
        ++calls;
        return false;
    }));
    EXPECT_EQ(1, calls);
    EXPECT_EQ((Rows{{"a", "1"}, {"m_show_launch", "TRUE"}}), Entries(map));
    EXPECT_EQ(0, DaoOpenRecordsetCount());
}

TEST_F(ScanLaunchOptionTest, WithoutTheOptionOrWithoutTheTableItGoesOnSilently) {
    MakeLayout({{u"m_show_launch", u"FALSE"}});
    daderud_test::MakeSchemaDatabase(m_dir / "NoOptions.VDB", "step");
    for (const char* file : {"Plant.VDB", "NoOptions.VDB"}) {
        SCOPED_TRACE(file);
        CDaoDatabase db;
        db.Open(Name(file));
        StringHash map;
        EXPECT_TRUE(ScanLaunchOption(db, map, [] {
            ADD_FAILURE() << "the launch dialog was shown";
            return false;
        }));
    }
    EXPECT_TRUE(m_ui.Boxes().empty());
}

}  // namespace
}  // namespace options_dao_test

namespace options_dao_test {
namespace {

// A damaged layout database: opening it raises CDaoException, or, when the damage lies past
// what the open reads, the load answers false or raises; never anything else, never a crash,
// and never a message from the options code.
TEST_F(LoadVisOptionsTest, ADamagedDatabaseFailsWithADatabaseError) {
    std::vector<std::pair<CString, CString>> rows;
    for (int i = 0; i < 2000; ++i) {
        CString key;
        key.Format(u"key %04d", i);
        rows.emplace_back(key, u"a value long enough to need several pages");
    }
    MakeLayout(rows, "good.VDB");
    const std::string good = daderud_test::ReadFileBytes(m_dir / "good.VDB");
    ASSERT_GT(good.size(), 16u * 4096u);
    std::string zeroed = good;
    std::fill(zeroed.begin(), zeroed.begin() + 100, '\0');
    std::string noise(good.size(), '\0');
    std::string pages = good;
    for (std::size_t i = 0; i < good.size(); ++i) {
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
        if (i >= 4096) {
            pages[i] = noise[i];
        }
    }
    const std::pair<const char*, std::string> cases[] = {
        {"truncated to 0 bytes", ""},
        {"truncated to 100 bytes", good.substr(0, 100)},
        {"truncated to one page", good.substr(0, 4096)},
        {"zeroed header", zeroed},
        {"random bytes", noise},
        {"sound first page, random table pages", pages},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        daderud_test::WriteFileBytes(m_dir / "Plant.VDB", bytes);
        bool raised = false;
        bool loaded = false;
        StringHash map;
        try {
            CDaoDatabase db;
            db.Open(Name());
            loaded = LoadVisOptions(db, map);
        } catch (CDaoException& e) {
            raised = true;
            EXPECT_FALSE(e.m_pErrorInfo->m_strDescription.IsEmpty());
        }
        EXPECT_TRUE(raised || !loaded);
        EXPECT_LT(map.GetCount(), 2000);
    }
    EXPECT_TRUE(m_ui.Boxes().empty());
}

}  // namespace
}  // namespace options_dao_test
