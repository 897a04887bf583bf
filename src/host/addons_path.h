#pragma once
// Putting Visio's add-ons path right, one pass of the launch at a time. The path must hold the
// product's add-on folder (the base folder followed by "bin;") and no longer the development
// folder (the base folder followed by "Debug;"):
//
// 1. the first occurrence of the development entry, compared with case and with its ";", is
//    removed;
// 2. the path and the product entry are lower-cased as the C library does it, character by
//    character (A to Z only; every other character stays as it is);
// 3. when the path does not contain the product entry anywhere, it is appended, after a ";"
//    when the path is not empty and does not end in one;
// 4. a reset asked for by the user empties the path.
//
// The path is written back when it was reset or changed; Visio must then restart when it was
// reset or the development entry was removed (an added entry alone takes effect without one).

#include "platform/afx/cstring.h"

struct AddonsPathUpdate {
    // The path to write back (lower-cased), when write is set.
    CString path;
    bool write = false;
    bool restartNeeded = false;
};

// The development and product entries of a base folder ending in a backslash.
CString DevelopmentAddonsEntry(const CString& baseFolder);
CString ProductAddonsEntry(const CString& baseFolder);

AddonsPathUpdate UpdateAddonsPath(CString path, const CString& baseFolder, bool reset);
