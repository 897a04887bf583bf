#include "src/visio/visio_lib_entry.h"

extern "C" WORD VisioLibMain(WORD /*message*/, WORD /*wParam*/, void* /*lpParam*/) {
    return 0;
}
