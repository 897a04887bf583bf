#pragma once
// CModelSet: a recordset over one table of the host's model, its columns bound to variables of
// the reader's that it names before opening. The add-ons read the model through it, one table
// at a time, front to back.
//
//     CString name;
//     long id = 0;
//     CModelSet set(&db, u"[Equipment]");
//     set.Bind(u"[EquipmentID]", id);
//     set.Bind(u"[EquipmentName]", name);
//     set.m_strSort = u"[EquipmentID]";
//     for (set.Open(); !set.IsEOF(); set.MoveNext()) { ... }

#include <variant>
#include <vector>

#include "platform/dao/dao.h"

class CModelSet : public CDaoRecordset {
public:
    CModelSet(CDaoDatabase* database, CString table);
    ~CModelSet() override;

    void Bind(const char16_t* column, CString& member) { Add(column, &member); }
    void Bind(const char16_t* column, long& member) { Add(column, &member); }
    void Bind(const char16_t* column, double& member) { Add(column, &member); }

    CString GetDefaultSQL() override { return m_table; }
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

private:
    struct Column {
        const char16_t* name;
        std::variant<CString*, long*, double*> member;
    };
    template <class T>
    void Add(const char16_t* column, T* member) {
        m_columns.push_back(Column{column, member});
        m_nFields = static_cast<int>(m_columns.size());
    }

    CString m_table;
    std::vector<Column> m_columns;
};
