#pragma once
// A machine for the demo tests, fresh for each test: its own registry folder, bus and
// configuration folder, on which the test runs the built daderud-vis as a person would (its
// arguments, its environment, its output), starting with `daderud-vis demo`. The Visio
// stand-in that the actions start logs what it serves into the test's folder, and every
// process the test caused is ended when it is done.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standins/visio/drawing/drawing.h"
#include "tests/support/drawing_view.h"
#include "tests/support/run_program.h"
#include "tests/support/test_processes.h"
#include "tests/support/visio_log.h"

namespace demo_test {

inline constexpr const char* kRestartQuestion =
    "The add-ons path has been updated.\nVisio needs to be restarted for the changes to take "
    "effect\nproperly. Would you like to restart visio now?";
inline constexpr const char* kExcelQuestion = "Visio has an unexpected error and it requeires";
inline constexpr const char* kNoVisio = "Failed to find an instance of Visio.";

class DemoMachine : public daderud_test::TestBus {
public:
    DemoMachine();

    using Settings = std::vector<std::pair<std::string, std::optional<std::string>>>;

    // Runs daderud-vis with args and the machine's environment, plus extra settings.
    daderud_test::ProgramRun Vis(const std::vector<std::string>& args, const Settings& extra = {});
    // The same, started in the background while the test plays the user; a time limit other
    // than the default one for a run that waits for others before it.
    std::unique_ptr<daderud_test::StartedProgram> StartVis(
        const std::vector<std::string>& args, const Settings& extra = {},
        std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);
    // Makes the demo in Demo() and checks that it worked.
    void MakeDemo();

    std::filesystem::path Demo() const { return Folder() / "demo"; }
    std::filesystem::path Project() const { return Demo() / "project"; }
    std::filesystem::path ProjectFile() const { return Project() / "Riverside.prj"; }
    std::filesystem::path EquipmentDrawing() const {
        return Project() / "work" / "Riverside_Equipment_Diagram.vsd";
    }
    const daderud_test::VisioLog& Log() const { return m_log; }
    // How many runs of the add-on the log shows ending with this ("-> exit 0").
    int AddonRuns(const std::string& addon, const std::string& ending) const;

    // A drawing as the stand-in reads it back; fails the test when it cannot.
    drawing::Drawing ReadDrawing(const std::filesystem::path& file) const;
    // The same file as vsd2xhtml shows it; false (and the test is skipped by the caller) when
    // this machine has no vsd2xhtml.
    bool View(const std::filesystem::path& file, daderud_test::DrawingView& view) const;

    // Rows of a query on one of the demo's databases, read with SQLite directly.
    std::vector<std::vector<std::string>> Query(const std::filesystem::path& database,
                                                const std::string& sql) const;
    long Count(const std::filesystem::path& database, const std::string& sql) const;

private:
    daderud_test::ProgramOptions Options(const Settings& extra) const;

    daderud_test::VisioLog m_log;
};

// The shape of a page with this name, or null.
const drawing::DrawingShape* ShapeNamed(const drawing::DrawingPage& page, const std::string& name);

}  // namespace demo_test
