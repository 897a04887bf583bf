#pragma once
// The module state: process-wide facts the class library keeps for the running module. The
// component reads the current application object through it and sets its DAO version field to
// 0x0601 before its first database call, which selects the DAO 3.6 engine.

#include "platform/win/wintypes.h"

class CWinApp;

struct AFX_MODULE_STATE {
    CWinApp* m_pCurrentWinApp = nullptr;
    // DAO engine version selected for the module: 0x0601 selects DAO 3.6; 0 means the default.
    DWORD m_dwVersion = 0;
};

AFX_MODULE_STATE* AfxGetModuleState();
