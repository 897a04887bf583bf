/*
 * Turns the streams behind one diagram connector into the text of their label. Combine folds them
 * into a single record, with amounts summed by name and phase, and times and conditions widened
 * into ranges. QuantityText then writes amounts as the options ask, and GroupLines lays out one
 * phase or the whole list with it. CompositionLabel runs these steps in order and puts the heading
 * on top only if some line came out. Nothing is kept between calls, and the streams are only read.
 */
#include "standins/addons/model/composition_label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kDash = "\u2013";
// The order here is the order of the phase groups in the label.
constexpr Phase kPhases[] = {Phase::Vapour, Phase::Liquid, Phase::Solid};

// Quantities of one component or of a sum. The volume is in litres, which QuantityText relies on
// when it divides by 1000 for cubic metres.
struct Amounts {
    double mass = 0;
    double moles = 0;
    double volume = 0;

    void Add(const PlantComponent& c) {
        mass += c.mass;
        moles += c.moles;
        volume += c.volume;
    }
};

struct Entry {
    std::string name;
    Phase phase = Phase::Liquid;
    Amounts amounts;
};

// The streams of one label, taken together.
struct Combined {
    std::vector<Entry> components;  // by name and phase, in the order first met
    double transferHours = 0;       // the time the streams flow, added up
    // False until a stream with usable times is met; start and end mean nothing before that. The
    // first such stream sets both, since comparing with the initial 0 would make streams that
    // start at 2 h and 3 h appear to start at 0. The flag conditions does the same for the
    // temperature and pressure limits.
    bool timed = false;
    double start = 0, end = 0;
    bool conditions = false;
    double tMin = 0, tMax = 0, pMin = 0, pMax = 0;
    double heatDuty = 0;
};

Combined Combine(const std::vector<const PlantStream*>& streams) {
    Combined c;
    for (const PlantStream* s : streams) {
        for (const PlantComponent& part : s->components) {
            auto it = std::find_if(c.components.begin(), c.components.end(), [&](const Entry& e) {
                return e.name == part.name && e.phase == part.phase;
            });
            if (it == c.components.end()) {
                c.components.push_back(Entry{part.name, part.phase, {}});
                // push_back may move the vector's elements, so the iterator is taken afresh before
                // the amounts are added.
                it = c.components.end() - 1;
            }
            it->amounts.Add(part);
        }
        // Durations are added, not taken from the overall range: streams from 0 to 1 h and from 2
        // to 3 h give 2 transfer hours, though the label's range reads 0 to 3 h. Rates divide by
        // this sum, so 100 kg over both comes to 50 kg/h.
        if (s->endTime > s->startTime) {
            c.transferHours += s->endTime - s->startTime;
        }
        // An end time of 0 counts as no times given. A stream that starts and ends at 1 h still
        // widens the range, although it adds no transfer hours.
        if (s->endTime >= s->startTime && s->endTime > 0) {
            c.start = c.timed ? std::min(c.start, s->startTime) : s->startTime;
            c.end = c.timed ? std::max(c.end, s->endTime) : s->endTime;
            c.timed = true;
        }
        // A positive pressure marks the conditions as known. The temperature can't serve for this,
        // as 0 °C is a real value.
        if (s->pressure > 0) {
            c.tMin = c.conditions ? std::min(c.tMin, s->temperature) : s->temperature;
            c.tMax = c.conditions ? std::max(c.tMax, s->temperature) : s->temperature;
            c.pMin = c.conditions ? std::min(c.pMin, s->pressure) : s->pressure;
            c.pMax = c.conditions ? std::max(c.pMax, s->pressure) : s->pressure;
            c.conditions = true;
        }
        // Duties of opposite sign offset each other, and a sum of 0 leaves the heat line out of
        // the label.
        c.heatDuty += s->heatDuty;
    }
    return c;
}

// Compares the rounded texts, not the numbers, so limits that would read the same collapse into
// one: 25.01 and 25.04 give "25 °C", not "25–25 °C".
std::string Range(double low, double high, const char* unit) {
    std::string text = LabelNumber(low);
    if (LabelNumber(high) != text) {
        text += kDash + LabelNumber(high);
    }
    return text + unit;
}

// The chosen quantities of an amount, each with its rate when rates are asked for.
class QuantityText {
public:
    // Keeps a reference to the options, which therefore have to outlive this object. The hours are
    // the divisor for rates; at 0 the rates are left out.
    QuantityText(const CStreamOptions& o, double hours) : m_o(o), m_hours(hours) {}

    // Without a chosen quantity operator() returns an empty text, and component lines would end
    // after the colon. CompositionLabel asks here first.
    bool Any() const { return m_o.m_comp_mass || m_o.m_comp_moles || m_o.m_comp_vol; }

    std::string operator()(const Amounts& a) const {
        std::string text;
        const bool cubic = m_o.m_flow_unit == 2;
        if (m_o.m_comp_mass) {
            Append(text, a.mass, " kg", " kg/h");
        }
        if (m_o.m_comp_moles) {
            Append(text, a.moles, " kmol", " kmol/h");
        }
        if (m_o.m_comp_vol) {
            // The value is converted before Append derives the rate, so both share the unit: 2500
            // L over 2 h becomes "2.5 m³ (1.25 m³/h)".
            Append(text, cubic ? a.volume / 1000 : a.volume, cubic ? " m\u00b3" : " L",
                   cubic ? " m\u00b3/h" : " L/h");
        }
        return text;
    }

private:
    void Append(std::string& text, double value, const char* unit, const char* rateUnit) const {
        text += (text.empty() ? "" : ", ") + LabelNumber(value) + unit;
        if (m_o.m_comp_rates && m_hours > 0) {
            text += " (" + LabelNumber(value / m_hours) + rateUnit + ")";
        }
    }

    const CStreamOptions& m_o;
    double m_hours;
};

// Needs at least one stream, because it reads streams.front(). The name follows the ids only when
// all streams share it: "S12, S14 Reaction mass", but just "S12, S14" when the names differ.
std::string Heading(const std::vector<const PlantStream*>& streams) {
    std::string ids;
    bool sameName = true;
    for (const PlantStream* s : streams) {
        ids += (ids.empty() ? "S" : ", S") + std::to_string(s->id);
        sameName = sameName && s->name == streams.front()->name;
    }
    const std::string& name = streams.front()->name;
    return sameName && !name.empty() ? ids + " " + name : ids;
}

// The components of one phase, or of all phases merged by name when phase is null.
std::vector<Entry> Select(const std::vector<Entry>& all, const Phase* phase) {
    std::vector<Entry> chosen;
    for (const Entry& e : all) {
        if (phase != nullptr && e.phase != *phase) {
            continue;
        }
        // Combine already keeps one entry per name and phase, so merging takes effect only when
        // phase is null: 10 kg of vapour and 90 kg of liquid Toluene become one entry of 100 kg.
        // That entry keeps the phase of the first one met.
        auto it = std::find_if(chosen.begin(), chosen.end(),
                               [&](const Entry& c) { return c.name == e.name; });
        if (it == chosen.end()) {
            chosen.push_back(e);
        } else {
            it->amounts.mass += e.amounts.mass;
            it->amounts.moles += e.amounts.moles;
            it->amounts.volume += e.amounts.volume;
        }
    }
    return chosen;
}

Amounts Sum(const std::vector<Entry>& entries) {
    Amounts total;
    for (const Entry& e : entries) {
        total.mass += e.amounts.mass;
        total.moles += e.amounts.moles;
        total.volume += e.amounts.volume;
    }
    return total;
}

std::string Names(const std::vector<Entry>& entries) {
    std::string names;
    for (const Entry& e : entries) {
        names += (names.empty() ? "" : ", ") + e.name;
    }
    return names;
}

// The lines of a group of components (a phase, or all of them when the heading is empty):
// - without totals, the phase's heading and every component;
// - with totals, listed separately: the phase's total and every component, or one line for a
//   phase of one component ("Liquid (Toluene): ..."); all components when there is no phase
//   (the caller adds the total);
// - with totals, not listed separately: one total that names the components.
void GroupLines(std::vector<std::string>& lines, const std::vector<Entry>& group,
                const std::string& heading, const CStreamOptions& o, const QuantityText& q) {
    const std::string named =
        (heading.empty() ? std::string("Total") : heading) + " (" + Names(group) + "): ";
    // Cleared when a single line already names the components and carries their sum, so they
    // aren't listed again below it.
    bool components = true;
    if (!o.m_comp_totals) {
        if (!heading.empty()) {
            lines.push_back(heading + ":");
        }
    } else if (!o.m_comp_sep || (!heading.empty() && group.size() == 1)) {
        lines.push_back(named + q(Sum(group)));
        components = false;
    } else if (!heading.empty()) {
        lines.push_back(heading + ": " + q(Sum(group)));
    }
    if (components) {
        for (const Entry& e : group) {
            lines.push_back(e.name + ": " + q(e.amounts));
        }
    }
}

}  // namespace

// Three significant digits turn 0.12345 into "0.123" and 25.04 into "25"; 1090.4 is written as
// "1090". From 100 up the fixed format is needed, because %.3g would write 1090 as "1.09e+03".
std::string LabelNumber(double value) {
    char text[40];
    const double magnitude = std::fabs(value);
    if (magnitude >= 100) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.3g", value);
    }
    std::string s = text;
    // A negative zero prints as "-0", which a label shouldn't show.
    return s == "-0" ? "0" : s;
}

// The early return for an empty list also covers Heading, which needs a first stream. The pointers
// are followed without a null test, so the caller must pass none that are null.
std::string CompositionLabel(const std::vector<const PlantStream*>& streams,
                             const CStreamOptions& o) {
    if (streams.empty()) {
        return {};
    }
    const Combined c = Combine(streams);
    const QuantityText q(o, c.transferHours);
    std::vector<std::string> lines;
    if (o.m_comp_times && c.timed) {
        lines.push_back("Time: " + Range(c.start, c.end, " h"));
    }
    if (o.m_comp_temp && c.conditions) {
        lines.push_back(Range(c.tMin, c.tMax, " \u00b0C") + ", " + Range(c.pMin, c.pMax, " bar"));
    }
    if (o.m_comp_heat && c.heatDuty != 0) {
        std::string line = "Heat duty: " + LabelNumber(c.heatDuty) + " MJ";
        // For example, 360 MJ over 2 h is 180 MJ/h, or 50 kW.
        if (o.m_comp_rates && c.transferHours > 0) {
            // MJ an hour over 3.6 is kW.
            line += " (" + LabelNumber(c.heatDuty / c.transferHours / 3.6) + " kW)";
        }
        lines.push_back(line);
    }
    if (q.Any() && !c.components.empty()) {
        if (o.m_comp_phases) {
            int phases = 0;
            for (Phase p : kPhases) {
                const std::vector<Entry> group = Select(c.components, &p);
                // A phase without components is skipped, so it gets no bare heading and doesn't
                // count towards the grand total below.
                if (!group.empty()) {
                    ++phases;
                    GroupLines(lines, group, PhaseName(p), o, q);
                }
            }
            // With a single phase, the group's own total already covers everything.
            if (o.m_comp_totals && phases > 1) {
                lines.push_back("Total: " + q(Sum(c.components)));
            }
        } else {
            const std::vector<Entry> all = Select(c.components, nullptr);
            GroupLines(lines, all, "", o, q);
            // GroupLines leaves this total to its caller when the heading is empty. A lone
            // component gets none, as it would only repeat the line above.
            if (o.m_comp_totals && o.m_comp_sep && all.size() > 1) {
                lines.push_back("Total: " + q(Sum(all)));
            }
        }
    }
    // Tested before the heading is built, so a label never consists of the heading alone.
    if (lines.empty()) {
        return {};
    }
    std::string text = Heading(streams);
    for (const std::string& line : lines) {
        text += "\n" + line;
    }
    return text;
}
