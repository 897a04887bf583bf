#pragma once
// The three ways the component reads and writes a VisOptions table: loading every row into a
// string map, the launch sequence's scan for the launch option, and the write-back of a map.
//
// Each routine works on a database that the caller has opened (shared, read-write, empty
// connect string) and closes again afterwards, whether the routine succeeded or not; each opens
// its own CDaoOptions with OpenOn and closes it before it returns. When OpenOn fails (no
// VisOptions table, or the set cannot be opened) the routines read or write nothing and say
// so in their result. Other database errors (beginning the write-back's transaction, moving,
// deleting, adding, updating, committing) leave the routines as CDaoException.

#include <functional>

#include "platform/dao/dao.h"
#include "src/options/hash.h"

// Reads every row into map: map[Property] = Value, a later row with the same Property
// overwriting an earlier one. Answers false (and leaves map as it was) when the table could not
// be opened.
bool LoadVisOptions(CDaoDatabase& db, StringHash& map);

// The load of the launch sequence: reads every row into map as LoadVisOptions does and, while
// reading, calls onShowLaunch for each row whose Property is exactly "m_show_launch" and whose
// Value is exactly "TRUE" (both compared with case), at that point of the scan. The callback
// answers whether to go on; when it answers false (the user cancelled) the scan stops there and
// answers false. Answers true otherwise, also when the table could not be opened.
bool ScanLaunchOption(CDaoDatabase& db, StringHash& map, const std::function<bool()>& onShowLaunch);

// Replaces the rows of the table with one row per map entry, added in the map's ascending key
// order. The whole rewrite runs in one transaction, begun before the set is opened: when any step
// fails, it is rolled back, the table keeps exactly the rows it had, and the CDaoException
// reaches the caller. Answers false (and writes nothing) when the table could not be opened,
// true when the rows were written.
bool WriteBackVisOptions(CDaoDatabase& db, StringHash& map);
