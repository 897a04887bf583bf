// Opening the projects database (with the component's password) and a step database, and how
// their failures are reported.

#include "src/blockdiagram/project_database.h"

#include <random>

#include "tests/src/blockdiagram/project_db_fixture.h"

namespace project_db_test {
namespace {

const char16_t* const kProjectsFailure = u"\n\n     failed to open projects database ";

TEST_F(ProjectDatabaseTest, TheProjectsDatabaseOpensWithTheConfiguredPassword) {
    const CString path = MakeProjects();
    LoadModule(kProjectsPassword);
    CDaoDatabase db;
    ASSERT_TRUE(OpenProjectsDatabase(path, &db));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_FALSE(db.IsExclusive());
    EXPECT_TRUE(db.CanUpdate());
    EXPECT_EQ(path, db.GetName());
    EXPECT_TRUE(m_ui.Boxes().empty());
}

// Each failure shows one OK box: the engine's text, then the fixed text and the path; the
// database object is left closed.
TEST_F(ProjectDatabaseTest, AProjectsDatabaseThatCannotBeOpenedShowsTheEngineText) {
    MakeProjects();
    // A missing file whose path makes the engine's text longer than the 511 characters shown.
    const std::string longPath =
        std::string(200, 'a') + "/" + std::string(200, 'b') + "/" + std::string(200, 'c') + ".mdb";
    struct Case {
        const char* what;
        std::optional<CString> password;
        std::string file;
        long code;
    };
    const Case cases[] = {
        {"wrong password", kWrongPassword, "Projects.mdb", DAO_ERR_INVALID_PASSWORD},
        {"no password configured", std::nullopt, "Projects.mdb", DAO_ERR_INVALID_PASSWORD},
        {"missing file", kProjectsPassword, "Missing.mdb", DAO_ERR_FILE_NOT_FOUND},
        {"missing file, long path", kProjectsPassword, longPath, DAO_ERR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadModule(c.password);
        m_ui.ClearBoxes();
        m_ui.ExpectMessage(IDOK);
        const CString path = Name(c.file);
        CDaoDatabase db;
        EXPECT_FALSE(OpenProjectsDatabase(path, &db));
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(c.code, LastErrorCode());
        ASSERT_EQ(1u, m_ui.Boxes().size());
        EXPECT_EQ(UINT(MB_OK), m_ui.Boxes()[0].type);
        EXPECT_EQ(LastError().Left(511) + kProjectsFailure + path, m_ui.Boxes()[0].text);
    }
    EXPECT_GT(LastError().GetLength(), 511);
}

TEST_F(ProjectDatabaseTest, AStepDatabaseOpensWithoutPassword) {
    const CString path = MakeStep();
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(path, &db));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_FALSE(db.IsExclusive());
    EXPECT_TRUE(db.CanUpdate());
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(ProjectDatabaseTest, ADatabaseThatCannotBeOpenedShowsItsPath) {
    MakeProjects();
    LoadModule(kProjectsPassword);
    // The protected projects database through the open without password, and a missing file.
    for (const char* file : {"Projects.mdb", "Missing.tmp"}) {
        SCOPED_TRACE(file);
        const CString path = Name(file);
        m_ui.ExpectMessage(u"Failed to open " + path, IDOK);
        CDaoDatabase db;
        EXPECT_FALSE(OpenDatabase(path, &db));
        EXPECT_FALSE(db.IsOpen());
    }
}

// Damaged files: the open fails with the function's message, and nothing else happens.
TEST_F(ProjectDatabaseTest, DamagedFilesFailToOpenWithTheirMessages) {
    LoadModule(kProjectsPassword);
    MakeProjects("good-projects.mdb");
    CString fill;
    for (int i = 0; i < 500; ++i) {
        fill.AppendFormat(
            u"INSERT INTO [TextRecipe] VALUES ('Unit Procedure', %d, 'label %d', "
            u"'procedure with a longer name %d');",
            i, i, i);
    }
    MakeStep(fill, "good-step.tmp");
    std::mt19937 random(4711);
    const auto damages = [&](const std::string& good) {
        std::vector<std::pair<const char*, std::string>> out;
        out.emplace_back("truncated to 0 bytes", "");
        out.emplace_back("truncated to 100 bytes", good.substr(0, 100));
        std::string zeroed = good;
        std::fill(zeroed.begin(), zeroed.begin() + 100, '\0');
        out.emplace_back("zeroed header", zeroed);
        std::string noise(good.size(), '\0');
        for (char& b : noise) {
            b = static_cast<char>(random() & 0xFF);
        }
        out.emplace_back("random bytes", noise);
        return out;
    };
    for (const auto& [what, bytes] :
         damages(daderud_test::ReadFileBytes(m_dir / "good-projects.mdb"))) {
        SCOPED_TRACE(std::string("projects database, ") + what);
        daderud_test::WriteFileBytes(m_dir / "Projects.mdb", bytes);
        m_ui.ClearBoxes();
        m_ui.ExpectMessage(IDOK);
        CDaoDatabase db;
        EXPECT_FALSE(OpenProjectsDatabase(Name("Projects.mdb"), &db));
        ASSERT_EQ(1u, m_ui.Boxes().size());
        EXPECT_EQ(LastError() + kProjectsFailure + Name("Projects.mdb"), m_ui.Boxes()[0].text);
    }
    for (const auto& [what, bytes] :
         damages(daderud_test::ReadFileBytes(m_dir / "good-step.tmp"))) {
        SCOPED_TRACE(std::string("step database, ") + what);
        daderud_test::WriteFileBytes(m_dir / "Step.tmp", bytes);
        m_ui.ExpectMessage(u"Failed to open " + Name("Step.tmp"), IDOK);
        CDaoDatabase db;
        EXPECT_FALSE(OpenDatabase(Name("Step.tmp"), &db));
    }
}

}  // namespace
}  // namespace project_db_test
