#pragma once
// The demo plant: a small fine-chemicals site with about thirty equipment items, sixty streams
// with what each carries, and three processes of five to seven steps, each step with its unit
// procedures (the items they run in and their operations) and its vapour emissions. Plain
// data, the same on every run, from which `daderud-vis demo` writes the project file, the
// projects database and the step databases.

#include <string>
#include <vector>

namespace demo {

struct Equipment {
    long id;
    std::string tag;
    std::string equipmentClass;
    double capacity;
    std::string unit;
    double area;
    std::string material;
    std::string lining;
    // Where the plant's 3D layout stands it (metres: along, across, up), when it does.
    bool placed = false;
    double x = 0, y = 0, z = 0;
};

// What one batch of a stream carries of a component in a phase.
struct Component {
    std::string name;
    std::string phase;  // "Vapour", "Liquid", "Solid"
    double mass;        // kg
    double moles;       // kmol
    double volume;      // L at the stream's temperature and pressure
};

struct Stream {
    long id;
    std::string name;
    int kind;     // 0 input, 1 output, 2 intermediate, 3 utility
    long source;  // equipment id, 0 for inventory or supply
    long destination;
    long step;
    std::string material;
    double flowRate;     // L/h
    double temperature;  // degrees Celsius
    double pressure;     // bar
    double startTime;    // h from the start of the batch
    double endTime;
    double heatDuty;  // MJ per batch into the process
    std::vector<Component> components;
};

struct Operation {
    long id;
    long order;
    std::string name;
    std::string type;
    double minutes;
};

struct UnitProcedure {
    long id;
    std::string label;  // "UP1"
    std::string name;
    std::vector<long> equipment;  // the items it runs in, its main item first
    std::string mainItem;         // the tag of its main item
    std::vector<Operation> operations;
};

// What a step releases to air per batch.
struct Emission {
    std::string component;
    double mass;  // kg
};

struct Step {
    long id;
    long order;
    std::string name;
    std::string version;
    std::string equipment;  // the tag of its main item
    double hours;
    std::string input;
    std::string output;
    std::string utility;
    std::vector<UnitProcedure> procedures;
    std::vector<Emission> emissions;
};

struct Process {
    long id;
    std::string name;
    std::string description;
    std::vector<Step> steps;
};

struct Report {
    long reportId;
    long versionId;
};

struct Plant {
    std::string projectName;
    std::string site;
    std::string description;
    std::vector<Equipment> equipment;
    std::vector<Stream> streams;
    std::vector<Process> processes;
    std::vector<Report> reports;
};

const Plant& DemoPlant();

// What demo_compositions.cpp holds. AddCompositions gives each stream of a plant (in the order
// of their ids) its conditions, its times (hours from the start of its process's batch, whose
// steps run one after another), its heat duty and its components. StepProcedures gives a
// step's unit procedures (name and the tags of the items they run in, the main item first),
// StepEmissions what the step releases to air. AddPositions places the items in the plant's 3D
// layout: a building of three floors and a tank farm beside it.
struct ProcedureRow {
    std::string name;
    std::vector<std::string> equipment;
};
void AddCompositions(Plant& plant);
void AddPositions(Plant& plant);
const std::vector<ProcedureRow>& StepProcedures(long step);
std::vector<Emission> StepEmissions(long step);

}  // namespace demo
