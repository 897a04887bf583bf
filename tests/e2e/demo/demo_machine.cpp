#include "tests/e2e/demo/demo_machine.h"

#include <gtest/gtest.h>

#include "standins/visio/drawing/vsdx.h"
#include "tests/support/schema_db.h"

namespace demo_test {

DemoMachine::DemoMachine() : m_log(Folder() / "visio.log") {
    std::filesystem::create_directories(Folder() / "config");
    std::filesystem::create_directories(Folder() / "scratch");
}

daderud_test::ProgramRun DemoMachine::Vis(const std::vector<std::string>& args,
                                          const Settings& extra) {
    return daderud_test::RunProgram(DADERUD_VIS_PATH, args, Folder() / "scratch", Options(extra));
}

std::unique_ptr<daderud_test::StartedProgram> DemoMachine::StartVis(
    const std::vector<std::string>& args, const Settings& extra,
    std::optional<std::chrono::milliseconds> timeLimit) {
    daderud_test::ProgramOptions options = Options(extra);
    if (timeLimit) {
        options.timeLimit = *timeLimit;
    }
    return std::make_unique<daderud_test::StartedProgram>(DADERUD_VIS_PATH, args,
                                                          Folder() / "scratch", options);
}

daderud_test::ProgramOptions DemoMachine::Options(const Settings& extra) const {
    daderud_test::ProgramOptions options;
    options.environment = {
        {"XDG_CONFIG_HOME", (Folder() / "config").string()},
        {"DADERUD_VISIO_LOG", m_log.File().string()},
        {"DADERUD_COM_SERVER_LOG", (Folder() / "servers.log").string()},
        {"DADERUD_UI", "console"},
        {"DADERUD_ANSWER", std::nullopt},
        {"DADERUD_PROJECTS_DB_PASSWORD", std::nullopt},
        // Password hashes made quickly: the demo's database is made anew by every test.
        {"DADERUD_DAO_PWHASH_LIMITS", "min"},
    };
    options.environment.insert(options.environment.end(), extra.begin(), extra.end());
    return options;
}

void DemoMachine::MakeDemo() {
    const daderud_test::ProgramRun run = Vis({"demo", Demo().string()});
    ASSERT_EQ(0, run.status) << run.out << run.err;
    ASSERT_TRUE(std::filesystem::is_regular_file(ProjectFile())) << run.out;
}

int DemoMachine::AddonRuns(const std::string& addon, const std::string& ending) const {
    int runs = 0;
    for (const std::string& text : m_log.Texts("run \"" + addon + "\"")) {
        runs += text.size() >= ending.size() &&
                        text.compare(text.size() - ending.size(), ending.size(), ending) == 0
                    ? 1
                    : 0;
    }
    return runs;
}

drawing::Drawing DemoMachine::ReadDrawing(const std::filesystem::path& file) const {
    drawing::Drawing read;
    const drawing::FileResult result = drawing::LoadVsdx(file.string(), read);
    EXPECT_TRUE(result.ok()) << file << ": " << result.message;
    return read;
}

bool DemoMachine::View(const std::filesystem::path& file, daderud_test::DrawingView& view) const {
    if (daderud_test::Vsd2xhtmlPath().empty()) {
        return false;
    }
    std::string why;
    EXPECT_TRUE(daderud_test::ViewWithVsd2xhtml(file, Folder() / "scratch", view, why)) << why;
    return true;
}

std::vector<std::vector<std::string>> DemoMachine::Query(const std::filesystem::path& database,
                                                         const std::string& sql) const {
    return daderud_test::RawQuery(database, sql);
}

long DemoMachine::Count(const std::filesystem::path& database, const std::string& sql) const {
    const auto rows = Query(database, sql);
    return rows.empty() || rows[0].empty() ? -1 : std::stol(rows[0][0]);
}

const drawing::DrawingShape* ShapeNamed(const drawing::DrawingPage& page, const std::string& name) {
    for (const drawing::DrawingShape& s : page.shapes) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace demo_test
