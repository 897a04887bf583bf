#pragma once
// The demo plant: a small fine-chemicals site with about thirty equipment items, sixty streams
// and three processes of five to seven steps, each step with its unit procedures and their
// operations. Plain data, the same on every run, from which `daderud-vis demo` writes the
// project file, the projects database and the step databases.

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
};

struct Stream {
    long id;
    std::string name;
    int kind;     // 0 input, 1 output, 2 intermediate, 3 utility
    long source;  // equipment id, 0 for inventory or supply
    long destination;
    long step;
    std::string material;
    double flowRate;  // L/h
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
    std::vector<Operation> operations;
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

}  // namespace demo
