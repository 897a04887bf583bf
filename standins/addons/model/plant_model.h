#pragma once
// The plant model of a project file, as the equipment diagram shows it: the equipment items,
// the steps of the project's processes in plant order, and the streams between the items.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct PlantEquipment {
    long id = 0;
    std::string name;  // the tag, "R-101"
    std::string equipmentClass;
    double capacity = 0;
    std::string capacityUnit;
    double area = 0;  // heat transfer or filter area, square metres
    std::string material;
    std::string lining;
    // Where the plant's 3D layout stands the item (metres: along, across, up), when it does.
    bool placed = false;
    double x = 0, y = 0, z = 0;
};

struct PlantStep {
    long id = 0;
    long process = 0;
    std::string processName;
    long order = 0;
    std::string name;
};

enum class Phase { Vapour, Liquid, Solid };

// What one batch of a stream carries of one component in one phase.
struct PlantComponent {
    std::string name;
    Phase phase = Phase::Liquid;
    double mass = 0;    // kg
    double moles = 0;   // kmol
    double volume = 0;  // litres
};

struct PlantStream {
    long id = 0;
    std::string name;
    int kind = 0;     // StreamKind: 0 input, 1 output, 2 intermediate, 3 utility
    long source = 0;  // equipment id; 0 for inventory or the utility supply
    long destination = 0;
    long step = 0;
    std::string material;
    double flowRate = 0;     // litres per hour
    double temperature = 0;  // degrees Celsius
    double pressure = 0;     // bar; 0 when not known
    double startTime = 0;    // hours from the start of the batch
    double endTime = 0;
    double heatDuty = 0;                       // MJ per batch into the process
    std::vector<PlantComponent> components{};  // in the project file's order
};

// A unit procedure of a step and the items it runs in (its main item first).
struct PlantUnitProcedure {
    long step = 0;
    long id = 0;
    long order = 0;
    std::string label;  // "UP1"
    std::string name;
    std::vector<long> equipment;
};

struct PlantModel {
    std::string projectName;
    std::string site;
    std::vector<PlantEquipment> equipment;           // by id
    std::vector<PlantStep> steps;                    // by process, then order
    std::vector<PlantStream> streams;                // by id
    std::vector<PlantUnitProcedure> unitProcedures;  // by step (in plant order), then order

    const PlantEquipment* FindEquipment(long id) const;
    const PlantStream* FindStream(long id) const;
};

// The name of a phase in labels ("Vapour") and the phase of a name; nothing for a name that is
// none of "Vapour", "Liquid" and "Solid".
const char* PhaseName(Phase phase);
std::optional<Phase> PhaseOfName(const std::string& name);

// Reads the model from a project file (opened read-only). A file that cannot be opened, or
// lacks a table of the model, is an AddonError that says which; so is a stream or a position
// that names an equipment item the model does not hold, a component of a stream the model does not
// hold or of no known phase, and a unit procedure of a step or with an item the model does not
// hold.
PlantModel ReadPlantModel(const std::filesystem::path& projectFile);
