// Engine errors as CDaoException: each SQLite result becomes an error code and a description
// written for the user. Descriptions may name the database as the caller named it and quote the
// engine's own message; neither ever holds a password, which never reaches SQLite.

#include <string>
#include <string_view>

#include "platform/dao/dao_internal.h"

namespace dao_detail {

namespace {

// The text after prefix in message, up to the end; empty when message does not start so.
bool After(std::string_view message, std::string_view prefix, std::string& rest) {
    if (message.substr(0, prefix.size()) != prefix) {
        return false;
    }
    rest = std::string(message.substr(prefix.size()));
    return true;
}

CString Quoted(const CString& text) {
    return u"'" + text + u"'";
}

}  // namespace

void Raise(long code, const char16_t* source, const CString& description, int afxDaoError) {
    CDaoException e(code, source, description, afxDaoError);
    NotifyDaoError(*e.m_pErrorInfo);
    throw e;
}

void RaiseEngine(sqlite3* db, int rc, const CString& databaseName, const char16_t* source) {
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const CString engine = CString::FromUtf8(message);
    const CString name = Quoted(databaseName);
    std::string rest;
    switch (rc & 0xFF) {
        case SQLITE_NOTADB:
            Raise(DAO_ERR_UNRECOGNIZED_FORMAT, source,
                  u"Unrecognized database format " + name + u".");
        case SQLITE_CORRUPT:
            Raise(DAO_ERR_DAMAGED, source,
                  u"The database " + name + u" is damaged and cannot be used.");
        case SQLITE_READONLY:
            Raise(DAO_ERR_READ_ONLY, source, u"Cannot update. Database or object is read-only.");
        case SQLITE_LOCKED:
            Raise(DAO_ERR_TABLE_IN_USE, source,
                  u"The database engine could not lock a table of " + name +
                      u" because it is in use: close the recordsets that read it first.");
        case SQLITE_BUSY:
            Raise(DAO_ERR_LOCKED, source,
                  u"Could not update; the database " + name +
                      u" is currently locked by another user.");
        case SQLITE_CONSTRAINT:
            if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
                Raise(DAO_ERR_DUPLICATE_KEY, source,
                      u"The changes were not made because they would create duplicate values in "
                      u"an index or primary key (" +
                          engine + u").");
            }
            if (rc == SQLITE_CONSTRAINT_NOTNULL) {
                Raise(DAO_ERR_FIELD_NULL, source,
                      u"A required field cannot contain a Null value (" + engine + u").");
            }
            Raise(DAO_ERR_VALIDATION, source,
                  u"One or more values are prohibited by a rule of the table (" + engine + u").");
        case SQLITE_FULL:
            Raise(DAO_ERR_DISK_FULL, source, u"Not enough space on disk for " + name + u".");
        case SQLITE_NOMEM:
        case SQLITE_TOOBIG:
            Raise(DAO_ERR_RESOURCES, source, u"System resource exceeded (" + engine + u").");
        case SQLITE_IOERR:
            Raise(DAO_ERR_IO, source,
                  u"Disk or network error while using the database " + name + u".");
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            Raise(DAO_ERR_CANNOT_OPEN, source,
                  u"Cannot open the file " + name + u" (" + engine + u").");
        case SQLITE_ABORT:
            Raise(DAO_ERR_INVALID_OPERATION, source,
                  u"The operation was abandoned because its transaction was rolled back.");
        default:
            break;
    }
    if (After(message, "no such table: ", rest)) {
        if (rest.rfind("main.", 0) == 0) {
            rest.erase(0, 5);
        }
        Raise(DAO_ERR_TABLE_NOT_FOUND, source,
              u"The database engine cannot find the input table or query " +
                  Quoted(CString::FromUtf8(rest)) +
                  u". Make sure it exists and that its name is spelled correctly.");
    }
    if (After(message, "no such column: ", rest)) {
        Raise(DAO_ERR_UNKNOWN_FIELD, source,
              u"The database engine does not recognize " + Quoted(CString::FromUtf8(rest)) +
                  u" as a valid field name or expression.");
    }
    if (After(message, "no such function: ", rest)) {
        Raise(DAO_ERR_UNDEFINED_FUNCTION, source,
              u"Undefined function " + Quoted(CString::FromUtf8(rest)) + u" in expression.");
    }
    if (After(message, "table ", rest) && rest.size() > 15 &&
        rest.compare(rest.size() - 15, 15, " already exists") == 0) {
        Raise(DAO_ERR_TABLE_EXISTS, source,
              u"Table " + Quoted(CString::FromUtf8(rest.substr(0, rest.size() - 15))) +
                  u" already exists.");
    }
    if (message.find("syntax error") != std::string::npos ||
        message.rfind("unrecognized token", 0) == 0 || message == "incomplete input") {
        Raise(DAO_ERR_SYNTAX, source, u"Syntax error in SQL statement (" + engine + u").");
    }
    Raise(DAO_ERR_UNSPECIFIED, source, u"Database engine error: " + engine + u".");
}

}  // namespace dao_detail
