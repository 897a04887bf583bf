#pragma once
// The registry parameter channel: before an add-on runs inside Visio, the component writes its
// parameters as text values into one key of the current user, where the add-on reads them.

#include "platform/afx/cstring.h"

// "Software\Verovevu\Daderud\38.0\DADERUD\Visio", formatted from the version text.
CString RegistryParameterKeyPath();

// The message shown once for every value that could not be written.
inline constexpr const char16_t* kRegistryKeyFailedMessage = u"Failed to create registry key";
