#include "src/options/hash.h"

// The one instantiation the component uses, compiled once here.
template class Hash<CString, CString>;
