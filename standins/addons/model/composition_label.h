#pragma once
// The detailed composition label of a stream on the equipment diagram: what one batch of the
// stream carries, as the stream kind's options ask. A connector that stands for several
// combined streams gets one label for all of them: their components summed, their transfer
// times and conditions given as ranges, their heat duties added.
//
// The label's lines, each only when its option is on and the streams know it:
//   S12 Reaction mass                   the stream (always, to tie the label to its line)
//   Time: 0.5–1 h                       "Times": from start to end, hours from batch start
//   25 °C, 1.01 bar                     "Temp/Press"
//   Heat duty: 3730 MJ (207 kW)         "Heat Duty"; the average power with "Flow rates"
//   Toluene: 1090 kg (2180 kg/h)        a component: "Mass", "Moles", "Volume" as chosen, each
//                                       with its rate over the transfer time with "Flow rates"
//   Total: 1820 kg                      "Totals"
// With "Totals", "List components separately" lists each component above the total; without
// it, the total names the components it adds up ("Total (Toluene, Water): ..."). Without
// "Totals", components are always listed. "Show phases" groups components by phase
// ("Liquid: ..." with the phase's total), with a grand total when there are several.
//
// A kind whose options ask for nothing the streams carry has no label: clearing "Mass",
// "Moles", "Volume", "Heat Duty", "Temp/Press" and "Times" turns the kind's labels off.

#include <string>
#include <vector>

#include "src/options/options.h"
#include "standins/addons/model/plant_model.h"

// The label's text, lines separated by "\n"; empty when there is nothing to show.
std::string CompositionLabel(const std::vector<const PlantStream*>& streams,
                             const CStreamOptions& options);

// A quantity as labels write it: whole numbers from 100 up, three significant digits below.
std::string LabelNumber(double value);
