// daderud-reg: the command line over the registry; see platform/registry/reg_command.h.

#include <unistd.h>

#include <iostream>

#include "platform/registry/reg_command.h"
#include "platform/registry/reg_question.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const TerminalQuestion ask(std::cin, std::cerr, ::isatty(STDIN_FILENO) == 1);
    return RunRegCommand(args, std::cout, std::cerr, ask);
}
