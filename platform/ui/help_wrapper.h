#pragma once
// HelpWrapper: the host product's help library. displayHelp asks for the topic with this
// context identifier in the help file; the user-interface backend shows it (the console prints
// the request, the headless backend records it for tests). Nothing comes back to the caller.

#include "platform/afx/cstring.h"

class HelpWrapper {
public:
    static void displayHelp(CString helpFile, long contextId);
};
