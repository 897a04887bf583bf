#pragma once
// Telling whether the installed Visio is a 32-bit or a 64-bit program, from the registry and the
// program file's headers: VisInstance::getVisiolBitness and the pieces it is made of.
//
// The program is the one registered as Visio's local server (the default value of the key
// LocalServer32 under HKEY_CLASSES_ROOT\CLSID\{class of "Visio.Application"}), else the one named
// by Visio's App Paths entry (kVisioAppPathsKey): a folder, to which "VISIO.EXE" is appended as it
// stands.

#include "platform/afx/cstring.h"

// The programmatic identifier Visio registers its application class under.
inline constexpr const char16_t* kVisioProgId = u"Visio.Application";
// The key of Visio's App Paths entry under HKEY_LOCAL_MACHINE, and its value naming the folder.
inline constexpr const char16_t* kVisioAppPathsKey =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\visio.exe";
inline constexpr const char16_t* kVisioAppPathsValue = u"Path";

// The program path in the text of a LocalServer32 value: what stands before the last "/" (which
// drops switches such as /Automation; a text without "/" gives nothing), trimmed of white space,
// a double quote at its end and then one at its start each turned into a blank, trimmed again.
CString LocalServerProgramPath(const CString& text);

// 64 for a 64-bit Windows program, 32 for a 32-bit one, 0 for anything else or when the file's
// type cannot be told (GetBinaryTypeW).
int ProgramBitness(const CString& path);

// Whether a program path is worth examining: its lower-case form holds "visio.exe", and not at
// its very first character.
bool NamesVisioProgram(const CString& path);
