#include "platform/dao/dao_field_exchange.h"

void CDaoFieldExchange::Bind(Binding::Kind kind, const char16_t* name, void* value) {
    if (m_nFieldType != outputColumn) {
        return;
    }
    m_bindings.push_back(Binding{kind, value, name != nullptr ? std::u16string(name) : u""});
}

void DFX_Text(CDaoFieldExchange* pFX, const char16_t* lpszName, CString& value, int nPreAllocSize,
              DWORD dwBindOptions) {
    (void)nPreAllocSize;
    (void)dwBindOptions;
    pFX->Bind(CDaoFieldExchange::Binding::Kind::Text, lpszName, &value);
}

void DFX_Long(CDaoFieldExchange* pFX, const char16_t* lpszName, LONG& value, DWORD dwBindOptions) {
    (void)dwBindOptions;
    pFX->Bind(CDaoFieldExchange::Binding::Kind::Long, lpszName, &value);
}

void DFX_Long(CDaoFieldExchange* pFX, const char16_t* lpszName, long& value, DWORD dwBindOptions) {
    (void)dwBindOptions;
    pFX->Bind(CDaoFieldExchange::Binding::Kind::NativeLong, lpszName, &value);
}

void DFX_Short(CDaoFieldExchange* pFX, const char16_t* lpszName, short& value,
               DWORD dwBindOptions) {
    (void)dwBindOptions;
    pFX->Bind(CDaoFieldExchange::Binding::Kind::Short, lpszName, &value);
}

void DFX_Double(CDaoFieldExchange* pFX, const char16_t* lpszName, double& value,
                DWORD dwBindOptions) {
    (void)dwBindOptions;
    pFX->Bind(CDaoFieldExchange::Binding::Kind::Double, lpszName, &value);
}

void DFX_Bool(CDaoFieldExchange* pFX, const char16_t* lpszName, BOOL& value, DWORD dwBindOptions) {
    (void)dwBindOptions;
    pFX->Bind(CDaoFieldExchange::Binding::Kind::Bool, lpszName, &value);
}
