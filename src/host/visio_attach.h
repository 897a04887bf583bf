#pragma once
// attachVisio: the live connection to Visio that the launch sequence needs. It asks for the
// running Visio, else a new one, up to four times without a pause, and when none of the four
// attempts gives an application it tells the user once, in an OK box, that Visio cannot be
// found.

#include "src/visio/visio_application.h"

// Fills application (emptied first) and answers true when it now holds a Visio application;
// false after the failure message has been shown.
bool attachVisio(CVisioApplication& application);
