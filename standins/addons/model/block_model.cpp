/*
 * Reads two kinds of DAO database into plain structs with UTF-8 text: a process with its steps and
 * emissions, or a step with its unit procedures and operations. Both readers open the file
 * read-only and fill their result from the outside in, so parents already stand in their vector
 * when child rows look them up by id. Tables are read through a CModelSet, whose bound variables
 * hold the values of the current row. Missing files and DAO errors on opening come out as
 * AddonErrors that name the path.
 */
#include "standins/addons/model/block_model.h"

#include <algorithm>

#include "platform/dao/dao.h"
#include "standins/addons/addon_support.h"
#include "standins/support/model_set.h"

namespace {

// Tests for the file first, so that a missing one gets its own message instead of the database
// engine's. The text in what only words the messages.
void OpenDatabaseFile(CDaoDatabase& db, const std::filesystem::path& file, const CString& connect,
                      const char* what) {
    if (!std::filesystem::is_regular_file(file)) {
        throw AddonError(std::string("the ") + what + " " + file.string() + " does not exist");
    }
    try {
        // FALSE and TRUE ask DAO for shared, read-only access.
        db.Open(CString::FromUtf8(file.string()), FALSE, TRUE, connect);
    } catch (CDaoException& e) {
        throw AddonError(std::string("cannot open the ") + what + " " + file.string() + ": " +
                         e.m_pErrorInfo->m_strDescription.ToUtf8());
    }
}

// Open runs the query, so the caller has to set m_strFilter and m_strSort before this call. In the
// head of a for loop it makes the first row current before IsEOF is tested.
void OpenTable(CModelSet& set, const std::filesystem::path& file, const char* table) {
    try {
        set.Open();
    } catch (CDaoException& e) {
        throw AddonError("cannot read the table " + std::string(table) + " of " + file.string() +
                         ": " + e.m_pErrorInfo->m_strDescription.ToUtf8());
    }
}

// For the column "[ProcessID]" and the id 42 this gives "[ProcessID] = 42"; the id is a number and
// needs no quotes.
CString IdFilter(const char16_t* column, long id) {
    CString filter;
    filter.Format(u"%s = %ld", CString(column), id);
    return filter;
}

}  // namespace

// Steps are read before emissions, because an emission is appended to a step already in
// process.steps. The sets live in inner scopes and are gone when db.Close() runs.
ProcessBlocks ReadProcessBlocks(const std::filesystem::path& projectsDatabase,
                                const CString& password, long processId) {
    CDaoDatabase db;
    // DAO takes a database password through the connect string, after ";PWD=".
    OpenDatabaseFile(db, projectsDatabase, u";PWD=" + password, "projects database");
    ProcessBlocks process;
    process.id = processId;
    {
        CString name, project;
        CModelSet set(&db, u"[Process]");
        set.Bind(u"[ProcessName]", name);
        set.Bind(u"[ProjectName]", project);
        set.m_strFilter = IdFilter(u"[ProcessID]", processId);
        OpenTable(set, projectsDatabase, "Process");
        if (set.IsEOF()) {
            throw AddonError("the projects database " + projectsDatabase.string() +
                             " holds no process " + std::to_string(processId));
        }
        process.name = name.ToUtf8();
        process.project = project.ToUtf8();
    }
    {
        // Numbers are bound straight into this row, while text arrives as CString and is converted
        // for every record. push_back copies the row, whose own emissions stay empty, so a step
        // starts without any.
        ProcessStepBlock row;
        CString name, version, equipment, input, output, utility;
        CModelSet set(&db, u"[ProcessStep]");
        set.Bind(u"[StepID]", row.stepId);
        set.Bind(u"[StepOrder]", row.order);
        set.Bind(u"[StepName]", name);
        set.Bind(u"[StepVersionName]", version);
        set.Bind(u"[EquipmentName]", equipment);
        set.Bind(u"[DurationHours]", row.hours);
        set.Bind(u"[InputMaterial]", input);
        set.Bind(u"[OutputMaterial]", output);
        set.Bind(u"[Utility]", utility);
        set.m_strFilter = IdFilter(u"[ProcessID]", processId);
        set.m_strSort = u"[StepOrder]";
        for (OpenTable(set, projectsDatabase, "ProcessStep"); !set.IsEOF(); set.MoveNext()) {
            row.name = name.ToUtf8();
            row.version = version.ToUtf8();
            row.equipment = equipment.ToUtf8();
            row.input = input.ToUtf8();
            row.output = output.ToUtf8();
            row.utility = utility.ToUtf8();
            process.steps.push_back(row);
        }
    }
    {
        // Bound apart from the row because EmissionBlock has no field for the step; it only serves
        // to find the parent.
        long step = 0;
        EmissionBlock row;
        CString component;
        CModelSet set(&db, u"[StepEmission]");
        set.Bind(u"[StepID]", step);
        set.Bind(u"[Component]", component);
        set.Bind(u"[Mass]", row.mass);
        set.m_strFilter = IdFilter(u"[ProcessID]", processId);
        for (OpenTable(set, projectsDatabase, "StepEmission"); !set.IsEOF(); set.MoveNext()) {
            row.component = component.ToUtf8();
            auto it = std::find_if(process.steps.begin(), process.steps.end(),
                                   [&](const ProcessStepBlock& s) { return s.stepId == step; });
            // With steps 1 and 2 in the process, an emission of step 5 ends the whole read instead
            // of being left out of the result.
            if (it == process.steps.end()) {
                throw AddonError("an emission of " + row.component + " belongs to step " +
                                 std::to_string(step) + ", which process " +
                                 std::to_string(processId) + " does not have");
            }
            it->emissions.push_back(row);
        }
    }
    db.Close();
    return process;
}

// Unit procedures have to be read before operations, which are appended to the procedure with the
// matching id.
StepBlocks ReadStepBlocks(const std::filesystem::path& stepDatabase, long stepId) {
    CDaoDatabase db;
    OpenDatabaseFile(db, stepDatabase, u"", "step database");
    StepBlocks step;
    step.id = stepId;
    {
        long id = 0;
        CString name, version;
        CModelSet set(&db, u"[Step]");
        set.Bind(u"[StepID]", id);
        set.Bind(u"[StepName]", name);
        set.Bind(u"[StepVersionName]", version);
        OpenTable(set, stepDatabase, "Step");
        if (set.IsEOF()) {
            throw AddonError("the step database " + stepDatabase.string() + " holds no step");
        }
        step.name = name.ToUtf8();
        step.version = version.ToUtf8();
    }
    {
        UnitProcedureBlock row;
        CString label, name;
        CModelSet set(&db, u"[TextRecipe]");
        set.Bind(u"[ID]", row.id);
        set.Bind(u"[Label]", label);
        set.Bind(u"[UnitProcedureName]", name);
        // The table is narrowed to its unit procedure rows; rows of another type never reach
        // step.procedures.
        set.m_strFilter = u"[Type] = 'Unit Procedure'";
        for (OpenTable(set, stepDatabase, "TextRecipe"); !set.IsEOF(); set.MoveNext()) {
            row.label = label.ToUtf8();
            row.name = name.ToUtf8();
            step.procedures.push_back(row);
        }
    }
    {
        OperationBlock row;
        // The key that ties an operation to its unit procedure; it is not kept in OperationBlock.
        long procedure = 0;
        CString name, type, equipment;
        CModelSet set(&db, u"[Operation]");
        set.Bind(u"[OperationID]", row.id);
        set.Bind(u"[UnitProcedureID]", procedure);
        set.Bind(u"[OperationOrder]", row.order);
        set.Bind(u"[OperationName]", name);
        set.Bind(u"[OperationType]", type);
        set.Bind(u"[EquipmentName]", equipment);
        set.Bind(u"[DurationMinutes]", row.minutes);
        // The order within a procedure comes from this sort alone, as the loop below just appends:
        // rows (1,2), (2,1), (1,1) arrive as (1,1), (1,2), (2,1).
        set.m_strSort = u"[UnitProcedureID], [OperationOrder]";
        for (OpenTable(set, stepDatabase, "Operation"); !set.IsEOF(); set.MoveNext()) {
            row.name = name.ToUtf8();
            row.type = type.ToUtf8();
            row.equipment = equipment.ToUtf8();
            for (UnitProcedureBlock& up : step.procedures) {
                if (up.id == procedure) {
                    up.operations.push_back(row);
                }
            }
        }
    }
    db.Close();
    return step;
}
