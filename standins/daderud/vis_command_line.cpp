#include "standins/daderud/vis_command_line.h"

#include <CLI/CLI.hpp>

#include "standins/daderud/daderud_host.h"

namespace {

// The exit status of a command line that could not be parsed.
constexpr int kUsageError = 2;

}  // namespace

int RunVisCommandLine(DaderudHost& host, int argc, const char* const* argv, std::ostream& out,
                      std::ostream& err) {
    CLI::App app{
        "Drives the Daderud diagram component as the Daderud host does, one action per "
        "command.",
        "daderud-vis"};
    app.require_subcommand(1);
    app.footer(
        "Settings:\n"
        "  DADERUD_REGISTRY_DIR     folder of the registry files (default "
        "~/.config/daderud/registry)\n"
        "  DADERUD_DRIVE_C ... _Z   native folder behind a Windows drive letter (Z: is /)\n"
        "\n"
        "Run 'daderud-vis COMMAND --help' for what a command does.");

    CLI::App* bitness =
        app.add_subcommand("bitness", "Print 64 or 32: the bitness of the installed Visio");
    bitness->footer(
        "Prints one line: 64 when the installed Visio is a 64-bit program, 32 when it is a\n"
        "32-bit one, 0 when Visio is not registered, its program cannot be found or is\n"
        "neither. The program is the one registered as Visio's local server\n"
        "(HKCR\\CLSID\\{...}\\LocalServer32 of Visio.Application), else VISIO.EXE in the folder\n"
        "of its App Paths entry (HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\\n"
        "visio.exe, value Path). Exits 0 whatever the answer.");
    bitness->callback([&] { out << host.Vis().getVisiolBitness() << '\n'; });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err) == 0 ? 0 : kUsageError;
    }
    return 0;
}
