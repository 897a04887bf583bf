#include "standins/daderud/daderud_host.h"

// Constructing the application object makes it the process's current one; its folders stay
// empty until a command that needs them gives them their values.
DaderudHost::DaderudHost() = default;
