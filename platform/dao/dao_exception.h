#pragma once
// CDaoException: the one exception the DAO layer raises for every database engine error. Its
// m_pErrorInfo points at a CDaoErrorInfo with the error code, the source object and a
// description written for the user; GetErrorMessage copies that description into a buffer.
// A description may name the database file; it never carries a password.
//
// Exceptions are thrown by value and caught by reference (catch (CDaoException& e)); a copy
// carries its own error information, so m_pErrorInfo stays valid in every copy.

#include <functional>

#include "platform/afx/cstring.h"
#include "platform/afx/exceptions.h"

// Error codes the layer reports in CDaoErrorInfo::m_lErrorCode.
enum DaoErrorCode : long {
    DAO_ERR_UNSPECIFIED = 3000,  // any other engine error
    DAO_ERR_INVALID_ARGUMENT = 3001,
    DAO_ERR_TABLE_EXISTS = 3010,
    DAO_ERR_UPDATE_WITHOUT_EDIT = 3020,  // Update or CancelUpdate without AddNew or Edit
    DAO_ERR_NO_CURRENT_RECORD = 3021,
    DAO_ERR_DUPLICATE_KEY = 3022,
    DAO_ERR_FILE_NOT_FOUND = 3024,
    DAO_ERR_DISK_FULL = 3026,
    DAO_ERR_READ_ONLY = 3027,  // database or object is read-only
    DAO_ERR_INVALID_PASSWORD = 3031,
    DAO_ERR_NO_TRANSACTION = 3034,  // commit or rollback without BeginTrans
    DAO_ERR_RESOURCES = 3035,       // out of memory or another resource
    DAO_ERR_IO = 3043,              // disk or network error
    DAO_ERR_INVALID_PATH = 3044,
    DAO_ERR_FILE_IN_USE = 3045,      // exclusive lock conflict
    DAO_ERR_DAMAGED = 3049,          // damaged database file
    DAO_ERR_CANNOT_OPEN = 3051,      // no permission, or the file cannot be opened
    DAO_ERR_SELECT_EXECUTED = 3065,  // Execute with a row-returning statement
    DAO_ERR_UNKNOWN_FIELD = 3070,    // a name in a filter or statement is no field
    DAO_ERR_SYNTAX = 3075,
    DAO_ERR_TABLE_NOT_FOUND = 3078,
    DAO_ERR_UNDEFINED_FUNCTION = 3085,
    DAO_ERR_TEXT_AFTER_STATEMENT = 3142,
    DAO_ERR_RECORD_DELETED = 3167,
    DAO_ERR_DATABASE_EXISTS = 3204,
    DAO_ERR_TABLE_IN_USE = 3211,  // a recordset of this database holds the table
    DAO_ERR_LOCKED = 3218,        // a write waited too long for another user's lock
    DAO_ERR_INVALID_OPERATION = 3219,
    DAO_ERR_ITEM_NOT_FOUND = 3265,       // a bound field the statement does not return
    DAO_ERR_FIELD_NULL = 3314,           // a required field holds no value
    DAO_ERR_VALIDATION = 3317,           // another constraint refused the change
    DAO_ERR_UNRECOGNIZED_FORMAT = 3343,  // the file is not a database
    DAO_ERR_NUMERIC_OVERFLOW = 3349,
    DAO_ERR_OBJECT_INVALID = 3420,  // the object is not open
    DAO_ERR_PASSWORD_NEEDS_EXCLUSIVE = 3621,
    DAO_ERR_SIMULATED_FAILURE = 3999,  // raised by DaoFaultInjection
};

// Errors found by the class layer itself rather than by the engine (CDaoException::m_nAfxDaoError).
enum AfxDaoError : int {
    NO_AFX_DAO_ERROR = 0,
    AFX_DAO_ERROR_MIN = 2000,
    AFX_DAO_ERROR_ENGINE_INITIALIZATION = 2000,
    AFX_DAO_ERROR_DFX_BIND = 2001,         // the field exchange does not match m_nFields
    AFX_DAO_ERROR_OBJECT_NOT_OPEN = 2002,  // the operation needs an open object
};

// One error as the engine describes it.
class CDaoErrorInfo {
public:
    long m_lErrorCode = 0;
    CString m_strSource;       // the object that raised it: "DAO.Database", "DAO.Recordset"...
    CString m_strDescription;  // a sentence for the user
    CString m_strHelpFile;
    DWORD m_lHelpContext = 0;
};

class CDaoException : public CException {
public:
    CDaoException();
    CDaoException(long errorCode, CString source, CString description,
                  int afxDaoError = NO_AFX_DAO_ERROR);
    CDaoException(const CDaoException& other);
    CDaoException& operator=(const CDaoException& other);
    ~CDaoException() override = default;

    // Copies at most maxChars - 1 characters of the description and a terminating zero.
    BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

    // Number of error objects; this layer reports one per exception.
    short GetErrorCount() const { return 1; }

    CDaoErrorInfo* m_pErrorInfo;
    // The error as an HRESULT: 0x800A0000 plus the error code.
    HRESULT m_scode = 0;
    int m_nAfxDaoError = NO_AFX_DAO_ERROR;

private:
    CDaoErrorInfo m_errorInfo;
};

// Test hook: called with the error information of every CDaoException the layer raises, in the
// raising thread, before it is thrown. Tests collect the descriptions with it (for example to
// check that no password ever reaches one). Pass an empty function to remove it.
using DaoErrorObserver = std::function<void(const CDaoErrorInfo&)>;
void SetDaoErrorObserver(DaoErrorObserver observer);
