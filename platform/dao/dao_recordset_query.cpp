// The SELECT a recordset runs: built from its bound columns, its source and its filter and
// sort (Build, and the text of FindFirst's search), and where the bound columns stand in the
// result of a statement.

#include <string>
#include <string_view>
#include <utility>

#include "platform/dao/dao_recordset_internal.h"

using namespace dao_detail;

namespace {

std::u16string Unbracketed(std::u16string_view name) {
    if (name.size() >= 2 && name.front() == u'[' && name.back() == u']') {
        name = name.substr(1, name.size() - 2);
    }
    return std::u16string(name);
}

bool SameNameNoCase(std::u16string_view a, const char* utf8) {
    const CString b = CString::FromUtf8(utf8 != nullptr ? utf8 : "");
    return CString(a).CompareNoCase(b) == 0;
}

}  // namespace

namespace dao_detail {

std::u16string Bracketed(std::u16string_view name) {
    if (name.size() >= 2 && name.front() == u'[' && name.back() == u']') {
        return std::u16string(name);
    }
    return u"[" + std::u16string(name) + u"]";
}

}  // namespace dao_detail

std::u16string CDaoRecordset::Impl::SelectText(const CString& filter, const CString& sort,
                                               std::u16string_view extra) const {
    std::u16string text = u"SELECT ";
    const bool isTable = !table.empty();
    if (isTable) {
        bool first = true;
        if (hasRowid) {
            text += u"rowid";
            first = false;
        }
        for (const Field& f : fields) {
            if (!first) {
                text += u", ";
            }
            text += f.name;
            first = false;
        }
        if (first) {
            text += u"*";
        }
        if (!extra.empty()) {
            text += u", (";
            text += extra;
            text += u")";
        }
        text += u" FROM " + Bracketed(table);
    } else if (filter.IsEmpty() && sort.IsEmpty() && extra.empty()) {
        return source;
    } else {
        text += u"*";
        if (!extra.empty()) {
            text += u", (";
            text += extra;
            text += u")";
        }
        text += u" FROM (" + source + u")";
    }
    if (!filter.IsEmpty()) {
        text += u" WHERE (" + filter.str() + u")";
    }
    if (!sort.IsEmpty()) {
        text += u" ORDER BY " + sort.str();
        if (hasRowid) {
            text += u", rowid";
        }
    } else if (hasRowid) {
        text += u" ORDER BY rowid";
    }
    return text;
}

void CDaoRecordset::Impl::MapColumns(sqlite3_stmt* st) {
    if (!table.empty()) {
        const int first = hasRowid ? 1 : 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            fields[i].column = first + static_cast<int>(i);
        }
        return;
    }
    const int count = sqlite3_column_count(st);
    for (Field& f : fields) {
        const std::u16string bare = Unbracketed(f.name);
        f.column = -1;
        for (int c = 0; c < count; ++c) {
            if (SameNameNoCase(bare, sqlite3_column_name(st, c))) {
                f.column = c;
                break;
            }
        }
        if (f.column < 0) {
            Raise(DAO_ERR_ITEM_NOT_FOUND, kSourceRecordset,
                  u"Item not found in this collection: the statement returns no field " +
                      CString(u"'" + bare + u"'") + u".");
        }
    }
}

std::u16string CDaoRecordset::Impl::ColumnList() const {
    std::u16string text;
    for (const Field& f : fields) {
        if (!text.empty()) {
            text += u", ";
        }
        text += f.name;
    }
    return text;
}

void CDaoRecordset::Build() {
    Impl& r = *m_impl;
    sqlite3* db = r.Db();
    r.hasRowid = false;
    bool isView = false;
    if (!r.table.empty()) {
        Statement lookup = Prepare(db,
                                   "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE "
                                   "AND type IN ('table', 'view')",
                                   r.database->GetName(), kSourceRecordset);
        std::string name;
        AppendUtf8(name, r.table);
        sqlite3_bind_text(lookup.get(), 1, name.data(), static_cast<int>(name.size()),
                          SQLITE_STATIC);
        const int rc = sqlite3_step(lookup.get());
        if (rc == SQLITE_DONE) {
            Raise(DAO_ERR_TABLE_NOT_FOUND, kSourceRecordset,
                  u"The database engine cannot find the input table or query '" + CString(r.table) +
                      u"'. Make sure it exists and that its name is spelled correctly.");
        }
        if (rc != SQLITE_ROW) {
            RaiseEngine(db, rc, r.database->GetName(), kSourceRecordset);
        }
        isView = std::string_view(
                     reinterpret_cast<const char*>(sqlite3_column_text(lookup.get(), 0))) == "view";
        r.hasRowid = !isView;
    }
    r.updatable = !r.table.empty() && !isView && !r.readOnlyOption &&
                  (r.type == dbOpenDynaset || r.type == dbOpenTable);

    const std::u16string text = r.SelectText(m_strFilter, m_strSort, u"");
    Statement statement =
        Prepare(db, TranslateAccessSql(text), r.database->GetName(), kSourceRecordset, true);
    r.MapColumns(statement.get());
    r.find.reset();
    r.cur = nullptr;
    r.base = std::move(statement);
    r.sql = CString(text);
    r.builtFilter = m_strFilter;
    r.builtSort = m_strSort;
    // Change statements are made again for the new source when first needed.
    r.insert.reset();
    r.update.reset();
    r.remove.reset();
}
