// The add-ons, run as Visio runs them, when they cannot draw: each exits with a non-zero status
// and says why on its standard error, led by its name, before it touches Visio.

#include <gtest/gtest.h>

#include "platform/afx/settings.h"
#include "tests/support/registry_values.h"
#include "tests/support/run_program.h"
#include "tests/support/schema_db.h"
#include "tests/support/temp_dir.h"

namespace {

class AddonFailuresTest : public testing::Test {
protected:
    daderud_test::TempDir m_dir;
    ScopedSetting m_registry{"DADERUD_REGISTRY_DIR", (m_dir / "registry").string()};

    daderud_test::ProgramRun Run(const char* program, const std::vector<std::string>& args) {
        return daderud_test::RunProgram(program, args, m_dir.path());
    }
};

TEST_F(AddonFailuresTest, EachFailureIsToldAndAnswersNonZero) {
    daderud_test::WriteParameter(u"User.ProjectPath", CString::FromUtf8(m_dir.path().string()));
    // A step database without the Operation table.
    const std::filesystem::path step = m_dir / "ZEDIZU_7.mdb";
    daderud_test::MakeSchemaDatabase(step, "step", CString(),
                                     u"INSERT INTO Step (StepID, StepName) VALUES (7, 'S');"
                                     u"DROP TABLE Operation;");
    const struct {
        const char* program;
        std::vector<std::string> args;
        std::vector<std::pair<CString, CString>> parameters;
        const char* says;
    } cases[] = {
        {DADERUD_EQUIPMENT_ADDON_PATH, {"Z:\\app\\"}, {}, "/visio=<process id>"},
        {DADERUD_EQUIPMENT_ADDON_PATH, {"Z:\\app\\", "/visio=abc"}, {}, "/visio=abc"},
        {DADERUD_EQUIPMENT_ADDON_PATH, {"Z:\\app\\", "/visio=1"}, {}, "\"mwhome\" is missing"},
        {DADERUD_EQUIPMENT_ADDON_PATH,
         {"Z:\\app\\", "/visio=1"},
         {{u"mwhome", u"Z:\\app\\"},
          {u"projpath", u"Z:\\nowhere\\"},
          {u"workingprojpath", u"Z:\\nowhere\\"},
          {u"file", u"Plant.prj"},
          {u"projfile", u"Z:\\nowhere\\Plant.prj"}},
         "the project file /nowhere/Plant.prj does not exist"},
        {DADERUD_BLOCK_ADDON_PATH, {"Frob?1", "/visio=1"}, {}, "neither Process?<id>"},
        {DADERUD_BLOCK_ADDON_PATH, {"Step?", "/visio=1"}, {}, "has no identifier"},
        {DADERUD_BLOCK_ADDON_PATH, {"Step?7", "/visio=1"}, {}, "\"User.Database\" is missing"},
        {DADERUD_BLOCK_ADDON_PATH,
         {"Process?1", "/visio=1"},
         {{u"User.Database", u"Z:\\nowhere\\Projects.mdb"}},
         "the projects database /nowhere/Projects.mdb does not exist"},
        {DADERUD_BLOCK_ADDON_PATH,
         {"Step?7", "/visio=1"},
         {{u"User.Database", CString::FromUtf8(step.string())}},
         "cannot read the table Operation"},
    };
    for (const auto& c : cases) {
        daderud_test::DeleteParameters();
        daderud_test::WriteParameter(u"User.ProjectPath", CString::FromUtf8(m_dir.path().string()));
        for (const auto& [name, value] : c.parameters) {
            daderud_test::WriteParameter(name, value);
        }
        const daderud_test::ProgramRun run = Run(c.program, c.args);
        EXPECT_EQ(1, run.status) << c.says << "\n" << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.says)) << run.err;
        EXPECT_EQ(0u, run.err.find("Daderud 38.0 ")) << run.err;
    }
}

}  // namespace
