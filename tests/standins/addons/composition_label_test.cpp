// The detailed composition label of a stream: which lines the options give, how components,
// phases and totals are listed, how combined streams add up, and when there is no label.

#include <gtest/gtest.h>

#include "standins/addons/model/composition_label.h"

namespace {

// A slurry leaving a crystallizer: toluene, product A as crystals and dissolved, a little
// nitrogen; two hours from 2 h to 4 h.
PlantStream Slurry() {
    PlantStream s;
    s.id = 7;
    s.name = "Slurry";
    s.kind = 2;
    s.temperature = 5;
    s.pressure = 1.013;
    s.startTime = 2;
    s.endTime = 4;
    s.components = {{"Toluene", Phase::Liquid, 700, 7.6, 800},
                    {"Product A", Phase::Solid, 200, 0.68, 150},
                    {"Product A", Phase::Liquid, 20, 0.068, 15},
                    {"Nitrogen", Phase::Vapour, 0.4, 0.018, 420}};
    return s;
}

CStreamOptions Only(bool mass, bool moles, bool volume) {
    CStreamOptions o;
    o.m_comp_mass = mass;
    o.m_comp_moles = moles;
    o.m_comp_vol = volume;
    o.m_comp_temp = false;
    o.m_comp_times = false;
    o.m_comp_rates = false;
    return o;
}

TEST(CompositionLabel, TheOptionsChooseTheLines) {
    const PlantStream slurry = Slurry();
    const struct {
        const char* what;
        CStreamOptions options;
        const char* label;
    } cases[] = {
        {"defaults: phases with their totals, components, rates, times and conditions",
         CStreamOptions(),
         "S7 Slurry\n"
         "Time: 2\u20134 h\n"
         "5 \u00b0C, 1.01 bar\n"
         "Vapour (Nitrogen): 0.4 kg (0.2 kg/h)\n"
         "Liquid: 720 kg (360 kg/h)\n"
         "Toluene: 700 kg (350 kg/h)\n"
         "Product A: 20 kg (10 kg/h)\n"
         "Solid (Product A): 200 kg (100 kg/h)\n"
         "Total: 920 kg (460 kg/h)"},
        {"no phases: a component's phases added up, then the total",
         [] {
             CStreamOptions o = Only(true, false, false);
             o.m_comp_phases = false;
             o.m_comp_times = true;
             return o;
         }(),
         "S7 Slurry\n"
         "Time: 2\u20134 h\n"
         "Toluene: 700 kg\n"
         "Product A: 220 kg\n"
         "Nitrogen: 0.4 kg\n"
         "Total: 920 kg"},
        {"totals not separated: one total naming the components",
         [] {
             CStreamOptions o = Only(true, true, false);
             o.m_comp_phases = false;
             o.m_comp_sep = false;
             return o;
         }(),
         "S7 Slurry\n"
         "Total (Toluene, Product A, Nitrogen): 920 kg, 8.37 kmol"},
        {"phases without totals: each phase's components; volumes in cubic metres",
         [] {
             CStreamOptions o = Only(false, false, true);
             o.m_comp_totals = false;
             o.m_comp_sep = false;  // has no say without totals
             o.m_flow_unit = 2;
             return o;
         }(),
         "S7 Slurry\n"
         "Vapour:\n"
         "Nitrogen: 0.42 m\u00b3\n"
         "Liquid:\n"
         "Toluene: 0.8 m\u00b3\n"
         "Product A: 0.015 m\u00b3\n"
         "Solid:\n"
         "Product A: 0.15 m\u00b3"},
        {"phases, totals not separated: a total per phase and the whole",
         [] {
             CStreamOptions o = Only(true, false, false);
             o.m_comp_sep = false;
             o.m_comp_temp = true;
             return o;
         }(),
         "S7 Slurry\n"
         "5 \u00b0C, 1.01 bar\n"
         "Vapour (Nitrogen): 0.4 kg\n"
         "Liquid (Toluene, Product A): 720 kg\n"
         "Solid (Product A): 200 kg\n"
         "Total: 920 kg"},
        {"nothing asked: no label", Only(false, false, false), ""},
        {"heat duty asked of a stream without one: no label",
         [] {
             CStreamOptions o = Only(false, false, false);
             o.m_comp_heat = true;
             return o;
         }(),
         ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.label, CompositionLabel({&slurry}, c.options)) << c.what;
    }
}

TEST(CompositionLabel, AUtilityShowsItsHeatDutyAndItsAveragePower) {
    PlantStream steam;
    steam.id = 9;
    steam.name = "Heating steam";
    steam.kind = 3;
    steam.startTime = 1;
    steam.endTime = 6;
    steam.temperature = 143.6;
    steam.pressure = 4;
    steam.heatDuty = 3730;
    steam.components = {{"Water", Phase::Vapour, 1750, 97.1, 804000}};
    CStreamOptions o = Only(false, false, false);
    o.m_comp_heat = true;
    EXPECT_EQ("S9 Heating steam\nHeat duty: 3730 MJ", CompositionLabel({&steam}, o));
    o.m_comp_rates = true;
    o.m_comp_temp = true;
    EXPECT_EQ("S9 Heating steam\n144 \u00b0C, 4 bar\nHeat duty: 3730 MJ (207 kW)",
              CompositionLabel({&steam}, o));
    // A stream that is not timed has no rates.
    steam.startTime = steam.endTime = 0;
    EXPECT_EQ("S9 Heating steam\n144 \u00b0C, 4 bar\nHeat duty: 3730 MJ",
              CompositionLabel({&steam}, o));
}

// Streams combined into one connector: amounts added, times and conditions as ranges, rates
// over the time the streams flow.
TEST(CompositionLabel, CombinedStreamsAddUp) {
    PlantStream first, second;
    first.id = 3;
    second.id = 4;
    first.name = second.name = "Reactor vapours";
    first.startTime = 1;
    first.endTime = 2;
    second.startTime = 3;
    second.endTime = 4;
    first.temperature = 100;
    second.temperature = 110;
    first.pressure = second.pressure = 1.013;
    first.components = {{"Toluene", Phase::Vapour, 30, 0.33, 9000}};
    second.components = {{"Toluene", Phase::Vapour, 10, 0.11, 3000},
                         {"Water", Phase::Vapour, 2, 0.11, 3100}};
    CStreamOptions o;
    EXPECT_EQ(
        "S3, S4 Reactor vapours\n"
        "Time: 1\u20134 h\n"
        "100\u2013110 \u00b0C, 1.01 bar\n"
        "Vapour: 42 kg (21 kg/h)\n"
        "Toluene: 40 kg (20 kg/h)\n"
        "Water: 2 kg (1 kg/h)",
        CompositionLabel({&first, &second}, o));
    // Names that differ are left out of the heading.
    second.name = "More vapours";
    EXPECT_EQ(0u, CompositionLabel({&first, &second}, o).find("S3, S4\n"));
}

TEST(CompositionLabel, NumbersKeepThreeDigitsBelowAHundred) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},         {0.000123, "0.000123"}, {0.0531, "0.0531"}, {2.5, "2.5"},
                 {8.366, "8.37"},  {99.94, "99.9"},        {100.4, "100"},     {48000, "48000"},
                 {-1120, "-1120"}, {-0.0001, "-0.0001"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, LabelNumber(c.value)) << c.value;
    }
}

}  // namespace
