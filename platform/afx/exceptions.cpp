#include "platform/afx/exceptions.h"

#include <algorithm>

CException::CException(CString message) {
    SetMessage(std::move(message));
}

void CException::SetMessage(CString message) {
    m_message = std::move(message);
    m_utf8 = m_message.ToUtf8();
}

BOOL CException::GetErrorMessage(LPWSTR buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext != nullptr) {
        *helpContext = 0;
    }
    if (buffer == nullptr || maxChars == 0) {
        return FALSE;
    }
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(m_message.GetLength()),
                                         static_cast<std::size_t>(maxChars) - 1);
    std::copy_n(m_message.GetString(), n, buffer);
    buffer[n] = u'\0';
    return m_message.IsEmpty() ? FALSE : TRUE;
}

CInvalidArgException::CInvalidArgException() : CException(u"Invalid argument.") {}
CInvalidArgException::CInvalidArgException(CString message) : CException(std::move(message)) {}

CMemoryException::CMemoryException() : CException(u"Out of memory.") {}

CNotSupportedException::CNotSupportedException(CString message) : CException(std::move(message)) {}
