#pragma once
// What the product's deployment configures for every program of the product: machine-wide
// values that setup keeps under the product's key in HKEY_LOCAL_MACHINE, each of which a
// setting may give instead. The component reads them when it is loaded; the host and the
// add-ons, which see only what the component's library exports, read them here as well, so
// every program finds the same configuration.

#include "platform/afx/cstring.h"

// The product's key under HKEY_LOCAL_MACHINE.
inline constexpr const char16_t* kProductMachineKey = u"Software\\Verovevu\\Daderud\\38.0\\DADERUD";
// The value of the projects database password under that key, and the setting that wins over
// it.
inline constexpr const char16_t* kProjectsPasswordValue = u"ProjectsDatabasePassword";
inline constexpr const char* kProjectsPasswordSetting = "DADERUD_PROJECTS_DB_PASSWORD";

// The projects database password: the setting DADERUD_PROJECTS_DB_PASSWORD (UTF-8) when it is
// set and not empty; else the text of the value "ProjectsDatabasePassword" of the product's key
// when that is a string (REG_SZ or REG_EXPAND_SZ, taken as it stands, up to its first zero); a
// missing key or value, or a value of another type, counts as none, and the password is empty.
// The buffers the lookup reads the password into (its copy of the setting, the registry
// value's bytes) are wiped before they are freed.
CString ConfiguredProjectsPassword();
