#pragma once
// One-statement SQL on an open DAO database, through a temporary query definition executed
// with dbFailOnError. A database error is turned into the result (and, when showErrors is
// nonzero, its description is shown in an OK message box); the database stays open and
// usable. Other exceptions pass to the caller.

#include "platform/dao/dao.h"

// TRUE when the statement ran, FALSE after a database error.
BOOL ExecuteSQL(CDaoDatabase* database, const CString& sql, BOOL showErrors);
// The number of records the statement affected, or -1 after a database error.
long ExecuteSQLCount(CDaoDatabase* database, const CString& sql, BOOL showErrors);
