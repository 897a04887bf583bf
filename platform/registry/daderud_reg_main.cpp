// daderud-reg: the command line over the registry; see platform/registry/reg_command.h.

#include <iostream>

#include "platform/registry/reg_command.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunRegCommand(args, std::cout, std::cerr);
}
