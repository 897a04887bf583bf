// The two add-ons as Windows programs, run as a process the way Visio runs them: their version,
// and the clear message and failure of a start they cannot work with (arguments Visio would not
// pass, a registry without the host's parameters).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;  // standard output and standard error
};

// Runs the program with the arguments (each free of quotes) through the command interpreter,
// which takes off the outer pair of quotes.
ProgramRun RunProgram(const char* program, const std::wstring& arguments) {
    const std::wstring command = L"\"\"" +
                                 std::filesystem::path(program).make_preferred().wstring() +
                                 L"\" " + arguments + L" 2>&1\"";
    ProgramRun run;
    FILE* pipe = ::_wpopen(command.c_str(), L"rb");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.output.append(buffer, n);
    }
    run.status = ::_pclose(pipe);
    return run;
}

TEST(AddonPrograms, TheyTellTheirVersionAndRefuseAStartTheyCannotWorkWith) {
    struct Case {
        const char* program;
        const char* name;
        std::wstring arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {DADERUD_EQUIPMENT_ADDON, "Daderud 38.0 EquipmentDiagrams", L"--version", 0, " 38.0"},
        {DADERUD_BLOCK_ADDON, "Daderud 38.0 BlockDiagrams", L"--version", 0, " 38.0"},
        {DADERUD_EQUIPMENT_ADDON, "Daderud 38.0 EquipmentDiagrams", L"", 1,
         ": expected two arguments, the argument text and /visio=<process id>"},
        {DADERUD_BLOCK_ADDON, "Daderud 38.0 BlockDiagrams", L"Process?7 /visio=x", 1,
         ": not a process number: /visio=x"},
        {DADERUD_EQUIPMENT_ADDON, "Daderud 38.0 EquipmentDiagrams", L"C:\\Daderud /visio=123", 1,
         ": the registry parameter \"mwhome\" is missing"},
        {DADERUD_BLOCK_ADDON, "Daderud 38.0 BlockDiagrams", L"x /visio=123", 1,
         ": the argument \"x\" names neither Process?<id> nor Step?<id>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::filesystem::path(c.arguments).string());
        const ProgramRun run = RunProgram(c.program, c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(run.output.rfind(std::string(c.name) + c.says, 0), 0u) << run.output;
    }
}

}  // namespace
