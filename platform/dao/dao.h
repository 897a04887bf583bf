#pragma once
// The DAO layer: the class library's DAO classes over SQLite. Include this one header.
//
//   CDaoDatabase       dao_database.h       open, create, execute, transactions, password
//   CDaoRecordset      dao_recordset.h      walk, filter, sort, find, add, edit, delete
//   CDaoFieldExchange  dao_field_exchange.h DFX_Text, DFX_Long, DFX_Short, DFX_Double, DFX_Bool
//   CDaoQueryDef       dao_querydef.h       one statement, executed, with its records affected
//   CDaoException      dao_exception.h      every engine error, with a description
//   AfxDaoTerm         dao_engine.h         engine shutdown and counters for tests
//   DaoFaultInjection  dao_fault_injection.h  fail the n-th database operation (tests)
//
// The databases are SQLite files with the tables and columns of the Access databases they
// stand for. The classes are used from one thread (the user-interface thread); the engine's
// counters and the fault hook are process-wide and not synchronised. Settings of the layer:
// DADERUD_DAO_LOCK_TIMEOUT_MS (how long a write waits for another user's lock, default 5000) and
// DADERUD_DAO_PWHASH_LIMITS (the work factor of new password hashes: interactive, moderate or min).
//
// Access SQL accepted
// -------------------
// Statements, filters (m_strFilter), sorts (m_strSort) and FindFirst criteria go to SQLite as
// written, with one translation. What works as in Access:
// - bracketed names: [VisOptions], [Property], [Vis Options] (also bare names);
// - comparisons and logic: = <> < <= > >= AND OR NOT, IS NULL, IS NOT NULL, IN (...),
//   BETWEEN ... AND ..., LIKE with SQL wildcards, parentheses, arithmetic + - * /;
// - texts in single quotes ('Unit Procedure', with '' for a quote), numbers, NULL;
// - the words True and False (any case), which Access stores in Yes/No columns as -1 and 0:
//   outside quotes, brackets and comments they become (-1) and (0). This is the one
//   translation the layer makes.
// - SELECT ... FROM ... WHERE ... ORDER BY ... (recordset sources), INSERT INTO ... VALUES /
//   SELECT, UPDATE ... SET ... WHERE, DELETE FROM ... WHERE (Execute, CDaoQueryDef), and
//   CREATE TABLE / DROP TABLE for building databases.
// What does not (the engine raises CDaoException with a syntax or unknown-function error, or
// the text means something else):
// - #date# literals, Nz, Format, Len/Mid/UCase and Access's other functions (SQLite's own
//   functions work: IIF(cond, a, b) is SQLite's iif, and length, substr, upper...);
// - LIKE with Access wildcards * and ? (use % and _), & for joining texts (use ||; & is a
//   bitwise AND in SQLite), DISTINCTROW, TOP n (use LIMIT n), PARAMETERS, TRANSFORM, Yes/No
//   and On/Off as constants;
// - texts in double quotes: SQLite takes "x" for a name first and for a text only when no
//   column has that name; write texts in single quotes;
// - "DELETE * FROM" (write DELETE FROM); one statement per Execute (text after the first
//   statement raises DAO_ERR_TEXT_AFTER_STATEMENT); transaction statements (use BeginTrans).
// Text comparison is SQLite's: = is case-sensitive ('abc' = 'ABC' is false, where Access
// compares without case), LIKE ignores the case of ASCII letters.

#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_engine.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_fault_injection.h"
#include "platform/dao/dao_field_exchange.h"
#include "platform/dao/dao_querydef.h"
#include "platform/dao/dao_recordset.h"
