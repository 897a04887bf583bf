#pragma once
// The open operation the component's recordsets share (their OpenOn): attach a set to an open
// database and open it with its default type and SQL, the filter and sort set beforehand
// applying. A set already open on the same database is requeried or, in the open-once form, left
// as it is. A set already open on another database is closed first; in the open-once form a null
// database names no other database, so an open set stays open and the answer is true. Otherwise a
// null or closed database answers false without touching the set.
//
// The options and layout recordsets discard database errors silently; the project database
// recordsets show the error's description in an OK message box. Either way the answer is false.

#include "platform/dao/dao.h"

enum class RecordsetOpenForm {
    OpenOrRequery,  // already open on the database: requery
    OpenOnce,       // already open on the database: answer true at once
};

enum class RecordsetErrors {
    Silent,      // a database error only answers false
    MessageBox,  // a database error also shows its description
};

bool OpenRecordsetOn(CDaoRecordset& set, CDaoDatabase* database, RecordsetOpenForm form,
                     RecordsetErrors errors);
