#pragma once
// Stateless helpers shared with the host: the host's installation folder and current project
// file, the folders derived from the installation folder, and number formatting.

#include "platform/afx/cstring.h"

// A copy of the host's installation folder; empty without a host application object.
CString GetHomeDir();
// A copy of the host's current project file path; empty without a host application object.
CString GetProjectFile();

// The installation folder followed directly by a fixed suffix; empty when the folder is empty.
CString GetDatabaseDir();             // "database\"
CString GetExcelTemplateDir();        // "templates\excel\"
CString GetInstructionTemplateDir();  // "templates\operating instructions\"
CString GetRecipesDatabase();         // "database\RURededev.mdb"
CString GetLanguageDir();             // "language"

// The shortest text of a value: whole values within the 32-bit range as "%d", 1e35 as "%0.2f",
// anything else as "%f" with its trailing zeros removed (the decimal point stays).
CString FormatNumber(double value);
// The "%f" text of a value, filled with zeros or cut to exactly width characters.
CString FormatFixed(double value, short width);
// The value formatted with "%d".
CString FormatInt(int value);
