// The preferences entry from end to end, against real layout databases made from the layout
// schema: the missing-database check, loading, the stream kinds of the saved layout, Cancel,
// the write-back, database errors while loading and saving, and the template copy after the
// database went away while the sheet was open.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "platform/dao/dao_fault_injection.h"
#include "tests/e2e/preferences/preferences_fixture.h"
#include "tests/src/options/option_fields.h"

namespace preferences_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(PreferencesTest, WithoutALayoutDatabaseOnlyTheMessageIsShown) {
    const long terms = AfxDaoGetTermCount();
    for (const char16_t* file : {u"plant.dpr", u"plant"}) {
        ui.ExpectMessage(u"Please open Equipment Diagram first!", IDOK);
        Run(file);
        EXPECT_EQ(AfxDaoGetTermCount(), terms);  // the engine is shut down only on Cancel
        EXPECT_FALSE(std::filesystem::exists(LayoutFile())) << CString(file).ToUtf8();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path()),
                                std::filesystem::directory_iterator()),
                  0);
    }
}

TEST_F(PreferencesTest, AnEmptyTableShowsTheDefaultsAndOkWritesEveryOptionInKeyOrder) {
    MakeLayout();
    AfxGetModuleState()->m_dwVersion = 0;
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        EXPECT_EQ(DaoOpenDatabaseCount(), 0);  // never open while the sheet is shown
        EXPECT_TRUE(s->m_page_layout.m_saved_layout_available);
        EXPECT_TRUE(s.IsChecked(1006));
        EXPECT_EQ(s.Text(1014), CString(u"0.90"));
        EXPECT_EQ(s.Text(1058), CString(u"8"));
        return IDOK;
    });
    const long terms = AfxDaoGetTermCount();
    Run();
    EXPECT_EQ(DaoLastOpenEngineVersion(), 0x0601u);
    EXPECT_EQ(DaoOpenDatabaseCount(), 0);
    EXPECT_EQ(AfxDaoGetTermCount(), terms);

    const Rows rows = TableRows();
    ASSERT_EQ(rows.size(), 119u);
    EXPECT_EQ(rows.front().first, "m_advanced_layout");
    EXPECT_EQ(rows.back().first, "m_use_saved");
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& f : options_test::AllFields()) {
        expected.emplace_back(CString(f.key.c_str()).ToUtf8(),
                              CString(f.default_text.c_str()).ToUtf8());
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
}

TEST_F(PreferencesTest, AWindowsPathToTheProjectFolderWorksAsWell) {
    MakeLayout({{u"m_max_shapes", u"12"}});
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        EXPECT_EQ(s.Text(1058), CString(u"12"));
        s.Type(1058, u"13");
        return IDOK;
    });
    // On Linux the native folder on drive Z:; on Windows the folder is a Windows path already.
#ifdef _WIN32
    CString folder = Folder();
#else
    CString folder = u"Z:" + Folder();
#endif
    folder.Replace(u"/", u"\\");
    m_vis.InitEquipmentPreferences(folder, u"plant.dpr", CString());
    EXPECT_EQ(Stored("m_max_shapes"), "13");
}

TEST_F(PreferencesTest, CancelLeavesTheFileByteForByteAndShutsTheEngineDown) {
    MakeLayout({{u"m_show_dialog", u"FALSE"}, {u"MyNote", u"hello"}, {u"m_alg_ll", u"0.3"}},
               {2, 3});
    const std::string before = daderud_test::ReadFileBytes(LayoutFile());
    const long terms = AfxDaoGetTermCount();
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.Click(1050);
        s.Type(1011, u"4");
        s.OpenTab(1);
        s.Click(1020);
        s.OpenTab(2);
        s.Type(1039, u"20");
        return IDCANCEL;
    });
    Run();
    EXPECT_EQ(daderud_test::ReadFileBytes(LayoutFile()), before);
    EXPECT_EQ(AfxDaoGetTermCount(), terms + 1);
    EXPECT_EQ(DaoOpenDatabaseCount(), 0);
}

TEST_F(PreferencesTest, StoredRowsAreShownAndOkKeepsForeignRowsAndCollapsesDuplicates) {
    MakeLayout({{u"m_show_dialog", u"FALSE"},
                {u"MyNote", u"hello"},
                {u"m_show_dialog", u"TRUE"},
                {u"m_show_header", u"true"},
                {u"m_alg_as", u"0.9"},
                {u"m_streams_m_line_pattern_3", u"6"}});
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        EXPECT_TRUE(s.IsChecked(1050));   // the later of the two rows
        EXPECT_FALSE(s.IsChecked(1015));  // "true" is not "TRUE"
        EXPECT_EQ(s.Text(1014), CString(u"0.90"));
        s.Type(1011, u"0.25");
        s.Type(1012, u"0.5");
        return IDOK;
    });
    Run();
    const Rows rows = TableRows();
    EXPECT_EQ(rows.size(), 120u);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_EQ(rows.front(), std::make_pair(std::string("MyNote"), std::string("hello")));
    EXPECT_EQ(Stored("m_show_dialog"), "TRUE");
    EXPECT_EQ(Stored("m_show_header"), "FALSE");
    EXPECT_EQ(Stored("m_alg_as"), "0.900000");
    EXPECT_EQ(Stored("m_alg_ll"), "0.250000");
    EXPECT_EQ(Stored("m_alg_ln"), "0.500000");
    EXPECT_EQ(Stored("m_streams_m_line_pattern_3"), "6");
}

TEST_F(PreferencesTest, UsePreviousLayoutKeepsTheStoredSeparation) {
    MakeLayout({{u"m_use_saved", u"TRUE"},
                {u"m_max_steps", u"3"},
                {u"m_sep_byup", u"FALSE"},
                {u"m_max_ups", u"2"}});
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        EXPECT_FALSE(s.IsEnabled(1007));
        s.Click(1049);
        s.Type(1007, u"5");
        s.Click(1008);
        s.Type(1010, u"9");
        s.Click(1049);
        return IDOK;
    });
    Run();
    EXPECT_EQ(Stored("m_use_saved"), "TRUE");
    EXPECT_EQ(Stored("m_max_steps"), "3");
    EXPECT_EQ(Stored("m_sep_byup"), "FALSE");
    EXPECT_EQ(Stored("m_max_ups"), "2");
}

TEST_F(PreferencesTest, TheSavedLayoutMarksTheStreamKindsItHolds) {
    struct Case {
        std::vector<int> shapeTypes;
        bool present[4];
    };
    const Case cases[] = {
        {{2, 7}, {true, true, false, false}},           {{5, 5}, {false, false, false, false}},
        {{6, 3, 1, 4, 0, 8}, {true, true, true, true}}, {{}, {false, false, false, false}},
        {{1, 1, 5}, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(LayoutFile());
        MakeLayout({}, c.shapeTypes);
        ui.ExpectModal<COptionsDialog>([&c](auto& s) {
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(s->m_options.m_streams_present[k], c.present[k]) << k;
            }
            return IDCANCEL;
        });
        Run();
    }
}

TEST_F(PreferencesTest, SavedOutputShapesOfferPreserveWhenOutputIsHidden) {
    MakeLayout({}, {3});
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.OpenTab(1);
        EXPECT_FALSE(s.IsEnabled(1059));
        s.Click(1021);
        EXPECT_TRUE(s.IsEnabled(1059));
        return IDOK;
    });
    Run();
    EXPECT_EQ(Stored("m_show_streams_1"), "FALSE");
}

// A database error while loading is shown with its description; the sheet still opens, with
// whatever was read before the error, and the database is closed while it is shown. A
// recordset that cannot be opened is no error: it reads nothing, silently.
TEST_F(PreferencesTest, ADatabaseErrorWhileLoadingIsShownAndTheSheetStillOpens) {
    MakeLayout({{u"m_max_shapes", u"12"}, {u"MyNote", u"x"}}, {2, 4});
    const std::string before = daderud_test::ReadFileBytes(LayoutFile());
    DaoFaultInjection::ResetCounts();
    ui.ExpectModal<COptionsDialog>([](auto&) { return IDCANCEL; });
    Run();
    // The operations of the load, in order, and what the sheet then shows: the shape count
    // (stored 12) and whether Input streams are marked present (a shape of type 2).
    struct Case {
        const char* operation;
        bool message;
        const char16_t* maxShapes;
        bool inputPresent;
    };
    const Case cases[] = {
        {"open the database", true, u"8", false},
        {"open VisOptions", false, u"8", true},
        {"move to the second option row", true, u"12", false},
        {"move past the last option row", true, u"12", false},
        {"open the database again", true, u"12", false},
        {"open VisEquipment", false, u"12", false},
        {"move to the second shape", true, u"12", true},
        {"move past the last shape", true, u"12", true},
    };
    ASSERT_EQ(DaoFaultInjection::OperationCount(), static_cast<long>(std::size(cases)));

    for (long n = 1; n <= static_cast<long>(std::size(cases)); ++n) {
        const Case& c = cases[n - 1];
        if (c.message) {
            CString message;
            message.Format(u"Simulated failure of database operation %ld.", n);
            ui.ExpectMessage(message, IDOK);
        }
        ui.ExpectModal<COptionsDialog>([&c](auto& s) {
            EXPECT_EQ(DaoOpenDatabaseCount(), 0) << c.operation;
            EXPECT_EQ(s.Text(1058), CString(c.maxShapes)) << c.operation;
            EXPECT_EQ(s->m_options.m_streams_present[Input], c.inputPresent) << c.operation;
            return IDCANCEL;
        });
        {
            ScopedDaoFault fault(n);
            Run();
        }
        EXPECT_EQ(DaoOpenDatabaseCount(), 0) << c.operation;
        EXPECT_EQ(daderud_test::ReadFileBytes(LayoutFile()), before) << c.operation;
    }
}

// A database error while writing back is shown with its description; the rewrite runs in one
// transaction, so the table keeps exactly its old rows.
TEST_F(PreferencesTest, ADatabaseErrorWhileSavingIsShownAndTheOldRowsStay) {
    MakeLayout({{u"m_max_shapes", u"12"}, {u"MyNote", u"x"}});
    const Rows before = TableRows();
    ui.ExpectModal<COptionsDialog>([](auto& s) {
        s.Type(1058, u"40");
        DaoFaultInjection::ResetCounts();
        return IDOK;
    });
    Run();
    const long saveOperations = DaoFaultInjection::OperationCount();
    ASSERT_GE(saveOperations, 119 * 2);
    EXPECT_EQ(Stored("m_max_shapes"), "40");

    std::filesystem::remove(LayoutFile());
    MakeLayout({{u"m_max_shapes", u"12"}, {u"MyNote", u"x"}});
    for (long n = 1; n <= saveOperations; n += (n < 8 || n > saveOperations - 8) ? 1 : 37) {
        ui.ExpectModal<COptionsDialog>([n](auto& s) {
            s.Type(1058, u"40");
            DaoFaultInjection::FailAt(n);
            return IDOK;
        });
        // Operation 2 begins the write-back's transaction, operation 3 opens the VisOptions
        // recordset: a set that cannot be opened writes nothing, silently.
        if (n != 3) {
            CString message;
            message.Format(u"Simulated failure of database operation %ld.", n);
            ui.ExpectMessage(message, IDOK);
        }
        Run();
        DaoFaultInjection::Disarm();
        EXPECT_EQ(TableRows(), before) << n;
        EXPECT_EQ(DaoOpenDatabaseCount(), 0) << n;
    }
}

class TemplateCopyTest : public PreferencesTest {
protected:
    // Shows the sheet, removes the layout database while it is open, and presses OK; then
    // expects the message, when one is given.
    void RunRemovingTheDatabase(const CString& message = CString()) {
        ui.ExpectModal<COptionsDialog>([this](auto& s) {
            s.Type(1058, u"21");
            std::filesystem::remove(LayoutFile());
            return IDOK;
        });
        if (!message.IsEmpty()) {
            ui.ExpectMessage(message, IDOK);
        }
        Run();
    }
};

TEST_F(TemplateCopyTest, AFailedCopyIsReportedWithBothPathsAndNothingIsWritten) {
    MakeLayout();
    const CString missing = CString::FromUtf8((m_dir / "no-such-template.VDB").string());
    m_vis.SetLayoutDBTemplate(missing);
    const CString layout = CString::FromUtf8(LayoutFile().string());
    RunRemovingTheDatabase(u"Failed to copy template file:\n   " + missing +
                           u"\ninto project path:\n   " + layout);
    EXPECT_FALSE(std::filesystem::exists(LayoutFile()));
}

TEST_F(TemplateCopyTest, WithoutATemplatePathTheFailureIsSilent) {
    MakeLayout();
    m_vis.SetLayoutDBTemplate(CString());
    RunRemovingTheDatabase();
    EXPECT_FALSE(std::filesystem::exists(LayoutFile()));
    EXPECT_THAT(ui.Boxes(), IsEmpty());
}

TEST_F(TemplateCopyTest, AReadOnlyTemplateGivesAWritableDatabaseWithTheAcceptedOptions) {
    MakeLayout({{u"MyNote", u"kept in memory"}});
    const std::filesystem::path tpl = m_dir / "ReadOnlyTemplate.VDB";
    std::filesystem::copy_file(DADERUD_LAYOUT_TEMPLATE, tpl);
    std::filesystem::permissions(tpl,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    m_vis.SetLayoutDBTemplate(CString::FromUtf8(tpl.string()));
    RunRemovingTheDatabase();
    ASSERT_TRUE(std::filesystem::exists(LayoutFile()));
    const auto perms = std::filesystem::status(LayoutFile()).permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
    EXPECT_EQ(TableRows().size(), 120u);
    EXPECT_EQ(Stored("m_max_shapes"), "21");
    EXPECT_EQ(Stored("MyNote"), "kept in memory");
}

}  // namespace
}  // namespace preferences_test
