#pragma once
// Field exchange: how a recordset class binds its members to columns. The recordset calls its
// DoFieldExchange once when it opens; each DFX_ call there binds one member to one column (a
// bracketed name such as "[Property]" or a bare one), in the order of the calls. Only fields
// marked outputColumn bind; m_nFields must equal the number bound, or Open raises
// CDaoException (AFX_DAO_ERROR_DFX_BIND).
//
//   void CDaoOptions::DoFieldExchange(CDaoFieldExchange* pFX) {
//       pFX->SetFieldType(CDaoFieldExchange::outputColumn);
//       DFX_Text(pFX, u"[Property]", m_Property);
//       DFX_Text(pFX, u"[Value]", m_Value);
//   }
//
// The recordset then reads every row straight into the bound members and writes them on
// Update. How each type is read and written: dao_recordset.h.

#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/dao/dao_constants.h"

class CDaoRecordset;

class CDaoFieldExchange {
public:
    enum FieldType { none = 0, outputColumn = 1, param = 2 };

    void SetFieldType(UINT nFieldType) { m_nFieldType = nFieldType; }

    UINT m_nFieldType = none;
    CDaoRecordset* m_prs = nullptr;

    // One bound member (used by the recordset).
    struct Binding {
        enum class Kind { Text, Long, NativeLong, Short, Double, Bool };
        Kind kind;
        void* value;
        std::u16string name;  // as given, brackets included
    };
    std::vector<Binding> m_bindings;

    void Bind(Binding::Kind kind, const char16_t* name, void* value);
};

void DFX_Text(CDaoFieldExchange* pFX, const char16_t* lpszName, CString& value,
              int nPreAllocSize = AFX_DAO_TEXT_DEFAULT_SIZE,
              DWORD dwBindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
// A Long field: a 32-bit integer, into a LONG or a long member.
void DFX_Long(CDaoFieldExchange* pFX, const char16_t* lpszName, LONG& value,
              DWORD dwBindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
void DFX_Long(CDaoFieldExchange* pFX, const char16_t* lpszName, long& value,
              DWORD dwBindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
// An Integer field: a 16-bit integer.
void DFX_Short(CDaoFieldExchange* pFX, const char16_t* lpszName, short& value,
               DWORD dwBindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
void DFX_Double(CDaoFieldExchange* pFX, const char16_t* lpszName, double& value,
                DWORD dwBindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
// A Yes/No field.
void DFX_Bool(CDaoFieldExchange* pFX, const char16_t* lpszName, BOOL& value,
              DWORD dwBindOptions = AFX_DAO_ENABLE_FIELD_CACHE);
