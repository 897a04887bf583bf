#pragma once
// The database engine as a whole: its start and shutdown, and counters that tests read.
//
// The engine starts by itself with the first database opened or created (AfxDaoInit may also be
// called directly). AfxDaoTerm shuts it down: it closes nothing that a caller still holds (close
// every database first, as the class library asks) and the next open starts the engine again.

#include "platform/win/wintypes.h"

// Starts the engine when it is not running. Raises CDaoException when it cannot start.
void AfxDaoInit();
// Shuts the engine down; harmless when it is not running.
void AfxDaoTerm();

// Whether the engine is running (started and not shut down since).
bool AfxDaoIsRunning();
// How many times AfxDaoTerm has been called in this process.
long AfxDaoGetTermCount();
// How many times the engine has started in this process.
long AfxDaoGetInitCount();

// Databases and recordsets of this process that are open now. Tests use them to check that
// every database and recordset an operation opened is closed again.
int DaoOpenDatabaseCount();
int DaoOpenRecordsetCount();

// The DAO version field of the module state (AFX_MODULE_STATE::m_dwVersion) as it was when a
// database was last opened or created in this process; 0 before the first one.
DWORD DaoLastOpenEngineVersion();
