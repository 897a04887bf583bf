#include "standins/addons/plant_model.h"

#include <algorithm>

#include "platform/dao/dao.h"
#include "standins/addons/addon_support.h"
#include "standins/support/model_set.h"

namespace {

// Opens a table of the model; a missing table is an AddonError that names it and the file.
void OpenTable(CModelSet& set, const std::filesystem::path& file, const char* table) {
    try {
        set.Open();
    } catch (CDaoException& e) {
        throw AddonError("cannot read the table " + std::string(table) + " of " + file.string() +
                         ": " + e.m_pErrorInfo->m_strDescription.ToUtf8());
    }
}

}  // namespace

const PlantEquipment* PlantModel::FindEquipment(long id) const {
    auto it = std::lower_bound(equipment.begin(), equipment.end(), id,
                               [](const PlantEquipment& e, long key) { return e.id < key; });
    return it != equipment.end() && it->id == id ? &*it : nullptr;
}

PlantModel ReadPlantModel(const std::filesystem::path& projectFile) {
    if (!std::filesystem::is_regular_file(projectFile)) {
        throw AddonError("the project file " + projectFile.string() + " does not exist");
    }
    CDaoDatabase db;
    try {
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
        if (!set.IsEOF()) {
            model.projectName = name.ToUtf8();
            model.site = site.ToUtf8();
        }
    }
    {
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
        PlantStep row;
        CString processName, name;
        CModelSet set(&db, u"[ProjectStep]");
        set.Bind(u"[StepID]", row.id);
        set.Bind(u"[ProcessID]", row.process);
        set.Bind(u"[ProcessName]", processName);
        set.Bind(u"[StepOrder]", row.order);
        set.Bind(u"[StepName]", name);
        set.m_strSort = u"[ProcessID], [StepOrder]";
        for (OpenTable(set, projectFile, "ProjectStep"); !set.IsEOF(); set.MoveNext()) {
            row.processName = processName.ToUtf8();
            row.name = name.ToUtf8();
            model.steps.push_back(row);
        }
    }
    {
        PlantStream row;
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
        set.m_strSort = u"[StreamID]";
        for (OpenTable(set, projectFile, "Stream"); !set.IsEOF(); set.MoveNext()) {
            row.kind = static_cast<int>(kind);
            row.name = name.ToUtf8();
            row.material = material.ToUtf8();
            model.streams.push_back(row);
        }
    }
    db.Close();
    for (const PlantStream& s : model.streams) {
        if (s.kind < 0 || s.kind > 3) {
            throw AddonError("stream " + std::to_string(s.id) + " is of no known kind (" +
                             std::to_string(s.kind) + ")");
        }
        for (long end : {s.source, s.destination}) {
            if (end != 0 && model.FindEquipment(end) == nullptr) {
                throw AddonError("stream " + std::to_string(s.id) + " names equipment " +
                                 std::to_string(end) + ", which the project does not hold");
            }
        }
    }
    return model;
}
