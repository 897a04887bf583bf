// The demo plant's unit procedures, the vapour emissions of its steps, and where its items
// stand in the plant's 3D layout.

#include <array>
#include <map>

#include "standins/daderud/demo_model.h"

namespace demo {

namespace {

// The unit procedures of each step: name and the tags of the items it runs in.
const std::map<long, std::vector<ProcedureRow>>& Procedures() {
    static const std::map<long, std::vector<ProcedureRow>> list = {
        {101, {{"Dissolution", {"M-101"}}, {"Transfer to reactor", {"P-101"}}}},
        {102, {{"Condensation reaction", {"R-101", "E-101"}}, {"Distillate receiving", {"V-101"}}}},
        {103, {{"Quench", {"R-101"}}, {"Off-gas scrubbing", {"S-101"}}}},
        {104, {{"Settling and phase split", {"V-102"}}, {"Aqueous waste collection", {"T-103"}}}},
        {105, {{"Crystallisation", {"X-101"}}}},
        {106, {{"Filtration and wash", {"F-101"}}, {"Mother liquor collection", {"V-101"}}}},
        {107, {{"Drying", {"D-101", "E-102"}}, {"Methanol recovery", {"V-101"}}}},
        {201, {{"Charge", {"R-201"}}}},
        {202, {{"Hydrolysis", {"R-201", "E-201"}}, {"Condensate receiving", {"V-201"}}}},
        {203,
         {{"Caustic make-up", {"M-201"}},
          {"Neutralisation", {"R-201"}},
          {"Distillate disposal", {"V-201"}}}},
        {204, {{"Crystallisation", {"X-201"}}, {"Centrifugation", {"C-101"}}}},
        {205, {{"Drying", {"D-201"}}, {"Exhaust scrubbing", {"S-101"}}}},
        {301, {{"Collect spent solvent", {"V-101"}}, {"Charge pre-treatment vessel", {"R-301"}}}},
        {302, {{"Dehydration with calcium chloride", {"R-301"}}}},
        {303, {{"Filtration", {"F-201"}}}},
        {304, {{"Distillation", {"K-301", "H-301", "E-301"}}}},
        {305, {{"Distillate receiving", {"V-301"}}}},
        {306, {{"Transfer to storage", {"T-301"}}, {"Residue discharge", {"H-301"}}}},
    };
    return list;
}

}  // namespace

const std::vector<ProcedureRow>& StepProcedures(long step) {
    return Procedures().at(step);
}

void AddPositions(Plant& plant) {
    // Feed vessels, condensers and the scrubber on the top floor (10 m), reactors and
    // crystallizers on the middle one (5 m), receivers, filters, dryers and the pump on the
    // ground floor; the storage tanks in the tank farm past the building's end.
    static const std::map<std::string, std::array<double, 3>> places = {
        {"M-101", {2, 2, 10}},  {"E-101", {8, 4, 10}},  {"S-101", {14, 6, 10}},
        {"M-201", {18, 2, 10}}, {"E-201", {22, 4, 10}}, {"E-301", {34, 4, 10}},
        {"R-101", {6, 2, 5}},   {"R-102", {10, 2, 5}},  {"X-101", {14, 2, 5}},
        {"R-201", {22, 2, 5}},  {"X-201", {26, 2, 5}},  {"R-301", {30, 2, 5}},
        {"K-301", {34, 2, 5}},  {"H-301", {37, 4, 5}},  {"P-101", {3, 6, 0}},
        {"V-101", {8, 6, 0}},   {"V-102", {12, 2, 0}},  {"F-101", {16, 2, 0}},
        {"D-101", {18, 6, 0}},  {"V-201", {22, 6, 0}},  {"C-101", {26, 6, 0}},
        {"D-201", {28, 2, 0}},  {"F-201", {30, 6, 0}},  {"V-301", {36, 6, 0}},
        {"T-101", {44, 0, 0}},  {"T-102", {48, 0, 0}},  {"T-103", {52, 0, 0}},
        {"T-201", {56, 0, 0}},  {"T-301", {60, 0, 0}},
    };
    for (Equipment& e : plant.equipment) {
        auto it = places.find(e.tag);
        if (it != places.end()) {
            e.placed = true;
            e.x = it->second[0];
            e.y = it->second[1];
            e.z = it->second[2];
        }
    }
}

std::vector<Emission> StepEmissions(long step) {
    static const std::map<long, std::vector<Emission>> list = {
        {102, {{"Toluene", 3.2}, {"Hydrogen chloride", 0.4}}},
        {103, {{"Hydrogen chloride", 1.8}, {"Toluene", 0.6}}},
        {106, {{"Methanol", 1.1}, {"Toluene", 0.8}}},
        {107, {{"Methanol", 4.5}, {"Toluene", 1.2}}},
        {202, {{"Methanol", 0.9}}},
        {205, {{"Intermediate B dust", 0.2}}},
        {302, {{"Toluene", 0.9}}},
        {304, {{"Toluene", 1.5}, {"Methanol", 0.3}}},
        {305, {{"Toluene", 0.3}}},
    };
    auto it = list.find(step);
    return it == list.end() ? std::vector<Emission>{} : it->second;
}

}  // namespace demo
