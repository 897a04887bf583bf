// Conformance of GetBinaryTypeW with Wine's: the table of crafted files is answered by Wine's own
// GetBinaryTypeW, through a small Windows program run under Wine, and by ours. The last errors
// are compared where Windows documents them the same way (folders and missing files); for files
// that are no program Wine leaves the last error as it was, Windows and we set
// ERROR_BAD_EXE_FORMAT.
//
// Each run gets a Wine prefix of its own in a temporary folder (created by Wine on first use,
// a few seconds) and ends the prefix's wine server when it is done. Without Wine, or without the
// tools that build the probe, the test skips.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/win/binary_type.h"
#include "platform/win/last_error.h"
#include "tests/platform/win/binary_type_cases.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace binary_type_cases;
using daderud_test::ProgramOptions;
using daderud_test::RunProgram;
using daderud_test::TempDir;

struct Answer {
    int result = -1;
    DWORD type = 0;
    DWORD error = 0;
};

#ifdef DADERUD_WINE_PROBE

// The settings every Wine process of the run gets: the run's own prefix, no debug output, no
// offer to install Mono or Gecko.
ProgramOptions WineOptions(const std::filesystem::path& prefix) {
    ProgramOptions o;
    o.environment = {{"WINEPREFIX", prefix.string()},
                     {"WINEDEBUG", "-all"},
                     {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                     {"WINESERVER", DADERUD_WINESERVER},
                     {"DISPLAY", std::nullopt},
                     {"WAYLAND_DISPLAY", std::nullopt}};
    o.timeLimit = std::chrono::minutes(2);
    return o;
}

// Ends the wine server of a prefix, and with it every Wine process of the prefix, when the test
// leaves, whatever its outcome.
class WineServerOfPrefix {
public:
    WineServerOfPrefix(std::filesystem::path prefix, std::filesystem::path scratch)
        : m_prefix(std::move(prefix)), m_scratch(std::move(scratch)) {}
    ~WineServerOfPrefix() {
        const ProgramOptions o = WineOptions(m_prefix);
        RunProgram(DADERUD_WINESERVER, {"-k"}, m_scratch, o);
        RunProgram(DADERUD_WINESERVER, {"-w"}, m_scratch, o);
    }
    WineServerOfPrefix(const WineServerOfPrefix&) = delete;
    WineServerOfPrefix& operator=(const WineServerOfPrefix&) = delete;

private:
    std::filesystem::path m_prefix;
    std::filesystem::path m_scratch;
};

TEST(GetBinaryTypeWConformance, WineAnswersTheTableAsWeDo) {
    TempDir dir;
    const std::filesystem::path files = dir / "files";
    const std::filesystem::path prefix = dir / "prefix";
    std::filesystem::create_directories(files);
    const std::vector<Case> cases = Cases();
    MakeCaseFiles(files, cases);

    std::string list;
    for (const Case& c : cases) {
        list += WindowsPath(files, c.name).ToUtf8() + "\n";
    }
    daderud_test::WriteFileBytes(dir / "list.txt", list);

    const WineServerOfPrefix server(prefix, dir.path());
    ProgramOptions options = WineOptions(prefix);
    options.input = dir / "list.txt";
    const daderud_test::ProgramRun run =
        RunProgram(DADERUD_WINE, {DADERUD_WINE_PROBE}, dir.path(), options);
    ASSERT_FALSE(run.timedOut) << run.err;
    ASSERT_EQ(0, run.status) << run.err;

    std::istringstream lines(run.out);
    for (const Case& c : cases) {
        Answer wine;
        ASSERT_TRUE(lines >> wine.result >> wine.type >> wine.error) << "no answer for " << c.name;

        DWORD type = 0xFFFFFFFF;
        SetLastError(0);
        const BOOL ours = GetBinaryTypeW(WindowsPath(files, c.name).GetString(), &type);
        const DWORD ourError = GetLastError();

        EXPECT_EQ(wine.result, ours ? 1 : 0) << c.name;
        EXPECT_EQ(wine.type, type) << c.name;
        EXPECT_EQ(c.executable ? 1 : 0, wine.result) << c.name << ": Wine departs from the table";
        if (c.entry != Entry::File) {
            EXPECT_EQ(wine.error, ourError) << c.name;
        }
    }
}

#else

TEST(GetBinaryTypeWConformance, WineAnswersTheTableAsWeDo) {
    GTEST_SKIP() << "Wine (wine64, wineserver) or clang, lld-link and llvm-dlltool are not "
                    "installed";
}

#endif

}  // namespace
