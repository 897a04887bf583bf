#pragma once
// The security calls of the add-on trust check on Windows (addon_trust_win.cpp), through plain
// types only (addon_trust_winapi.cpp alone includes <windows.h>).

#include <cstdint>
#include <string>

namespace addon_trust_winapi {

struct FileSecurity {
    std::uint32_t error = 0;  // GetNamedSecurityInfoW's error; the rest is read only without one
    std::string owner;        // the owner's SID, in text
    // Whether the owner is the user this process runs as, Administrators, SYSTEM or
    // TrustedInstaller.
    bool ownerTrusted = false;
    bool accessList = false;  // false for a null access list, which allows everyone everything
    // The SID of someone else (Everyone, Users, Authenticated Users, another user: anyone but
    // the user and the system's accounts above) whom an entry of the access list allows to
    // write, append, delete or change permissions; empty when none.
    std::string writer;
};

FileSecurity ReadFileSecurity(const char16_t* path);
// The same judgement of a security descriptor in the system's text form (SDDL, as
// "O:BAD:(A;;FA;;;SY)"); error is the conversion's when the text is not one.
FileSecurity JudgeSecurityText(const char* descriptorText);

// Whether the path names a regular file (not a folder or a device).
bool IsRegularFile(const char16_t* path);

}  // namespace addon_trust_winapi
