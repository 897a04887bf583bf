#pragma once
// Internal to platform/dao: SQLite statements, the mapping of engine errors onto CDaoException,
// text conversion at the SQLite edge, and the engine's process-wide bookkeeping. Nothing outside
// platform/dao includes this file.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/afx/cstring.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_fault_injection.h"

namespace dao_detail {

inline constexpr const char16_t* kSourceDatabase = u"DAO.Database";
inline constexpr const char16_t* kSourceRecordset = u"DAO.Recordset";
inline constexpr const char16_t* kSourceQueryDef = u"DAO.QueryDef";
inline constexpr const char16_t* kSourceField = u"DAO.Field";
inline constexpr const char16_t* kSourceEngine = u"DAO.DBEngine";

// Raises a CDaoException (after telling the error observer).
[[noreturn]] void Raise(long code, const char16_t* source, const CString& description,
                        int afxDaoError = NO_AFX_DAO_ERROR);

// Raises the CDaoException that describes SQLite result rc on connection db (which may be
// null). databaseName is the database as the caller named it, for the description.
[[noreturn]] void RaiseEngine(sqlite3* db, int rc, const CString& databaseName,
                              const char16_t* source);

// Tells the error observer about an error (dao_exception.cpp).
void NotifyDaoError(const CDaoErrorInfo& info);

// Counts one operation for the fault injection hook and raises the injected failure when it is
// due. Called first thing by every counted operation.
void CountOperation(bool mutating, const char16_t* source);

// Starts the engine when needed (sodium, SQLite); records the module's DAO version.
void EnsureEngine();
void AddOpenDatabase(int delta);
void AddOpenRecordset(int delta);

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Prepares one statement. With single, text after the first statement other than blanks,
// semicolons and comments raises DAO_ERR_TEXT_AFTER_STATEMENT. A text with no statement at
// all raises DAO_ERR_SYNTAX.
Statement Prepare(sqlite3* db, std::string_view sql, const CString& databaseName,
                  const char16_t* source, bool persistent = false, bool single = true);

// Runs a statement that returns no rows, such as "BEGIN" (not counted, not translated).
void ExecInternal(sqlite3* db, const char* sql, const CString& databaseName,
                  const char16_t* source);

// Text at the SQLite edge: UTF-8 there, UTF-16 in CString. Both reuse the destination's
// storage where they can (walking rows must not allocate per field).
void AssignFromUtf8(CString& out, const unsigned char* text, int bytes);
void AppendUtf8(std::string& out, std::u16string_view text);

// Access SQL as SQLite reads it: the words True and False, outside quoted texts, bracketed
// names and comments, become (-1) and (0). Everything else passes as written.
std::string TranslateAccessSql(std::u16string_view sql);

// The table named by a recordset source that is a bare or bracketed table name ("[VisOptions]",
// "VisOptions"), without brackets; empty when the source is anything else (a statement).
std::u16string TableNameOfSource(std::u16string_view source);

// Settings of the layer, read where used.
int LockTimeoutMilliseconds();  // DADERUD_DAO_LOCK_TIMEOUT_MS, default 5000

}  // namespace dao_detail
