#pragma once
// The projects database password as the product's deployment configures it, for the product's
// programs other than the component that open the projects database (the host, the add-ons):
// the setting DADERUD_PROJECTS_DB_PASSWORD, else the value "ProjectsDatabasePassword" of the
// product's key HKEY_LOCAL_MACHINE\Software\Verovevu\Daderud\38.0\DADERUD, else empty. It is
// the same configuration the component reads when it is loaded.

#include "platform/afx/cstring.h"

inline constexpr const char16_t* kProductMachineKey = u"Software\\Verovevu\\Daderud\\38.0\\DADERUD";
inline constexpr const char16_t* kProjectsPasswordValue = u"ProjectsDatabasePassword";

CString ConfiguredProjectsPassword();
