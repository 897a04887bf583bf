#pragma once
// The component's vocabulary of diagram failures: a small unsigned code turned into a fixed
// English sentence and shown in an OK message box.

#include "platform/afx/cstring.h"

// The sentence for a code; every code above 32 (a negative value passed in among them) has the
// general text "An error has occurred.".
CString DiagramErrorText(unsigned int code);

// Shows the sentence for a code in a modal OK box and returns when the user has closed it.
void showDiagramError(unsigned int code);
