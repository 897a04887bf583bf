// daderud-vis: the host stand-in's command line (vis_command_line.h).

#include <iostream>

#include "standins/daderud/daderud_host.h"
#include "standins/daderud/vis_command_line.h"

int main(int argc, char** argv) {
    DaderudHost host;
    const int status = RunVisCommandLine(host, argc, argv, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
