/*
 * Loads a project file into a PlantModel held in memory and checks that its parts fit together.
 * ReadPlantModel reads the parent tables first, then attaches positions, stream components and
 * unit procedures to them by id. Equipment and streams are sorted by id as they are read, and both
 * the loader and the model's Find methods rely on that for binary search. Once the database is
 * closed, a last pass checks stream kinds and equipment references. A broken reference ends the
 * load with an AddonError, so no partly linked model is returned.
 */
#include "standins/addons/model/plant_model.h"

#include <algorithm>
#include <map>

#include "platform/dao/dao.h"
#include "standins/addons/addon_support.h"
#include "standins/support/model_set.h"

namespace {

// Opens a table of the model; a missing table is an AddonError that names it and the file.
void OpenTable(CModelSet& set, const std::filesystem::path& file, const char* table) {
    try {
        // Runs the query with the filter and sort order in force at this moment, so callers set
        // them beforehand.
        set.Open();
    } catch (CDaoException& e) {
        throw AddonError("cannot read the table " + std::string(table) + " of " + file.string() +
                         ": " + e.m_pErrorInfo->m_strDescription.ToUtf8());
    }
}

// The components of the streams, each added to its stream (read already, by id).
void ReadCompositions(CDaoDatabase& db, const std::filesystem::path& file, PlantModel& model) {
    // The key of the parent stream, bound on its own because it only serves the lookup.
    long stream = 0;
    PlantComponent row;
    CString name, phase;
    CModelSet set(&db, u"[StreamComponent]");
    set.Bind(u"[StreamID]", stream);
    set.Bind(u"[ComponentName]", name);
    set.Bind(u"[Phase]", phase);
    set.Bind(u"[Mass]", row.mass);
    set.Bind(u"[Moles]", row.moles);
    set.Bind(u"[Volume]", row.volume);
    for (OpenTable(set, file, "StreamComponent"); !set.IsEOF(); set.MoveNext()) {
        row.name = name.ToUtf8();
        // The binary search needs model.streams in ascending id order, which the sort in
        // ReadPlantModel provides. It stops at the first id not below the key: among 1, 4 and 9, a
        // search for 5 lands on 9, so the id is compared as well.
        auto it = std::lower_bound(model.streams.begin(), model.streams.end(), stream,
                                   [](const PlantStream& s, long key) { return s.id < key; });
        if (it == model.streams.end() || it->id != stream) {
            throw AddonError("the component " + row.name + " belongs to stream " +
                             std::to_string(stream) + ", which the project does not hold");
        }
        // The phase is stored as text and has to match a PhaseName exactly. An unknown one stops
        // the load instead of falling back to a default phase.
        const std::optional<Phase> p = PhaseOfName(phase.ToUtf8());
        if (!p) {
            throw AddonError("the component " + row.name + " of stream " + std::to_string(stream) +
                             " is in no known phase (\"" + phase.ToUtf8() + "\")");
        }
        row.phase = *p;
        it->components.push_back(row);
    }
}

// The unit procedures of the steps, in plant order, with their items.
void ReadUnitProcedures(CDaoDatabase& db, const std::filesystem::path& file, PlantModel& model) {
    // Maps a step's id to its place in plant order, since ids need not follow that order. If the
    // steps are 7 and then 3, the map holds 7→0 and 3→1, and the procedures of step 7 sort first.
    std::map<long, std::size_t> stepIndex;
    for (std::size_t i = 0; i < model.steps.size(); ++i) {
        stepIndex.emplace(model.steps[i].id, i);
    }
    {
        PlantUnitProcedure row;
        CString label, name;
        CModelSet set(&db, u"[ProjectUnitProcedure]");
        set.Bind(u"[StepID]", row.step);
        set.Bind(u"[UnitProcedureID]", row.id);
        set.Bind(u"[ProcedureOrder]", row.order);
        set.Bind(u"[Label]", label);
        set.Bind(u"[UnitProcedureName]", name);
        for (OpenTable(set, file, "ProjectUnitProcedure"); !set.IsEOF(); set.MoveNext()) {
            row.label = label.ToUtf8();
            row.name = name.ToUtf8();
            // Checked before the row is kept, so that stepIndex.at() in the sort below finds every
            // step and can't throw.
            if (stepIndex.count(row.step) == 0) {
                throw AddonError("the unit procedure " + std::to_string(row.id) +
                                 " belongs to step " + std::to_string(row.step) +
                                 ", which the project does not hold");
            }
            model.unitProcedures.push_back(row);
        }
    }
    // Sorts by the step's place in the plant, then by the order within the step. Being stable, the
    // sort leaves procedures with equal keys in the order they were read.
    std::stable_sort(model.unitProcedures.begin(), model.unitProcedures.end(),
                     [&](const PlantUnitProcedure& a, const PlantUnitProcedure& b) {
                         const std::size_t sa = stepIndex.at(a.step), sb = stepIndex.at(b.step);
                         return sa != sb ? sa < sb : a.order < b.order;
                     });
    long step = 0, procedure = 0, item = 0;
    CModelSet set(&db, u"[UnitProcedureEquipment]");
    set.Bind(u"[StepID]", step);
    set.Bind(u"[UnitProcedureID]", procedure);
    set.Bind(u"[EquipmentID]", item);
    for (OpenTable(set, file, "UnitProcedureEquipment"); !set.IsEOF(); set.MoveNext()) {
        // A unit procedure is identified by step and id together, so the same id may occur in
        // several steps. The vector is in plant order, not id order, which rules out a binary
        // search here.
        auto it = std::find_if(
            model.unitProcedures.begin(), model.unitProcedures.end(),
            [&](const PlantUnitProcedure& up) { return up.step == step && up.id == procedure; });
        if (it == model.unitProcedures.end()) {
            throw AddonError("an item of unit procedure " + std::to_string(procedure) +
                             " of step " + std::to_string(step) +
                             " is listed, but the project holds no such unit procedure");
        }
        // Only the id is stored here; ReadPlantModel checks at its end that the equipment exists.
        it->equipment.push_back(item);
    }
}

}  // namespace

// Binary search, valid only while equipment stays sorted by id. Returns null for an id that isn't
// there. The pointer leads into the vector, so it lasts only until the vector changes or the model
// goes away.
const PlantEquipment* PlantModel::FindEquipment(long id) const {
    auto it = std::lower_bound(equipment.begin(), equipment.end(), id,
                               [](const PlantEquipment& e, long key) { return e.id < key; });
    return it != equipment.end() && it->id == id ? &*it : nullptr;
}

// Has the same conditions as FindEquipment, here for streams sorted by id.
const PlantStream* PlantModel::FindStream(long id) const {
    auto it = std::lower_bound(streams.begin(), streams.end(), id,
                               [](const PlantStream& s, long key) { return s.id < key; });
    return it != streams.end() && it->id == id ? &*it : nullptr;
}

// These texts serve twice: as phase headings in composition labels and, through PhaseOfName, as
// the spellings accepted from the database. Changing one changes which project files can be read.
const char* PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Vapour:
            return "Vapour";
        case Phase::Solid:
            return "Solid";
        default:
            return "Liquid";
    }
}

// Compares with the PhaseName texts, so case and spacing count: "Liquid" is found, "liquid" gives
// nullopt.
std::optional<Phase> PhaseOfName(const std::string& name) {
    for (Phase p : {Phase::Vapour, Phase::Liquid, Phase::Solid}) {
        if (name == PhaseName(p)) {
            return p;
        }
    }
    return std::nullopt;
}

// The order of reading matters: equipment before positions, streams before their components, and
// steps before unit procedures, because the later rows are attached to or checked against the
// earlier ones.
PlantModel ReadPlantModel(const std::filesystem::path& projectFile) {
    if (!std::filesystem::is_regular_file(projectFile)) {
        throw AddonError("the project file " + projectFile.string() + " does not exist");
    }
    CDaoDatabase db;
    try {
        // Opened shared (FALSE) and read-only (TRUE), as loading changes nothing in the file.
        db.Open(CString::FromUtf8(projectFile.string()), FALSE, TRUE);
    } catch (CDaoException& e) {
        throw AddonError("cannot open the project file " + projectFile.string() + ": " +
                         e.m_pErrorInfo->m_strDescription.ToUtf8());
    }
    PlantModel model;
    {
        CString name, site;
        CModelSet set(&db, u"[Project]");
        set.Bind(u"[ProjectName]", name);
        set.Bind(u"[Site]", site);
        OpenTable(set, projectFile, "Project");
        // An empty table is no error here; the project name and site then keep their initial
        // values.
        if (!set.IsEOF()) {
            model.projectName = name.ToUtf8();
            model.site = site.ToUtf8();
        }
    }
    {
        // One row object is reused for all records and copied by push_back. Numbers are bound
        // directly into it; text passes through CString and is converted for each record.
        PlantEquipment row;
        CString name, cls, unit, material, lining;
        CModelSet set(&db, u"[Equipment]");
        set.Bind(u"[EquipmentID]", row.id);
        set.Bind(u"[EquipmentName]", name);
        set.Bind(u"[EquipmentClass]", cls);
        set.Bind(u"[Capacity]", row.capacity);
        set.Bind(u"[CapacityUnit]", unit);
        set.Bind(u"[HeatTransferArea]", row.area);
        set.Bind(u"[Material]", material);
        set.Bind(u"[LiningMaterial]", lining);
        // Required, not cosmetic: the position lookup below and FindEquipment search this vector
        // by id.
        set.m_strSort = u"[EquipmentID]";
        for (OpenTable(set, projectFile, "Equipment"); !set.IsEOF(); set.MoveNext()) {
            row.name = name.ToUtf8();
            row.equipmentClass = cls.ToUtf8();
            row.capacityUnit = unit.ToUtf8();
            row.material = material.ToUtf8();
            row.lining = lining.ToUtf8();
            model.equipment.push_back(row);
        }
    }
    {
        long id = 0;
        // Bound to locals because the item they belong to is known only after the lookup by id.
        double x = 0, y = 0, z = 0;
        CModelSet set(&db, u"[EquipmentPosition]");
        set.Bind(u"[EquipmentID]", id);
        set.Bind(u"[X]", x);
        set.Bind(u"[Y]", y);
        set.Bind(u"[Z]", z);
        for (OpenTable(set, projectFile, "EquipmentPosition"); !set.IsEOF(); set.MoveNext()) {
            auto it =
                std::lower_bound(model.equipment.begin(), model.equipment.end(), id,
                                 [](const PlantEquipment& e, long key) { return e.id < key; });
            if (it == model.equipment.end() || it->id != id) {
                throw AddonError("the 3D layout places equipment " + std::to_string(id) +
                                 ", which the project does not hold");
            }
            // Tells an item that sits at 0, 0, 0 from one that has no row in the layout table.
            it->placed = true;
            it->x = x;
            it->y = y;
            it->z = z;
        }
    }
    {
        PlantStep row;
        CString processName, name;
        CModelSet set(&db, u"[ProjectStep]");
        set.Bind(u"[StepID]", row.id);
        set.Bind(u"[ProcessID]", row.process);
        set.Bind(u"[ProcessName]", processName);
        set.Bind(u"[StepOrder]", row.order);
        set.Bind(u"[StepName]", name);
        // This defines plant order: by process, then by step order within the process.
        // ReadUnitProcedures takes its ranking from the positions in this vector.
        set.m_strSort = u"[ProcessID], [StepOrder]";
        for (OpenTable(set, projectFile, "ProjectStep"); !set.IsEOF(); set.MoveNext()) {
            row.processName = processName.ToUtf8();
            row.name = name.ToUtf8();
            model.steps.push_back(row);
        }
    }
    {
        PlantStream row;
        // Bound as a long and narrowed to the int in the row; its range is checked after loading.
        long kind = 0;
        CString name, material;
        CModelSet set(&db, u"[Stream]");
        set.Bind(u"[StreamID]", row.id);
        set.Bind(u"[StreamName]", name);
        set.Bind(u"[StreamKind]", kind);
        set.Bind(u"[SourceEquipmentID]", row.source);
        set.Bind(u"[DestinationEquipmentID]", row.destination);
        set.Bind(u"[StepID]", row.step);
        set.Bind(u"[PrimaryMaterial]", material);
        set.Bind(u"[FlowRate]", row.flowRate);
        set.Bind(u"[Temperature]", row.temperature);
        set.Bind(u"[Pressure]", row.pressure);
        set.Bind(u"[StartTime]", row.startTime);
        set.Bind(u"[EndTime]", row.endTime);
        set.Bind(u"[HeatDuty]", row.heatDuty);
        // ReadCompositions and FindStream depend on this order.
        set.m_strSort = u"[StreamID]";
        for (OpenTable(set, projectFile, "Stream"); !set.IsEOF(); set.MoveNext()) {
            row.kind = static_cast<int>(kind);
            row.name = name.ToUtf8();
            row.material = material.ToUtf8();
            model.streams.push_back(row);
        }
    }
    // Both calls work on the vectors filled above: the first needs the streams in id order, the
    // second the steps in plant order.
    ReadCompositions(db, projectFile, model);
    ReadUnitProcedures(db, projectFile, model);
    // The checks that follow work on the model alone, so the database is no longer needed.
    db.Close();
    for (const PlantStream& s : model.streams) {
        // Kinds run from 0 to 3; any other number is refused here, before the model is handed out.
        if (s.kind < 0 || s.kind > 3) {
            throw AddonError("stream " + std::to_string(s.id) + " is of no known kind (" +
                             std::to_string(s.kind) + ")");
        }
        for (long end : {s.source, s.destination}) {
            // An id of 0 means that this end of the stream has no equipment, so it is exempt from
            // the lookup. Any other id has to be found.
            if (end != 0 && model.FindEquipment(end) == nullptr) {
                throw AddonError("stream " + std::to_string(s.id) + " names equipment " +
                                 std::to_string(end) + ", which the project does not hold");
            }
        }
    }
    for (const PlantUnitProcedure& up : model.unitProcedures) {
        for (long item : up.equipment) {
            // Unlike a stream's end, an item of a unit procedure has no exempt value: an id of 0
            // is looked up like any other.
            if (model.FindEquipment(item) == nullptr) {
                throw AddonError("unit procedure " + up.label + " of step " +
                                 std::to_string(up.step) + " runs in equipment " +
                                 std::to_string(item) + ", which the project does not hold");
            }
        }
    }
    return model;
}
