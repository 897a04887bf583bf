// What the demo plant's streams carry.
//
// Each stream is given by its conditions, when it flows within its step and its make-up as
// mass fractions; the amounts follow from its flow rate: for most streams the flow is a volume
// of liquid (condensable vapours and steam counted as their condensate), for the streams of
// permanent gases (nitrogen, off-gas, air) a volume of gas at the stream's conditions.
// Volumes of vapours are those of an ideal gas; of liquids and solids, mass over density.

#include <map>
#include <stdexcept>

#include "standins/daderud/demo_model.h"

namespace demo {

namespace {

struct Substance {
    double molarMass;  // kg/kmol
    double density;    // kg/L as liquid or solid
};

const std::map<std::string, Substance>& Substances() {
    static const std::map<std::string, Substance> list = {
        {"Toluene", {92.14, 0.867}},
        {"Methanol", {32.04, 0.792}},
        {"Water", {18.02, 1.0}},
        {"SM-1", {212.2, 1.25}},
        {"Reagent B", {136.6, 1.10}},
        {"Product A", {296.3, 1.32}},
        {"Hydrogen chloride", {36.46, 1.19}},
        {"Nitrogen", {28.01, 0.81}},
        {"Oxygen", {32.0, 1.14}},
        {"Sodium hydroxide", {40.0, 2.13}},
        {"Sodium chloride", {58.44, 2.16}},
        {"RM-2", {178.2, 1.15}},
        {"Intermediate B", {164.2, 1.28}},
        {"Calcium chloride", {110.98, 2.15}},
        {"Filter aid", {60.08, 2.2}},
        {"Heavy residue", {250.0, 1.05}},
    };
    return list;
}

enum class Basis { Liquid, Gas };

struct Part {
    const char* name;
    char phase;  // 'V', 'L', 'S'
    double fraction;
};

struct StreamRow {
    Basis basis;
    double temperature;  // degrees Celsius
    double pressure;     // bar
    double offset;       // h after the start of its step
    double hours;        // how long it flows
    double heatDuty;     // MJ into the process
    std::vector<Part> parts;
};

constexpr Basis L = Basis::Liquid, G = Basis::Gas;

// In the order of the streams of demo_model.cpp.
const std::vector<StreamRow>& StreamRows() {
    static const std::vector<StreamRow> rows = {
        // Active ingredient A.
        {L, 20, 1.013, 0, 0.25, 0, {{"SM-1", 'S', 1}}},                          // Charge SM-1
        {L, 20, 1.013, 0.25, 0.5, 0, {{"Toluene", 'L', 1}}},                     // Toluene
        {G, 20, 1.2, 0, 1.5, 0, {{"Nitrogen", 'V', 1}}},                         // Nitrogen
        {L, 35, 1.013, 1, 0.5, 0, {{"Toluene", 'L', 0.8}, {"SM-1", 'L', 0.2}}},  // Solution
        {L, 35, 3, 0, 0.5, 0, {{"Toluene", 'L', 0.8}, {"SM-1", 'L', 0.2}}},      // Feed
        {L, 20, 1.013, 0.5, 0.5, 0, {{"Reagent B", 'L', 1}}},                    // Reagent B
        {L, 143.6, 4, 1, 5, 3730, {{"Water", 'V', 1}}},                          // Steam
        {L, 111, 1.013, 1.5, 4, 0, {{"Toluene", 'V', 0.97}, {"Hydrogen chloride", 'V', 0.03}}},
        {L, 30, 1.013, 1.5, 4, 0, {{"Toluene", 'L', 1}}},  // Condensate
        {L, 25, 3, 1.5, 4, -1120, {{"Water", 'L', 1}}},    // Cooling
        {L, 20, 1.013, 0, 0.5, 0, {{"Water", 'L', 1}}},    // Quench
        {G,
         40,
         1.013,
         0,
         1,
         0,
         {{"Hydrogen chloride", 'V', 0.6}, {"Nitrogen", 'V', 0.35}, {"Toluene", 'V', 0.05}}},
        {G, 25, 1.013, 0, 1, 0, {{"Nitrogen", 'V', 0.998}, {"Hydrogen chloride", 'V', 0.002}}},
        {L,
         25,
         1.013,
         0,
         0.5,
         0,
         {{"Toluene", 'L', 0.52},
          {"Water", 'L', 0.27},
          {"Product A", 'L', 0.17},
          {"Hydrogen chloride", 'L', 0.02},
          {"Reagent B", 'L', 0.02}}},  // Reaction mass
        {L,
         25,
         1.013,
         1,
         0.5,
         0,
         {{"Water", 'L', 0.95}, {"Hydrogen chloride", 'L', 0.04}, {"Toluene", 'L', 0.01}}},
        {L,
         25,
         1.013,
         1.5,
         0.5,
         0,
         {{"Water", 'L', 0.95}, {"Hydrogen chloride", 'L', 0.04}, {"Toluene", 'L', 0.01}}},
        {L,
         60,
         1.013,
         0,
         0.75,
         0,
         {{"Toluene", 'L', 0.75}, {"Product A", 'L', 0.22}, {"Reagent B", 'L', 0.03}}},
        {L, -10, 3, 1, 6, -850, {{"Water", 'L', 0.7}, {"Calcium chloride", 'L', 0.3}}},  // Brine
        {L, 20, 1.013, 1.5, 0.1, 0, {{"Product A", 'S', 1}}},                            // Seeding
        {L,
         -5,
         1.013,
         0,
         1,
         0,
         {{"Toluene", 'L', 0.76},
          {"Product A", 'S', 0.2},
          {"Product A", 'L', 0.02},
          {"Reagent B", 'L', 0.02}}},  // Slurry
        {L,
         -5,
         1.013,
         0.25,
         1,
         0,
         {{"Toluene", 'L', 0.95}, {"Product A", 'L', 0.025}, {"Reagent B", 'L', 0.025}}},
        {L, 5, 1.013, 1.5, 0.5, 0, {{"Methanol", 'L', 1}}},  // Methanol wash
        {L,
         15,
         1.013,
         0,
         0.5,
         0,
         {{"Product A", 'S', 0.8}, {"Methanol", 'L', 0.15}, {"Toluene", 'L', 0.05}}},  // Wet cake
        {L, 80, 3, 0.5, 10, 420, {{"Water", 'L', 1}}},                                 // Hot water
        {L, 40, 1.013, 11, 0.75, 0, {{"Product A", 'S', 0.998}, {"Methanol", 'L', 0.002}}},
        {L, 50, 0.15, 0.5, 10, 0, {{"Methanol", 'V', 0.75}, {"Toluene", 'V', 0.25}}},
        {L, 10, 0.15, 0.5, 10, 0, {{"Methanol", 'L', 0.75}, {"Toluene", 'L', 0.25}}},
        // Intermediate B.
        {L, 20, 1.013, 0, 0.5, 0, {{"RM-2", 'S', 1}}},      // Charge RM-2
        {L, 20, 1.013, 0.25, 0.5, 0, {{"Water", 'L', 1}}},  // Process water
        {G, 20, 1.5, 0, 1, 0, {{"Nitrogen", 'V', 1}}},      // Nitrogen purge
        {L, 143.6, 4, 0, 5, 5330, {{"Water", 'V', 1}}},     // Jacket steam
        {L, 100, 1.013, 1, 3.5, 0, {{"Water", 'V', 0.96}, {"Methanol", 'V', 0.04}}},
        {L, 35, 1.013, 1, 3.5, 0, {{"Water", 'L', 0.96}, {"Methanol", 'L', 0.04}}},
        {L, 25, 3, 1, 3.5, -5540, {{"Water", 'L', 1}}},  // Condenser cooling
        {L, 20, 1.013, 0, 0.5, 0, {{"Sodium hydroxide", 'L', 0.3}, {"Water", 'L', 0.7}}},
        {L, 20, 1.013, 0.5, 1, 0, {{"Sodium hydroxide", 'L', 0.1}, {"Water", 'L', 0.9}}},
        {L, 25, 1.013, 1, 1, 0, {{"Water", 'L', 0.96}, {"Methanol", 'L', 0.04}}},
        {L,
         70,
         1.013,
         0,
         1,
         0,
         {{"Water", 'L', 0.78}, {"Intermediate B", 'L', 0.17}, {"Sodium chloride", 'L', 0.05}}},
        {L, 5, 3, 1, 5, -1400, {{"Water", 'L', 1}}},  // Chilled water
        {L,
         10,
         1.013,
         5.5,
         1,
         0,
         {{"Water", 'L', 0.78},
          {"Intermediate B", 'S', 0.15},
          {"Intermediate B", 'L', 0.02},
          {"Sodium chloride", 'L', 0.05}}},  // Slurry
        {L,
         10,
         1.013,
         5.5,
         1.2,
         0,
         {{"Water", 'L', 0.92}, {"Sodium chloride", 'L', 0.06}, {"Intermediate B", 'L', 0.02}}},
        {L, 15, 1.013, 0, 0.5, 0, {{"Intermediate B", 'S', 0.85}, {"Water", 'L', 0.15}}},
        {L, 143.6, 4, 0.5, 9, 4790, {{"Water", 'V', 1}}},  // Dryer steam
        {L, 45, 1.013, 9, 1, 0, {{"Intermediate B", 'S', 0.995}, {"Water", 'L', 0.005}}},
        {G,
         60,
         1.013,
         0.5,
         9,
         0,
         {{"Nitrogen", 'V', 0.75},
          {"Oxygen", 'V', 0.23},
          {"Water", 'V', 0.0199},
          {"Intermediate B", 'S', 0.0001}}},  // Dryer exhaust
        // Solvent recovery.
        {L,
         25,
         1.013,
         0,
         0.5,
         0,
         {{"Toluene", 'L', 0.93}, {"Methanol", 'L', 0.05}, {"Water", 'L', 0.02}}},
        {L, 20, 1.013, 0.25, 0.25, 0, {{"Toluene", 'L', 1}}},        // Solvent make-up
        {L, 20, 1.013, 0, 0.25, 0, {{"Calcium chloride", 'S', 1}}},  // Drying agent
        {L, 143.6, 4, 0.25, 1.5, 575, {{"Water", 'V', 1}}},          // Jacket steam
        {L,
         40,
         1.013,
         0,
         1,
         0,
         {{"Toluene", 'L', 0.94},
          {"Methanol", 'L', 0.03},
          {"Calcium chloride", 'S', 0.02},
          {"Water", 'L', 0.01}}},  // Crude solvent
        {L,
         30,
         1.013,
         1,
         0.5,
         0,
         {{"Calcium chloride", 'S', 0.55}, {"Filter aid", 'S', 0.25}, {"Toluene", 'L', 0.2}}},
        {L,
         35,
         1.013,
         0,
         1,
         0,
         {{"Toluene", 'L', 0.96}, {"Methanol", 'L', 0.03}, {"Water", 'L', 0.01}}},
        {L, 112, 1.013, 1, 7, 0, {{"Toluene", 'L', 0.99}, {"Heavy residue", 'L', 0.01}}},
        {L, 112, 1.013, 1, 7, 0, {{"Toluene", 'V', 1}}},  // Boil-up
        {L, 179.9, 10, 1, 7, 8400, {{"Water", 'V', 1}}},  // Reboiler steam
        {L,
         108,
         1.013,
         1.5,
         6.5,
         0,
         {{"Toluene", 'V', 0.97}, {"Methanol", 'V', 0.02}, {"Water", 'V', 0.01}}},
        {L, 25, 3, 1.5, 6.5, -3040, {{"Water", 'L', 1}}},  // Condenser cooling
        {L,
         30,
         1.013,
         0,
         1,
         0,
         {{"Toluene", 'L', 0.97}, {"Methanol", 'L', 0.02}, {"Water", 'L', 0.01}}},
        {L, 25, 1.013, 0, 0.5, 0, {{"Toluene", 'L', 0.998}, {"Methanol", 'L', 0.002}}},
        {L, 60, 1.013, 0.25, 0.5, 0, {{"Heavy residue", 'L', 0.6}, {"Toluene", 'L', 0.4}}},
    };
    return rows;
}

const Substance& SubstanceOf(const std::string& name) {
    auto it = Substances().find(name);
    if (it == Substances().end()) {
        throw std::logic_error("the demo plant knows no substance " + name);
    }
    return it->second;
}

const char* PhaseName(char phase) {
    return phase == 'V' ? "Vapour" : phase == 'S' ? "Solid" : "Liquid";
}

constexpr double kGasConstant = 8.314;  // kJ/(kmol K)

// Litres of an ideal gas of so many kmol at the stream's conditions.
double GasLitres(double kmol, const StreamRow& row) {
    return kmol * kGasConstant * (row.temperature + 273.15) / (row.pressure * 100) * 1000;
}

std::vector<Component> Components(const StreamRow& row, double flowRate) {
    double mass = 0;
    if (row.basis == Basis::Gas) {
        double kmolPerKg = 0;
        for (const Part& p : row.parts) {
            kmolPerKg += p.fraction / SubstanceOf(p.name).molarMass;
        }
        const double litres = flowRate * row.hours;
        const double kmol =
            litres / 1000 * row.pressure * 100 / (kGasConstant * (row.temperature + 273.15));
        mass = kmol / kmolPerKg;
    } else {
        double litresPerKg = 0;
        for (const Part& p : row.parts) {
            litresPerKg += p.fraction / SubstanceOf(p.name).density;
        }
        mass = flowRate * row.hours / litresPerKg;
    }
    std::vector<Component> list;
    for (const Part& p : row.parts) {
        const Substance& s = SubstanceOf(p.name);
        const double m = mass * p.fraction;
        const double kmol = m / s.molarMass;
        list.push_back(Component{p.name, PhaseName(p.phase), m, kmol,
                                 p.phase == 'V' ? GasLitres(kmol, row) : m / s.density});
    }
    return list;
}

}  // namespace

void AddCompositions(Plant& plant) {
    const std::vector<StreamRow>& rows = StreamRows();
    if (rows.size() != plant.streams.size()) {
        throw std::logic_error("the demo plant's streams and their compositions do not match");
    }
    std::map<long, double> stepStart;
    for (const Process& p : plant.processes) {
        double start = 0;
        for (const Step& s : p.steps) {
            stepStart[s.id] = start;
            start += s.hours;
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Stream& s = plant.streams[i];
        const StreamRow& r = rows[i];
        s.temperature = r.temperature;
        s.pressure = r.pressure;
        s.startTime = stepStart.at(s.step) + r.offset;
        s.endTime = s.startTime + r.hours;
        s.heatDuty = r.heatDuty;
        s.components = Components(r, s.flowRate);
    }
}

}  // namespace demo
