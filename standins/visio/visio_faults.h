#pragma once
// The failure modes of the stand-in, read from its settings (environment variables) when it
// starts, so that every path of a client can be reached with a real process:
//
// - DADERUD_VISIO_FAIL_START=1: the program logs its start and exits with status 1 before it
//   registers anything (activation then fails);
// - DADERUD_VISIO_BUSY_CALLS=N: the first N calls answer RPC_E_SERVERCALL_RETRYLATER;
// - DADERUD_VISIO_NO_WINDOW=1: no window is shown;
// - DADERUD_VISIO_FAIL_DOCUMENTS=1: Application.Documents fails;
// - DADERUD_VISIO_FAIL_OPEN=1: Documents.Open fails;
// - DADERUD_VISIO_MISSING_ADDON=<name>: the add-on of that name is not listed, though its file
//   is there;
// - DADERUD_VISIO_CRASH_IN=<member>: the process dies (SIGKILL; on Windows TerminateProcess)
//   while it serves the first call of that member, after logging it and before doing anything
//   of it. The member is named alone ("Run") or with its object ("Addon.Run"), in any letter
//   case.

#include <string>

namespace visio_standin {

struct VisioFaults {
    bool failStart = false;
    long busyCalls = 0;
    bool noWindow = false;
    bool failDocuments = false;
    bool failOpen = false;
    std::u16string missingAddon;
    std::u16string crashIn;

    static VisioFaults FromSettings();
};

}  // namespace visio_standin
