#include "platform/dao/dao_exception.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

HRESULT ScodeOf(long errorCode) {
    return static_cast<HRESULT>(0x800A0000u | (static_cast<std::uint32_t>(errorCode) & 0xFFFFu));
}

DaoErrorObserver& Observer() {
    static DaoErrorObserver observer;
    return observer;
}

}  // namespace

CDaoException::CDaoException() : m_pErrorInfo(&m_errorInfo) {}

CDaoException::CDaoException(long errorCode, CString source, CString description, int afxDaoError)
    : CException(description), m_pErrorInfo(&m_errorInfo), m_nAfxDaoError(afxDaoError) {
    m_errorInfo.m_lErrorCode = errorCode;
    m_errorInfo.m_strSource = std::move(source);
    m_errorInfo.m_strDescription = std::move(description);
    m_scode = ScodeOf(errorCode);
}

CDaoException::CDaoException(const CDaoException& other)
    : CException(other),
      m_pErrorInfo(&m_errorInfo),
      m_scode(other.m_scode),
      m_nAfxDaoError(other.m_nAfxDaoError),
      m_errorInfo(*other.m_pErrorInfo) {}

CDaoException& CDaoException::operator=(const CDaoException& other) {
    if (this != &other) {
        CException::operator=(other);
        m_errorInfo = *other.m_pErrorInfo;
        m_pErrorInfo = &m_errorInfo;
        m_scode = other.m_scode;
        m_nAfxDaoError = other.m_nAfxDaoError;
    }
    return *this;
}

BOOL CDaoException::GetErrorMessage(LPWSTR buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext != nullptr) {
        *helpContext = 0;
    }
    if (buffer == nullptr || maxChars == 0) {
        return FALSE;
    }
    const CString& text = m_pErrorInfo->m_strDescription;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()),
                                         static_cast<std::size_t>(maxChars) - 1);
    std::copy_n(text.GetString(), n, buffer);
    buffer[n] = u'\0';
    return text.IsEmpty() ? FALSE : TRUE;
}

void SetDaoErrorObserver(DaoErrorObserver observer) {
    Observer() = std::move(observer);
}

namespace dao_detail {

void NotifyDaoError(const CDaoErrorInfo& info) {
    if (Observer()) {
        Observer()(info);
    }
}

}  // namespace dao_detail
