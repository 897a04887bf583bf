#pragma once
// Internal to the recordset's files: the state behind CDaoRecordset (its bound fields, its
// statements and where the walk stands) and the helpers those files share. The recordset's
// code is spread over:
//   dao_recordset.cpp         opening and closing, the state queries, the walk (MoveFirst,
//                             MoveNext, Requery, FindFirst)
//   dao_recordset_query.cpp   the SELECT built from the bound columns, the filter and the sort
//                             (Build), and where the bound columns stand in its result
//   dao_recordset_fields.cpp  the bound members: reading a row into them, binding them to a
//                             change statement, keeping and restoring them across AddNew and Edit
//   dao_recordset_edit.cpp    AddNew, Edit, Update, CancelUpdate and Delete, the edit mode and
//                             the checks before a change

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_field_exchange.h"
#include "platform/dao/dao_internal.h"
#include "platform/dao/dao_recordset.h"

namespace dao_detail {

// A column name in brackets ("[Property]"); a name that has them already is kept as it is.
std::u16string Bracketed(std::u16string_view name);

}  // namespace dao_detail

struct CDaoRecordset::Impl {
    using Kind = CDaoFieldExchange::Binding::Kind;

    struct Field {
        Kind kind;
        void* value;
        std::u16string name;  // as bound, brackets included
        int column = -1;      // index in the walking statement's result
        std::string utf8;     // the text written by the last Update
    };

    // A member's value kept across AddNew or Edit.
    struct SavedValue {
        CString text;
        long long integer = 0;
        double real = 0.0;
    };

    bool open = false;
    CDaoDatabase* database = nullptr;  // the database the set is attached to
    std::unique_ptr<CDaoDatabase> owned;
    int type = dbOpenDynaset;
    bool readOnlyOption = false;
    bool updatable = false;
    std::u16string source;  // the table name or statement as given
    std::u16string table;   // without brackets; empty for a statement
    bool hasRowid = false;
    CString builtFilter;
    CString builtSort;
    CString sql;
    std::vector<Field> fields;

    dao_detail::Statement base;
    dao_detail::Statement find;
    sqlite3_stmt* cur = nullptr;
    dao_detail::Statement insert;
    dao_detail::Statement update;
    dao_detail::Statement remove;

    bool eof = true;
    bool bof = true;
    bool deleted = false;
    sqlite3_int64 rowid = 0;
    int editMode = dbEditNone;
    std::vector<SavedValue> saved;

    sqlite3* Db() const { return database->Handle(); }

    // dao_recordset_query.cpp

    // The SELECT over the source with the current filter and sort, with an extra column after
    // the bound ones when extra is not empty.
    std::u16string SelectText(const CString& filter, const CString& sort,
                              std::u16string_view extra) const;
    // Finds the bound columns in a prepared statement's result.
    void MapColumns(sqlite3_stmt* st);
    // The bound columns' names, separated by commas.
    std::u16string ColumnList() const;

    // dao_recordset.cpp

    // Steps the walking statement to its next row, or to the end.
    void Step();

    // dao_recordset_fields.cpp

    void ReadRow(sqlite3_stmt* st);
    void BindMembers(sqlite3_stmt* st);
    // Keeps the members' values; with take, takes them out (AddNew clears them anyway).
    void SaveMembers(bool take);
    void RestoreMembers();
    void ClearMembers();

    // dao_recordset_edit.cpp

    // Runs a prepared change statement once; answers the rows it changed.
    int RunChange(sqlite3_stmt* st);
};
