#pragma once
// VisioLibMain: the entry point that Visio calls in a library of add-ons, with a message, a
// number and a pointer that depend on the message. Visio asks through it which add-ons the
// library holds and runs them. The component's library holds none: it answers success (0) to
// every message, registers nothing and touches nothing it is given.

#include "platform/win/wintypes.h"
#include "src/host/vis_export.h"

extern "C" DADERUD_VIS_API WORD VisioLibMain(WORD message, WORD wParam, void* lpParam);
