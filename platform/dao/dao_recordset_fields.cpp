// The bound members of a recordset: a row read into them, their values bound to a change
// statement, and their values kept and given back across AddNew and Edit.

#include <climits>
#include <string>
#include <utility>

#include "platform/dao/dao_recordset_internal.h"

using namespace dao_detail;

namespace {

long long CheckedInteger(sqlite3_stmt* st, int column, long long low, long long high,
                         const std::u16string& name) {
    const long long v = sqlite3_column_int64(st, column);
    if (v < low || v > high) {
        Raise(
            DAO_ERR_NUMERIC_OVERFLOW, kSourceField,
            u"Numeric field overflow: the value of " + CString(name) + u" does not fit its field.");
    }
    return v;
}

}  // namespace

void CDaoRecordset::Impl::ReadRow(sqlite3_stmt* st) {
    if (hasRowid) {
        rowid = sqlite3_column_int64(st, 0);
    }
    for (Field& f : fields) {
        const int c = f.column;
        switch (f.kind) {
            case Kind::Text: {
                const unsigned char* text = sqlite3_column_text(st, c);
                AssignFromUtf8(*static_cast<CString*>(f.value), text, sqlite3_column_bytes(st, c));
                break;
            }
            case Kind::Long:
                *static_cast<LONG*>(f.value) =
                    static_cast<LONG>(CheckedInteger(st, c, INT32_MIN, INT32_MAX, f.name));
                break;
            case Kind::NativeLong:
                *static_cast<long*>(f.value) =
                    static_cast<long>(CheckedInteger(st, c, INT32_MIN, INT32_MAX, f.name));
                break;
            case Kind::Short:
                *static_cast<short*>(f.value) =
                    static_cast<short>(CheckedInteger(st, c, SHRT_MIN, SHRT_MAX, f.name));
                break;
            case Kind::Double:
                *static_cast<double*>(f.value) = sqlite3_column_double(st, c);
                break;
            case Kind::Bool: {
                bool on = false;
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_NULL:
                        break;
                    case SQLITE_FLOAT:
                        on = sqlite3_column_double(st, c) != 0.0;
                        break;
                    default:
                        on = sqlite3_column_int64(st, c) != 0;
                        break;
                }
                *static_cast<BOOL*>(f.value) = on ? TRUE : FALSE;
                break;
            }
        }
    }
}

void CDaoRecordset::Impl::BindMembers(sqlite3_stmt* st) {
    int index = 1;
    for (Field& f : fields) {
        switch (f.kind) {
            case Kind::Text:
                f.utf8.clear();
                AppendUtf8(f.utf8, static_cast<CString*>(f.value)->view());
                sqlite3_bind_text(st, index, f.utf8.data(), static_cast<int>(f.utf8.size()),
                                  SQLITE_STATIC);
                break;
            case Kind::Long:
                sqlite3_bind_int(st, index, *static_cast<LONG*>(f.value));
                break;
            case Kind::NativeLong: {
                const long v = *static_cast<long*>(f.value);
                if (v < INT32_MIN || v > INT32_MAX) {
                    Raise(DAO_ERR_NUMERIC_OVERFLOW, kSourceField,
                          u"Numeric field overflow: the value of " + CString(f.name) +
                              u" does not fit its field.");
                }
                sqlite3_bind_int64(st, index, v);
                break;
            }
            case Kind::Short:
                sqlite3_bind_int(st, index, *static_cast<short*>(f.value));
                break;
            case Kind::Double:
                sqlite3_bind_double(st, index, *static_cast<double*>(f.value));
                break;
            case Kind::Bool:
                sqlite3_bind_int(st, index, *static_cast<BOOL*>(f.value) != FALSE ? -1 : 0);
                break;
        }
        ++index;
    }
}

void CDaoRecordset::Impl::SaveMembers(bool take) {
    saved.resize(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        SavedValue& s = saved[i];
        switch (f.kind) {
            case Kind::Text:
                if (take) {
                    // Swapping keeps both texts' storage for the next AddNew.
                    std::swap(s.text, *static_cast<CString*>(f.value));
                } else {
                    s.text = *static_cast<CString*>(f.value);
                }
                break;
            case Kind::Long:
                s.integer = *static_cast<LONG*>(f.value);
                break;
            case Kind::NativeLong:
                s.integer = *static_cast<long*>(f.value);
                break;
            case Kind::Short:
                s.integer = *static_cast<short*>(f.value);
                break;
            case Kind::Double:
                s.real = *static_cast<double*>(f.value);
                break;
            case Kind::Bool:
                s.integer = *static_cast<BOOL*>(f.value);
                break;
        }
    }
}

void CDaoRecordset::Impl::RestoreMembers() {
    for (std::size_t i = 0; i < fields.size() && i < saved.size(); ++i) {
        const Field& f = fields[i];
        SavedValue& s = saved[i];
        switch (f.kind) {
            case Kind::Text:
                std::swap(*static_cast<CString*>(f.value), s.text);
                break;
            case Kind::Long:
                *static_cast<LONG*>(f.value) = static_cast<LONG>(s.integer);
                break;
            case Kind::NativeLong:
                *static_cast<long*>(f.value) = static_cast<long>(s.integer);
                break;
            case Kind::Short:
                *static_cast<short*>(f.value) = static_cast<short>(s.integer);
                break;
            case Kind::Double:
                *static_cast<double*>(f.value) = s.real;
                break;
            case Kind::Bool:
                *static_cast<BOOL*>(f.value) = static_cast<BOOL>(s.integer);
                break;
        }
    }
}

void CDaoRecordset::Impl::ClearMembers() {
    for (const Field& f : fields) {
        switch (f.kind) {
            case Kind::Text:
                static_cast<CString*>(f.value)->Empty();
                break;
            case Kind::Long:
                *static_cast<LONG*>(f.value) = 0;
                break;
            case Kind::NativeLong:
                *static_cast<long*>(f.value) = 0;
                break;
            case Kind::Short:
                *static_cast<short*>(f.value) = 0;
                break;
            case Kind::Double:
                *static_cast<double*>(f.value) = 0.0;
                break;
            case Kind::Bool:
                *static_cast<BOOL*>(f.value) = FALSE;
                break;
        }
    }
}
