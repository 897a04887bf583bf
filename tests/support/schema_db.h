#pragma once
// Databases for tests, made from the project's schema files (db/schema/<name>.sql) through the
// DAO layer, the way the host makes them; and a raw SQLite reader to check what a test stored
// without going through the layer under test.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/cstring.h"

namespace daderud_test {

// The text of db/schema/<name>.sql: "layout", "projects" or "step".
CString SchemaScript(const std::string& name);

// Creates a new database file from the schema, password protected when a password is given,
// then runs fill (further statements, such as INSERTs) in it, and closes it. Answers the name
// the component opens it by (the native path, which needs no mapping).
CString MakeSchemaDatabase(const std::filesystem::path& file, const std::string& schema,
                           const CString& password = CString(), const CString& fill = CString());

// Runs statements in an existing database through the layer, with its password if it has one.
void RunScript(const std::filesystem::path& file, const CString& script,
               const CString& password = CString());

// A text as an SQL literal: in single quotes, with each quote doubled.
CString SqlText(const CString& text);

// INSERT statements for VisOptions rows (Property, Value), in the order given.
CString OptionRowsScript(const std::vector<std::pair<CString, CString>>& rows);

// The rows of a query, read with SQLite directly; each value as UTF-8 text, NULL as "<null>".
// A failing query fails the test and answers no rows.
std::vector<std::vector<std::string>> RawQuery(const std::filesystem::path& file,
                                               const std::string& sql);

}  // namespace daderud_test
