// daderud-mkdb: makes a database file from schema files.
//
//   daderud-mkdb OUTPUT.db SCHEMA.sql [SCHEMA.sql ...]
//
// The schemas run in one transaction into a file beside the output, which then replaces the
// output, so a failed run leaves no half-made database behind.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "daderud-mkdb: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Fail("usage: daderud-mkdb OUTPUT.db SCHEMA.sql [SCHEMA.sql ...]");
    }
    const std::filesystem::path output = argv[1];
    std::filesystem::path aside = output;
    aside += ".new";
    std::error_code ec;
    std::filesystem::remove(aside, ec);

    sqlite3* db = nullptr;
    const std::u8string asideName = aside.u8string();
    if (sqlite3_open_v2(reinterpret_cast<const char*>(asideName.c_str()), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return Fail("cannot create " + aside.string() + ": " + error);
    }
    std::string sql = "BEGIN;\n";
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            sqlite3_close(db);
            std::filesystem::remove(aside, ec);
            return Fail(std::string("cannot read ") + argv[i]);
        }
        sql.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        sql += "\n";
    }
    sql += "COMMIT;\n";
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        std::filesystem::remove(aside, ec);
        return Fail("schema failed: " + message);
    }
    if (sqlite3_close(db) != SQLITE_OK) {
        return Fail("cannot close " + aside.string());
    }
    std::filesystem::rename(aside, output, ec);
    if (ec) {
        return Fail("cannot replace " + output.string() + ": " + ec.message());
    }
    return 0;
}
