#include "tests/support/schema_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/dao/dao.h"
#include "tests/support/temp_dir.h"

#ifndef DADERUD_SCHEMA_DIR
#error "DADERUD_SCHEMA_DIR must name the folder of the schema files"
#endif

namespace daderud_test {

CString SchemaScript(const std::string& name) {
    const std::filesystem::path file = std::filesystem::path(DADERUD_SCHEMA_DIR) / (name + ".sql");
    const std::string text = ReadFileBytes(file);
    if (text.empty()) {
        ADD_FAILURE() << "no schema file " << file;
    }
    return CString::FromUtf8(text);
}

CString MakeSchemaDatabase(const std::filesystem::path& file, const std::string& schema,
                           const CString& password, const CString& fill) {
    const CString name = CString::FromUtf8(file.string());
    CString locale = dbLangGeneral;
    if (!password.IsEmpty()) {
        locale += u";pwd=" + password;
    }
    CDaoDatabase db;
    db.Create(name, locale);
    db.ExecuteScript(SchemaScript(schema));
    if (!fill.IsEmpty()) {
        db.ExecuteScript(fill);
    }
    db.Close();
    return name;
}

void RunScript(const std::filesystem::path& file, const CString& script, const CString& password) {
    CDaoDatabase db;
    db.Open(CString::FromUtf8(file.string()), FALSE, FALSE,
            password.IsEmpty() ? CString() : u";PWD=" + password);
    db.ExecuteScript(script);
    db.Close();
}

CString SqlText(const CString& text) {
    CString quoted = text;
    quoted.Replace(u"'", u"''");
    return u"'" + quoted + u"'";
}

CString OptionRowsScript(const std::vector<std::pair<CString, CString>>& rows) {
    CString script;
    for (const auto& [property, value] : rows) {
        script += u"INSERT INTO [VisOptions] ([Property], [Value]) VALUES (" + SqlText(property) +
                  u", " + SqlText(value) + u");\n";
    }
    return script;
}

std::vector<std::vector<std::string>> RawQuery(const std::filesystem::path& file,
                                               const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    const std::u8string utf8 = file.u8string();
    if (sqlite3_open_v2(reinterpret_cast<const char*>(utf8.c_str()), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot prepare " << sql << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const unsigned char* text = sqlite3_column_text(st, c);
            row.push_back(text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                                        sqlite3_column_bytes(st, c))
                                          : std::string("<null>"));
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        ADD_FAILURE() << "query failed: " << sql << ": " << sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

}  // namespace daderud_test
