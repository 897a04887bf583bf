#pragma once
// The plant model of a project file, as the equipment diagram shows it: the equipment items,
// the steps of the project's processes in plant order, and the streams between the items.

#include <filesystem>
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
};

struct PlantStep {
    long id = 0;
    long process = 0;
    std::string processName;
    long order = 0;
    std::string name;
};

struct PlantStream {
    long id = 0;
    std::string name;
    int kind = 0;     // StreamKind: 0 input, 1 output, 2 intermediate, 3 utility
    long source = 0;  // equipment id; 0 for inventory or the utility supply
    long destination = 0;
    long step = 0;
    std::string material;
    double flowRate = 0;  // litres per hour
};

struct PlantModel {
    std::string projectName;
    std::string site;
    std::vector<PlantEquipment> equipment;  // by id
    std::vector<PlantStep> steps;           // by process, then order
    std::vector<PlantStream> streams;       // by id

    const PlantEquipment* FindEquipment(long id) const;
};

// Reads the model from a project file (opened read-only). A file that cannot be opened, or
// lacks a table of the model, is an AddonError that says which; a stream that names an
// equipment item the model does not hold is one too.
PlantModel ReadPlantModel(const std::filesystem::path& projectFile);
