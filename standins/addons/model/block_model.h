#pragma once
// What a block diagram shows: the steps of a process, read from the projects database, or the
// operations of a step's unit procedures, read from the step database.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"

// What a step releases to air per batch of one component.
struct EmissionBlock {
    std::string component;
    double mass = 0;  // kg
};

struct ProcessStepBlock {
    long stepId = 0;
    long order = 0;
    std::string name;
    std::string version;
    std::string equipment;
    double hours = 0;
    std::string input;    // taken in from inventory, or empty
    std::string output;   // handed to the next step or to inventory
    std::string utility;  // or empty
    std::vector<EmissionBlock> emissions;
};

struct ProcessBlocks {
    long id = 0;
    std::string name;
    std::string project;
    std::vector<ProcessStepBlock> steps;  // in order
};

struct OperationBlock {
    long id = 0;
    long order = 0;
    std::string name;
    std::string type;
    std::string equipment;
    double minutes = 0;
};

struct UnitProcedureBlock {
    long id = 0;
    std::string label;
    std::string name;
    std::vector<OperationBlock> operations;  // in order
};

struct StepBlocks {
    long id = 0;
    std::string name;
    std::string version;
    std::vector<UnitProcedureBlock> procedures;  // in the database's order
};

// Reads a process from the (password-protected) projects database, with its steps' vapour
// emissions. A database that cannot be opened, a missing table or a process the database does
// not hold is an AddonError; so is an emission of a step the process does not have.
ProcessBlocks ReadProcessBlocks(const std::filesystem::path& projectsDatabase,
                                const CString& password, long processId);

// Reads a step from its step database; the same failures are AddonErrors.
StepBlocks ReadStepBlocks(const std::filesystem::path& stepDatabase, long stepId);
