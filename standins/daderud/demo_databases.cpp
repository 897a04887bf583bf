#include "standins/daderud/demo_databases.h"

#include <cstdio>

#include "platform/dao/dao.h"

namespace demo_schema {
extern const char* const kLayoutSchema;
extern const char* const kProjectSchema;
extern const char* const kProjectsSchema;
extern const char* const kStepSchema;
extern const char* const kLanguageSchema;
}  // namespace demo_schema

namespace demo {

namespace schema {
const char* Layout() {
    return demo_schema::kLayoutSchema;
}
const char* Project() {
    return demo_schema::kProjectSchema;
}
const char* Projects() {
    return demo_schema::kProjectsSchema;
}
const char* Step() {
    return demo_schema::kStepSchema;
}
const char* Language() {
    return demo_schema::kLanguageSchema;
}
}  // namespace schema

namespace {

// A text as an SQL literal.
std::string Sql(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        if (c == '\'') {
            quoted += '\'';
        }
    }
    return quoted + "'";
}

std::string Sql(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string Sql(long value) {
    return std::to_string(value);
}

std::string Sql(int value) {
    return std::to_string(value);
}

// An INSERT of one row: the values in the table's column order.
template <class... T>
std::string Row(const char* table, const T&... values) {
    std::string sql = std::string("INSERT INTO [") + table + "] VALUES (";
    bool first = true;
    ((sql += (first ? "" : ", ") + Sql(values), first = false), ...);
    return sql + ");\n";
}

void Remove(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

// Makes a new database from a schema and rows, all in one transaction.
void MakeDatabase(const std::filesystem::path& file, const char* schemaText,
                  const std::string& rows, const CString& password = CString()) {
    Remove(file);
    CDaoDatabase db;
    CString locale = dbLangGeneral;
    if (!password.IsEmpty()) {
        locale += u";pwd=" + password;
    }
    db.Create(CString::FromUtf8(file.string()), locale);
    db.ExecuteScript(
        CString::FromUtf8(std::string("BEGIN;\n") + schemaText + "\n" + rows + "COMMIT;\n"));
    db.Close();
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& DemoOptionRows() {
    static const std::vector<std::pair<std::string, std::string>> rows = {
        {"m_max_steps", "7"},        {"m_streams_m_comp_heat_3", "TRUE"},
        {"m_show_capacity", "TRUE"}, {"m_show_title_box", "TRUE"},
        {"m_use_saved", "TRUE"},
    };
    return rows;
}

void WriteProjectFile(const std::filesystem::path& file, const Plant& plant) {
    std::string rows = Row("VisOptions", std::string("m_show_launch"), std::string("FALSE"));
    rows += Row("Project", plant.projectName, plant.site, plant.description);
    for (const Equipment& e : plant.equipment) {
        rows += Row("Equipment", e.id, e.tag, e.equipmentClass, e.capacity, e.unit, e.area,
                    e.material, e.lining);
        if (e.placed) {
            rows += Row("EquipmentPosition", e.id, e.x, e.y, e.z);
        }
    }
    for (const Process& p : plant.processes) {
        for (const Step& s : p.steps) {
            rows += Row("ProjectStep", s.id, p.id, p.name, s.order, s.name);
            long order = 0;
            for (const UnitProcedure& up : s.procedures) {
                rows += Row("ProjectUnitProcedure", s.id, up.id, ++order, up.label, up.name);
                for (long item : up.equipment) {
                    rows += Row("UnitProcedureEquipment", s.id, up.id, item);
                }
            }
        }
    }
    for (const Stream& s : plant.streams) {
        rows += Row("Stream", s.id, s.name, s.kind, s.source, s.destination, s.step, s.material,
                    s.flowRate, s.temperature, s.pressure, s.startTime, s.endTime, s.heatDuty);
        for (const Component& c : s.components) {
            rows += Row("StreamComponent", s.id, c.name, c.phase, c.mass, c.moles, c.volume);
        }
    }
    MakeDatabase(file, schema::Project(), rows);
}

void WriteLayoutDatabase(const std::filesystem::path& file,
                         const std::filesystem::path& templateFile) {
    Remove(file);
    std::filesystem::copy_file(templateFile, file);
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::add);
    std::string rows = "BEGIN;\nDELETE FROM [VisOptions];\n";
    for (const auto& [key, value] : DemoOptionRows()) {
        rows += Row("VisOptions", key, value);
    }
    CDaoDatabase db;
    db.Open(CString::FromUtf8(file.string()));
    db.ExecuteScript(CString::FromUtf8(rows + "COMMIT;\n"));
    db.Close();
}

void WriteProjectsDatabase(const std::filesystem::path& file, const CString& password,
                           const Plant& plant) {
    std::string rows;
    for (const Report& r : plant.reports) {
        rows += Row("ReportOptions", r.reportId, r.versionId);
    }
    for (const Process& p : plant.processes) {
        rows += Row("Process", p.id, p.name, plant.projectName, p.description);
        for (const Step& s : p.steps) {
            rows += Row("ProcessStep", p.id, s.id, s.order, s.name, s.version, s.equipment, s.hours,
                        s.input, s.output, s.utility);
            for (const Emission& e : s.emissions) {
                rows += Row("StepEmission", p.id, s.id, e.component, e.mass);
            }
        }
    }
    MakeDatabase(file, schema::Projects(), rows, password);
}

void WriteStepDatabase(const std::filesystem::path& file, const Step& step) {
    // The step record: its name, version and description, the other columns as a fresh step
    // has them.
    std::string rows =
        "INSERT INTO [Step] ([StepID], [StepName], [StepVersionName], "
        "[Description], [ProductFactor], [BatchSize], [CleaningFlag], "
        "[ScaleFactor], [AverageBatchTime]) VALUES (" +
        Sql(step.id) + ", " + Sql(step.name) + ", " + Sql(step.version) + ", " +
        Sql(step.name + " on " + step.equipment) + ", 1, 1000, 0, 1, " + Sql(step.hours) + ");\n";
    for (const UnitProcedure& up : step.procedures) {
        rows += Row("TextRecipe", std::string("Unit Procedure"), up.id, up.label, up.name);
        for (const Operation& op : up.operations) {
            rows +=
                Row("Operation", op.id, up.id, op.order, op.name, op.type, up.mainItem, op.minutes);
        }
    }
    MakeDatabase(file, schema::Step(), rows);
}

void WriteLanguageDatabase(const std::filesystem::path& file) {
    std::string rows;
    const char* texts[] = {"Equipment diagram", "Block diagram", "Process", "Step",
                           "Unit procedure",    "Operation"};
    long id = 0;
    for (const char* t : texts) {
        rows += Row("Caption", ++id, std::string("English"), std::string(t));
    }
    MakeDatabase(file, schema::Language(), rows);
}

}  // namespace demo
