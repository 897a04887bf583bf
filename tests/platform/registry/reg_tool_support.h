#pragma once
// daderud-reg run as the real program (its input from /dev/null, so with no terminal) against a
// fresh registry folder, for the tests of the command line.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/registry/file_registry.h"
#include "tests/platform/registry/reg_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ui.h"

extern char** environ;

namespace reg_test {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs daderud-reg with its input from /dev/null (no terminal) and its output caught.
inline ToolRun RunReg(const std::vector<std::string>& args, const fs::path& scratch) {
    static std::atomic<int> counter{0};
    const std::string stem = (scratch / ("run" + std::to_string(counter++))).string();
    const std::string outFile = stem + ".out";
    const std::string errFile = stem + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> all = {DADERUD_REG_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    ToolRun run;
    if (posix_spawn(&pid, DADERUD_REG_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            run.status = WEXITSTATUS(status);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = daderud_test::ReadFileBytes(outFile);
    run.err = daderud_test::ReadFileBytes(errFile);
    return run;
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
