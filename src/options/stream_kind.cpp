#include "src/options/stream_kind.h"

CString StreamKindName(int kind) {
    switch (kind) {
        case Undefined:
            return CString(u"Undefined");
        case Input:
            return CString(u"Input");
        case Output:
            return CString(u"Output");
        case Intermediate:
            return CString(u"Intermediate");
        case Utility:
            return CString(u"Utility");
        default:
            return CString();
    }
}
