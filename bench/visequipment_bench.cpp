// Walking a VisEquipment table of 100,000 rows with all fifteen fields bound (CDaoVisEquipment,
// OpenOn, IsEOF/MoveNext), against a raw sqlite3_step loop over the same fifteen columns, in
// the same run. The raw loop is given in two forms: reading each text column's pointer only,
// and copying each text into a std::string (what a raw program that keeps the values does).
// The database is a file in a fresh folder under the system's temporary folder, made once from
// the schema file.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/dao/dao.h"
#include "src/layout/dao_vis_equipment.h"

namespace {

constexpr int kRows = 100000;

const char* const kColumns =
    "EquipmentID, Fill_visFillBkgnd, Fill_visFillForegnd, Fill_visFillPattern, "
    "Line_visLineColor, Line_visLineWeight, Shape_visXFormHeight, Shape_visXFormPinX, "
    "Shape_visXFormPinY, Shape_visXFormWidth, Text_visXFormPinX, Text_visXFormPinY, "
    "VisPageNumber, ShapeType, ShapeIndex";

// The layout database with kRows saved shapes, made on first use and removed at exit.
class Layout {
public:
    Layout() {
        std::string pattern = (std::filesystem::temp_directory_path() / "daderud-bench-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_folder = pattern;
        m_file = m_folder / "Plant.VDB";
        std::ifstream in(std::filesystem::path(DADERUD_SCHEMA_DIR) / "layout.sql",
                         std::ios::binary);
        const std::string schema((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        CDaoDatabase db;
        db.Create(name());
        db.ExecuteScript(CString::FromUtf8(schema));
        db.BeginTrans();
        CDaoVisEquipment set;
        set.OpenOn(&db);
        for (int i = 0; i < kRows; ++i) {
            set.AddNew();
            set.m_EquipmentID = 1000 + i / 4;
            set.m_Fill_visFillBkgnd = u"THEMEGUARD(RGB(255,255,255))";
            set.m_Fill_visFillForegnd.Format(u"RGB(%d,%d,%d)", i % 256, (i / 7) % 256, 40);
            set.m_Fill_visFillPattern = u"1";
            set.m_Line_visLineColor = u"THEMEGUARD(RGB(0,0,0))";
            set.m_Line_visLineWeight = u"0.01 in";
            set.m_Shape_visXFormHeight.Format(u"%d.25 in", 1 + i % 3);
            set.m_Shape_visXFormPinX.Format(u"%d.5 in", i % 11);
            set.m_Shape_visXFormPinY.Format(u"%d.75 in", i % 8);
            set.m_Shape_visXFormWidth = u"1.5 in";
            set.m_Text_visXFormPinX = u"Width*0.5";
            set.m_Text_visXFormPinY = u"Height*-0.25";
            set.m_VisPageNumber = 1 + i / 500;
            set.m_ShapeType = static_cast<short>(1 + i % 7);
            set.m_ShapeIndex = i;
            set.Update();
        }
        set.Close();
        db.CommitTrans();
        db.Close();
    }
    ~Layout() {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    CString name() const { return CString::FromUtf8(m_file.string()); }
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
};

const Layout& TheLayout() {
    static const Layout layout;
    return layout;
}

void BM_WalkCDaoVisEquipment(benchmark::State& state) {
    CDaoDatabase db;
    db.Open(TheLayout().name());
    for (auto _ : state) {
        CDaoVisEquipment set;
        if (!set.OpenOn(&db)) {
            state.SkipWithError("the table did not open");
            break;
        }
        long rows = 0;
        long sum = 0;
        while (!set.IsEOF()) {
            sum += set.m_ShapeType + set.m_Fill_visFillForegnd.GetLength();
            ++rows;
            set.MoveNext();
        }
        benchmark::DoNotOptimize(sum);
        if (rows != kRows) {
            state.SkipWithError("wrong row count");
        }
        set.Close();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WalkCDaoVisEquipment)->Unit(benchmark::kMillisecond);

// The raw loop; keep copies each text into a std::string.
template <bool keep>
void RawWalk(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(TheLayout().file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::string sql = std::string("SELECT ") + kColumns + " FROM VisEquipment";
    std::string texts[11];
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        long rows = 0;
        long sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            long equipment = sqlite3_column_int(st, 0);
            for (int c = 0; c < 11; ++c) {
                const unsigned char* text = sqlite3_column_text(st, 1 + c);
                const int bytes = sqlite3_column_bytes(st, 1 + c);
                if constexpr (keep) {
                    texts[c].assign(reinterpret_cast<const char*>(text), bytes);
                } else {
                    benchmark::DoNotOptimize(text);
                }
            }
            long page = sqlite3_column_int(st, 12);
            short shapeType = static_cast<short>(sqlite3_column_int(st, 13));
            long index = sqlite3_column_int(st, 14);
            benchmark::DoNotOptimize(equipment + page + index);
            sum += shapeType + (keep ? static_cast<long>(texts[1].size()) : 0);
            ++rows;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
        if (rows != kRows) {
            state.SkipWithError("wrong row count");
        }
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawStepLoopPointers(benchmark::State& state) {
    RawWalk<false>(state);
}
BENCHMARK(BM_RawStepLoopPointers)->Unit(benchmark::kMillisecond);

void BM_RawStepLoopCopies(benchmark::State& state) {
    RawWalk<true>(state);
}
BENCHMARK(BM_RawStepLoopCopies)->Unit(benchmark::kMillisecond);

}  // namespace
