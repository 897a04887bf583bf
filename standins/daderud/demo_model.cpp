#include "standins/daderud/demo_model.h"

#include <map>
#include <stdexcept>

namespace demo {

namespace {

const std::vector<Equipment>& EquipmentList() {
    static const std::vector<Equipment> list = {
        {1, "R-101", "Reactor", 4000, "L", 9.5, "Stainless steel 316L", ""},
        {2, "R-102", "Reactor", 2500, "L", 7.2, "Carbon steel", "Glass"},
        {3, "R-201", "Reactor", 6300, "L", 12, "Hastelloy C-22", ""},
        {4, "R-301", "Reactor", 1600, "L", 5.1, "Carbon steel", "Glass"},
        {5, "E-101", "Condenser", 8, "m2", 8, "Stainless steel 316L", ""},
        {6, "E-102", "Heat exchanger", 4.5, "m2", 4.5, "Stainless steel 316L", ""},
        {7, "E-201", "Condenser", 12, "m2", 12, "Hastelloy C-22", ""},
        {8, "E-301", "Condenser", 6, "m2", 6, "Graphite", ""},
        {9, "V-101", "Receiver", 1000, "L", 0, "Stainless steel 316L", ""},
        {10, "V-102", "Receiver", 630, "L", 0, "Carbon steel", "Glass"},
        {11, "V-201", "Receiver", 1600, "L", 0, "Stainless steel 316L", ""},
        {12, "V-301", "Receiver", 400, "L", 0, "Stainless steel 304", ""},
        {13, "T-101", "Storage tank", 16000, "L", 0, "Carbon steel", ""},
        {14, "T-102", "Storage tank", 10000, "L", 0, "Stainless steel 304", ""},
        {15, "T-103", "Storage tank", 6300, "L", 0, "Carbon steel", "Rubber"},
        {16, "T-201", "Storage tank", 25000, "L", 0, "Stainless steel 304", ""},
        {17, "T-301", "Storage tank", 8000, "L", 0, "Carbon steel", ""},
        {18, "F-101", "Nutsche filter", 2, "m2", 2, "Hastelloy C-22", ""},
        {19, "F-201", "Filter press", 5, "m2", 5, "Polypropylene", ""},
        {20, "C-101", "Centrifuge", 1200, "L", 0, "Stainless steel 316L", ""},
        {21, "D-101", "Dryer", 2000, "L", 6.5, "Stainless steel 316L", ""},
        {22, "D-201", "Dryer", 3000, "L", 8, "Stainless steel 316L", ""},
        {23, "K-301", "Distillation column", 800, "kg/h", 0, "Stainless steel 316L", ""},
        {24, "H-301", "Reboiler", 3, "m2", 3, "Stainless steel 316L", ""},
        {25, "X-101", "Crystallizer", 4000, "L", 10, "Carbon steel", "Glass"},
        {26, "X-201", "Crystallizer", 2500, "L", 8, "Stainless steel 316L", ""},
        {27, "S-101", "Scrubber", 500, "kg/h", 0, "Polypropylene", ""},
        {28, "M-101", "Mixer", 1000, "L", 0, "Stainless steel 316L", ""},
        {29, "M-201", "Mixer", 630, "L", 0, "Stainless steel 304", ""},
        {30, "P-101", "Pump", 12, "m3/h", 0, "Stainless steel 316L", ""},
    };
    return list;
}

long Tag(const std::string& tag) {
    if (tag.empty()) {
        return 0;
    }
    for (const Equipment& e : EquipmentList()) {
        if (e.tag == tag) {
            return e.id;
        }
    }
    throw std::logic_error("the demo plant has no item " + tag);
}

struct StreamRow {
    const char* name;
    int kind;
    const char* from;
    const char* to;
    long step;
    const char* material;
    double flow;
};

constexpr int In = 0, Out = 1, Mid = 2, Util = 3;

const StreamRow kStreams[] = {
    {"Charge SM-1", In, "", "M-101", 101, "SM-1", 800},
    {"Toluene charge", Mid, "T-101", "M-101", 101, "Toluene", 2400},
    {"Nitrogen blanket", Util, "", "M-101", 101, "Nitrogen", 50},
    {"SM-1 solution", Mid, "M-101", "P-101", 101, "SM-1 in toluene", 3000},
    {"Feed to reactor", Mid, "P-101", "R-101", 102, "SM-1 in toluene", 3000},
    {"Reagent B", In, "", "R-101", 102, "Reagent B", 400},
    {"Heating steam", Util, "", "R-101", 102, "Steam 4 bar", 350},
    {"Reactor vapours", Mid, "R-101", "E-101", 102, "Toluene vapour", 900},
    {"Condensate", Mid, "E-101", "V-101", 102, "Toluene", 880},
    {"Condenser cooling", Util, "", "E-101", 102, "Cooling water", 12000},
    {"Quench water", Mid, "T-201", "R-101", 103, "Process water", 1500},
    {"Off-gas", Mid, "R-101", "S-101", 103, "HCl off-gas", 40},
    {"Scrubbed vent", Out, "S-101", "", 103, "Vent gas", 40},
    {"Reaction mass", Mid, "R-101", "V-102", 104, "Two-phase mixture", 4200},
    {"Aqueous phase", Mid, "V-102", "T-103", 104, "Aqueous waste", 1700},
    {"Waste to treatment", Out, "T-103", "", 104, "Aqueous waste", 1700},
    {"Organic phase", Mid, "V-102", "X-101", 105, "Product A in toluene", 2500},
    {"Brine cooling", Util, "", "X-101", 105, "Brine -10 \u00b0C", 6000},
    {"Seeding", In, "", "X-101", 105, "Seed crystals A", 2},
    {"Slurry", Mid, "X-101", "F-101", 106, "Product A slurry", 2500},
    {"Mother liquor", Mid, "F-101", "V-101", 106, "Toluene mother liquor", 2100},
    {"Methanol wash", Mid, "T-102", "F-101", 106, "Methanol", 300},
    {"Wet cake", Mid, "F-101", "D-101", 107, "Product A wet cake", 450},
    {"Dryer heating", Util, "", "D-101", 107, "Hot water 80 \u00b0C", 2000},
    {"Dry product A", Out, "D-101", "", 107, "Product A", 380},
    {"Dryer vapours", Mid, "D-101", "E-102", 107, "Methanol vapour", 70},
    {"Recovered methanol", Mid, "E-102", "V-101", 107, "Methanol", 68},
    {"Charge RM-2", In, "", "R-201", 201, "RM-2", 1200},
    {"Process water", Mid, "T-201", "R-201", 201, "Process water", 3500},
    {"Nitrogen purge", Util, "", "R-201", 201, "Nitrogen", 60},
    {"Jacket steam", Util, "", "R-201", 202, "Steam 4 bar", 500},
    {"Hydrolysis vapours", Mid, "R-201", "E-201", 202, "Water vapour", 700},
    {"Condensate", Mid, "E-201", "V-201", 202, "Water", 690},
    {"Condenser cooling", Util, "", "E-201", 202, "Cooling water", 15000},
    {"Caustic soda", In, "", "M-201", 203, "Sodium hydroxide 30%", 300},
    {"Caustic solution", Mid, "M-201", "R-201", 203, "Sodium hydroxide 10%", 900},
    {"Distillate to waste", Mid, "V-201", "T-103", 203, "Water", 690},
    {"Neutralised mass", Mid, "R-201", "X-201", 204, "Intermediate B solution", 5000},
    {"Chilled water", Util, "", "X-201", 204, "Chilled water 5 \u00b0C", 8000},
    {"Slurry", Mid, "X-201", "C-101", 204, "Intermediate B slurry", 5000},
    {"Centrate", Mid, "C-101", "T-103", 204, "Mother liquor", 4200},
    {"Wet cake", Mid, "C-101", "D-201", 205, "Intermediate B wet cake", 800},
    {"Dryer steam", Util, "", "D-201", 205, "Steam 4 bar", 250},
    {"Dry intermediate B", Out, "D-201", "", 205, "Intermediate B", 620},
    {"Dryer exhaust", Mid, "D-201", "S-101", 205, "Dust-laden air", 900},
    {"Spent solvent", Mid, "V-101", "R-301", 301, "Spent toluene", 1400},
    {"Solvent make-up", Mid, "T-101", "R-301", 301, "Toluene", 200},
    {"Drying agent", In, "", "R-301", 302, "Calcium chloride", 25},
    {"Jacket steam", Util, "", "R-301", 302, "Steam 4 bar", 180},
    {"Crude solvent", Mid, "R-301", "F-201", 303, "Crude toluene", 1600},
    {"Spent filter aid", Out, "F-201", "", 303, "Filter cake", 30},
    {"Filtered solvent", Mid, "F-201", "K-301", 304, "Crude toluene", 1570},
    {"Column bottoms", Mid, "K-301", "H-301", 304, "Toluene bottoms", 2200},
    {"Boil-up", Mid, "H-301", "K-301", 304, "Toluene vapour", 2000},
    {"Reboiler steam", Util, "", "H-301", 304, "Steam 10 bar", 600},
    {"Overheads", Mid, "K-301", "E-301", 304, "Toluene vapour", 1500},
    {"Condenser cooling", Util, "", "E-301", 304, "Cooling water", 18000},
    {"Distillate", Mid, "E-301", "V-301", 305, "Toluene", 1480},
    {"Recovered toluene", Mid, "V-301", "T-301", 306, "Toluene 99.8%", 1480},
    {"Still residue", Out, "H-301", "", 306, "Residue", 90},
};

struct StepRow {
    long id;
    const char* name;
    const char* version;
    const char* equipment;
    double hours;
    const char* input;
    const char* output;
    const char* utility;
};

// The operations of a step's main unit procedure, by what the step does.
std::vector<std::pair<std::string, std::string>> MainOperations(const std::string& name) {
    auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
    if (has("reaction") || has("Hydrolysis")) {
        return {{"Heat to reaction temperature", "Heat"},
                {"React", "React"},
                {"Sample for conversion", "Sample"},
                {"Cool to 25 \u00b0C", "Cool"}};
    }
    if (has("Crystallisation")) {
        return {{"Cool to 20 \u00b0C", "Cool"},
                {"Seed", "Charge"},
                {"Age", "Hold"},
                {"Cool to -5 \u00b0C", "Cool"}};
    }
    if (has("Filtration")) {
        return {{"Transfer slurry", "Transfer"},
                {"Filter", "Filter"},
                {"Wash cake", "Wash"},
                {"Blow dry", "Filter"}};
    }
    if (has("Drying")) {
        return {{"Load dryer", "Transfer"},
                {"Dry under vacuum", "Dry"},
                {"Sample for loss on drying", "Sample"},
                {"Discharge", "Transfer"}};
    }
    if (has("Distillation")) {
        return {{"Heat up", "Heat"},
                {"Total reflux", "Distil"},
                {"Collect distillate", "Distil"},
                {"Cool down", "Cool"}};
    }
    if (has("Centrifugation")) {
        return {{"Feed centrifuge", "Transfer"},
                {"Spin and wash", "Centrifuge"},
                {"Discharge cake", "Transfer"}};
    }
    if (has("receiving") || has("collection") || has("Collect")) {
        return {{"Receive", "Transfer"}, {"Hold", "Hold"}, {"Transfer out", "Transfer"}};
    }
    if (has("scrubbing")) {
        return {{"Circulate scrubbing liquor", "Scrub"}, {"Drain liquor", "Transfer"}};
    }
    if (has("Transfer") || has("discharge") || has("disposal")) {
        return {{"Transfer", "Transfer"}, {"Rinse line", "Wash"}};
    }
    if (has("Neutralisation") || has("Quench")) {
        return {{"Dose", "Charge"}, {"Agitate", "Hold"}, {"Check pH", "Sample"}};
    }
    return {{"Transfer in", "Transfer"}, {"Agitate", "Hold"}, {"Sample", "Sample"}};
}

Step MakeStep(const StepRow& r, long order) {
    Step step{r.id,    order,    r.name,    r.version, r.equipment,        r.hours,
              r.input, r.output, r.utility, {},        StepEmissions(r.id)};
    long operationId = r.id * 100;
    const std::string input = *r.input != '\0' ? r.input : "solvent";
    for (const ProcedureRow& row : StepProcedures(r.id)) {
        UnitProcedure up;
        up.id = r.id * 10 + static_cast<long>(step.procedures.size()) + 1;
        up.label = "UP" + std::to_string(step.procedures.size() + 1);
        up.name = row.name;
        for (const std::string& tag : row.equipment) {
            up.equipment.push_back(Tag(tag));
        }
        up.mainItem = row.equipment.empty() ? r.equipment : row.equipment.front();
        // The step's main procedure does what the step does; the first also prepares the
        // item and takes in the step's input.
        std::vector<std::pair<std::string, std::string>> ops;
        if (step.procedures.empty()) {
            ops = {{"Inert with nitrogen", "Inert"}, {"Charge " + input, "Charge"}};
        }
        for (const auto& op : MainOperations(row.name)) {
            ops.push_back(op);
        }
        long k = 0;
        for (const auto& [opName, type] : ops) {
            ++k;
            up.operations.push_back(
                Operation{++operationId, k, opName, type, 15.0 * static_cast<double>(k + 1)});
        }
        step.procedures.push_back(std::move(up));
    }
    return step;
}

Plant MakePlant() {
    Plant plant;
    plant.projectName = "Riverside fine chemicals";
    plant.site = "Riverside works, building 4";
    plant.description =
        "Demo project: two products made in campaigns on shared equipment, with solvent "
        "recovery.";
    plant.equipment = EquipmentList();
    long id = 0;
    for (const StreamRow& s : kStreams) {
        plant.streams.push_back(Stream{++id,
                                       s.name,
                                       s.kind,
                                       Tag(s.from),
                                       Tag(s.to),
                                       s.step,
                                       s.material,
                                       s.flow,
                                       0,
                                       0,
                                       0,
                                       0,
                                       0,
                                       {}});
    }
    const std::vector<std::pair<Process, std::vector<StepRow>>> processes = {
        {{1, "Active ingredient A", "Condensation, crystallisation and drying of product A.", {}},
         {{101, "Dissolve starting material", "v2", "M-101", 1.5, "SM-1", "SM-1 solution",
           "Nitrogen"},
          {102, "Condensation reaction", "v3", "R-101", 6, "Reagent B", "Reaction mass",
           "Steam 4 bar"},
          {103, "Quench", "v1", "R-101", 1, "", "Quenched mass", ""},
          {104, "Phase separation", "v1", "V-102", 2, "", "Organic phase", ""},
          {105, "Crystallisation", "v2", "X-101", 8, "Seed crystals A", "Product A slurry",
           "Brine -10 \u00b0C"},
          {106, "Filtration and wash", "v1", "F-101", 3, "Methanol", "Wet cake", ""},
          {107, "Drying", "v1", "D-101", 12, "", "Product A", "Hot water 80 \u00b0C"}}},
        {{2, "Intermediate B", "Hydrolysis and neutralisation of RM-2.", {}},
         {{201, "Charge", "v1", "R-201", 1, "RM-2", "Charged reactor", "Nitrogen"},
          {202, "Hydrolysis", "v2", "R-201", 5, "", "Hydrolysed mass", "Steam 4 bar"},
          {203, "Neutralisation", "v1", "M-201", 2, "Sodium hydroxide 30%", "Neutralised mass", ""},
          {204, "Crystallisation and centrifugation", "v1", "X-201", 7, "", "Wet cake",
           "Chilled water 5 \u00b0C"},
          {205, "Drying", "v2", "D-201", 10, "", "Intermediate B", "Steam 4 bar"}}},
        {{3, "Solvent recovery", "Toluene recovered from the receivers by distillation.", {}},
         {{301, "Collect spent solvent", "v1", "V-101", 0.5, "", "Spent toluene", ""},
          {302, "Pre-treatment", "v1", "R-301", 2, "Calcium chloride", "Dried solvent",
           "Steam 4 bar"},
          {303, "Filtration", "v1", "F-201", 1.5, "", "Filtered solvent", ""},
          {304, "Distillation", "v3", "K-301", 9, "", "Distillate", "Steam 10 bar"},
          {305, "Distillate receiving", "v1", "V-301", 1, "", "Toluene", ""},
          {306, "Storage", "v1", "T-301", 0.5, "", "Toluene 99.8%", ""}}},
    };
    for (const auto& [process, rows] : processes) {
        Process p = process;
        long order = 0;
        for (const StepRow& r : rows) {
            p.steps.push_back(MakeStep(r, ++order));
        }
        plant.processes.push_back(std::move(p));
    }
    AddCompositions(plant);
    AddPositions(plant);
    plant.reports = {{101, 1}, {105, 2}, {106, 1}, {109, 1}, {110, 3}};
    return plant;
}

}  // namespace

const Plant& DemoPlant() {
    static const Plant plant = MakePlant();
    return plant;
}

}  // namespace demo
