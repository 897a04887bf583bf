#pragma once
// What the access list of a file says, read through the system (file_acl_winapi.cpp alone
// includes <windows.h>), for the tests of files made for their owner alone.

#include <string>

namespace daderud_test {

struct FileAccess {
    bool read = false;         // the access list could be read
    bool isProtected = false;  // it takes nothing from the folder
    int entries = 0;
    bool onlyTheUser = false;  // one entry: full access for the user the process runs as
    // Whether an entry allows anything to someone who is not the user the process runs as.
    bool othersAllowed = false;
    std::string sids;  // the entries' SIDs, in text, for messages
};

FileAccess ReadFileAccess(const std::u16string& path);

}  // namespace daderud_test
