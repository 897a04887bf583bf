#pragma once
// The platform's exception family. Exceptions are thrown by value and caught by reference; each
// carries a readable message that GetErrorMessage copies into a caller's buffer, as the
// class library's exceptions do.

#include <exception>
#include <string>

#include "platform/afx/cstring.h"

// Base of every platform exception. what() gives the message in UTF-8 for diagnostics.
class CException : public std::exception {
public:
    CException() = default;
    explicit CException(CString message);
    ~CException() override = default;

    // Copies at most maxChars - 1 characters of the message and a terminating zero into buffer.
    // Returns TRUE when there was a message to copy. helpContext, when given, receives 0.
    virtual BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const;

    const CString& GetMessage() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

protected:
    void SetMessage(CString message);

private:
    CString m_message;
    std::string m_utf8;
};

// Raised for an argument outside what an operation accepts (an index out of range, a format
// that does not match its arguments).
class CInvalidArgException : public CException {
public:
    CInvalidArgException();
    explicit CInvalidArgException(CString message);
};

// Raised when memory or another system resource runs out.
class CMemoryException : public CException {
public:
    CMemoryException();
};

// Raised by operations that the platform does not support on this machine.
class CNotSupportedException : public CException {
public:
    explicit CNotSupportedException(CString message);
};
