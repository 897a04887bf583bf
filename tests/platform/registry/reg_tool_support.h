#pragma once
// daderud-reg run as the real program (its input from /dev/null, so with no terminal) against a
// fresh registry folder, for the tests of the command line.

#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/registry/file_registry.h"
#include "tests/platform/registry/reg_test_support.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ui.h"

namespace reg_test {

namespace fs = std::filesystem;

using ToolRun = daderud_test::ProgramRun;

// Runs daderud-reg with its input from /dev/null (no terminal) and its output caught.
inline ToolRun RunReg(const std::vector<std::string>& args, const fs::path& scratch) {
    return daderud_test::RunProgram(DADERUD_REG_PATH, args, scratch);
}

class DaderudRegTest : public testing::Test {
protected:
    ToolRun Run(const std::vector<std::string>& args) { return RunReg(args, m_dir.path()); }
    fs::path HiveFile(const char* hive) const { return m_folder / (std::string(hive) + ".reg"); }

    daderud_test::TempDir m_dir;
    fs::path m_folder = m_dir / "registry";
    ScopedSetting m_setting{"DADERUD_REGISTRY_DIR", m_folder.string()};
    ScopedSetting m_answer{"DADERUD_ANSWER", std::nullopt};
    daderud_test::TestUi m_ui;
    FileRegistry m_store{m_folder};
    ScopedRegistryOverride m_override{m_store};
};

}  // namespace reg_test
