#pragma once
// How an action went, as the host can tell it: the component's entries return nothing, so the
// host looks at what it can observe. What the component told the user and what the user
// answered (the platform's message transcript), whether the action wrote its drawing (or, when
// opening one, whether the component said it could not), and what the servers and add-ons
// wrote in the server log meanwhile.
//
// The exit statuses of daderud-vis; the README lists them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/message_transcript.h"

enum ExitStatus : int {
    kExitDone = 0,            // the action did what was asked
    kExitFailed = 1,          // no project to work on, an error reached the host, a dialog
                              // script not played through, the demo not made
    kExitUsage = 2,           // a wrong command line
    kExitCancelled = 3,       // the user stopped it: Cancel in the launch dialog, No to a restart
    kExitNoVisio = 4,         // Visio could not be found or started
    kExitAddonFailed = 5,     // the add-on was not found, or its run failed
    kExitComponentError = 6,  // the component reported another error
    kExitNothingDone = 7,     // nothing was told, and yet the drawing was not saved (or the
                              // preferences sheet never shown)
};

// The launch dialog's resource id, as the component's launch sequence shows it.
inline constexpr unsigned kLaunchDialogId = 21129;

struct ActionOutcome {
    int status = kExitDone;
    std::string cause;  // a sentence for the user; empty when done
};

// A diagram action: done is whether the drawing was saved by this action (or opened).
ActionOutcome JudgeDiagramAction(const std::vector<TranscriptEntry>& told, bool done);
// The preferences action: done when the options sheet closed with OK or Cancel.
ActionOutcome JudgePreferencesAction(const std::vector<TranscriptEntry>& told);
// Whether the component said the drawing could not be opened (or any other failure) during an
// --open action: any message but the window notice.
bool ToldOfFailure(const std::vector<TranscriptEntry>& told);

// The server log from a point on: what the servers and add-ons wrote during one action.
class ServerLogWatch {
public:
    ServerLogWatch();  // notes where the log ends now
    const std::filesystem::path& File() const { return m_file; }
    // The lines written since, at most the last limit of them.
    std::vector<std::string> NewLines(std::size_t limit) const;

private:
    std::filesystem::path m_file;
    std::uintmax_t m_start = 0;
};
