#include "standins/support/model_set.h"

CModelSet::CModelSet(CDaoDatabase* database, CString table)
    : CDaoRecordset(database), m_table(std::move(table)) {
    m_nDefaultType = dbOpenSnapshot;
}

CModelSet::~CModelSet() = default;

void CModelSet::DoFieldExchange(CDaoFieldExchange* pFX) {
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    for (const Column& c : m_columns) {
        std::visit(
            [&](auto* member) {
                using T = std::remove_pointer_t<decltype(member)>;
                if constexpr (std::is_same_v<T, CString>) {
                    DFX_Text(pFX, c.name, *member);
                } else if constexpr (std::is_same_v<T, long>) {
                    DFX_Long(pFX, c.name, *member);
                } else {
                    DFX_Double(pFX, c.name, *member);
                }
            },
            c.member);
    }
}
