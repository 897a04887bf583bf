// The VisOptions write-back of the 119 option rows (one transaction: delete every row while
// walking, then add the map's rows in key order), against raw SQLite C API code that rewrites
// the table in one transaction in two ways: with one DELETE of every row, and with the
// write-back's own steps (walk the rows, delete each by its rowid, insert the new ones), and
// against the same write-back through the recordset with one commit per row (no transaction),
// in the same run. The second raw form does the SQLite work the write-back asks for, so the
// difference to it is what the DAO layer itself costs; the first shows what walking and
// deleting row by row costs over a single DELETE. Each iteration is a complete rewrite of a
// table that holds the 119 rows of the last one. The databases are files in a fresh folder
// under the system's temporary folder.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dao/dao.h"
#include "src/options/dao_options.h"
#include "src/options/equip_serial_save.h"
#include "src/options/options.h"
#include "src/options/visoptions_table.h"

namespace {

// A folder that lives as long as the program.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "daderud-bench-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

CString LayoutSchema() {
    std::ifstream in(std::filesystem::path(DADERUD_SCHEMA_DIR) / "layout.sql", std::ios::binary);
    return CString::FromUtf8(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// A new layout database made from the schema; answers its name.
CString MakeLayout(const std::string& file) {
    const std::filesystem::path path = Folder().path() / file;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    CDaoDatabase db;
    db.Create(CString::FromUtf8(path.string()));
    db.ExecuteScript(LayoutSchema());
    db.Close();
    return CString::FromUtf8(path.string());
}

// The map the preferences entry writes after OK: the 119 option keys with their defaults.
void FillOptions(StringHash& map) {
    COptions options;
    CEquipSerialSave save;
    options.Exchange(map, save);
}

void BM_WriteBackOneTransaction(benchmark::State& state) {
    const CString name = MakeLayout("one-transaction.VDB");
    StringHash map;
    FillOptions(map);
    CDaoDatabase db;
    db.Open(name);
    WriteBackVisOptions(db, map);
    for (auto _ : state) {
        if (!WriteBackVisOptions(db, map)) {
            state.SkipWithError("the table did not open");
            break;
        }
    }
    state.counters["rows"] = map.GetCount();
}
BENCHMARK(BM_WriteBackOneTransaction)->Unit(benchmark::kMicrosecond);

void Check(int rc, int expected, sqlite3* db, benchmark::State& state) {
    if (rc != expected) {
        state.SkipWithError(sqlite3_errmsg(db));
    }
}

// Deletes every row of VisOptions by walking them and deleting each by its rowid, as the
// write-back does through the recordset.
void DeleteRowByRow(sqlite3* db, benchmark::State& state) {
    sqlite3_stmt* walk = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT rowid, Property, Value FROM VisOptions ORDER BY rowid", -1,
                             &walk, nullptr),
          SQLITE_OK, db, state);
    sqlite3_stmt* remove = nullptr;
    Check(sqlite3_prepare_v2(db, "DELETE FROM VisOptions WHERE rowid = ?1", -1, &remove, nullptr),
          SQLITE_OK, db, state);
    while (sqlite3_step(walk) == SQLITE_ROW) {
        sqlite3_bind_int64(remove, 1, sqlite3_column_int64(walk, 0));
        Check(sqlite3_step(remove), SQLITE_DONE, db, state);
        sqlite3_reset(remove);
    }
    sqlite3_finalize(remove);
    sqlite3_finalize(walk);
}

void RawSqliteRewrite(benchmark::State& state, const char* file, bool rowByRow) {
    const CString name = MakeLayout(file);
    StringHash map;
    FillOptions(map);
    // The same texts as UTF-8, as a raw SQLite program would keep them.
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < map.GetCount(); ++i) {
        rows.emplace_back(map.KeyAt(i).ToUtf8(), map.ValueAt(i).ToUtf8());
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(name.ToUtf8().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK, db, state);
        if (rowByRow) {
            DeleteRowByRow(db, state);
        } else {
            Check(sqlite3_exec(db, "DELETE FROM VisOptions", nullptr, nullptr, nullptr), SQLITE_OK,
                  db, state);
        }
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db, "INSERT INTO VisOptions (Property, Value) VALUES (?1, ?2)", -1,
                                 &insert, nullptr),
              SQLITE_OK, db, state);
        for (const auto& [key, value] : rows) {
            sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, value.data(), static_cast<int>(value.size()),
                              SQLITE_STATIC);
            Check(sqlite3_step(insert), SQLITE_DONE, db, state);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, db, state);
    }
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows.size());
}

void BM_RawSqliteOneTransaction(benchmark::State& state) {
    RawSqliteRewrite(state, "raw.VDB", false);
}
BENCHMARK(BM_RawSqliteOneTransaction)->Unit(benchmark::kMicrosecond);

void BM_RawSqliteRowByRow(benchmark::State& state) {
    RawSqliteRewrite(state, "raw-row-by-row.VDB", true);
}
BENCHMARK(BM_RawSqliteRowByRow)->Unit(benchmark::kMicrosecond);

// The write-back as DAO runs it without a transaction: every delete and every update is a
// commit of its own.
void BM_WriteBackOneCommitPerRow(benchmark::State& state) {
    const CString name = MakeLayout("per-row.VDB");
    StringHash map;
    FillOptions(map);
    CDaoDatabase db;
    db.Open(name);
    WriteBackVisOptions(db, map);
    for (auto _ : state) {
        CDaoOptions set;
        if (!set.OpenOn(&db)) {
            state.SkipWithError("the table did not open");
            break;
        }
        while (!set.IsEOF()) {
            set.Delete();
            set.MoveNext();
        }
        for (int i = 0; i < map.GetCount(); ++i) {
            set.AddNew();
            set.m_Property = map.KeyAt(i);
            set.m_Value = map.ValueAt(i);
            set.Update();
        }
        set.Close();
    }
    state.counters["rows"] = map.GetCount();
}
BENCHMARK(BM_WriteBackOneCommitPerRow)->Unit(benchmark::kMicrosecond);

}  // namespace
