#pragma once
// Opening the host's databases for the block diagrams: the projects database, which is password
// protected, and a step database, which is not. Each takes a database object the caller made
// (not open) and, on success, leaves it open for the caller to close. A failure is reported to
// the user in an OK message box and answered with false; the object is then closed.
//
// The projects database password comes from the component's setting
// (ComponentModule::ProjectsDatabasePassword) and travels only inside the connect string
// ";DATABASE=<path>;PWD=<password>"; it never reaches a message.

#include "platform/dao/dao.h"

// Opens the projects database at path, shared and read-write, with its password. On failure
// shows the engine's error text followed by "\n\n     failed to open projects database " and
// the path.
bool OpenProjectsDatabase(CString path, CDaoDatabase* database);

// Opens a database without password at path, shared and read-write. On failure shows
// "Failed to open " and the path.
bool OpenDatabase(CString path, CDaoDatabase* database);
