#include "standins/daderud/daderud_host.h"

#include "platform/afx/message_filter.h"

// Constructing the application object makes it the process's current one; its folders stay
// empty until a command that needs them gives them their values.
DaderudHost::DaderudHost() {
    AfxOleInit();
}

DaderudHost::~DaderudHost() {
    AfxOleTerm();
}
