#pragma once
// Putting Visio's add-ons path right, one pass of the launch at a time. The path must hold the
// product's add-on folder (the base folder followed by "bin;") and no longer the development
// folder (the base folder followed by "Debug"):
//
// 1. every entry that names the development folder is removed, with the ";" that ends it;
//    entries compare without regard to letter case, as Windows compares paths;
// 2. the path and the product entry are lower-cased as the C library does it, character by
//    character (A to Z only; every other character stays as it is);
// 3. when the path does not contain the product entry anywhere, it is appended, after a ";"
//    when the path is not empty and does not end in one;
// 4. a reset asked for by the user replaces the whole path by the product entry alone.
//
// The path is written back when it was reset or changed. Visio reads its add-ons path when it
// starts, so whenever the path was written Visio must restart before the add-on is listed; a
// reset needs one restart only, since the pass after it finds the product entry in place.

#include "platform/afx/cstring.h"

struct AddonsPathUpdate {
    // The path to write back (lower-cased), when write is set.
    CString path;
    bool write = false;
    bool restartNeeded = false;
};

// The development folder and the product entry of a base folder ending in a backslash.
CString DevelopmentAddonsFolder(const CString& baseFolder);
CString ProductAddonsEntry(const CString& baseFolder);

AddonsPathUpdate UpdateAddonsPath(CString path, const CString& baseFolder, bool reset);
