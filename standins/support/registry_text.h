#pragma once
// Text values of the registry, read and written whole: what the add-ons read of their
// parameters and what the host writes when it sets up an installation.

#include <optional>

#include "platform/afx/cstring.h"
#include "platform/registry/registry.h"

// The text of a string value (REG_SZ or REG_EXPAND_SZ), or nothing when the key or the value
// is missing or holds no text.
std::optional<CString> ReadRegistryText(HKEY root, const CString& keyPath,
                                        const CString& valueName);

// Writes a string value, creating the key (and its parents) when missing; answers the Win32
// error code (ERROR_SUCCESS when written).
LONG WriteRegistryText(HKEY root, const CString& keyPath, const CString& valueName,
                       const CString& value);
